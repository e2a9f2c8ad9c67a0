#pragma once

#include <QPointer>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "glass/glass_buffer.h"
#include "glass_ui/param_value.h"
#include "lens_controls.h"
#include "panel_context.h"
#include "shape_panel.h"
#include "svg/svg_import.h"

class QComboBox;
class QFileSystemWatcher;
class QLineEdit;

// The Load SVG panel: one drawable of an SVG file (the first by default,
// chosen in "Path:") or the whole drawing ("All paths"), at the "Scale:"
// percentage, with its own strength and area sliders. Browse, the sliders,
// Scale and Path preview at once, and Save writes what the preview shows:
// both make the glass from the drawing the panel keeps. Its values survive
// shape changes and Reset.
class SvgPanel final : public ShapePanel {
public:
    explicit SvgPanel(PanelContext context);
    ~SvgPanel() override;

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
    // The artwork file changed on disk (saved again from the vector editor):
    // reads it again, keeps the chosen path (by id, else by number) and
    // previews the new glass; nothing is written until Save. A file that is
    // gone or cannot be read keeps the last good drawing and glass, and the
    // status bar says why.
    void reload_changed_file();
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
    // mend it framed; a glass the format cannot hold is returned as the
    // refusal that Confirm and Save report.
    Refusal update_load_svg_image(const glass::GlassBuffer* glass = nullptr);

    // The lens of the glass; its changes regenerate, as the Scale does.
    LensControls lens{[this](const char*) { lens_changed(); }};

private:
    void lens_changed();
    // The highlight of the stored glass, when it has one.
    std::optional<glass::Highlight> highlight_;
    void fill_path_combo();
    // The lines of the chosen path at the Scale field's value; false, with
    // the field framed and the reason in the status bar, for a scale that is
    // not a number above 0.
    bool refresh_commands();
    std::optional<double> scale_factor() const;
    // "first path", or "path 3 <rect id=\"frame\">".
    std::string which_path() const;

    // Follows the file of the last load that found a drawable.
    void _follow(const std::string& file);

    PanelContext context_;
    std::unique_ptr<QFileSystemWatcher> watcher_;
    // The path of the last load that found a drawable, as it was given.
    std::string loaded_file_;
    // The last load that found a drawable, often the same as parsed_svg; the
    // chosen path is one of its paths.
    std::shared_ptr<const LoadedSvg> source_ = std::make_shared<const LoadedSvg>();
    std::size_t chosen_path_ = 0;
    bool all_paths_ = false;
    double chosen_scale_ = 1.0;
    // Whether the preview has told the console what the drawing holds since
    // the last load or choice of path.
    bool drawing_told_ = false;
    // Set while fill() writes the fields, whose observers then wait for the
    // load.
    bool filling_ = false;
};
