#include "parametric_panels.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "data/placement.h"
#include "fields/glass_generator.h"
#include "glass/errors.h"
#include "glass_ui/bindings.h"
#include "glass_ui/dialogs.h"
#include "glass_ui/guard.h"
#include "glass_ui/whole_number.h"
#include "panel_helpers.h"
#include "preview.h"
#include "widgets.h"

using glass::GlassBuffer;
using namespace panel_widgets;

namespace {

std::optional<long long> whole(const TextValue& value) {
    return glass::ui::read_whole_number(value.get());
}

double strength(const WholeValue& slider) {
    return glass::slider_strength(slider.whole());
}

double area(const WholeValue& slider) {
    return glass::slider_area(slider.whole());
}

// A slider's whole value as a recipe holds it.
int slider_whole(const WholeValue& slider) {
    return static_cast<int>(slider.whole());
}

// A field Save needs as a whole number beyond the checks that have a message
// box of their own.
long long required(const TextValue& value, const char* field) {
    const auto number = whole(value);
    if (!number) {
        throw glass::GlassError(std::string(field) + " is not a whole number: '" + value.get() + "'");
    }
    return *number;
}

std::nullopt_t refuse(const PanelContext& context, const char* text) {
    context.dialogs.show_error(context.root, QStringLiteral("Error"), QString::fromUtf8(text));
    return std::nullopt;
}

struct SizeField {
    const char* caption;
    const char* name;
    TextValue* value;
    int chars;
    int gap_after;
};

QHBoxLayout* new_row(QWidget* panel, int row) {
    auto* widget = new QWidget(panel);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 5, 0, 5);
    layout->setSpacing(0);
    static_cast<QGridLayout*>(panel->layout())->addWidget(widget, row, 0, 1, 4, Qt::AlignLeft);
    return layout;
}

void add_slider_row(QHBoxLayout* row, WholeValue& distortion, TextValue& distortion_display,
                    WholeValue& region, TextValue& region_display) {
    QWidget* parent = row->parentWidget();
    add_with_gaps(row, new QLabel(QStringLiteral("Effect Strength:"), parent), 0, 5);
    auto* strength_slider = slider("distortion_slider", 120, parent);
    glass::ui::bind(strength_slider, distortion);
    add_with_gaps(row, strength_slider, 0, 5);
    auto* strength_value = value_label("distortion_display", parent);
    glass::ui::bind(strength_value, distortion_display);
    add_with_gaps(row, strength_value, 0, 2);
    add_with_gaps(row, new QLabel(QStringLiteral("%"), parent), 0, 15);

    add_with_gaps(row, new QLabel(QStringLiteral("Effect Area:"), parent), 0, 5);
    auto* area_slider = slider("region_slider", 120, parent);
    glass::ui::bind(area_slider, region);
    add_with_gaps(row, area_slider, 0, 5);
    auto* area_value = value_label("region_display", parent);
    glass::ui::bind(area_value, region_display);
    add_with_gaps(row, area_value, 0, 2);
    add_with_gaps(row, new QLabel(QStringLiteral("%"), parent), 0, 0);
}

// A parametric panel: heading, the row of size fields, the two sliders.
// Returns the row of size fields.
QHBoxLayout* build_panel(QWidget* panel_area, const char* name, const QString& title,
                         std::initializer_list<SizeField> fields, WholeValue& distortion,
                         TextValue& distortion_display, WholeValue& region, TextValue& region_display) {
    QWidget* panel = new_panel(panel_area, name);
    new_row(panel, 0)->addWidget(heading(title, panel));

    QHBoxLayout* sizes = new_row(panel, 1);
    QWidget* sizes_parent = sizes->parentWidget();
    for (const SizeField& field : fields) {
        add_with_gaps(sizes, new QLabel(QString::fromLatin1(field.caption), sizes_parent), 0, 5);
        auto* edit = entry(field.name, field.chars, sizes_parent);
        glass::ui::bind(edit, *field.value);
        add_with_gaps(sizes, edit, 0, 5);
        add_with_gaps(sizes, new QLabel(QStringLiteral("pixels"), sizes_parent), 0, field.gap_after);
    }

    add_slider_row(new_row(panel, 2), distortion, distortion_display, region, region_display);
    panel->show();
    return sizes;
}

// The value label of a slider follows its whole value.
void show_slider_value(std::string_view param_type, const WholeValue& distortion,
                       TextValue& distortion_display, const WholeValue& region, TextValue& region_display) {
    if (param_type == "distortion") {
        distortion_display.set(std::to_string(distortion.whole()));
    } else if (param_type == "region") {
        region_display.set(std::to_string(region.whole()));
    }
}

// The widget of a parameter, to mark when its value cannot make a glass.
const char* field_of(std::string_view param_type) {
    if (param_type == "distortion") {
        return "distortion_slider";
    }
    if (param_type == "region") {
        return "region_slider";
    }
    if (param_type == "width") {
        return "width_entry";
    }
    if (param_type == "height") {
        return "height_entry";
    }
    return "radius_entry";
}

std::string text_of(const TextValue& value) {
    return "'" + value.get() + "'";
}

}  // namespace

GlassMaker standard_glass_maker() {
    return [](const glass::GlassRecipe& recipe) { return glass::make_glass(recipe); };
}

namespace {

// The slider's whole value behind a strength (value / 500.0) or an area
// (value / 100.0): the panels hand their values on as a recipe.
int slider_of(double value, double scale) {
    return static_cast<int>(std::lround(value * scale));
}

// The glass of a recipe the parametric generators make; a refusal travels
// on to the panel's guard, which reports it.
GlassBuffer glass_of(const GlassMaker& make, const glass::GlassRecipe& recipe) {
    glass::GlassOutcome outcome = make(recipe);
    if (const glass::Stopped* stopped = outcome.stopped()) {
        throw_refusal(*stopped);
        throw glass::GlassError(stopped->line);
    }
    return std::move(std::get<GlassBuffer>(outcome.result));
}

}  // namespace

// ------------------------------------------------------------------ circle

CirclePanel::CirclePanel(PanelContext context, GlassMaker make) : context_(context), make_(std::move(make)) {
    circle_params.distortion.set_observer([this] { update_circle_display("distortion"); });
    circle_params.region.set_observer([this] { update_circle_display("region"); });
    circle_params.radius.set_observer([this] { update_circle_display("radius"); });
}

void CirclePanel::show_params(QWidget* panel_area) {
    QHBoxLayout* sizes =
        build_panel(panel_area, "circle_panel", QStringLiteral("Circle Parameters:"),
                    {{"Radius:", "radius_entry", &circle_params.radius, 10, 20}}, circle_params.distortion,
                    circle_distortion_display, circle_params.region, circle_region_display);
    auto* show_fg = new QCheckBox(QStringLiteral("Demo Foreground"), sizes->parentWidget());
    show_fg->setObjectName(QStringLiteral("show_fg_check"));
    glass::ui::bind(show_fg, circle_params.show_fg);
    QObject::connect(show_fg, &QCheckBox::clicked, show_fg, [this] {
        glass::ui::run_guarded("Error in Demo Foreground", [this] { on_fg_toggle(); });
    });
    add_with_gaps(sizes, show_fg, 20, 0);
}

// The circle of the values the panel kept while another shape was shown.
void CirclePanel::first_preview() {
    _regenerate();
}

void CirclePanel::reset_values() {
    circle_params.radius.set("100");
    circle_params.distortion.set(0);
    circle_params.region.set(0);
    circle_params.show_fg.set(true);
}

void CirclePanel::update_circle_display(std::string_view param_type) {
    last_field_ = field_of(param_type);
    show_slider_value(param_type, circle_params.distortion, circle_distortion_display, circle_params.region,
                      circle_region_display);
    _regenerate();
}

void CirclePanel::_regenerate() {
    const auto radius = whole(circle_params.radius);
    if (!radius) {
        context_.feedback.regeneration_failed(
            "radius_entry", QStringLiteral("Radius %1 is not a whole number of pixels.")
                                .arg(QString::fromStdString(text_of(circle_params.radius))));
        return;
    }
    update_circle_image(*radius, strength(circle_params.distortion), area(circle_params.region));
}

void CirclePanel::update_circle_image(long long radius, double distortion, double region,
                                      const GlassBuffer* glass) {
    if (glass == nullptr) {
        context_.preview.end_opened_glass();
        circle_glass.reset();
        reporting_failure(
            context_.feedback, last_field_, [this](const std::exception& e) { return describe_failure(e); },
            [&] {
                circle_glass = glass_of(make_, glass::CircleRecipe{radius, slider_of(distortion, 500.0),
                                                                   slider_of(region, 100.0)});
            });
        glass = &*circle_glass;
    }
    glass::RgbaImage picture = context_.preview.compose(*glass, 2 * radius + 1, 2 * radius + 1);
    if (circle_params.show_fg.get()) {
        context_.preview.apply_fg(picture, radius);
    }
    context_.preview.show(picture);
}

std::string CirclePanel::describe_failure(const std::exception& e) const {
    const auto* range = dynamic_cast<const glass::RangeError*>(&e);
    const std::string radius = circle_params.radius.get();
    if (range != nullptr && range->offset()) {
        return offset_advice(
            "Radius " + radius + " at strength " + std::to_string(circle_params.distortion.whole()),
            *range->offset(), "Lower Effect Strength or the radius.");
    }
    if (range != nullptr) {
        return "Radius " + radius +
               " cannot make a glass: its side 2 x radius + 1 must lie in 0..65,535. Enter a radius of 0 to "
               "32,767.";
    }
    return e.what();
}

std::optional<glass::GlassRecipe> CirclePanel::recipe() const {
    const auto radius = whole(circle_params.radius);
    if (!radius) {
        return std::nullopt;
    }
    return glass::CircleRecipe{*radius, slider_whole(circle_params.distortion),
                               slider_whole(circle_params.region)};
}

void CirclePanel::fill(const glass::GlassRecipe& recipe) {
    const auto& r = std::get<glass::CircleRecipe>(recipe);
    circle_params.distortion.set(r.strength);
    circle_params.region.set(r.area);
    circle_params.radius.set(std::to_string(r.radius));
}

void CirclePanel::on_fg_toggle() {
    _regenerate();
}

std::optional<SavePlan> CirclePanel::plan_save() {
    const auto radius = whole(circle_params.radius);
    if (!radius) {
        return refuse(context_, "Please enter a valid radius value");
    }
    const double d = strength(circle_params.distortion);
    const double r = area(circle_params.region);
    return SavePlan{[this, radius = *radius, d, r] { update_circle_image(radius, d, r); }, &circle_glass,
                    "圆形玻璃数据已保存为二进制文件到: "};
}

std::optional<DragTarget> CirclePanel::drag_target() {
    if (!circle_glass || !whole(circle_params.radius)) {
        return std::nullopt;
    }
    // The stored circle may have been made for another radius than the field
    // holds (a shape change stores the radius-0 circle), so its own header
    // gives the size to hit, clamp and compose.
    const long long r = circle_glass->width() / 2;
    return DragTarget{r, circle_glass->height() / 2,
                      [this, r] { update_circle_image(r, 0, 0, &*circle_glass); }};
}

// ------------------------------------------------------- rounded rectangle

RoundedRectPanel::RoundedRectPanel(PanelContext context, GlassMaker make)
    : context_(context), make_(std::move(make)) {
    auto& p = rounded_rect_params;
    p.distortion.set_observer([this] { update_round_rect_display("distortion"); });
    p.region.set_observer([this] { update_round_rect_display("region"); });
    p.radius.set_observer([this] { update_round_rect_display("radius"); });
    p.width.set_observer([this] { update_round_rect_display("width"); });
    p.height.set_observer([this] { update_round_rect_display("height"); });
}

void RoundedRectPanel::show_params(QWidget* panel_area) {
    build_panel(panel_area, "rounded_rect_panel", QStringLiteral("Rounded Rectangle Parameters:"),
                {{"Corner Radius:", "radius_entry", &rounded_rect_params.radius, 8, 15},
                 {"Width:", "width_entry", &rounded_rect_params.width, 8, 15},
                 {"Height:", "height_entry", &rounded_rect_params.height, 8, 0}},
                rounded_rect_params.distortion, rounded_rect_distortion_display, rounded_rect_params.region,
                rounded_rect_region_display);
}

void RoundedRectPanel::reset_values() {
    rounded_rect_params.radius.set("20");
    rounded_rect_params.width.set("200");
    rounded_rect_params.height.set("150");
    rounded_rect_params.distortion.set(0);
    rounded_rect_params.region.set(0);
}

void RoundedRectPanel::update_round_rect_display(std::string_view param_type) {
    last_field_ = field_of(param_type);
    show_slider_value(param_type, rounded_rect_params.distortion, rounded_rect_distortion_display,
                      rounded_rect_params.region, rounded_rect_region_display);
    _regenerate();
}

void RoundedRectPanel::_regenerate() {
    const auto radius = whole(rounded_rect_params.radius);
    const auto width = whole(rounded_rect_params.width);
    const auto height = whole(rounded_rect_params.height);
    if (!radius || !width || !height) {
        const char* field = !radius ? "radius_entry" : !width ? "width_entry" : "height_entry";
        const char* name = !radius ? "Corner radius" : !width ? "Width" : "Height";
        const TextValue& value = !radius  ? rounded_rect_params.radius
                                 : !width ? rounded_rect_params.width
                                          : rounded_rect_params.height;
        context_.feedback.regeneration_failed(field, QStringLiteral("%1 %2 is not a whole number of pixels.")
                                                         .arg(name, QString::fromStdString(text_of(value))));
        return;
    }
    update_rounded_rect_image(*radius, *width, *height, strength(rounded_rect_params.distortion),
                              area(rounded_rect_params.region));
}

void RoundedRectPanel::update_rounded_rect_image(long long radius, long long width, long long height,
                                                 double distortion, double region, const GlassBuffer* glass) {
    if (glass == nullptr) {
        context_.preview.end_opened_glass();
        rounded_rect_glass.reset();
        reporting_failure(
            context_.feedback, last_field_, [this](const std::exception& e) { return describe_failure(e); },
            [&] {
                rounded_rect_glass = glass_of(
                    make_, glass::RoundedRectRecipe{radius, width, height, slider_of(distortion, 500.0),
                                                    slider_of(region, 100.0)});
            });
        glass = &*rounded_rect_glass;
    }
    context_.preview.show(context_.preview.compose(*glass, width, height));
}

std::string RoundedRectPanel::describe_failure(const std::exception& e) const {
    const auto* range = dynamic_cast<const glass::RangeError*>(&e);
    const auto& p = rounded_rect_params;
    const std::string size = "Width " + p.width.get() + " x height " + p.height.get();
    if (range != nullptr && range->offset()) {
        return offset_advice(size + " at strength " + std::to_string(p.distortion.whole()), *range->offset(),
                             "Lower Effect Strength or the size.");
    }
    if (range != nullptr) {
        return size + " cannot make a glass: each side must lie in 1..65,535 pixels.";
    }
    return std::string(e.what()) + " (corner radius " + p.radius.get() + ", " + size + ")";
}

std::optional<glass::GlassRecipe> RoundedRectPanel::recipe() const {
    const auto& p = rounded_rect_params;
    const auto radius = whole(p.radius);
    const auto width = whole(p.width);
    const auto height = whole(p.height);
    if (!radius || !width || !height) {
        return std::nullopt;
    }
    return glass::RoundedRectRecipe{*radius, *width, *height, slider_whole(p.distortion),
                                    slider_whole(p.region)};
}

void RoundedRectPanel::fill(const glass::GlassRecipe& recipe) {
    const auto& r = std::get<glass::RoundedRectRecipe>(recipe);
    auto& p = rounded_rect_params;
    p.distortion.set(r.strength);
    p.region.set(r.area);
    p.radius.set(std::to_string(r.radius));
    p.width.set(std::to_string(r.width));
    p.height.set(std::to_string(r.height));
}

std::optional<SavePlan> RoundedRectPanel::plan_save() {
    const auto radius = whole(rounded_rect_params.radius);
    if (!radius) {
        return refuse(context_, "Please enter a valid radius value");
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

std::optional<DragTarget> RoundedRectPanel::drag_target() {
    const auto radius = whole(rounded_rect_params.radius);
    const auto width = whole(rounded_rect_params.width);
    const auto height = whole(rounded_rect_params.height);
    if (!rounded_rect_glass || !radius || !width || !height) {
        return std::nullopt;
    }
    return DragTarget{glass::floor_div2(*width), glass::floor_div2(*height),
                      [this, r = *radius, w = *width, h = *height] {
                          update_rounded_rect_image(r, w, h, 0, 0, &*rounded_rect_glass);
                      }};
}

// -------------------------------------------------------------------- ring

RingPanel::RingPanel(PanelContext context, GlassMaker make) : context_(context), make_(std::move(make)) {
    ring_params.distortion.set_observer([this] { update_ring_display("distortion"); });
    ring_params.region.set_observer([this] { update_ring_display("region"); });
    ring_params.radius.set_observer([this] { update_ring_display("radius"); });
    ring_params.width.set_observer([this] { update_ring_display("width"); });
}

void RingPanel::show_params(QWidget* panel_area) {
    build_panel(panel_area, "ring_panel", QStringLiteral("Ring Parameters:"),
                {{"Outer Radius:", "radius_entry", &ring_params.radius, 8, 15},
                 {"Ring Width:", "width_entry", &ring_params.width, 8, 0}},
                ring_params.distortion, ring_distortion_display, ring_params.region, ring_region_display);
}

void RingPanel::reset_values() {
    ring_params.radius.set("80");
    ring_params.width.set("40");
    ring_params.distortion.set(0);
    ring_params.region.set(0);
}

void RingPanel::update_ring_display(std::string_view param_type) {
    last_field_ = field_of(param_type);
    show_slider_value(param_type, ring_params.distortion, ring_distortion_display, ring_params.region,
                      ring_region_display);
    _regenerate();
}

void RingPanel::_regenerate() {
    const auto radius = whole(ring_params.radius);
    const auto width = whole(ring_params.width);
    if (!radius || !width) {
        const TextValue& value = !radius ? ring_params.radius : ring_params.width;
        context_.feedback.regeneration_failed(
            !radius ? "radius_entry" : "width_entry",
            QStringLiteral("%1 %2 is not a whole number of pixels.")
                .arg(!radius ? "Outer radius" : "Ring width", QString::fromStdString(text_of(value))));
        return;
    }
    update_ring_image(*radius, *width, strength(ring_params.distortion), area(ring_params.region));
}

void RingPanel::update_ring_image(long long radius, long long ring_width, double distortion, double region,
                                  const GlassBuffer* glass) {
    if (glass == nullptr) {
        context_.preview.end_opened_glass();
        ring_glass.reset();
        reporting_failure(
            context_.feedback, last_field_, [this](const std::exception& e) { return describe_failure(e); },
            [&] {
                ring_glass =
                    glass_of(make_, glass::RingRecipe{radius, ring_width, slider_of(distortion, 500.0),
                                                      slider_of(region, 100.0)});
            });
        glass = &*ring_glass;
    }
    const auto side = glass::ring_extent(radius, ring_width);
    if (!side) {
        throw glass::RangeError("ring extent is outside 0..65535");
    }
    context_.preview.show(context_.preview.compose(*glass, *side, *side));
}

std::string RingPanel::describe_failure(const std::exception& e) const {
    const auto* range = dynamic_cast<const glass::RangeError*>(&e);
    const std::string ring =
        "Ring radius " + ring_params.radius.get() + " and width " + ring_params.width.get();
    if (range != nullptr && range->offset()) {
        return offset_advice(ring + " at strength " + std::to_string(ring_params.distortion.whole()),
                             *range->offset(), "Lower Effect Strength or the ring's size.");
    }
    if (range != nullptr) {
        return ring +
               " cannot make a glass: its side must lie in 0..65,535 pixels. Lower the radius or the width.";
    }
    return std::string(e.what()) + " (" + ring + ")";
}

std::optional<glass::GlassRecipe> RingPanel::recipe() const {
    const auto radius = whole(ring_params.radius);
    const auto width = whole(ring_params.width);
    if (!radius || !width) {
        return std::nullopt;
    }
    return glass::RingRecipe{*radius, *width, slider_whole(ring_params.distortion),
                             slider_whole(ring_params.region)};
}

void RingPanel::fill(const glass::GlassRecipe& recipe) {
    const auto& r = std::get<glass::RingRecipe>(recipe);
    ring_params.distortion.set(r.strength);
    ring_params.region.set(r.area);
    ring_params.radius.set(std::to_string(r.radius));
    ring_params.width.set(std::to_string(r.ring_width));
}

std::optional<SavePlan> RingPanel::plan_save() {
    const auto radius = whole(ring_params.radius);
    const auto width = whole(ring_params.width);
    if (!radius || !width) {
        return refuse(context_, "Please enter a valid value");
    }
    const double d = strength(ring_params.distortion);
    const double r = area(ring_params.region);
    return SavePlan{
        [this, radius = *radius, width = *width, d, r] { update_ring_image(radius, width, d, r); },
        &ring_glass, "环形玻璃数据已保存为二进制文件到: "};
}

std::optional<DragTarget> RingPanel::drag_target() {
    const auto radius = whole(ring_params.radius);
    const auto width = whole(ring_params.width);
    long long outer = 0;
    if (!ring_glass || !radius || !width ||
        __builtin_add_overflow(*radius, glass::floor_div2(*width), &outer)) {
        return std::nullopt;
    }
    return DragTarget{outer, outer,
                      [this, r = *radius, w = *width] { update_ring_image(r, w, 0, 0, &*ring_glass); }};
}
