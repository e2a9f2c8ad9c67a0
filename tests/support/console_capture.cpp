/*
 * Copies each captured console text into one of two lists, through a callback that holds `this`.
 */
#include "console_capture.h"

namespace glass::testing {

ConsoleLines::ConsoleLines()
    : capture_([this](console::Stream stream, std::string_view text) {
          (stream == console::Stream::out ? out_ : err_).emplace_back(text);
      }) {}

void ConsoleLines::clear() {
    out_.clear();
    err_.clear();
}

}  // namespace glass::testing
