#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "glass/glass_buffer.h"
#include "glass/glass_recipe.h"
#include "glass_ui/param_value.h"
#include "lens_controls.h"
#include "panel_context.h"
#include "recipes/recipe_fields.h"
#include "shape_panel.h"
#include "step_runs.h"

// How a panel turns its recipe into glass: make_glass, the one route of the
// window, Save and glassgen alike. A test may wrap it to watch which glass
// is made when.
using GlassMaker = std::function<glass::GlassOutcome(const glass::GlassRecipe&)>;

// make_glass itself, with a lens field cache of its own.
GlassMaker standard_glass_maker();

using TextValue = glass::ui::TextValue;
using WholeValue = glass::ui::WholeValue;
using FlagValue = glass::ui::FlagValue;

// The panel of a shape the parametric generators make (circle, rounded
// rectangle, ring), built from its recipe's field list: a row of entries in
// pixels for the whole-number fields, a row of sliders for the percent
// fields. Every write of a value regenerates the glass. What sets the shapes
// apart (how the glass is composed and dragged, what Save says, failures in
// the designer's words) is their ParametricShape, beside the implementation.
template <class Recipe>
class ParametricPanel : public ShapePanel {
public:
    ParametricPanel(PanelContext context, GlassMaker make);

    std::string_view shape_name() const override;
    void show_params(QWidget* panel_area) override;
    // The glass of the values the panel kept while another shape was shown.
    void first_preview() override { regenerate(); }
    void reset_values() override;
    void clear_stored_glass() override {
        glass_.reset();
        highlight_.reset();
    }
    std::optional<SavePlan> plan_save() override;
    std::optional<DragTarget> drag_target() override;
    std::optional<glass::GlassRecipe> recipe() const override;
    bool takes(const glass::GlassRecipe& recipe) const override {
        return std::holds_alternative<Recipe>(recipe);
    }
    void fill(const glass::GlassRecipe& recipe) override;

    // The writes that bring the values back as they are now, in Reset's
    // order; each regenerates.
    std::function<void()> restorer();

    // The entry text of the whole-number field `key`, the slider of the
    // percent field `key`.
    TextValue& entry(std::string_view key);
    WholeValue& slider(std::string_view key);

    // Told of each change the designer makes to the panel's own values (its
    // field's caption: "Radius", "Effect Area"), as the window's Undo takes
    // it: keys typed into one field until Enter or the focus leaves it are
    // one step, and so is one drag of a slider. The writes of fill, Reset,
    // restorer and Undo itself are not told; the lens tells its own.
    StepTold recorded;

protected:
    // The glass of the values, kept for Save and drags; empty after a failure.
    std::optional<glass::GlassBuffer> glass_;
    // The highlight of the stored glass, when it has one.
    std::optional<glass::Highlight> highlight_;
    // Demo Foreground, for shapes that offer it.
    FlagValue show_fg_{false};

private:
    // One field's value: an entry's text or a slider with its shown number.
    struct Value {
        Value(const glass::RecipeField<Recipe>& field, const Recipe& defaults);
        const glass::RecipeField<Recipe>& field;
        std::string widget;  // "radius_entry", "distortion_slider"
        TextValue text;
        WholeValue position;
        TextValue shown;  // the number beside a slider
        bool is_slider() const { return field.kind == glass::FieldKind::percent; }
    };

    // Each value's text or slider position, in the field list's order.
    struct Kept {
        std::string text;
        double position;
        bool operator==(const Kept&) const = default;
    };
    std::vector<Kept> kept() const;
    // Writes back those of `to` that differ, each write regenerating.
    void write(const std::vector<Kept>& to);
    // Lasts over the writes of fill, Reset, restorer and Undo, which are no
    // step.
    using Writing = ProgramWrites::Scope;
    // Tells the designer's change of `value` as a step of Undo.
    void _tell(const Value& value);

    // Regenerates from the values; a text that is not a whole number ends it
    // with its field marked.
    void regenerate();
    void changed(Value& value);
    // With no glass: makes the recipe's glass into glass_ (cleared first),
    // then composes; with a glass, composes it unchanged. A refusal of the
    // values has been shown, and is returned for Save.
    Refusal update_image(const Recipe& recipe, const glass::GlassBuffer* glass = nullptr);
    // The recipe of the values; nothing while a text is not a whole number.
    std::optional<Recipe> values_recipe() const;

    PanelContext context_;
    GlassMaker make_;
    std::deque<Value> values_;
    const char* last_field_ = nullptr;
    StepRuns runs_;
    ProgramWrites writes_{[this] { recorded_ = kept(); }};
    std::vector<Kept> recorded_;

public:
    // The lens of the glass.
    LensControls lens{[this](const char* widget) {
        last_field_ = widget;
        regenerate();
    }};
};

// The three panels, with their values by the names the window and its tests
// use.
class CirclePanel final : public ParametricPanel<glass::CircleRecipe> {
public:
    using ParametricPanel::ParametricPanel;
    struct Params {
        TextValue& radius;
        WholeValue& distortion;
        WholeValue& region;
        FlagValue& show_fg;
    };
    Params circle_params{entry("radius"), slider("strength"), slider("area"), show_fg_};
    std::optional<glass::GlassBuffer>& circle_glass = glass_;
};

class RoundedRectPanel final : public ParametricPanel<glass::RoundedRectRecipe> {
public:
    using ParametricPanel::ParametricPanel;
    struct Params {
        TextValue& radius;
        TextValue& width;
        TextValue& height;
        WholeValue& distortion;
        WholeValue& region;
    };
    Params rounded_rect_params{entry("radius"), entry("width"), entry("height"), slider("strength"),
                               slider("area")};
    std::optional<glass::GlassBuffer>& rounded_rect_glass = glass_;
};

class RingPanel final : public ParametricPanel<glass::RingRecipe> {
public:
    using ParametricPanel::ParametricPanel;
    struct Params {
        TextValue& radius;
        TextValue& width;
        WholeValue& distortion;
        WholeValue& region;
    };
    Params ring_params{entry("radius"), entry("ring-width"), slider("strength"), slider("area")};
    std::optional<glass::GlassBuffer>& ring_glass = glass_;
};

extern template class ParametricPanel<glass::CircleRecipe>;
extern template class ParametricPanel<glass::RoundedRectRecipe>;
extern template class ParametricPanel<glass::RingRecipe>;
