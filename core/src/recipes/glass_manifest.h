#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "glass/glass_output.h"
#include "glass/glass_recipe.h"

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
// output folder, stays inside it once its links are resolved, and its name
// chooses the format as glassgen's -o does; "name" is the C array's name;
// "compress": "rle" writes the compressed glass (glassgen --compress rle).

// The most glasses one manifest lists: what a build can check, make and
// stamp within the promised time and memory.
inline constexpr std::size_t max_manifest_glasses = 100000;

struct ManifestEntry {
    std::size_t number = 0;                     // its place in "glasses", from 1
    std::filesystem::path recipe_file;          // empty for a recipe written inline
    std::shared_ptr<const GlassRecipe> recipe;  // read already; null: read it when made
    std::filesystem::path svg_file;             // the SVG file the recipe names, if any
    std::string output_text;                    // "output" as written, for the lines
    std::filesystem::path output;               // the output, its folders resolved
    GlassFormat format = GlassFormat::binary;
    std::string name;                       // the C array's name, given or made
    bool compress = false;                  // "compress": "rle"
    std::vector<std::string> unknown_keys;  // keys this program does not know
    std::optional<std::string> problem;     // why this glass cannot be made
};

struct Manifest {
    std::filesystem::path file;
    std::filesystem::path out_dir;
    std::vector<ManifestEntry> entries;
    std::vector<std::string> unknown_keys;  // beside "glasses"
};

// Reads a manifest's text; `file` names it in messages and its folder is
// where recipe files are looked for; outputs go below `out_dir`. Throws
// GlassError ("manifest '{file}': ...") when the text is no JSON object with
// a "glasses" list of at most max_manifest_glasses, or repeats a key. Every
// recipe file is read here, once however many glasses name it. A glass whose
// entry is wrong carries its problem and the others can still be made: not
// an object, a missing, mistyped or repeated key, a recipe that does not
// read, an output that leaves the output folder (absolute, "..", through a
// symbolic link, a NUL in its name), an output or header that is one of the
// run's inputs (the manifest, a recipe file, an SVG file) or another glass's
// file, a C name that C reserves or another glass's C output declares.
// Linear in the entries: every check is a hash lookup.
Manifest parse_manifest(std::string_view text, const std::filesystem::path& file,
                        const std::filesystem::path& out_dir);

// Reads the file (UTF-8, at most 16 MiB) and parses it; `out_dir` defaults
// to the manifest's folder.
Manifest read_manifest(const std::filesystem::path& file,
                       const std::optional<std::filesystem::path>& out_dir);

// The file in the output folder where a build records what each output was
// made from.
std::filesystem::path stamp_file(const Manifest& manifest);

struct BuildOptions {
    unsigned jobs = 1;
    bool dry_run = false;
    // The program that makes the glasses: an output made by another program
    // (or another build of it) is made again. Empty: not compared.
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
    std::vector<std::string> console_lines;  // the console lines of making it
};

struct BuildSummary {
    std::size_t made = 0;
    std::size_t would_make = 0;
    std::size_t up_to_date = 0;
    std::vector<std::string> failed;  // the outputs that failed, in manifest order
    std::vector<std::string> notes;   // console lines of the build as a whole
};

// Makes, on `jobs` threads, every glass that is not up to date. A glass is
// up to date when the stamp file records that its output (and header) was
// made from exactly the inputs it has now: the recipe file's, SVG file's and
// tool's device, inode, size and nanosecond times, an inline recipe's text,
// and the output files as they were written. Nothing compares one file's
// time with another's, so neither timing nor a coarse file system makes a
// changed input look older than its output. Large glasses share a memory
// budget of one largest glass, so `jobs` never multiplies the peak. Each file
// is written atomically, so an interrupted build leaves every output old or
// new. A glass that fails does not stop the others. `report` is called for
// every glass, one call at a time, as each is done.
BuildSummary build_manifest(const Manifest& manifest, const BuildOptions& options,
                            const std::function<void(const GlassBuildResult&)>& report);

}  // namespace glass
