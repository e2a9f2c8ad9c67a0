#pragma once

#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "console.h"

namespace glass::ui {

// Runs a handler of the window. An exception ends the handler only: it is
// reported as one line on the error stream ("{context}: {description}", or
// "{context}: not enough memory" when an allocation failed) and never
// travels into Qt's event loop, so the window stays usable.
template <class F>
void run_guarded(std::string_view context, F&& handler) noexcept {
    try {
        handler();
    } catch (const std::bad_alloc&) {
        glass::console::error(std::string(context) + ": not enough memory");
    } catch (const std::exception& e) {
        glass::console::error(std::string(context) + ": " + glass::console::spoken(e.what()));
    } catch (...) {
        glass::console::error(std::string(context) + ": unknown error");
    }
}

}  // namespace glass::ui
