/*
 * Holds what the Load SVG panel has chosen and turns it into a previewed glass. load_svg_from_file
 * reads a drawing into source_; the choosers and the value observers change the state and call
 * update_load_svg_image, which builds a recipe, makes the glass from it and stores it for Save and
 * for dragging. _record then compares the state with the last recorded one and tells the
 * difference as an Undo step, and _restore goes back to such a state. While filling_ is set, the
 * program itself is writing the values, and the observers neither preview nor record.
 */
#include "svg_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "console.h"
#include "feedback.h"
#include "fields/glass_generator.h"
#include "glass/errors.h"
#include "glass_ui/bindings.h"
#include "glass_ui/dialogs.h"
#include "glass_ui/guard.h"
#include "glass_ui/whole_number.h"
#include "panel_helpers.h"
#include "preview.h"
#include "recipes/svg_drawing_glass.h"
#include "support/text_number.h"
#include "svg/svg_choice.h"
#include "svg/svg_import.h"
#include "svg_elements.h"
#include "svg_follow.h"
#include "svg_paths_window.h"
#include "widgets.h"

using glass::GlassBuffer;
using namespace panel_widgets;
namespace console = glass::console;

SvgPanel::SvgPanel(PanelContext context) : context_(context) {
    svg_params.distortion.set_observer([this] { update_svg_display("distortion"); });
    svg_params.region.set_observer([this] { update_svg_display("region"); });
    scale_pause_ = std::make_unique<QTimer>();
    scale_pause_->setSingleShot(true);
    scale_pause_->setInterval(scale_pause_ms);
    QObject::connect(scale_pause_.get(), &QTimer::timeout, scale_pause_.get(),
                     [this] { glass::ui::run_guarded("Error in Scale", [this] { scale_paused(); }); });
    svg_strokes.set_observer([this] { flag_changed("Strokes"); });
    svg_crop.set_observer([this] { flag_changed("Crop to page"); });
    // Each write restarts the running timer, so 2, 25 and 250 typed in quick succession make one
    // glass, that of 250.
    svg_scale.set_observer([this] {
        if (!filling_) {
            scale_pause_->start();
        }
    });
    svg_file.set_observer([this] {
        // A name typed over the loaded file's: until Enter or Confirm reads
        // it, the panel has no glass of it.
        if (!filling_ && svg_file_entry && !loaded_file_.empty()) {
            if (_named_file_loaded()) {
                update_load_svg_image();
            } else if (load_svg_glass || source_ == parsed_svg) {
                _show_no_glass();
                context_.feedback.note(
                    QStringLiteral("%1 is not read yet: press Enter or Confirm to load it.")
                        .arg(QString::fromStdString(svg_file.get())));
            }
        }
    });
    // The first change is compared with, and undone to, the values as they stand here.
    recorded_ = _state();
}

SvgPanel::~SvgPanel() = default;

// What _record compares and _restore puts back: a value missing here would make no step and would
// not return with Undo. The drawings are held by shared pointers, so a recorded state keeps its
// drawing alive and going back to another file needs no reading.
SvgPanel::State SvgPanel::_state() const {
    return {svg_file.get(),
            loaded_file_,
            parsed_svg,
            source_,
            chosen_path_,
            all_paths_,
            svg_scale.get(),
            svg_strokes.get(),
            svg_crop.get(),
            lens.values(),
            elements_,
            layer_,
            svg_params.distortion.get(),
            svg_params.region.get()};
}

// Runs at the timer's end and at Enter; stopping the timer keeps Enter from being followed by the
// same work a moment later.
void SvgPanel::scale_paused() {
    scale_pause_->stop();
    if (svg_file_entry && _named_file_loaded()) {
        update_load_svg_image();
    }
    _record("Scale");
}

void SvgPanel::_record(const char* what, bool continues) {
    State now = _state();
    // A value changed and put back before it was recorded is no step: Scale typed from 100 to 10
    // and back within the pause ends here.
    if (now == recorded_) {
        return;
    }
    if (changed) {
        // Each closure owns a full copy of its state, so going back or forth does not depend on
        // the steps between. recorded_ may be replaced only after the first closure has copied it.
        changed(
            QString::fromLatin1(what), [this, s = recorded_] { _restore(s); },
            [this, s = now] { _restore(s); }, continues);
    }
    recorded_ = std::move(now);
}

void SvgPanel::_restore(const State& state) {
    scale_pause_->stop();
    // Previewed one by one, these writes would show mixtures of the old and the new state, and
    // each would be recorded as a step of its own.
    filling_ = true;
    svg_file.set(state.named);
    svg_scale.set(state.scale);
    svg_strokes.set(state.strokes);
    svg_crop.set(state.crop);
    lens.write(state.lens);
    svg_params.distortion.set(state.strength);
    svg_params.region.set(state.area);
    filling_ = false;
    // Compared before loaded_file_ is overwritten below. For the same file the watch stays as it
    // is; only another one has to be followed anew.
    const bool same_file = state.loaded == loaded_file_ && state.source != nullptr;
    loaded_file_ = state.loaded;
    parsed_svg = state.parsed;
    // The other methods read source_ without a null check, so a state without a drawing gets an
    // empty one.
    source_ = state.source ? state.source : std::make_shared<const LoadedSvg>();
    chosen_path_ = state.chosen_path < source_->paths.size() ? state.chosen_path : 0;
    all_paths_ = state.all_paths;
    elements_ = state.elements;
    layer_ = state.layer;
    drawing_told_ = false;
    commands.clear();
    if (!same_file && !loaded_file_.empty()) {
        follow_.follow(loaded_file_);
    }
    fill_path_combo();
    fill_element_choice();
    // Read back from the members rather than copied from `state`, since the drawing and the path
    // may have been replaced by fallbacks above.
    recorded_ = _state();
    if (!svg_file_entry) {
        return;  // Previewed the next time the panel opens.
    }
    if (_named_file_loaded()) {
        update_load_svg_image();
    } else {
        _show_no_glass();
    }
}

// True only when the field holds exactly the name the drawing was loaded under. The recipe and
// Save both ask this, so that the glass of one file is not made or written under the name of
// another.
bool SvgPanel::_named_file_loaded() const {
    return !source_->paths.empty() && svg_file.get() == loaded_file_;
}

// Drops the glass and what was worked out with it, but leaves source_ alone: typing the loaded
// name back makes the glass again without reading the file.
void SvgPanel::_show_no_glass() {
    context_.preview.end_opened_glass();
    load_svg_glass.reset();
    fitting_strength.reset();
    commands.clear();
    context_.preview.show(context_.preview.bare());
}

void SvgPanel::lens_changed(const char* widget) {
    if (filling_) {
        return;
    }
    if (svg_file_entry && _named_file_loaded()) {
        glass::ui::run_guarded("Error in the lens", [this] { update_load_svg_image(); });
    }
    const bool continues = lens.continues(widget);
    // Recorded whether or not a glass was made, so that Undo can also go back from a value that
    // was refused.
    _record(LensControls::caption_of(widget), continues);
}

// `what` serves twice: "Strokes" gives the guard its "Error in Strokes" and the Undo step its
// name.
void SvgPanel::flag_changed(const char* what) {
    if (filling_) {
        return;
    }
    if (svg_file_entry && _named_file_loaded()) {
        glass::ui::run_guarded(std::string("Error in ") + what, [this] { update_load_svg_image(); });
    }
    _record(what);
}

std::optional<glass::GlassRecipe> SvgPanel::recipe() const {
    if (!_named_file_loaded()) {
        return std::nullopt;
    }
    // A recipe counts paths from 1, so chosen_path_ 0 is path 1. When the Scale text is unusable,
    // the last factor that refresh_commands accepted stands in.
    glass::SvgRecipe r{loaded_file_,
                       static_cast<long long>(chosen_path_) + 1,
                       scale_factor().value_or(chosen_scale_),
                       static_cast<int>(svg_params.distortion.whole()),
                       static_cast<int>(svg_params.region.whole()),
                       all_paths_};
    r.strokes = svg_strokes.get();
    r.crop = svg_crop.get();
    r.elements = elements_;
    r.layer = layer_;
    // Lens values with a problem stay out of the recipe without a word here; update_load_svg_image
    // reports the problem before it asks for the recipe.
    if (!lens.problem()) {
        lens.apply(r);
    }
    return r;
}

namespace {

// The shortest percentage text that gives back exactly `scale` as the Scale
// field reads it (text / 100).
std::string percent_text(double scale) {
    // For 0.125, one digit gives "1e+01" and two give "12", neither of which reads back as 0.125;
    // three give "12.5", which does. Seventeen significant digits are enough to tell any two
    // doubles apart.
    for (int digits = 1; digits <= 17; ++digits) {
        char text[40];
        std::snprintf(text, sizeof text, "%.*g", digits, scale * 100.0);
        const auto read = glass::parse_plain_decimal(text);
        if (read && *read / 100.0 == scale) {
            return text;
        }
    }
    // Reached when no text reads back exactly, as multiplying by 100 and dividing again can miss
    // the factor by a rounding step.
    return glass::format_path_number(glass::PathNumber{scale * 100.0});
}

}  // namespace

void SvgPanel::fill(const glass::GlassRecipe& recipe) {
    // std::get throws for a recipe of another shape, so the caller has to ask takes() first.
    const auto& r = std::get<glass::SvgRecipe>(recipe);
    filling_ = true;
    lens.fill(r);
    svg_strokes.set(r.strokes);
    svg_crop.set(r.crop);
    svg_params.distortion.set(r.strength);
    svg_params.region.set(r.area);
    svg_scale.set(percent_text(r.scale));
    svg_file.set(r.file);
    filling_ = false;
    if (!load_svg_from_file(r.file)) {
        // The filled values become the base that the next change is compared with, without being a
        // step themselves.
        recorded_ = _state();
        return;  // The load failed or found no path, and said so.
    }
    // Set after the load, which clears both, and before the choice below, whose preview reads
    // them. choose_svg_path and choose_all_paths leave them in place, unlike path_chosen.
    elements_ = r.elements;
    layer_ = r.layer;
    fill_element_choice();
    // The recipe's path 1 is index 0 here. The lower bound comes first because 0 or a negative
    // number would turn into a huge index in the cast.
    if (r.all_paths) {
        choose_all_paths();
    } else if (r.path >= 1 && static_cast<std::size_t>(r.path - 1) < source_->paths.size()) {
        choose_svg_path(static_cast<std::size_t>(r.path - 1));
    } else {
        context_.feedback.note(
            QStringLiteral("The SVG has no path %1; the first path is shown.").arg(r.path));
        update_load_svg_image();
    }
    recorded_ = _state();
}

void SvgPanel::show_load_svg_params(QWidget* panel_area) {
    QWidget* panel = new_panel(panel_area, "load_svg_panel");
    auto* grid = static_cast<QGridLayout*>(panel->layout());
    // Flush with the "Shape:" line above, as the other panels are.
    grid->setContentsMargins(0, 5, 0, 5);

    // Every row keeps its natural width, so labels stay beside their fields
    // in a maximised window.
    auto* file_row = new QWidget(panel);
    auto* file_layout = new QHBoxLayout(file_row);
    file_layout->setContentsMargins(0, 5, 0, 5);
    file_layout->addWidget(new QLabel(QStringLiteral("SVG File:"), file_row));
    svg_file_entry = entry("svg_file_entry", 35, file_row);
    glass::ui::bind(svg_file_entry, svg_file);
    QObject::connect(svg_file_entry, &QLineEdit::returnPressed, svg_file_entry, [this] {
        glass::ui::run_guarded("Error in SVG File", [this] { open_file(svg_file.get()); });
    });
    file_layout->addWidget(svg_file_entry);
    auto* browse = button(QStringLiteral("Browse"), "svg_browse_button", 8, file_row);
    connect_guarded(browse, "Error in SVG Browse", [this] { browse_svg_file(); });
    file_layout->addWidget(browse);
    auto* show_path = button(QStringLiteral("Show Path"), "show_path_button", 10, file_row);
    connect_guarded(show_path, "Error in Show Path", [this] { show_svg_paths(); });
    file_layout->addWidget(show_path);
    file_layout->addStretch(1);
    grid->addWidget(file_row, 0, 0);

    auto* choice_row = new QWidget(panel);
    auto* choice_layout = new QHBoxLayout(choice_row);
    choice_layout->setContentsMargins(0, 0, 0, 0);
    choice_layout->addWidget(new QLabel(QStringLiteral("Path:"), choice_row));
    choice_layout->addWidget(element_choice_.show_paths(choice_row));
    auto* strokes = new QCheckBox(QStringLiteral("Strokes"), choice_row);
    strokes->setObjectName(QStringLiteral("svg_strokes_check"));
    strokes->setToolTip(
        QStringLiteral("What the drawing strokes (lines, rings, outline icons) is glass too"));
    glass::ui::bind(strokes, svg_strokes);
    choice_layout->addWidget(strokes);
    auto* crop = new QCheckBox(QStringLiteral("Crop to page"), choice_row);
    crop->setObjectName(QStringLiteral("svg_crop_check"));
    crop->setToolTip(QStringLiteral(
        "Only what lies on the file's page is glass, as a viewer shows it; off, artwork past the page's "
        "edge too"));
    glass::ui::bind(crop, svg_crop);
    choice_layout->addWidget(crop);
    choice_layout->addSpacing(10);
    choice_layout->addWidget(new QLabel(QStringLiteral("Scale:"), choice_row));
    auto* scale = entry("svg_scale_entry", 6, choice_row);
    glass::ui::bind(scale, svg_scale);
    scale->setToolTip(QStringLiteral("The glass's size as a percentage of the SVG's size at 100 %"));
    QObject::connect(scale, &QLineEdit::returnPressed, scale,
                     [this] { glass::ui::run_guarded("Error in Scale", [this] { scale_paused(); }); });
    choice_layout->addWidget(scale);
    choice_layout->addWidget(new QLabel(QStringLiteral("%"), choice_row));
    choice_layout->addStretch(1);
    grid->addWidget(choice_row, 1, 0);

    grid->addWidget(element_choice_.show(panel), 2, 0);
    // The lists have just been built empty, while the drawing and the choice may be held from an
    // earlier showing of the panel.
    fill_path_combo();
    fill_element_choice();

    // The Profile comes first: the classic sliders below it, and Fit
    // strength, are only there for the classic glass, the one that reads
    // them.
    auto* effects = new QWidget(panel);
    auto* effect_grid = new QGridLayout(effects);
    effect_grid->setContentsMargins(0, 0, 0, 10);
    effect_grid->setColumnStretch(slider_grid_columns, 1);
    const SliderRow strength =
        slider_row(effects, QStringLiteral("Effect Strength:"), "distortion_slider", "distortion_display",
                   150, svg_params.distortion, svg_distortion_display);
    const SliderRow area = slider_row(effects, QStringLiteral("Effect Area:"), "region_slider",
                                      "region_display", 150, svg_params.region, svg_region_display);
    std::vector<QWidget*> classic_only;
    for (const auto& [row, widgets] : {std::pair{0, strength}, std::pair{1, area}}) {
        // The sliders are new each time the panel is built, so the runs have to be told of them
        // again.
        slider_runs_.watch(widgets.slider);
        add_slider_row(effect_grid, row, widgets);
        classic_only.insert(classic_only.end(),
                            {widgets.caption, widgets.slider, widgets.number, widgets.unit});
    }
    auto* actions = new QWidget(effects);
    auto* action_layout = new QHBoxLayout(actions);
    action_layout->setContentsMargins(0, 0, 0, 0);
    auto* confirm = button(QStringLiteral("Confirm"), "confirm_button", 15, actions);
    connect_guarded(confirm, "Error in Confirm", [this] { confirm_svg_settings(); });
    action_layout->addWidget(confirm);
    auto* fit = button(QStringLiteral("Fit strength"), "fit_strength_button", 15, actions);
    fit->setToolTip(
        QStringLiteral("Set Effect Strength to the largest strength whose glass fits the format"));
    connect_guarded(fit, "Error in Fit strength", [this] { fit_strength(); });
    action_layout->addWidget(fit);
    classic_only.push_back(fit);
    action_layout->addStretch(1);
    // The span includes the stretch column, whose index is slider_grid_columns.
    effect_grid->addWidget(actions, 2, 0, 1, slider_grid_columns + 1);
    lens.show(panel, 3, std::move(classic_only));
    grid->addWidget(effects, 4, 0);
    panel->show();
}

void SvgPanel::fill_path_combo() {
    element_choice_.fill_paths(*source_, all_paths_, chosen_path_);
}

void SvgPanel::fill_element_choice() {
    element_choice_.fill(*source_, elements_, layer_);
}

void SvgPanel::choose_elements(const std::string& elements) {
    elements_ = elements;
    // Lets the next preview tell the drawing's notes again, which it otherwise keeps back after
    // the first time.
    drawing_told_ = false;
    fill_element_choice();
    if (svg_file_entry && _named_file_loaded()) {
        update_load_svg_image();
    }
    _record("Elements");
}

void SvgPanel::choose_layer(const std::string& layer) {
    layer_ = layer;
    drawing_told_ = false;
    fill_element_choice();
    if (svg_file_entry && _named_file_loaded()) {
        update_load_svg_image();
    }
    _record("Layer");
}

// The text "250" gives 2.5. Nothing comes back for a text that does not parse, is not finite or is
// not above 0; refresh_commands then refuses, while recipe() falls back to the last accepted
// factor.
std::optional<double> SvgPanel::scale_factor() const {
    const std::string text(glass::trim_ascii_space(svg_scale.get()));
    const auto percent = glass::parse_plain_decimal(text);
    if (!percent || !std::isfinite(*percent) || !(*percent > 0.0)) {
        return std::nullopt;
    }
    return *percent / 100.0;
}

bool SvgPanel::refresh_commands() {
    // Without a drawing there is nothing to refuse: the caller goes on and finds that there is no
    // recipe.
    if (source_->paths.empty()) {
        return true;
    }
    const std::optional<double> scale = scale_factor();
    if (!scale) {
        context_.feedback.regeneration_failed(
            "svg_scale_entry", QStringLiteral("Scale must be a percentage above 0, such as 100 or 250."));
        return false;
    }
    // The lines belong to a single path. Emptied for all paths, they are made anew by the first
    // condition below when one path is chosen again.
    if (all_paths_) {
        commands.clear();
    } else if (commands.empty() || commands_drawing_.lock() != source_ || commands_path_ != chosen_path_ ||
               commands_scale_ != *scale) {
        // The lines of a large path take many times a slider step's glass:
        // made again for another drawing, path or scale only.
        glass::SvgChoice choice =
            glass::choose_svg_path(source_->paths, source_->elements, {chosen_path_, *scale});
        commands = std::move(choice.lines);
        // Held weakly, so the cache does not keep an old drawing alive. A freed drawing locks to
        // null, so a new one at the same address is not mistaken for it.
        commands_drawing_ = source_;
        commands_path_ = chosen_path_;
        commands_scale_ = *scale;
    }
    chosen_scale_ = *scale;
    return true;
}

void SvgPanel::path_chosen(int index) {
    // A path chosen in "Path:" is the glass: the ticks and the layer, which
    // would take its place, go.
    elements_.clear();
    layer_.clear();
    fill_element_choice();
    // Row 0 is all paths and row 3 is the path at index 2; a negative index chooses nothing.
    if (index == 0) {
        choose_all_paths();
    } else if (index > 0) {
        choose_svg_path(static_cast<std::size_t>(index - 1));
    }
    _record("Path");
}

void SvgPanel::choose_svg_path(std::size_t index) {
    if (index >= source_->paths.size()) {
        return;
    }
    chosen_path_ = index;
    all_paths_ = false;
    drawing_told_ = false;
    console::line("Chosen path: " + std::to_string(index + 1) + " of " +
                  std::to_string(source_->paths.size()) + ", " +
                  glass::svg_element_label(source_->elements[index]));
    // Only the first svg_report_limit paths have a row of their own; a path beyond them, as a
    // recipe can name, has none to show.
    if (index < glass::svg_report_limit) {
        element_choice_.show_path_chosen(static_cast<int>(index) + 1);
    }
    update_load_svg_image();
}

void SvgPanel::choose_all_paths() {
    if (source_->paths.empty() && source_->instance_paths.empty()) {
        return;
    }
    all_paths_ = true;
    drawing_told_ = false;
    console::line("Chosen: all paths, " +
                  std::to_string(source_->paths.size() + source_->instance_paths.size()) +
                  " drawable elements");
    element_choice_.show_path_chosen(0);
    update_load_svg_image();
}

void SvgPanel::fit_strength() {
    // Each preview takes this value from the outcome of its glass, so it fits the values now
    // shown; empty means that no other strength was offered.
    if (!fitting_strength) {
        context_.feedback.note(QStringLiteral("The glass fits at this strength; nothing to fit."));
        return;
    }
    // The slider's write previews the glass at the new strength.
    svg_params.distortion.set(*fitting_strength);
}

void SvgPanel::update_svg_display(std::string_view param_type) {
    // The numbers beside the sliders follow the program's writes too; filling_ holds back only the
    // preview and the step further down.
    if (param_type == "distortion") {
        svg_distortion_display.set(std::to_string(svg_params.distortion.whole()));
    } else if (param_type == "region") {
        svg_region_display.set(std::to_string(svg_params.region.whole()));
    }
    // Live as the Circle panel's sliders: no Confirm is needed to see it.
    // Before a load there is nothing to see, and nothing to say at each step.
    if (filling_) {
        return;
    }
    if (svg_file_entry && _named_file_loaded()) {
        update_load_svg_image();
    }
    const bool strength = param_type == "distortion";
    // The names passed have to be the sliders' object names, by which the runs find them. During
    // one drag the first change begins a step and the later ones go on with it, so the whole drag
    // is undone at once.
    _record(strength ? "Effect Strength" : "Effect Area",
            slider_runs_.continues(strength ? "distortion_slider" : "region_slider"));
}

void SvgPanel::browse_svg_file() {
    const auto chosen = context_.dialogs.open_file_name(
        context_.root, {QStringLiteral("Select SVG File"),
                        QString(),
                        {QStringLiteral("SVG files (*.svg)"), QStringLiteral("All files (*)")}});
    if (!chosen) {
        return;
    }
    open_file(chosen->toStdString());
}

void SvgPanel::open_file(const std::string& file) {
    // Without this, the field's observer would say that the new name is not read yet, just before
    // it is read.
    filling_ = true;
    svg_file.set(file);
    filling_ = false;
    // What Save would write, at once.
    if (load_svg_from_file(file) && svg_file_entry) {
        update_load_svg_image();
    }
    // A load that failed is recorded as well: it has put an empty drawing in place of the former
    // one, which Undo brings back.
    _record("SVG File");
}

bool SvgPanel::load_svg_from_file(const std::string& file) {
    // Whatever the load gives, the drawing of another file is gone.
    source_ = std::make_shared<const LoadedSvg>();
    chosen_path_ = 0;
    all_paths_ = false;
    elements_.clear();
    layer_.clear();
    drawing_told_ = false;
    commands.clear();
    loaded_file_ = file;
    // Followed also when it cannot be read now: saved again, it is read.
    follow_.follow(file);
    // The old glass goes before the reading starts, so that a load that fails leaves the bare
    // preview and not the glass of the former file.
    _show_no_glass();
    glass::SvgLoadResult loaded;
    std::string error;
    // The lines are made for the chosen path and scale at each preview.
    if (!read_svg(file, loaded, error)) {
        parsed_svg = source_;
        fill_path_combo();
        fill_element_choice();
        const QString message = QString::fromStdString(glass::svg_load_error_message(error));
        context_.feedback.note(message);
        context_.dialogs.show_error(context_.root, QStringLiteral("Error"), message);
        return false;
    }
    parsed_svg = std::make_shared<const LoadedSvg>(std::move(loaded));
    // A file that was read but has no path stays in parsed_svg, which the path window and its
    // copying use, while source_ remains empty so that no glass is made of it.
    if (parsed_svg->paths.empty()) {
        fill_path_combo();
        fill_element_choice();
        context_.feedback.note(nothing_to_draw(file, *parsed_svg));
        return false;
    }
    source_ = parsed_svg;
    fill_path_combo();
    fill_element_choice();
    // The lines are made at the next preview, which reads the Scale field;
    // a large file loads without making them twice.
    if (!source_->left_out.empty()) {
        context_.feedback.note(QString::fromStdString("Not drawn as glass: " + left_out_text(*source_)));
    }
    // The preview is left to the caller, since fill still has to set the elements, the layer and
    // the path.
    return true;
}

void SvgPanel::reload_changed_file() {
    if (loaded_file_.empty()) {
        return;
    }
    const QString file = QString::fromStdString(loaded_file_);
    // Done before the reading, and so also when that fails: the next write of the file is still
    // noticed.
    follow_.follow_again(loaded_file_);
    // Without a good glass of this file, there is none to keep.
    const QString kept = source_->paths.empty()
                             ? QStringLiteral(".")
                             : QStringLiteral("; the last good glass stays, and Save writes it.");
    // Read into a local first, so that a file caught half written leaves source_ and its glass
    // untouched.
    glass::SvgLoadResult loaded;
    if (!reread_svg(loaded_file_, context_.feedback, kept, loaded)) {
        return;
    }
    // Looked up while source_ is still the old drawing, whose id for the chosen path is needed.
    const std::size_t index = same_path(*source_, chosen_path_, loaded);
    parsed_svg = std::make_shared<const LoadedSvg>(std::move(loaded));
    source_ = parsed_svg;
    chosen_path_ = index;
    drawing_told_ = false;
    commands.clear();
    fill_path_combo();
    fill_element_choice();
    // Not a step of Undo: the file is what it is on disk now.
    recorded_.parsed = parsed_svg;
    // Only the drawing's own fields are brought up to date; taking the whole state anew would
    // swallow a Scale that is typed but not yet recorded.
    recorded_.source = source_;
    recorded_.chosen_path = chosen_path_;
    console::line("Reloaded SVG file: " + loaded_file_);
    if (!svg_file_entry || !_named_file_loaded()) {
        return;  // Shown the next time the panel opens, or the file is named.
    }
    update_load_svg_image();
    // Said only when the reload gave a glass, so that it does not replace the reason why there is
    // none.
    if (load_svg_glass) {
        context_.feedback.note(
            QStringLiteral("Reloaded %1: it changed on disk. Nothing is written until Save.")
                .arg(QFileInfo(file).fileName()),
            file);
    }
}

void SvgPanel::confirm_svg_settings() {
    // A refusal returned by the preview and an exception thrown on the way end in the same box
    // below.
    Refusal refusal;
    try {
        const QString file = QString::fromStdString(svg_file.get());
        if (file.isEmpty() || !QFileInfo::exists(file)) {
            context_.dialogs.show_warning(context_.root, QStringLiteral("Warning"),
                                          QStringLiteral("Please select a valid SVG file first"));
            return;
        }
        const long long strength = svg_params.distortion.whole();
        const long long area = svg_params.region.whole();
        console::line("Confirming SVG settings:");
        console::line("  File: " + file.toStdString());
        console::line("  Effect Strength: " + std::to_string(strength) + "%");
        console::line("  Effect Area: " + std::to_string(area) + "%");
        // Another name than the loaded one: open_file reads, previews and records it and shows its
        // own error box, so nothing is left to do here.
        if (svg_file.get() != loaded_file_) {
            open_file(svg_file.get());
            return;
        }
        refusal = update_load_svg_image();
    } catch (const std::exception& e) {
        refusal = e.what();
    }
    if (refusal) {
        const std::string said = console::spoken(*refusal);
        console::line("Error confirming SVG settings: " + said);
        context_.dialogs.show_error(
            context_.root, QStringLiteral("Error"),
            QStringLiteral("Failed to confirm SVG settings: ") + QString::fromStdString(said));
    }
}

// With nullptr, makes the glass of the panel's present values, stores it and shows it. With a
// glass, as a drag step passes the stored one, skips all of that and only composes it again. A
// returned sentence is for the caller's error box; nothing comes back when the glass was shown or
// when the reason has been told already.
Refusal SvgPanel::update_load_svg_image(const GlassBuffer* glass) {
    if (glass == nullptr) {
        // What a pause in Scale would make is made now.
        scale_pause_->stop();
        context_.preview.end_opened_glass();
        // Dropped before anything can fail: on every early return below, Save and dragging find no
        // glass instead of one made of earlier values.
        load_svg_glass.reset();
        highlight_.reset();
        fitting_strength.reset();
        if (!refresh_commands()) {
            return std::nullopt;
        }
        if (const std::optional<LensControls::Problem> problem = lens.problem()) {
            context_.feedback.regeneration_failed(problem->widget, QString::fromStdString(problem->sentence));
            return problem->sentence;
        }
        const std::optional<glass::GlassRecipe> made_from = recipe();
        if (!made_from) {
            // Nothing loaded yet: the console says so, the designer has done
            // nothing wrong; the preview shows the plain pattern.
            console::line(QCoreApplication::translate("SvgPanel", "没有路径命令").toStdString());
            context_.preview.show(context_.preview.compose_header_sized(GlassBuffer::zeroed(0, 0)));
            return std::nullopt;
        }
        // The drawing of the last load: the file is not read again, and its
        // pieces are made again only for another path or scale.
        glass::GlassOutcome outcome =
            pieces_.glass(source_, loaded_file_, std::get<glass::SvgRecipe>(*made_from));
        fitting_strength = outcome.fitting_strength;
        // This and the copies below are taken before the outcome is moved into take_outcome. The
        // highlight reaches its member only once a glass has been made, so the two are stored
        // together.
        std::optional<glass::Highlight> light = std::move(outcome.highlight);
        const std::vector<std::string> notes = outcome.notes;
        const std::string not_drawn = outcome.not_drawn;
        const bool warned = !outcome.warnings.empty();
        // What the drawing holds is told once for each load or choice, not
        // at every slider step.
        if (drawing_told_) {
            // Empties only the outcome's list; the copy in `notes` still serves the status bar
            // below.
            outcome.notes.clear();
        }
        drawing_told_ = true;
        const char* field = field_widget<glass::SvgRecipe>(
            outcome.stopped() != nullptr ? outcome.stopped()->field : std::string(), "svg_file_entry");
        Regeneration made =
            take_outcome(context_.feedback, std::move(outcome), {field}, [] { return RefusalWords{}; });
        if (!made.glass) {
            // Never the glass of other values as if it were of these.
            context_.preview.show(context_.preview.bare());
            return made.refusal;
        }
        // The status bar takes one message. A warning already there wins, then what was not drawn,
        // then the count of all paths, then the last of the notes.
        if (warned) {
            // The warning is in the status bar.
        } else if (!not_drawn.empty()) {
            context_.feedback.note(QString::fromStdString("Not drawn as glass: " + not_drawn));
        } else if (all_paths_) {
            context_.feedback.note(
                QStringLiteral("All paths: the %1 drawable elements in one glass, each piece its "
                               "own lens")
                    .arg(source_->paths.size() + source_->instance_paths.size()));
        } else if (!notes.empty()) {
            context_.feedback.note(QString::fromStdString(notes.back()));
        } else {
            context_.feedback.note(QString());
        }
        load_svg_glass = std::move(made.glass);
        highlight_ = std::move(light);
        // Points at the stored glass, not at the local result it was moved out of.
        glass = &*load_svg_glass;
    }
    // In a drag step highlight_ is still that of the stored glass, since both are replaced only by
    // a new making.
    context_.preview.show(context_.preview.compose(*glass, glass->width(), glass->height(),
                                                   highlight_ ? &*highlight_ : nullptr));
    return std::nullopt;
}

void SvgPanel::show_svg_paths() {
    show_svg_paths_window(context_, parsed_svg.get(), [this] { copy_vector_paths(); });
}

void SvgPanel::copy_vector_paths() {
    copy_svg_paths(context_, parsed_svg.get());
}

std::optional<SavePlan> SvgPanel::plan_save() {
    if (source_->paths.empty()) {
        context_.dialogs.show_error(context_.root, QStringLiteral("Error"),
                                    QStringLiteral("Please load or enter SVG path commands"));
        return std::nullopt;
    }
    if (!_named_file_loaded()) {
        context_.dialogs.show_error(
            context_.root, QStringLiteral("Error"),
            QStringLiteral("%1 is not read yet: press Enter or Confirm to load it before Save.")
                .arg(QString::fromStdString(svg_file.get())));
        return std::nullopt;
    }
    // The plan points at the members, not at the glass of this moment: regenerate replaces that
    // glass, and what is written afterwards has to be the new one. The panel must therefore
    // outlive the plan, and the glass may be empty after a regeneration that failed.
    return SavePlan{[this] { return update_load_svg_image(); }, &load_svg_glass,
                    QT_TRANSLATE_NOOP("SavePlan", "SVG玻璃数据已保存为二进制文件到: "), &highlight_};
}

std::optional<DragTarget> SvgPanel::drag_target() {
    // Passing the stored glass back in makes a drag step compose only, without a new recipe or
    // making. The closure reads load_svg_glass when it runs, so a glass must still be stored then.
    return header_sized_target(load_svg_glass, [this] { update_load_svg_image(&*load_svg_glass); });
}
