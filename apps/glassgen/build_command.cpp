/*
 * Registers a subcommand whose callback only stores the work in `run`, so the build itself starts
 * when the caller invokes `run`. That work reads the manifest, warns about unknown keys, hands the
 * manifest to glass::build_manifest and prints a line for each result that has one. The core's
 * lines are collected meanwhile and passed on after the build, followed by the totals and the
 * notes. A failed glass does not cut this output short: the Failure is thrown at the very end.
 */
#include "build_command.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "console.h"
#include "english.h"
#include "recipes/glass_manifest.h"
#include "support/user_text.h"

namespace {

namespace fs = std::filesystem;

// This program's own file: a glass is made again when the program that
// made it is another file now.
fs::path this_program() {
    // The error_code overload keeps an unreadable link from throwing; the build then gets an empty
    // path as its tool.
    std::error_code error;
    fs::path path = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : path;
}

// An output's name as printed: control characters and bytes that are not
// UTF-8 escaped, so a name never moves the cursor or retitles a terminal.
std::string printable(std::string_view name) {
    return glass::printable(name);
}

// Returns an empty string for a glass that is up to date, which the caller takes as nothing to
// print. An entry numbered 3 without an output text, made at 64 x 32, gives "made glass 3 (64 x
// 32)". `result.entry` is dereferenced unchecked, so it must be set.
std::string line_for(const glass::GlassBuildResult& result) {
    const glass::ManifestEntry& entry = *result.entry;
    const std::string label =
        entry.output_text.empty() ? "glass " + std::to_string(entry.number) : printable(entry.output_text);
    switch (result.state) {
        case glass::BuildState::made:
            return "made " + label + " (" + std::to_string(result.width) + " x " +
                   std::to_string(result.height) + ")";
        case glass::BuildState::would_make:
            return "would make " + label;
        case glass::BuildState::failed:
            return "failed " + label + ": " + glassgen::shortened(result.reason);
        case glass::BuildState::up_to_date:
            break;
    }
    return {};
}

}  // namespace

void add_build_command(CLI::App& app, std::function<void()>& run, glassgen::Console& console) {
    struct Options {
        std::string manifest;
        std::optional<std::string> out_dir;
        int jobs = 0;
        bool dry_run = false;
    };
    // The parser keeps references into this object long after the function returns; the callbacks
    // below hold the shared pointer so that it stays alive.
    const auto shared = std::make_shared<Options>();
    Options& options = *shared;
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency() may return 0 when the count is unknown, hence the fallback to 1. This
    // must be set before --jobs is added, because the default shown in the help is taken from the
    // value at that moment.
    options.jobs = cores == 0 ? 1 : static_cast<int>(cores);

    auto* build = app.add_subcommand(
        "build",
        "Makes the glasses a manifest lists that are not up to date (file times are never compared)");
    build->add_option("manifest", options.manifest, "The manifest (JSON) with its \"glasses\" list")
        ->required();
    glassgen::add_whole_number_option(*build, "-j,--jobs", options.jobs, "Glasses made at the same time", 1,
                                      1024);
    build->add_option("--out-dir", options.out_dir, "Folder of the outputs (default: the manifest's folder)")
        ->type_name("DIR");
    build->add_flag("--dry-run", options.dry_run, "List what would be made and make nothing");
    // `run` and `console` are captured by reference, so the caller's objects must outlive both the
    // parsing and the run.
    build->callback([&run, &console, shared] {
        run = [&console, shared] {
            const Options& options = *shared;
            const glass::Manifest manifest = glass::read_manifest(
                options.manifest, options.out_dir ? std::optional<fs::path>(*options.out_dir) : std::nullopt);
            for (const std::string& key : manifest.unknown_keys) {
                console.warning("manifest " + glassgen::quoted(options.manifest) + ": unknown key " +
                                glassgen::quoted(key) + " is ignored");
            }
            for (const glass::ManifestEntry& entry : manifest.entries) {
                for (const std::string& key : entry.unknown_keys) {
                    console.warning("manifest " + glassgen::quoted(options.manifest) + ": glass " +
                                    std::to_string(entry.number) + ": unknown key " + glassgen::quoted(key) +
                                    " is ignored");
                }
            }
            // Console only queues warnings, so they are flushed here to appear before the first
            // result and not after a long build.
            console.flush();

            glass::BuildOptions build_options;
            build_options.jobs = static_cast<unsigned>(options.jobs);
            build_options.dry_run = options.dry_run;
            build_options.tool = this_program();
            // The core's lines of each glass (SVG loading and the like) are
            // shown with --verbose once the build is done.
            std::vector<std::string> core_lines;
            // The callback appends to `core_lines` and prints without a lock of its own, so it
            // relies on build_manifest not overlapping its calls.
            const glass::BuildSummary summary = glass::build_manifest(
                manifest, build_options, [&core_lines](const glass::GlassBuildResult& result) {
                    core_lines.insert(core_lines.end(), result.console_lines.begin(),
                                      result.console_lines.end());
                    // Flushing after each line shows progress at once even when standard output is
                    // a pipe.
                    if (const std::string line = line_for(result); !line.empty()) {
                        std::cout << glass::console::in_english(line) << '\n' << std::flush;
                    }
                });
            for (const std::string& line : core_lines) {
                glass::console::line(line);
            }

            std::cout << (options.dry_run ? std::to_string(summary.would_make) + " to make, "
                                          : std::to_string(summary.made) + " made, ")
                      << summary.up_to_date << " up to date, " << summary.failed.size() << " failed\n"
                      << std::flush;
            for (const std::string& note : summary.notes) {
                glass::console::line(note);
            }
            // Thrown last so that the totals and notes are already printed. Two failures among
            // five entries read "2 of 5 glasses failed: " and the two names.
            if (!summary.failed.empty()) {
                std::string names;
                for (const std::string& name : summary.failed) {
                    names += (names.empty() ? "" : ", ") + printable(name);
                }
                throw glassgen::Failure{
                    std::to_string(summary.failed.size()) + " of " + std::to_string(manifest.entries.size()) +
                    (manifest.entries.size() == 1 ? " glass" : " glasses") + " failed: " + names};
            }
        };
    });
}
