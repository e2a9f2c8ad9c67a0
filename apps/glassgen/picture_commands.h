#pragma once

#include <CLI/CLI.hpp>
#include <functional>

#include "cli_support.h"

// Adds the subcommands that draw the design tools' pictures: "stroke-image"
// (the distance-field designer's picture of stroke-path lines) and
// "path-image" (the glass path drawer's picture of its command texts). The
// chosen one sets `run`, which throws an exception carrying the error line on
// failure. Left-out lines are warnings on `console`; the statistics and the
// drawer's DEBUG lines always go to standard error.
void add_picture_commands(CLI::App& app, std::function<void()>& run, glassgen::Console& console);
