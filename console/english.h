#pragma once

#include <string>
#include <string_view>

namespace glass::console {

// How a translated line starts: as the English is written (after a prefix
// such as "glassgen: error: "), or with a capital (a line of its own).
enum class Start { as_written, capital };

// The core's messages in English, line by line. A line that is one of the
// core's messages (written in Chinese) is given in English with its values
// (numbers, commands, file names) carried over as they are, and a message
// inside it translated in turn; so is the rest of a line after a ": " from
// which the rest is one message, the text before it kept as it is. Any other
// line is returned as it is: a value is never translated, whatever it holds.
// For the texts a program composes as "its words: a message" (glassgen's
// lines, the status bar, message boxes), whose values are quoted.
std::string in_english(std::string_view text, Start start = Start::as_written);

// As in_english, but only lines that are one message as a whole: for console
// lines, where a file name may follow a ": " as it is ("Working folder: X").
// A program translates a message before it puts it into a line of its own.
std::string messages_in_english(std::string_view text, Start start = Start::as_written);

}  // namespace glass::console
