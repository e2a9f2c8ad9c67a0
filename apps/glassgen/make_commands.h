#pragma once

#include <CLI/CLI.hpp>
#include <functional>

#include "cli_support.h"

// Adds the subcommands that make a glass: one per shape (circle,
// rounded-rect, ring, custom-path, close-shape, svg), from its options, and
// "make", from a recipe file. The chosen one sets `run`, which writes the
// glass (and with --save-recipe its recipe) and throws glassgen::Failure or
// the core's exceptions on failure; warnings go to `console`.
void add_make_commands(CLI::App& app, std::function<void()>& run, glassgen::Console& console);
