#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glass {

// A manifest lists the glasses of a project, for example a firmware's:
//   {
//     "glasses": [
//       {"recipe": "recipes/lens.json", "output": "lens.c", "name": "lens"},
//       {"recipe": {"shape": "circle", "radius": 40, "strength": 50, "area": 100},
//        "output": "small.bin"}
//     ]
//   }
// "recipe" is a recipe file (relative to the manifest) or a recipe object
// ("format" and "version" may be left out there); "output" is relative to the
// output folder and its name chooses the format as glassgen's -o does;
// "name" is the C array's name.
struct ManifestEntry {
    std::size_t number = 0;                 // its place in "glasses", from 1
    std::filesystem::path recipe_file;      // empty for a recipe written inline
    std::string inline_recipe;              // the inline recipe as JSON text
    std::string output_text;                // "output" as written, for the lines
    std::filesystem::path output;           // the output in the output folder
    std::string name;                       // empty: made from the output's name
    std::vector<std::string> unknown_keys;  // keys this program does not know
    std::optional<std::string> problem;     // why this glass cannot be made
};

struct Manifest {
    std::filesystem::path file;
    std::vector<ManifestEntry> entries;
    std::vector<std::string> unknown_keys;  // beside "glasses"
};

// Reads a manifest's text; `file` names it in messages and its folder is
// where recipe files are looked for; outputs go below `out_dir`. Throws
// GlassError ("manifest '{file}': ...") when the text is no JSON object with
// a "glasses" list. A glass whose entry is wrong (not an object, a missing or
// mistyped key, a refused name, the same file as an earlier glass) carries
// its problem; the others can still be made.
Manifest parse_manifest(std::string_view text, const std::filesystem::path& file,
                        const std::filesystem::path& out_dir);

// Reads the file (UTF-8, at most 16 MiB) and parses it; `out_dir` defaults
// to the manifest's folder.
Manifest read_manifest(const std::filesystem::path& file,
                       const std::optional<std::filesystem::path>& out_dir);

struct BuildOptions {
    unsigned jobs = 1;
    bool dry_run = false;
    // The program that makes the glasses: an output older than it is made
    // again. Empty: not compared.
    std::filesystem::path tool;
};

enum class BuildState { made, would_make, up_to_date, failed };

// What became of one glass.
struct GlassBuildResult {
    const ManifestEntry* entry = nullptr;
    BuildState state = BuildState::failed;
    int width = 0;
    int height = 0;
    std::string reason;                      // why it failed
    std::vector<std::string> console_lines;  // lines printed while making it
};

struct BuildSummary {
    std::size_t made = 0;
    std::size_t would_make = 0;
    std::size_t up_to_date = 0;
    std::vector<std::string> failed;  // the outputs that failed, in manifest order
};

// Makes, on `jobs` threads, every glass whose output is missing or older than
// its recipe (the manifest for an inline one), its SVG file or the tool; a C
// output counts with its header. Each file is written atomically, so an
// interrupted build leaves every output old or new. A glass that fails does
// not stop the others. `report` is called for every glass, one call at a
// time, as each is done.
BuildSummary build_manifest(const Manifest& manifest, const BuildOptions& options,
                            const std::function<void(const GlassBuildResult&)>& report);

}  // namespace glass
