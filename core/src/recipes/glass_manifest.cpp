#include "recipes/glass_manifest.h"

#include <sys/stat.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_map>
#include <variant>

#include "files/c_names.h"
#include "files/file_identity.h"
#include "files/text_file.h"
#include "glass/errors.h"
#include "glass/file_write.h"
#include "glass/glass_buffer.h"
#include "glass/glass_output.h"
#include "glass/glass_recipe.h"
#include "recipes/json_object.h"
#include "recipes/recipe_json.h"
#include "support/overloaded.h"
#include "support/user_text.h"

namespace glass {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The manifest's list, an entry and an inline recipe with its lines' array,
// with room to spare; anything deeper is refused before it is built. The
// values (the lines of inline recipes are held aside and not counted) bound
// the tree: twenty for each of the most glasses.
constexpr JsonLimits manifest_limits{8, 20 * max_manifest_glasses, "a manifest", "lines"};

// Recipe files read while the manifest is checked are kept for the build up
// to this many bytes of lines; larger ones are read again when made.
constexpr std::size_t kept_recipe_bytes = std::size_t{64} << 20;

std::string in_quotes(std::string_view text) {
    return "'" + excerpt(text) + "'";
}

std::string glass_label(const ManifestEntry& entry) {
    return "glass " + std::to_string(entry.number);
}

std::size_t line_bytes(const GlassRecipe& recipe) {
    const auto of = [](const std::vector<std::string>& lines) {
        std::size_t bytes = 0;
        for (const std::string& line : lines) {
            bytes += sizeof(std::string) + line.size();
        }
        return bytes;
    };
    if (const auto* path = std::get_if<StrokePathRecipe>(&recipe)) {
        return of(path->lines);
    }
    if (const auto* outline = std::get_if<OutlineRecipe>(&recipe)) {
        return of(outline->lines);
    }
    return 0;
}

// Places outputs below the output folder by the system's own rules, so that
// "link/.." goes where the link leads, not where the text seems to, and a
// link (dangling or not) is followed to the file a write would replace. Each
// folder is resolved once, so a manifest of many outputs in a few folders
// costs a look-up and an lstat per output.
class OutputPlacer {
public:
    explicit OutputPlacer(fs::path root) : root_(std::move(root)) {}

    const fs::path& root() const { return root_; }

    // The file `text` (relative to the output folder) names, resolved, or
    // why it cannot be an output.
    std::variant<fs::path, std::string> place(const std::string& text) {
        if (text.find('\0') != std::string::npos) {
            return std::string("\"output\" holds a NUL character");
        }
        const fs::path relative(text);
        if (relative.has_root_path()) {
            return "\"output\" " + in_quotes(text) + " is not relative to the output folder";
        }
        if (!relative.has_filename() || relative.filename() == "." || relative.filename() == "..") {
            return "\"output\" " + in_quotes(text) + " names a folder, not a file";
        }
        const auto leaves = [&] {
            return "\"output\" " + in_quotes(text) + " leads out of the output folder";
        };
        fs::path folder = folder_of(root_ / relative.parent_path());
        fs::path name = relative.filename();
        for (int links = 0;; ++links) {
            if (!inside(folder)) {
                return leaves();
            }
            const fs::path file = folder / name;
            std::error_code error;
            if (!fs::is_symlink(fs::symlink_status(file, error)) || links == 40) {
                return file;
            }
            const fs::path target = fs::read_symlink(file, error);
            if (error) {
                return file;
            }
            const fs::path next = target.is_absolute() ? target : folder / target;
            if (!next.has_filename() || next.filename() == "." || next.filename() == "..") {
                return leaves();
            }
            folder = folder_of(next.parent_path());
            name = next.filename();
        }
    }

private:
    fs::path folder_of(const fs::path& folder) {
        const auto [cached, fresh] = folders_.try_emplace(folder.string());
        if (fresh) {
            std::error_code error;
            cached->second = fs::weakly_canonical(folder, error);
            if (error) {
                cached->second = folder.lexically_normal();
            }
        }
        return cached->second;
    }

    bool inside(const fs::path& folder) const {
        const fs::path relative = folder.lexically_relative(root_);
        return !relative.empty() && *relative.begin() != "..";
    }

    fs::path root_;
    std::unordered_map<std::string, fs::path> folders_;
};

// The output of an entry, for a glass made of `description`.
GlassOutput output_of(const ManifestEntry& entry, std::string description = {}) {
    GlassOutput output;
    output.file = entry.output;
    output.format = entry.format;
    output.name = entry.name;
    output.coding = entry.compress ? GlassCoding::rle : GlassCoding::raw;
    output.description = std::move(description);
    return output;
}

// The files an output stands for.
std::vector<fs::path> files_of(const ManifestEntry& entry) {
    std::vector<fs::path> files;
    for (const OutputFile& file : output_files(output_of(entry))) {
        files.push_back(file.path);
    }
    return files;
}

// What a recipe file gave when it was read: the recipe (kept when small), or
// why it cannot be used.
struct RecipeRead {
    std::shared_ptr<const GlassRecipe> recipe;
    fs::path svg_file;
    std::optional<std::string> problem;
};

void read_entry(JsonDocument& document, const Json& json, ManifestEntry& entry, const fs::path& manifest_file,
                OutputPlacer& placer) {
    if (!json.is_object()) {
        entry.problem = glass_label(entry) + " is not a JSON object";
        return;
    }
    for (const auto& [key, value] : json.items()) {
        if (key != "recipe" && key != "output" && key != "name" && key != "compress") {
            entry.unknown_keys.push_back(key);
        }
    }
    const auto output = json.find("output");
    if (output == json.end() || !output->is_string() || output->get<std::string>().empty()) {
        entry.problem = output == json.end() ? std::string("\"output\" is missing")
                                             : "\"output\" is not a file name: " + excerpt(output->dump());
    } else {
        entry.output_text = output->get<std::string>();
        auto placed = placer.place(entry.output_text);
        if (auto* problem = std::get_if<std::string>(&placed)) {
            entry.problem = *problem;
        } else {
            entry.output = placer.root() / entry.output_text;
            try {
                entry.format = glass_format_for(entry.output);
            } catch (const GlassError& e) {
                entry.problem = e.what();
            }
        }
    }
    const auto recipe = json.find("recipe");
    if (recipe == json.end()) {
        entry.problem = entry.problem.value_or("\"recipe\" is missing");
    } else if (recipe->is_string() && !recipe->get<std::string>().empty() &&
               recipe->get<std::string>().find('\0') == std::string::npos) {
        entry.recipe_file = manifest_file.parent_path() / recipe->get<std::string>();
    } else if (recipe->is_object()) {
        try {
            entry.recipe = std::make_shared<const GlassRecipe>(recipe_from_json(
                document, *recipe, manifest_file.string() + ", " + glass_label(entry), true));
        } catch (const GlassError& e) {
            entry.problem = entry.problem.value_or(e.what());
        }
    } else {
        entry.problem = entry.problem.value_or("\"recipe\" is neither a recipe file nor a recipe object: " +
                                               excerpt(recipe->dump()));
    }
    const auto compress = json.find("compress");
    if (compress != json.end()) {
        if (!compress->is_string() || compress->get<std::string>() != "rle") {
            entry.problem =
                entry.problem.value_or("\"compress\" is not \"rle\": " + excerpt(compress->dump()));
        } else {
            entry.compress = true;
        }
    }
    const auto name = json.find("name");
    if (name != json.end()) {
        if (!name->is_string()) {
            entry.problem = entry.problem.value_or("\"name\" is not a text: " + excerpt(name->dump()));
        } else {
            entry.name = name->get<std::string>();
        }
    }
}

// The C name of an entry, checked against C's rules and reservations, and
// the rest of its C output.
void check_c_name(ManifestEntry& entry) {
    if (!glass_format_traits(entry.format).c_source) {
        if (!entry.name.empty()) {
            entry.problem = "\"name\" is for C output: give the output a .c name";
        }
        return;
    }
    const bool given = !entry.name.empty();
    if (!given) {
        entry.name = c_identifier_from_stem(entry.output.stem().string());
    }
    std::optional<std::string> problem = c_identifier_problem(entry.name);
    if (!problem) {
        problem = c_reserved_name_problem(entry.name);
    }
    if (problem) {
        entry.problem = (given ? "\"name\": " : "the name made from the output: ") + *problem +
                        (given ? "" : "; give \"name\"");
        return;
    }
    // The source names its header beside it by its file name alone.
    const std::vector<fs::path> files = files_of(entry);
    if (auto include = c_include_problem(files.back().filename().string())) {
        entry.problem = *include;
    }
}

}  // namespace

Manifest parse_manifest(std::string_view text, const fs::path& file, const fs::path& out_dir) {
    const std::string prefix = "manifest " + in_quotes(file.string()) + ": ";
    JsonDocument document = parse_json_object(text, prefix, manifest_limits);
    const Json& json = document.root;
    const auto glasses = json.find("glasses");
    if (glasses == json.end()) {
        throw GlassError(prefix + "\"glasses\" is missing");
    }
    if (!glasses->is_array()) {
        throw GlassError(prefix + "\"glasses\" is not a list: " + excerpt(glasses->dump()));
    }
    if (glasses->size() > max_manifest_glasses) {
        throw GlassError(prefix + std::to_string(glasses->size()) + " glasses; a manifest lists at most " +
                         std::to_string(max_manifest_glasses));
    }

    Manifest manifest;
    manifest.file = file;
    std::error_code error;
    const fs::path out_absolute = fs::absolute(out_dir.empty() ? fs::path(".") : out_dir, error);
    manifest.out_dir = fs::weakly_canonical(out_absolute, error);
    if (error) {
        manifest.out_dir = out_absolute.lexically_normal();
    }
    for (const auto& [key, value] : json.items()) {
        if (key != "glasses") {
            manifest.unknown_keys.push_back(key);
        }
    }

    FileRoles roles;
    roles.add_input(file, "the manifest " + in_quotes(file.string()));
    OutputPlacer placer(manifest.out_dir);
    manifest.entries.reserve(glasses->size());
    for (const Json& item : *glasses) {
        ManifestEntry& entry = manifest.entries.emplace_back();
        entry.number = manifest.entries.size();
        read_entry(document, item, entry, file, placer);
    }
    // The tree is no longer needed; what the entries took from it stays.
    document = JsonDocument();

    // Each recipe file is read once, however many glasses name it.
    std::unordered_map<std::string, RecipeRead> recipe_files;
    std::size_t kept = 0;
    for (ManifestEntry& entry : manifest.entries) {
        if (!entry.recipe_file.empty()) {
            const std::string identity = file_identity(entry.recipe_file);
            auto [read, fresh] = recipe_files.try_emplace(identity);
            if (fresh) {
                try {
                    GlassRecipe recipe = read_recipe(entry.recipe_file);
                    if (const auto* svg = std::get_if<SvgRecipe>(&recipe)) {
                        read->second.svg_file = svg->file;
                    }
                    if (kept + line_bytes(recipe) <= kept_recipe_bytes) {
                        kept += line_bytes(recipe);
                        read->second.recipe = std::make_shared<const GlassRecipe>(std::move(recipe));
                    }
                } catch (const GlassError& e) {
                    read->second.problem = e.what();
                }
                roles.add_input(entry.recipe_file, "the recipe " + in_quotes(entry.recipe_file.string()));
            }
            if (read->second.problem) {
                entry.problem = entry.problem.value_or(*read->second.problem);
            }
            entry.recipe = read->second.recipe;
            entry.svg_file = read->second.svg_file;
        } else if (entry.recipe) {
            if (const auto* svg = std::get_if<SvgRecipe>(entry.recipe.get())) {
                entry.svg_file = svg->file;
            }
        }
        if (entry.svg_file == "-") {
            entry.problem = entry.problem.value_or("a recipe in a manifest cannot read standard input");
        } else if (!entry.svg_file.empty()) {
            roles.add_input(entry.svg_file, "the SVG file " + in_quotes(entry.svg_file.string()));
        }
    }

    // Outputs once every input is known: a later glass's recipe is as safe
    // as an earlier one's. Then the C names, whose macros must not meet.
    roles.add_input(stamp_file(manifest), "the build's stamp file");
    std::unordered_map<std::string, std::size_t> declared;
    for (ManifestEntry& entry : manifest.entries) {
        if (entry.problem) {
            continue;
        }
        for (const fs::path& output : files_of(entry)) {
            const std::string relative = output.lexically_relative(manifest.out_dir).string();
            auto placed = placer.place(relative);
            if (auto* problem = std::get_if<std::string>(&placed)) {
                entry.problem = *problem;
            } else if (auto problem = roles.add_output_identity(resolved_identity(std::get<fs::path>(placed)),
                                                                "the output of " + glass_label(entry))) {
                entry.problem = "writes " + in_quotes(relative) + ", which " + *problem;
            }
            if (entry.problem) {
                break;
            }
        }
        if (entry.problem) {
            continue;
        }
        check_c_name(entry);
        if (entry.problem || !glass_format_traits(entry.format).c_source) {
            continue;
        }
        // A glass refused for its name declares nothing the others must avoid.
        const std::vector<std::string> identifiers = c_declared_names(entry.name);
        for (const std::string& identifier : identifiers) {
            if (const auto other = declared.find(identifier); other != declared.end()) {
                entry.problem = "the C name " + in_quotes(entry.name) + " declares " + in_quotes(identifier) +
                                ", as glass " + std::to_string(other->second) + " does";
                break;
            }
        }
        if (!entry.problem) {
            for (const std::string& identifier : identifiers) {
                declared.try_emplace(identifier, entry.number);
            }
        }
    }
    return manifest;
}

Manifest read_manifest(const fs::path& file, const std::optional<fs::path>& out_dir) {
    return parse_manifest(read_utf8_file(file), file, out_dir ? *out_dir : file.parent_path());
}

fs::path stamp_file(const Manifest& manifest) {
    return manifest.out_dir / ("." + manifest.file.filename().string() + ".glassgen-stamps");
}

namespace {

// A file as the stamps know it: device, inode, size and nanosecond times,
// or "-" for a file that is missing.
std::string file_stamp(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return "-";
    }
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" +
           std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec) + ":" + std::to_string(info.st_ctim.tv_sec) + "." +
           std::to_string(info.st_ctim.tv_nsec);
}

// 64-bit FNV-1a: a short, stable digest of what an output is made from.
std::string digest(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) {
        out[static_cast<std::size_t>(i)] = hex[hash & 0xf];
    }
    return out;
}

// The stamps every glass of a build shares, taken once.
struct SharedStamps {
    std::string manifest;
    std::string tool;
};

// What an entry is made from now: its settings and every input's stamp.
std::string inputs_stamp(const ManifestEntry& entry, const SharedStamps& shared) {
    std::string stamp(glass_format_traits(entry.format).word);
    if (!entry.name.empty()) {
        stamp += ":" + entry.name;
    }
    if (entry.compress) {
        stamp += " rle";
    }
    // An inline recipe's file is the manifest.
    if (entry.recipe_file.empty()) {
        stamp += " manifest:" + shared.manifest;
    } else {
        stamp += " recipe:" + file_stamp(entry.recipe_file);
    }
    if (!entry.svg_file.empty()) {
        stamp += " svg:" + file_stamp(entry.svg_file);
    }
    stamp += " tool:" + shared.tool;
    return digest(stamp);
}

std::string outputs_stamp(const ManifestEntry& entry) {
    std::string stamp;
    for (const fs::path& file : files_of(entry)) {
        if (!stamp.empty()) {
            stamp += ',';
        }
        stamp += file_stamp(file);
    }
    return stamp;
}

// The stamp file: one line per output, "{inputs} {outputs} {output text}",
// the text with bytes below '!', '%' and DEL written as %XX.
std::string escaped(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte == '%' || byte == 0x7f) {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

struct Stamp {
    std::string inputs;
    std::string outputs;
};

std::unordered_map<std::string, Stamp> read_stamps(const fs::path& file) {
    std::unordered_map<std::string, Stamp> stamps;
    std::string text;
    try {
        text = read_utf8_file(file);
    } catch (const GlassError&) {
        return stamps;  // none yet, or unreadable: everything is made again
    }
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line(text.data() + start, end - start);
        const std::size_t first = line.find(' ');
        const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
        if (second != std::string_view::npos) {
            stamps[std::string(line.substr(second + 1))] = Stamp{
                std::string(line.substr(0, first)), std::string(line.substr(first + 1, second - first - 1))};
        }
        start = end + 1;
    }
    return stamps;
}

// How many glasses are made at once is bounded by their memory: each takes
// its estimated pixels from a budget of one largest glass, so a build on
// many threads never holds more than one largest glass's worth at a time.
class MemoryBudget {
public:
    static constexpr std::uint64_t total = max_glass_cells;

    void acquire(std::uint64_t cost) {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [&] { return used_ + cost <= total; });
        used_ += cost;
    }
    void release(std::uint64_t cost) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            used_ -= cost;
        }
        ready_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::uint64_t used_ = 0;
};

// The pixels a recipe's glass will have, as far as its numbers tell before it
// is made; outlines and strokes count as the largest glass.
std::uint64_t estimated_pixels(const GlassRecipe& recipe) {
    const auto square = [](long double side) {
        const long double pixels = side * side;
        return pixels < 0 || pixels > MemoryBudget::total ? MemoryBudget::total
                                                          : static_cast<std::uint64_t>(pixels) + 1;
    };
    return std::visit(
        Overloaded{
            [&](const CircleRecipe& r) { return square(2.0L * static_cast<long double>(r.radius) + 1); },
            [&](const RingRecipe& r) {
                return square(2.0L * static_cast<long double>(r.radius) +
                              static_cast<long double>(r.ring_width) + 2);
            },
            [&](const RoundedRectRecipe& r) {
                const long double pixels =
                    static_cast<long double>(r.width) * static_cast<long double>(r.height);
                return pixels < 0 || pixels > MemoryBudget::total ? MemoryBudget::total
                                                                  : static_cast<std::uint64_t>(pixels) + 1;
            },
            [](const auto&) { return MemoryBudget::total; },
        },
        recipe);
}

// glibc keeps what a thread frees in that thread's own arena, where the next
// glass, made on another thread, cannot reuse it: without giving it back,
// each thread would hold a largest glass's worth and the budget would not
// bound the peak. Called once a glass's memory is freed, before the budget
// lets the next one start.
void give_back_freed_memory() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

struct Job {
    const Manifest& manifest;
    const BuildOptions& options;
    const std::unordered_map<std::string, Stamp>& old_stamps;
    const SharedStamps& shared;
    MemoryBudget& budget;
};

GlassBuildResult build_one(const Job& job, const ManifestEntry& entry, std::optional<Stamp>& stamp) {
    GlassBuildResult result;
    result.entry = &entry;
    if (entry.problem) {
        result.reason = *entry.problem;
        return result;
    }
    try {
        std::shared_ptr<const GlassRecipe> recipe = entry.recipe;
        if (!recipe) {
            recipe = std::make_shared<const GlassRecipe>(read_recipe(entry.recipe_file));
            const auto* svg = std::get_if<SvgRecipe>(recipe.get());
            if (fs::path(svg ? svg->file : std::string()) != entry.svg_file) {
                result.reason = "the recipe " + in_quotes(entry.recipe_file.string()) +
                                " changed while the manifest was built";
                return result;
            }
        }
        const std::string inputs = inputs_stamp(entry, job.shared);
        if (const auto old = job.old_stamps.find(escaped(entry.output_text));
            old != job.old_stamps.end() && old->second.inputs == inputs &&
            old->second.outputs == outputs_stamp(entry)) {
            stamp = old->second;
            result.state = BuildState::up_to_date;
            return result;
        }
        if (job.options.dry_run) {
            result.state = BuildState::would_make;
            return result;
        }

        const std::uint64_t cost = estimated_pixels(*recipe);
        job.budget.acquire(cost);
        struct Release {
            MemoryBudget& budget;
            std::uint64_t cost;
            ~Release() {
                give_back_freed_memory();
                budget.release(cost);
            }
        } release{job.budget, cost};

        GlassOutcome outcome = make_glass(*recipe);
        result.console_lines.insert(result.console_lines.end(), outcome.notes.begin(), outcome.notes.end());
        result.console_lines.insert(result.console_lines.end(), outcome.warnings.begin(),
                                    outcome.warnings.end());
        for (const RejectedLine& rejected : outcome.left_out) {
            result.console_lines.push_back(left_out_text(rejected));
        }
        if (const Stopped* stopped = outcome.stopped()) {
            result.reason = stop_text(*stopped);
            return result;
        }
        const GlassBuffer& glass = *outcome.glass();
        fs::create_directories(entry.output.parent_path());
        GlassOutput output = output_of(entry, describe(*recipe));
        // A binary glass takes its highlight beside it; a C output carries none.
        output.highlight = outcome.highlight.has_value() && output.format == GlassFormat::binary;
        if (outcome.highlight && !output.highlight) {
            result.console_lines.push_back("the highlight is written beside a binary glass only; " +
                                           entry.output.filename().string() + " is C source");
        }
        write_glass(glass, output, outcome.highlight ? &*outcome.highlight : nullptr);
        result.state = BuildState::made;
        result.width = glass.width();
        result.height = glass.height();
        stamp = Stamp{inputs, outputs_stamp(entry)};
    } catch (const std::bad_alloc&) {
        result.reason = "not enough memory";
    } catch (const RangeError& e) {
        result.reason = std::string("value out of range: ") + e.what();
    } catch (const std::exception& e) {
        result.reason = e.what();
    }
    return result;
}

}  // namespace

BuildSummary build_manifest(const Manifest& manifest, const BuildOptions& options,
                            const std::function<void(const GlassBuildResult&)>& report) {
    const std::size_t count = manifest.entries.size();
    std::vector<BuildState> states(count, BuildState::failed);
    std::vector<std::optional<Stamp>> stamps(count);
    const fs::path stamps_path = stamp_file(manifest);
    const std::unordered_map<std::string, Stamp> old_stamps = read_stamps(stamps_path);
    const SharedStamps shared{file_stamp(manifest.file),
                              options.tool.empty() ? "" : file_stamp(options.tool)};
    MemoryBudget budget;
    const Job job{manifest, options, old_stamps, shared, budget};
    std::atomic<std::size_t> next{0};
    std::mutex reporting;
    auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            const GlassBuildResult result = build_one(job, manifest.entries[i], stamps[i]);
            states[i] = result.state;
            const std::lock_guard<std::mutex> lock(reporting);
            report(result);
        }
    };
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
    std::string stamp_text;
    for (std::size_t i = 0; i < count; ++i) {
        const ManifestEntry& entry = manifest.entries[i];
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
                summary.failed.push_back(entry.output_text.empty() ? glass_label(entry) : entry.output_text);
                break;
        }
        if (stamps[i]) {
            stamp_text +=
                stamps[i]->inputs + " " + stamps[i]->outputs + " " + escaped(entry.output_text) + "\n";
        }
    }
    // Only what changed is recorded again; a build with nothing made leaves
    // the stamps as they are.
    if (!options.dry_run && summary.made > 0) {
        try {
            fs::create_directories(stamps_path.parent_path());
            write_file_atomically(
                stamps_path, {reinterpret_cast<const std::uint8_t*>(stamp_text.data()), stamp_text.size()});
        } catch (const std::exception& e) {
            // Without stamps the glasses are only made again next time.
            summary.notes.push_back(std::string("cannot record what was made: ") + e.what());
        }
    }
    return summary;
}

}  // namespace glass
