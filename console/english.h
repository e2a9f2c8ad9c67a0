#pragma once

#include <string>
#include <string_view>

namespace glass::console {

// The text in English: the core's messages, which the window shows in
// Chinese, are turned into English word for word, piece by piece, so that
// glassgen speaks one language on its streams whatever the window speaks,
// and the main window's console speaks English when the system does.
// Values inside the text (commands, numbers, file names) stay as they are.
std::string in_english(std::string_view text);

}  // namespace glass::console
