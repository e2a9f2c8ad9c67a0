/*
 * Builds the main window, wires its controls, and moves the glass on the preview. The constructor
 * lays out the rows, connects the panels' change reports to the undo steps, then applies the
 * stored settings and shows the window maximised. Dragging, nudging and the outline all ask
 * current_panel() for a drag target, and they share one centre, kept in preview, which is changed
 * before the glass is composed again. A shape change files that centre under the panel being left,
 * deletes its widgets and builds the next panel in the same frame, so the Tab order is chained
 * anew each time.
 */
#include "image_generator.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>
#include <functional>

#include "console.h"
#include "data/pattern_data.h"
#include "data/placement.h"
#include "glass/file_write.h"
#include "glass/glass_export.h"
#include "glass/glass_file.h"
#include "glass/glass_recipe.h"
#include "glass_ui/bindings.h"
#include "glass_ui/guard.h"
#include "glass_ui/help_menu.h"
#include "menu_actions.h"
#include "preview_label.h"
#include "widgets.h"

using namespace panel_widgets;
namespace console = glass::console;

namespace {

// Events of the preview area, watched on the picture and on the area around
// it: Ctrl+wheel zooms by a step per notch (a touchpad's small steps add up
// to one), a resize of the area may change the zoom that fits.
class PreviewAreaEvents : public QObject {
public:
    // on_zoom_step gets +1 or -1, one call per full notch. The parent owns the filter, so nobody
    // else has to delete it.
    PreviewAreaEvents(QObject* parent, std::function<void(int)> on_zoom_step, std::function<void()> on_resize)
        : QObject(parent), on_zoom_step_(std::move(on_zoom_step)), on_resize_(std::move(on_resize)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            auto* wheel = static_cast<QWheelEvent*>(event);
            if (wheel->modifiers() & Qt::ControlModifier) {
                // Qt gives the turn in eighths of a degree, 120 for one notch of a common wheel.
                // Turns of 100 and then 50 make 150: one step, with 30 left for the next event. A
                // turn of -250 from zero makes two steps down and leaves -10.
                wheel_ += wheel->angleDelta().y();
                constexpr int notch = 120;
                while (wheel_ >= notch || wheel_ <= -notch) {
                    const int step = wheel_ > 0 ? 1 : -1;
                    // Taken off before the callback runs, so the remainder is already right
                    // whatever the callback does.
                    wheel_ -= step * notch;
                    glass::ui::run_guarded("Error in zoom", [&] { on_zoom_step_(step); });
                }
                // Consumed even when no full notch has come together yet; otherwise the scroll
                // area would scroll the picture while the user zooms.
                return true;
            }
        } else if (event->type() == QEvent::Resize && watched != nullptr && !watched->inherits("QLabel")) {
            // A resize of the label is left out by the QLabel test: the label's size follows the
            // zoom, so reacting to it would let a zoom change trigger the next one.
            glass::ui::run_guarded("Error in zoom", on_resize_);
        }
        // Plain wheel turns and resizes go on to the widget as usual; the filter only listens to
        // the latter.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(int)> on_zoom_step_;
    std::function<void()> on_resize_;
    // What is left of the wheel's turn between events, always less than a notch either way (-119
    // to 119).
    int wheel_ = 0;
};

// Files dropped anywhere on the window: each is opened by what it is.
class DropEvents : public QObject {
public:
    // open is called once for each local file of a drop, in the order the drop lists them.
    DropEvents(QObject* parent, std::function<void(const QString&)> open)
        : QObject(parent), open_(std::move(open)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::DragEnter) {
            auto* enter = static_cast<QDragEnterEvent*>(event);
            // Qt sends a Drop only to a widget that accepted the drag on entry. The test here is
            // for URLs of any kind; those that are not local files are passed over at the drop.
            if (enter->mimeData()->hasUrls()) {
                enter->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            for (const QUrl& url : drop->mimeData()->urls()) {
                if (url.isLocalFile()) {
                    const QString file = url.toLocalFile();
                    glass::ui::run_guarded("Error in dropping a file", [&] { open_(file); });
                }
            }
            drop->acceptProposedAction();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(const QString&)> open_;
};

// One shortcut per line, keys and meaning parted by a tab; the Help menu shows it as it stands.
// Nothing derives it from the actions, so a key changed there has to be changed here too.
const char* const shortcut_list =
    "Ctrl+O\tOpen Glass...\n"
    "Ctrl+B\tBackground...\n"
    "Ctrl+S\tSave\n"
    "Ctrl+Shift+S\tSave As... (the Browse button)\n"
    "Ctrl+Q\tQuit\n"
    "Ctrl+Z\tUndo\n"
    "Ctrl+Shift+Z\tRedo\n"
    "Ctrl+R\tReset\n"
    "Ctrl++\tZoom In (also Ctrl+wheel)\n"
    "Ctrl+-\tZoom Out\n"
    "Ctrl+0\tActual Size\n"
    "Ctrl+9\tFit to Window\n"
    "Ctrl+L\tGlass Outline\n"
    "Ctrl+H\tHide Controls (the preview takes the window; again to bring them back)\n"
    "F1\tKeyboard Shortcuts\n"
    "\n"
    "On the preview: drag the glass with the left button; click the preview, then the arrow keys "
    "move the glass by 1 pixel, with Shift by 10.";

}  // namespace

// current_panel() compares the selected text with each panel's shape_name(), so a name here has to
// equal its panel's exactly; otherwise choosing it finds no panel.
const std::vector<std::string>& ImageGeneratorApp::shape_names() {
    static const std::vector<std::string> names{"Circle",      "Rounded Rectangle", "Ring",
                                                "Custom Path", "Close Shape",       "Load SVG"};
    return names;
}

// Without settings nothing is restored at the start or remembered later.
ImageGeneratorApp::ImageGeneratorApp(QWidget* root_window, glass::ui::Dialogs& dialogs, GlassMaker make)
    : ImageGeneratorApp(root_window, dialogs, nullptr, std::move(make)) {}

// Members are initialised in the order the class declares them, not in the order of this list.
// preview, feedback, spoken_dialogs and text_window are declared above the panels, and so exist
// when the panels are given them; keep that order.
ImageGeneratorApp::ImageGeneratorApp(QWidget* root_window, glass::ui::Dialogs& dialogs, QSettings* settings,
                                     GlassMaker make)
    : root(root_window),
      spoken_dialogs(dialogs),
      circle({root_window, spoken_dialogs, preview, feedback}, make),
      rounded_rect({root_window, spoken_dialogs, preview, feedback}, make),
      ring({root_window, spoken_dialogs, preview, feedback}, make),
      custom_path({root_window, spoken_dialogs, preview, feedback}, text_window),
      close_shape({root_window, spoken_dialogs, preview, feedback}, text_window),
      load_svg({root_window, spoken_dialogs, preview, feedback}),
      dialogs_(spoken_dialogs),
      settings_(settings),
      panels_{&circle, &rounded_rect, &ring, &custom_path, &close_shape, &load_svg} {
    root->setWindowTitle(QStringLiteral("Velmora Glass Generator"));
    // Has to come before the settings are restored: it gives the preview its label, the feedback
    // its status label and the window its zoom selector.
    setup_ui();
    _watch_editor(custom_path.editor, QStringLiteral("Custom Path"));
    _watch_editor(close_shape.editor, QStringLiteral("Close Shape"));
    _watch_svg_panel(load_svg);
    // A panel reports from two places, its lens and its own values, and both go to the same undo
    // record. Load SVG is not in this list because _watch_svg_panel covers it.
    circle.lens.recorded = _panel_steps(circle);
    rounded_rect.lens.recorded = _panel_steps(rounded_rect);
    ring.lens.recorded = _panel_steps(ring);
    custom_path.lens.recorded = _panel_steps(custom_path);
    close_shape.lens.recorded = _panel_steps(close_shape);
    circle.recorded = _panel_steps(circle);
    rounded_rect.recorded = _panel_steps(rounded_rect);
    ring.recorded = _panel_steps(ring);
    custom_path.recorded = _panel_steps(custom_path);
    close_shape.recorded = _panel_steps(close_shape);
    _restore_settings();
    root->showMaximized();
}

// An opened glass file wins over the selector: with "Ring" chosen and a file open, the result is
// &opened_, not &ring. The pointer is to a member of the window, so callers must not delete it,
// and they have to check for null.
ShapePanel* ImageGeneratorApp::current_panel() {
    if (preview.opened_glass) {
        return &opened_;
    }
    const std::string& shape = current_shape.get();
    for (ShapePanel* panel : panels_) {
        if (panel->shape_name() == shape) {
            return panel;
        }
    }
    return nullptr;
}

// The order of the parts matters. The panel area comes before the status bar, whose
// feedback.attach needs dynamic_frame; the button line comes before the preview, which connects
// the outline box; the actions come before the menus that may show them.
void ImageGeneratorApp::setup_ui() {
    auto* outer = new QVBoxLayout(root);
    // No margin here, so that the status bar reaches both sides of the window; the rows get theirs
    // from the inner column.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* frame = new QWidget(root);
    outer->addWidget(frame, 1);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);

    QComboBox* selector = _build_shape_line(frame, column);
    _build_panel_area(frame, column);
    // The builders below append to this list, and its order becomes the Tab order, so it has to
    // start empty.
    below_panel_.clear();
    _build_save_path_line(frame, column);
    QCheckBox* outline = _build_button_line(frame, column);
    _build_preview(frame, column, outline);
    controls_ = column;
    outer->addWidget(_build_status_bar());
    root->setAcceptDrops(true);
    root->installEventFilter(new DropEvents(root, [this](const QString& file) { open_dropped(file); }));
    _build_actions();
    _build_menus(outline);

    preview.opened_glass_ended = [this] {
        feedback.note(
            QStringLiteral("The opened glass is closed; the preview and Save follow the panel again."));
    };
    // Measuring builds every panel once in a throwaway widget. It therefore comes before the
    // circle is built in the real frame, so that the panel's latest widgets are the ones on show.
    dynamic_frame->setFixedHeight(_tallest_panel());
    circle.show_params(dynamic_frame);
    // Agrees with the start value of current_shape, "Circle". The first shape change files the
    // glass's centre under this pointer.
    shown_panel_ = &circle;
    QWidget::setTabOrder(selector, selector);
    _chain_tab_order();
    preview.auto_display_bg_image(glass::get_pattern_rgba_data());
}

namespace {

// Every row is a line of its own, so a wide panel never shifts the rows
// above or below it sideways.
QHBoxLayout* new_line(QVBoxLayout* column) {
    auto* line = new QHBoxLayout();
    line->setSpacing(6);
    column->addLayout(line);
    return line;
}

// A caption at the start of a line, as wide as the others.
QLabel* line_caption(QWidget* frame, const char* text) {
    auto* label = new QLabel(QString::fromLatin1(text), frame);
    label->setMinimumWidth(chars_wide(label, 10, 0));
    return label;
}

}  // namespace

QComboBox* ImageGeneratorApp::_build_shape_line(QWidget* frame, QVBoxLayout* column) {
    QHBoxLayout* shape_line = new_line(column);
    shape_line->addWidget(line_caption(frame, "Shape:"));
    auto* selector = new QComboBox(frame);
    selector->setObjectName(QStringLiteral("shape_selector"));
    for (const auto& name : shape_names()) {
        selector->addItem(q(name));
    }
    selector->setMinimumWidth(chars_wide(selector, 15, 30));
    // on_shape_change takes the new shape from current_shape and not from the signal's index, so
    // this binding is what carries the choice to it.
    glass::ui::bind(selector, current_shape);
    // activated comes only from a choice by the user, also when the same shape is chosen again.
    // Code that sets the selector itself has to call on_shape_change.
    QObject::connect(selector, &QComboBox::activated, root, [this](int) {
        glass::ui::run_guarded("Error in shape change", [this] { on_shape_change(); });
    });
    shape_line->addWidget(selector);
    shape_line->addStretch(1);
    return selector;
}

void ImageGeneratorApp::_build_panel_area(QWidget* frame, QVBoxLayout* column) {
    dynamic_frame = new QWidget(frame);
    dynamic_frame->setObjectName(QStringLiteral("dynamic_frame"));
    auto* panel_layout = new QVBoxLayout(dynamic_frame);
    panel_layout->setContentsMargins(0, 0, 0, 0);
    // The frame gets the fixed height of the tallest panel; a shorter one stays at the top and
    // leaves the spare room below it.
    panel_layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(dynamic_frame);
}

void ImageGeneratorApp::_build_save_path_line(QWidget* frame, QVBoxLayout* column) {
    QHBoxLayout* path_line = new_line(column);
    path_line->addWidget(line_caption(frame, "Save Path:"));
    auto* path_entry = entry("save_path_entry", 40, frame);
    glass::ui::bind(path_entry, save_path);
    path_line->addWidget(path_entry);
    auto* browse = button(QStringLiteral("Browse"), "browse_button", 10, frame);
    browse->setToolTip(QStringLiteral("Choose a file, .bin or .c, and save the glass to it (Ctrl+Shift+S)"));
    QObject::connect(browse, &QPushButton::clicked, root,
                     [this] { glass::ui::run_guarded("Error in Browse", [this] { browse_path(); }); });
    path_line->addWidget(browse);
    path_line->addStretch(1);
    below_panel_.insert(below_panel_.end(), {path_entry, browse});
}

QCheckBox* ImageGeneratorApp::_build_button_line(QWidget* frame, QVBoxLayout* column) {
    QHBoxLayout* button_line = new_line(column);
    auto* save = button(QStringLiteral("Save"), "save_button", 15, frame);
    save->setToolTip(QStringLiteral("Save the glass to the save path (Ctrl+S)"));
    QObject::connect(save, &QPushButton::clicked, root,
                     [this] { glass::ui::run_guarded("Error in Save", [this] { generate_image(); }); });
    button_line->addWidget(save);
    auto* reset = button(QStringLiteral("Reset"), "reset_button", 15, frame);
    reset->setToolTip(QStringLiteral("Put every value back to its default (Ctrl+R)"));
    QObject::connect(reset, &QPushButton::clicked, root,
                     [this] { glass::ui::run_guarded("Error in Reset", [this] { reset_values(); }); });
    button_line->addWidget(reset);
    auto* open = button(QStringLiteral("Open Glass..."), "open_glass_button", 15, frame);
    open->setToolTip(
        QStringLiteral("Show a saved glass file on the preview, to drag it and save it as it is"));
    QObject::connect(open, &QPushButton::clicked, root,
                     [this] { glass::ui::run_guarded("Error in Open Glass", [this] { open_glass(); }); });
    button_line->addWidget(open);
    button_line->addSpacing(30);
    button_line->addWidget(new QLabel(QStringLiteral("Zoom:"), frame));
    auto* zoom = new QComboBox(frame);
    zoom->setObjectName(QStringLiteral("zoom_selector"));
    zoom->addItems({QStringLiteral("1x"), QStringLiteral("2x"), QStringLiteral("3x"), QStringLiteral("4x")});
    zoom->setToolTip(QStringLiteral("Magnify the preview to look at single pixels"));
    // Index 0 to 3 stands for 1x to 4x, so "3x", index 2, gives set_zoom(3). The signal also comes
    // when code moves the selector, and set_zoom ends Fit to Window; code that merely shows a
    // fitted zoom here has to block the signal.
    QObject::connect(zoom, &QComboBox::currentIndexChanged, root, [this](int index) { set_zoom(index + 1); });
    zoom_selector_ = zoom;
    button_line->addWidget(zoom);
    auto* outline = new QCheckBox(QStringLiteral("Glass Outline"), frame);
    outline->setObjectName(QStringLiteral("outline_check"));
    // Set before _build_preview connects the box, so the label is not told of this state. Changing
    // the start value here alone does not change what the label draws.
    outline->setChecked(true);
    outline->setToolTip(
        QStringLiteral("Show a dashed frame around the glass; drag inside it to move the glass"));
    button_line->addWidget(outline);
    button_line->addSpacing(30);
    auto* background = button(QStringLiteral("Background..."), "background_button", 13, frame);
    background->setToolTip(
        QStringLiteral("Show the glass over a PNG picture of your screen, up to 1600 x 1200 pixels"));
    QObject::connect(background, &QPushButton::clicked, root, [this] {
        glass::ui::run_guarded("Error in Background", [this] { choose_background(); });
    });
    button_line->addWidget(background);
    pattern_button_ = button(QStringLiteral("Pattern"), "pattern_button", 10, frame);
    pattern_button_->setToolTip(QStringLiteral("Show the glass over the shipped pattern again"));
    // The pattern is what the preview starts with, so there is nothing to go back to yet.
    pattern_button_->setEnabled(false);
    QObject::connect(pattern_button_, &QPushButton::clicked, root,
                     [this] { glass::ui::run_guarded("Error in Pattern", [this] { use_pattern(); }); });
    button_line->addWidget(pattern_button_);
    button_line->addStretch(1);
    // Left to right, as the Tab key goes through them. The Pattern button belongs here although it
    // starts disabled: Qt skips a disabled widget but keeps its place in the chain.
    below_panel_.insert(below_panel_.end(), {save, reset, open, zoom, outline, background, pattern_button_});
    return outline;
}

void ImageGeneratorApp::_build_preview(QWidget* frame, QVBoxLayout* column, QCheckBox* outline) {
    auto* image_label = new PreviewLabel();
    image_label->setObjectName(QStringLiteral("image_label"));
    image_label->setText(QStringLiteral("Generated image will be displayed here"));
    image_label->setFrameStyle(QFrame::Box | QFrame::Plain);
    image_label->setLineWidth(1);
    // The picture sits at the top-left just inside the one-pixel border.
    image_label->set_zoom(1, preview.box_size());
    image_label->on_press = [this](int x, int y) { on_image_click(x, y); };
    image_label->on_drag = [this](int x, int y) { on_mouse_drag(x, y); };
    image_label->on_release = [this](int x, int y) { on_mouse_release(x, y); };
    // A function rather than a stored rectangle, so that each call reads the panel and the centre
    // of that moment.
    image_label->glass_rect = [this] { return glass_extent(); };
    image_label->on_hover = [this](int x, int y) {
        pointer_ = QPoint(x, y);
        _show_position();
    };
    image_label->on_leave = [this] {
        pointer_.reset();
        _show_position();
    };
    image_label->on_nudge = [this](int dx, int dy) { nudge(dx, dy); };
    QObject::connect(outline, &QCheckBox::toggled, image_label, &PreviewLabel::set_show_outline);
    auto* scroller = new QScrollArea(frame);
    scroller->setObjectName(QStringLiteral("preview_scroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The scroll area takes ownership of the label, which was made without a parent.
    scroller->setWidget(image_label);
    column->addWidget(scroller, 1);
    scroller_ = scroller;
    auto* area_events = new PreviewAreaEvents(
        root, [this](int step) { step > 0 ? zoom_in() : zoom_out(); },
        [this] {
            // Resizing changes the zoom only while Fit to Window is on. _apply_zoom is used
            // because set_zoom would end that mode at the first resize.
            if (fit_window_) {
                _apply_zoom(_fitting_zoom());
            }
        });
    // One filter object serves both widgets, so wheel turns over the picture and beside it add to
    // the same remainder. The viewport is also the widget whose resize tells that the visible area
    // changed.
    scroller->viewport()->installEventFilter(area_events);
    image_label->installEventFilter(area_events);
    preview.image_label = image_label;
    preview.shown = [this] { _show_position(); };
    below_panel_.push_back(image_label);
}

QStatusBar* ImageGeneratorApp::_build_status_bar() {
    auto* status_bar = new QStatusBar(root);
    status_bar->setObjectName(QStringLiteral("status_bar"));
    status_bar->setSizeGripEnabled(false);
    // The window's own margin at both ends, so the hint never touches the
    // screen's edge in a maximised window.
    status_bar->setContentsMargins(10, 0, 10, 0);
    auto* status = new QLabel(status_bar);
    status->setObjectName(QStringLiteral("status_label"));
    // However long a message is, it never widens the window: the label takes
    // the room the bar has and cuts the rest, which its tooltip shows whole.
    status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    status->setMinimumWidth(0);
    status_bar->addWidget(status, 1);
    auto* hint = new QLabel(QStringLiteral("Drag the glass to move it | Ctrl+S Save | Ctrl+Shift+S Save as | "
                                           "Ctrl+R Reset | Ctrl+Q Quit"),
                            status_bar);
    hint->setObjectName(QStringLiteral("shortcut_hint"));
    position_label_ = new QLabel(status_bar);
    position_label_->setObjectName(QStringLiteral("position_label"));
    status_bar->addPermanentWidget(position_label_);
    status_bar->addPermanentWidget(hint);
    // Needs dynamic_frame, so the panel area has to be built by now.
    feedback.attach(status, dynamic_frame);
    return status_bar;
}

void ImageGeneratorApp::_build_actions() {
    // Makes an action that runs under the guard. The connection keeps context as a bare pointer,
    // so pass a string literal or something that lives as long as the action; keys may be null for
    // an action without a shortcut.
    const auto action = [this](const char* text, const char* keys, const char* context,
                               std::function<void()> run) {
        auto* a = new QAction(QString::fromLatin1(text), root);
        if (keys != nullptr) {
            a->setShortcut(QKeySequence(QString::fromLatin1(keys)));
        }
        QObject::connect(a, &QAction::triggered, root,
                         [context, run = std::move(run)] { glass::ui::run_guarded(context, run); });
        // A shortcut works only for an action that belongs to a widget; on root it works
        // throughout the window, with or without a menu entry.
        root->addAction(a);
        return a;
    };
    open_recipe_action = action("Open Recipe...", nullptr, "Error in Open Recipe", [this] { open_recipe(); });
    save_recipe_action = action("Save Recipe...", nullptr, "Error in Save Recipe", [this] { save_recipe(); });
    undo_action = action("Undo", "Ctrl+Z", "Error in Undo", [this] { undo(); });
    redo_action = action("Redo", "Ctrl+Shift+Z", "Error in Redo", [this] { redo(); });
    _update_undo_actions();
}

int ImageGeneratorApp::_tallest_panel() {
    int tallest = 0;
    for (ShapePanel* panel : panels_) {
        // Destroyed at the end of each turn together with the widgets the panel built in it, so a
        // panel measured here has to be built again with show_params before it is used. It is
        // never shown; the size hint is enough.
        QWidget scratch;
        auto* layout = new QVBoxLayout(&scratch);
        // The same margins as the layout of dynamic_frame; Qt's default ones would be counted into
        // the height.
        layout->setContentsMargins(0, 0, 0, 0);
        panel->show_params(&scratch);
        tallest = std::max(tallest, scratch.sizeHint().height());
    }
    return tallest;
}

void ImageGeneratorApp::_chain_tab_order() {
    // Found by its object name, which has to stay the one _build_shape_line gives it.
    std::vector<QWidget*> order{root->findChild<QComboBox*>(QStringLiteral("shape_selector"))};
    QWidget* last = nullptr;
    // Children come in the order they were created, so a panel has to create its fields in reading
    // order for Tab to follow it. Labels and other widgets without Tab focus drop out, as do those
    // that hand their focus to a proxy.
    for (QWidget* widget : dynamic_frame->findChildren<QWidget*>()) {
        // A combo box's list is a popup window of its own, outside the chain.
        if (!(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy() != nullptr ||
            widget->window() != dynamic_frame->window()) {
            continue;
        }
        // Held back and added after the panel's other fields, wherever the panel created it.
        if (widget->objectName() == QLatin1String("show_fg_check")) {
            last = widget;
            continue;
        }
        order.push_back(widget);
    }
    if (last != nullptr) {
        order.push_back(last);
    }
    order.insert(order.end(), below_panel_.begin(), below_panel_.end());
    // Each call links one widget to the one before it, so the pairs have to be made from front to
    // back: for A, B, C first A to B, then B to C.
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

void ImageGeneratorApp::_build_menus(QCheckBox* outline) {
    QMenuBar* bar = glass::ui::menu_bar(root);
    _build_file_menu(bar);
    _build_edit_menu(bar);
    _build_view_menu(bar, outline);
    glass::ui::add_help_menu(
        root, dialogs_,
        {QStringLiteral("&Help"), QStringLiteral("Keyboard Shortcuts"), QString::fromUtf8(shortcut_list),
         QStringLiteral("About"), QStringLiteral("About Velmora Glass Generator"),
         QStringLiteral("Velmora Glass Generator\n"
                        "Glass data for embedded screens: per-pixel displacement maps "
                        "that make a region of the screen look like a lens of glass."),
         QStringLiteral("Version")});
}

// Example: with the centre at (300, 200), nudge(10, 0) is a drag from (290, 200) to (300, 200),
// which takes the centre to (310, 200) unless the limits of a drag hold it back. The view scrolls
// after the glass only when it really moved.
void ImageGeneratorApp::nudge(int dx, int dy) {
    // As a drag step whose pointer arrives at the centre, so that it is
    // always within the glass, whatever its size.
    const int x = preview.shape_centerX;
    const int y = preview.shape_centerY;
    if (_move_glass(x - dx, y - dy, x, y)) {
        _keep_glass_in_view();
    }
}

// ------------------------------------------------------------ settings

void ImageGeneratorApp::_remember(const char* key, const QString& value) {
    // Callers need not check for settings themselves; without them the value is simply not kept.
    if (settings_ != nullptr) {
        settings_->setValue(QLatin1String(key), value);
    }
}

void ImageGeneratorApp::_restore_settings() {
    // Each stored value is checked on its own, and one that is missing or unusable leaves the
    // start value in place without stopping the others.
    if (settings_ == nullptr) {
        return;
    }
    // Save Path starts as "glass_data.bin" in every run; the folder of the
    // last save is where the file dialogs open.
    const QString folder = settings_->value(QStringLiteral("save_folder")).toString();
    // A folder deleted or renamed since the last run is ignored, and dialog_folder_ stays empty.
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        dialog_folder_ = folder;
    }
    bool zoom_read = false;
    const int zoom = settings_->value(QStringLiteral("zoom")).toInt(&zoom_read);
    // A missing key or a text such as "abc" clears zoom_read, and a number such as 7 fails the
    // range; either way the start zoom stays.
    if (zoom_read && zoom >= 1 && zoom <= 4) {
        set_zoom(zoom);
    }
    const QString background = settings_->value(QStringLiteral("background")).toString();
    if (background.isEmpty()) {
        return;
    }
    // The stored path is left as it is, so a picture on a drive that is absent for now is tried
    // again at the next start.
    if (!QFileInfo::exists(background)) {
        console::line(QCoreApplication::translate("ImageGeneratorApp", "背景图片不存在, 使用默认图案: %1")
                          .arg(background)
                          .toStdString());
        feedback.note(
            QStringLiteral("The background %1 is no longer there; the pattern is shown.").arg(background));
        return;
    }
    // A value here is the reason for a refusal; an empty optional means the picture was taken.
    if (const auto refused = _load_background(background.toStdString())) {
        feedback.note(QStringLiteral("The background cannot be shown (%1); the pattern is shown.")
                          .arg(QString::fromStdString(*refused)));
    }
}

std::optional<QRect> ImageGeneratorApp::glass_extent() {
    ShapePanel* panel = current_panel();
    if (panel == nullptr) {
        return std::nullopt;
    }
    std::optional<DragTarget> target;
    try {
        // The fields may hold values that make no glass. An exception then counts as having no
        // glass, so asking for the outline never raises an error.
        target = panel->drag_target();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // The limit also keeps the numbers below within int: the widest rectangle is 2 * 65535 + 1 =
    // 131071.
    if (!target || target->half_width > 65535 || target->half_height > 65535) {
        return std::nullopt;
    }
    const long long hx = target->half_width;
    const long long hy = target->half_height;
    // The centre is a pixel of its own, hence the + 1. Centre (300, 200) with halves 50 and 30
    // gives left 250, top 170, width 101 and height 61, so columns 250 to 350.
    return QRect(static_cast<int>(preview.shape_centerX - hx), static_cast<int>(preview.shape_centerY - hy),
                 static_cast<int>(2 * hx + 1), static_cast<int>(2 * hy + 1));
}

// ------------------------------------------------------------- dragging

void ImageGeneratorApp::on_image_click(int x, int y) {
    // Kept even without a picture or a panel; whether anything can move is decided by _move_glass
    // at each step.
    drag_start_x = x;
    drag_start_y = y;
    if (preview.photo) {
        console::line(
            QCoreApplication::translate("ImageGeneratorApp", "点击位置: x=%1, y=%2 (相对于显示区域)")
                .arg(QString::number(x), QString::number(y))
                .toStdString());
    }
}

void ImageGeneratorApp::on_mouse_drag(int x, int y) {
    // With no start on record, the first movement only sets one and moves nothing, and the next is
    // measured from there.
    if (!drag_start_x || !drag_start_y) {
        if (current_panel() != nullptr && preview.photo) {
            drag_start_x = x;
            drag_start_y = y;
        }
        return;
    }
    // The start follows the pointer only after a step that moved the glass. From (100, 100) to
    // (105, 100) counts 5 pixels, and the next step starts at 105, so those 5 are not counted
    // again. After a refused step the old start stays, and the next one is measured from it.
    if (_move_glass(*drag_start_x, *drag_start_y, x, y)) {
        drag_start_x = x;
        drag_start_y = y;
    }
}

// The one place where the glass is moved by hand, for a drag and for the arrow keys. Each refusal
// returns before the centre is touched, so false means that nothing changed.
bool ImageGeneratorApp::_move_glass(int from_x, int from_y, int to_x, int to_y) {
    ShapePanel* panel = current_panel();
    if (panel == nullptr || !preview.photo) {
        return false;
    }
    const std::optional<DragTarget> target = panel->drag_target();
    if (!target) {
        return false;
    }
    // A stored buffer is never larger than this; other values come from
    // fields that no longer match any buffer.
    constexpr long long max_half = 65535;
    if (target->half_width < 0 || target->half_width > max_half || target->half_height < 0 ||
        target->half_height > max_half) {
        return false;
    }
    // Gets the picture's size along with the glass's halves, as the limits of the move. An empty
    // result means there is no step to take.
    const auto moved = glass::drag_step({preview.shape_centerX, preview.shape_centerY}, target->half_width,
                                        target->half_height, from_x, from_y, to_x, to_y,
                                        preview.photo->width(), preview.photo->height());
    if (!moved) {
        return false;
    }
    // The centre is stored first because recompose() is given no position.
    preview.shape_centerX = static_cast<int>(moved->center_x);
    preview.shape_centerY = static_cast<int>(moved->center_y);
    target->recompose();
    _show_position();
    return true;
}

// The drag start stays set after a release; the next press overwrites it.
void ImageGeneratorApp::on_mouse_release(int, int) {}

// ------------------------------------------------- shape change and Reset

// A shape change keeps every panel's values, lines and glass and where its
// glass was placed, so a designer can look at another shape and come back to
// the work; only Reset puts values back.
void ImageGeneratorApp::on_shape_change() {
    // current_shape already names the new shape at this point, so the panel being left is known
    // only from shown_panel_.
    if (shown_panel_ != nullptr) {
        centres_[shown_panel_] = {preview.shape_centerX, preview.shape_centerY};
    }
    // Direct children only: deleting one deletes all it contains, and a list of every descendant
    // would then hold pointers to widgets already gone. The frame's layout is not a widget, so it
    // survives for the next panel.
    for (QWidget* child : dynamic_frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        delete child;
    }
    // Has to come before current_panel(), which returns the opened glass for as long as there is
    // one.
    preview.end_opened_glass();
    feedback.regenerated();
    // Stays null when the selected text fits no panel, so the next change files no centre under a
    // panel that is not on show.
    shown_panel_ = nullptr;
    if (ShapePanel* panel = current_panel()) {
        // A glass left at (300, 200) is there again on return. A shape without a kept centre
        // starts at the preview's default one.
        if (const auto kept = centres_.find(panel); kept != centres_.end()) {
            preview.shape_centerX = kept->second.first;
            preview.shape_centerY = kept->second.second;
        } else {
            preview.reset_center();
        }
        panel->show_params(dynamic_frame);
        // The old panel's widgets are deleted and the new ones exist only since show_params, so
        // the chain cannot be made earlier.
        _chain_tab_order();
        shown_panel_ = panel;
        // Last, when both the centre and the panel's fields are in place.
        panel->first_preview();
    }
}
