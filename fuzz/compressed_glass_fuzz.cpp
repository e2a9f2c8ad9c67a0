// Compressed glass, hostile: the applier draws it straight from the bytes,
// whole, in place and into an area, and must refuse what does not decode
// with its error value, never reading outside the data (the sanitizers
// watch). What the core decodes, the applier must draw as the raw glass.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <variant>
#include <vector>

#include "glass/glass_compress.h"
#include "glass_apply.h"
#include "velmora_glass.h"

// Turns each input into a compressed glass and a placement, then draws it by two routes over a
// small patterned frame. The first round uses the header fields as the input gives them and checks
// only the result codes. If the core decodes the same bytes, a second round corrects the reach in
// the descriptor and compares both pictures with glass_apply on the decoded glass. Any
// disagreement aborts, which the fuzzer records as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    // The first byte places the glass and picks the format; the rest is the glass.
    const std::uint8_t choice = data[0];
    // An exactly sized heap copy, so the sanitizers can catch a read even one byte past the glass.
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    // Little-endian 16-bit read that gives 0 when the input is too short to hold both bytes.
    const auto word = [&](std::size_t at) {
        return at + 1 < bytes.size() ? bytes[at] | (bytes[at + 1] << 8) : 0;
    };
    const glass_pixel_format format =
        choice % 3 == 0 ? GLASS_PIXEL_RGB565 : (choice % 3 == 1 ? GLASS_PIXEL_RGB888 : GLASS_PIXEL_ARGB8888);
    constexpr int width = 24;
    constexpr int height = 16;
    const glass_frame frame{width, height, width * format, format};
    // cx runs from -8 to 31 and cy from -4 to 24, so the centre can fall outside the 24 x 16 frame
    // and exercise clipping. Choice 100 gives RGB888, cx 25 - 8 = 17 and cy 3 * 4 - 4 = 8.
    const int cx = (choice >> 2) % 40 - 8;
    const int cy = (choice >> 5) * 4 - 4;
    velmora_glass d{VELMORA_GLASS_MAGIC,
                    VELMORA_GLASS_VERSION,
                    VELMORA_GLASS_PAIRS_RLE,
                    0,
                    static_cast<std::uint16_t>(word(2)),
                    static_cast<std::uint16_t>(word(4)),
                    static_cast<std::uint16_t>(word(2) / 2),
                    static_cast<std::uint16_t>(word(4) / 2),
                    bytes.size() > 8 ? bytes[8] : std::uint8_t{0},
                    bytes.size() > 9 ? bytes[9] : std::uint8_t{0},
                    bytes.data(),
                    static_cast<std::uint32_t>(bytes.size()),
                    nullptr};
    std::vector<std::uint8_t> source(static_cast<std::size_t>(frame.stride) * height);
    for (std::size_t i = 0; i < source.size(); ++i) {
        source[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    std::vector<std::uint8_t> whole = source;
    const glass_apply_result result = velmora_glass_apply(&d, &frame, source.data(), whole.data(), cx, cy);
    // The frame is valid and this call takes no scratch, so BAD_FRAME or NO_ROOM would be wrong
    // here.
    if (result != GLASS_APPLY_OK && result != GLASS_APPLY_NOT_A_GLASS && result != GLASS_APPLY_BAD_DATA) {
        std::abort();
    }
    std::vector<std::uint8_t> pixels = source;
    std::vector<std::uint8_t> scratch(velmora_glass_scratch_size(&d, format));
    // A refusal must be the same by both routes. After OK the in-place result may differ, because
    // max_dx and max_dy are still unverified input bytes.
    if (velmora_glass_apply_in_place(&d, &frame, pixels.data(), cx, cy, scratch.data(), scratch.size()) !=
            result &&
        result != GLASS_APPLY_OK) {
        std::abort();
    }
    const glass::GlassFileResult decoded = glass::decompress_glass(bytes);
    if (const auto* glass = std::get_if<glass::GlassBuffer>(&decoded)) {
        // The real descriptor states the real reach.
        int max_dx = 0;
        int max_dy = 0;
        for (int y = 0; y < glass->height(); ++y) {
            for (int x = 0; x < glass->width(); ++x) {
                max_dx = std::max(max_dx, std::abs(glass->pair(x, y).first));
                max_dy = std::max(max_dy, std::abs(glass->pair(x, y).second));
            }
        }
        // Pairs are signed bytes, so the largest magnitude is 128 and fits.
        d.max_dx = static_cast<std::uint8_t>(max_dx);
        d.max_dy = static_cast<std::uint8_t>(max_dy);
        std::vector<std::uint8_t> expected = source;
        if (glass_apply(glass->bytes().data(), glass->size(), &frame, source.data(), expected.data(), cx,
                        cy) != GLASS_APPLY_OK) {
            std::abort();
        }
        // The first round may have drawn on both buffers, so they start again from the picture.
        whole = source;
        pixels = source;
        // The scratch size follows max_dy, which has just changed.
        scratch.resize(velmora_glass_scratch_size(&d, format));
        if (velmora_glass_apply(&d, &frame, source.data(), whole.data(), cx, cy) != GLASS_APPLY_OK ||
            velmora_glass_apply_in_place(&d, &frame, pixels.data(), cx, cy, scratch.data(), scratch.size()) !=
                GLASS_APPLY_OK ||
            whole != expected || pixels != expected) {
            std::abort();
        }
    }
    return 0;
}
