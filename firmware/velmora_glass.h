/*
 * velmora_glass.h - the device API of Velmora glasses.
 *
 * A glass made by glassgen as C source comes with a ready descriptor
 * (`velmora_glass`), which the functions below take. They draw the glass
 * onto a whole frame, onto a band of rows (the rows a partial draw buffer
 * holds) or onto one frame in place through a small scratch buffer, always
 * with the bytes of the Velmora Glass Generator's preview.
 *
 * Configuration: before anything else this header includes the user's
 * configuration header, the way embedded GUI libraries take theirs:
 *   - the file that VELMORA_GLASS_CONF_PATH names (-DVELMORA_GLASS_CONF_PATH=my_conf.h), or else
 *   - "velmora_glass_conf.h" when it is on the include path and the compiler
 *     has __has_include,
 *   - nothing when VELMORA_GLASS_CONF_SKIP is defined.
 * It may define:
 *   VELMORA_GLASS_ALIGN(n)   how an array is aligned (the generated sources use it)
 *   VELMORA_GLASS_SECTION    where the generated arrays go, for example
 *                            __attribute__((section(".glass")))
 *   VELMORA_GLASS_CHECKS     1 (the default): the functions check their
 *                            arguments and return an error for bad ones;
 *                            0: they trust them, for the last bytes of code
 */
#ifndef VELMORA_GLASS_H
#define VELMORA_GLASS_H

#define VELMORA_GLASS_STRINGIFY_(x) #x
#define VELMORA_GLASS_STRINGIFY(x) VELMORA_GLASS_STRINGIFY_(x)
#if !defined(VELMORA_GLASS_CONF_SKIP)
#if defined(VELMORA_GLASS_CONF_PATH)
#include VELMORA_GLASS_STRINGIFY(VELMORA_GLASS_CONF_PATH)
#elif defined(__has_include)
#if __has_include("velmora_glass_conf.h")
#include "velmora_glass_conf.h"
#endif
#endif
#endif

#ifndef VELMORA_GLASS_CHECKS
#define VELMORA_GLASS_CHECKS 1
#endif

#include <stddef.h>
#include <stdint.h>

#include "glass_apply.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifndef VELMORA_GLASS_DESCRIPTOR
#define VELMORA_GLASS_DESCRIPTOR
/* A glass as firmware holds it, version 2 of the descriptor: `magic` is
 * VELMORA_GLASS_MAGIC and `version` VELMORA_GLASS_VERSION; `pairs` says how
 * `data` holds the pairs: VELMORA_GLASS_PAIRS_RAW, the whole glass buffer
 * (the 14-byte header, then one dx, dy pair per pixel), or
 * VELMORA_GLASS_PAIRS_RLE, a compressed glass (runs of (0, 0) pairs, rows
 * found through a row index); `size` is its bytes. `flags` is 0. max_dx
 * and max_dy are the largest |dx| and |dy| of its pairs. `highlight`: one
 * byte of white per pixel, row by row, drawn over the glass; NULL for none. */
#define VELMORA_GLASS_MAGIC 0x56474c53u
#define VELMORA_GLASS_VERSION 2u
#define VELMORA_GLASS_PAIRS_RAW 0u
#define VELMORA_GLASS_PAIRS_RLE 1u
typedef struct velmora_glass {
    uint32_t magic;
    uint8_t version;
    uint8_t pairs;
    uint16_t flags;
    uint16_t width;
    uint16_t height;
    uint16_t centre_x;
    uint16_t centre_y;
    uint8_t max_dx;
    uint8_t max_dy;
    const uint8_t* data;
    uint32_t size;
    const uint8_t* highlight;
} velmora_glass;
#endif

/* Bytes of scratch that in-place drawing needs for a glass: max_dy + 1 of
 * its rows (at most its height), in pixels of `bytes_per_pixel` bytes. A row
 * drawn in place waits there until no row below it reads the picture under
 * it. The generated headers state it for each glass and format. */
#define VELMORA_GLASS_SCRATCH_BYTES(width, height, max_dx, max_dy, bytes_per_pixel)          \
    ((size_t)(width) *                                                                       \
     ((size_t)(max_dy) + 1u < (size_t)(height) ? (size_t)(max_dy) + 1u : (size_t)(height)) * \
     (size_t)(bytes_per_pixel))

/* Draws the glass centred at (cx, cy) of the frame, as glass_apply does:
 * `target` is another buffer of the frame's shape that already holds the
 * picture, whose colours come from the unchanged `source`. */
glass_apply_result velmora_glass_apply(const velmora_glass* glass, const glass_frame* frame,
                                       const uint8_t* source, uint8_t* target, int32_t cx, int32_t cy);

/* Draws the part of the glass that falls on frame rows band_top to
 * band_top + band_rows - 1. `band` holds just those rows, `frame->stride`
 * bytes apart, already holding the picture; the colours come from the whole
 * `source` frame. Drawing every band of a frame gives the bytes that
 * velmora_glass_apply gives the whole frame. */
glass_apply_result velmora_glass_apply_band(const velmora_glass* glass, const glass_frame* frame,
                                            const uint8_t* source, uint8_t* band, int32_t band_top,
                                            int32_t band_rows, int32_t cx, int32_t cy);

/* Draws the glass onto `pixels`, the one frame that holds the picture,
 * through `scratch` of velmora_glass_scratch_size bytes (at most the
 * generated header's *_SCRATCH_BYTES_* figure); GLASS_APPLY_NO_ROOM when it
 * is shorter. The same bytes as velmora_glass_apply. */
glass_apply_result velmora_glass_apply_in_place(const velmora_glass* glass, const glass_frame* frame,
                                                uint8_t* pixels, int32_t cx, int32_t cy, uint8_t* scratch,
                                                size_t scratch_size);

/* Draws the glass in place into a buffer that holds one rectangle of the
 * screen: `area` gives its width, height, stride in bytes and format, and
 * its top-left pixel is screen pixel (area_x, area_y); (cx, cy) is in
 * screen pixels. Every glass pixel the buffer holds, whose source pixel it
 * holds too, comes out as velmora_glass_apply draws it on the whole screen;
 * a glass pixel whose source lies outside the buffer is left as it is.
 * Scratch as for velmora_glass_apply_in_place. */
glass_apply_result velmora_glass_apply_area(const velmora_glass* glass, const glass_frame* area,
                                            int32_t area_x, int32_t area_y, uint8_t* pixels, int32_t cx,
                                            int32_t cy, uint8_t* scratch, size_t scratch_size);

/* A rectangle of the screen: columns x0 to x1 - 1, rows y0 to y1 - 1. */
typedef struct {
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
} velmora_glass_rect;

/* The screen pixels the glass centred at (cx, cy) covers: what changes on
 * the screen when it is drawn, moved or taken away. */
velmora_glass_rect velmora_glass_box(const velmora_glass* glass, int32_t cx, int32_t cy);

/* The box grown by the glass's largest offsets (max_dx each side, max_dy
 * above and below): every pixel the glass reads. A UI that draws the glass
 * into its own buffer renders this rectangle (its extra draw size is the
 * larger of max_dx and max_dy) and invalidates it whenever anything under
 * the glass changes, and the box at the old and the new place when the
 * glass moves. */
velmora_glass_rect velmora_glass_reach(const velmora_glass* glass, int32_t cx, int32_t cy);

/* The scratch bytes velmora_glass_apply_in_place needs for the glass in a
 * frame of `format`: VELMORA_GLASS_SCRATCH_BYTES of the descriptor. */
size_t velmora_glass_scratch_size(const velmora_glass* glass, glass_pixel_format format);

#ifdef __cplusplus
}
#endif

#endif
