/*
 * Draws each glass (lens_rle is the lens compressed) on the 120 x 90 picture bg.rgba (read from the host) at
 * a few places, one inside the frame and others across its edges, as ARGB8888 (whose pixels are copied whole,
 * so the RGBA bytes serve) and as RGB565, in three ways: onto a second whole frame, band by band into a
 * partial buffer of 16 rows, and in place with the scratch size the glass's
 * header states. Each frame goes back to the host as
 * NAME-CX-CY-WAY.rgba / .565 for WAY whole, band and inplace.
 */
#include <stdint.h>
#include <string.h>

#include "lens.h"
#include "lens_rle.h"
#include "panel.h"
#include "semihosting.h"
#include "velmora_glass.h"

#define WIDTH 120
#define HEIGHT 90
#define BAND_ROWS 16

#define LARGER(a, b) ((a) > (b) ? (a) : (b))
/* One scratch buffer serves every glass, so it takes the larger of the two headers' sizes, at 4
   bytes a pixel for ARGB8888, the wider of the two formats drawn. */
#define SCRATCH_BYTES LARGER(VELMORA_GLASS_LENS_SCRATCH_BYTES(4), VELMORA_GLASS_PANEL_SCRATCH_BYTES(4))

/* Holds the host's bytes unchanged after loading; source is rebuilt from it for each place and
   format. */
static uint8_t picture[WIDTH * HEIGHT * 4];
static uint8_t source[WIDTH * HEIGHT * 4];
static uint8_t target[WIDTH * HEIGHT * 4];
static uint8_t band[BAND_ROWS * WIDTH * 4];
static uint8_t scratch[SCRATCH_BYTES];

/* Returns the position of the terminator, so the next append overwrites it and the pieces join
   into one string. The caller provides the room. */
static char* append(char* to, const char* text) {
    while (*text != '\0') {
        *to++ = *text++;
    }
    *to = '\0';
    return to;
}

static char* append_number(char* to, int32_t value) {
    char digits[12];
    int count = 0;
    /* Negating in unsigned arithmetic keeps the lowest int32_t defined: -2147483648 becomes
       2147483648, whose ten digits fit. */
    uint32_t left = value < 0 ? (uint32_t)0 - (uint32_t)value : (uint32_t)value;
    if (value < 0) {
        *to++ = '-';
    }
    /* Digits come out lowest first and are copied back in reverse; testing after the first turn
       makes 0 print as "0". */
    do {
        digits[count++] = (char)('0' + left % 10u);
        left /= 10u;
    } while (left != 0u);
    while (count > 0) {
        *to++ = digits[--count];
    }
    *to = '\0';
    return to;
}

/* Returns 0 on success and 1 on failure, so callers can OR the results together. A path looks like
   panel-115-80-inplace.565. */
static int write_frame(const char* name, int32_t cx, int32_t cy, const char* way, const char* extension,
                       const uint8_t* bytes, uint32_t size) {
    char path[96];
    char* end = append(path, name);
    int file;
    int written;
    end = append(end, "-");
    end = append_number(end, cx);
    end = append(end, "-");
    end = append_number(end, cy);
    end = append(end, "-");
    end = append(end, way);
    append(end, extension);
    file = semihosting_open(path, SEMIHOSTING_WRITE_BINARY);
    if (file < 0) {
        return 1;
    }
    written = semihosting_write(file, bytes, size);
    semihosting_close(file);
    return !written;
}

/* A failure is recorded but does not stop the later ways, so their frames are still attempted. */
static int draw_all_ways(const char* name, const velmora_glass* glass, const glass_frame* frame, int32_t cx,
                         int32_t cy, const char* extension) {
    const uint32_t size = (uint32_t)frame->stride * (uint32_t)frame->height;
    int32_t top;
    int failed = 0;

    /* Starting from the background means that pixels the glass leaves alone still show the
       picture. */
    memcpy(target, source, size);
    failed |= velmora_glass_apply(glass, frame, source, target, cx, cy) != GLASS_APPLY_OK;
    failed |= write_frame(name, cx, cy, "whole", extension, target, size);

    for (top = 0; top < frame->height; top += BAND_ROWS) {
        /* The last band is shorter: 90 rows make five bands of 16 and one of 10, starting at row
           80. */
        const int32_t rows = frame->height - top < BAND_ROWS ? frame->height - top : BAND_ROWS;
        const uint32_t offset = (uint32_t)top * (uint32_t)frame->stride;
        const uint32_t bytes = (uint32_t)rows * (uint32_t)frame->stride;
        memcpy(band, source + offset, bytes);
        failed |= velmora_glass_apply_band(glass, frame, source, band, top, rows, cx, cy) != GLASS_APPLY_OK;
        /* The bands together cover every row, so nothing of the whole-frame result stays in
           target. */
        memcpy(target + offset, band, bytes);
    }
    failed |= write_frame(name, cx, cy, "band", extension, target, size);

    /* Here target is both input and output, so it must be restored first, or the glass would bend
       the banded result. */
    memcpy(target, source, size);
    failed |=
        velmora_glass_apply_in_place(glass, frame, target, cx, cy, scratch, sizeof scratch) != GLASS_APPLY_OK;
    failed |= write_frame(name, cx, cy, "inplace", extension, target, size);
    return failed;
}

int main(void) {
    static const int32_t places[][2] = {{60, 45}, {10, 5}, {115, 80}, {0, 45}};
    const velmora_glass* glasses[3];
    const char* names[3] = {"lens", "panel", "lens_rle"};
    glass_frame argb = {WIDTH, HEIGHT, WIDTH * 4, GLASS_PIXEL_ARGB8888};
    glass_frame rgb565 = {WIDTH, HEIGHT, WIDTH * 2, GLASS_PIXEL_RGB565};
    int file = semihosting_open("bg.rgba", SEMIHOSTING_READ_BINARY);
    int failed = 0;
    unsigned g, p, i;
    glasses[0] = &lens_glass;
    glasses[1] = &panel_glass;
    glasses[2] = &lens_rle_glass;
    if (file < 0 || !semihosting_read(file, picture, sizeof picture)) {
        semihosting_write0("cannot read bg.rgba\n");
        return 1;
    }
    semihosting_close(file);

    for (g = 0; g < 3; ++g) {
        for (p = 0; p < sizeof places / sizeof places[0]; ++p) {
            /* Needed at each place, because the RGB565 pass below overwrites the first 21600 bytes
               of source. */
            memcpy(source, picture, sizeof picture);
            failed |= draw_all_ways(names[g], glasses[g], &argb, places[p][0], places[p][1], ".rgba");
            for (i = 0; i < WIDTH * HEIGHT; ++i) {
                const uint8_t* rgba = picture + 4u * i;
                /* Keeps the top 5, 6 and 5 bits and drops alpha: (255, 128, 0) gives 0xFC00,
                   stored low byte first as 00 FC. */
                const unsigned v = ((unsigned)(rgba[0] >> 3) << 11) | ((unsigned)(rgba[1] >> 2) << 5) |
                                   (unsigned)(rgba[2] >> 3);
                source[2u * i] = (uint8_t)(v & 0xffu);
                source[2u * i + 1u] = (uint8_t)(v >> 8);
            }
            failed |= draw_all_ways(names[g], glasses[g], &rgb565, places[p][0], places[p][1], ".565");
        }
    }
    semihosting_write0(failed ? "failed\n" : "drawn\n");
    return failed;
}
