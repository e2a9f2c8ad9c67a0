#pragma once

#include <CLI/CLI.hpp>
#include <functional>

#include "cli_support.h"

// Adds the subcommands that look at saved glass files: "info" checks them and
// prints their figures (as text or JSON), "render" draws one as a PNG
// picture. The chosen one sets `run`, which throws glassgen::Failure or
// glass::GlassError on failure; `console` takes the error lines of all but
// the last broken file of an "info".
void add_glass_file_commands(CLI::App& app, std::function<void()>& run, glassgen::Console& console);
