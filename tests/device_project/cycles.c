/*
 * Counts the instructions the applier spends per glass pixel on a Cortex-M4
 * for a 201 x 201 lens, raw and compressed, in each pixel format, on screens of 320 x 240 and
 * 480 x 272, at the screen's centre and at its top-left corner (a quarter of
 * the lens on the screen), drawn four ways: whole (onto a second frame), in
 * bands of 27 rows, into an area buffer of the lens's box grown by its
 * reach, and in place; next to a memcpy of the same pixels; and at the
 * centre once more with a highlight over the upper half of the lens
 * ("raw+h", "rle+h"). Run it on QEMU
 * with -icount shift=0, where every instruction takes one nanosecond of the
 * emulated clock: SysTick, counting the 25 MHz processor clock, then ticks
 * once per 40 instructions; a loop of known length calibrates that.
 */
#include <stdint.h>
#include <string.h>

#include "lens.h"
#include "lens_rle.h"
#include "semihosting.h"
#include "velmora_glass.h"

#define MAX_WIDTH 480
#define MAX_HEIGHT 272
#define BAND_ROWS 27
#define ROUNDS 2

#define SYST_CSR (*(volatile uint32_t*)0xE000E010u)
#define SYST_RVR (*(volatile uint32_t*)0xE000E014u)
#define SYST_CVR (*(volatile uint32_t*)0xE000E018u)

static uint8_t source[MAX_WIDTH * MAX_HEIGHT * 4];
static uint8_t target[MAX_WIDTH * MAX_HEIGHT * 4];
static uint8_t band[MAX_WIDTH * BAND_ROWS * 4];
static uint8_t scratch[VELMORA_GLASS_LENS_SCRATCH_BYTES(4)];
static uint8_t highlight[VELMORA_GLASS_LENS_WIDTH * VELMORA_GLASS_LENS_HEIGHT];
static uint32_t calibration_ticks;
static int failed;

static uint32_t ticks_now(void) {
    return SYST_CVR;
}

/* SysTick counts down through 24 bits. */
static uint32_t ticks_since(uint32_t start) {
    return (start - SYST_CVR) & 0xffffffu;
}

static void count_down(uint32_t n) {
    /* Two instructions a turn. */
    __asm__ volatile("1: subs %0, %0, #1\n bne 1b" : "+r"(n) : : "cc");
}

static char* append(char* to, const char* text) {
    while (*text != '\0') {
        *to++ = *text++;
    }
    return to;
}

/* Appends ticks as instructions per pixel, in tenths, right-aligned in 7. */
static char* append_cost(char* to, uint32_t ticks, uint32_t pixels) {
    /* instructions = ticks * 2000000 / calibration_ticks */
    uint32_t tenths = (uint32_t)((uint64_t)ticks * 20000000u / calibration_ticks / pixels);
    char digits[12];
    int count = 0;
    uint32_t whole = tenths / 10u;
    do {
        digits[count++] = (char)('0' + whole % 10u);
        whole /= 10u;
    } while (whole != 0u);
    for (int pad = count; pad < 4; ++pad) {
        *to++ = ' ';
    }
    while (count > 0) {
        *to++ = digits[--count];
    }
    *to++ = '.';
    *to++ = (char)('0' + tenths % 10u);
    return to;
}

static int32_t max32(int32_t a, int32_t b) {
    return a > b ? a : b;
}

static int32_t min32(int32_t a, int32_t b) {
    return a < b ? a : b;
}

/* One line of the table: a glass, a format, a screen and a place. */
static void measure(const char* glass_name, const velmora_glass* glass, glass_pixel_format format,
                    const char* format_name, int32_t width, int32_t height, int32_t cx, int32_t cy,
                    const char* place_name) {
    const int32_t bytes = (int32_t)format;
    const glass_frame frame = {width, height, width * bytes, format};
    /* The glass's pixels on the screen, and the area buffer: its box grown
     * by its reach, within the screen. */
    const int32_t left = cx - glass->centre_x;
    const int32_t top = cy - glass->centre_y;
    const int32_t x0 = max32(0, left), x1 = min32(width, left + glass->width);
    const int32_t y0 = max32(0, top), y1 = min32(height, top + glass->height);
    const int32_t ax0 = max32(0, left - glass->max_dx),
                  ax1 = min32(width, left + glass->width + glass->max_dx);
    const int32_t ay0 = max32(0, top - glass->max_dy),
                  ay1 = min32(height, top + glass->height + glass->max_dy);
    const glass_frame area = {ax1 - ax0, ay1 - ay0, (ax1 - ax0) * bytes, format};
    const uint32_t pixels = (uint32_t)ROUNDS * (uint32_t)(x1 - x0) * (uint32_t)(y1 - y0);
    uint32_t whole_ticks, band_ticks = 0, area_ticks = 0, place_ticks, copy_ticks, start, r;
    int32_t y, b;
    char line[128];
    char* to = line;

    memcpy(target, source, (size_t)frame.stride * (size_t)height);
    start = ticks_now();
    for (r = 0; r < ROUNDS; ++r) {
        failed |= velmora_glass_apply(glass, &frame, source, target, cx, cy) != GLASS_APPLY_OK;
    }
    whole_ticks = ticks_since(start);

    for (r = 0; r < ROUNDS; ++r) {
        for (b = 0; b < height; b += BAND_ROWS) {
            const int32_t rows = min32(BAND_ROWS, height - b);
            memcpy(band, source + (size_t)b * (size_t)frame.stride, (size_t)rows * (size_t)frame.stride);
            start = ticks_now();
            failed |=
                velmora_glass_apply_band(glass, &frame, source, band, b, rows, cx, cy) != GLASS_APPLY_OK;
            band_ticks += ticks_since(start);
        }
    }

    for (r = 0; r < ROUNDS; ++r) {
        for (y = ay0; y < ay1; ++y) {
            memcpy(target + (size_t)(y - ay0) * (size_t)area.stride,
                   source + (size_t)y * (size_t)frame.stride + (size_t)ax0 * (size_t)bytes,
                   (size_t)area.stride);
        }
        start = ticks_now();
        failed |= velmora_glass_apply_area(glass, &area, ax0, ay0, target, cx, cy, scratch, sizeof scratch) !=
                  GLASS_APPLY_OK;
        area_ticks += ticks_since(start);
    }

    memcpy(target, source, (size_t)frame.stride * (size_t)height);
    start = ticks_now();
    for (r = 0; r < ROUNDS; ++r) {
        failed |= velmora_glass_apply_in_place(glass, &frame, target, cx, cy, scratch, sizeof scratch) !=
                  GLASS_APPLY_OK;
    }
    place_ticks = ticks_since(start);

    start = ticks_now();
    for (r = 0; r < ROUNDS; ++r) {
        for (y = y0; y < y1; ++y) {
            const size_t at = (size_t)y * (size_t)frame.stride + (size_t)x0 * (size_t)bytes;
            memcpy(target + at, source + at, (size_t)(x1 - x0) * (size_t)bytes);
        }
    }
    copy_ticks = ticks_since(start);

    to = append(to, glass_name);
    to = append(to, format_name);
    to = append(to, width == 320 ? " 320x240 " : " 480x272 ");
    to = append(to, place_name);
    to = append_cost(to, whole_ticks, pixels);
    to = append_cost(to, band_ticks, pixels);
    to = append_cost(to, area_ticks, pixels);
    to = append_cost(to, place_ticks, pixels);
    to = append_cost(to, copy_ticks, pixels);
    *to++ = '\n';
    *to = '\0';
    semihosting_write0(line);
}

int main(void) {
    static const struct {
        glass_pixel_format format;
        const char* name;
    } formats[] = {{GLASS_PIXEL_RGB565, " RGB565  "},
                   {GLASS_PIXEL_RGB888, " RGB888  "},
                   {GLASS_PIXEL_ARGB8888, " ARGB8888"}};
    static const int32_t screens[][2] = {{320, 240}, {480, 272}};
    velmora_glass lit = lens_glass;
    velmora_glass lit_rle = lens_rle_glass;
    uint32_t start, i, f, s;

    for (i = 0; i < sizeof source; ++i) {
        source[i] = (uint8_t)(i * 7u + (i >> 9));
    }
    /* White fading from the top row down to the middle of the lens. */
    for (i = 0; i < sizeof highlight; ++i) {
        const uint32_t y = i / VELMORA_GLASS_LENS_WIDTH;
        highlight[i] = (uint8_t)(y < 100u ? 2u * (100u - y) : 0u);
    }
    lit.highlight = highlight;
    lit_rle.highlight = highlight;
    SYST_RVR = 0xffffffu;
    SYST_CVR = 0u;
    SYST_CSR = 5u;
    start = ticks_now();
    count_down(1000000u);
    calibration_ticks = ticks_since(start);

    semihosting_write0("instructions per glass pixel (201 x 201 lens on the screen):\n");
    semihosting_write0("glass  format   screen  place     whole   band   area  place memcpy\n");
    for (f = 0; f < sizeof formats / sizeof formats[0]; ++f) {
        for (s = 0; s < sizeof screens / sizeof screens[0]; ++s) {
            const int32_t w = screens[s][0];
            const int32_t h = screens[s][1];
            measure("raw  ", &lens_glass, formats[f].format, formats[f].name, w, h, w / 2, h / 2, "centre");
            measure("raw  ", &lens_glass, formats[f].format, formats[f].name, w, h, 0, 0, "corner");
            measure("rle  ", &lens_rle_glass, formats[f].format, formats[f].name, w, h, w / 2, h / 2,
                    "centre");
            measure("rle  ", &lens_rle_glass, formats[f].format, formats[f].name, w, h, 0, 0, "corner");
            measure("raw+h", &lit, formats[f].format, formats[f].name, w, h, w / 2, h / 2, "centre");
            measure("rle+h", &lit_rle, formats[f].format, formats[f].name, w, h, w / 2, h / 2, "centre");
        }
    }
    return failed;
}
