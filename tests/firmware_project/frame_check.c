/*
 * Applies each glass of the firmware to a frame, as a device would, and
 * writes what it drew:
 *   frame_check BACKGROUND.rgba WIDTH HEIGHT CX CY OUT_FOLDER
 * writes, per glass NAME, NAME.bin (the array), NAME.rgba (the frame as
 * ARGB8888, whose pixels are copied whole, so RGBA bytes serve) and
 * NAME.565 (the frame converted to RGB565 first).
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "glass_apply.h"
#include "icon.h"
#include "lens.h"
#include "panel.h"

static int write_file(const char* folder, const char* name, const char* extension, const uint8_t* bytes,
                      size_t size) {
    char path[1024];
    FILE* file;
    /* The folder is cut at 900 bytes, which leaves 124 of the buffer for the slash, the short
       fixed names and the closing zero. */
    sprintf(path, "%.900s/%s.%s", folder, name, extension);
    file = fopen(path, "wb");
    if (file == NULL || fwrite(bytes, 1, size, file) != size) {
        return 1;
    }
    /* fwrite may only have filled the stream's buffer, so an error such as a full disk can first
       show up when fclose flushes it. */
    return fclose(file) != 0;
}

/* Draws one glass on fresh copies of the background in both formats and writes its three files.
   Returns 0 only if each step worked; a failed drawing does not keep the files from being written. */
static int apply_one(const char* name, const uint8_t* glass, size_t glass_size, const uint8_t* rgba,
                     int32_t width, int32_t height, int32_t cx, int32_t cy, const char* folder) {
    const size_t pixels = (size_t)width * (size_t)height;
    uint8_t* target = malloc(pixels * 4);
    uint8_t* source565 = malloc(pixels * 2);
    uint8_t* target565 = malloc(pixels * 2);
    glass_frame frame;
    size_t i;
    int failed = 0;
    if (target == NULL || source565 == NULL || target565 == NULL) {
        return 1;
    }
    frame.width = width;
    frame.height = height;
    frame.stride = width * 4;
    frame.format = GLASS_PIXEL_ARGB8888;
    /* Starts target as the background, so pixels the glass leaves alone still show it. */
    memcpy(target, rgba, pixels * 4);
    failed |= glass_apply(glass, glass_size, &frame, rgba, target, cx, cy) != GLASS_APPLY_OK;

    for (i = 0; i < pixels; ++i) {
        /* Packs 5 bits of red, 6 of green and 5 of blue: (200, 100, 50) gives 25, 25 and 6, so
           0xCB26, stored as 26 then CB. */
        const unsigned v = ((unsigned)(rgba[4 * i] >> 3) << 11) | ((unsigned)(rgba[4 * i + 1] >> 2) << 5) |
                           (unsigned)(rgba[4 * i + 2] >> 3);
        source565[2 * i] = (uint8_t)(v & 0xffu);
        source565[2 * i + 1] = (uint8_t)(v >> 8);
    }
    memcpy(target565, source565, pixels * 2);
    /* Only stride and format change for the second drawing; width and height are in pixels and
       still hold. */
    frame.stride = width * 2;
    frame.format = GLASS_PIXEL_RGB565;
    failed |= glass_apply(glass, glass_size, &frame, source565, target565, cx, cy) != GLASS_APPLY_OK;

    failed |= write_file(folder, name, "bin", glass, glass_size);
    failed |= write_file(folder, name, "rgba", target, pixels * 4);
    failed |= write_file(folder, name, "565", target565, pixels * 2);
    free(target);
    free(source565);
    free(target565);
    return failed;
}

int main(int argc, char** argv) {
    int32_t width, height, cx, cy;
    size_t size;
    uint8_t* rgba;
    FILE* file;
    int failed = 0;
    /* The program's name and six arguments. */
    if (argc != 7) {
        fprintf(stderr, "usage: frame_check BACKGROUND.rgba WIDTH HEIGHT CX CY OUT_FOLDER\n");
        return 2;
    }
    width = (int32_t)atoi(argv[2]);
    height = (int32_t)atoi(argv[3]);
    cx = (int32_t)atoi(argv[4]);
    cy = (int32_t)atoi(argv[5]);
    /* Widened before multiplying, so the product is not formed in 32-bit signed arithmetic. A 120
       x 90 background needs 43200 bytes. */
    size = (size_t)width * (size_t)height * 4;
    rgba = malloc(size);
    file = fopen(argv[1], "rb");
    /* A file shorter than the stated size is refused; bytes beyond it are not read. */
    if (rgba == NULL || file == NULL || fread(rgba, 1, size, file) != size) {
        fprintf(stderr, "frame_check: cannot read %s\n", argv[1]);
        return 1;
    }
    fclose(file);
    printf("lens %d x %d, panel %d x %d, icon %d x %d\n", VELMORA_GLASS_LENS_WIDTH, VELMORA_GLASS_LENS_HEIGHT,
           VELMORA_GLASS_PANEL_WIDTH, VELMORA_GLASS_PANEL_HEIGHT, VELMORA_GLASS_ICON_WIDTH,
           VELMORA_GLASS_ICON_HEIGHT);

    /* apply_one only reads rgba, so the three glasses are each drawn on the same background, not
       on top of each other. */
    failed |= apply_one("lens", lens, VELMORA_GLASS_LENS_SIZE, rgba, width, height, cx, cy, argv[6]);
    failed |= apply_one("panel", panel, VELMORA_GLASS_PANEL_SIZE, rgba, width, height, cx, cy, argv[6]);
    failed |= apply_one("icon", icon, VELMORA_GLASS_ICON_SIZE, rgba, width, height, cx, cy, argv[6]);
    free(rgba);
    /* The exit status is 0 when all went well and 1 after a failed drawing or file; wrong usage
       gave 2 above. */
    return failed;
}
