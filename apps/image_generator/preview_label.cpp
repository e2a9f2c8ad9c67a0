#include "preview_label.h"

#include <QMouseEvent>

#include "glass_ui/guard.h"

PreviewLabel::PreviewLabel(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void PreviewLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dispatch(on_press, event);
    }
}

void PreviewLabel::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        dispatch(on_drag, event);
    }
}

void PreviewLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dispatch(on_release, event);
    }
}

void PreviewLabel::dispatch(const Handler& handler, QMouseEvent* event) {
    event->accept();
    if (!handler) {
        return;
    }
    const QPoint at = event->position().toPoint() - contentsRect().topLeft();
    glass::ui::run_guarded("Error in mouse handler", [&] { handler(at.x(), at.y()); });
}
