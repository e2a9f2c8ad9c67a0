/*
 * Sends each line through emit, which translates it if English is on, then hands it to the current
 * sink or, when that is empty, to the real stream. The sink and the language flag are shared by
 * the whole process.
 */
#include "console.h"

#include <iostream>
#include <utility>

namespace glass::console {
namespace {

Capture::Sink& current_sink() {
    static Capture::Sink sink;
    return sink;
}

bool& english() {
    static bool on = false;
    return on;
}

void emit(Stream stream, std::string_view given) {
    // Owns the English that `text` only views, so it must live until the sink returns; a sink that
    // keeps the text must copy it.
    const std::string translated = english() ? messages_in_english(given, Start::capital) : std::string();
    const std::string_view text = english() ? std::string_view(translated) : given;
    if (auto& sink = current_sink()) {
        sink(stream, text);
        return;
    }
    std::ostream& os = stream == Stream::out ? std::cout : std::cerr;
    os << text << '\n';
    os.flush();
}

}  // namespace

void speak_english(bool on) {
    english() = on;
}

bool speaks_english() {
    return english();
}

std::string spoken(std::string_view text, Start start) {
    return english() ? in_english(text, start) : std::string(text);
}

void line(std::string_view text) {
    emit(Stream::out, text);
}

void error(std::string_view text) {
    emit(Stream::err, text);
}

Capture::Capture(Sink sink) : previous_(std::exchange(current_sink(), std::move(sink))) {}

Capture::~Capture() {
    // Puts back the displaced sink, so nested captures must end in reverse order.
    current_sink() = std::move(previous_);
}

void print(const ConsoleLines& lines) {
    for (const std::string& text : lines.out) {
        line(text);
    }
    for (const std::string& text : lines.err) {
        error(text);
    }
}

}  // namespace glass::console
