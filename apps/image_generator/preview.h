#pragma once

#include <QPixmap>
#include <QSize>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "glass/glass_buffer.h"
#include "glass/highlight.h"
#include "glass/image.h"

class PreviewLabel;

// The preview: the label that shows the glass over the background (the
// pattern, or a picture the designer chose), the shape centre the glass sits
// on, the picture last shown, and a glass file opened onto it.
class Preview {
public:
    // The side of the square box a picture composed on the pattern is shrunk
    // to fit.
    static constexpr int box = 400;
    // The largest picture taken as a background: a designer's screen.
    static constexpr int max_background_width = 1600;
    static constexpr int max_background_height = 1200;

    explicit Preview(PreviewLabel* label) : image_label(label) {}

    // Every pointer motion of a drag frees and allocates a few pictures of
    // up to 7.7 MB; this keeps freed memory in the process for the next
    // step, where handing it back to the system would cost fresh pages each
    // time. Called once by the program before the window is built.
    static void keep_freed_memory();

    PreviewLabel* image_label;
    // The picture shown in the label.
    std::optional<QPixmap> photo;
    int shape_centerX = 200;
    int shape_centerY = 200;

    // The designer's picture composed on in place of the pattern, and its
    // file; nothing while the pattern is used.
    std::optional<glass::RgbaImage> background;
    std::string background_path;

    // A glass file opened onto the preview, and its path. Every regeneration
    // of a panel's glass ends it: from then on the preview shows, and Save
    // writes, the panel's glass.
    std::optional<glass::GlassBuffer> opened_glass;
    std::string opened_path;
    // Told when the opened glass has ended.
    std::function<void()> opened_glass_ended;
    // Told after each picture is shown.
    std::function<void()> shown;

    // Drops the opened glass, if any, telling opened_glass_ended.
    void end_opened_glass();

    // The size pictures are shown at: the background's, else the pattern box.
    QSize box_size() const;

    // The background without glass: a copy of the designer's picture, else
    // the prepared pattern. Throws GlassError when the pattern is missing or
    // empty.
    glass::RgbaImage bare() const;

    // The glass of width x height pixels applied at the shape centre to a
    // copy of the background. Throws GlassError when the pattern is needed
    // but missing or empty, RangeError for a side outside 0..65535.
    // With a highlight of the glass's size, each pixel the glass draws gets
    // white at its alpha (glass::compose).
    glass::RgbaImage compose(const glass::GlassBuffer& glass, long long width, long long height,
                             const glass::Highlight* highlight = nullptr) const;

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

    // Puts the shape centre on the background's middle pixel: (200, 200) on
    // the pattern.
    void reset_center();
};
