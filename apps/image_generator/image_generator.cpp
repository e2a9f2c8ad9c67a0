#include "image_generator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSlider>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>
#include <filesystem>

#include "glass/compositor.h"
#include "glass/console.h"
#include "glass/errors.h"
#include "glass/glass_generator.h"
#include "glass/pattern_data.h"
#include "glass/resample.h"
#include "glass_ui/bindings.h"
#include "glass_ui/guard.h"
#include "glass_ui/image_convert.h"
#include "glass_ui/whole_number.h"
#include "preview_label.h"

namespace {

using glass::GlassBuffer;
using glass::RgbaImage;
namespace console = glass::console;

constexpr int preview_box = 400;
constexpr long long max_side = 65535;

std::optional<long long> whole(const glass::ui::TextValue& value) {
    return glass::ui::read_whole_number(value.get());
}

double strength(const glass::ui::WholeValue& slider) {
    return static_cast<double>(slider.whole()) / 500.0;
}

double area(const glass::ui::WholeValue& slider) {
    return static_cast<double>(slider.whole()) / 100.0;
}

// Division rounding down, also for negative sizes.
long long floor_div2(long long v) {
    return v >= 0 ? v / 2 : -((-(v + 1)) / 2) - 1;
}

// A glass side as the compositor takes it; a buffer never has a larger one.
int checked_side(long long side) {
    if (side < 0 || side > max_side) {
        throw glass::RangeError("glass size " + std::to_string(side) + " is outside 0..65535");
    }
    return static_cast<int>(side);
}

// Width of `chars` average characters in `widget`'s font, as entries and
// buttons are sized.
int chars_wide(const QWidget* widget, int chars, int padding) {
    return QFontMetrics(widget->font()).horizontalAdvance(QLatin1Char('0')) * chars + padding;
}

// Adds `widget` to a panel row with the given gaps on its left and right.
void add_with_gaps(QHBoxLayout* row, QWidget* widget, int left, int right) {
    if (left > 0) {
        row->addSpacing(left);
    }
    row->addWidget(widget);
    if (right > 0) {
        row->addSpacing(right);
    }
}

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font(QStringLiteral("Arial"), 12);
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLineEdit* entry(const char* name, int chars, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFixedWidth(chars_wide(edit, chars, 12));
    return edit;
}

QSlider* slider(const char* name, QWidget* parent) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(0, 100);
    s->setFixedWidth(120);
    return s;
}

QLabel* value_label(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFixedWidth(chars_wide(label, 3, 2));
    return label;
}

QPushButton* button(const QString& text, const char* name, int chars, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumWidth(chars_wide(b, chars, 16));
    return b;
}

QString q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

}  // namespace

GlassGenerators GlassGenerators::standard() {
    return {&glass::GlassGenerator::generate_round_glass, &glass::GlassGenerator::generate_round_rect_glass,
            &glass::GlassGenerator::generate_ring_glass};
}

const std::vector<std::string>& ImageGeneratorApp::shape_names() {
    static const std::vector<std::string> names{"Circle", "Rounded Rectangle", "Ring"};
    return names;
}

ImageGeneratorApp::ImageGeneratorApp(QWidget* root_window, glass::ui::Dialogs& dialogs,
                                     GlassGenerators generators)
    : root(root_window), dialogs_(dialogs), generators_(std::move(generators)) {
    root->setWindowTitle(QStringLiteral("Velmora Glass Generator"));
    _register_observers();
    setup_ui();
    root->showMaximized();
}

void ImageGeneratorApp::_register_observers() {
    circle_params.distortion.set_observer([this] { update_circle_display("distortion"); });
    circle_params.region.set_observer([this] { update_circle_display("region"); });
    circle_params.radius.set_observer([this] { update_circle_display("radius"); });

    rounded_rect_params.distortion.set_observer([this] { update_round_rect_display("distortion"); });
    rounded_rect_params.region.set_observer([this] { update_round_rect_display("region"); });
    rounded_rect_params.radius.set_observer([this] { update_round_rect_display("radius"); });
    rounded_rect_params.width.set_observer([this] { update_round_rect_display("width"); });
    rounded_rect_params.height.set_observer([this] { update_round_rect_display("height"); });

    ring_params.distortion.set_observer([this] { update_ring_display("distortion"); });
    ring_params.region.set_observer([this] { update_ring_display("region"); });
    ring_params.radius.set_observer([this] { update_ring_display("radius"); });
    ring_params.width.set_observer([this] { update_ring_display("width"); });

    svg_params.distortion.set_observer([this] { update_svg_display("distortion"); });
    svg_params.region.set_observer([this] { update_svg_display("region"); });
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
    grid->addWidget(dynamic_frame, 1, 0, 1, 2, Qt::AlignLeft);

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

    image_label = new PreviewLabel(frame);
    image_label->setObjectName(QStringLiteral("image_label"));
    image_label->setText(QStringLiteral("Generated image will be displayed here"));
    image_label->setFrameStyle(QFrame::Box | QFrame::Plain);
    image_label->setLineWidth(1);
    // The picture sits at the top-left just inside the one-pixel border.
    image_label->setFixedSize(preview_box + 2, preview_box + 2);
    image_label->on_press = [this](int x, int y) { on_image_click(x, y); };
    image_label->on_drag = [this](int x, int y) { on_mouse_drag(x, y); };
    image_label->on_release = [this](int x, int y) { on_mouse_release(x, y); };
    grid->addWidget(image_label, 4, 0, 1, 3, Qt::AlignLeft | Qt::AlignTop);

    show_circle_params();
    auto_display_bg_image(glass::get_pattern_rgba_data());
}

// ---------------------------------------------------------------- panels

QWidget* ImageGeneratorApp::_new_panel_row(QWidget* panel, int row) {
    auto* widget = new QWidget(panel);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 5, 0, 5);
    layout->setSpacing(0);
    static_cast<QGridLayout*>(panel->layout())->addWidget(widget, row, 0, 1, 4, Qt::AlignLeft);
    return widget;
}

void ImageGeneratorApp::_add_slider_row(QHBoxLayout* row, WholeValue& distortion,
                                        TextValue& distortion_display, WholeValue& region,
                                        TextValue& region_display) {
    QWidget* parent = row->parentWidget();
    add_with_gaps(row, new QLabel(QStringLiteral("Effect Strength:"), parent), 0, 5);
    auto* strength_slider = slider("distortion_slider", parent);
    glass::ui::bind(strength_slider, distortion);
    add_with_gaps(row, strength_slider, 0, 5);
    auto* strength_value = value_label("distortion_display", parent);
    glass::ui::bind(strength_value, distortion_display);
    add_with_gaps(row, strength_value, 0, 2);
    add_with_gaps(row, new QLabel(QStringLiteral("%"), parent), 0, 15);

    add_with_gaps(row, new QLabel(QStringLiteral("Effect Area:"), parent), 0, 5);
    auto* area_slider = slider("region_slider", parent);
    glass::ui::bind(area_slider, region);
    add_with_gaps(row, area_slider, 0, 5);
    auto* area_value = value_label("region_display", parent);
    glass::ui::bind(area_value, region_display);
    add_with_gaps(row, area_value, 0, 2);
    add_with_gaps(row, new QLabel(QStringLiteral("%"), parent), 0, 0);
}

namespace {

QWidget* new_panel(QWidget* dynamic_frame, const char* name) {
    auto* panel = new QWidget(dynamic_frame);
    panel->setObjectName(QString::fromLatin1(name));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(0);
    dynamic_frame->layout()->addWidget(panel);
    return panel;
}

QHBoxLayout* row_layout(QWidget* row) {
    return static_cast<QHBoxLayout*>(row->layout());
}

}  // namespace

QHBoxLayout* ImageGeneratorApp::_build_panel(const char* name, const QString& title,
                                             std::initializer_list<SizeField> fields, WholeValue& distortion,
                                             TextValue& distortion_display, WholeValue& region,
                                             TextValue& region_display) {
    QWidget* panel = new_panel(dynamic_frame, name);
    row_layout(_new_panel_row(panel, 0))->addWidget(heading(title, panel));

    QHBoxLayout* sizes = row_layout(_new_panel_row(panel, 1));
    QWidget* sizes_parent = sizes->parentWidget();
    for (const SizeField& field : fields) {
        add_with_gaps(sizes, new QLabel(QString::fromLatin1(field.caption), sizes_parent), 0, 5);
        auto* edit = entry(field.name, field.chars, sizes_parent);
        glass::ui::bind(edit, *field.value);
        add_with_gaps(sizes, edit, 0, 5);
        add_with_gaps(sizes, new QLabel(QStringLiteral("pixels"), sizes_parent), 0, field.gap_after);
    }

    _add_slider_row(row_layout(_new_panel_row(panel, 2)), distortion, distortion_display, region,
                    region_display);
    panel->show();
    return sizes;
}

void ImageGeneratorApp::show_circle_params() {
    QHBoxLayout* sizes =
        _build_panel("circle_panel", QStringLiteral("Circle Parameters:"),
                     {{"Radius:", "radius_entry", &circle_params.radius, 10, 20}}, circle_params.distortion,
                     circle_distortion_display, circle_params.region, circle_region_display);
    auto* show_fg = new QCheckBox(QStringLiteral("Demo Foreground"), sizes->parentWidget());
    show_fg->setObjectName(QStringLiteral("show_fg_check"));
    glass::ui::bind(show_fg, circle_params.show_fg);
    QObject::connect(show_fg, &QCheckBox::clicked, root, [this] {
        glass::ui::run_guarded("Error in Demo Foreground", [this] { on_fg_toggle(); });
    });
    add_with_gaps(sizes, show_fg, 20, 0);
}

void ImageGeneratorApp::show_rounded_rect_params() {
    _build_panel("rounded_rect_panel", QStringLiteral("Rounded Rectangle Parameters:"),
                 {{"Corner Radius:", "radius_entry", &rounded_rect_params.radius, 8, 15},
                  {"Width:", "width_entry", &rounded_rect_params.width, 8, 15},
                  {"Height:", "height_entry", &rounded_rect_params.height, 8, 0}},
                 rounded_rect_params.distortion, rounded_rect_distortion_display, rounded_rect_params.region,
                 rounded_rect_region_display);
}

void ImageGeneratorApp::show_ring_params() {
    _build_panel("ring_panel", QStringLiteral("Ring Parameters:"),
                 {{"Outer Radius:", "radius_entry", &ring_params.radius, 8, 15},
                  {"Ring Width:", "width_entry", &ring_params.width, 8, 0}},
                 ring_params.distortion, ring_distortion_display, ring_params.region, ring_region_display);
}

// ------------------------------------------------------- display updates

void ImageGeneratorApp::update_circle_display(std::string_view param_type) {
    if (param_type == "distortion") {
        circle_distortion_display.set(std::to_string(circle_params.distortion.whole()));
    } else if (param_type == "region") {
        circle_region_display.set(std::to_string(circle_params.region.whole()));
    }
    _regenerate_circle();
}

void ImageGeneratorApp::update_round_rect_display(std::string_view param_type) {
    if (param_type == "distortion") {
        rounded_rect_distortion_display.set(std::to_string(rounded_rect_params.distortion.whole()));
    } else if (param_type == "region") {
        rounded_rect_region_display.set(std::to_string(rounded_rect_params.region.whole()));
    }
    _regenerate_rounded_rect();
}

void ImageGeneratorApp::update_ring_display(std::string_view param_type) {
    if (param_type == "distortion") {
        ring_distortion_display.set(std::to_string(ring_params.distortion.whole()));
    } else if (param_type == "region") {
        ring_region_display.set(std::to_string(ring_params.region.whole()));
    }
    _regenerate_ring();
}

void ImageGeneratorApp::_regenerate_circle() {
    const auto radius = whole(circle_params.radius);
    if (!radius) {
        return;
    }
    update_circle_image(*radius, strength(circle_params.distortion), area(circle_params.region));
}

void ImageGeneratorApp::_regenerate_rounded_rect() {
    const auto radius = whole(rounded_rect_params.radius);
    const auto width = whole(rounded_rect_params.width);
    const auto height = whole(rounded_rect_params.height);
    if (!radius || !width || !height) {
        return;
    }
    update_rounded_rect_image(*radius, *width, *height, strength(rounded_rect_params.distortion),
                              area(rounded_rect_params.region));
}

void ImageGeneratorApp::_regenerate_ring() {
    const auto radius = whole(ring_params.radius);
    const auto width = whole(ring_params.width);
    if (!radius || !width) {
        return;
    }
    update_ring_image(*radius, *width, strength(ring_params.distortion), area(ring_params.region));
}

void ImageGeneratorApp::update_svg_display(std::string_view param_type) {
    if (param_type == "distortion") {
        svg_distortion_display.set(std::to_string(svg_params.distortion.whole()));
    } else if (param_type == "region") {
        svg_region_display.set(std::to_string(svg_params.region.whole()));
    }
}

// ------------------------------------------------------------- previews

RgbaImage ImageGeneratorApp::_compose(const GlassBuffer& glass, long long width, long long height, int cx,
                                      int cy) const {
    const auto& pattern = glass::PATTERN_RGBA_DATA();
    if (!pattern) {
        throw glass::GlassError("the background pattern is not loaded");
    }
    const auto [pattern_width, pattern_height] = glass::get_pattern_image_dimensions();
    if (pattern_width == 0 || pattern_height == 0) {
        throw glass::GlassError("the background pattern is empty");
    }
    const RgbaImage base = glass::prepare_pattern(*pattern, pattern_width, pattern_height);
    return glass::compose(base, glass, checked_side(width), checked_side(height), cx, cy);
}

void ImageGeneratorApp::_apply_fg(RgbaImage& picture, long long radius, int cx, int cy) const {
    const std::filesystem::path path = glass::data_folder() / "fg.png";
    const QString file_name = QFile::decodeName(path.c_str());
    if (!QFile::exists(file_name)) {
        console::line("警告: 未找到fg.png文件，跳过fg图片渲染");
        return;
    }
    try {
        QImage image;
        if (!image.load(file_name)) {
            throw glass::GlassError("cannot read '" + path.string() + "' as a picture");
        }
        const long long side = 2 * radius + 1;
        const RgbaImage foreground =
            glass::resize_lanczos(glass::ui::from_qimage(image), checked_side(side), checked_side(side));
        glass::apply_foreground(picture, foreground, static_cast<int>(cx - radius),
                                static_cast<int>(cy - radius));
    } catch (const std::exception& e) {
        console::line(std::string("渲染fg.png时出错: ") + e.what());
    }
}

QSize ImageGeneratorApp::_show(const RgbaImage& picture) {
    const QImage shown = glass::ui::to_qimage(glass::shrink_to_fit(picture, preview_box, preview_box));
    if (shown.isNull()) {
        throw glass::GlassError("the composed picture is empty");
    }
    image_label->setPixmap(QPixmap::fromImage(shown));
    photo = shown;
    return shown.size();
}

void ImageGeneratorApp::update_circle_image(long long radius, double distortion, double region,
                                            const GlassBuffer* glass) {
    if (glass == nullptr) {
        circle_glass.reset();
        circle_glass = generators_.round(radius, distortion, region);
        glass = &*circle_glass;
    }
    const int cx = shape_centerX;
    const int cy = shape_centerY;
    RgbaImage picture = _compose(*glass, 2 * radius + 1, 2 * radius + 1, cx, cy);
    if (circle_params.show_fg.get()) {
        _apply_fg(picture, radius, cx, cy);
    }
    _show(picture);
}

void ImageGeneratorApp::update_rounded_rect_image(long long radius, long long width, long long height,
                                                  double distortion, double region,
                                                  const GlassBuffer* glass) {
    if (glass == nullptr) {
        rounded_rect_glass.reset();
        rounded_rect_glass = generators_.round_rect(radius, width, height, distortion, region);
        glass = &*rounded_rect_glass;
    }
    _show(_compose(*glass, width, height, shape_centerX, shape_centerY));
}

void ImageGeneratorApp::update_ring_image(long long radius, long long ring_width, double distortion,
                                          double region, const GlassBuffer* glass) {
    if (glass == nullptr) {
        ring_glass.reset();
        ring_glass = generators_.ring(radius, ring_width, distortion, region);
        glass = &*ring_glass;
    }
    // Real half of the ring width: an odd width gives an even extent.
    const double extent =
        std::trunc(2.0 * (static_cast<double>(radius) + static_cast<double>(ring_width) / 2.0) + 1.0);
    if (!(extent >= 0.0 && extent <= static_cast<double>(max_side))) {
        throw glass::RangeError("ring extent is outside 0..65535");
    }
    const auto side = static_cast<long long>(extent);
    _show(_compose(*glass, side, side, shape_centerX, shape_centerY));
}

void ImageGeneratorApp::on_fg_toggle() {
    _regenerate_circle();
}

void ImageGeneratorApp::auto_display_bg_image(std::vector<std::uint8_t> bg_data) {
    if (bg_data.empty()) {
        console::line("BG数据为空，跳过自动显示");
        return;
    }
    try {
        const auto [width, height] = glass::get_pattern_image_dimensions();
        const std::string size = std::to_string(width) + "×" + std::to_string(height);
        console::line("自动显示BG图像: " + size + " 像素");
        const std::size_t expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
        if (bg_data.size() != expected) {
            console::line("调整BG数据长度: " + std::to_string(bg_data.size()) + " -> " +
                          std::to_string(expected));
        }
        const QSize shown = _show(glass::prepare_pattern(bg_data, width, height));
        console::line("BG图像自动显示成功: " + size + " -> (" + std::to_string(shown.width()) + ", " +
                      std::to_string(shown.height()) + ")");
    } catch (const std::exception& e) {
        console::line(std::string("自动显示BG图像失败: ") + e.what());
        console::error(std::string("Trace: auto_display_bg_image: ") + e.what());
    }
}

// ------------------------------------------------------------- dragging

void ImageGeneratorApp::on_image_click(int x, int y) {
    drag_start_x = x;
    drag_start_y = y;
    if (photo) {
        console::line("点击位置: x=" + std::to_string(x) + ", y=" + std::to_string(y) + " (相对于显示区域)");
    }
}

std::optional<ImageGeneratorApp::DragTarget> ImageGeneratorApp::_drag_target(const std::string& shape) {
    if (shape == "Circle") {
        if (!circle_glass || !whole(circle_params.radius)) {
            return std::nullopt;
        }
        // The stored circle may have been made for another radius than the
        // field holds (a shape change stores the radius-0 circle), so its own
        // header gives the size to hit, clamp and compose.
        const long long r = circle_glass->width() / 2;
        return DragTarget{r, circle_glass->height() / 2,
                          [this, r] { update_circle_image(r, 0, 0, &*circle_glass); }};
    }
    if (shape == "Rounded Rectangle") {
        const auto radius = whole(rounded_rect_params.radius);
        const auto width = whole(rounded_rect_params.width);
        const auto height = whole(rounded_rect_params.height);
        if (!rounded_rect_glass || !radius || !width || !height) {
            return std::nullopt;
        }
        return DragTarget{floor_div2(*width), floor_div2(*height),
                          [this, r = *radius, w = *width, h = *height] {
                              update_rounded_rect_image(r, w, h, 0, 0, &*rounded_rect_glass);
                          }};
    }
    if (shape == "Ring") {
        const auto radius = whole(ring_params.radius);
        const auto width = whole(ring_params.width);
        long long outer = 0;
        if (!ring_glass || !radius || !width || __builtin_add_overflow(*radius, floor_div2(*width), &outer)) {
            return std::nullopt;
        }
        return DragTarget{outer, outer,
                          [this, r = *radius, w = *width] { update_ring_image(r, w, 0, 0, &*ring_glass); }};
    }
    return std::nullopt;
}

void ImageGeneratorApp::on_mouse_drag(int x, int y) {
    const auto target = _drag_target(current_shape.get());
    if (!target || !photo) {
        return;
    }
    const long long hx = target->half_width;
    const long long hy = target->half_height;
    // A stored buffer is never larger than this; other values come from
    // fields that no longer match any buffer.
    if (hx < 0 || hx > max_side || hy < 0 || hy > max_side) {
        return;
    }
    long long cx = shape_centerX;
    long long cy = shape_centerY;
    if (x < cx - hx || x > cx + hx || y < cy - hy || y > cy + hy) {
        return;
    }
    if (!drag_start_x || !drag_start_y) {
        drag_start_x = x;
        drag_start_y = y;
        return;
    }
    const long long ddx = x - *drag_start_x;
    const long long ddy = y - *drag_start_y;
    if (ddx == 0 && ddy == 0) {
        return;
    }
    cx += ddx;
    cy += ddy;
    const long long limit_x = photo->width();
    const long long limit_y = photo->height();
    if (cx - hx < 0) {
        cx = hx;
    }
    if (cy - hy < 0) {
        cy = hy;
    }
    if (cx + hx >= limit_x) {
        cx = limit_x - hx - 1;
    }
    if (cy + hy >= limit_y) {
        cy = limit_y - hy - 1;
    }
    shape_centerX = static_cast<int>(cx);
    shape_centerY = static_cast<int>(cy);
    drag_start_x = x;
    drag_start_y = y;
    target->recompose();
}

void ImageGeneratorApp::on_mouse_release(int, int) {}

// ------------------------------------------------- shape change and Reset

void ImageGeneratorApp::_show_panel(const std::string& shape) {
    if (shape == "Circle") {
        show_circle_params();
    } else if (shape == "Rounded Rectangle") {
        show_rounded_rect_params();
    } else if (shape == "Ring") {
        show_ring_params();
    }
}

void ImageGeneratorApp::_first_preview(const std::string& shape) {
    if (shape == "Circle") {
        update_circle_image(0, 0, 0);
    } else if (shape == "Rounded Rectangle") {
        _regenerate_rounded_rect();
    } else if (shape == "Ring") {
        _regenerate_ring();
    }
}

void ImageGeneratorApp::on_shape_change() {
    for (QWidget* child : dynamic_frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        delete child;
    }
    reset_values();
    const std::string shape = current_shape.get();
    _show_panel(shape);
    _first_preview(shape);
}

void ImageGeneratorApp::reset_values() {
    circle_params.radius.set("100");
    circle_params.distortion.set(0);
    circle_params.region.set(0);
    circle_params.show_fg.set(true);

    rounded_rect_params.radius.set("20");
    rounded_rect_params.width.set("200");
    rounded_rect_params.height.set("150");
    rounded_rect_params.distortion.set(0);
    rounded_rect_params.region.set(0);

    ring_params.radius.set("80");
    ring_params.width.set("40");
    ring_params.distortion.set(0);
    ring_params.region.set(0);

    circle_glass.reset();
    ring_glass.reset();
    rounded_rect_glass.reset();
    custom_glass.reset();
    close_shape_glass.reset();

    shape_centerX = 200;
    shape_centerY = 200;
}

// ----------------------------------------------------------- Save, Browse

void ImageGeneratorApp::browse_path() {
    const auto chosen = dialogs_.save_file_name(
        root, {QStringLiteral("Select Save Path"),
               QStringLiteral(".bin"),
               {QStringLiteral("Binary files (*.bin)"), QStringLiteral("All files (*.*)")}});
    if (!chosen) {
        return;
    }
    save_path.set(chosen->toStdString());
    generate_image();
}

std::optional<ImageGeneratorApp::SavePlan> ImageGeneratorApp::_plan_save(const std::string& shape) {
    auto refuse = [this](const char* text) {
        dialogs_.show_error(root, QStringLiteral("Error"), QString::fromUtf8(text));
        return std::nullopt;
    };
    auto required = [](const TextValue& value, const char* field) {
        const auto number = whole(value);
        if (!number) {
            throw glass::GlassError(std::string(field) + " is not a whole number: '" + value.get() + "'");
        }
        return *number;
    };

    if (shape == "Circle") {
        const auto radius = whole(circle_params.radius);
        if (!radius) {
            return refuse("Please enter a valid radius value");
        }
        const double d = strength(circle_params.distortion);
        const double r = area(circle_params.region);
        return SavePlan{[this, radius = *radius, d, r] { update_circle_image(radius, d, r); }, &circle_glass,
                        "圆形玻璃数据已保存为二进制文件到: "};
    }
    if (shape == "Rounded Rectangle") {
        const auto radius = whole(rounded_rect_params.radius);
        if (!radius) {
            return refuse("Please enter a valid radius value");
        }
        const long long width = required(rounded_rect_params.width, "Width");
        const long long height = required(rounded_rect_params.height, "Height");
        const double d = strength(rounded_rect_params.distortion);
        const double r = area(rounded_rect_params.region);
        return SavePlan{[this, radius = *radius, width, height, d, r] {
                            update_rounded_rect_image(radius, width, height, d, r);
                        },
                        &rounded_rect_glass, "圆角矩形玻璃数据已保存为二进制文件到: "};
    }
    if (shape == "Ring") {
        const auto radius = whole(ring_params.radius);
        const auto width = whole(ring_params.width);
        if (!radius || !width) {
            return refuse("Please enter a valid value");
        }
        const double d = strength(ring_params.distortion);
        const double r = area(ring_params.region);
        return SavePlan{
            [this, radius = *radius, width = *width, d, r] { update_ring_image(radius, width, d, r); },
            &ring_glass, "环形玻璃数据已保存为二进制文件到: "};
    }
    return std::nullopt;
}

void ImageGeneratorApp::_write_glass(const std::string& path, const GlassBuffer& glass) const {
    // The bytes go to a temporary file beside the target, which is renamed
    // into place only once everything is written: a failed save never leaves
    // a half-written file or destroys an earlier one.
    QSaveFile file(QFile::decodeName(path.c_str()));
    auto failure = [&file, &path] {
        return glass::GlassError(file.errorString().toStdString() + ": '" + path + "'");
    };
    if (!file.open(QIODevice::WriteOnly)) {
        throw failure();
    }
    const auto bytes = glass.bytes();
    const qint64 written =
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    if (written != static_cast<qint64>(bytes.size())) {
        const auto error = failure();
        file.cancelWriting();
        throw error;
    }
    if (!file.commit()) {
        throw failure();
    }
}

void ImageGeneratorApp::generate_image() {
    std::optional<SavePlan> plan;
    try {
        plan = _plan_save(current_shape.get());
        if (!plan) {
            return;
        }
        plan->regenerate();
    } catch (const std::exception& e) {
        dialogs_.show_error(root, QStringLiteral("Error"),
                            QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
        return;
    }
    const std::optional<GlassBuffer>& glass = *plan->glass;
    const std::string path = save_path.get();
    if (!glass || path.empty()) {
        return;
    }
    try {
        _write_glass(path, *glass);
    } catch (const std::exception& e) {
        console::line(std::string("保存二进制数据时出错: ") + e.what());
        return;
    }
    console::line(plan->saved_line + path);
}
