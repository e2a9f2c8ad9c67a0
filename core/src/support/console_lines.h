#pragma once

#include <string>
#include <vector>

namespace glass {

// Lines a call of the core gives for a console: `out` for standard output,
// `err` for the error stream (traces of a failure). The core never prints;
// the program that made the call prints them, or not.
struct ConsoleLines {
    std::vector<std::string> out;
    std::vector<std::string> err;
};

}  // namespace glass
