#pragma once

#include <QPointer>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_editor.h"
#include "glass/glass_buffer.h"
#include "glass/glass_distance_field.h"
#include "glass/svg_import.h"
#include "glass/vector_path.h"
#include "glass_ui/param_value.h"
#include "panel_context.h"
#include "shape_panel.h"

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
    void clear_stored_glass() override { custom_glass.reset(); }
    std::optional<SavePlan> plan_save() override;
    std::optional<DragTarget> drag_target() override;
    std::string describe_failure(const std::exception& e) const override;
    std::optional<glass::GlassRecipe> recipe() const override;
    bool takes(const glass::GlassRecipe& recipe) const override {
        return std::holds_alternative<glass::StrokePathRecipe>(recipe);
    }
    void fill(const glass::GlassRecipe& recipe) override;

    // The Stroke field as a whole number; 30 when it holds none. OK and Save
    // both use it, so the preview is the glass Save writes.
    long long stroke_width() const;

    void show_custom_path_params(QWidget* panel_area);
    void add_path_command() { editor.add(); }
    void insert_predefined_command(const QString& command) { editor.insert(command); }
    void delete_selected_path_command() { editor.delete_selected(); }
    void clear_path_commands() { editor.clear(); }
    void show_all_path_commands() { editor.show_all(); }
    void show_custom_path_help() { editor.show_help(); }
    std::vector<std::string> get_custom_path_commands() const { return editor.lines(); }

    // Stroke width 0 without a glass does nothing. Without a glass: makes the
    // stroke glass of the lines and stores it in custom_glass (emptied
    // first); lines the parser refuses are marked in the list, a path without
    // points makes none and says so on the console. Then composes the glass,
    // sized by its header, at the shape centre.
    void update_custom_path_image(long long stroke_width, const glass::GlassBuffer* glass = nullptr);

private:
    PanelContext context_;
    long long last_stroke_ = 30;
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
    void clear_stored_glass() override { close_shape_glass.reset(); }
    std::optional<SavePlan> plan_save() override;
    std::optional<DragTarget> drag_target() override;
    std::string describe_failure(const std::exception& e) const override;
    std::optional<glass::GlassRecipe> recipe() const override;
    bool takes(const glass::GlassRecipe& recipe) const override {
        return std::holds_alternative<glass::OutlineRecipe>(recipe);
    }
    void fill(const glass::GlassRecipe& recipe) override;

    void show_close_shape_params(QWidget* panel_area);
    void add_close_shape_path_command() { editor.add(); }
    void insert_close_shape_predefined_command(const QString& command) { editor.insert(command); }
    void delete_selected_close_shape_command() { editor.delete_selected(); }
    void clear_close_shape_commands() { editor.clear(); }
    void show_all_close_shape_commands() { editor.show_all(); }
    void show_close_shape_help() { editor.show_help(); }
    std::vector<std::string> get_close_shape_commands() const { return editor.lines(); }

    // Without a glass: the closed-shape glass of the command list at the
    // sliders' strength and area into close_shape_glass (emptied first); a
    // stop says why on the console and in the status bar, marks the line that
    // stopped it and leaves the preview. Then composes.
    void update_close_shape_image(const glass::GlassBuffer* glass = nullptr);

private:
    PanelContext context_;
};

// The Load SVG panel: one drawable of an SVG file (the first by default,
// chosen in "Path:") or the whole drawing ("All paths"), at the "Scale:"
// percentage, with its own strength and area sliders. Browse, the sliders,
// Scale and Path preview at once, and Save writes what the preview shows:
// both make the glass from the drawing the panel keeps. Its values survive
// shape changes and Reset.
class SvgPanel final : public ShapePanel {
public:
    explicit SvgPanel(PanelContext context);

    struct Params {
        glass::ui::WholeValue distortion;
        glass::ui::WholeValue region;
    };
    Params svg_params;
    glass::ui::TextValue svg_distortion_display{"0"};
    glass::ui::TextValue svg_region_display{"0"};
    // The "Scale:" field, a percentage above 0.
    glass::ui::TextValue svg_scale{"100"};
    QPointer<QLineEdit> svg_file_entry;
    QPointer<QComboBox> svg_path_combo;
    // Every drawable of a load, with its element, its fill and its clips.
    using LoadedSvg = glass::SvgLoadResult;
    // The last load that read its file; nothing before the first.
    std::shared_ptr<const LoadedSvg> parsed_svg;
    // The outline lines of the chosen path of the last load that found one,
    // at the scale of the last preview (none for all paths).
    std::vector<std::string> commands;
    std::optional<glass::GlassBuffer> load_svg_glass;
    // The strength "Fit strength" sets: the largest that fits, known when
    // the last preview did not fit the signed byte.
    std::optional<int> fitting_strength;

    // The text of "SVG File:", kept while the panel is away.
    glass::ui::TextValue svg_file{""};

    std::string_view shape_name() const override { return "Load SVG"; }
    void show_params(QWidget* panel_area) override { show_load_svg_params(panel_area); }
    void first_preview() override { update_load_svg_image(); }
    std::optional<SavePlan> plan_save() override;
    std::optional<DragTarget> drag_target() override;
    std::string describe_failure(const std::exception& e) const override;
    // The file of the last load that found a path, the chosen path, the
    // scale and the sliders; nothing before such a load.
    std::optional<glass::GlassRecipe> recipe() const override;
    bool takes(const glass::GlassRecipe& recipe) const override {
        return std::holds_alternative<glass::SvgRecipe>(recipe);
    }
    // Loads the recipe's file and chooses its path at its scale.
    void fill(const glass::GlassRecipe& recipe) override;

    void show_load_svg_params(QWidget* panel_area);
    void update_svg_display(std::string_view param_type);
    void browse_svg_file();
    void load_svg_from_file(const std::string& file);
    void confirm_svg_settings();
    void show_svg_paths();
    void copy_vector_paths();
    // Picks the path (0-based) that the preview, Save and the lines use, and
    // previews it.
    void choose_svg_path(std::size_t index);
    // Picks the whole drawing, and previews it.
    void choose_all_paths();
    std::size_t chosen_svg_path() const { return chosen_path_; }
    bool all_paths_chosen() const { return all_paths_; }
    // Sets the strength slider to the largest strength that fits.
    void fit_strength();
    std::vector<std::string> get_svg_commands() const { return commands; }

    // The glass of the drawing the panel keeps, with the sliders' strength
    // and area, of the chosen path (or all) at the Scale field's value. What
    // makes no glass is named in the status bar, with the field that can
    // mend it framed.
    void update_load_svg_image(const glass::GlassBuffer* glass = nullptr);

private:
    void fill_path_combo();
    // The lines of the chosen path at the Scale field's value; false, with
    // the field framed and the reason in the status bar, for a scale that is
    // not a number above 0.
    bool refresh_commands();
    std::optional<double> scale_factor() const;
    // "first path", or "path 3 <rect id=\"frame\">".
    std::string which_path() const;

    PanelContext context_;
    // The path of the last load that found a drawable, as it was given.
    std::string loaded_file_;
    // The last load that found a drawable, often the same as parsed_svg; the
    // chosen path is one of its paths.
    std::shared_ptr<const LoadedSvg> source_ = std::make_shared<const LoadedSvg>();
    std::size_t chosen_path_ = 0;
    bool all_paths_ = false;
    double chosen_scale_ = 1.0;
    // Set while fill() writes the fields, whose observers then wait for the
    // load.
    bool filling_ = false;
};
