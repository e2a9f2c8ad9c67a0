/*
 * Reads a shape's typed sizes and slider positions into a recipe, has the maker turn it into
 * glass, and composes that glass into the preview. An edit goes from a value's observer through
 * changed and regenerate to update_image, and then _tell reports it as an undo step unless the
 * program itself is writing. The stored glass and its highlight are shared state: update_image
 * empties and refills them, Save receives their addresses, and a drag composes them again without
 * making glass. ParametricShape supplies what differs between shapes, so the panel code itself is
 * written once.
 */
#include "parametric_panels.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "data/placement.h"
#include "feedback.h"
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

// The half extents a drag moves and the recipe the stored glass is composed
// by at each step.
template <class Recipe>
struct Drag {
    long long half_width;
    long long half_height;
    Recipe recipe;
};

// The text of each entry as typed, by its field's key.
using FieldTexts = std::function<std::string(std::string_view key)>;

}  // namespace

// What sets one parametric shape apart in its panel.
//   name, panel: the selector's word and the panel's object name.
//   entry_chars: the width of its entries.
//   demo_foreground: whether it offers Demo Foreground.
//   saved: the console line of Save.
//   save_refusal: Save's message box for the first size that is not a whole
//     number; with refuse_every_size for any size, else the later ones stop
//     Save as errors that name them.
//   side: the size the glass is composed at.
//   drag: where a drag finds the stored glass.
//   refusal: how a refusal of the values is worded.
template <class Recipe>
struct ParametricShape;

template <>
struct ParametricShape<glass::CircleRecipe> {
    static constexpr std::string_view name = "Circle";
    static constexpr const char* panel = "circle_panel";
    static constexpr int entry_chars = 10;
    static constexpr bool demo_foreground = true;
    static constexpr const char* saved = "圆形玻璃数据已保存为二进制文件到: ";
    static constexpr const char* save_refusal = "Please enter a valid radius value";
    static constexpr bool refuse_every_size = false;

    // The radius counts the pixels on each side of one centre pixel, so the side is always odd:
    // radius 50 gives 101, and radius 0 still gives a glass of 1 x 1.
    static std::pair<long long, long long> side(const glass::CircleRecipe& r) {
        return {2 * r.radius + 1, 2 * r.radius + 1};
    }

    // The stored circle may have been made for another radius than the field
    // holds (a shape change stores the radius-0 circle), so its own header
    // gives the size to hit, clamp and compose.
    static std::optional<Drag<glass::CircleRecipe>> drag(glass::CircleRecipe r, const GlassBuffer& stored) {
        // Integer division undoes side(): a stored width of 101 gives radius 50, and 2 x 50 + 1 is
        // 101 again. Only the copy r changes; the entry keeps its text.
        r.radius = stored.width() / 2;
        return Drag<glass::CircleRecipe>{r.radius, stored.height() / 2, r};
    }

    // The text comes from the entry as typed and not from the parsed number, so the advice repeats
    // exactly what the designer sees in the field.
    static RefusalWords refusal(const FieldTexts& text, long long strength) {
        return {.values = "Radius " + text("radius"),
                .strength = strength,
                .lower = "Lower Effect Strength or the radius.",
                .size_rule =
                    "cannot make a glass: its side 2 x radius + 1 must lie in 0..65,535. Enter a "
                    "radius of 0 to 32,767."};
    }
};

template <>
struct ParametricShape<glass::RoundedRectRecipe> {
    static constexpr std::string_view name = "Rounded Rectangle";
    static constexpr const char* panel = "rounded_rect_panel";
    static constexpr int entry_chars = 8;
    static constexpr bool demo_foreground = false;
    static constexpr const char* saved = "圆角矩形玻璃数据已保存为二进制文件到: ";
    static constexpr const char* save_refusal = "Please enter a valid radius value";
    static constexpr bool refuse_every_size = false;

    static std::pair<long long, long long> side(const glass::RoundedRectRecipe& r) {
        return {r.width, r.height};
    }

    // Unlike the circle, the rectangle ignores the stored header and takes its hit area and
    // composing size from the values in the entries.
    static std::optional<Drag<glass::RoundedRectRecipe>> drag(const glass::RoundedRectRecipe& r,
                                                              const GlassBuffer&) {
        return Drag<glass::RoundedRectRecipe>{glass::floor_div2(r.width), glass::floor_div2(r.height), r};
    }

    // With radius 20, width 200 and height 100 the context reads " (corner radius 20, Width 200 x
    // height 100)". It follows the generator's own line, which may not say which sizes it was
    // given.
    static RefusalWords refusal(const FieldTexts& text, long long strength) {
        const std::string size = "Width " + text("width") + " x height " + text("height");
        return {.values = size,
                .strength = strength,
                .lower = "Lower Effect Strength or the size.",
                .size_rule = "cannot make a glass: each side must lie in 1..65,535 pixels.",
                .context = " (corner radius " + text("radius") + ", " + size + ")"};
    }
};

template <>
struct ParametricShape<glass::RingRecipe> {
    static constexpr std::string_view name = "Ring";
    static constexpr const char* panel = "ring_panel";
    static constexpr int entry_chars = 8;
    static constexpr bool demo_foreground = false;
    static constexpr const char* saved = "环形玻璃数据已保存为二进制文件到: ";
    // The message names no field, so it can stand for a bad radius as well as a bad width; that is
    // why every size may use it.
    static constexpr const char* save_refusal = "Please enter a valid value";
    static constexpr bool refuse_every_size = true;

    static std::pair<long long, long long> side(const glass::RingRecipe& r) {
        const auto side = glass::ring_extent(r.radius, r.ring_width);
        // An empty extent has no side to return, so it is raised as an error before the
        // dereference below.
        if (!side) {
            throw glass::RangeError("ring extent is outside 0..65535");
        }
        return {*side, *side};
    }

    // The radius runs to the middle of the band, so half the ring width lies outside it: radius 80
    // and width 20 reach 80 + 10 = 90 from the centre, the same in both directions.
    static std::optional<Drag<glass::RingRecipe>> drag(const glass::RingRecipe& r, const GlassBuffer&) {
        long long outer = 0;
        // The entries accept numbers far beyond any real glass, and signed overflow is undefined
        // in C++. The builtin returns true when the sum does not fit, and then there is nothing to
        // drag.
        if (__builtin_add_overflow(r.radius, glass::floor_div2(r.ring_width), &outer)) {
            return std::nullopt;
        }
        return Drag<glass::RingRecipe>{outer, outer, r};
    }

    static RefusalWords refusal(const FieldTexts& text, long long strength) {
        const std::string ring = "Ring radius " + text("radius") + " and width " + text("ring-width");
        return {
            .values = ring,
            .strength = strength,
            .lower = "Lower Effect Strength or the ring's size.",
            .size_rule =
                "cannot make a glass: its side must lie in 0..65,535 pixels. Lower the radius or the width.",
            .context = " (" + ring + ")"};
    }
};

GlassMaker standard_glass_maker() {
    // Each panel's maker keeps the lens field of its last optical glass, so
    // that a step of the surface is per-pixel arithmetic.
    auto cache = std::make_shared<glass::LensFieldCache>();
    // The cache is held by a shared pointer because std::function copies its callable: copies of
    // one maker share one cache, while each call of standard_glass_maker starts a new one.
    return [cache](const glass::GlassRecipe& recipe) { return glass::make_glass(recipe, *cache); };
}

namespace {

// Empty when the text does not read as a whole number. Regenerating, building the recipe and
// saving all ask here, so they agree on which texts count as sizes.
std::optional<long long> whole(const TextValue& value) {
    return glass::ui::read_whole_number(value.get());
}

// The value of the field `key` among a panel's values.
template <class Values>
auto& find_value(Values& values, std::string_view key) {
    // Values is deduced with its constness, so a const panel gets a const value and a mutable one
    // can be written through the result.
    for (auto& value : values) {
        if (value.field.key == key) {
            return value;
        }
    }
    // Keys are written in code and not typed by the designer, so a missing one is a programming
    // error. The Params members of the panel classes look theirs up during construction, where a
    // misspelt key throws at once.
    throw std::logic_error("a parametric panel has no field " + std::string(key));
}

// A field's caption as a sentence starts: "Corner Radius" -> "Corner radius".
std::string sentence_case(std::string_view label) {
    std::string text(label);
    // Starting at 1 keeps the first capital and skips an empty label. Only A to Z are lowered, so
    // the bytes of any non-ASCII letter pass through unchanged.
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] >= 'A' && text[i] <= 'Z') {
            text[i] = static_cast<char>(text[i] - 'A' + 'a');
        }
    }
    return text;
}

QHBoxLayout* new_row(QWidget* panel, int row) {
    auto* widget = new QWidget(panel);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 5, 0, 5);
    layout->setSpacing(0);
    // The cast is unchecked: the panel must already have a grid as its layout. The row spans four
    // columns, so its contents do not have to line up with the columns of other rows.
    static_cast<QGridLayout*>(panel->layout())->addWidget(widget, row, 0, 1, 4, Qt::AlignLeft);
    return layout;
}

}  // namespace

// Only the half that fits the field's kind takes the default; the other stays empty or 0. The
// initialisers call is_slider, which reads the member field, so field must stay declared before
// the rest.
template <class Recipe>
ParametricPanel<Recipe>::Value::Value(const glass::RecipeField<Recipe>& field, const Recipe& defaults)
    : field(field),
      widget(widget_name(field)),
      text(is_slider() ? std::string() : std::to_string(defaults.*glass::member_of<long long>(field))),
      position(is_slider() ? defaults.*glass::member_of<int>(field) : 0),
      shown(is_slider() ? std::to_string(defaults.*glass::member_of<int>(field)) : std::string()) {}

template <class Recipe>
ParametricPanel<Recipe>::ParametricPanel(PanelContext context, GlassMaker make)
    : context_(context), make_(std::move(make)) {
    // Value can hold a text or a slider position and nothing else. A field of another kind must
    // belong to the lens, which the loop below leaves out; otherwise the build stops here.
    static_assert(std::ranges::all_of(glass::RecipeKind<Recipe>::fields,
                                      [](const glass::RecipeField<Recipe>& field) {
                                          return field.lens || field.kind == glass::FieldKind::whole ||
                                                 field.kind == glass::FieldKind::percent;
                                      }),
                  "a parametric panel shows whole numbers and sliders only");
    static const Recipe defaults;
    for (const glass::RecipeField<Recipe>& field : glass::RecipeKind<Recipe>::fields) {
        if (field.lens) {
            continue;
        }
        // The observers capture this reference, and the panels' Params hold references to the same
        // values. A deque keeps its elements in place as it grows at the end; a vector would move
        // them and leave those references dangling.
        Value& value = values_.emplace_back(field, defaults);
        if (value.is_slider()) {
            value.position.set_observer([this, &value] { changed(value); });
        } else {
            value.text.set_observer([this, &value] { changed(value); });
        }
    }
    // Points into the first value's own string, which stays put with its element. It gives the
    // first regeneration a widget to frame before anything was edited, and needs at least one
    // field outside the lens.
    last_field_ = values_.front().widget.c_str();
    // The state that the first edit is compared with, and that its undo goes back to.
    recorded_ = kept();
}

template <class Recipe>
std::string_view ParametricPanel<Recipe>::shape_name() const {
    return ParametricShape<Recipe>::name;
}

// Hands out the live value, so a write through it runs the observer and regenerates. For a
// slider's key it gives the unused text, which has no observer.
template <class Recipe>
TextValue& ParametricPanel<Recipe>::entry(std::string_view key) {
    return find_value(values_, key).text;
}

template <class Recipe>
WholeValue& ParametricPanel<Recipe>::slider(std::string_view key) {
    return find_value(values_, key).position;
}

template <class Recipe>
void ParametricPanel<Recipe>::show_params(QWidget* panel_area) {
    using Shape = ParametricShape<Recipe>;
    QWidget* panel = new_panel(panel_area, Shape::panel);
    new_row(panel, 0)->addWidget(heading(q(std::string(Shape::name) + " Parameters:"), panel));

    // The Profile before the sliders it governs: Effect Strength and Effect
    // Area are the classic glass's alone.
    QHBoxLayout* sizes = new_row(panel, 1);
    QHBoxLayout* sliders = new_row(panel, 3);
    // Finds the last entry or last slider, after which no gap is added. With none of that kind it
    // returns null, which no value's address equals.
    const auto last_of = [this](bool slider) {
        const Value* last = nullptr;
        for (const Value& value : values_) {
            last = value.is_slider() == slider ? &value : last;
        }
        return last;
    };
    const Value* last_entry = last_of(false);
    const Value* last_slider = last_of(true);
    for (Value& value : values_) {
        const QString caption = q(std::string(value.field.label) + ":");
        if (value.is_slider()) {
            const SliderRow row = slider_row(sliders->parentWidget(), caption, value.widget.c_str(),
                                             (std::string(value.field.widget) + "_display").c_str(), 120,
                                             value.position, value.shown);
            row.slider->setRange(static_cast<int>(value.field.min), static_cast<int>(value.field.max));
            // Watching the widget lets _tell learn whether a change continues the same drag or run
            // of typing, and so belongs to the step already told.
            runs_.watch(row.slider);
            add_slider_row(sliders, row, &value == last_slider ? 0 : slider_row_gap);
        } else {
            QWidget* parent = sizes->parentWidget();
            add_with_gaps(sizes, new QLabel(caption, parent), 0, 5);
            auto* edit = panel_widgets::entry(value.widget.c_str(), Shape::entry_chars, parent);
            glass::ui::bind(edit, value.text);
            runs_.watch(edit);
            add_with_gaps(sizes, edit, 0, 5);
            add_with_gaps(sizes, new QLabel(QStringLiteral("pixels"), parent), 0,
                          &value == last_entry ? 0 : 15);
        }
    }
    if constexpr (Shape::demo_foreground) {
        auto* show_fg = new QCheckBox(QStringLiteral("Demo Foreground"), sizes->parentWidget());
        show_fg->setObjectName(QStringLiteral("show_fg_check"));
        glass::ui::bind(show_fg, show_fg_);
        // Qt emits clicked for the user's press but not for setChecked, so setting the flag from
        // code does not regenerate by this path. It also bypasses changed, so no undo step is
        // told. The checkbox is the context object, so the connection ends with it.
        QObject::connect(show_fg, &QCheckBox::clicked, show_fg, [this] {
            glass::ui::run_guarded("Error in Demo Foreground", [this] { regenerate(); });
        });
        add_with_gaps(sizes, show_fg, 40, 0);
    }
    // Row 2 lies between the sizes and the sliders; the grid's row number sets the place, not the
    // order of creation. The slider row must exist by now because its widget is handed to the
    // lens.
    lens.show(panel, 2, {sliders->parentWidget()});
    panel->show();
}

template <class Recipe>
void ParametricPanel<Recipe>::reset_values() {
    static const Recipe defaults;
    // While this scope lasts _tell returns early, so the writes below regenerate but do not each
    // become an undo step.
    const Writing writing(writes_);
    for (Value& value : values_) {
        if (value.is_slider()) {
            value.position.set(defaults.*glass::member_of<int>(value.field));
        } else {
            value.text.set(std::to_string(defaults.*glass::member_of<long long>(value.field)));
        }
    }
    if constexpr (ParametricShape<Recipe>::demo_foreground) {
        show_fg_.set(true);
    }
    lens.reset();
}

// Each closure copies its value now but refers to the panel's own member, so the panel must
// outlive the returned function. The function can be run more than once.
template <class Recipe>
std::function<void()> ParametricPanel<Recipe>::restorer() {
    std::vector<std::function<void()>> writes;
    for (Value& value : values_) {
        if (value.is_slider()) {
            writes.push_back([&value, position = value.position.get()] { value.position.set(position); });
        } else {
            writes.push_back([&value, text = value.text.get()] { value.text.set(text); });
        }
    }
    if constexpr (ParametricShape<Recipe>::demo_foreground) {
        writes.push_back([this, flag = show_fg_.get()] { show_fg_.set(flag); });
    }
    writes.push_back(lens.restorer());
    return [this, writes = std::move(writes)] {
        // Opened when the function runs, not when it is built, so edits made in between are still
        // told as steps.
        const Writing writing(writes_);
        for (const std::function<void()>& write : writes) {
            write();
        }
    };
}

template <class Recipe>
void ParametricPanel<Recipe>::changed(Value& value) {
    // Set before regenerating, because update_image frames this widget if the new value makes no
    // glass.
    last_field_ = value.widget.c_str();
    if (value.is_slider()) {
        value.shown.set(std::to_string(value.position.whole()));
    }
    // The step is told after the attempt, and also when it was refused, so an edit that made no
    // glass can still be undone.
    regenerate();
    _tell(value);
}

template <class Recipe>
void ParametricPanel<Recipe>::_tell(const Value& value) {
    if (writes_.writing() || !recorded) {
        return;
    }
    std::vector<Kept> now = kept();
    // Writing the same value again leaves the snapshot equal and makes no step. The text is
    // compared as typed, so "050" and "50" count as different.
    if (now == recorded_) {
        return;
    }
    // Both directions own copies of their snapshots. If the radius goes from "50" to "60", undo
    // writes the old list and redo the new one, and recorded_ then moves on to "60" as the start
    // of the next step.
    const auto go_to = [this](const std::vector<Kept>& to) { return [this, to] { write(to); }; };
    recorded(value.field.label, go_to(recorded_), go_to(now), runs_.continues(value.widget));
    recorded_ = std::move(now);
}

// One item for each value, in the order of values_. The half a value does not use stays constant,
// so it never makes two snapshots differ.
template <class Recipe>
std::vector<typename ParametricPanel<Recipe>::Kept> ParametricPanel<Recipe>::kept() const {
    std::vector<Kept> values;
    for (const Value& value : values_) {
        values.push_back({value.text.get(), value.position.get()});
    }
    return values;
}

template <class Recipe>
void ParametricPanel<Recipe>::write(const std::vector<Kept>& to) {
    const Writing writing(writes_);
    // Walks the snapshot in step with values_, so it must come from kept() of this panel and have
    // the same length.
    auto next = to.begin();
    for (Value& value : values_) {
        if (value.is_slider() && value.position.get() != next->position) {
            value.position.set(next->position);
        } else if (!value.is_slider() && value.text.get() != next->text) {
            value.text.set(next->text);
        }
        ++next;
    }
}

// Stays silent about what is wrong: regenerate and plan_save look for the bad value themselves
// when they need to name it. A lens problem leaves the result empty just as a bad size does.
template <class Recipe>
std::optional<Recipe> ParametricPanel<Recipe>::values_recipe() const {
    Recipe recipe;
    for (const Value& value : values_) {
        if (value.is_slider()) {
            recipe.*glass::member_of<int>(value.field) = static_cast<int>(value.position.whole());
        } else if (const auto number = whole(value.text)) {
            recipe.*glass::member_of<long long>(value.field) = *number;
        } else {
            return std::nullopt;
        }
    }
    if (lens.problem()) {
        return std::nullopt;
    }
    lens.apply(recipe);
    return recipe;
}

template <class Recipe>
void ParametricPanel<Recipe>::regenerate() {
    // The first bad entry is reported and ends the attempt before update_image, so no glass is
    // made. Until the text is corrected drag_target finds no recipe and offers no drag.
    for (const Value& value : values_) {
        if (!value.is_slider() && !whole(value.text)) {
            context_.feedback.regeneration_failed(
                value.widget.c_str(), QStringLiteral("%1 %2 is not a whole number of pixels.")
                                          .arg(QString::fromStdString(sentence_case(value.field.label)),
                                               QString::fromStdString("'" + value.text.get() + "'")));
            return;
        }
    }
    if (const std::optional<LensControls::Problem> problem = lens.problem()) {
        context_.feedback.regeneration_failed(problem->widget, QString::fromStdString(problem->sentence));
        return;
    }
    // The dereference relies on the two checks above being the very conditions under which
    // values_recipe is empty; a new condition there needs its own report here.
    update_image(*values_recipe());
}

template <class Recipe>
Refusal ParametricPanel<Recipe>::update_image(const Recipe& recipe, const GlassBuffer* glass) {
    using Shape = ParametricShape<Recipe>;
    if (glass == nullptr) {
        context_.preview.end_opened_glass();
        // Emptied before the maker runs, so that a stop, a refusal or an exception cannot leave
        // the previous glass behind to be saved as if it belonged to these values.
        glass_.reset();
        highlight_.reset();
        glass::GlassOutcome outcome = make_(recipe);
        // Taken out first, because the next call moves the whole outcome away.
        std::optional<glass::Highlight> light = std::move(outcome.highlight);
        Regeneration made =
            take_outcome(context_.feedback, std::move(outcome), {last_field_}, [this, &recipe] {
                // An optical glass's stop names the thickness that fits: its
                // line is the advice.
                if (recipe.profile != glass::LensProfile::classic) {
                    return RefusalWords{};
                }
                return ParametricShape<Recipe>::refusal(
                    [this](std::string_view key) { return find_value(values_, key).text.get(); },
                    find_value(values_, "strength").position.whole());
            });
        // The refusal may itself be empty here, when the glass was stopped for another reason than
        // its values. Then only the empty glass_ tells the caller that nothing was made.
        if (!made.glass) {
            return made.refusal;
        }
        glass_ = std::move(made.glass);
        highlight_ = std::move(light);
        glass = &*glass_;
    }
    const auto [width, height] = Shape::side(recipe);
    // The highlight is used only if its size matches the glass being composed; otherwise the glass
    // is composed without one.
    const glass::Highlight* light =
        highlight_ && highlight_->width == glass->width() && highlight_->height == glass->height()
            ? &*highlight_
            : nullptr;
    glass::RgbaImage picture = context_.preview.compose(*glass, width, height, light);
    if constexpr (Shape::demo_foreground) {
        if (show_fg_.get()) {
            context_.preview.apply_fg(picture, recipe.radius);
        }
    }
    context_.preview.show(picture);
    return std::nullopt;
}

template <class Recipe>
std::optional<glass::GlassRecipe> ParametricPanel<Recipe>::recipe() const {
    if (std::optional<Recipe> r = values_recipe()) {
        return *r;
    }
    return std::nullopt;
}

// The sliders are written first and the sizes last.
template <class Recipe>
void ParametricPanel<Recipe>::fill(const glass::GlassRecipe& recipe) {
    // Throws std::bad_variant_access when the recipe is of another shape, so callers ask takes()
    // first.
    const auto& r = std::get<Recipe>(recipe);
    const Writing writing(writes_);
    lens.fill(r);
    for (Value& value : values_) {
        if (value.is_slider()) {
            value.position.set(r.*glass::member_of<int>(value.field));
        }
    }
    for (Value& value : values_) {
        if (!value.is_slider()) {
            value.text.set(std::to_string(r.*glass::member_of<long long>(value.field)));
        }
    }
}

template <class Recipe>
std::optional<SavePlan> ParametricPanel<Recipe>::plan_save() {
    using Shape = ParametricShape<Recipe>;
    bool first = true;
    for (const Value& value : values_) {
        if (value.is_slider()) {
            continue;
        }
        if (!whole(value.text)) {
            // A bad first size shows the box at once and gives no plan. A later one, when the
            // shape does not refuse every size, becomes a plan whose action only returns the
            // refusal: "Corner Radius" holding abc gives "Corner radius is not a whole number:
            // 'abc'".
            if (first || Shape::refuse_every_size) {
                context_.dialogs.show_error(context_.root, QStringLiteral("Error"),
                                            QString::fromUtf8(Shape::save_refusal));
                return std::nullopt;
            }
            // Save regenerates nothing, and its box names the size.
            Refusal refusal =
                sentence_case(value.field.label) + " is not a whole number: '" + value.text.get() + "'";
            return SavePlan{[refusal] { return refusal; }, &glass_, Shape::saved};
        }
        first = false;
    }
    if (lens.problem()) {
        // Save regenerates nothing, and its box names the lens value.
        Refusal refusal = lens.problem()->sentence;
        return SavePlan{[refusal] { return refusal; }, &glass_, Shape::saved};
    }
    // The recipe is copied into the plan, so later edits do not change what it makes. Running it
    // makes the glass anew and refills glass_ and highlight_, so the two addresses are to be read
    // after the action, not before.
    return SavePlan{[this, r = *values_recipe()] { return update_image(r); }, &glass_, Shape::saved,
                    &highlight_};
}

template <class Recipe>
std::optional<DragTarget> ParametricPanel<Recipe>::drag_target() {
    const std::optional<Recipe> values = values_recipe();
    // Needs both a stored glass and readable values: the glass is what gets composed, and the
    // values give its shape.
    if (!glass_ || !values) {
        return std::nullopt;
    }
    const auto drag = ParametricShape<Recipe>::drag(*values, *glass_);
    if (!drag) {
        return std::nullopt;
    }
    // Passing the stored glass makes update_image skip the maker, so each step only composes.
    // glass_ is looked up at each step and must still hold a glass then.
    return DragTarget{drag->half_width, drag->half_height,
                      [this, r = drag->recipe] { update_image(r, &*glass_); }};
}

// The member templates are defined in this source and the header declares these instantiations
// extern, so another shape needs its ParametricShape, a line here and one there.
template class ParametricPanel<glass::CircleRecipe>;
template class ParametricPanel<glass::RoundedRectRecipe>;
template class ParametricPanel<glass::RingRecipe>;
