#include "glass_apply.h"

#define GLASS_HEADER_SIZE 14u

static uint32_t glass_word(const uint8_t* glass, unsigned index) {
    return (uint32_t)glass[2u * index] | ((uint32_t)glass[2u * index + 1u] << 8);
}

/* A pair byte as the signed offset it holds (two's complement). */
static int32_t glass_offset(uint8_t byte) {
    return byte < 128u ? (int32_t)byte : (int32_t)byte - 256;
}

/* The half-open range [*begin, *end) of positions p in [0, extent) whose
 * p + shift lies in [0, limit); empty when *begin >= *end. */
static void glass_inside(int64_t extent, int64_t shift, int64_t limit, int64_t* begin, int64_t* end) {
    *begin = shift < 0 ? -shift : 0;
    *end = limit - shift < extent ? limit - shift : extent;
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

glass_apply_result glass_apply(const uint8_t* glass, size_t glass_size, const glass_frame* frame,
                               const uint8_t* source, uint8_t* target, int32_t cx, int32_t cy) {
    int32_t width;
    int32_t height;
    int64_t row_begin, row_end, column_begin, column_end;
    int64_t left, top;
    size_t pairs;
    int32_t bytes;
    int64_t y;

    if (glass_apply_size(glass, glass_size, &width, &height) != GLASS_APPLY_OK) {
        return GLASS_APPLY_NOT_A_GLASS;
    }
    if (frame == NULL || source == NULL || target == NULL || source == target || frame->width < 0 ||
        frame->height < 0) {
        return GLASS_APPLY_BAD_FRAME;
    }
    bytes = (int32_t)frame->format;
    if (bytes != 2 && bytes != 3 && bytes != 4) {
        return GLASS_APPLY_BAD_FRAME;
    }
    if ((int64_t)frame->stride < (int64_t)frame->width * bytes) {
        return GLASS_APPLY_BAD_FRAME;
    }

    left = (int64_t)cx - width / 2;
    top = (int64_t)cy - height / 2;
    pairs = (glass_size - GLASS_HEADER_SIZE) / 2u;
    glass_inside(height, top, frame->height, &row_begin, &row_end);
    glass_inside(width, left, frame->width, &column_begin, &column_end);

    for (y = row_begin; y < row_end; ++y) {
        /* Both sides are at most 65535, so a pixel's index fits 32 bits. */
        const uint32_t row_start = (uint32_t)y * (uint32_t)width;
        const int32_t Y = (int32_t)(y + top);
        int64_t last = column_end;
        int64_t x;
        if (row_start >= pairs) {
            break;
        }
        if ((int64_t)(pairs - row_start) < last) {
            last = (int64_t)(pairs - row_start);
        }
        for (x = column_begin; x < last; ++x) {
            const uint8_t* pair = glass + GLASS_HEADER_SIZE + 2u * (row_start + (uint32_t)x);
            const int32_t X = (int32_t)(x + left);
            const int32_t sx = X + glass_offset(pair[0]);
            const int32_t sy = Y + glass_offset(pair[1]);
            const uint8_t* from;
            uint8_t* to;
            int32_t i;
            if (sx < 0 || sx >= frame->width || sy < 0 || sy >= frame->height) {
                continue;
            }
            from = source + (size_t)sy * (size_t)frame->stride + (size_t)sx * (size_t)bytes;
            to = target + (size_t)Y * (size_t)frame->stride + (size_t)X * (size_t)bytes;
            for (i = 0; i < bytes; ++i) {
                to[i] = from[i];
            }
        }
    }
    return GLASS_APPLY_OK;
}
