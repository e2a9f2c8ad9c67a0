/*
 * Shows the preview picture magnified by a whole number and turns mouse and arrow keys into
 * callbacks. Positions are converted from label to picture pixels before they reach a handler, so
 * handlers need not know the zoom or the frame. The label keeps no glass position of its own: it
 * asks glass_rect whenever it paints or picks a cursor, and repaints after drags and nudges so the
 * outline follows.
 */
#include "preview_label.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include "glass_ui/guard.h"

PreviewLabel::PreviewLabel(QWidget* parent) : QLabel(parent) {
    // The picture has to start at the top left of the contents, the origin to_picture counts from.
    // Mouse tracking delivers moves without a button held, which hover and the open hand need, and
    // strong focus lets a click or Tab bring in the arrow keys.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void PreviewLabel::set_zoom(int zoom, QSize box) {
    // The lower bound matters beyond looks, since zoom_ is used as a divisor.
    zoom_ = std::clamp(zoom, 1, 4);
    const int frame = 2 * frameWidth();
    // The frame is added once, unscaled: a 400 pixel box at zoom 2 with a 1 pixel frame gives 802.
    setFixedSize(box.width() * zoom_ + frame, box.height() * zoom_ + frame);
    update();
}

void PreviewLabel::set_show_outline(bool show) {
    show_outline_ = show;
    update();
}

QPoint PreviewLabel::to_picture(QPoint on_label) const {
    const QPoint inside = on_label - contentsRect().topLeft();
    // Division rounding down, so the pixels left of and above the picture
    // stay negative at every zoom.
    auto down = [this](int v) { return v >= 0 ? v / zoom_ : -((-v + zoom_ - 1) / zoom_); };
    return {down(inside.x()), down(inside.y())};
}

void PreviewLabel::paintEvent(QPaintEvent* event) {
    if (pixmap().isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    // Only the frame is drawn by the base class here; QLabel's own painting would add the picture
    // unmagnified.
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect content = contentsRect();
    const QPixmap shown = pixmap();
    // Only the picture pixels under the exposed part are magnified: a large
    // background at 4x is far bigger than what the scroll area shows.
    const QRect exposed = event->rect() & QRect(content.topLeft(), shown.size() * zoom_);
    if (!exposed.isEmpty()) {
        const QPoint from = exposed.topLeft() - content.topLeft();
        const QPoint to = exposed.bottomRight() - content.topLeft();
        // Widened to whole picture pixels, with both corners included. At zoom 4, exposed columns
        // 5 to 10 give source columns 1 to 2, drawn over 4 to 11, so magnified pixels stay aligned
        // between partial repaints.
        const QRect source(QPoint(from.x() / zoom_, from.y() / zoom_),
                           QPoint(to.x() / zoom_, to.y() / zoom_));
        painter.drawPixmap(QRect(content.topLeft() + source.topLeft() * zoom_, source.size() * zoom_), shown,
                           source);
    }
    if (!show_outline_ || !glass_rect) {
        return;
    }
    const std::optional<QRect> glass = glass_rect();
    if (!glass) {
        return;
    }
    const QRect box(content.topLeft() + glass->topLeft() * zoom_, glass->size() * zoom_);
    // The glass may hang over the picture's edge; the clip keeps its outline off the frame.
    painter.setClipRect(content);
    QPen light(QColor(255, 255, 255, 220), 1, Qt::DashLine);
    QPen dark(QColor(0, 0, 0, 200), 1, Qt::DashLine);
    // The shifted dark dashes go over the light ones, so the outline shows on both bright and dark
    // pictures.
    dark.setDashOffset(3);
    // With a one pixel pen drawRect covers one pixel more than the rectangle each way, so it is
    // reduced to stay on the glass's last pixels.
    const QRect edge = box.adjusted(0, 0, -1, -1);
    painter.setPen(light);
    painter.drawRect(edge);
    painter.setPen(dark);
    painter.drawRect(edge);
}

bool PreviewLabel::over_glass(QPoint picture) const {
    if (!glass_rect) {
        return false;
    }
    const std::optional<QRect> glass = glass_rect();
    return glass && glass->contains(picture);
}

void PreviewLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // dragging_ steers only the cursor; on_press hears of left presses outside the glass too.
        dragging_ = over_glass(to_picture(event->position().toPoint()));
        if (dragging_) {
            setCursor(Qt::ClosedHandCursor);
        }
        dispatch(on_press, event);
    }
}

void PreviewLabel::mouseMoveEvent(QMouseEvent* event) {
    if (on_hover) {
        const QPoint at = to_picture(event->position().toPoint());
        glass::ui::run_guarded("Error in mouse handler", [&] { on_hover(at.x(), at.y()); });
    }
    // For a move, button() is always NoButton, so the held buttons are tested. Returning here
    // keeps the closed hand while the pointer outruns the glass.
    if (event->buttons() & Qt::LeftButton) {
        dispatch(on_drag, event);
        update();
        return;
    }
    if (over_glass(to_picture(event->position().toPoint()))) {
        setCursor(Qt::OpenHandCursor);
    } else {
        unsetCursor();
    }
}

void PreviewLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dispatch(on_release, event);
        if (dragging_) {
            dragging_ = false;
            setCursor(over_glass(to_picture(event->position().toPoint())) ? Qt::OpenHandCursor
                                                                          : Qt::ArrowCursor);
        }
    }
}

void PreviewLabel::keyPressEvent(QKeyEvent* event) {
    // One picture pixel per key press whatever the zoom, or ten with Shift; y grows downward, so
    // Up is negative.
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    QPoint by;
    switch (event->key()) {
        case Qt::Key_Left:
            by = {-step, 0};
            break;
        case Qt::Key_Right:
            by = {step, 0};
            break;
        case Qt::Key_Up:
            by = {0, -step};
            break;
        case Qt::Key_Down:
            by = {0, step};
            break;
        default:
            QLabel::keyPressEvent(event);
            return;
    }
    // Accepted even without a handler, so an arrow key does not go on to the parent widget.
    event->accept();
    if (on_nudge) {
        glass::ui::run_guarded("Error in nudge", [&] { on_nudge(by.x(), by.y()); });
        update();
    }
}

void PreviewLabel::leaveEvent(QEvent* event) {
    if (on_leave) {
        on_leave();
    }
    QLabel::leaveEvent(event);
}

void PreviewLabel::dispatch(const Handler& handler, QMouseEvent* event) {
    event->accept();
    if (!handler) {
        return;
    }
    // The point may be negative or beyond the picture when a drag leaves the label; it is passed
    // on unclamped.
    const QPoint at = to_picture(event->position().toPoint());
    glass::ui::run_guarded("Error in mouse handler", [&] { handler(at.x(), at.y()); });
}
