// Recipe files: JSON written with one key a line in a fixed order, so that a
// recipe reads well and changes by the lines that changed under version
// control.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>

#include "files/text_file.h"
#include "glass/errors.h"
#include "glass/file_write.h"
#include "glass/glass_recipe.h"
#include "recipes/json_object.h"
#include "recipes/recipe_fields.h"
#include "recipes/recipe_json.h"
#include "support/user_text.h"
#include "svg/svg_choice.h"

namespace glass {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Compared exactly when a recipe is read. An inline recipe in a manifest that gives "format" must
// match it too, so changing this text refuses the recipes already written.
constexpr const char* format_name = "velmora-glass-recipe";

// Recipes are flat; anything nested deeper than the lines' array is refused
// before it is built, and so is a recipe of more values than its fields
// (the lines are held aside and not counted).
constexpr JsonLimits recipe_limits{4, 1000, "a recipe", "lines"};

// Why `value` is no whole number. A whole value written with a fraction or
// an exponent is not quoted: the reader keeps its value, not its text, and
// 1e2 would be quoted as 100.0.
std::string not_whole(const Json& value) {
    // The finite test comes first because trunc leaves an infinity equal to itself. 100.0 and 1e2
    // take this branch; 2.5, a text or a null falls through and is quoted.
    if (value.is_number_float() && std::isfinite(value.get<double>()) &&
        std::trunc(value.get<double>()) == value.get<double>()) {
        return "not a whole number as written: a whole number is written in digits alone (100, not 100.0 "
               "or 1e2)";
    }
    return "not a whole number: " + excerpt(value.dump());
}

// Starts from an explicit array so that an empty list is written as []. A default Json is null,
// which Reader::lines refuses as no list.
Json lines_json(const std::vector<std::string>& lines) {
    Json array = Json::array();
    for (const std::string& line : lines) {
        array.push_back(line);
    }
    return array;
}

// The SVG file as the recipe names it: relative to the recipe's folder
// wherever a relative path exists (with ".." for a file outside it), so that
// a recipe moves with its project; absolute only where none does. Both ends
// are resolved through symbolic links first: the reader joins the recipe's
// folder and this text, and the system takes ".." from where a link leads.
std::string svg_file_text(const std::string& file, const fs::path& recipe_file) {
    // "-" is standard input and has no place relative to a folder. An empty recipe_file gives no
    // folder to start from, so the name is kept as given.
    if (file == "-" || recipe_file.empty()) {
        return file;
    }
    // weakly_canonical resolves the part of the path that exists, so neither the recipe nor the
    // SVG has to exist yet. On an error the absolute path is tidied by its text alone. That second
    // call resets `error`, so an empty result means both ways failed.
    const auto resolved = [](const fs::path& path) {
        std::error_code error;
        fs::path real = fs::weakly_canonical(path, error);
        if (error) {
            real = fs::absolute(path, error).lexically_normal();
        }
        return error ? fs::path() : real;
    };
    // A recipe named without a folder has an empty parent path, so "." stands in for the current
    // directory.
    const fs::path folder = resolved(recipe_file.has_parent_path() ? recipe_file.parent_path() : ".");
    const fs::path target = resolved(file);
    if (folder.empty() || target.empty()) {
        return file;
    }
    // From /work/recipes to /work/art/logo.svg this gives ../art/logo.svg. The result is empty
    // when the two have no common root, as on two Windows drives, and the absolute path is written
    // then. generic_string writes forward slashes on every platform.
    const fs::path relative = target.lexically_relative(folder);
    return relative.empty() ? target.generic_string() : relative.generic_string();
}

// Reading: every failure names the file and, where one is to blame, the
// field.
class Reader {
public:
    // Keeps references to the document and the object, so both must outlive the reader. The name
    // is copied.
    Reader(JsonDocument& document, const Json& object, const fs::path& name)
        : document_(document), object_(object), name_(name) {}

    // Being noreturn lets callers go on without a return of their own: whole() dereferences its
    // fallback, and required() its pointer, straight after a call that would have left.
    [[noreturn]] void fail(const std::string& field, const std::string& reason) const {
        throw GlassError("recipe '" + excerpt(name_.string()) + "': field '" + field + "': " + reason);
    }

    // Marks the field as known even when it is absent, since refuse_unknown compares the object's
    // keys with what was asked for here. Looking into the object directly, as contains() does,
    // marks nothing.
    const Json* find(const std::string& field) {
        used_.insert(field);
        const auto it = object_.find(field);
        return it == object_.end() ? nullptr : &*it;
    }

    // A field written as null counts as present. It passes here and is refused by the caller's
    // check of its type.
    const Json& required(const std::string& field) {
        const Json* value = find(field);
        if (value == nullptr) {
            fail(field, "missing");
        }
        return *value;
    }

    // An absent field gives the fallback, or is refused as missing when there is none. The
    // fallback is returned without a range check.
    long long whole(const std::string& field, std::optional<long long> fallback, long long min,
                    long long max) {
        const Json* value = find(field);
        if (value == nullptr) {
            if (!fallback) {
                fail(field, "missing");
            }
            return *fallback;
        }
        // A value without a sign is compared as unsigned before it is cast: 18446744073709551615
        // cast first would become -1 and might pass as in range. The cast of max needs max not to
        // be negative.
        if (value->is_number_unsigned()) {
            const auto number = value->get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(max) || static_cast<long long>(number) < min) {
                fail(field, out_of_range(min, max));
            }
            return static_cast<long long>(number);
        }
        // Unsigned values have been dealt with above, so what passes here is a signed integer.
        // Fractions, exponents, texts and nulls go to not_whole for their wording.
        if (!value->is_number_integer()) {
            fail(field, not_whole(*value));
        }
        const auto number = value->get<std::int64_t>();
        if (number < min || number > max) {
            fail(field, out_of_range(min, max));
        }
        return number;
    }

    std::vector<std::string> lines(const std::string& field) {
        const Json& value = required(field);
        // Lines held aside by the parser are moved out, not copied, which is why the document is
        // not const. They can be read once; a second read of the same field would not find them
        // again.
        if (std::vector<std::string>* held = held_text_list(document_, value)) {
            return std::move(*held);
        }
        if (!value.is_array()) {
            fail(field, "not a list of lines");
        }
        std::vector<std::string> lines;
        lines.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_string()) {
                // The position is counted from 0, so a bad fourth entry is named as lines[3].
                fail(field + "[" + std::to_string(i) + "]", "not a text");
            }
            lines.push_back(value[i].get<std::string>());
        }
        return lines;
    }

    // Names the first field in the file that no read asked for.
    void refuse_unknown(std::string_view shape) const {
        // ordered_json keeps the order of the file, so the field named is the first unknown one as
        // written, not the first by alphabet.
        for (const auto& [key, value] : object_.items()) {
            if (!used_.contains(key)) {
                fail(key, "unknown to a " + std::string(shape) + " recipe of version " +
                              std::to_string(recipe_format_version) + " (written by a newer program?)");
            }
        }
    }

private:
    static std::string out_of_range(long long min, long long max) {
        return "out of range " + std::to_string(min) + ".." + std::to_string(max);
    }

    JsonDocument& document_;
    const Json& object_;
    fs::path name_;
    // Fields asked for so far, whether or not the object has them.
    std::set<std::string> used_;
};

// "the shapes are circle, rounded-rect, ...": every kind's word.
std::string shape_list() {
    // The opening ends in a space, and that space marks the first word as needing no comma. This
    // holds as long as no shape's word ends in a space.
    std::string list = "the shapes are ";
    for_each_recipe_kind([&list]<class Recipe>(std::type_identity<Recipe>) {
        list += std::string(list.back() == ' ' ? "" : ", ") + std::string(RecipeKind<Recipe>::shape);
    });
    return list;
}

// A real field's bound as its refusal names it: "0", "1", "3".
std::string bound_text(double bound) {
    // %g drops trailing zeros, so 3.0 reads as "3" and 0.5 as "0.5", where std::to_string would
    // give "3.000000".
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", bound);
    return buf;
}

// Fills a default-made Recipe by visiting its table of fields at compile time. An optional field
// left out keeps the default it was made with. Each visit compiles only the branch of its own
// kind, so a member is assigned only values its type can take.
template <class Recipe>
Recipe read_fields(Reader& r, const fs::path& name) {
    Recipe recipe;
    for_each_field<Recipe>([&]<class At>(At) {
        constexpr const RecipeField<Recipe>& field = At::field;
        const std::string key(field.key);
        // A whole number left out is missing when required, else the
        // recipe's default (the value `target` still holds).
        const auto read_whole = [&](auto& target) {
            // The range check in whole() comes before the cast to the member's own type, so
            // field.min and field.max must lie within what that type can hold.
            target = static_cast<std::remove_reference_t<decltype(target)>>(r.whole(
                key, field.required ? std::nullopt : std::optional<long long>(target), field.min, field.max));
        };
        if constexpr (field.kind == FieldKind::whole || field.kind == FieldKind::percent) {
            read_whole(recipe.*At::member);
        } else if constexpr (field.kind == FieldKind::whole_or_all) {
            // One key takes three forms: "all" sets the flag, a list such as "2,5-7" is kept as
            // text once it parses, and a number is read as usual. An absent field goes to
            // read_whole as well, which applies the default or reports it missing.
            if (const Json* value = r.find(key); value != nullptr && value->is_string()) {
                const std::string text = value->get<std::string>();
                if (text == "all") {
                    recipe.*field.all = true;
                } else if (field.list != nullptr && parse_svg_choice_list(text)) {
                    recipe.*field.list = text;
                } else {
                    r.fail(key, "not " + std::string(field.noun) + ": " + excerpt(value->dump()));
                }
            } else {
                read_whole(recipe.*At::member);
            }
        } else if constexpr (field.kind == FieldKind::lines) {
            // For an optional field the call to find both tests for it and marks it as known. A
            // required one skips that, as lines() marks it and refuses its absence.
            if (field.required || r.find(key) != nullptr) {
                recipe.*At::member = r.lines(key);
            }
        } else if constexpr (field.kind == FieldKind::text) {
            // A text left out keeps its default; `required` is not asked for this kind, nor for a
            // flag below.
            if (const Json* value = r.find(key); value != nullptr) {
                if (!value->is_string()) {
                    r.fail(key, "not a text: " + excerpt(value->dump()));
                }
                recipe.*At::member = value->get<std::string>();
            }
        } else if constexpr (field.kind == FieldKind::flag) {
            if (const Json* value = r.find(key); value != nullptr) {
                if (!value->is_boolean()) {
                    r.fail(key, "not true or false: " + excerpt(value->dump()));
                }
                recipe.*At::member = value->get<bool>();
            }
        } else {
            const Json* value = field.required ? &r.required(key) : r.find(key);
            if (value == nullptr) {
                // Leaves only this field's visit; the fields after it are still read.
                return;
            }
            if constexpr (field.kind == FieldKind::real) {
                // The lower bound is excluded and the upper one included: with bounds 0 and 3, 3
                // passes and 0 is refused. An infinite real_max means no upper bound, and the
                // message then leaves it out. Numbers written without a fraction are accepted too.
                if (!value->is_number() || !std::isfinite(value->get<double>()) ||
                    value->get<double>() <= field.real_above || value->get<double>() > field.real_max) {
                    r.fail(key,
                           "not a number above " + bound_text(field.real_above) +
                               (std::isfinite(field.real_max) ? " and at most " + bound_text(field.real_max)
                                                              : std::string()) +
                               ": " + excerpt(value->dump()));
                }
                recipe.*At::member = value->get<double>();
            } else if constexpr (field.kind == FieldKind::profile) {
                // Stays empty both for a value that is no text and for a word that names no
                // profile, so one refusal serves both.
                std::optional<LensProfile> profile;
                if (value->is_string()) {
                    profile = lens_profile_named(value->get<std::string>());
                }
                if (!profile) {
                    r.fail(key,
                           "not a profile (classic, circle, squircle or concave): " + excerpt(value->dump()));
                }
                recipe.*At::member = *profile;
            } else {
                // A kind added to FieldKind without a branch here fails to compile instead of
                // being read as a file name.
                static_assert(field.kind == FieldKind::file);
                if (!value->is_string() || value->get<std::string>().empty()) {
                    r.fail(key, "not " + std::string(field.noun));
                }
                std::string& file = recipe.*At::member;
                file = value->get<std::string>();
                // A relative file is found beside the recipe.
                if (file != "-" && fs::path(file).is_relative() && !name.parent_path().empty()) {
                    // Undoes svg_file_text: art/glass.json naming logo.svg gives art/logo.svg. "-"
                    // is left alone, as joined to a folder it would no longer mean standard input.
                    // A recipe named without a folder leaves the path relative to the current
                    // directory.
                    file = (name.parent_path() / file).string();
                }
            }
        }
    });
    return recipe;
}

// Turns the shape's word into a type: each kind is visited, and the one whose word matches
// exactly, case included, has its fields read. The reader has then marked that shape's fields
// alone, so fields of another shape are refused as unknown.
GlassRecipe read_shape(Reader& r, const std::string& shape, const fs::path& name) {
    std::optional<GlassRecipe> recipe;
    for_each_recipe_kind([&]<class Recipe>(std::type_identity<Recipe>) {
        if (!recipe && shape == RecipeKind<Recipe>::shape) {
            recipe = read_fields<Recipe>(r, name);
        }
    });
    if (!recipe) {
        r.fail("shape", "'" + excerpt(shape) + "' is no shape; " + shape_list());
    }
    return std::move(*recipe);
}

// Keys are written in the order of the field table, after those the caller has already set,
// because ordered_json keeps the order of insertion.
template <class Recipe>
void write_fields(Json& json, const Recipe& recipe, const fs::path& recipe_file) {
    for_each_field<Recipe>([&]<class At>(At) {
        constexpr const RecipeField<Recipe>& field = At::field;
        if (!field_in_use(field, recipe)) {
            return;
        }
        // Indexing inserts the key at once, which is why unused fields have to return before this
        // line; they would otherwise stay in the text as null.
        Json& value = json[std::string(field.key)];
        if constexpr (field.kind == FieldKind::profile) {
            value = std::string(lens_profile_word(recipe.*At::member));
        } else if constexpr (field.kind == FieldKind::file) {
            value = svg_file_text(recipe.*At::member, recipe_file);
        } else if constexpr (field.kind == FieldKind::lines) {
            value = lines_json(recipe.*At::member);
        } else if constexpr (field.kind == FieldKind::whole_or_all) {
            // "all" wins over a list, and a list over the number, so one form is written and
            // read_fields can take it back.
            if (recipe.*field.all) {
                value = "all";
            } else if (field.list != nullptr && !(recipe.*field.list).empty()) {
                value = recipe.*field.list;
            } else {
                value = recipe.*At::member;
            }
        } else {
            value = recipe.*At::member;
        }
    });
}

}  // namespace

// `recipe_file` is where the text is meant to be saved and decides how an SVG file is named in it;
// an empty path keeps that name as given.
std::string recipe_text(const GlassRecipe& recipe, const fs::path& recipe_file) {
    Json json;
    json["format"] = format_name;
    json["version"] = recipe_format_version;
    json["shape"] = std::string(recipe_shape(recipe));
    std::visit([&](const auto& r) { write_fields(json, r, recipe_file); }, recipe);
    // Invalid UTF-8 in a line is written as U+FFFD rather than refused, so a
    // recipe can always be saved.
    return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// The text is built in full before the file is touched, so a failure while building it leaves an
// existing recipe as it was. The same path goes to recipe_text so that SVG names are relative to
// the folder saved into.
void write_recipe(const fs::path& file, const GlassRecipe& recipe) {
    const std::string text = recipe_text(recipe, file);
    write_file_atomically(file, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// Checks format, then version, then shape, and only then the fields, so that a recipe of a newer
// version is refused for its version and not for a field this program does not know. In a manifest
// the first two are checked only when given.
GlassRecipe recipe_from_json(JsonDocument& document, const nlohmann::ordered_json& object,
                             const fs::path& name, bool in_manifest) {
    Reader r(document, object, name);
    if (!in_manifest || object.contains("format")) {
        if (!object.contains("format")) {
            // Tested apart from required() so that the message can tell what a recipe looks like,
            // where required() would say only "missing".
            r.fail("format", std::string("missing; a recipe is a JSON object of \"format\": \"") +
                                 format_name + "\", \"version\": " + std::to_string(recipe_format_version) +
                                 ", \"shape\" and the shape's fields, as glassgen --save-recipe writes it");
        }
        const Json& format = r.required("format");
        if (!format.is_string() || format.get<std::string>() != format_name) {
            r.fail("format", excerpt(format.dump()) + ", not \"" + format_name + "\"");
        }
    }
    if (!in_manifest || object.contains("version")) {
        if (!object.contains("version")) {
            r.fail("version",
                   "missing; this program reads recipes of version " + std::to_string(recipe_format_version));
        }
        const Json& version = r.required("version");
        if (!version.is_number_integer()) {
            r.fail("version", not_whole(version));
        }
        // An unsigned version is compared as unsigned: 18446744073709551615 read as signed would
        // be -1 and be called no version instead of a newer one. What passes here fits the signed
        // read below.
        if (version.is_number_unsigned() ? version.get<std::uint64_t>() > recipe_format_version
                                         : version.get<std::int64_t>() > recipe_format_version) {
            r.fail("version", excerpt(version.dump()) + " is newer than this program reads (" +
                                  std::to_string(recipe_format_version) + ")");
        }
        if (version.get<std::int64_t>() < 1) {
            r.fail("version", excerpt(version.dump()) + " is no recipe version");
        }
    }
    if (!object.contains("shape")) {
        r.fail("shape", "missing; " + shape_list());
    }
    const Json& shape = r.required("shape");
    if (!shape.is_string()) {
        r.fail("shape", "not a text: " + excerpt(shape.dump()));
    }
    GlassRecipe recipe = read_shape(r, shape.get<std::string>(), name);
    // Has to follow read_shape: until the fields have been asked for, each of them would count as
    // unknown.
    r.refuse_unknown(shape.get<std::string>());
    return recipe;
}

// The prefix is worded as Reader::fail begins its messages, so errors in the JSON itself and in
// its fields can read alike. The document stays alive through the read because the reader refers
// to it and moves lines out of it.
GlassRecipe parse_recipe(std::string_view text, const fs::path& name) {
    const std::string file = "recipe '" + excerpt(name.string()) + "': ";
    JsonDocument document = parse_json_object(text, file, recipe_limits);
    return recipe_from_json(document, document.root, name, false);
}

// The path serves as the name too, which is what lets a relative SVG file be found beside the
// recipe.
GlassRecipe read_recipe(const fs::path& file) {
    return parse_recipe(read_utf8_file(file), file);
}

}  // namespace glass
