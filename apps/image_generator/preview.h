#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <optional>
#include <vector>

#include "glass/glass_buffer.h"
#include "glass/image.h"

class PreviewLabel;

// The preview: the label that shows the glass over the background pattern,
// the shape centre the glass sits on, and the picture last shown.
class Preview {
public:
    // The side of the square box the composed picture is shrunk to fit.
    static constexpr int box = 400;

    explicit Preview(PreviewLabel* label) : image_label(label) {}

    PreviewLabel* image_label;
    std::optional<QImage> photo;
    int shape_centerX = 200;
    int shape_centerY = 200;

    // The glass of width x height pixels applied at the shape centre to a
    // copy of the background pattern. Throws GlassError when the pattern is
    // missing or empty, RangeError for a side outside 0..65535.
    glass::RgbaImage compose(const glass::GlassBuffer& glass, long long width, long long height) const;

    // As compose, with the glass's size taken from its own header.
    glass::RgbaImage compose_header_sized(const glass::GlassBuffer& glass) const;

    // Blends fg.png, resampled to the circle's (2r + 1) square, over the
    // picture at the shape centre. A missing or unreadable picture is
    // reported on the console and skipped.
    void apply_fg(glass::RgbaImage& picture, long long radius) const;

    // Shows the picture, shrunk to fit the box; returns the shown size.
    QSize show(const glass::RgbaImage& picture);

    // Shows the bare background pattern at start.
    void auto_display_bg_image(std::vector<std::uint8_t> bg_data);

    // Puts the shape centre back to (200, 200).
    void reset_center() {
        shape_centerX = 200;
        shape_centerY = 200;
    }
};
