#pragma once

#include <CLI/CLI.hpp>
#include <functional>

// Adds the subcommands that look at a saved glass file: "info" checks it and
// prints its figures, "render" draws it as a PNG picture. The chosen one sets
// `run`, which throws glassgen::Failure or glass::GlassError on failure.
void add_glass_file_commands(CLI::App& app, std::function<void()>& run);
