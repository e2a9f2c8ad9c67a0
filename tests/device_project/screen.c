/*
 * A 480 x 272 RGB565 screen drawn the way a UI library draws it: a small
 * software UI (a gradient, flat bars, rounded boxes, bars standing for
 * text) rendered strip by strip into a draw buffer of 27 rows, and three
 * glasses (a circle button, a rounded-rectangle card and a compressed icon
 * with a highlight) drawn through layers: for each strip, each glass whose
 * box meets it gets a layer of the UI under its reach, is drawn into it in
 * place with velmora_glass_apply_area, and the layer's rows of the strip go
 * into the draw buffer. Writes the screen as the display would receive it
 * (screen.565), the UI alone (ui.565) and the icon's highlight
 * (icon.highlight.bin), for the host to compare with its whole-frame result.
 */
#include <stdint.h>
#include <string.h>

#include "button.h"
#include "card.h"
#include "icon.h"
#include "semihosting.h"
#include "velmora_glass.h"

#define WIDTH 480
#define HEIGHT 272
#define STRIP_ROWS 27
#define LAYER_BYTES (WIDTH * (STRIP_ROWS + 2 * 32) * 2)
#define SCRATCH_BYTES (WIDTH * 40 * 2)

static uint8_t screen[WIDTH * HEIGHT * 2];
static uint8_t draw_buffer[WIDTH * STRIP_ROWS * 2];
static uint8_t layer[LAYER_BYTES];
static uint8_t scratch[SCRATCH_BYTES];
static uint8_t icon_highlight[VELMORA_GLASS_ICON_WIDTH * VELMORA_GLASS_ICON_HEIGHT];

static uint16_t rgb565(uint32_t r, uint32_t g, uint32_t b) {
    return (uint16_t)(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

/* A box of the UI: [x0, x1) x [y0, y1) with corners of `radius`. */
typedef struct {
    int32_t x0, y0, x1, y1, radius;
    uint16_t colour;
} ui_box;

static const ui_box boxes[] = {
    {0, 0, 480, 30, 0, 0x18e3},      /* title bar */
    {12, 8, 120, 20, 4, 0xffff},     /* its text */
    {20, 40, 150, 140, 20, 0x4a7f},  /* under the button */
    {60, 70, 110, 110, 25, 0xfd20},  /* the button's face */
    {230, 40, 410, 130, 12, 0xe71c}, /* under the card */
    {245, 55, 380, 63, 3, 0x2104},   /* text lines */
    {245, 75, 395, 83, 3, 0x2104},    {245, 95, 340, 103, 3, 0x2104},
    {190, 160, 290, 250, 16, 0x07e0}, /* under the icon */
    {0, 258, 480, 272, 0, 0x31a6},    /* status bar */
    {380, 261, 470, 269, 3, 0xffe0},
};

static int inside(const ui_box* box, int32_t x, int32_t y) {
    int32_t cx, cy;
    if (x < box->x0 || x >= box->x1 || y < box->y0 || y >= box->y1) {
        return 0;
    }
    cx = x < box->x0 + box->radius ? box->x0 + box->radius
                                   : (x >= box->x1 - box->radius ? box->x1 - box->radius - 1 : x);
    cy = y < box->y0 + box->radius ? box->y0 + box->radius
                                   : (y >= box->y1 - box->radius ? box->y1 - box->radius - 1 : y);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= box->radius * box->radius;
}

/* The UI's pixel at (x, y): a gradient under the boxes, the last box on top. */
static uint16_t ui_pixel(int32_t x, int32_t y) {
    uint16_t colour = rgb565((uint32_t)(40 + x * 120 / WIDTH), (uint32_t)(60 + y * 150 / HEIGHT), 160u);
    uint32_t i;
    for (i = 0; i < sizeof boxes / sizeof boxes[0]; ++i) {
        if (inside(&boxes[i], x, y)) {
            colour = boxes[i].colour;
        }
    }
    /* A checker on the card's box, so that its glass has something to bend. */
    if (inside(&boxes[4], x, y) && ((x / 6 + y / 6) & 1) != 0 && !inside(&boxes[5], x, y)) {
        colour = 0x8410;
    }
    return colour;
}

/* Renders the UI's rectangle [x0, x0 + w) x [y0, y0 + h) into `to`, rows `stride` bytes apart. */
static void render_ui(uint8_t* to, int32_t stride, int32_t x0, int32_t y0, int32_t w, int32_t h) {
    int32_t x, y;
    for (y = 0; y < h; ++y) {
        for (x = 0; x < w; ++x) {
            const uint16_t colour = ui_pixel(x0 + x, y0 + y);
            to[y * stride + 2 * x] = (uint8_t)(colour & 0xffu);
            to[y * stride + 2 * x + 1] = (uint8_t)(colour >> 8);
        }
    }
}

static int32_t max32(int32_t a, int32_t b) {
    return a > b ? a : b;
}

static int32_t min32(int32_t a, int32_t b) {
    return a < b ? a : b;
}

/* Draws one glass into the strip of rows [top, top + rows) through a layer,
 * as a UI library's post-draw event of the glass's widget does. */
static int draw_glass_layer(const velmora_glass* glass, int32_t cx, int32_t cy, int32_t top, int32_t rows) {
    const velmora_glass_rect box = velmora_glass_box(glass, cx, cy);
    const velmora_glass_rect reach = velmora_glass_reach(glass, cx, cy);
    /* The layer: the reach's columns, and the strip's rows of the box grown by max_dy. */
    const int32_t y0 = max32(box.y0, top);
    const int32_t y1 = min32(box.y1, top + rows);
    const int32_t lx0 = max32(reach.x0, 0);
    const int32_t lx1 = min32(reach.x1, WIDTH);
    const int32_t ly0 = max32(y0 - glass->max_dy, 0);
    const int32_t ly1 = min32(y1 + glass->max_dy, HEIGHT);
    const glass_frame area = {lx1 - lx0, ly1 - ly0, (lx1 - lx0) * 2, GLASS_PIXEL_RGB565};
    int32_t y;
    if (y0 >= y1) {
        return 0;
    }
    if ((uint32_t)area.stride * (uint32_t)area.height > sizeof layer) {
        return 1;
    }
    render_ui(layer, area.stride, lx0, ly0, area.width, area.height);
    if (velmora_glass_apply_area(glass, &area, lx0, ly0, layer, cx, cy, scratch, sizeof scratch) !=
        GLASS_APPLY_OK) {
        return 1;
    }
    for (y = y0; y < y1; ++y) {
        memcpy(draw_buffer + (y - top) * WIDTH * 2 + lx0 * 2, layer + (y - ly0) * area.stride,
               (size_t)area.stride);
    }
    return 0;
}

static int write_file(const char* name, const uint8_t* bytes, uint32_t size) {
    const int file = semihosting_open(name, SEMIHOSTING_WRITE_BINARY);
    int written;
    if (file < 0) {
        return 1;
    }
    written = semihosting_write(file, bytes, size);
    semihosting_close(file);
    return !written;
}

int main(void) {
    static const struct {
        const velmora_glass* glass;
        int32_t cx, cy;
    } glasses[] = {{&button_glass, 80, 90}, {&card_glass, 320, 80}, {&icon_glass, 240, 210}};
    velmora_glass icon = icon_glass;
    uint8_t header[6] = {0x00, 0x89, VELMORA_GLASS_ICON_WIDTH, 0, VELMORA_GLASS_ICON_HEIGHT, 0};
    int failed = 0;
    int32_t top, x, y;
    uint32_t g;

    /* The icon's highlight: a soft band of white across its upper half. */
    for (y = 0; y < VELMORA_GLASS_ICON_HEIGHT; ++y) {
        for (x = 0; x < VELMORA_GLASS_ICON_WIDTH; ++x) {
            const int32_t band = 24 - (x + 2 * y) % 48;
            icon_highlight[y * VELMORA_GLASS_ICON_WIDTH + x] =
                (uint8_t)(y < VELMORA_GLASS_ICON_HEIGHT / 2 ? (band < 0 ? -band : band) * 10 : 0);
        }
    }
    icon.highlight = icon_highlight;

    for (top = 0; top < HEIGHT; top += STRIP_ROWS) {
        const int32_t rows = min32(STRIP_ROWS, HEIGHT - top);
        render_ui(draw_buffer, WIDTH * 2, 0, top, WIDTH, rows);
        for (g = 0; g < sizeof glasses / sizeof glasses[0]; ++g) {
            failed |=
                draw_glass_layer(g == 2 ? &icon : glasses[g].glass, glasses[g].cx, glasses[g].cy, top, rows);
        }
        /* The display takes the strip. */
        memcpy(screen + top * WIDTH * 2, draw_buffer, (size_t)rows * WIDTH * 2);
    }
    failed |= write_file("screen.565", screen, sizeof screen);
    render_ui(screen, WIDTH * 2, 0, 0, WIDTH, HEIGHT);
    failed |= write_file("ui.565", screen, sizeof screen);
    {
        const int file = semihosting_open("icon.highlight.bin", SEMIHOSTING_WRITE_BINARY);
        failed |= file < 0;
        if (file >= 0) {
            failed |= !semihosting_write(file, header, sizeof header);
            failed |= !semihosting_write(file, icon_highlight, sizeof icon_highlight);
            semihosting_close(file);
        }
    }
    semihosting_write0(failed ? "failed\n" : "drawn\n");
    return failed;
}
