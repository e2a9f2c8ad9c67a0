#pragma once

#include <QLabel>
#include <functional>

// The preview label. It reports left-button presses, motions with the left
// button held and releases in pixels of the shown picture, which sits at the
// label's top-left corner just inside its border.
class PreviewLabel : public QLabel {
public:
    using Handler = std::function<void(int x, int y)>;

    explicit PreviewLabel(QWidget* parent = nullptr);

    Handler on_press;
    Handler on_drag;
    Handler on_release;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void dispatch(const Handler& handler, QMouseEvent* event);
};
