#include "image_generator.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "glass/console.h"
#include "glass/glass_export.h"
#include "glass/pattern_data.h"
#include "glass/placement.h"
#include "glass_ui/bindings.h"
#include "glass_ui/guard.h"
#include "preview_label.h"
#include "widgets.h"

using namespace panel_widgets;
namespace console = glass::console;

const std::vector<std::string>& ImageGeneratorApp::shape_names() {
    static const std::vector<std::string> names{"Circle",      "Rounded Rectangle", "Ring",
                                                "Custom Path", "Close Shape",       "Load SVG"};
    return names;
}

ImageGeneratorApp::ImageGeneratorApp(QWidget* root_window, glass::ui::Dialogs& dialogs,
                                     GlassGenerators generators)
    : root(root_window),
      circle({root_window, dialogs, preview}, std::move(generators.round)),
      rounded_rect({root_window, dialogs, preview}, std::move(generators.round_rect)),
      ring({root_window, dialogs, preview}, std::move(generators.ring)),
      custom_path({root_window, dialogs, preview}, text_window),
      close_shape({root_window, dialogs, preview}, text_window),
      load_svg({root_window, dialogs, preview}),
      dialogs_(dialogs),
      panels_{&circle, &rounded_rect, &ring, &custom_path, &close_shape, &load_svg} {
    root->setWindowTitle(QStringLiteral("Velmora Glass Generator"));
    setup_ui();
    root->showMaximized();
}

ShapePanel* ImageGeneratorApp::current_panel() {
    const std::string& shape = current_shape.get();
    for (ShapePanel* panel : panels_) {
        if (panel->shape_name() == shape) {
            return panel;
        }
    }
    return nullptr;
}

void ImageGeneratorApp::setup_ui() {
    auto* outer = new QVBoxLayout(root);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QWidget(root);
    outer->addWidget(frame, 0, Qt::AlignLeft | Qt::AlignTop);

    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    grid->addWidget(new QLabel(QStringLiteral("Shape:"), frame), 0, 0, Qt::AlignLeft);
    auto* selector = new QComboBox(frame);
    selector->setObjectName(QStringLiteral("shape_selector"));
    for (const auto& name : shape_names()) {
        selector->addItem(q(name));
    }
    selector->setMinimumWidth(chars_wide(selector, 15, 30));
    glass::ui::bind(selector, current_shape);
    QObject::connect(selector, &QComboBox::activated, root, [this](int) {
        glass::ui::run_guarded("Error in shape change", [this] { on_shape_change(); });
    });
    grid->addWidget(selector, 0, 1, Qt::AlignLeft);

    dynamic_frame = new QWidget(frame);
    dynamic_frame->setObjectName(QStringLiteral("dynamic_frame"));
    auto* panel_layout = new QVBoxLayout(dynamic_frame);
    panel_layout->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(dynamic_frame, 1, 0, 1, 3, Qt::AlignLeft);

    grid->addWidget(new QLabel(QStringLiteral("Save Path:"), frame), 2, 0, Qt::AlignLeft);
    auto* path_entry = entry("save_path_entry", 40, frame);
    glass::ui::bind(path_entry, save_path);
    grid->addWidget(path_entry, 2, 1, Qt::AlignLeft);
    auto* browse = button(QStringLiteral("Browse"), "browse_button", 10, frame);
    QObject::connect(browse, &QPushButton::clicked, root,
                     [this] { glass::ui::run_guarded("Error in Browse", [this] { browse_path(); }); });
    grid->addWidget(browse, 2, 2, Qt::AlignLeft);

    auto* save = button(QStringLiteral("Save"), "save_button", 15, frame);
    QObject::connect(save, &QPushButton::clicked, root,
                     [this] { glass::ui::run_guarded("Error in Save", [this] { generate_image(); }); });
    grid->addWidget(save, 3, 0, Qt::AlignLeft);
    auto* reset = button(QStringLiteral("Reset"), "reset_button", 15, frame);
    QObject::connect(reset, &QPushButton::clicked, root,
                     [this] { glass::ui::run_guarded("Error in Reset", [this] { reset_values(); }); });
    grid->addWidget(reset, 3, 1, Qt::AlignLeft);

    auto* image_label = new PreviewLabel(frame);
    image_label->setObjectName(QStringLiteral("image_label"));
    image_label->setText(QStringLiteral("Generated image will be displayed here"));
    image_label->setFrameStyle(QFrame::Box | QFrame::Plain);
    image_label->setLineWidth(1);
    // The picture sits at the top-left just inside the one-pixel border.
    image_label->setFixedSize(Preview::box + 2, Preview::box + 2);
    image_label->on_press = [this](int x, int y) { on_image_click(x, y); };
    image_label->on_drag = [this](int x, int y) { on_mouse_drag(x, y); };
    image_label->on_release = [this](int x, int y) { on_mouse_release(x, y); };
    grid->addWidget(image_label, 4, 0, 1, 3, Qt::AlignLeft | Qt::AlignTop);
    preview.image_label = image_label;

    circle.show_params(dynamic_frame);
    preview.auto_display_bg_image(glass::get_pattern_rgba_data());
}

// ------------------------------------------------------------- dragging

void ImageGeneratorApp::on_image_click(int x, int y) {
    drag_start_x = x;
    drag_start_y = y;
    if (preview.photo) {
        console::line("点击位置: x=" + std::to_string(x) + ", y=" + std::to_string(y) + " (相对于显示区域)");
    }
}

void ImageGeneratorApp::on_mouse_drag(int x, int y) {
    ShapePanel* panel = current_panel();
    if (panel == nullptr || !preview.photo) {
        return;
    }
    const std::optional<DragTarget> target = panel->drag_target();
    if (!target) {
        return;
    }
    // A stored buffer is never larger than this; other values come from
    // fields that no longer match any buffer.
    constexpr long long max_half = 65535;
    if (target->half_width < 0 || target->half_width > max_half || target->half_height < 0 ||
        target->half_height > max_half) {
        return;
    }
    if (!drag_start_x || !drag_start_y) {
        drag_start_x = x;
        drag_start_y = y;
        return;
    }
    const auto moved = glass::drag_step({preview.shape_centerX, preview.shape_centerY}, target->half_width,
                                        target->half_height, *drag_start_x, *drag_start_y, x, y,
                                        preview.photo->width(), preview.photo->height());
    if (!moved) {
        return;
    }
    preview.shape_centerX = static_cast<int>(moved->center_x);
    preview.shape_centerY = static_cast<int>(moved->center_y);
    drag_start_x = x;
    drag_start_y = y;
    target->recompose();
}

void ImageGeneratorApp::on_mouse_release(int, int) {}

// ------------------------------------------------- shape change and Reset

void ImageGeneratorApp::on_shape_change() {
    for (QWidget* child : dynamic_frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        delete child;
    }
    reset_values();
    if (ShapePanel* panel = current_panel()) {
        panel->show_params(dynamic_frame);
        panel->first_preview();
    }
}

void ImageGeneratorApp::reset_values() {
    for (ShapePanel* panel : panels_) {
        panel->reset_values();
    }
    for (ShapePanel* panel : panels_) {
        panel->clear_stored_glass();
    }
    preview.reset_center();
}

// ----------------------------------------------------------- Save, Browse

void ImageGeneratorApp::browse_path() {
    const auto chosen = dialogs_.save_file_name(
        root, {QStringLiteral("Select Save Path"),
               QStringLiteral(".bin"),
               {QStringLiteral("Binary files (*.bin)"), QStringLiteral("All files (*)")}});
    if (!chosen) {
        return;
    }
    save_path.set(chosen->toStdString());
    generate_image();
}

void ImageGeneratorApp::generate_image() {
    ShapePanel* panel = current_panel();
    if (panel == nullptr) {
        return;
    }
    std::optional<SavePlan> plan;
    try {
        plan = panel->plan_save();
        if (!plan) {
            return;
        }
        plan->regenerate();
    } catch (const std::exception& e) {
        dialogs_.show_error(root, QStringLiteral("Error"),
                            QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
        return;
    }
    const std::optional<glass::GlassBuffer>& glass = *plan->glass;
    const std::string path = save_path.get();
    if (!glass || path.empty()) {
        return;
    }
    try {
        glass::write_file_atomically(path, glass->bytes());
    } catch (const std::exception& e) {
        console::line(std::string("保存二进制数据时出错: ") + e.what());
        return;
    }
    console::line(plan->saved_line + path);
}
