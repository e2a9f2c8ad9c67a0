#include "glass_apply.h"

#include <string.h>
#if defined(__SSE2__) && !(defined(__ARM_FEATURE_SIMD32) && defined(__GNUC__))
#include <emmintrin.h>
#endif

#include "velmora_glass.h"

#define GLASS_HEADER_SIZE 14u
/* No offset of a glass reaches further than this from its pixel. */
#define GLASS_MAX_REACH 128

static uint32_t glass_word(const uint8_t* bytes, unsigned index) {
    return (uint32_t)bytes[2u * index] | ((uint32_t)bytes[2u * index + 1u] << 8);
}

static int64_t glass_min(int64_t a, int64_t b) {
    return a < b ? a : b;
}

static int64_t glass_max(int64_t a, int64_t b) {
    return a > b ? a : b;
}

/* A glass placed on a frame: where its pairs come from and where it lands. */
typedef struct {
    uint32_t width;
    uint32_t height;
    int64_t left; /* frame column of glass column 0 */
    int64_t top;  /* frame row of glass row 0 */
    /* The largest |dx| and |dy| the drawing allows for. A pair that reaches
     * further is still checked against the pixels held, never trusted. */
    int32_t reach_x;
    int32_t reach_y;
    /* Nonzero when every pair is known to keep within the reach, so that a
     * pixel far enough from the edges needs no check. */
    int trusted;
    /* Raw pairs: the pair of glass pixel (0, 0), and how many are present. */
    const int8_t* pairs;
    uint64_t pair_count;
    /* Compressed pairs: the row index, the runs it points into, the stored
     * columns and rows, and which halves mirror the stored ones. */
    const uint8_t* index;
    const uint8_t* runs;
    uint32_t runs_size;
    uint32_t stored_width;
    uint32_t stored_height;
    int mirror_x;
    int mirror_y;
    int compressed;
    /* One byte of white per glass pixel, or NULL. */
    const uint8_t* highlight;
} glass_place;

/* Where colours come from: the frame pixels [x0, x1) x [y0, y1), pixel
 * (X, Y) at base + (Y - y0) * stride + (X - x0) * bytes. */
typedef struct {
    const uint8_t* base;
    int32_t x0;
    int32_t x1;
    int32_t y0;
    int32_t y1;
    int32_t stride;
} glass_source;

/* One frame row being drawn. */
typedef struct {
    int32_t bytes;
    int32_t Y;
    uint32_t glass_y; /* the glass row drawn on it */
    /* Frame pixel (X, Y) of the target at to + (X - to_x0) * bytes. */
    uint8_t* to;
    /* Source pixel (X, Y) at from + (X - x0) * bytes of the source; set
     * when the row is drawn. */
    const uint8_t* from;
    int32_t to_x0;
    /* Glass columns that land on the target, both within [0, width]. */
    int32_t column_begin;
    int32_t column_end;
    /* Source rows a pixel of this row may read: [row_lo, row_hi). */
    int32_t row_lo;
    int32_t row_hi;
    /* The target is a scratch row of an in-place drawing, not the picture:
     * every pixel of the row is written, a skipped one with its own. */
    int in_place;
} glass_row;

/* A run of a glass row: `count` pairs from glass column `column`, the first
 * at `pairs` and each next one `step` bytes on; dx and dy are multiplied by
 * mx and my (-1 for a mirrored half). No pairs: a run of (0, 0). When
 * `bounded`, `bounds` holds the smallest and largest dx and dy of all the
 * run's pairs as stored (see glass_bounds), found once for both halves. */
typedef struct {
    const int8_t* pairs;
    ptrdiff_t step;
    int32_t mx;
    int32_t my;
    int32_t column;
    int32_t count;
    int bounded;
    int32_t bounds[4];
} glass_run;

#define GLASS_COPY_2(to, from)      \
    do {                            \
        uint16_t pixel_;            \
        memcpy(&pixel_, (from), 2); \
        memcpy((to), &pixel_, 2);   \
    } while (0)
#define GLASS_COPY_3(to, from)           \
    do {                                 \
        uint16_t pixel_;                 \
        const uint8_t last_ = (from)[2]; \
        memcpy(&pixel_, (from), 2);      \
        memcpy((to), &pixel_, 2);        \
        (to)[2] = last_;                 \
    } while (0)
#define GLASS_COPY_4(to, from)      \
    do {                            \
        uint32_t pixel_;            \
        memcpy(&pixel_, (from), 4); \
        memcpy((to), &pixel_, 4);   \
    } while (0)

/* Copies `size` bytes of pixels. On Cortex-M it stores 32 bytes an
 * instruction (stm of eight registers) from a word boundary of `to`,
 * loading them with one ldm when `from` is on a word boundary too, else
 * word by word (ldr may read a word anywhere there); elsewhere, and for
 * what is left, it is memcpy. The registers leave out r7 and r9, which a
 * build may keep for its frame pointer or platform. */
static void glass_copy(uint8_t* to, const uint8_t* from, size_t size) {
#if defined(__GNUC__) && defined(__thumb2__) && defined(__ARM_ARCH_PROFILE) && __ARM_ARCH_PROFILE == 'M'
    if (size >= 64u) {
        while (((uintptr_t)to & 3u) != 0u) {
            *to++ = *from++;
            --size;
        }
        if (((uintptr_t)from & 3u) == 0u) {
            for (; size >= 32u; size -= 32u) {
                __asm__ volatile(
                    "ldmia %[f]!, {r4, r5, r6, r8, r10, r11, r12, lr}\n\t"
                    "stmia %[t]!, {r4, r5, r6, r8, r10, r11, r12, lr}"
                    : [t] "+r"(to), [f] "+r"(from)
                    :
                    : "r4", "r5", "r6", "r8", "r10", "r11", "r12", "lr", "memory");
            }
        }
#if defined(__ARM_FEATURE_UNALIGNED)
        for (; size >= 32u; size -= 32u) {
            __asm__ volatile(
                "ldr r4, [%[f]], #4\n\tldr r5, [%[f]], #4\n\tldr r6, [%[f]], #4\n\tldr r8, [%[f]], #4\n\t"
                "ldr r10, [%[f]], #4\n\tldr r11, [%[f]], #4\n\tldr r12, [%[f]], #4\n\tldr lr, [%[f]], #4\n\t"
                "stmia %[t]!, {r4, r5, r6, r8, r10, r11, r12, lr}"
                : [t] "+r"(to), [f] "+r"(from)
                :
                : "r4", "r5", "r6", "r8", "r10", "r11", "r12", "lr", "memory");
        }
#endif
    }
#endif
    memcpy(to, from, size);
}

/* The source pixels a checked loop may read: column x + dx below `width`
 * and row y + dy below `rows` (both unsigned) of the pixel `from`, rows
 * `stride` bytes apart. */
typedef struct {
    const uint8_t* from;
    int32_t stride;
    uint32_t width;
    uint32_t rows;
    int32_t y;
} glass_window;

/* The inner loops, one pair per pixel size N and kind of run K (plain or
 * mirrored columns: dx times SX, pairs STEP bytes apart), each pixel one
 * load and one store, each for at least one pixel. Mirrored rows take the
 * same loops with rows counted upwards: a negative stride (and a window
 * turned upside down). `fast`: every pixel it reads lies inside the
 * source, `from` being the source pixel under the first target pixel
 * `to`. `checked`: pixels x to end - 1 of the window's columns, a pixel
 * whose source lies outside the window being skipped. */
#define GLASS_PIXEL(N, SX, STEP, k)                                                    \
    GLASS_COPY_##N(to + (k)*N, from + (k)*N + (ptrdiff_t)pair[(k)*STEP + 1] * stride + \
                                   (ptrdiff_t)(SX * pair[(k)*STEP]) * N)
#define GLASS_LOOPS(N, K, SX, STEP)                                                                          \
    static void glass_fast_##N##_##K(const int8_t* pair, int32_t count, const uint8_t* from, int32_t stride, \
                                     uint8_t* to) {                                                          \
        uint32_t quads = (uint32_t)count >> 2;                                                               \
        uint32_t rest = (uint32_t)count & 3u;                                                                \
        if (quads != 0u) {                                                                                   \
            do {                                                                                             \
                GLASS_PIXEL(N, SX, STEP, 0);                                                                 \
                GLASS_PIXEL(N, SX, STEP, 1);                                                                 \
                GLASS_PIXEL(N, SX, STEP, 2);                                                                 \
                GLASS_PIXEL(N, SX, STEP, 3);                                                                 \
                pair += 4 * STEP;                                                                            \
                from += 4 * N;                                                                               \
                to += 4 * N;                                                                                 \
            } while (--quads != 0u);                                                                         \
        }                                                                                                    \
        for (; rest != 0u; --rest) {                                                                         \
            GLASS_PIXEL(N, SX, STEP, 0);                                                                     \
            pair += STEP;                                                                                    \
            from += N;                                                                                       \
            to += N;                                                                                         \
        }                                                                                                    \
    }                                                                                                        \
    static void glass_checked_##N##_##K(const int8_t* pair, int32_t x, int32_t end,                          \
                                        const glass_window* window, uint8_t* to) {                           \
        const uint8_t* from = window->from;                                                                  \
        const int32_t stride = window->stride;                                                               \
        const uint32_t width = window->width;                                                                \
        const uint32_t rows = window->rows;                                                                  \
        const int32_t y = window->y;                                                                         \
        /* Indexed by x, which keeps the loop to one counter. */                                             \
        const int8_t* dxs = pair - STEP * (ptrdiff_t)x;                                                      \
        uint8_t* at = to - N * (ptrdiff_t)x;                                                                 \
        do {                                                                                                 \
            const uint32_t sx = (uint32_t)(x + SX * dxs[STEP * x]);                                          \
            const uint32_t sy = (uint32_t)(y + dxs[STEP * x + 1]);                                           \
            if (sx < width && sy < rows) {                                                                   \
                GLASS_COPY_##N(at + N * x, from + (ptrdiff_t)sy * stride + (ptrdiff_t)sx * N);               \
            }                                                                                                \
        } while (++x != end);                                                                                \
    }

#define GLASS_LOOP_KINDS(N)                                                                           \
    GLASS_LOOPS(N, plain, 1, 2)                                                                       \
    GLASS_LOOPS(N, left, -1, -2)                                                                      \
    static const glass_fast_loop glass_fast_##N[2] = {glass_fast_##N##_plain, glass_fast_##N##_left}; \
    static const glass_checked_loop glass_checked_##N[2] = {glass_checked_##N##_plain,                \
                                                            glass_checked_##N##_left};

typedef void (*glass_fast_loop)(const int8_t* pair, int32_t count, const uint8_t* from, int32_t stride,
                                uint8_t* to);
typedef void (*glass_checked_loop)(const int8_t* pair, int32_t x, int32_t end, const glass_window* window,
                                   uint8_t* to);

GLASS_LOOP_KINDS(2)
GLASS_LOOP_KINDS(3)
GLASS_LOOP_KINDS(4)

/* The fast loops of each pixel size (2, 3, 4 bytes): plain, mirrored columns. */
static const glass_fast_loop* const glass_fast_loops[3] = {glass_fast_2, glass_fast_3, glass_fast_4};

/* The loop of a run: 1 for mirrored columns. */
static unsigned glass_kind(const glass_run* run) {
    return run->mx < 0 ? 1u : 0u;
}

/* Draws `count` pixels of a run from frame column X with the fast loop. */
static void glass_span_fast(const glass_run* run, const int8_t* pairs, int32_t count, int32_t X,
                            const glass_row* row, const glass_source* source) {
    const int32_t bytes = row->bytes;
    glass_fast_loops[bytes - 2][glass_kind(run)](
        pairs, count, row->from + (size_t)(uint32_t)(X - source->x0) * (size_t)bytes,
        run->my < 0 ? -source->stride : source->stride,
        row->to + (size_t)(uint32_t)(X - row->to_x0) * (size_t)bytes);
}

/* Draws `count` pixels of a run from frame column X, each checked. */
static void glass_span_checked(const glass_run* run, const int8_t* pairs, int32_t count, int32_t X,
                               const glass_row* row, const glass_source* source) {
    const int32_t bytes = row->bytes;
    const int32_t x = X - source->x0;
    uint8_t* to = row->to + (size_t)(uint32_t)(X - row->to_x0) * (size_t)bytes;
    const unsigned kind = glass_kind(run);
    glass_window window;
    window.from = source->base + (size_t)(uint32_t)(row->row_lo - source->y0) * (size_t)source->stride;
    window.stride = source->stride;
    window.width = (uint32_t)(source->x1 - source->x0);
    window.rows = (uint32_t)(row->row_hi - row->row_lo);
    window.y = row->Y - row->row_lo;
    if (run->my < 0) {
        /* Mirrored rows: the window upside down. */
        window.from += (ptrdiff_t)(window.rows - 1u) * window.stride;
        window.stride = -window.stride;
        window.y = (int32_t)window.rows - 1 - window.y;
    }
    if (row->in_place) {
        /* A skipped pixel keeps its own. */
        memcpy(to, row->from + (size_t)(uint32_t)(X - source->x0) * (size_t)bytes,
               (size_t)(uint32_t)count * (size_t)bytes);
    }
    switch (bytes) {
        case 2:
            glass_checked_2[kind](pairs, x, x + count, &window, to);
            break;
        case 3:
            glass_checked_3[kind](pairs, x, x + count, &window, to);
            break;
        default:
            glass_checked_4[kind](pairs, x, x + count, &window, to);
            break;
    }
}

/* The smallest and largest dx (bounds[0], bounds[1]) and dy (bounds[2],
 * bounds[3]) of `count` pairs from `pairs`, as stored. */
static void glass_bounds(const int8_t* pairs, int32_t count, int32_t* bounds) {
#if defined(__ARM_FEATURE_SIMD32) && defined(__GNUC__)
    /* Two pairs a word, four signed bytes compared at once. */
    uint32_t low = 0x7f7f7f7fu;
    uint32_t high = 0x80808080u;
    uint32_t word;
#define GLASS_BOUNDS_WORD(value)                                 \
    do {                                                         \
        uint32_t scratch_;                                       \
        __asm__(                                                 \
            "ssub8 %[t], %[w], %[h]\n\t"                         \
            "sel %[h], %[w], %[h]\n\t"                           \
            "ssub8 %[t], %[l], %[w]\n\t"                         \
            "sel %[l], %[w], %[l]"                               \
            : [h] "+r"(high), [l] "+r"(low), [t] "=&r"(scratch_) \
            : [w] "r"(value)                                     \
            : "cc");                                             \
    } while (0)
    if (count >= 8) {
        const int8_t* const end = pairs + 16 * (count >> 3);
        do {
            uint32_t w1, w2, w3;
            memcpy(&word, pairs, 4);
            memcpy(&w1, pairs + 4, 4);
            memcpy(&w2, pairs + 8, 4);
            memcpy(&w3, pairs + 12, 4);
            GLASS_BOUNDS_WORD(word);
            GLASS_BOUNDS_WORD(w1);
            GLASS_BOUNDS_WORD(w2);
            GLASS_BOUNDS_WORD(w3);
            pairs += 16;
        } while (pairs != end);
        count &= 7;
    }
    for (; count >= 2; count -= 2, pairs += 4) {
        memcpy(&word, pairs, 4);
        GLASS_BOUNDS_WORD(word);
    }
    if (count != 0) {
        word = (uint32_t)(uint8_t)pairs[0] | ((uint32_t)(uint8_t)pairs[1] << 8);
        word |= word << 16;
        GLASS_BOUNDS_WORD(word);
    }
#undef GLASS_BOUNDS_WORD
    {
        /* Each lane against the lane of the other pair, then one pair left. */
        const uint32_t low2 = (low >> 16) | (low << 16);
        const uint32_t high2 = (high >> 16) | (high << 16);
        uint32_t scratch;
        __asm__(
            "ssub8 %[t], %[h2], %[h]\n\t"
            "sel %[h], %[h2], %[h]\n\t"
            "ssub8 %[t], %[l], %[l2]\n\t"
            "sel %[l], %[l2], %[l]"
            : [h] "+r"(high), [l] "+r"(low), [t] "=&r"(scratch)
            : [h2] "r"(high2), [l2] "r"(low2)
            : "cc");
        bounds[0] = (int8_t)(low & 0xffu);
        bounds[1] = (int8_t)(high & 0xffu);
        bounds[2] = (int8_t)((low >> 8) & 0xffu);
        bounds[3] = (int8_t)((high >> 8) & 0xffu);
    }
#else
    int32_t lx = 127, hx = -128, ly = 127, hy = -128;
    int32_t i = 0;
#if defined(__SSE2__)
    /* Eight pairs at once, as unsigned bytes 128 higher. */
    if (count >= 8) {
        const __m128i bias = _mm_set1_epi8((char)0x80);
        __m128i low = _mm_set1_epi8((char)0xff);
        __m128i high = _mm_setzero_si128();
        uint8_t lows[16];
        uint8_t highs[16];
        for (; i + 8 <= count; i += 8) {
            const __m128i v =
                _mm_xor_si128(_mm_loadu_si128((const __m128i*)(const void*)(pairs + 2 * i)), bias);
            low = _mm_min_epu8(low, v);
            high = _mm_max_epu8(high, v);
        }
        _mm_storeu_si128((__m128i*)(void*)lows, low);
        _mm_storeu_si128((__m128i*)(void*)highs, high);
        for (count -= i, pairs += 2 * i, i = 0; i < 16; i += 2) {
            lx = lows[i] - 128 < lx ? lows[i] - 128 : lx;
            ly = lows[i + 1] - 128 < ly ? lows[i + 1] - 128 : ly;
            hx = highs[i] - 128 > hx ? highs[i] - 128 : hx;
            hy = highs[i + 1] - 128 > hy ? highs[i + 1] - 128 : hy;
        }
        i = 0;
    }
#endif
    for (; i < count; ++i) {
        const int32_t dx = pairs[2 * i];
        const int32_t dy = pairs[2 * i + 1];
        lx = dx < lx ? dx : lx;
        hx = dx > hx ? dx : hx;
        ly = dy < ly ? dy : ly;
        hy = dy > hy ? dy : hy;
    }
    bounds[0] = lx;
    bounds[1] = hx;
    bounds[2] = ly;
    bounds[3] = hy;
#endif
}

/* Nonzero when every pixel of `count` pairs of a run drawn from frame
 * column X reads inside the source, judged from the pairs themselves. */
static int glass_span_inside(const glass_run* run, const int8_t* pairs, int32_t count, int32_t X,
                             const glass_row* row, const glass_source* source) {
    int32_t chunk[4];
    const int32_t* b = run->bounds;
    int32_t lx, hx, ly, hy;
    if (!run->bounded) {
        glass_bounds(run->step > 0 ? pairs : pairs + run->step * (ptrdiff_t)(count - 1), count, chunk);
        b = chunk;
    }
    lx = run->mx > 0 ? b[0] : -b[1];
    hx = run->mx > 0 ? b[1] : -b[0];
    ly = run->my > 0 ? b[2] : -b[3];
    hy = run->my > 0 ? b[3] : -b[2];
    return X + lx >= source->x0 && X + count - 1 + hx < source->x1 && row->Y + ly >= row->row_lo &&
           row->Y + hy < row->row_hi;
}

/* White at alpha a over the pixel at `to`: each colour channel c of
 * maximum M becomes c + ((M - c) * a + 127) / 255; alpha stays. */
static void glass_light(uint8_t* to, int32_t bytes, uint32_t a) {
    if (a == 0u) {
        return;
    }
    if (bytes == 2) {
        const uint32_t v = (uint32_t)to[0] | ((uint32_t)to[1] << 8);
        uint32_t r = v >> 11;
        uint32_t g = (v >> 5) & 63u;
        uint32_t b = v & 31u;
        r += ((31u - r) * a + 127u) / 255u;
        g += ((63u - g) * a + 127u) / 255u;
        b += ((31u - b) * a + 127u) / 255u;
        to[0] = (uint8_t)(((g << 5) | b) & 0xffu);
        to[1] = (uint8_t)((r << 3) | (g >> 3));
    } else {
        int32_t i;
        for (i = 0; i < 3; ++i) {
            to[i] = (uint8_t)(to[i] + ((255u - to[i]) * a + 127u) / 255u);
        }
    }
}

/* Lights `count` drawn pixels from `to` with the bytes from `light`, one
 * loop per format. */
static void glass_light_span(uint8_t* to, const uint8_t* light, int32_t count, int32_t bytes) {
    const uint8_t* end = light + count;
    switch (bytes) {
        case 2:
            for (; light != end; ++light, to += 2) {
                if (*light != 0u) {
                    glass_light(to, 2, *light);
                }
            }
            break;
        case 3:
            for (; light != end; ++light, to += 3) {
                if (*light != 0u) {
                    glass_light(to, 3, *light);
                }
            }
            break;
        default:
            for (; light != end; ++light, to += 4) {
                if (*light != 0u) {
                    glass_light(to, 4, *light);
                }
            }
            break;
    }
}

/* A run of a glass with a highlight, glass columns [begin, end), each
 * pixel checked: each pixel whose source the window holds is drawn, then
 * lit; in place, any other takes its own pixel, unlit. */
static void glass_span_lit(const glass_run* run, int64_t begin, int64_t end, const glass_row* row,
                           const glass_place* place, const glass_source* source) {
    const int32_t bytes = row->bytes;
    const uint8_t* light = place->highlight + (uint64_t)row->glass_y * place->width + (uint64_t)begin;
    const int8_t* pair =
        run->pairs != NULL ? run->pairs + run->step * (ptrdiff_t)(begin - run->column) : NULL;
    int64_t c;
    for (c = begin; c < end; ++c, ++light) {
        const int32_t X = (int32_t)(c + place->left);
        int32_t sx = X;
        int32_t sy = row->Y;
        const uint8_t* from;
        uint8_t* to = row->to + (size_t)(uint32_t)(X - row->to_x0) * (size_t)bytes;
        int32_t i;
        int lit = 1;
        if (pair != NULL) {
            sx += pair[0] * run->mx;
            sy += pair[1] * run->my;
            pair += run->step;
        }
        if (sx < source->x0 || sx >= source->x1 || sy < row->row_lo || sy >= row->row_hi) {
            if (!row->in_place) {
                continue;
            }
            sx = X;
            sy = row->Y;
            lit = 0;
        }
        from = source->base + (size_t)(uint32_t)(sy - source->y0) * (size_t)source->stride +
               (size_t)(uint32_t)(sx - source->x0) * (size_t)bytes;
        for (i = 0; i < bytes; ++i) {
            to[i] = from[i];
        }
        if (lit) {
            glass_light(to, bytes, *light);
        }
    }
}

/* Draws the part of a run of (0, 0) pairs, glass columns [column, column +
 * count), that lands on the row's target: a copy of its source pixels, lit
 * with a highlight. */
static void glass_draw_zeros(int32_t column, int32_t count, const glass_row* row, const glass_place* place,
                             const glass_source* source) {
    const int32_t column_begin = (int32_t)row->column_begin;
    const int32_t column_end = (int32_t)row->column_end;
    const int32_t begin = column > column_begin ? column : column_begin;
    const int32_t end = column + count < column_end ? column + count : column_end;
    const int32_t bytes = row->bytes;
    int32_t X;
    uint8_t* to;
    if (begin >= end) {
        return;
    }
    X = (int32_t)(begin + place->left);
    to = row->to + (size_t)(uint32_t)(X - row->to_x0) * (size_t)bytes;
    glass_copy(to, row->from + (size_t)(uint32_t)(X - source->x0) * (size_t)bytes,
               (size_t)(uint32_t)(end - begin) * (size_t)bytes);
    if (place->highlight != NULL) {
        glass_light_span(to, place->highlight + (size_t)row->glass_y * place->width + (size_t)begin,
                         end - begin, bytes);
    }
}

/* Pairs of a run judged at once: enough to pay for a look at their
 * offsets, few enough that one far pair leaves most of a row fast. */
#define GLASS_CHUNK 64

/* Draws the part of a run that lands on the row's target: a run of (0, 0)
 * copies its source pixels (in place they are the row's own), any other
 * run is drawn a chunk at a time, with the fast loop where nothing its
 * pixels read lies outside the source (from what the descriptor promises,
 * when it is trusted, or else from the chunk's pairs themselves) and with
 * the checked loop elsewhere. With a highlight, each drawn pixel is lit. */
static void glass_draw_run(const glass_run* run, const glass_row* row, const glass_place* place,
                           const glass_source* source) {
    const int32_t column_begin = (int32_t)row->column_begin;
    const int32_t column_end = (int32_t)row->column_end;
    const int32_t begin = run->column > column_begin ? run->column : column_begin;
    const int32_t end = run->column + run->count < column_end ? run->column + run->count : column_end;
    const int32_t bytes = row->bytes;
    const int8_t* pairs;
    const uint8_t* light = NULL;
    int32_t X;
    int32_t X_end;
    int32_t fast_begin;
    int32_t fast_end;
    if (begin >= end) {
        return;
    }
    X = (int32_t)(begin + place->left);
    X_end = X + (end - begin);
    if (place->highlight != NULL) {
        light = place->highlight + (size_t)row->glass_y * place->width + (size_t)begin;
    }
    if (run->pairs == NULL) {
        glass_draw_zeros(run->column, run->count, row, place, source);
        return;
    }
    pairs = run->pairs + run->step * (ptrdiff_t)(begin - run->column);
    /* Columns where the descriptor's reach (when trusted) or any offset at
     * all keeps every read inside. */
    fast_begin = X_end;
    fast_end = X_end;
    if (place->trusted && row->Y - place->reach_y >= row->row_lo && row->Y + place->reach_y < row->row_hi) {
        fast_begin = source->x0 + place->reach_x;
        fast_end = source->x1 - place->reach_x;
    } else if (row->Y - GLASS_MAX_REACH >= row->row_lo && row->Y + GLASS_MAX_REACH < row->row_hi) {
        fast_begin = source->x0 + GLASS_MAX_REACH;
        fast_end = source->x1 - GLASS_MAX_REACH;
    }
    while (X < X_end) {
        /* A run whose offsets are known is judged whole. */
        const int32_t count = run->bounded || X_end - X < GLASS_CHUNK ? X_end - X : GLASS_CHUNK;
        if ((X >= fast_begin && X + count <= fast_end) ||
            glass_span_inside(run, pairs, count, X, row, source)) {
            glass_span_fast(run, pairs, count, X, row, source);
            if (light != NULL) {
                glass_light_span(row->to + (size_t)(uint32_t)(X - row->to_x0) * (size_t)bytes, light, count,
                                 bytes);
            }
        } else if (light != NULL) {
            const int32_t c = (int32_t)(X - place->left);
            glass_run at = *run;
            at.pairs = pairs;
            at.column = c;
            glass_span_lit(&at, c, c + count, row, place, source);
        } else {
            glass_span_checked(run, pairs, count, X, row, source);
        }
        pairs += run->step * (ptrdiff_t)count;
        if (light != NULL) {
            light += count;
        }
        X += count;
    }
}

/* The little-endian 32-bit word at `at`: one load where words are stored
 * that way. */
#if defined(__BYTE_ORDER__) && defined(__ORDER_LITTLE_ENDIAN__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define glass_u32(at) glass_u32_le(at)
static uint32_t glass_u32_le(const uint8_t* at) {
    uint32_t word;
    memcpy(&word, at, 4);
    return word;
}
#else
static uint32_t glass_u32(const uint8_t* at) {
    return (uint32_t)at[0] | ((uint32_t)at[1] << 8) | ((uint32_t)at[2] << 16) | ((uint32_t)at[3] << 24);
}
#endif

/* A run's pair count and pairs from its first byte `token`: below 0x80,
 * token + 1 pairs of (0, 0); from 0x80, token - 0x7f pairs that follow. */
#define GLASS_RUN_COUNT(token) ((token) < 0x80u ? (token) + 1u : (token)-0x7fu)

/* Draws `count` pairs from `pairs` (each next `step` bytes on, dx times
 * mx, dy times my) at glass columns from `column` as glass_draw_run does,
 * `bounds` being their smallest and largest offsets as stored. */
static void glass_draw_known(const int8_t* pairs, int32_t step, int32_t mx, int32_t my, int32_t column,
                             int32_t count, const int32_t* bounds, const glass_row* row,
                             const glass_place* place, const glass_source* source) {
    glass_run run;
    run.pairs = pairs;
    run.step = step;
    run.mx = mx;
    run.my = my;
    run.column = column;
    run.count = count;
    run.bounded = 1;
    memcpy(run.bounds, bounds, sizeof run.bounds);
    glass_draw_run(&run, row, place, source);
}

/* Draws the runs of stored row `y` of a compressed glass onto `count_rows`
 * rows (one, or a row and its mirror below when the bottom half mirrors
 * the top), rows[i] with dy times my[i]; with a mirrored right half each
 * run is drawn again at the mirrored columns, pairs reversed and dx
 * negated. The rows share their columns; a run's offsets are found once
 * for all, and where they keep its part of a row inside the source (and
 * there is no highlight) it goes straight to the fast loop. */
static void glass_draw_stored_row(const glass_place* place, uint32_t y, glass_row* const* rows,
                                  const int32_t* my, int count_rows, const glass_source* source) {
    const int32_t column_begin = rows[0]->column_begin;
    const int32_t column_end = rows[0]->column_end;
    const uint32_t width = place->width;
    const uint32_t stored_width = place->stored_width;
    const int mirror_x = place->mirror_x;
    /* In place without a highlight the run of (0, 0) that starts the row
     * (and its mirror) is left as it is (see glass_row_written). */
    const int keep_first = rows[0]->in_place && place->highlight == NULL;
    const uint8_t* at = place->runs + glass_u32(place->index + 4u * y);
    /* Frame column of glass column 0 (the columns drawn are on the frame). */
    const int32_t left_x = (int32_t)place->left;
    uint32_t column = 0;
    int i;
    for (i = 0; i < count_rows; ++i) {
        rows[i]->from =
            source->base + (size_t)(uint32_t)(rows[i]->Y - source->y0) * (size_t)(uint32_t)source->stride;
    }
    while (column < stored_width) {
        const uint32_t token = *at++;
        const uint32_t count = GLASS_RUN_COUNT(token);
        /* Stored columns [column, column + count) mirror to [width -
         * column - count, width - column); a column that is its own mirror
         * is drawn once, with the left half. */
        const int32_t mirrored = (int32_t)(width - column - count);
        const int32_t cut = (int32_t)stored_width > mirrored ? (int32_t)stored_width - mirrored : 0;
        const int32_t mirrored_begin = mirrored + cut;
        const int32_t mirrored_count = (int32_t)count - cut;
        if (token < 0x80u) {
            if (!(keep_first && column == 0u)) {
                for (i = 0; i < count_rows; ++i) {
                    if (mirror_x && column + count == stored_width) {
                        /* The middle of the row, and its mirror beside it. */
                        glass_draw_zeros((int32_t)column, (int32_t)(width - 2u * column), rows[i], place,
                                         source);
                        continue;
                    }
                    glass_draw_zeros((int32_t)column, (int32_t)count, rows[i], place, source);
                    if (mirror_x && mirrored_count > 0) {
                        glass_draw_zeros(mirrored_begin, mirrored_count, rows[i], place, source);
                    }
                }
            }
            column += count;
            continue;
        }
        {
            const int8_t* const pairs = (const int8_t*)(const void*)at;
            /* The glass columns of each half that land on the rows. */
            const int32_t left_begin = (int32_t)column > column_begin ? (int32_t)column : column_begin;
            const int32_t left_end =
                (int32_t)(column + count) < column_end ? (int32_t)(column + count) : column_end;
            const int32_t right_begin = mirrored_begin > column_begin ? mirrored_begin : column_begin;
            const int32_t right_end =
                mirrored_begin + mirrored_count < column_end ? mirrored_begin + mirrored_count : column_end;
            const int left_on = left_begin < left_end;
            const int right_on = mirror_x && right_begin < right_end;
            int32_t b[4];
            if (left_on || right_on) {
                glass_bounds(pairs, (int32_t)count, b);
            }
            for (i = 0; i < count_rows && (left_on || right_on); ++i) {
                glass_row* row = rows[i];
                /* Whether the offsets keep the rows read inside, the same
                 * for both halves. */
                const int rows_inside = place->highlight == NULL &&
                                        row->Y + (my[i] > 0 ? b[2] : -b[3]) >= row->row_lo &&
                                        row->Y + (my[i] > 0 ? b[3] : -b[2]) < row->row_hi;
                const glass_fast_loop* const loops = glass_fast_loops[row->bytes - 2];
                /* Mirrored rows count upwards. */
                const int32_t stride = my[i] > 0 ? source->stride : -source->stride;
                if (left_on) {
                    const int32_t X = left_begin + left_x;
                    if (rows_inside && X + b[0] >= source->x0 &&
                        X + (left_end - left_begin) - 1 + b[1] < source->x1) {
                        loops[0](pairs + 2 * (left_begin - (int32_t)column), left_end - left_begin,
                                 row->from + (size_t)(uint32_t)(X - source->x0) * (size_t)row->bytes, stride,
                                 row->to + (size_t)(uint32_t)(X - row->to_x0) * (size_t)row->bytes);
                    } else {
                        glass_draw_known(pairs, 2, 1, my[i], (int32_t)column, (int32_t)count, b, row, place,
                                         source);
                    }
                }
                if (right_on) {
                    /* The pair of glass column mirrored_begin, then backwards. */
                    const int8_t* const back = pairs + 2 * (mirrored_count - 1);
                    const int32_t X = right_begin + left_x;
                    if (rows_inside && X - b[1] >= source->x0 &&
                        X + (right_end - right_begin) - 1 - b[0] < source->x1) {
                        loops[1](back - 2 * (right_begin - mirrored_begin), right_end - right_begin,
                                 row->from + (size_t)(uint32_t)(X - source->x0) * (size_t)row->bytes, stride,
                                 row->to + (size_t)(uint32_t)(X - row->to_x0) * (size_t)row->bytes);
                    } else {
                        glass_draw_known(back, -2, -1, my[i], mirrored_begin, mirrored_count, b, row, place,
                                         source);
                    }
                }
            }
        }
        at += 2u * count;
        column += count;
    }
}

/* Draws glass row `y` of a compressed glass: stored row y, or for the
 * mirrored bottom half the stored row it mirrors, dy negated. */
static void glass_draw_compressed_row(const glass_place* place, uint32_t y, glass_row* row,
                                      const glass_source* source) {
    int32_t my = 1;
    if (place->mirror_y && y >= place->stored_height) {
        y = place->height - 1u - y;
        my = -1;
    }
    glass_draw_stored_row(place, y, &row, &my, 1, source);
}

/* The glass columns [*begin, *end) of row `y` that in-place drawing writes
 * to its scratch row and back: all of them, but for a compressed glass
 * without a highlight not the run of (0, 0) that starts its stored row nor
 * (with a mirrored right half) that run's mirror, which hold the picture
 * already and need no work at all. */
static void glass_row_written(const glass_place* place, uint32_t y, int32_t* begin, int32_t* end) {
    uint32_t token;
    *begin = 0;
    *end = (int32_t)place->width;
    if (!place->compressed || place->highlight != NULL) {
        return;
    }
    if (place->mirror_y && y >= place->stored_height) {
        y = place->height - 1u - y;
    }
    token = place->runs[glass_u32(place->index + 4u * y)];
    if (token < 0x80u) {
        *begin = (int32_t)token + 1;
        if (place->mirror_x) {
            *end = (int32_t)place->width - *begin;
        }
    }
}

/* Copies the written part of glass row `y` from its scratch row `slot`
 * (glass columns from row->column_begin) to the frame row at `at` (the
 * same columns). */
static void glass_write_back(const glass_place* place, uint32_t y, const glass_row* row, uint8_t* at,
                             const uint8_t* slot) {
    int32_t begin;
    int32_t end;
    glass_row_written(place, y, &begin, &end);
    begin = (begin > row->column_begin ? begin : row->column_begin) - row->column_begin;
    end = (end < row->column_end ? end : row->column_end) - row->column_begin;
    if (begin < end) {
        glass_copy(at + (size_t)begin * (size_t)row->bytes, slot + (size_t)begin * (size_t)row->bytes,
                   (size_t)(end - begin) * (size_t)row->bytes);
    }
}

/* Draws glass row `y` onto the row's target; 0 when its pairs end before it. */
static int glass_draw_row(const glass_place* place, uint32_t y, glass_row* row, const glass_source* source) {
    glass_run run;
    uint64_t first;
    row->glass_y = y;
    if (place->compressed) {
        glass_draw_compressed_row(place, y, row, source);
        return 1;
    }
    first = (uint64_t)y * place->width;
    row->from = source->base + (size_t)(uint32_t)(row->Y - source->y0) * (size_t)(uint32_t)source->stride;
    run.step = 2;
    run.mx = 1;
    run.my = 1;
    run.bounded = 0;
    if (first >= place->pair_count) {
        return 0;
    }
    run.pairs = place->pairs + 2u * first;
    run.column = 0;
    run.count = (int32_t)glass_min((int64_t)place->width, (int64_t)(place->pair_count - first));
    glass_draw_run(&run, row, place, source);
    if (row->in_place && run.count < row->column_end) {
        /* Pixels past the last pair keep their own, unlit. */
        const int64_t begin = glass_max(run.count, row->column_begin);
        const int32_t X = (int32_t)(begin + place->left);
        memcpy(row->to + (size_t)(uint32_t)(X - row->to_x0) * (size_t)row->bytes,
               source->base + (size_t)(uint32_t)(row->Y - source->y0) * (size_t)source->stride +
                   (size_t)(uint32_t)(X - source->x0) * (size_t)row->bytes,
               (size_t)(row->column_end - begin) * (size_t)row->bytes);
    }
    return 1;
}

/* The glass rows that land on frame rows [row_begin, row_end). */
static void glass_rows_on(const glass_place* place, int64_t row_begin, int64_t row_end, int64_t* first,
                          int64_t* last) {
    *first = glass_max(0, row_begin - place->top);
    *last = glass_min((int64_t)place->height, row_end - place->top);
}

/* Draws the glass from `source` onto a target other than the source: frame
 * rows [row_begin, row_end), frame pixel (X, Y) at
 * to + (Y - to_y0) * to_stride + X * bytes. */
static void glass_draw(const glass_place* place, int32_t bytes, int32_t frame_width,
                       const glass_source* source, uint8_t* to, int32_t to_y0, int32_t to_stride,
                       int32_t row_begin, int32_t row_end) {
    glass_row row;
    glass_row twin;
    int64_t y;
    int64_t y_first;
    int64_t y_end;
    glass_rows_on(place, row_begin, row_end, &y, &y_end);
    row.bytes = bytes;
    row.to_x0 = 0;
    row.column_begin = (int32_t)glass_min(glass_max(0, -place->left), (int64_t)place->width);
    row.column_end = (int32_t)glass_max(glass_min((int64_t)place->width, frame_width - place->left), 0);
    row.row_lo = source->y0;
    row.row_hi = source->y1;
    row.in_place = 0;
    if (row.column_begin >= row.column_end) {
        return;
    }
    twin = row;
    y_first = y;
    for (; y < y_end; ++y) {
        row.Y = (int32_t)(y + place->top);
        row.to = to + (size_t)(uint32_t)(row.Y - to_y0) * (size_t)(uint32_t)to_stride;
        if (place->compressed && place->mirror_y) {
            /* A top row and the bottom row mirroring it share one decoding
             * (the target is not the source, so the order is free). */
            const int64_t top = y < (int64_t)place->stored_height ? y : (int64_t)place->height - 1 - y;
            const int64_t bottom = (int64_t)place->height - 1 - top;
            if (top != bottom && top >= y_first && bottom < y_end) {
                glass_row* rows[2];
                static const int32_t signs[2] = {1, -1};
                if (y == bottom) {
                    continue;
                }
                twin.Y = (int32_t)(bottom + place->top);
                twin.to = to + (size_t)(uint32_t)(twin.Y - to_y0) * (size_t)(uint32_t)to_stride;
                twin.glass_y = (uint32_t)bottom;
                row.glass_y = (uint32_t)top;
                rows[0] = &row;
                rows[1] = &twin;
                glass_draw_stored_row(place, (uint32_t)top, rows, signs, 2, source);
                continue;
            }
        }
        if (!glass_draw_row(place, (uint32_t)y, &row, source)) {
            break;
        }
    }
}

static glass_apply_result glass_check_frame(const glass_frame* frame) {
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
    return GLASS_APPLY_OK;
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

/* The placement of a raw glass of `width` x `height` whose buffer holds
 * `size` bytes, centred at (cx, cy), allowing for any offset. */
static void glass_set_place(glass_place* place, const uint8_t* data, size_t size, uint32_t width,
                            uint32_t height, int32_t cx, int32_t cy) {
    const uint64_t pairs = (uint64_t)(size - GLASS_HEADER_SIZE) / 2u;
    const uint64_t all = (uint64_t)width * height;
    memset(place, 0, sizeof *place);
    place->pairs = (const int8_t*)(const void*)(data + GLASS_HEADER_SIZE);
    place->width = width;
    place->height = height;
    place->pair_count = pairs < all ? pairs : all;
    place->left = (int64_t)cx - (int64_t)(width / 2u);
    place->top = (int64_t)cy - (int64_t)(height / 2u);
    place->reach_x = GLASS_MAX_REACH;
    place->reach_y = GLASS_MAX_REACH;
    place->trusted = 1;
}

#if VELMORA_GLASS_CHECKS
/* Nonzero when the byte ranges [a, a + a_size) and [b, b + b_size) meet. */
static int glass_overlap(const uint8_t* a, size_t a_size, const uint8_t* b, size_t b_size) {
    const uintptr_t a0 = (uintptr_t)a;
    const uintptr_t b0 = (uintptr_t)b;
    return a0 < b0 + b_size && b0 < a0 + a_size;
}

/* Bytes of a frame of `rows` rows: the last row needs only its pixels. */
static size_t glass_frame_bytes(const glass_frame* frame, int32_t rows) {
    if (rows <= 0 || frame->width == 0) {
        return 0;
    }
    return (size_t)(uint32_t)(rows - 1) * (size_t)(uint32_t)frame->stride +
           (size_t)(uint32_t)frame->width * (size_t)frame->format;
}
#endif

glass_apply_result glass_apply(const uint8_t* glass, size_t glass_size, const glass_frame* frame,
                               const uint8_t* source, uint8_t* target, int32_t cx, int32_t cy) {
    int32_t width;
    int32_t height;
    glass_place place;
    glass_source from;

    if (glass_apply_size(glass, glass_size, &width, &height) != GLASS_APPLY_OK) {
        return GLASS_APPLY_NOT_A_GLASS;
    }
    if (source == NULL || target == NULL || source == target || glass_check_frame(frame) != GLASS_APPLY_OK) {
        return GLASS_APPLY_BAD_FRAME;
    }
    glass_set_place(&place, glass, glass_size, (uint32_t)width, (uint32_t)height, cx, cy);
    from.base = source;
    from.x0 = 0;
    from.x1 = frame->width;
    from.y0 = 0;
    from.y1 = frame->height;
    from.stride = frame->stride;
    glass_draw(&place, (int32_t)frame->format, frame->width, &from, target, 0, frame->stride, 0,
               frame->height);
    return GLASS_APPLY_OK;
}

#define GLASS_RLE_HEADER_SIZE 12u
#define GLASS_RLE_MIRROR_X 1u
#define GLASS_RLE_MIRROR_Y 2u

#if VELMORA_GLASS_CHECKS
/* Nonzero when stored row `y` of a compressed glass decodes: its index
 * entry points inside the runs, and its runs lie inside them and make
 * exactly the stored width. */
static int glass_row_decodes(const glass_place* place, uint32_t y) {
    const uint32_t size = place->runs_size;
    uint32_t at = glass_u32(place->index + 4u * y);
    uint32_t column = 0;
    while (column < place->stored_width) {
        uint32_t token;
        uint32_t count;
        if (at >= size) {
            return 0;
        }
        token = place->runs[at++];
        count = GLASS_RUN_COUNT(token);
        if (count > place->stored_width - column) {
            return 0;
        }
        if (token >= 0x80u) {
            if (size - at < 2u * count) {
                return 0;
            }
            at += 2u * count;
        }
        column += count;
    }
    return 1;
}
#endif

/* GLASS_APPLY_BAD_DATA when a stored row that glass rows [first, end)
 * draw does not decode; GLASS_APPLY_OK for raw pairs, which a glass buffer
 * always holds. Only the rows a call draws are read, so a band or an area
 * pays for its own rows alone. */
static glass_apply_result glass_check_rows(const glass_place* place, int64_t first, int64_t end) {
#if VELMORA_GLASS_CHECKS
    /* Glass rows [first, end) store rows [lo[0], hi[0]), and with a
     * mirrored bottom half, those from the middle on, [lo[1], hi[1]). */
    const int64_t stored = place->stored_height;
    int64_t lo[2];
    int64_t hi[2];
    int part;
    if (!place->compressed || first >= end) {
        return GLASS_APPLY_OK;
    }
    lo[0] = first;
    hi[0] = glass_min(end, stored);
    lo[1] = 0;
    hi[1] = 0;
    if (end > stored) {
        lo[1] = (int64_t)place->height - end;
        hi[1] = (int64_t)place->height - glass_max(first, stored);
        if (lo[0] < hi[0] && lo[1] <= hi[0] && lo[0] <= hi[1]) {
            /* They meet: one range. */
            lo[0] = glass_min(lo[0], lo[1]);
            hi[0] = glass_max(hi[0], hi[1]);
            hi[1] = lo[1];
        }
    }
    for (part = 0; part < 2; ++part) {
        int64_t y;
        for (y = lo[part]; y < hi[part]; ++y) {
            if (!glass_row_decodes(place, (uint32_t)y)) {
                return GLASS_APPLY_BAD_DATA;
            }
        }
    }
#else
    (void)place;
    (void)first;
    (void)end;
#endif
    return GLASS_APPLY_OK;
}

/* The placement of a compressed glass of `size` bytes. */
static glass_apply_result glass_set_compressed(glass_place* place, const uint8_t* data, uint32_t size,
                                               uint32_t width, uint32_t height) {
    uint32_t flags;
    uint32_t index_bytes;
#if VELMORA_GLASS_CHECKS
    if (data == NULL || size < GLASS_RLE_HEADER_SIZE || data[0] != 0u || data[1] != 0x8au ||
        glass_word(data, 1) != width || glass_word(data, 2) != height || data[6] != 1u ||
        (data[7] & ~(GLASS_RLE_MIRROR_X | GLASS_RLE_MIRROR_Y)) != 0u) {
        return GLASS_APPLY_NOT_A_GLASS;
    }
#endif
    flags = data[7];
    place->compressed = 1;
    place->mirror_x = (flags & GLASS_RLE_MIRROR_X) != 0u;
    place->mirror_y = (flags & GLASS_RLE_MIRROR_Y) != 0u;
    place->stored_width = place->mirror_x ? (width + 1u) / 2u : width;
    place->stored_height = place->mirror_y ? (height + 1u) / 2u : height;
    index_bytes = 4u * place->stored_height;
#if VELMORA_GLASS_CHECKS
    if (size - GLASS_RLE_HEADER_SIZE < index_bytes) {
        return GLASS_APPLY_BAD_DATA;
    }
#endif
    place->index = data + GLASS_RLE_HEADER_SIZE;
    place->runs = place->index + index_bytes;
    place->runs_size = size - GLASS_RLE_HEADER_SIZE - index_bytes;
    return GLASS_APPLY_OK;
}

/* The placement of a descriptor's glass. With VELMORA_GLASS_CHECKS the
 * descriptor is checked against its data, and every pixel against the
 * pixels held: its largest offsets bound what in-place drawing keeps, but
 * never let a pixel go unchecked. Without, they choose the unchecked loops. */
static glass_apply_result velmora_glass_place(const velmora_glass* glass, int32_t cx, int32_t cy,
                                              glass_place* place) {
    glass_apply_result result = GLASS_APPLY_OK;
#if VELMORA_GLASS_CHECKS
    int32_t width;
    int32_t height;
    if (glass == NULL || glass->magic != VELMORA_GLASS_MAGIC || glass->version != VELMORA_GLASS_VERSION ||
        glass->flags != 0u) {
        return GLASS_APPLY_NOT_A_GLASS;
    }
    if (glass->pairs == VELMORA_GLASS_PAIRS_RAW) {
        if (glass_apply_size(glass->data, glass->size, &width, &height) != GLASS_APPLY_OK ||
            width != (int32_t)glass->width || height != (int32_t)glass->height) {
            return GLASS_APPLY_NOT_A_GLASS;
        }
    } else if (glass->pairs != VELMORA_GLASS_PAIRS_RLE) {
        return GLASS_APPLY_NOT_A_GLASS;
    }
#endif
    if (glass->pairs == VELMORA_GLASS_PAIRS_RAW) {
        glass_set_place(place, glass->data, glass->size, glass->width, glass->height, cx, cy);
    } else {
        glass_set_place(place, glass->data, GLASS_HEADER_SIZE, glass->width, glass->height, cx, cy);
        result = glass_set_compressed(place, glass->data, glass->size, glass->width, glass->height);
    }
    place->reach_x = glass->max_dx < GLASS_MAX_REACH ? (int32_t)glass->max_dx : GLASS_MAX_REACH;
    place->reach_y = glass->max_dy < GLASS_MAX_REACH ? (int32_t)glass->max_dy : GLASS_MAX_REACH;
    place->highlight = glass->highlight;
#if VELMORA_GLASS_CHECKS
    place->trusted = 0;
#endif
    return result;
}

static glass_apply_result velmora_glass_frame(const glass_frame* frame) {
#if VELMORA_GLASS_CHECKS
    return glass_check_frame(frame);
#else
    (void)frame;
    return GLASS_APPLY_OK;
#endif
}

glass_apply_result velmora_glass_apply(const velmora_glass* glass, const glass_frame* frame,
                                       const uint8_t* source, uint8_t* target, int32_t cx, int32_t cy) {
#if VELMORA_GLASS_CHECKS
    if (source != NULL && source == target) {
        return GLASS_APPLY_BAD_FRAME;
    }
#endif
    return velmora_glass_apply_band(glass, frame, source, target, 0, frame != NULL ? frame->height : 0, cx,
                                    cy);
}

glass_apply_result velmora_glass_apply_band(const velmora_glass* glass, const glass_frame* frame,
                                            const uint8_t* source, uint8_t* band, int32_t band_top,
                                            int32_t band_rows, int32_t cx, int32_t cy) {
    glass_place place;
    glass_source from;
    int32_t row_begin;
    int32_t row_end;
    glass_apply_result result = velmora_glass_place(glass, cx, cy, &place);
    if (result != GLASS_APPLY_OK) {
        return result;
    }
    result = velmora_glass_frame(frame);
    if (result != GLASS_APPLY_OK) {
        return result;
    }
    row_begin = (int32_t)glass_max(0, band_top);
    row_end = (int32_t)glass_min((int64_t)band_top + band_rows, frame->height);
#if VELMORA_GLASS_CHECKS
    if (source == NULL || band == NULL || band_rows < 0 ||
        (row_begin < row_end &&
         glass_overlap(source, glass_frame_bytes(frame, frame->height),
                       band + (size_t)(uint32_t)(row_begin - band_top) * (size_t)(uint32_t)frame->stride,
                       glass_frame_bytes(frame, row_end - row_begin)))) {
        return GLASS_APPLY_BAD_FRAME;
    }
#endif
    if (row_begin >= row_end) {
        return GLASS_APPLY_OK;
    }
    {
        int64_t first;
        int64_t end;
        glass_rows_on(&place, row_begin, row_end, &first, &end);
        result = glass_check_rows(&place, first, end);
        if (result != GLASS_APPLY_OK) {
            return result;
        }
    }
    from.base = source;
    from.x0 = 0;
    from.x1 = frame->width;
    from.y0 = 0;
    from.y1 = frame->height;
    from.stride = frame->stride;
    glass_draw(&place, (int32_t)frame->format, frame->width, &from, band, band_top, frame->stride, row_begin,
               row_end);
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
    return velmora_glass_apply_area(glass, frame, 0, 0, pixels, cx, cy, scratch, scratch_size);
}

glass_apply_result velmora_glass_apply_area(const velmora_glass* glass, const glass_frame* area,
                                            int32_t area_x, int32_t area_y, uint8_t* pixels, int32_t cx,
                                            int32_t cy, uint8_t* scratch, size_t scratch_size) {
    glass_place place;
    glass_source from;
    glass_row row;
    int64_t y;
    int64_t y_end;
    int64_t first;
    uint32_t ring_rows;
    uint32_t slot;
    size_t slot_bytes;
    int32_t bytes;
    glass_apply_result result = velmora_glass_place(glass, cx, cy, &place);
    if (result != GLASS_APPLY_OK) {
        return result;
    }
#if VELMORA_GLASS_CHECKS
    if (pixels == NULL) {
        return GLASS_APPLY_BAD_FRAME;
    }
#endif
    result = velmora_glass_frame(area);
    if (result != GLASS_APPLY_OK) {
        return result;
    }
    bytes = (int32_t)area->format;
    /* Screen pixel (X, Y) is area pixel (X - area_x, Y - area_y). */
    place.left -= area_x;
    place.top -= area_y;
    from.base = pixels;
    from.x0 = 0;
    from.x1 = area->width;
    from.y0 = 0;
    from.y1 = area->height;
    from.stride = area->stride;
    glass_rows_on(&place, 0, area->height, &y, &y_end);
    if (!place.compressed) {
        /* Rows whose pairs the buffer lacks are not drawn. */
        y_end =
            glass_min(y_end, (int64_t)((place.pair_count + place.width - 1u) / (place.width + !place.width)));
    }
    result = glass_check_rows(&place, y, y_end);
    if (result != GLASS_APPLY_OK) {
        return result;
    }
    row.bytes = bytes;
    row.column_begin = (int32_t)glass_min(glass_max(0, -place.left), (int64_t)place.width);
    row.column_end = (int32_t)glass_max(glass_min((int64_t)place.width, area->width - place.left), 0);
    row.in_place = 1;
    if (y >= y_end || row.column_begin >= row.column_end) {
        return GLASS_APPLY_OK;
    }
    /* Each drawn row waits in the scratch until no later row reads its
     * pixels, reach_y rows on, so the frame holds the picture wherever the
     * glass reads it. */
    row.to_x0 = (int32_t)(row.column_begin + place.left);
    slot_bytes = (size_t)(row.column_end - row.column_begin) * (size_t)bytes;
    ring_rows = (uint32_t)glass_min((int64_t)place.reach_y + 1, y_end - y);
    if (scratch == NULL || scratch_size / slot_bytes < ring_rows) {
        return GLASS_APPLY_NO_ROOM;
    }
    first = y;
    slot = 0;
    {
        /* Rows in 32 bits: glass row g lands on area row Y. */
        const size_t stride = (size_t)(uint32_t)area->stride;
        const uint32_t g_first = (uint32_t)y;
        const uint32_t g_end = (uint32_t)y_end;
        const int32_t reach = place.reach_y;
        const int32_t rows = area->height;
        uint8_t* at =
            pixels + (size_t)(uint32_t)(y + place.top) * stride + (size_t)(uint32_t)row.to_x0 * (size_t)bytes;
        uint32_t g;
        row.Y = (int32_t)(y + place.top);
        for (g = g_first; g < g_end; ++g, ++row.Y, at += stride) {
            row.to = scratch + (size_t)slot * slot_bytes;
            if (g - g_first >= ring_rows) {
                glass_write_back(&place, g - ring_rows, &row, at - (size_t)ring_rows * stride, row.to);
            }
            row.row_lo = row.Y > reach ? row.Y - reach : 0;
            row.row_hi = row.Y < rows - reach - 1 ? row.Y + reach + 1 : rows;
            glass_draw_row(&place, g, &row, &from);
            slot = slot + 1u == ring_rows ? 0u : slot + 1u;
        }
        y = y_end;
    }
    /* The last rows, oldest first. */
    for (first = glass_max(first, y_end - ring_rows); first < y_end; ++first) {
        const int32_t Y = (int32_t)(first + place.top);
        glass_write_back(&place, (uint32_t)first, &row,
                         pixels + (size_t)(uint32_t)Y * (size_t)(uint32_t)area->stride +
                             (size_t)(uint32_t)row.to_x0 * (size_t)bytes,
                         scratch + (size_t)slot * slot_bytes);
        slot = slot + 1u == ring_rows ? 0u : slot + 1u;
    }
    return GLASS_APPLY_OK;
}

velmora_glass_rect velmora_glass_box(const velmora_glass* glass, int32_t cx, int32_t cy) {
    velmora_glass_rect box = {0, 0, 0, 0};
    if (glass != NULL) {
        box.x0 = cx - (int32_t)(glass->width / 2u);
        box.y0 = cy - (int32_t)(glass->height / 2u);
        box.x1 = box.x0 + (int32_t)glass->width;
        box.y1 = box.y0 + (int32_t)glass->height;
    }
    return box;
}

velmora_glass_rect velmora_glass_reach(const velmora_glass* glass, int32_t cx, int32_t cy) {
    velmora_glass_rect reach = velmora_glass_box(glass, cx, cy);
    if (glass != NULL) {
        reach.x0 -= glass->max_dx;
        reach.y0 -= glass->max_dy;
        reach.x1 += glass->max_dx;
        reach.y1 += glass->max_dy;
    }
    return reach;
}
