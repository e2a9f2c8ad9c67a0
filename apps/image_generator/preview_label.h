#pragma once

#include <QLabel>
#include <QRect>
#include <functional>
#include <optional>

// The preview label. It shows its picture magnified `zoom` times (nearest
// neighbour) just inside its border, optionally with a dashed outline around
// the glass, and reports left-button presses, motions with the left button
// held and releases in pixels of the picture, whatever the zoom. Over the
// glass the pointer is an open hand, and a closed one while dragging. With
// the keyboard focus (a click or Tab gives it), the arrow keys nudge the
// glass one pixel, ten with Shift.
class PreviewLabel : public QLabel {
public:
    using Handler = std::function<void(int x, int y)>;

    explicit PreviewLabel(QWidget* parent = nullptr);

    Handler on_press;
    Handler on_drag;
    Handler on_release;
    // The picture pixel under the pointer as it moves over the label.
    Handler on_hover;
    // The pointer has left the label.
    std::function<void()> on_leave;
    // An arrow key: the step in picture pixels.
    Handler on_nudge;

    // The glass's extent in picture pixels, asked at each paint and hover;
    // nothing when there is no glass to drag.
    std::function<std::optional<QRect>()> glass_rect;

    // Magnification 1 to 4; the label takes the size of the magnified box.
    void set_zoom(int zoom, QSize box);
    int zoom() const { return zoom_; }

    void set_show_outline(bool show);
    bool show_outline() const { return show_outline_; }

    // The picture pixel under a point of the label.
    QPoint to_picture(QPoint on_label) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void dispatch(const Handler& handler, QMouseEvent* event);
    bool over_glass(QPoint picture) const;

    int zoom_ = 1;
    bool show_outline_ = true;
    bool dragging_ = false;
};
