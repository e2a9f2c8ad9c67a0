#pragma once

#include <span>
#include <string>
#include <vector>

#include "glass/glass_recipe.h"
#include "fields/path_command.h"

namespace glass {

struct PathCommandLines {
    std::vector<PathCommand> commands;
    std::vector<RejectedLine> rejected;
};

// Stroke-path commands from text lines: blank lines are skipped, a line the
// parser refuses is left out and returned among `rejected`.
PathCommandLines read_path_command_lines(std::span<const std::string> lines);

}  // namespace glass
