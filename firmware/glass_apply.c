#include "glass_apply.h"

#include <string.h>

#include "velmora_glass.h"

#define GLASS_HEADER_SIZE 14u
/* No offset of a glass reaches further than this from its pixel. */
#define GLASS_MAX_REACH 128

static uint32_t glass_word(const uint8_t* glass, unsigned index) {
    return (uint32_t)glass[2u * index] | ((uint32_t)glass[2u * index + 1u] << 8);
}

/* A glass placed on a frame: its pairs, size and frame position. */
typedef struct {
    const int8_t* pairs; /* the pair of glass pixel (0, 0) */
    uint32_t width;      /* glass pixels */
    uint32_t height;
    uint32_t pair_count; /* pairs present, at most width * height */
    int64_t left;        /* frame column of glass column 0 */
    int64_t top;         /* frame row of glass row 0 */
    int32_t reach_x;     /* no |dx| is larger */
    int32_t reach_y;
} glass_place;

/* The frame's fields, read once. */
typedef struct {
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t bytes;
} glass_shape;

/* Where the colours come from: frame pixel (X, Y) of the rectangle
 * [x0, x1) x [y0, y1) is at base + (Y - y0) * stride + (X - x0) * bytes.
 * The rectangle always holds every pixel a glass pixel may read. */
typedef struct {
    const uint8_t* base;
    int32_t x0;
    int32_t y0;
    int32_t stride;
} glass_source;

/* Where the glass is drawn: frame rows [row_begin, row_end), frame row Y at
 * base + (Y - y0) * stride. */
typedef struct {
    uint8_t* base;
    int32_t y0;
    int32_t row_begin;
    int32_t row_end;
} glass_target;

static int64_t glass_min(int64_t a, int64_t b) {
    return a < b ? a : b;
}

static int64_t glass_max(int64_t a, int64_t b) {
    return a > b ? a : b;
}

static glass_apply_result glass_check_frame(const glass_frame* frame, glass_shape* shape) {
    int32_t bytes;
    if (frame == NULL || frame->width < 0 || frame->height < 0) {
        return GLASS_APPLY_BAD_FRAME;
    }
    bytes = (int32_t)frame->format;
    if (bytes != 2 && bytes != 3 && bytes != 4) {
        return GLASS_APPLY_BAD_FRAME;
    }
    if ((int64_t)frame->stride < (int64_t)frame->width * bytes) {
        return GLASS_APPLY_BAD_FRAME;
    }
    shape->width = frame->width;
    shape->height = frame->height;
    shape->stride = frame->stride;
    shape->bytes = bytes;
    return GLASS_APPLY_OK;
}

/* The inner loops of the common case: every pixel of the row and every
 * pixel it reads lie inside the frame. `from` is the source pixel under
 * the first target pixel `to`; a pixel is copied as one load and one store. */
static void glass_row_2(const int8_t* pair, uint32_t count, const uint8_t* from, uint8_t* to,
                        int32_t stride) {
    uint32_t i;
    for (i = 0; i < count; ++i) {
        uint16_t pixel;
        memcpy(&pixel, from + (ptrdiff_t)pair[1] * stride + (ptrdiff_t)pair[0] * 2, 2);
        memcpy(to, &pixel, 2);
        pair += 2;
        from += 2;
        to += 2;
    }
}

static void glass_row_3(const int8_t* pair, uint32_t count, const uint8_t* from, uint8_t* to,
                        int32_t stride) {
    uint32_t i;
    for (i = 0; i < count; ++i) {
        const uint8_t* p = from + (ptrdiff_t)pair[1] * stride + (ptrdiff_t)pair[0] * 3;
        to[0] = p[0];
        to[1] = p[1];
        to[2] = p[2];
        pair += 2;
        from += 3;
        to += 3;
    }
}

static void glass_row_4(const int8_t* pair, uint32_t count, const uint8_t* from, uint8_t* to,
                        int32_t stride) {
    uint32_t i;
    for (i = 0; i < count; ++i) {
        uint32_t pixel;
        memcpy(&pixel, from + (ptrdiff_t)pair[1] * stride + (ptrdiff_t)pair[0] * 4, 4);
        memcpy(to, &pixel, 4);
        pair += 2;
        from += 4;
        to += 4;
    }
}

/* A row with clipping: a glass pixel whose source lies outside the frame is
 * skipped. The `count` pixels from frame column X land inside the frame. */
static void glass_row_clipped(const int8_t* pair, uint32_t count, int32_t X, int32_t Y,
                              const glass_shape* shape, const glass_source* source, uint8_t* to_row) {
    const int32_t bytes = shape->bytes;
    uint32_t n;
    for (n = 0; n < count; ++n, ++X, pair += 2) {
        const int32_t sx = X + pair[0];
        const int32_t sy = Y + pair[1];
        const uint8_t* from;
        uint8_t* to;
        int32_t i;
        if ((uint32_t)sx >= (uint32_t)shape->width || (uint32_t)sy >= (uint32_t)shape->height) {
            continue;
        }
        from = source->base + (size_t)(uint32_t)(sy - source->y0) * (size_t)(uint32_t)source->stride +
               (size_t)(uint32_t)(sx - source->x0) * (size_t)(uint32_t)bytes;
        to = to_row + (size_t)(uint32_t)X * (size_t)(uint32_t)bytes;
        for (i = 0; i < bytes; ++i) {
            to[i] = from[i];
        }
    }
}

/* Draws the glass pixels that land on the target's rows. */
static void glass_draw(const glass_place* glass, const glass_shape* shape, const glass_source* source,
                       const glass_target* target) {
    const int32_t bytes = shape->bytes;
    /* Glass rows and columns that land inside the target. */
    const int64_t row_begin = glass_max(0, target->row_begin - glass->top);
    const int64_t row_end = glass_min(glass->height, target->row_end - glass->top);
    const int64_t column_begin = glass_max(0, -glass->left);
    const int64_t column_end = glass_min(glass->width, shape->width - glass->left);
    int32_t X;
    int fast;
    uint32_t y;
    if (row_begin >= row_end || column_begin >= column_end) {
        return;
    }
    /* The frame column of the first drawn pixel of a row. */
    X = (int32_t)(column_begin + glass->left);
    /* The common case: nothing the drawn pixels read lies outside the frame. */
    fast = column_begin + glass->left - glass->reach_x >= 0 &&
           column_end + glass->left + glass->reach_x <= shape->width &&
           row_begin + glass->top - glass->reach_y >= 0 &&
           row_end + glass->top + glass->reach_y <= shape->height;
    for (y = (uint32_t)row_begin; y < (uint32_t)row_end; ++y) {
        /* Both sides are at most 65535, so a pixel's index fits 32 bits. */
        const uint32_t row_start = y * glass->width;
        const int32_t Y = (int32_t)(y + glass->top);
        const int8_t* pair = glass->pairs + 2u * (row_start + (uint32_t)column_begin);
        uint8_t* to_row = target->base + (size_t)(uint32_t)(Y - target->y0) * (size_t)(uint32_t)shape->stride;
        uint32_t count = (uint32_t)(column_end - column_begin);
        if (row_start + (uint32_t)column_begin >= glass->pair_count) {
            break;
        }
        if (glass->pair_count - (row_start + (uint32_t)column_begin) < count) {
            count = glass->pair_count - (row_start + (uint32_t)column_begin);
        }
        if (fast) {
            const uint8_t* from = source->base +
                                  (size_t)(uint32_t)(Y - source->y0) * (size_t)(uint32_t)source->stride +
                                  (size_t)(uint32_t)(X - source->x0) * (size_t)(uint32_t)bytes;
            uint8_t* to = to_row + (size_t)(uint32_t)X * (size_t)(uint32_t)bytes;
            switch (bytes) {
                case 2:
                    glass_row_2(pair, count, from, to, source->stride);
                    break;
                case 3:
                    glass_row_3(pair, count, from, to, source->stride);
                    break;
                default:
                    glass_row_4(pair, count, from, to, source->stride);
                    break;
            }
        } else {
            glass_row_clipped(pair, count, X, Y, shape, source, to_row);
        }
    }
}

glass_apply_result glass_apply_size(const uint8_t* glass, size_t glass_size, int32_t* width,
                                    int32_t* height) {
    if (glass == NULL || glass_size < GLASS_HEADER_SIZE || glass[0] != 0u || glass[1] != 0x88u) {
        return GLASS_APPLY_NOT_A_GLASS;
    }
    if (width != NULL) {
        *width = (int32_t)glass_word(glass, 1);
    }
    if (height != NULL) {
        *height = (int32_t)glass_word(glass, 2);
    }
    return GLASS_APPLY_OK;
}

/* The placement of a glass of `width` x `height` whose buffer holds `size`
 * bytes, centred at (cx, cy). */
static void glass_set_place(glass_place* place, const uint8_t* data, size_t size, uint32_t width,
                            uint32_t height, int32_t cx, int32_t cy) {
    const size_t pairs = (size - GLASS_HEADER_SIZE) / 2u;
    const uint32_t all = width * height;
    place->pairs = (const int8_t*)(const void*)(data + GLASS_HEADER_SIZE);
    place->width = width;
    place->height = height;
    place->pair_count = pairs < (size_t)all ? (uint32_t)pairs : all;
    place->left = (int64_t)cx - (int64_t)(width / 2u);
    place->top = (int64_t)cy - (int64_t)(height / 2u);
    place->reach_x = GLASS_MAX_REACH;
    place->reach_y = GLASS_MAX_REACH;
}

glass_apply_result glass_apply(const uint8_t* glass, size_t glass_size, const glass_frame* frame,
                               const uint8_t* source, uint8_t* target, int32_t cx, int32_t cy) {
    int32_t width;
    int32_t height;
    glass_shape shape;
    glass_place place;
    glass_source from;
    glass_target to;

    if (glass_apply_size(glass, glass_size, &width, &height) != GLASS_APPLY_OK) {
        return GLASS_APPLY_NOT_A_GLASS;
    }
    if (source == NULL || target == NULL || source == target ||
        glass_check_frame(frame, &shape) != GLASS_APPLY_OK) {
        return GLASS_APPLY_BAD_FRAME;
    }
    glass_set_place(&place, glass, glass_size, (uint32_t)width, (uint32_t)height, cx, cy);
    from.base = source;
    from.x0 = 0;
    from.y0 = 0;
    from.stride = shape.stride;
    to.base = target;
    to.y0 = 0;
    to.row_begin = 0;
    to.row_end = shape.height;
    glass_draw(&place, &shape, &from, &to);
    return GLASS_APPLY_OK;
}

/* The placement of a descriptor's glass, checked as VELMORA_GLASS_CHECKS asks. */
static glass_apply_result velmora_glass_place(const velmora_glass* glass, int32_t cx, int32_t cy,
                                              glass_place* place) {
#if VELMORA_GLASS_CHECKS
    int32_t width;
    int32_t height;
    if (glass == NULL || glass_apply_size(glass->data, glass->size, &width, &height) != GLASS_APPLY_OK ||
        width != (int32_t)glass->width || height != (int32_t)glass->height) {
        return GLASS_APPLY_NOT_A_GLASS;
    }
#endif
    glass_set_place(place, glass->data, glass->size, glass->width, glass->height, cx, cy);
    place->reach_x = glass->max_dx < GLASS_MAX_REACH ? (int32_t)glass->max_dx : GLASS_MAX_REACH;
    place->reach_y = glass->max_dy < GLASS_MAX_REACH ? (int32_t)glass->max_dy : GLASS_MAX_REACH;
    return GLASS_APPLY_OK;
}

static glass_apply_result velmora_glass_shape(const glass_frame* frame, glass_shape* shape) {
#if VELMORA_GLASS_CHECKS
    return glass_check_frame(frame, shape);
#else
    shape->width = frame->width;
    shape->height = frame->height;
    shape->stride = frame->stride;
    shape->bytes = (int32_t)frame->format;
    return GLASS_APPLY_OK;
#endif
}

glass_apply_result velmora_glass_apply(const velmora_glass* glass, const glass_frame* frame,
                                       const uint8_t* source, uint8_t* target, int32_t cx, int32_t cy) {
    return velmora_glass_apply_band(glass, frame, source, target, 0, frame != NULL ? frame->height : 0, cx,
                                    cy);
}

glass_apply_result velmora_glass_apply_band(const velmora_glass* glass, const glass_frame* frame,
                                            const uint8_t* source, uint8_t* band, int32_t band_top,
                                            int32_t band_rows, int32_t cx, int32_t cy) {
    glass_shape shape;
    glass_place place;
    glass_source from;
    glass_target to;
    glass_apply_result result = velmora_glass_place(glass, cx, cy, &place);
    if (result != GLASS_APPLY_OK) {
        return result;
    }
#if VELMORA_GLASS_CHECKS
    if (source == NULL || band == NULL || band_rows < 0) {
        return GLASS_APPLY_BAD_FRAME;
    }
#endif
    result = velmora_glass_shape(frame, &shape);
    if (result != GLASS_APPLY_OK) {
        return result;
    }
    from.base = source;
    from.x0 = 0;
    from.y0 = 0;
    from.stride = shape.stride;
    to.base = band;
    to.y0 = band_top;
    to.row_begin = (int32_t)glass_max(0, band_top);
    to.row_end = (int32_t)glass_min((int64_t)band_top + band_rows, shape.height);
    glass_draw(&place, &shape, &from, &to);
    return GLASS_APPLY_OK;
}

size_t velmora_glass_scratch_size(const velmora_glass* glass, glass_pixel_format format) {
    if (glass == NULL) {
        return 0;
    }
    return VELMORA_GLASS_SCRATCH_BYTES((size_t)glass->width, (size_t)glass->height, (size_t)glass->max_dx,
                                       (size_t)glass->max_dy, (size_t)format);
}

glass_apply_result velmora_glass_apply_in_place(const velmora_glass* glass, const glass_frame* frame,
                                                uint8_t* pixels, int32_t cx, int32_t cy, uint8_t* scratch,
                                                size_t scratch_size) {
    glass_shape shape;
    glass_place place;
    glass_source from;
    glass_target to;
    int64_t x0, x1, y0, y1;
    int32_t y;
    size_t row_bytes;
    glass_apply_result result = velmora_glass_place(glass, cx, cy, &place);
    if (result != GLASS_APPLY_OK) {
        return result;
    }
#if VELMORA_GLASS_CHECKS
    if (pixels == NULL) {
        return GLASS_APPLY_BAD_FRAME;
    }
#endif
    result = velmora_glass_shape(frame, &shape);
    if (result != GLASS_APPLY_OK) {
        return result;
    }
    /* The frame pixels the glass may read: its rectangle grown by its reach,
     * within the frame. */
    x0 = glass_max(0, place.left - place.reach_x);
    x1 = glass_min(place.left + place.width + place.reach_x, shape.width);
    y0 = glass_max(0, place.top - place.reach_y);
    y1 = glass_min(place.top + place.height + place.reach_y, shape.height);
    if (x0 >= x1 || y0 >= y1) {
        return GLASS_APPLY_OK;
    }
    row_bytes = (size_t)(uint32_t)(x1 - x0) * (size_t)(uint32_t)shape.bytes;
    if (scratch == NULL || scratch_size / row_bytes < (size_t)(uint32_t)(y1 - y0)) {
        return GLASS_APPLY_NO_ROOM;
    }
    for (y = (int32_t)y0; y < (int32_t)y1; ++y) {
        memcpy(scratch + (size_t)(uint32_t)(y - y0) * row_bytes,
               pixels + (size_t)(uint32_t)y * (size_t)(uint32_t)shape.stride +
                   (size_t)(uint32_t)x0 * (size_t)(uint32_t)shape.bytes,
               row_bytes);
    }
    from.base = scratch;
    from.x0 = (int32_t)x0;
    from.y0 = (int32_t)y0;
    from.stride = (int32_t)row_bytes;
    to.base = pixels;
    to.y0 = 0;
    to.row_begin = 0;
    to.row_end = shape.height;
    glass_draw(&place, &shape, &from, &to);
    return GLASS_APPLY_OK;
}
