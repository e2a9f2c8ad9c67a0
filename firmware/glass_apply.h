/*
 * glass_apply.h - applies a Velmora glass buffer to a frame buffer.
 *
 * Portable C99 for devices and PC simulators: no allocation, no floating
 * point, no library calls. The result is byte for byte what the Velmora
 * Glass Generator's preview shows for the same glass, frame and centre.
 */
#ifndef VELMORA_GLASS_APPLY_H
#define VELMORA_GLASS_APPLY_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Pixel formats of a frame buffer; the value is the bytes per pixel. A pixel
 * is copied whole, so the byte order inside a pixel does not matter. */
typedef enum { GLASS_PIXEL_RGB565 = 2, GLASS_PIXEL_RGB888 = 3, GLASS_PIXEL_ARGB8888 = 4 } glass_pixel_format;

/* The shape of a frame buffer: width x height pixels, `stride` bytes from
 * the start of one row to the start of the next. */
typedef struct {
    int32_t width;
    int32_t height;
    int32_t stride;
    glass_pixel_format format;
} glass_frame;

typedef enum {
    GLASS_APPLY_OK = 0,
    /* No glass, fewer than its 14 header bytes, or not a glass header
     * (byte 0 must be 0 and byte 1 0x88). */
    GLASS_APPLY_NOT_A_GLASS = 1,
    /* No frame or pixels, a negative size, an unknown format, a stride
     * shorter than a row, or source and target being the same buffer. */
    GLASS_APPLY_BAD_FRAME = 2,
    /* A scratch buffer (or a band) too short for what it must hold. */
    GLASS_APPLY_NO_ROOM = 3,
    /* Compressed pairs that do not decode: a row index pointing outside the
     * data, a run cut short or a row whose runs are not its width. */
    GLASS_APPLY_BAD_DATA = 4
} glass_apply_result;

/* Width and height from a glass buffer's header; GLASS_APPLY_NOT_A_GLASS
 * (and nothing stored) when `glass` is not a glass buffer. */
glass_apply_result glass_apply_size(const uint8_t* glass, size_t glass_size, int32_t* width, int32_t* height);

/* Applies the glass of `glass_size` bytes centred at (cx, cy) of the frame.
 * Glass pixel (x, y) of a W x H glass lands on the frame pixel
 * (x + cx - W / 2, y + cy - H / 2) of `target` and takes the colour of the
 * `source` pixel dx columns and dy rows from there, (dx, dy) being its pair
 * of signed bytes. A glass pixel whose source or target lies outside the
 * frame is skipped, and so is one whose pair lies past `glass_size`.
 *
 * `source` is only read. `target` is another buffer of the same shape that
 * already holds the picture (usually a copy of `source`): colours always come
 * from the unchanged source, and only pixels under the glass are written. */
glass_apply_result glass_apply(const uint8_t* glass, size_t glass_size, const glass_frame* frame,
                               const uint8_t* source, uint8_t* target, int32_t cx, int32_t cy);

#ifdef __cplusplus
}
#endif

#endif
