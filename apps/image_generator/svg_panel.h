#pragma once

#include <QPointer>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "glass/glass_buffer.h"
#include "glass_ui/param_value.h"
#include "lens_controls.h"
#include "panel_context.h"
#include "recipes/svg_drawing_glass.h"
#include "shape_panel.h"
#include "step_runs.h"
#include "svg/svg_import.h"
#include "svg_elements.h"
#include "svg_follow.h"

class QLineEdit;
class QSlider;
class QTimer;

// The Load SVG panel: one drawable of an SVG file (the first by default,
// chosen in "Path:") or the whole drawing ("All paths"), at the "Scale:"
// percentage, with its own strength and area sliders. Browse, the sliders,
// Scale and Path preview at once, and Save writes what the preview shows:
// both make the glass from the drawing the panel keeps. Its values survive
// shape changes and Reset.
//
// The glass, the preview, Save and Save Recipe are always of the file named
// in "SVG File:": while that file has no drawing of its own (a load that
// failed, nothing to draw, a name typed and not yet read) the panel holds no
// glass and the preview shows the plain pattern.
//
// A slider step reuses the drawing's pieces and their fields (made again
// only for another file, path or scale), so it is a direct regeneration, as
// in every panel. Scale is the one value that waits: a percentage typed
// into it regenerates once the typing pauses for scale_pause_ms (or at
// Enter, Confirm or Save), never at each key, since each new scale makes
// the pieces anew.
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
    static constexpr int scale_pause_ms = 350;
    // "Strokes", beside "Path:": what a viewer strokes is glass too, as the
    // recipe's "strokes" says; off, the fills alone.
    glass::ui::FlagValue svg_strokes{false};
    // "Crop to page", beside "Strokes": only what lies on the file's page is
    // glass, as a viewer shows it, as the recipe's "crop" says; off, the
    // artwork past the page's edge too.
    glass::ui::FlagValue svg_crop{true};
    QPointer<QLineEdit> svg_file_entry;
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
    // Names `file` in "SVG File:", reads it and previews its first path: what
    // Browse, Enter in the field, Confirm and a dropped file do. One step of
    // Undo.
    void open_file(const std::string& file);
    // Reads `file` as the panel's drawing, first path chosen, and follows it
    // on disk; true when it holds something to draw, which the caller then
    // previews. Otherwise the panel holds no drawing, the Path list is empty,
    // the preview shows the plain pattern and the status bar says why.
    bool load_svg_from_file(const std::string& file);
    // The artwork file changed on disk (saved again from the vector editor):
    // reads it again, keeps the chosen path (by id, else by number) and
    // previews the new glass; nothing is written until Save. A file that is
    // gone or cannot be read keeps the last good drawing and glass, and the
    // status bar says why; once it is written again (also after a delete) it
    // is read again.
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
    // The elements ticked, as a recipe names them ("2,5-7"), and the layer
    // chosen; empty for none. Each previews at once and is a step of Undo.
    void choose_elements(const std::string& elements);
    void choose_layer(const std::string& layer);
    const std::string& chosen_elements() const { return elements_; }
    const std::string& chosen_layer() const { return layer_; }
    // Sets the strength slider to the largest strength that fits.
    void fit_strength();
    // What a pause in the typing of Scale, or Enter in it, does: the glass at
    // the scale typed, one step of Undo.
    void scale_paused();
    // How many times the drawing's pieces have been made, for each new file,
    // path or scale.
    std::size_t drawings_made() const { return pieces_.made(); }
    std::vector<std::string> get_svg_commands() const { return commands; }

    // The glass of the drawing the panel keeps, with the sliders' strength
    // and area, of the chosen path (or all) at the Scale field's value. What
    // makes no glass is named in the status bar, with the field that can
    // mend it framed; a glass the format cannot hold is returned as the
    // refusal that Confirm and Save report.
    Refusal update_load_svg_image(const glass::GlassBuffer* glass = nullptr);

    // Told of each change the designer makes to the panel's file, Path,
    // Strokes, Crop to page, Scale, sliders or lens, as the window's Undo
    // takes it: what changed ("Effect
    // Strength"), how to go back and forth, and whether it continues the last
    // change of the same value (one drag of a slider is one step).
    std::function<void(const QString& what, std::function<void()> undo, std::function<void()> redo,
                       bool continues)>
        changed;

    // The lens of the glass; its changes regenerate, as the Scale does.
    LensControls lens{[this](const char* widget) { lens_changed(widget); }};

private:
    // What Undo brings back: the named file and its drawing, the choice of
    // path, Strokes, Crop to page, the Scale text, the sliders and the lens.
    struct State {
        std::string named;
        std::string loaded;
        std::shared_ptr<const LoadedSvg> parsed;
        std::shared_ptr<const LoadedSvg> source;
        std::size_t chosen_path = 0;
        bool all_paths = false;
        std::string scale;
        bool strokes = false;
        bool crop = true;
        LensControls::Values lens;
        std::string elements;
        std::string layer;
        double strength = 0;
        double area = 0;
        bool operator==(const State&) const = default;
    };
    State _state() const;
    // Writes the state back and previews it once.
    void _restore(const State& state);
    // Tells `changed` of the step from the last recorded state to now.
    void _record(const char* what, bool continues = false);
    // Whether the drawing held is of the file named in "SVG File:".
    bool _named_file_loaded() const;
    // No glass of the named file: the stored glass goes and the preview
    // shows the plain pattern.
    void _show_no_glass();

    // A lens value written: the glass again, and a step of Undo (typing in
    // one field, or a drag of Highlight, goes on as one step).
    void lens_changed(const char* widget);
    // The check boxes beside "Path:": the glass again, and a step of Undo.
    void flag_changed(const char* what);

    // The highlight of the stored glass, when it has one.
    std::optional<glass::Highlight> highlight_;
    void fill_path_combo();
    // The row chosen in "Path:": 0 for all paths, else the path's number.
    void path_chosen(int index);
    // The ticks and the layers of the drawing held, as elements_ and layer_.
    void fill_element_choice();
    // The lines of the chosen path at the Scale field's value; false, with
    // the field framed and the reason in the status bar, for a scale that is
    // not a number above 0.
    bool refresh_commands();
    std::optional<double> scale_factor() const;

    PanelContext context_;
    // The file of the last load, as it was given: followed on disk, and the
    // file of source_ (empty when that load found nothing to draw).
    std::string loaded_file_;
    // The drawing of loaded_file_, often the same as parsed_svg; the chosen
    // path is one of its paths.
    std::shared_ptr<const LoadedSvg> source_ = std::make_shared<const LoadedSvg>();
    std::size_t chosen_path_ = 0;
    bool all_paths_ = false;
    // Follows loaded_file_ on disk, and reloads it when it is written again.
    SvgFollow follow_{[this] { return loaded_file_; }, [this] { reload_changed_file(); }};
    std::string elements_;
    std::string layer_;
    double chosen_scale_ = 1.0;
    // The drawing, path and scale `commands` were made for.
    std::weak_ptr<const LoadedSvg> commands_drawing_;
    std::size_t commands_path_ = 0;
    double commands_scale_ = 0.0;
    // Whether the preview has told the console what the drawing holds since
    // the last load or choice of path.
    bool drawing_told_ = false;
    // Set while fill() or Undo writes the fields, whose observers then wait
    // for the load.
    bool filling_ = false;
    // The sliders' drags, each one step of Undo.
    StepRuns slider_runs_;
    // The pause after a key in Scale, after which it regenerates.
    std::unique_ptr<QTimer> scale_pause_;
    glass::SvgPiecesCache pieces_;
    // "Path:", "Elements:" and "Layer:", which tell path_chosen,
    // choose_elements and choose_layer.
    SvgElementChoice element_choice_{[this](int row) { path_chosen(row); },
                                     [this](const std::string& elements) { choose_elements(elements); },
                                     [this](const std::string& layer) { choose_layer(layer); }};
    // The state as of the last step told to `changed`.
    State recorded_;
};
