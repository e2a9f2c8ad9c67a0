/*
 * Composes glass over a background and shows the picture in the preview label. The background is
 * the designer's picture if there is one, else the loaded pattern, and it also decides the box
 * that show() fits pictures into. compose() and bare() return new pictures and change no state,
 * while show() updates the label and the kept photo and then tells its listener. Composition
 * errors are thrown to the caller, whereas the foreground and the start-up display report theirs
 * on the console and carry on.
 */
#include "preview.h"

#include <malloc.h>

#include <QCoreApplication>
#include <QFile>
#include <QPixmap>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "console.h"
#include "data/compositor.h"
#include "data/pattern_data.h"
#include "data/resample.h"
#include "files/text_file.h"
#include "glass/errors.h"
#include "glass_ui/image_convert.h"
#include "preview_label.h"

namespace {

namespace console = glass::console;
using glass::GlassBuffer;
using glass::RgbaImage;

// A glass side as the compositor takes it; a buffer never has a larger one.
int checked_side(long long side) {
    // The test runs on the long long, before the cast could cut a large value down to a plausible
    // one. The foreground square passes here too: radius 32767 gives 65535 and is taken, 32768
    // gives 65537 and throws.
    if (side < 0 || side > 65535) {
        throw glass::RangeError("glass size " + std::to_string(side) + " is outside 0..65535");
    }
    return static_cast<int>(side);
}

}  // namespace

void Preview::keep_freed_memory() {
    // The largest threshold glibc takes for its own heap, and a trim
    // threshold above what a session of drags ever frees at once.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    // A background of 1600 x 1200 takes 7,680,000 bytes at four bytes a pixel, far below the 32
    // MiB above, so it comes from the heap. The 256 MiB here leave room for about 34 such pictures
    // before freed memory is handed back.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}

QSize Preview::box_size() const {
    return background ? QSize(background->width, background->height) : QSize(box, box);
}

void Preview::reset_center() {
    const QSize size = box_size();
    // Pixels count from 0, so halving a width of 801 gives 400, the exact middle; for an even 800
    // it gives 400, the right one of the two middle pixels.
    shape_centerX = size.width() / 2;
    shape_centerY = size.height() / 2;
}

void Preview::end_opened_glass() {
    // Regenerations call this each time, so with nothing opened it must return without telling
    // anyone.
    if (!opened_glass) {
        return;
    }
    opened_glass.reset();
    opened_path.clear();
    // Told after both members are cleared, so a listener that looks at the preview already finds
    // no opened glass.
    if (opened_glass_ended) {
        opened_glass_ended();
    }
}

RgbaImage Preview::bare() const {
    if (background) {
        return *background;
    }
    const auto& pattern = glass::PATTERN_RGBA_DATA();
    if (!pattern) {
        throw glass::GlassError("the background pattern is not loaded");
    }
    const auto [pattern_width, pattern_height] = glass::get_pattern_image_dimensions();
    if (pattern_width == 0 || pattern_height == 0) {
        throw glass::GlassError("the background pattern is empty");
    }
    return glass::prepare_pattern(*pattern, pattern_width, pattern_height);
}

RgbaImage Preview::compose(const GlassBuffer& glass, long long width, long long height,
                           const glass::Highlight* highlight) const {
    // A highlight kept from a glass of another size is not this glass's.
    if (highlight != nullptr && (highlight->width != width || highlight->height != height)) {
        // A stale highlight is dropped quietly and the glass is still composed, just without its
        // light.
        highlight = nullptr;
    }
    // The designer's picture is passed directly, which saves the copy that bare() would return.
    if (background) {
        return glass::compose(*background, glass, checked_side(width), checked_side(height), shape_centerX,
                              shape_centerY, highlight);
    }
    return glass::compose(bare(), glass, checked_side(width), checked_side(height), shape_centerX,
                          shape_centerY, highlight);
}

RgbaImage Preview::compose_header_sized(const GlassBuffer& glass) const {
    return compose(glass, glass.width(), glass.height());
}

void Preview::apply_fg(RgbaImage& picture, long long radius) const {
    const std::filesystem::path path = glass::data_folder() / "fg.png";
    const QString file_name = QFile::decodeName(path.c_str());
    if (!QFile::exists(file_name)) {
        console::line(
            QCoreApplication::translate("Preview", "警告: 未找到fg.png文件，跳过fg图片渲染").toStdString());
        return;
    }
    // The picture is touched by apply_foreground alone, the last call here, so a failure to read,
    // decode or resize leaves it as it was.
    try {
        // Read through the core's reader, which opens regular files only.
        const std::vector<std::uint8_t> bytes = glass::read_file_bytes(path);
        QImage image;
        if (!image.loadFromData(bytes.data(), static_cast<int>(bytes.size()))) {
            throw glass::GlassError("cannot read '" + path.string() + "' as a picture");
        }
        // The odd side gives the centre a pixel of its own: radius 50 makes 101 pixels, from
        // centre - 50 to centre + 50. A negative radius gives a side below 0, which checked_side
        // refuses.
        const long long side = 2 * radius + 1;
        const RgbaImage foreground =
            glass::resize_lanczos(glass::ui::from_qimage(image), checked_side(side), checked_side(side));
        glass::apply_foreground(picture, foreground, static_cast<int>(shape_centerX - radius),
                                static_cast<int>(shape_centerY - radius));
    } catch (const std::exception& e) {
        console::line(QCoreApplication::translate("Preview", "渲染fg.png时出错: %1")
                          .arg(QString::fromStdString(console::spoken(e.what())))
                          .toStdString());
    }
}

QSize Preview::show(const RgbaImage& picture) {
    const QSize fit = box_size();
    std::optional<RgbaImage> shrunk;
    // Pictures are shrunk and never enlarged: one within the box on both sides is shown at its own
    // size.
    if (picture.width > fit.width() || picture.height > fit.height()) {
        shrunk = glass::shrink_to_fit(picture, fit.width(), fit.height());
    }
    const QPixmap shown = glass::ui::to_qpixmap(shrunk ? *shrunk : picture);
    // Checked before the label is touched, so after a failure the last picture stays up and photo
    // still matches it.
    if (shown.isNull()) {
        throw glass::GlassError("the composed picture is empty");
    }
    image_label->setPixmap(shown);
    photo = shown;
    // this-> is needed because the local pixmap hides the callback of the same name. photo is set
    // by now, so the listener can read the new picture.
    if (this->shown) {
        this->shown();
    }
    return photo->size();
}

void Preview::auto_display_bg_image(std::vector<std::uint8_t> bg_data) {
    if (bg_data.empty()) {
        console::line(QCoreApplication::translate("Preview", "BG数据为空，跳过自动显示").toStdString());
        return;
    }
    try {
        const auto [width, height] = glass::get_pattern_image_dimensions();
        // The "×" between the sides is the message's own, so it is English
        // with the message.
        const QString w = QString::number(width);
        const QString h = QString::number(height);
        console::line(
            QCoreApplication::translate("Preview", "自动显示BG图像: %1×%2 像素").arg(w, h).toStdString());
        // Both sides are widened before multiplying, so the product is not formed in a narrower
        // type. A pattern of 200 x 100 expects 80000 bytes.
        const std::size_t expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
        // A different length is reported and does not stop the display; the bytes go on to
        // prepare_pattern as they came, together with the sides.
        if (bg_data.size() != expected) {
            console::line(QCoreApplication::translate("Preview", "调整BG数据长度: %1 -> %2")
                              .arg(QString::number(bg_data.size()), QString::number(expected))
                              .toStdString());
        }
        const QSize shown = show(glass::prepare_pattern(bg_data, width, height));
        console::line(QCoreApplication::translate("Preview", "BG图像自动显示成功: %1×%2 -> (%3, %4)")
                          .arg(w, h, QString::number(shown.width()), QString::number(shown.height()))
                          .toStdString());
    } catch (const std::exception& e) {
        console::line(QCoreApplication::translate("Preview", "自动显示BG图像失败: %1")
                          .arg(QString::fromStdString(console::spoken(e.what())))
                          .toStdString());
        console::error("Trace: auto_display_bg_image: " + console::spoken(e.what()));
    }
}
