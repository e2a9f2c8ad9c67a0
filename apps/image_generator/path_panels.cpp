/*
 * Turns command lines into glass for two panels, one for a stroked path and one for a closed
 * outline. In both, the editor's lines, the panel's own values and the lens make a recipe,
 * glass::make_glass turns it into an outcome, take_outcome splits that into a glass or a refusal,
 * and the preview composes the glass. The glass and its highlight stay in the panel, so passing
 * the stored glass back to the update method composes again without making it anew. The plans for
 * Save run the same update methods. Designer changes are told as undo steps, while writes made
 * under a ProgramWrites::Scope are not.
 */
#include "path_panels.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "console.h"
#include "feedback.h"
#include "glass/errors.h"
#include "glass_ui/bindings.h"
#include "glass_ui/dialogs.h"
#include "glass_ui/guard.h"
#include "glass_ui/whole_number.h"
#include "panel_helpers.h"
#include "preview.h"
#include "support/text_number.h"
#include "svg/svg_import.h"
#include "widgets.h"

using glass::GlassBuffer;
using namespace panel_widgets;
namespace console = glass::console;

// ------------------------------------------------------------- custom path

CustomPathPanel::CustomPathPanel(PanelContext context, TextWindowSlot& text_window)
    : editor(context, text_window,
             {"path_command_entry", "path_listbox", QT_TRANSLATE_NOOP("CommandEditor", "路径命令列表已清空"),
              QStringLiteral("Show All Path Commands"), QStringLiteral("Custom Path Command Help"), true},
             &commands),
      context_(context),
      recorded_stroke_(editor.stroke_text.get()) {
    // The observer tells undo steps and makes no glass: a new stroke reaches the preview through
    // the callback given to editor.build.
    editor.stroke_text.set_observer([this] { _stroke_changed(); });
}

void CustomPathPanel::show_custom_path_params(QWidget* panel_area) {
    QWidget* panel = new_panel(panel_area, "custom_path_panel");
    editor.build(panel, 0, [this] { update_custom_path_image(stroke_width()); });
    // runs_ follows this field so that _stroke_changed can ask whether a key continues the step
    // before it.
    runs_.watch(editor.line_width_entry.data());
    lens.show(panel, 3);
    panel->show();
}

void CustomPathPanel::_stroke_changed() {
    const std::string now = editor.stroke_text.get();
    // No step is told for a write by the program, while nobody listens, or when the text equals
    // the one last told.
    if (writes_.writing() || !recorded || now == recorded_stroke_) {
        return;
    }
    // Each closure holds its own copy of the text, so a step stays valid after recorded_stroke_
    // moves on. Going from "30" to "45", one closure writes "30" back and the other writes "45"
    // again.
    const auto go_to = [this](std::string text) { return [this, text] { _write_stroke(text); }; };
    recorded("Stroke", go_to(recorded_stroke_), go_to(now), runs_.continues("line_width_entry"));
    recorded_stroke_ = now;
}

void CustomPathPanel::_write_stroke(const std::string& text) {
    // The scope must be open before set, because set reaches _stroke_changed through the observer,
    // and without it an undo would be told as a new step.
    const ProgramWrites::Scope writing(writes_);
    editor.stroke_text.set(text);
}

long long CustomPathPanel::stroke_width() const {
    return glass::read_whole_number(editor.stroke_text.get()).value_or(30);
}

void CustomPathPanel::first_preview() {
    // Width 0 together with a glass skips the making, so a kept glass returns as it was even if
    // the Stroke field has changed since.
    if (custom_glass) {
        update_custom_path_image(0, &*custom_glass);
        return;
    }
    // No glass of its own yet: the plain pattern, never another shape's glass.
    context_.preview.show(context_.preview.compose_header_sized(GlassBuffer::zeroed(0, 0)));
}

std::optional<glass::GlassRecipe> CustomPathPanel::recipe() const {
    glass::StrokePathRecipe r{stroke_width(), editor.lines()};
    // Without a valid lens there is no recipe at all, so a caller must test the result before
    // reading it.
    if (lens.problem()) {
        return std::nullopt;
    }
    lens.apply(r);
    return r;
}

void CustomPathPanel::fill(const glass::GlassRecipe& recipe) {
    // std::get throws if the recipe is of another shape, so callers ask takes() first.
    const auto& r = std::get<glass::StrokePathRecipe>(recipe);
    lens.fill(r);
    _write_stroke(std::to_string(r.stroke));
    editor.set_lines(r.lines);
    // Comes last because the update reads the lines and the lens back from the controls filled
    // above; the stroke alone is passed directly.
    update_custom_path_image(r.stroke);
}

Refusal CustomPathPanel::update_custom_path_image(long long stroke_width, const GlassBuffer* glass) {
    if (stroke_width == 0 && glass == nullptr) {
        return std::nullopt;
    }
    if (glass == nullptr) {
        context_.preview.end_opened_glass();
        // The old glass and highlight go before the first check that can refuse, so after a
        // refusal no earlier glass is left to be dragged or described as the current one.
        custom_glass.reset();
        highlight_.reset();
        if (const std::optional<LensControls::Problem> problem = lens.problem()) {
            context_.feedback.regeneration_failed(problem->widget, QString::fromStdString(problem->sentence));
            return problem->sentence;
        }
        glass::StrokePathRecipe recipe{stroke_width, editor.lines()};
        lens.apply(recipe);
        glass::GlassOutcome outcome = glass::make_glass(recipe, lens_cache_);
        // Emplaced rather than moved whole: GCC 12 at -O3 takes a moved
        // optional of a vector for one that may be uninitialized.
        std::optional<glass::Highlight> light;
        if (outcome.highlight) {
            light.emplace(std::move(*outcome.highlight));
        }
        // Copied now because outcome is moved into take_outcome below, while the first rejected
        // line is still needed for the note after it.
        const std::vector<glass::RejectedLine> left_out = outcome.left_out;
        // Old marks are cleared before new ones are set, or a line that has been corrected would
        // stay marked.
        editor.unmark();
        for (const glass::RejectedLine& rejected : left_out) {
            editor.mark(rejected.index, QString::fromStdString(rejected.message));
        }
        Regeneration made =
            take_outcome(context_.feedback, std::move(outcome), {"path_listbox"}, [stroke_width, &recipe] {
                // The advice about stroke width is for the classic profile; the other profiles
                // give empty words here.
                if (recipe.profile != glass::LensProfile::classic) {
                    return RefusalWords{};
                }
                return RefusalWords{.values = "Stroke " + std::to_string(stroke_width) + " on this path",
                                    .lower = "Lower the stroke width or make the path smaller."};
            });
        if (!made.glass) {
            return made.refusal;
        }
        if (!left_out.empty()) {
            const glass::RejectedLine& first = left_out.front();
            context_.feedback.note(QStringLiteral("Line %1 is left out of the path: %2")
                                       .arg(first.index + 1)
                                       .arg(QString::fromStdString(first.message)));
        }
        // Glass, highlight and recipe are stored together once the making has succeeded, so that
        // description() speaks of this very glass. The pointer is then set to the member, since
        // made ends with this block.
        custom_glass = std::move(made.glass);
        highlight_ = std::move(light);
        made_from_ = recipe;
        glass = &*custom_glass;
    }
    context_.preview.show(context_.preview.compose(*glass, glass->width(), glass->height(),
                                                   highlight_ ? &*highlight_ : nullptr));
    return std::nullopt;
}

std::optional<SavePlan> CustomPathPanel::plan_save() {
    if (commands.empty()) {
        context_.dialogs.show_error(context_.root, QStringLiteral("Error"),
                                    QStringLiteral("Please enter path commands"));
        return std::nullopt;
    }
    const long long stroke = stroke_width();
    // The stroke is read when the plan is made and kept in the closure, while the glass and
    // highlight are passed as addresses of members, so they show what the regeneration stored. The
    // panel must outlive the plan.
    return SavePlan{[this, stroke] { return update_custom_path_image(stroke); }, &custom_glass,
                    QT_TRANSLATE_NOOP("SavePlan", "自定义路径玻璃数据已保存为二进制文件到: "), &highlight_};
}

std::string CustomPathPanel::description() const {
    // made_from_ is not cleared with the glass, so both are tested: a recipe without its glass
    // describes nothing stored.
    if (custom_glass && made_from_) {
        return glass::describe(*made_from_);
    }
    return ShapePanel::description();
}

std::optional<DragTarget> CustomPathPanel::drag_target() {
    // Moving the glass changes where it sits, not its shape, so each move composes the stored
    // glass and skips make_glass. A call without the glass would empty custom_glass first.
    return header_sized_target(custom_glass, [this] { update_custom_path_image(0, &*custom_glass); });
}

// ------------------------------------------------------------- close shape

CloseShapePanel::CloseShapePanel(PanelContext context, TextWindowSlot& text_window)
    : editor(context, text_window,
             {"close_shape_path_command_entry", "close_shape_path_listbox",
              QT_TRANSLATE_NOOP("CommandEditor", "Close Shape路径命令列表已清空"),
              QStringLiteral("Show All Close Shape Commands"), QStringLiteral("Close Shape Command Help"),
              false},
             nullptr),
      context_(context) {
    // Both sliders share one handler; the widget name tells runs_ which of them moved, and the
    // caption names the step.
    close_shape_params.distortion.set_observer(
        [this] { _slider_changed("distortion_slider", "Effect Strength"); });
    close_shape_params.region.set_observer([this] { _slider_changed("region_slider", "Effect Area"); });
}

void CloseShapePanel::_slider_changed(const char* widget, const char* caption) {
    // The numbers follow before the writing() test, so they are also right after an undo or a
    // fill.
    close_shape_distortion_display.set(std::to_string(close_shape_params.distortion.whole()));
    close_shape_region_display.set(std::to_string(close_shape_params.region.whole()));
    if (writes_.writing()) {
        return;
    }
    // The preview follows the slider whether or not a step is told, which is why this stands
    // before the test of recorded.
    if (!editor.lines().empty()) {
        update_close_shape_image();
    }
    const Sliders now = _sliders();
    if (!recorded || now == recorded_) {
        return;
    }
    // A step holds both positions, though one slider moved. From 50 and 100 to 60 and 100, going
    // back writes 50 and 100.
    const auto go_to = [this](Sliders to) { return [this, to] { _write_sliders(to); }; };
    recorded(caption, go_to(recorded_), go_to(now), runs_.continues(widget));
    recorded_ = now;
}

void CloseShapePanel::_write_sliders(const Sliders& to) {
    {
        // Each set calls _slider_changed, which returns early while the scope is open. The block
        // closes the scope before the update below, so changing both values makes the glass once
        // and not twice.
        const ProgramWrites::Scope writing(writes_);
        close_shape_params.distortion.set(to.strength);
        close_shape_params.region.set(to.area);
    }
    if (!editor.lines().empty()) {
        update_close_shape_image();
    }
}

void CloseShapePanel::show_close_shape_params(QWidget* panel_area) {
    QWidget* panel = new_panel(panel_area, "close_shape_panel");
    editor.build(panel, 0, [this] { update_close_shape_image(); });
    // The strength and area of the outline, in one line as the Circle
    // panel's; each step previews at once, as the lens does.
    auto* effects = new QWidget(panel);
    auto* row = new QHBoxLayout(effects);
    row->setContentsMargins(0, 0, 0, 5);
    const SliderRow strength =
        slider_row(effects, QStringLiteral("Effect Strength:"), "distortion_slider", "distortion_display",
                   120, close_shape_params.distortion, close_shape_distortion_display);
    const SliderRow area =
        slider_row(effects, QStringLiteral("Effect Area:"), "region_slider", "region_display", 120,
                   close_shape_params.region, close_shape_region_display);
    runs_.watch(strength.slider);
    runs_.watch(area.slider);
    add_slider_row(row, strength, slider_row_gap);
    add_slider_row(row, area, 0);
    row->addStretch(1);
    // The Profile before the sliders, which are the classic glass's alone.
    lens.show(panel, 3, {effects});
    // The cast is unchecked and relies on the panel's layout being a grid. Row 4 lies below the
    // lens at row 3, and the sliders span all four columns.
    static_cast<QGridLayout*>(panel->layout())->addWidget(effects, 4, 0, 1, 4);
    panel->show();
}

std::optional<glass::GlassRecipe> CloseShapePanel::recipe() const {
    glass::OutlineRecipe r{editor.lines(), static_cast<int>(close_shape_params.distortion.whole()),
                           static_cast<int>(close_shape_params.region.whole())};
    if (lens.problem()) {
        return std::nullopt;
    }
    lens.apply(r);
    return r;
}

void CloseShapePanel::fill(const glass::GlassRecipe& recipe) {
    const auto& r = std::get<glass::OutlineRecipe>(recipe);
    lens.fill(r);
    {
        // Under the scope the two sets refresh the numbers without making glass from the new
        // sliders and the old lines; the one update comes after set_lines.
        const ProgramWrites::Scope writing(writes_);
        close_shape_params.distortion.set(r.strength);
        close_shape_params.region.set(r.area);
    }
    editor.set_lines(r.lines);
    update_close_shape_image();
}

Refusal CloseShapePanel::update_close_shape_image(const GlassBuffer* glass) {
    if (glass == nullptr) {
        context_.preview.end_opened_glass();
        close_shape_glass.reset();
        highlight_.reset();
        // Marks are cleared before the lens is checked, so a lens refusal leaves no line marked
        // from an earlier attempt.
        editor.unmark();
        if (const std::optional<LensControls::Problem> problem = lens.problem()) {
            context_.feedback.regeneration_failed(problem->widget, QString::fromStdString(problem->sentence));
            return problem->sentence;
        }
        // recipe() is empty only when the lens has a problem, which has just been ruled out, so it
        // can be read without a test. Keep this after that check.
        const auto r = std::get<glass::OutlineRecipe>(*recipe());
        glass::GlassOutcome outcome = glass::make_glass(r, lens_cache_);
        // Emplaced rather than moved whole: GCC 12 at -O3 takes a moved
        // optional of a vector for one that may be uninitialized.
        std::optional<glass::Highlight> light;
        if (outcome.highlight) {
            light.emplace(std::move(*outcome.highlight));
        }
        // The editor is passed along so that the line that stopped the outline can be marked. The
        // highlight was taken out beforehand because outcome is moved from here.
        Regeneration made = take_outcome(
            context_.feedback, std::move(outcome),
            {"close_shape_path_listbox", &editor, QStringLiteral("The outline made no glass: ")}, [&r] {
                if (r.profile != glass::LensProfile::classic) {
                    return RefusalWords{};
                }
                return RefusalWords{.values = "This outline", .lower = "Draw a smaller outline."};
            });
        if (!made.glass) {
            return made.refusal;
        }
        // Reached with a glass in hand, so highlight_ stays empty after a refusal and never
        // outlives the glass it belongs to.
        close_shape_glass = std::move(made.glass);
        highlight_ = std::move(light);
        glass = &*close_shape_glass;
    }
    context_.preview.show(context_.preview.compose(*glass, glass->width(), glass->height(),
                                                   highlight_ ? &*highlight_ : nullptr));
    return std::nullopt;
}

std::optional<SavePlan> CloseShapePanel::plan_save() {
    if (get_close_shape_commands().empty()) {
        context_.dialogs.show_error(context_.root, QStringLiteral("Error"),
                                    QStringLiteral("Please enter path commands"));
        return std::nullopt;
    }
    // Nothing but the panel is captured: the sliders, lines and lens are read when the plan runs,
    // not when it is made.
    return SavePlan{[this] { return update_close_shape_image(); }, &close_shape_glass,
                    QT_TRANSLATE_NOOP("SavePlan", "闭合形状玻璃数据已保存为二进制文件到: "), &highlight_};
}

std::optional<DragTarget> CloseShapePanel::drag_target() {
    return header_sized_target(close_shape_glass, [this] { update_close_shape_image(&*close_shape_glass); });
}
