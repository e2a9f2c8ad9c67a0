/*
 * Turns stored glass, failed offsets and make_glass stops into what the panels need: drag targets,
 * advice texts and exceptions.
 */
#include "panel_helpers.h"

#include <cstdio>
#include <utility>

#include "glass/errors.h"
#include "glass_ui/guard.h"

// A stored path glass is dragged by the size its own header gives.
std::optional<DragTarget> header_sized_target(const std::optional<glass::GlassBuffer>& glass,
                                              std::function<void()> recompose) {
    if (!glass) {
        return std::nullopt;
    }
    return DragTarget{glass->width() / 2, glass->height() / 2, std::move(recompose)};
}

std::string offset_advice(const std::string& what, double offset, const char* lower) {
    char number[32];
    // Prints no decimals, so 130.6 reads 131; snprintf cuts a number longer than 31 characters
    // rather than overrun the buffer.
    std::snprintf(number, sizeof number, "%.0f", offset);
    return what + " needs an offset of " + number + "; the glass format allows -128..127. " + lower;
}

void connect_guarded(QPushButton* button, const char* context, std::function<void()> action) {
    // The button is also the context object, so the connection ends with it.
    QObject::connect(button, &QPushButton::clicked, button,
                     [context, action = std::move(action)] { glass::ui::run_guarded(context, action); });
}

void throw_refusal(const glass::Stopped& stopped) {
    switch (stopped.reason) {
        // The one reason that returns; a caller must handle it after the call.
        case glass::StopReason::input:
            return;
        case glass::StopReason::out_of_range:
            if (stopped.offset) {
                throw glass::RangeError(stopped.line, *stopped.offset);
            }
            throw glass::RangeError(stopped.line);
        case glass::StopReason::refused:
            throw glass::GlassError(stopped.line);
    }
}
