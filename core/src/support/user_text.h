#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace glass {

// How many characters of the user's text a message quotes.
inline constexpr std::size_t excerpt_characters = 40;

// The one escaping of what the user named (files, outputs, the text of
// lines) before it reaches a terminal or a JSON string: control characters
// (C0, DEL, and C1 such as U+009B, which terminals obey as ESC [) and bytes
// that are not UTF-8 are written as \xNN, each byte of a C1 character too;
// everything else stays as it is. The result is valid UTF-8 on one line.
// printable("a\x1b]0;x\x07") == "a\\x1b]0;x\\x07".
std::string printable(std::string_view text);

// The user's text as a message quotes it: the whole text when it has at most
// `characters` characters, otherwise its first `characters` characters
// followed by "...". The cut never splits a UTF-8 character; the text is
// escaped as printable() does, so the excerpt stays on one line.
// excerpt("move(1,") == "move(1,".
std::string excerpt(std::string_view text, std::size_t characters = excerpt_characters);

// A whole number with its thousands separated by commas, as every message
// and status line writes counts: 80816 -> "80,816", -1234 -> "-1,234".
std::string grouped_thousands(long long value);

}  // namespace glass
