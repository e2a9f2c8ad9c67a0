/*
 * Counts the instructions the applier spends per glass pixel on a Cortex-M4,
 * next to a memcpy of the same rectangle, for each pixel format. Run it on
 * QEMU with -icount shift=0, where every instruction takes one nanosecond of
 * the emulated clock: SysTick, counting the 25 MHz processor clock, then
 * ticks once per 40 instructions; a loop of known length calibrates that.
 * The glass is drawn in the middle of a 420 x 420 frame, where neither it
 * nor the 128 pixels around it that glass_apply must allow for reach the
 * frame's edge.
 */
#include <stdint.h>
#include <string.h>

#include "big_lens.h"
#include "semihosting.h"
#include "velmora_glass.h"

#define WIDTH 420
#define HEIGHT 420
#define ROUNDS 8

#define SYST_CSR (*(volatile uint32_t*)0xE000E010u)
#define SYST_RVR (*(volatile uint32_t*)0xE000E014u)
#define SYST_CVR (*(volatile uint32_t*)0xE000E018u)

static uint8_t source[WIDTH * HEIGHT * 4];
static uint8_t target[WIDTH * HEIGHT * 4];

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

static void print_tenths(const char* label, uint32_t tenths) {
    char line[64];
    char* to = line;
    char digits[12];
    int count = 0;
    uint32_t whole = tenths / 10u;
    while (*label != '\0') {
        *to++ = *label++;
    }
    do {
        digits[count++] = (char)('0' + whole % 10u);
        whole /= 10u;
    } while (whole != 0u);
    while (count > 0) {
        *to++ = digits[--count];
    }
    *to++ = '.';
    *to++ = (char)('0' + tenths % 10u);
    *to = '\0';
    semihosting_write0(line);
}

int main(void) {
    static const struct {
        glass_pixel_format format;
        const char* name;
    } formats[] = {{GLASS_PIXEL_RGB565, "RGB565  "},
                   {GLASS_PIXEL_RGB888, "RGB888  "},
                   {GLASS_PIXEL_ARGB8888, "ARGB8888"}};
    const uint32_t pixels = (uint32_t)ROUNDS * VELMORA_GLASS_BIG_LENS_WIDTH * VELMORA_GLASS_BIG_LENS_HEIGHT;
    uint32_t calibration_ticks, start, i, f;
    int failed = 0;

    for (i = 0; i < sizeof source; ++i) {
        source[i] = (uint8_t)(i * 7u + (i >> 9));
    }
    SYST_RVR = 0xffffffu;
    SYST_CVR = 0u;
    SYST_CSR = 5u;
    start = ticks_now();
    count_down(1000000u);
    calibration_ticks = ticks_since(start);

    semihosting_write0("instructions per glass pixel (big_lens, 161 x 161):\n");
    for (f = 0; f < sizeof formats / sizeof formats[0]; ++f) {
        const int32_t bytes = (int32_t)formats[f].format;
        const glass_frame frame = {WIDTH, HEIGHT, WIDTH * bytes, formats[f].format};
        const uint32_t row = (uint32_t)VELMORA_GLASS_BIG_LENS_WIDTH * (uint32_t)bytes;
        const uint8_t* from = source +
                              (uint32_t)(HEIGHT / 2 - VELMORA_GLASS_BIG_LENS_CENTRE_Y) * frame.stride +
                              (uint32_t)(WIDTH / 2 - VELMORA_GLASS_BIG_LENS_CENTRE_X) * (uint32_t)bytes;
        uint32_t apply_ticks, plain_ticks, copy_ticks, r, y;

        memcpy(target, source, sizeof target);
        start = ticks_now();
        for (r = 0; r < ROUNDS; ++r) {
            failed |= velmora_glass_apply(&big_lens_glass, &frame, source, target, WIDTH / 2, HEIGHT / 2) !=
                      GLASS_APPLY_OK;
        }
        apply_ticks = ticks_since(start);

        start = ticks_now();
        for (r = 0; r < ROUNDS; ++r) {
            failed |= glass_apply(big_lens, VELMORA_GLASS_BIG_LENS_SIZE, &frame, source, target, WIDTH / 2,
                                  HEIGHT / 2) != GLASS_APPLY_OK;
        }
        plain_ticks = ticks_since(start);

        start = ticks_now();
        for (r = 0; r < ROUNDS; ++r) {
            for (y = 0; y < VELMORA_GLASS_BIG_LENS_HEIGHT; ++y) {
                memcpy(target + (from - source) + y * frame.stride, from + y * frame.stride, row);
            }
        }
        copy_ticks = ticks_since(start);

        /* instructions = ticks * 2000000 / calibration_ticks; in tenths per pixel. */
        semihosting_write0(formats[f].name);
        print_tenths("  velmora_glass_apply ",
                     (uint32_t)((uint64_t)apply_ticks * 20000000u / calibration_ticks / pixels));
        print_tenths("  glass_apply ",
                     (uint32_t)((uint64_t)plain_ticks * 20000000u / calibration_ticks / pixels));
        print_tenths("  memcpy ", (uint32_t)((uint64_t)copy_ticks * 20000000u / calibration_ticks / pixels));
        semihosting_write0("\n");
    }
    return failed;
}
