#pragma once

#include <string>
#include <vector>

#include "console.h"

namespace glass::testing {

// Collects every console line printed while it is alive.
class ConsoleLines {
public:
    ConsoleLines();

    const std::vector<std::string>& out() const { return out_; }
    const std::vector<std::string>& err() const { return err_; }
    void clear();

private:
    std::vector<std::string> out_;
    std::vector<std::string> err_;
    console::Capture capture_;
};

}  // namespace glass::testing
