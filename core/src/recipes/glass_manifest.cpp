/*
 * Turns the text of a manifest into a list of glasses to build, each with its recipe, its place
 * below the output folder and, where something is wrong with it, a problem text. A fault in the
 * list as a whole throws, while a fault in one glass is noted on its entry so that the others can
 * still be used. The work goes in three passes: entries are read from the JSON, recipe files are
 * read and inputs registered, then outputs and C names are checked against everything registered
 * so far. One path resolver and one register of file roles are shared along the way, so the order
 * of the passes matters.
 */
#include "recipes/glass_manifest.h"

#include <unordered_map>
#include <variant>

#include "files/c_names.h"
#include "files/file_identity.h"
#include "files/text_file.h"
#include "glass/errors.h"
#include "glass/glass_output.h"
#include "glass/glass_recipe.h"
#include "recipes/glass_manifest_detail.h"
#include "recipes/json_object.h"
#include "recipes/recipe_json.h"
#include "support/user_text.h"

namespace glass {

namespace manifest_detail {

std::string in_quotes(std::string_view text) {
    return "'" + excerpt(text) + "'";
}

std::string glass_label(const ManifestEntry& entry) {
    return "glass " + std::to_string(entry.number);
}

GlassOutput output_of(const ManifestEntry& entry, std::string description) {
    GlassOutput output;
    output.file = entry.output;
    output.format = entry.format;
    output.name = entry.name;
    output.coding = entry.compress ? GlassCoding::rle : GlassCoding::raw;
    output.description = std::move(description);
    return output;
}

// The order is that of output_files, and check_c_name relies on it: it takes the last path as the
// header of a C output.
std::vector<std::filesystem::path> files_of(const ManifestEntry& entry) {
    std::vector<std::filesystem::path> files;
    for (const OutputFile& file : output_files(output_of(entry))) {
        files.push_back(file.path);
    }
    return files;
}

}  // namespace manifest_detail

namespace {

using manifest_detail::files_of;
using manifest_detail::glass_label;
using manifest_detail::in_quotes;
using manifest_detail::output_of;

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

// Counts the string objects as well as their characters, so many short lines are not taken for
// free: where a string object takes 32 bytes, 1000 lines of 20 characters count as 52000. A recipe
// of another kind than the two with lines counts as 0, and so fits whatever has been kept already.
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
    // The root must be absolute and resolved already, as inside() compares it by text with folders
    // that have had their links followed.
    explicit OutputPlacer(fs::path root) : root_(std::move(root)) {}

    const fs::path& root() const { return root_; }

    // The file `text` (relative to the output folder) names, resolved, or
    // why it cannot be an output.
    std::variant<fs::path, std::string> place(const std::string& text) {
        // System calls end a name at the first NUL, so the name checked here would differ from the
        // file opened.
        if (text.find('\0') != std::string::npos) {
            return std::string("\"output\" holds a NUL character");
        }
        const fs::path relative(text);
        // Joining a rooted path to the root would drop the root altogether.
        if (relative.has_root_path()) {
            return "\"output\" " + in_quotes(text) + " is not relative to the output folder";
        }
        // A text such as "icons/" has an empty file name, and "icons/.." ends in a folder.
        if (!relative.has_filename() || relative.filename() == "." || relative.filename() == "..") {
            return "\"output\" " + in_quotes(text) + " names a folder, not a file";
        }
        const auto leaves = [&] {
            return "\"output\" " + in_quotes(text) + " leads out of the output folder";
        };
        // Only the folder is resolved here. The last name is followed by the loop below, one link
        // at a time, so that each folder on the way is checked.
        fs::path folder = folder_of(root_ / relative.parent_path());
        fs::path name = relative.filename();
        // With the root /out and a link /out/a.png to ../b.png, the first round finds /out inside
        // and reads the link; the folder becomes that of /out/.., which is /, and the second round
        // refuses it. After 40 links the path reached is given as it is, which ends a cycle of
        // links.
        for (int links = 0;; ++links) {
            if (!inside(folder)) {
                return leaves();
            }
            const fs::path file = folder / name;
            std::error_code error;
            // A file that does not exist yet is no symlink either, so a new output is accepted
            // here.
            if (!fs::is_symlink(fs::symlink_status(file, error)) || links == 40) {
                return file;
            }
            const fs::path target = fs::read_symlink(file, error);
            if (error) {
                return file;
            }
            // A relative target counts from the folder holding the link, which is resolved by now,
            // not from the output folder or the working directory.
            const fs::path next = target.is_absolute() ? target : folder / target;
            if (!next.has_filename() || next.filename() == "." || next.filename() == "..") {
                return leaves();
            }
            folder = folder_of(next.parent_path());
            name = next.filename();
        }
    }

private:
    // The cache is keyed by the folder as spelled, so two spellings of one folder are resolved
    // separately but give the same result. Folders that do not exist yet are allowed: the existing
    // part is resolved and the rest is normalised by text. An answer stays for the life of the
    // placer, so later changes to links are not seen.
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

    // Compares whole path components: for the root /out, the folder /out itself gives "." and is
    // inside, while /out2 gives "../out2" and is not, though its text begins with the root's. An
    // empty result means that no relative path exists.
    bool inside(const fs::path& folder) const {
        const fs::path relative = folder.lexically_relative(root_);
        return !relative.empty() && *relative.begin() != "..";
    }

    fs::path root_;
    std::unordered_map<std::string, fs::path> folders_;
};

// What a recipe file gave when it was read: the recipe (kept when small), or
// why it cannot be used.
struct RecipeRead {
    // Null either when the read failed, and then `problem` is set, or when the lines did not fit
    // in the bytes left for keeping.
    std::shared_ptr<const GlassRecipe> recipe;
    fs::path svg_file;
    std::optional<std::string> problem;
};

// Notes what it finds on the entry instead of throwing for a GlassError. It goes on after a bad
// output or recipe, so the remaining fields are still filled in, but the entry keeps the first
// problem found.
void read_entry(JsonDocument& document, const Json& json, ManifestEntry& entry, const fs::path& manifest_file,
                OutputPlacer& placer) {
    if (!json.is_object()) {
        entry.problem = glass_label(entry) + " is not a JSON object";
        return;
    }
    // Unknown keys are only collected; they do not make the glass a problem.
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
            // The entry keeps the path as the manifest spells it, below the root. The resolved
            // path from the placer serves only as a check here, and is worked out again when the
            // outputs are registered.
            entry.output = placer.root() / entry.output_text;
            try {
                entry.format = glass_format_for(entry.output);
            } catch (const GlassError& e) {
                entry.problem = e.what();
            }
        }
    }
    // From here on value_or keeps an earlier problem: a glass with the output "../a.png" and no
    // recipe reports the output alone.
    const auto recipe = json.find("recipe");
    if (recipe == json.end()) {
        entry.problem = entry.problem.value_or("\"recipe\" is missing");
    } else if (recipe->is_string() && !recipe->get<std::string>().empty() &&
               recipe->get<std::string>().find('\0') == std::string::npos) {
        // Recipe files are found from the manifest's folder, not the output folder; an absolute
        // path replaces that folder. The file is not opened until parse_manifest has read all
        // entries.
        entry.recipe_file = manifest_file.parent_path() / recipe->get<std::string>();
    } else if (recipe->is_object()) {
        try {
            // Needs the document as well as the object, since the lines of inline recipes are held
            // aside from the tree. The recipe must therefore be made before parse_manifest drops
            // the document.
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
    // Leaving the key out is the one way to ask for no compression; false or null is a problem
    // like any other value.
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
    // Noted before the name is filled in below, as afterwards a made name could not be told from a
    // given one, and the message depends on which it was. An empty "name" counts as not given.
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
    // This and `glasses` point into the document, so neither may be used once the document is
    // replaced after the entries are read.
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
    // Made absolute first, because weakly_canonical may leave a relative path relative when no
    // part of it exists. An empty folder, as a bare manifest file name gives, means the current
    // one.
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
    // Shared by the reading of entries and the later check of outputs, so the folders resolved in
    // the first are ready for the second.
    OutputPlacer placer(manifest.out_dir);
    manifest.entries.reserve(glasses->size());
    for (const Json& item : *glasses) {
        ManifestEntry& entry = manifest.entries.emplace_back();
        // Taken after the entry is added, so the first glass is number 1.
        entry.number = manifest.entries.size();
        read_entry(document, item, entry, file, placer);
    }
    // The tree is no longer needed; what the entries took from it stays.
    document = JsonDocument();

    // Each recipe file is read once, however many glasses name it.
    std::unordered_map<std::string, RecipeRead> recipe_files;
    // A running total over all recipe files. With 40 MiB kept, a recipe of 30 MiB is passed over,
    // as 70 is above 64, but a later one of 20 MiB still fits.
    std::size_t kept = 0;
    for (ManifestEntry& entry : manifest.entries) {
        if (!entry.recipe_file.empty()) {
            // Paths with the same identity share one read and its outcome: a failure is stored
            // too, and given to each glass that names the file.
            const std::string identity = file_identity(entry.recipe_file);
            auto [read, fresh] = recipe_files.try_emplace(identity);
            if (fresh) {
                try {
                    GlassRecipe recipe = read_recipe(entry.recipe_file);
                    if (const auto* svg = std::get_if<SvgRecipe>(&recipe)) {
                        read->second.svg_file = svg->file;
                    }
                    // The size must be taken before the recipe is moved from, as its lines are
                    // gone afterwards.
                    if (kept + line_bytes(recipe) <= kept_recipe_bytes) {
                        kept += line_bytes(recipe);
                        read->second.recipe = std::make_shared<const GlassRecipe>(std::move(recipe));
                    }
                } catch (const GlassError& e) {
                    read->second.problem = e.what();
                }
                // Outside the try block, so a recipe file that could not be read is still
                // registered as an input before any output is.
                roles.add_input(entry.recipe_file, "the recipe " + in_quotes(entry.recipe_file.string()));
            }
            if (read->second.problem) {
                entry.problem = entry.problem.value_or(*read->second.problem);
            }
            // May be null without a problem; the entry then still has `recipe_file` to read from
            // when the glass is made.
            entry.recipe = read->second.recipe;
            entry.svg_file = read->second.svg_file;
        } else if (entry.recipe) {
            if (const auto* svg = std::get_if<SvgRecipe>(entry.recipe.get())) {
                entry.svg_file = svg->file;
            }
        }
        // Tested here, where recipe files and inline recipes meet, so one check covers both.
        if (entry.svg_file == "-") {
            entry.problem = entry.problem.value_or("a recipe in a manifest cannot read standard input");
        } else if (!entry.svg_file.empty()) {
            roles.add_input(entry.svg_file, "the SVG file " + in_quotes(entry.svg_file.string()));
        }
    }

    // Outputs once every input is known: a later glass's recipe is as safe
    // as an earlier one's. Then the C names, whose macros must not meet.
    roles.add_input(stamp_file(manifest), "the build's stamp file");
    // Maps each C identifier to the number of the glass that declares it, for the message when a
    // later glass declares it again.
    std::unordered_map<std::string, std::size_t> declared;
    for (ManifestEntry& entry : manifest.entries) {
        if (entry.problem) {
            continue;
        }
        for (const fs::path& output : files_of(entry)) {
            // Each file of the glass is placed anew, as only the one named in the manifest was
            // checked before: a header beside it may be a link of its own that leads elsewhere.
            // The identity registered is that of the resolved file, so two glasses that reach one
            // file through different links meet.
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
        // Added only after the whole list has been searched, so a list that repeats a name does
        // not clash with itself.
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

// For a manifest icons.json this is .icons.json.glassgen-stamps in the output folder. Only `file`
// and `out_dir` are used, so parse_manifest can call it before the entries are finished.
fs::path stamp_file(const Manifest& manifest) {
    return manifest.out_dir / ("." + manifest.file.filename().string() + ".glassgen-stamps");
}

}  // namespace glass
