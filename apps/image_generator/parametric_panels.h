#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "glass/glass_buffer.h"
#include "glass/glass_recipe.h"
#include "glass_ui/param_value.h"
#include "panel_context.h"
#include "shape_panel.h"

// How a panel turns its recipe into glass: make_glass, the one route of the
// window, Save and glassgen alike. A test may wrap it to watch which glass
// is made when.
using GlassMaker = std::function<glass::GlassOutcome(const glass::GlassRecipe&)>;

// make_glass itself.
GlassMaker standard_glass_maker();

using TextValue = glass::ui::TextValue;
using WholeValue = glass::ui::WholeValue;
using FlagValue = glass::ui::FlagValue;

// The Circle panel: radius, the two sliders and the Demo Foreground option.
class CirclePanel final : public ShapePanel {
public:
    CirclePanel(PanelContext context, GlassMaker make);

    struct Params {
        TextValue radius{"100"};
        WholeValue distortion;
        WholeValue region;
        FlagValue show_fg{false};
    };
    Params circle_params;
    TextValue circle_distortion_display{"0"};
    TextValue circle_region_display{"0"};
    std::optional<glass::GlassBuffer> circle_glass;

    std::string_view shape_name() const override { return "Circle"; }
    void show_params(QWidget* panel_area) override;
    void first_preview() override;
    void reset_values() override;
    void clear_stored_glass() override { circle_glass.reset(); }
    std::optional<SavePlan> plan_save() override;
    std::optional<DragTarget> drag_target() override;
    std::string describe_failure(const std::exception& e) const override;
    std::optional<glass::GlassRecipe> recipe() const override;
    bool takes(const glass::GlassRecipe& recipe) const override {
        return std::holds_alternative<glass::CircleRecipe>(recipe);
    }
    void fill(const glass::GlassRecipe& recipe) override;

    // Write observer: refreshes a slider's value label and regenerates.
    void update_circle_display(std::string_view param_type);

    // With no glass: regenerates and stores circle_glass (cleared first),
    // then composes; with a glass, composes it unchanged.
    void update_circle_image(long long radius, double distortion, double region,
                             const glass::GlassBuffer* glass = nullptr);

    void on_fg_toggle();

private:
    // Regenerates from the panel values; text that is not a whole number ends
    // it silently.
    void _regenerate();

    PanelContext context_;
    GlassMaker make_;
    const char* last_field_ = "radius_entry";
};

// The Rounded Rectangle panel: corner radius, width, height, the sliders.
class RoundedRectPanel final : public ShapePanel {
public:
    RoundedRectPanel(PanelContext context, GlassMaker make);

    struct Params {
        TextValue radius{"20"};
        TextValue width{"200"};
        TextValue height{"150"};
        WholeValue distortion;
        WholeValue region;
    };
    Params rounded_rect_params;
    TextValue rounded_rect_distortion_display{"0"};
    TextValue rounded_rect_region_display{"0"};
    std::optional<glass::GlassBuffer> rounded_rect_glass;

    std::string_view shape_name() const override { return "Rounded Rectangle"; }
    void show_params(QWidget* panel_area) override;
    void first_preview() override { _regenerate(); }
    void reset_values() override;
    void clear_stored_glass() override { rounded_rect_glass.reset(); }
    std::optional<SavePlan> plan_save() override;
    std::optional<DragTarget> drag_target() override;
    std::string describe_failure(const std::exception& e) const override;
    std::optional<glass::GlassRecipe> recipe() const override;
    bool takes(const glass::GlassRecipe& recipe) const override {
        return std::holds_alternative<glass::RoundedRectRecipe>(recipe);
    }
    void fill(const glass::GlassRecipe& recipe) override;

    void update_round_rect_display(std::string_view param_type);
    void update_rounded_rect_image(long long radius, long long width, long long height, double distortion,
                                   double region, const glass::GlassBuffer* glass = nullptr);

private:
    void _regenerate();

    PanelContext context_;
    GlassMaker make_;
    const char* last_field_ = "radius_entry";
};

// The Ring panel: outer radius, ring width, the sliders.
class RingPanel final : public ShapePanel {
public:
    RingPanel(PanelContext context, GlassMaker make);

    struct Params {
        TextValue radius{"80"};
        TextValue width{"40"};
        WholeValue distortion;
        WholeValue region;
    };
    Params ring_params;
    TextValue ring_distortion_display{"0"};
    TextValue ring_region_display{"0"};
    std::optional<glass::GlassBuffer> ring_glass;

    std::string_view shape_name() const override { return "Ring"; }
    void show_params(QWidget* panel_area) override;
    void first_preview() override { _regenerate(); }
    void reset_values() override;
    void clear_stored_glass() override { ring_glass.reset(); }
    std::optional<SavePlan> plan_save() override;
    std::optional<DragTarget> drag_target() override;
    std::string describe_failure(const std::exception& e) const override;
    std::optional<glass::GlassRecipe> recipe() const override;
    bool takes(const glass::GlassRecipe& recipe) const override {
        return std::holds_alternative<glass::RingRecipe>(recipe);
    }
    void fill(const glass::GlassRecipe& recipe) override;

    void update_ring_display(std::string_view param_type);
    void update_ring_image(long long radius, long long ring_width, double distortion, double region,
                           const glass::GlassBuffer* glass = nullptr);

private:
    void _regenerate();

    PanelContext context_;
    GlassMaker make_;
    const char* last_field_ = "radius_entry";
};
