#pragma once

#include <QImage>
#include <QPixmap>

#include "glass/image.h"

namespace glass::ui {

// A deep copy of the picture as a QImage of format RGBA8888 (not
// premultiplied); an empty picture gives a null QImage.
QImage to_qimage(const glass::RgbaImage& picture);

// The picture as a pixmap to show, converted once straight from its bytes
// (premultiplied, as the window system paints it); an empty picture gives a
// null pixmap.
QPixmap to_qpixmap(const glass::RgbaImage& picture);

// The picture converted to RGBA (not premultiplied), whatever its format; a
// null QImage gives an empty picture.
glass::RgbaImage from_qimage(const QImage& image);

}  // namespace glass::ui
