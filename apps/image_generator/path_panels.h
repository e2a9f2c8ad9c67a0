#pragma once

#include <QPointer>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_editor.h"
#include "fields/glass_distance_field.h"
#include "glass/glass_buffer.h"
#include "glass_ui/param_value.h"
#include "lens_controls.h"
#include "panel_context.h"
#include "shape_panel.h"
#include "step_runs.h"

class QComboBox;
class QLineEdit;

// The Custom Path panel: a stroked path written as command lines. It keeps
// its own list of parsed commands, which its preview and Save read.
class CustomPathPanel final : public ShapePanel {
public:
    CustomPathPanel(PanelContext context, TextWindowSlot& text_window);

    std::vector<glass::PathCommand> commands;
    std::optional<glass::GlassBuffer> custom_glass;
    CommandEditor editor;

    std::string_view shape_name() const override { return "Custom Path"; }
    void show_params(QWidget* panel_area) override { show_custom_path_params(panel_area); }
    // Entering the panel generates nothing; a glass kept from before is
    // shown again.
    void first_preview() override;
    void clear_stored_glass() override {
        custom_glass.reset();
        highlight_.reset();
    }
    std::optional<SavePlan> plan_save() override;
    std::optional<DragTarget> drag_target() override;
    // The recipe of the stored glass, which Save writes.
    std::string description() const override;
    std::optional<glass::GlassRecipe> recipe() const override;
    bool takes(const glass::GlassRecipe& recipe) const override {
        return std::holds_alternative<glass::StrokePathRecipe>(recipe);
    }
    void fill(const glass::GlassRecipe& recipe) override;

    // The Stroke field as a whole number; 30 when it holds none. OK and Save
    // both use it, so the preview is the glass Save writes.
    long long stroke_width() const;

    void show_custom_path_params(QWidget* panel_area);

    // Stroke width 0 without a glass does nothing. Without a glass: makes the
    // stroke glass of the lines and stores it in custom_glass (emptied
    // first); lines the parser refuses are marked in the list, a path without
    // points makes none and says so on the console. Then composes the glass,
    // sized by its header, at the shape centre. A refusal of the values (a
    // stroke the field refuses, offsets that do not fit) has been shown, and
    // is returned for Save.
    Refusal update_custom_path_image(long long stroke_width, const glass::GlassBuffer* glass = nullptr);

    // The lens of the glass; its changes regenerate once the list has lines.
    LensControls lens{[this](const char*) {
        if (!commands.empty()) {
            update_custom_path_image(stroke_width());
        }
    }};

    // Told of each change the designer makes to the Stroke field ("Stroke"),
    // as the window's Undo takes it: the keys typed until Enter or the focus
    // leaves the field are one step. The writes of fill and Undo itself are
    // not told; the lens and the command list tell their own.
    StepTold recorded;

private:
    void _stroke_changed();
    // Writes the Stroke field as no step; like typing, it previews at OK or
    // Enter.
    void _write_stroke(const std::string& text);

    PanelContext context_;
    std::optional<glass::Highlight> highlight_;
    glass::LensFieldCache lens_cache_;
    // The recipe the stored glass was made from, which Save's C comment
    // describes: the Stroke field may have changed since.
    std::optional<glass::StrokePathRecipe> made_from_;
    StepRuns runs_;
    ProgramWrites writes_{[this] { recorded_stroke_ = editor.stroke_text.get(); }};
    std::string recorded_stroke_;
};

// The Close Shape panel: a closed outline written as command lines, parsed
// afresh by each preview.
class CloseShapePanel final : public ShapePanel {
public:
    CloseShapePanel(PanelContext context, TextWindowSlot& text_window);

    std::optional<glass::GlassBuffer> close_shape_glass;
    CommandEditor editor;

    // "Effect Strength:" and "Effect Area:"; 50 and 100 make the maximum
    // ratio 0.1 and the region 1.0 of the outline glass.
    struct Params {
        glass::ui::WholeValue distortion{50};
        glass::ui::WholeValue region{100};
    };
    Params close_shape_params;
    glass::ui::TextValue close_shape_distortion_display{"50"};
    glass::ui::TextValue close_shape_region_display{"100"};

    std::string_view shape_name() const override { return "Close Shape"; }
    void show_params(QWidget* panel_area) override { show_close_shape_params(panel_area); }
    void first_preview() override { update_close_shape_image(); }
    void clear_stored_glass() override {
        close_shape_glass.reset();
        highlight_.reset();
    }
    std::optional<SavePlan> plan_save() override;
    std::optional<DragTarget> drag_target() override;
    std::optional<glass::GlassRecipe> recipe() const override;
    bool takes(const glass::GlassRecipe& recipe) const override {
        return std::holds_alternative<glass::OutlineRecipe>(recipe);
    }
    void fill(const glass::GlassRecipe& recipe) override;

    void show_close_shape_params(QWidget* panel_area);
    std::vector<std::string> get_close_shape_commands() const { return editor.lines(); }

    // Without a glass: the closed-shape glass of the command list at the
    // sliders' strength and area into close_shape_glass (emptied first); a
    // stop says why on the console and in the status bar, marks the line that
    // stopped it and leaves the preview; a refusal is shown and returned for
    // Save. Then composes.
    Refusal update_close_shape_image(const glass::GlassBuffer* glass = nullptr);

    // The lens of the glass; its changes regenerate once the list has lines.
    LensControls lens{[this](const char*) {
        if (!editor.lines().empty()) {
            update_close_shape_image();
        }
    }};

    // Told of each change the designer makes to Effect Strength and Effect
    // Area ("Effect Strength"), as the window's Undo takes it: one drag of a
    // slider is one step, and so is each key or click beside the handle. The
    // writes of fill and Undo itself are not told; the lens and the command
    // list tell their own.
    StepTold recorded;

private:
    // The two sliders' positions.
    struct Sliders {
        double strength;
        double area;
        bool operator==(const Sliders&) const = default;
    };
    Sliders _sliders() const {
        return {close_shape_params.distortion.get(), close_shape_params.region.get()};
    }
    // A slider moved: its number follows, the glass regenerates once the
    // list has lines, and the designer's move is told.
    void _slider_changed(const char* widget, const char* caption);
    // Writes the sliders as no step, then regenerates once.
    void _write_sliders(const Sliders& to);

    PanelContext context_;
    std::optional<glass::Highlight> highlight_;
    glass::LensFieldCache lens_cache_;
    StepRuns runs_;
    ProgramWrites writes_{[this] { recorded_ = _sliders(); }};
    Sliders recorded_ = _sliders();
};
