// The View menu of the main window and what its entries do.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <functional>

#include "console.h"
#include "image_generator.h"
#include "menu_actions.h"
#include "preview_label.h"

using menu_actions::add;
using menu_actions::keys;
namespace console = glass::console;

// Adds the entries and ties them to the state they control. The zoom entries call the zoom
// methods, while the two on/off entries get an empty handler because their work hangs on the
// toggled signal, which also fires when code changes the tick.
void ImageGeneratorApp::_build_view_menu(QMenuBar* bar, QCheckBox* outline) {
    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("view_menu"));
    // Ctrl+= too: on many keyboards + is Shift+=.
    add(root, view, "zoom_in_action", "Zoom In",
        {QKeySequence(QStringLiteral("Ctrl++")), QKeySequence(QStringLiteral("Ctrl+="))}, "Error in zoom",
        [this] { zoom_in(); });
    add(root, view, "zoom_out_action", "Zoom Out", keys("Ctrl+-"), "Error in zoom", [this] { zoom_out(); });
    add(root, view, "actual_size_action", "Actual Size", keys("Ctrl+0"), "Error in zoom",
        [this] { set_zoom(1); });
    // Kept in a member so that set_zoom and fit_to_window can move the tick when the zoom mode
    // changes by another route.
    fit_action_ = add(root, view, "fit_action", "Fit to Window", keys("Ctrl+9"), "Error in zoom",
                      [this] { fit_to_window(); });
    fit_action_->setCheckable(true);
    view->addSeparator();
    QAction* outline_action =
        add(root, view, "outline_action", "Glass Outline", keys("Ctrl+L"), "Error in Glass Outline", [] {});
    outline_action->setCheckable(true);
    // The tick is copied before the two are connected, so building the menu does not toggle the
    // checkbox. The connections then run both ways without looping, since setChecked emits toggled
    // only when the state changes.
    outline_action->setChecked(outline->isChecked());
    QObject::connect(outline_action, &QAction::toggled, outline, &QCheckBox::setChecked);
    QObject::connect(outline, &QCheckBox::toggled, outline_action, &QAction::setChecked);
    QAction* hide_action = add(root, view, "hide_controls_action", "Hide Controls", keys("Ctrl+H"),
                               "Error in Hide Controls", [] {});
    hide_action->setCheckable(true);
    QObject::connect(hide_action, &QAction::toggled, root,
                     [this](bool hidden) { set_controls_hidden(hidden); });
}

// ------------------------------------------------------------ zoom

void ImageGeneratorApp::set_zoom(int zoom) {
    // An explicit zoom ends fit mode, so hiding the controls later will not replace the chosen
    // zoom.
    fit_window_ = false;
    if (fit_action_ != nullptr) {
        fit_action_->setChecked(false);
    }
    _apply_zoom(zoom);
}

// Stepping past either end is harmless: at zoom 4 this asks for 5 and _apply_zoom brings it back
// to 4. Fit mode still ends.
void ImageGeneratorApp::zoom_in() {
    set_zoom(preview.image_label->zoom() + 1);
}

void ImageGeneratorApp::zoom_out() {
    set_zoom(preview.image_label->zoom() - 1);
}

void ImageGeneratorApp::fit_to_window() {
    fit_window_ = true;
    if (fit_action_ != nullptr) {
        // Qt flips a checkable action when it is picked, so choosing the entry while already
        // ticked would clear it; this puts the tick back.
        fit_action_->setChecked(true);
    }
    _apply_zoom(_fitting_zoom());
}

// The largest whole zoom at which the box fits both ways, held to 1..4. With an area of 1000 x
// 700, a frame of 1 and a box of 300 x 300, across is 998 / 300 = 3 and down is 698 / 300 = 2, so
// the zoom is 2.
int ImageGeneratorApp::_fitting_zoom() const {
    const QSize box = preview.box_size();
    // The size the viewport would have without scroll bars, so bars shown at the present zoom do
    // not shrink the answer.
    const QSize area = scroller_->maximumViewportSize();
    const int frame = 2 * preview.image_label->frameWidth();
    // An empty box counts as one pixel, which avoids a division by zero.
    const int across = (area.width() - frame) / std::max(1, box.width());
    const int down = (area.height() - frame) / std::max(1, box.height());
    return std::clamp(std::min(across, down), 1, 4);
}

void ImageGeneratorApp::_apply_zoom(int zoom) {
    zoom = std::clamp(zoom, 1, 4);
    // Compared before the label takes the new zoom; afterwards the two would always be equal.
    const bool changed = zoom != preview.image_label->zoom();
    preview.image_label->set_zoom(zoom, preview.box_size());
    // Index 0 stands for zoom 1. The blocker keeps this update from being reported as a choice
    // made in the selector.
    if (zoom_selector_ != nullptr && zoom_selector_->currentIndex() != zoom - 1) {
        const QSignalBlocker quiet(zoom_selector_);
        zoom_selector_->setCurrentIndex(zoom - 1);
    }
    if (changed) {
        _keep_glass_in_view();
    }
    _remember("zoom", QString::number(zoom));
}

void ImageGeneratorApp::_keep_glass_in_view() {
    if (scroller_ == nullptr) {
        return;
    }
    const PreviewLabel* label = preview.image_label;
    // The shape's centre is in unzoomed pixels, so it is scaled and then moved past the label's
    // frame: (100, 50) at zoom 2 with contents starting at (1, 1) gives (201, 101).
    const QPoint centre = label->contentsRect().topLeft() +
                          QPoint(preview.shape_centerX, preview.shape_centerY) * label->zoom();
    const QSize area = scroller_->viewport()->size();
    // Margins of half the visible area put the glass's centre in the middle
    // where the scroll range allows.
    scroller_->ensureVisible(centre.x(), centre.y(), area.width() / 2, area.height() / 2);
}

QString ImageGeneratorApp::position_text() const {
    QString text = QStringLiteral("Glass: %1, %2").arg(preview.shape_centerX).arg(preview.shape_centerY);
    const QSize box = preview.photo ? preview.photo->size() : preview.box_size();
    // The pointer is shown only over the picture: with a width of 400, x may be 0 to 399.
    if (pointer_ && pointer_->x() >= 0 && pointer_->y() >= 0 && pointer_->x() < box.width() &&
        pointer_->y() < box.height()) {
        text += QStringLiteral("   Pointer: %1, %2").arg(pointer_->x()).arg(pointer_->y());
    }
    return text;
}

void ImageGeneratorApp::_show_position() {
    if (position_label_ != nullptr) {
        position_label_->setText(position_text());
    }
}

// Sizes the label again for the current box at an unchanged zoom, leaving the selector and fit
// mode alone.
void ImageGeneratorApp::_fit_label() {
    preview.image_label->set_zoom(preview.image_label->zoom(), preview.box_size());
}

// ------------------------------------------------------------ controls

namespace {

// Walks nested layouts and skips `keep`. Spacers are neither widget nor layout and fall through
// both branches.
void show_layout(QLayout* layout, bool visible, const QWidget* keep) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget(); widget != nullptr && widget != keep) {
            widget->setVisible(visible);
        } else if (QLayout* inner = item->layout()) {
            show_layout(inner, visible, keep);
        }
    }
}

}  // namespace

void ImageGeneratorApp::set_controls_hidden(bool hidden) {
    if (controls_ == nullptr || controls_hidden_ == hidden) {
        return;
    }
    controls_hidden_ = hidden;
    // Everything above the preview: the shape selector, the panel, Save Path
    // and the buttons. The menus and their keys stay.
    show_layout(controls_, !hidden, scroller_);
    // Hiding or showing the rows changes the room for the preview, so a fitted zoom is worked out
    // again; a zoom picked by hand stays.
    if (fit_window_) {
        _apply_zoom(_fitting_zoom());
    }
    feedback.note(hidden ? QStringLiteral("Controls hidden (Ctrl+H)") : QString());
}
