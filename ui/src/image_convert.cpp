/*
 * Copies pictures between the program's RGBA form and Qt's image types. Both directions towards Qt
 * refuse a picture whose pixel buffer is shorter than its width and height call for, giving a null
 * result instead of reading past the end.
 */
#include "glass_ui/image_convert.h"

#include <cstring>

namespace glass::ui {

QImage to_qimage(const glass::RgbaImage& picture) {
    if (picture.empty() || picture.pixels.size() < picture.offset(0, picture.height)) {
        return {};
    }
    QImage image(picture.width, picture.height, QImage::Format_RGBA8888);
    // QImage is also null when its memory could not be allocated.
    if (image.isNull()) {
        return {};
    }
    // Four bytes a pixel, so a row of 3 pixels takes 12; widening first keeps the product out of
    // int.
    const std::size_t row_bytes = static_cast<std::size_t>(picture.width) * 4;
    for (int y = 0; y < picture.height; ++y) {
        std::memcpy(image.scanLine(y), picture.pixel(0, y), row_bytes);
    }
    return image;
}

QPixmap to_qpixmap(const glass::RgbaImage& picture) {
    if (picture.empty() || picture.pixels.size() < picture.offset(0, picture.height)) {
        return {};
    }
    // A view of the picture's bytes; the conversion makes the pixmap's own.
    const QImage view(picture.pixels.data(), picture.width, picture.height, picture.width * 4,
                      QImage::Format_RGBA8888);
    // The format differs from the view's, so conversion allocates new pixels. NoOpaqueDetection
    // skips the scan for transparent pixels.
    return QPixmap::fromImage(view.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                              Qt::NoOpaqueDetection);
}

glass::RgbaImage from_qimage(const QImage& image) {
    glass::RgbaImage picture;
    if (image.isNull()) {
        return picture;
    }
    // An image already in this format is shared, not copied; the rows are then read through
    // constScanLine, which does not detach it.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    picture.width = rgba.width();
    picture.height = rgba.height();
    picture.pixels.resize(picture.offset(0, picture.height));
    const std::size_t row_bytes = static_cast<std::size_t>(picture.width) * 4;
    for (int y = 0; y < picture.height; ++y) {
        std::memcpy(picture.pixel(0, y), rgba.constScanLine(y), row_bytes);
    }
    return picture;
}

}  // namespace glass::ui
