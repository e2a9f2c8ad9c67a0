/*
 * Reads a manifest that lists glasses and makes those that are out of date, several at a time.
 * Parsing throws only for faults of the manifest as a whole; a fault of one glass is stored in its
 * entry, and the build reports it as that glass's failure. The build hands entries to threads
 * through a shared counter, each entry gets its own result, and the summary is counted once every
 * thread has been joined. Results point into the manifest's entries, so the manifest must outlive
 * them.
 */
#include "glass/glass_manifest.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <thread>
#include <variant>

#include "glass/console.h"
#include "glass/errors.h"
#include "glass/file_write.h"
#include "glass/glass_export.h"
#include "glass/glass_recipe.h"
#include "glass/text_file.h"
#include "glass/user_text.h"
#include "json_object.h"

namespace glass {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The manifest's list, an entry and an inline recipe with its lines' array,
// with room to spare; anything deeper is refused before it is built.
constexpr int max_depth = 8;

std::string in_quotes(std::string_view text) {
    return "'" + excerpt(text) + "'";
}

// A path compared with others: absolute and without "." or "..".
fs::path normal(const fs::path& path) {
    // Nothing here needs the file to exist: the path is made absolute and tidied as text, so
    // symbolic links are not followed. If the absolute path cannot be found, the path is compared
    // as given.
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return (error ? path : absolute).lexically_normal();
}

// The files an output stands for: itself, and the header of a C source.
std::vector<fs::path> files_of(const fs::path& output, GlassFormat format) {
    if (format == GlassFormat::c_source) {
        CExport target;
        target.source = output;
        return {output, header_path(target)};
    }
    return {output};
}

// Fills one entry and records the first problem met instead of throwing. Reading goes on after a
// problem, and value_or keeps the earlier message, so an entry with a bad output and a bad name
// reports the output.
void read_entry(const Json& json, ManifestEntry& entry, const fs::path& folder, const fs::path& out_dir) {
    if (!json.is_object()) {
        entry.problem = "glass " + std::to_string(entry.number) + " is not a JSON object";
        return;
    }
    for (const auto& [key, value] : json.items()) {
        if (key != "recipe" && key != "output" && key != "name") {
            entry.unknown_keys.push_back(key);
        }
    }
    const auto output = json.find("output");
    if (output == json.end() || !output->is_string() || output->get<std::string>().empty()) {
        entry.problem = output == json.end() ? std::string("\"output\" is missing")
                                             : "\"output\" is not a file name: " + excerpt(output->dump());
    } else {
        entry.output_text = output->get<std::string>();
        // Joining with an absolute path replaces the left side, so an absolute output ignores
        // out_dir. The same holds for a recipe file and the manifest's folder.
        entry.output = out_dir / entry.output_text;
    }
    const auto recipe = json.find("recipe");
    if (recipe == json.end()) {
        entry.problem = entry.problem.value_or("\"recipe\" is missing");
    } else if (recipe->is_string() && !recipe->get<std::string>().empty()) {
        entry.recipe_file = folder / recipe->get<std::string>();
    } else if (recipe->is_object()) {
        Json text = *recipe;
        // A recipe inside a manifest is read as the manifest's version.
        if (!text.contains("format")) {
            text["format"] = "velmora-glass-recipe";
        }
        if (!text.contains("version")) {
            text["version"] = recipe_format_version;
        }
        // The recipe is kept as text and parsed by build_one, so its contents are not checked
        // while the manifest is read.
        entry.inline_recipe = text.dump();
    } else {
        entry.problem = entry.problem.value_or("\"recipe\" is neither a recipe file nor a recipe object: " +
                                               excerpt(recipe->dump()));
    }
    const auto name = json.find("name");
    if (name != json.end()) {
        if (!name->is_string()) {
            entry.problem = entry.problem.value_or("\"name\" is not a text: " + excerpt(name->dump()));
        } else if (auto problem = c_identifier_problem(name->get<std::string>())) {
            entry.problem = entry.problem.value_or("\"name\": " + *problem);
        } else {
            entry.name = name->get<std::string>();
        }
    }
}

// A missing file and one whose time cannot be read both give nullopt, which outdated takes as a
// reason to make the glass.
std::optional<fs::file_time_type> time_of(const fs::path& path) {
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(path, error);
    if (error) {
        return std::nullopt;
    }
    return time;
}

// True when an output is missing or the first (the glass or its C source)
// is older than one of the inputs; an input that is missing makes it too, so
// that making says why. A C header keeps its time while its text stays the
// same, so only its presence counts.
bool outdated(const std::vector<fs::path>& outputs, const std::vector<fs::path>& inputs) {
    // Holds the time of the first output and is not lowered by later ones. It is set once the loop
    // ends, because files_of returns at least one path.
    std::optional<fs::file_time_type> oldest;
    for (const fs::path& output : outputs) {
        const auto time = time_of(output);
        if (!time) {
            return true;
        }
        oldest = oldest ? oldest : time;
    }
    for (const fs::path& input : inputs) {
        const auto time = time_of(input);
        // Equal times count as up to date; only an input strictly newer than the output causes a
        // remake.
        if (!time || *oldest < *time) {
            return true;
        }
    }
    return false;
}

// Console lines of the core while a glass is made go to the glass's own
// result, so that lines of glasses made at the same time do not mix.
thread_local std::vector<std::string>* lines_of_this_thread = nullptr;

// Makes one glass, or finds that it need not be made. Each early return leaves either a state or a
// reason in the result, and exceptions derived from std::exception become reasons, so one failing
// glass does not stop the others or escape from a worker thread.
GlassBuildResult build_one(const Manifest& manifest, const ManifestEntry& entry,
                           const BuildOptions& options) {
    GlassBuildResult result;
    result.entry = &entry;
    if (entry.problem) {
        result.reason = *entry.problem;
        return result;
    }
    try {
        // The recipe is read before the times are compared, because an SVG recipe names a further
        // input. A recipe that cannot be read therefore fails even when its output is newer.
        const GlassRecipe recipe =
            entry.recipe_file.empty()
                ? parse_recipe(entry.inline_recipe,
                               manifest.file.string() + ", glass " + std::to_string(entry.number))
                : read_recipe(entry.recipe_file);
        // An inline recipe has the manifest as its input, so any edit to the manifest makes all
        // its inline glasses out of date.
        std::vector<fs::path> inputs{entry.recipe_file.empty() ? manifest.file : entry.recipe_file};
        if (const auto* svg = std::get_if<SvgRecipe>(&recipe)) {
            if (svg->file == "-") {
                result.reason = "a recipe in a manifest cannot read standard input";
                return result;
            }
            inputs.emplace_back(svg->file);
        }
        if (!options.tool.empty()) {
            inputs.push_back(options.tool);
        }
        const GlassFormat format = glass_format_for(entry.output);
        if (!outdated(files_of(entry.output, format), inputs)) {
            result.state = BuildState::up_to_date;
            return result;
        }
        if (options.dry_run) {
            result.state = BuildState::would_make;
            return result;
        }
        if (format == GlassFormat::binary && !entry.name.empty()) {
            result.reason = "\"name\" is for C output: give the output a .c name";
            return result;
        }

        // From here the capture set up by build_manifest adds this thread's console lines to this
        // result. The pointer is cleared straight after the glass is made, so lines printed later
        // are not added.
        lines_of_this_thread = &result.console_lines;
        GlassOutcome outcome = make_glass(recipe);
        lines_of_this_thread = nullptr;
        result.console_lines.insert(result.console_lines.end(), outcome.notes.begin(), outcome.notes.end());
        for (const RejectedLine& rejected : outcome.left_out) {
            result.console_lines.push_back("line " + std::to_string(rejected.index + 1) +
                                           " left out: " + rejected.message);
        }
        if (const Stopped* stopped = outcome.stopped()) {
            result.reason = stopped->line_index
                                ? "line " + std::to_string(*stopped->line_index + 1) + ": " + stopped->line
                                : stopped->line;
            return result;
        }
        const GlassBuffer& glass = *outcome.glass();
        if (entry.output.has_parent_path()) {
            fs::create_directories(entry.output.parent_path());
        }
        if (format == GlassFormat::c_source) {
            CExport target;
            target.source = entry.output;
            target.name = entry.name;
            write_glass_c(glass, target, describe(recipe));
        } else {
            write_file_atomically(entry.output, glass.bytes());
        }
        result.state = BuildState::made;
        result.width = glass.width();
        result.height = glass.height();
    } catch (const std::bad_alloc&) {
        result.reason = "not enough memory";
    } catch (const RangeError& e) {
        result.reason = std::string("value out of range: ") + e.what();
    } catch (const std::exception& e) {
        result.reason = e.what();
    }
    // This also runs after an exception that skipped the reset above; without it the pointer would
    // outlive the result it points into.
    lines_of_this_thread = nullptr;
    return result;
}

}  // namespace

// Throws GlassError when the text is not a JSON object or has no "glasses" list. Problems of
// single entries are stored in them, so the remaining entries can still be built.
Manifest parse_manifest(std::string_view text, const fs::path& file, const fs::path& out_dir) {
    const std::string prefix = "manifest " + in_quotes(file.string()) + ": ";
    const Json json = parse_json_object(text, prefix, max_depth, "a manifest");
    const auto glasses = json.find("glasses");
    if (glasses == json.end()) {
        throw GlassError(prefix + "\"glasses\" is missing");
    }
    if (!glasses->is_array()) {
        throw GlassError(prefix + "\"glasses\" is not a list: " + excerpt(glasses->dump()));
    }

    Manifest manifest;
    manifest.file = file;
    for (const auto& [key, value] : json.items()) {
        if (key != "glasses") {
            manifest.unknown_keys.push_back(key);
        }
    }
    const fs::path folder = file.parent_path();
    // Which glass writes each file, so that two never write the same one.
    std::vector<std::pair<fs::path, std::size_t>> writers;
    for (const Json& item : *glasses) {
        ManifestEntry& entry = manifest.entries.emplace_back();
        // Taken after the entry was added, so numbers count from 1: the first entry finds a size
        // of 1.
        entry.number = manifest.entries.size();
        read_entry(item, entry, folder, out_dir);
        if (entry.problem) {
            continue;
        }
        GlassFormat format = GlassFormat::binary;
        try {
            format = glass_format_for(entry.output);
        } catch (const GlassError& e) {
            entry.problem = e.what();
            continue;
        }
        // All files of an entry are compared before any is registered, so an entry refused here
        // claims no file. If glasses 1 and 2 both write a.c, glass 2 gets the problem and glass 1
        // stays valid.
        for (const fs::path& output : files_of(entry.output, format)) {
            const fs::path key = normal(output);
            const auto other =
                std::find_if(writers.begin(), writers.end(), [&](const auto& w) { return w.first == key; });
            if (other != writers.end()) {
                entry.problem = "writes " + in_quotes(output.string()) + ", as glass " +
                                std::to_string(other->second) + " does";
                break;
            }
        }
        if (!entry.problem) {
            for (const fs::path& output : files_of(entry.output, format)) {
                writers.emplace_back(normal(output), entry.number);
            }
        }
    }
    return manifest;
}

Manifest read_manifest(const fs::path& file, const std::optional<fs::path>& out_dir) {
    return parse_manifest(read_utf8_file(file), file, out_dir ? *out_dir : file.parent_path());
}

// Runs build_one for every entry and calls report once for each, in the order the glasses finish,
// not in manifest order. report may run on a worker thread, one call at a time. It must not throw
// while workers run: an exception leaving a thread's function, or unwinding past threads not yet
// joined, ends the process.
BuildSummary build_manifest(const Manifest& manifest, const BuildOptions& options,
                            const std::function<void(const GlassBuildResult&)>& report) {
    const std::size_t count = manifest.entries.size();
    // Each thread writes only the elements whose index it drew, so the vector needs no lock; it is
    // read after the joins.
    std::vector<BuildState> states(count, BuildState::failed);
    std::atomic<std::size_t> next{0};
    std::mutex reporting;
    // The callback runs on the thread that printed, so the thread-local pointer selects the right
    // result. While that pointer is null the callback does nothing with the line.
    const console::Capture capture([](console::Stream, std::string_view text) {
        if (lines_of_this_thread != nullptr) {
            lines_of_this_thread->emplace_back(text);
        }
    });
    auto work = [&] {
        // The atomic increment gives each index to exactly one thread. A thread stops at its first
        // index past the end.
        for (std::size_t i = next++; i < count; i = next++) {
            const GlassBuildResult result = build_one(manifest, manifest.entries[i], options);
            states[i] = result.state;
            const std::lock_guard<std::mutex> lock(reporting);
            report(result);
        }
    };
    // At least one thread and no more than there are entries. With 8 jobs and 3 glasses this is 3:
    // two workers and the calling thread, which is why the loop below starts at 1. An empty
    // manifest gives 0, and work returns at once.
    const std::size_t threads = std::min<std::size_t>(std::max(1u, options.jobs), count);
    std::vector<std::thread> workers;
    try {
        for (std::size_t t = 1; t < threads; ++t) {
            workers.emplace_back(work);
        }
    } catch (const std::system_error&) {
        // Fewer threads than asked: the ones running share the glasses.
    }
    work();
    for (std::thread& worker : workers) {
        worker.join();
    }

    BuildSummary summary;
    for (std::size_t i = 0; i < count; ++i) {
        switch (states[i]) {
            case BuildState::made:
                ++summary.made;
                break;
            case BuildState::would_make:
                ++summary.would_make;
                break;
            case BuildState::up_to_date:
                ++summary.up_to_date;
                break;
            case BuildState::failed:
                // output_text is empty when the entry was not an object or its output was missing
                // or unusable; its number then stands in. Failures are listed in manifest order,
                // whatever order the threads finished in.
                summary.failed.push_back(manifest.entries[i].output_text.empty()
                                             ? "glass " + std::to_string(manifest.entries[i].number)
                                             : manifest.entries[i].output_text);
                break;
        }
    }
    return summary;
}

}  // namespace glass
