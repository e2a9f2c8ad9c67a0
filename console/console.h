#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "english.h"
#include "support/console_lines.h"

namespace glass::console {

enum class Stream { out, err };

// Prints one console line (a newline is added) to standard output.
void line(std::string_view text);

// From now on every line is printed in English (messages_in_english): a
// line that is one of the core's messages, which are Chinese, too. Each program turns it on when the
// system speaks English.
void speak_english(bool on);

// Whether the lines are printed in English.
bool speaks_english();

// `text` (a core's message, or a line ending in one) as the program speaks:
// in_english under English, as it is otherwise. For the texts a program
// shows besides its console: the status bar, message boxes, labels.
std::string spoken(std::string_view text, Start start = Start::as_written);

// Prints one line to the error stream (error traces, diagnostics).
void error(std::string_view text);

// Prints the lines a call of the core gave back: `out` as lines, then `err`
// on the error stream.
void print(const ConsoleLines& lines);

// While alive, every line goes to the sink instead of the real streams.
// Captures nest; the innermost one receives the lines.
class Capture {
public:
    using Sink = std::function<void(Stream, std::string_view)>;
    explicit Capture(Sink sink);
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    ~Capture();

private:
    Sink previous_;
};

}  // namespace glass::console
