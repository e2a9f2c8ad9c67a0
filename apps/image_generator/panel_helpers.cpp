/*
 * Shared steps for shape panels: turning a generation outcome into a glass or a message, giving a
 * drag target for a stored glass, and running button actions guarded. take_outcome is the centre;
 * it sends refusals of the values through refusal_advice and reports input errors itself.
 */
#include "panel_helpers.h"

#include <cstdio>
#include <utility>

#include "command_editor.h"
#include "console.h"
#include "feedback.h"
#include "glass_ui/guard.h"

namespace console = glass::console;

// A stored path glass is dragged by the size its own header gives.
std::optional<DragTarget> header_sized_target(const std::optional<glass::GlassBuffer>& glass,
                                              std::function<void()> recompose) {
    if (!glass) {
        return std::nullopt;
    }
    return DragTarget{glass->width() / 2, glass->height() / 2, std::move(recompose)};
}

// Goes from the most specific wording to the plainest; without `values` the stop's own line is all
// there is.
std::string refusal_advice(const glass::Stopped& stopped, const RefusalWords& words) {
    if (words.values.empty()) {
        return stopped.line;
    }
    // Values "Size 300", strength 20 and offset 140 give "Size 300 at strength 20 needs an offset
    // of 140; ...", followed by `lower`.
    if (stopped.reason == glass::StopReason::out_of_range && stopped.offset) {
        char number[32];
        std::snprintf(number, sizeof number, "%.0f", *stopped.offset);
        const std::string at =
            words.strength ? " at strength " + std::to_string(*words.strength) : std::string();
        return words.values + at + " needs an offset of " + number + "; the glass format allows -128..127. " +
               words.lower;
    }
    if (stopped.reason == glass::StopReason::out_of_range && !words.size_rule.empty()) {
        return words.values + " " + words.size_rule;
    }
    return stopped.line + words.context;
}

// Returns a glass on success, advice when the values were refused, and neither when the input
// stopped it. `words` is called only for a refusal, so its texts are not built otherwise.
Regeneration take_outcome(Feedback& feedback, glass::GlassOutcome outcome, const StopPlace& place,
                          const std::function<RefusalWords()>& words) {
    for (const std::string& note : outcome.notes) {
        console::line(note);
    }
    const glass::Stopped* stopped = outcome.stopped();
    if (stopped == nullptr) {
        feedback.regenerated();
        for (const std::string& warning : outcome.warnings) {
            console::line(warning);
        }
        if (!outcome.warnings.empty()) {
            feedback.note(QString::fromStdString(outcome.warnings.front()));
        }
        // `outcome` is taken by value, so the buffer can be moved out instead of copied.
        return {std::move(std::get<glass::GlassBuffer>(outcome.result)), std::nullopt};
    }
    if (stopped->reason != glass::StopReason::input) {
        std::string advice = refusal_advice(*stopped, words());
        feedback.regeneration_failed(place.field, QString::fromStdString(advice));
        return {std::nullopt, std::move(advice)};
    }
    console::line(stopped->console_line.empty() ? stopped->line : stopped->console_line);
    const QString line = QString::fromStdString(stopped->line);
    if (stopped->line_index && place.editor != nullptr) {
        place.editor->mark(*stopped->line_index, line);
        feedback.regeneration_failed(
            place.field,
            QStringLiteral("Line %1 does not parse: %2").arg(*stopped->line_index + 1).arg(line));
    } else {
        feedback.regeneration_failed(place.field, place.made_no_glass + line);
    }
    return {};
}

// The button is also the connection's context object, so the connection ends with it.
void connect_guarded(QPushButton* button, const char* context, std::function<void()> action) {
    QObject::connect(button, &QPushButton::clicked, button,
                     [context, action = std::move(action)] { glass::ui::run_guarded(context, action); });
}
