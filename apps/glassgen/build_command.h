#pragma once

#include <CLI/CLI.hpp>
#include <functional>

#include "cli_support.h"

// Adds "build": makes the glasses a manifest lists, on several threads, only
// those not up to date (an input or output changed since the last build). The chosen subcommand sets
// `run`, which throws glassgen::Failure naming the glasses that failed.
void add_build_command(CLI::App& app, std::function<void()>& run, glassgen::Console& console);
