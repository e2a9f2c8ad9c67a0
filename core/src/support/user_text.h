#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace glass {

// How many characters of the user's text a message quotes.
inline constexpr std::size_t excerpt_characters = 40;

// The user's text as a message quotes it: the whole text when it has at most
// `characters` characters, otherwise its first `characters` characters
// followed by "...". The cut never splits a UTF-8 character; control
// characters and bytes that are not UTF-8 are written as \xNN, so the excerpt
// stays on one line. excerpt("move(1,") == "move(1,".
std::string excerpt(std::string_view text, std::size_t characters = excerpt_characters);

// A whole number with its thousands separated by commas, as every message
// and status line writes counts: 80816 -> "80,816", -1234 -> "-1,234".
std::string grouped_thousands(long long value);

}  // namespace glass
