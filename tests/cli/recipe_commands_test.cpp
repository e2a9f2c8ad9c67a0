/*
 * Each Glassgen test writes its inputs into a folder, runs glassgen command lines there, and
 * judges them by exit code, output bytes and stderr lines. A shape command saves a recipe, make
 * reads it back, and the two glasses must agree byte for byte. Later tests hold the documented
 * examples and the refusals of broken recipes to the same program. The last test runs no command:
 * it walks the reader's field lists at compile time and compares them with the JSON schema and the
 * format's page, with schema_bound and last_cell picking values out of those two documents.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "glassgen_runner.h"
#include "recipes/recipe_fields.h"

namespace fs = std::filesystem;

namespace {

using glass::testing::Glassgen;
using glass::testing::read_bytes;
using glass::testing::read_text;

// Every shape subcommand saves the recipe of the glass it wrote; glassgen make
// writes the same bytes from it, as a glass and as C source.
TEST_F(Glassgen, SavedRecipesMakeTheSameGlass) {
    // The outline starts with a UTF-8 byte-order mark, ends its lines in CRLF and holds a blank
    // line. The last check of this test expects the saved lines without the mark or the carriage
    // returns, but with the blank one. Each temporary stream closes at the end of its statement,
    // so the file is whole before a command reads it.
    std::ofstream(path("outline.txt"))
        << "\xEF\xBB\xBFmove(100, 100)\r\nlineto(200, 200)\r\n\r\nlineto(100, 200)\r\n";
    std::ofstream(path("stroke.txt")) << "move(10, 10)\nmove (1, 2)\nquadto(60, 0, 90, 40)\n";
    // An ofstream creates no folders, so art must exist before icon.svg is written.
    for (const char* folder : {"art", "direct", "made"}) {
        fs::create_directories(path(folder));
    }
    std::ofstream(path("art/icon.svg"))
        << "<svg><path d='M0 0 L5 5'/><polygon points='0 0 40 0 40 30'/></svg>";
    // One line per shape. Nothing here fails when a new shape is left out of this list, so it has
    // to be extended by hand.
    const std::vector<std::string> subcommands{
        "circle --radius 30 --strength 37 --area 61",
        "rounded-rect --radius 9 --width 41 --height 27 --strength 73 --area 19",
        "ring --radius 25 --ring-width 11 --strength 99 --area 3",
        "custom-path --stroke 12 --commands stroke.txt",
        "close-shape --commands outline.txt --strength 20 --area 90",
        "svg art/icon.svg --path 2 --scale 1.5 --strength 60 --area 80",
    };
    for (const std::string& args : subcommands) {
        for (const std::string format : {"bin", "c"}) {
            SCOPED_TRACE(args + " --format " + format);
            // One file name in two folders: C source names its array after the file.
            ASSERT_EQ(run(args + " --format " + format + " -o direct/glass --save-recipe r.json"), 0);
            // r.json is overwritten on every pass. The ASSERT above stops the test when saving
            // fails; otherwise make could read the recipe left by the pass before.
            ASSERT_EQ(run("make r.json --format " + format + " -o made/glass"), 0);
            EXPECT_EQ(read_bytes(path("made/glass")), read_bytes(path("direct/glass")));
            // Two empty outputs would also compare equal.
            EXPECT_FALSE(read_bytes(path("made/glass")).empty());
        }
    }
    // The recipe keeps the lines as they were read, blank lines and all.
    ASSERT_EQ(run("close-shape --commands outline.txt --save-recipe r.json"), 0);
    // The fragment pins the order and the indentation too, so a change in how the recipe is laid
    // out fails here.
    EXPECT_NE(read_text(path("r.json"))
                  .find("\"lines\": [\n    \"move(100, 100)\",\n    \"lineto(200, 200)\",\n    \"\",\n"),
              std::string::npos)
        << read_text(path("r.json"));
}

// A recipe names its SVG file relative to its own folder, so it makes the
// same glass from any working folder, and after its project has moved.
TEST_F(Glassgen, SvgRecipesFindTheirArtworkFromAnyFolder) {
    const std::string svg = "<svg><polygon points='0 0 40 0 40 30'/></svg>";
    // artwork and recipe are paths as typed inside the project folder; written is the text
    // expected in the recipe's "file" field, counted from the recipe's own folder.
    struct Case {
        std::string artwork;
        std::string recipe;
        std::string written;
    };
    // From recipes/deep the way to art/logo.svg climbs two folders, hence ../../art/logo.svg. In
    // the last case ./sub/../art.svg reduces to art.svg, which seen from sub is ../art.svg.
    const std::vector<Case> cases{
        {"art.svg", "sub/r.json", "../art.svg"},
        {"sub/art/logo.svg", "sub/r.json", "art/logo.svg"},
        {"art/logo.svg", "recipes/deep/r.json", "../../art/logo.svg"},
        {"./sub/../art.svg", "./sub/r.json", "../art.svg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.artwork + " -> " + c.recipe);
        // The pass before renamed project to moved. Both go, so that no old artwork can be found
        // and the rename below does not meet a filled folder.
        fs::remove_all(path("project"));
        fs::remove_all(path("moved"));
        // For a bare art.svg the parent path is empty and this creates project itself. For
        // ./sub/../art.svg the folder sub is needed as well, since POSIX resolves the path through
        // it.
        fs::create_directories(path("project") / fs::path(c.artwork).parent_path());
        std::ofstream(path("project") / c.artwork) << svg;
        fs::create_directories((path("project") / c.recipe).parent_path());
        ASSERT_EQ(run_in("project", "svg " + c.artwork + " --strength 40 --area 70 --save-recipe " +
                                        c.recipe + " -o direct.bin"),
                  0);
        EXPECT_NE(read_text(path("project") / c.recipe).find("\"file\": \"" + c.written + "\""),
                  std::string::npos)
            << read_text(path("project") / c.recipe);
        const std::vector<std::uint8_t> direct = read_bytes(path("project/direct.bin"));
        ASSERT_FALSE(direct.empty());

        ASSERT_EQ(run_in("project", "make " + c.recipe + " -o made.bin"), 0);
        EXPECT_EQ(read_bytes(path("project/made.bin")), direct);
        ASSERT_EQ(run_in("elsewhere", "make ../project/" + c.recipe + " -o made.bin"), 0);
        EXPECT_EQ(read_bytes(path("elsewhere/made.bin")), direct);
        // After the rename no project folder is left, so a recipe that held an absolute path to
        // the artwork would fail in the next run.
        fs::rename(path("project"), path("moved"));
        ASSERT_EQ(run_in("elsewhere", "make ../moved/" + c.recipe + " -o moved.bin"), 0);
        EXPECT_EQ(read_bytes(path("elsewhere/moved.bin")), direct);
    }
}

// The documented examples are the files of docs/examples, shown whole in
// the format's page, one per shape, and each makes a glass.
TEST_F(Glassgen, DocumentedRecipeExamplesMakeGlass) {
    const fs::path docs = GLASS_DOCS;
    const std::string page = read_text(docs / "recipe-format.md");
    // The copy is recursive so that files in subfolders keep their place relative to the recipes.
    fs::copy(docs / "examples", path("examples"), fs::copy_options::recursive);
    std::set<std::string> shapes;
    for (const fs::directory_entry& entry : fs::directory_iterator(path("examples"))) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const std::string text = read_text(entry.path());
        // The match is byte for byte, spacing included. The closing fence follows the text
        // directly, so the example's own final newline is what puts that fence on a line of its
        // own.
        EXPECT_NE(page.find("```json\n" + text + "```"), std::string::npos) << "not shown in the page";
        shapes.insert(nlohmann::json::parse(text).at("shape").get<std::string>());
        ASSERT_EQ(run_in("elsewhere", "make ../examples/" + name + " -o glass.bin"), 0)
            << (stderr_lines().empty() ? "" : stderr_lines().front());
        EXPECT_GT(read_bytes(path("elsewhere/glass.bin")).size(), 14U);
        // Without this, the next example could pass the size check on the glass of this one.
        fs::remove(path("elsewhere/glass.bin"));
    }
    // Equality works both ways: a shape without an example fails, and so does an example of a
    // shape outside these six.
    EXPECT_EQ(shapes,
              (std::set<std::string>{"circle", "rounded-rect", "ring", "custom-path", "close-shape", "svg"}));
}

// A refused recipe must exit with 1, print a single line and leave an existing output file as it
// was. All cases aim at the same old.bin, so a write by any of them shows.
TEST_F(Glassgen, MakeRefusesABrokenRecipeWithOneLine) {
    std::ofstream(path("old.bin")) << "old";
    // Each error is a prefix of the expected line, which lets the last case stop before the JSON
    // parser's own wording. The close-shape recipe needs the R"x( delimiter because its text holds
    // a parenthesis followed by a quote, which would end a plain raw string.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"({"format": "velmora-glass-recipe", "version": 1, "shape": "circle", "radius": "ten"})",
         "glassgen: error: recipe 'r.json': field 'radius': not a whole number: \"ten\""},
        // A whole number in another form is refused without being misquoted.
        {R"({"format": "velmora-glass-recipe", "version": 1, "shape": "circle", "radius": 1e2})",
         "glassgen: error: recipe 'r.json': field 'radius': not a whole number as written: a whole number is "
         "written in digits alone (100, not 100.0 or 1e2)"},
        {R"({"format": "velmora-glass-recipe", "version": 1.0, "shape": "circle", "radius": 10})",
         "glassgen: error: recipe 'r.json': field 'version': not a whole number as written: a whole number "
         "is "
         "written in digits alone (100, not 100.0 or 1e2)"},
        // A number that is not whole is quoted.
        {R"({"format": "velmora-glass-recipe", "version": 1, "shape": "circle", "radius": 10.5})",
         "glassgen: error: recipe 'r.json': field 'radius': not a whole number: 10.5"},
        {R"x({"format": "velmora-glass-recipe", "version": 1, "shape": "close-shape", "lines": ["move(1, 1)", "lineto(x, 2)"]})x",
         "glassgen: error: line 2: cannot read the command lineto(x, 2): not a command: lineto(x, 2)"},
        {"{", "glassgen: error: recipe 'r.json': not JSON: "},
    };
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(text);
        std::ofstream(path("r.json")) << text;
        EXPECT_EQ(run("make r.json -o old.bin"), 1);
        ASSERT_EQ(stderr_lines().size(), 1u);
        EXPECT_EQ(stderr_lines()[0].substr(0, error.size()), error);
        EXPECT_EQ(read_text(path("old.bin")), "old");
    }
    // No -o is given here, so the check is that the failed run leaves no glass_data.bin behind.
    EXPECT_EQ(run("make missing.json"), 1);
    EXPECT_FALSE(fs::exists(path("glass_data.bin")));
    // A recipe cannot name standard input: the SVG would be gone.
    EXPECT_EQ(run("svg - --save-recipe r.json", "<svg><path d='M0 0 L9 0 L9 9z'/></svg>"), 1);
}

// A number's bound in the schema: its own, else its definition's, else its
// whole-number alternative's; none when it has none.
std::optional<long long> schema_bound(const nlohmann::json& schema, const nlohmann::json& property,
                                      const std::string& bound) {
    // A bound on the property itself wins over the one in the definition it refers to.
    if (property.contains(bound)) {
        return property.at(bound).get<long long>();
    }
    if (property.contains("$ref")) {
        // Only the part after the last slash is used, so "#/$defs/x" looks up x; references must
        // point into the schema's own $defs. The call repeats until a bound or a dead end is
        // reached.
        const std::string ref = property.at("$ref").get<std::string>();
        return schema_bound(schema, schema.at("$defs").at(ref.substr(ref.rfind('/') + 1)), bound);
    }
    if (property.contains("oneOf")) {
        // The empty default keeps value() from throwing on an alternative without a type. The
        // first integer alternative decides.
        for (const nlohmann::json& choice : property.at("oneOf")) {
            if (choice.value("type", "") == "integer") {
                return schema_bound(schema, choice, bound);
            }
        }
    }
    return std::nullopt;
}

// The last cell of a table row: "| `area` | 0 to 100 | 0 |" -> "0".
std::string last_cell(const std::string& row) {
    // The row must be a real table row: the first cut drops the closing mark, the second takes
    // what follows the last one left.
    const std::string inner = row.substr(0, row.rfind(" |"));
    return inner.substr(inner.rfind("| ") + 2);
}

// The schema and the format's page document each field of each kind as the
// reader takes it: the keys a recipe may hold and must hold, the defaults and
// the bounds. A field added to a list and not to the documents, whose schema
// refuses keys it does not name, fails here.
TEST(RecipeDocuments, NameEveryFieldWithItsDefaultAndBounds) {
    const fs::path docs = GLASS_DOCS;
    const nlohmann::json schema = nlohmann::json::parse(read_text(docs / "recipe.schema.json"));
    const std::string page = read_text(docs / "recipe-format.md");
    // The type_identity argument only carries the recipe type. An ASSERT inside this lambda
    // returns from the lambda alone, not from the test.
    glass::for_each_recipe_kind([&]<class Recipe>(std::type_identity<Recipe>) {
        const std::string shape(glass::RecipeKind<Recipe>::shape);
        SCOPED_TRACE(shape);
        const nlohmann::json* rules = nullptr;
        // Each allOf entry pairs an if on the shape with a then holding that shape's rules. The
        // pointer stays valid because schema outlives the lambda.
        for (const nlohmann::json& rule : schema.at("allOf")) {
            if (rule.at("if").at("properties").at("shape").at("const") == shape) {
                rules = &rule.at("then");
            }
        }
        ASSERT_NE(rules, nullptr);
        // The newlines on both sides make the heading match whole. For the page's last section the
        // second find gives npos, and substr then simply runs to the end.
        const std::size_t start = page.find("\n## " + shape + "\n");
        ASSERT_NE(start, std::string::npos);
        const std::vector<std::string> section =
            glass::testing::lines_of(page.substr(start, page.find("\n## ", start + 1) - start));

        std::set<std::string> keys, required, schema_keys, page_keys;
        for (const auto& [key, property] : rules->at("properties").items()) {
            // These three are not in the field lists. The page's rows get no such filter, so a
            // shape's own table must not list them.
            if (key != "shape" && key != "format" && key != "version") {
                schema_keys.insert(key);
            }
        }
        for (const std::string& row : section) {
            // In "| `area` | ..." the key starts at 3 and the closing backtick is at 7, so four
            // characters are taken.
            if (row.rfind("| `", 0) == 0) {
                page_keys.insert(row.substr(3, row.find('`', 3) - 3));
            }
        }
        glass::for_each_field<Recipe>([&]<class At>(At) {
            // A constexpr reference lets field.required and field.kind choose the if constexpr
            // branches below.
            constexpr const glass::RecipeField<Recipe>& field = At::field;
            const std::string key(field.key);
            SCOPED_TRACE(key);
            keys.insert(key);
            if (field.required) {
                required.insert(key);
            }
            // at() would throw on a missing key. Returning is enough, as the comparison of
            // schema_keys with keys reports it.
            if (!rules->at("properties").contains(key)) {
                return;
            }
            const nlohmann::json& property = rules->at("properties").at(key);
            std::string row;
            for (const std::string& line : section) {
                row = line.rfind("| `" + key + "` |", 0) == 0 ? line : row;
            }
            if constexpr (field.required) {
                EXPECT_FALSE(property.contains("default"));
                EXPECT_EQ(last_cell(row), "required");
            } else if constexpr (field.kind == glass::FieldKind::profile) {
                const std::string word(glass::lens_profile_word(Recipe{}.*At::member));
                EXPECT_EQ(property.at("default"), nlohmann::json(word));
                EXPECT_EQ(last_cell(row), word);
            } else {
                // The default comes from a freshly built Recipe, so the documents are held to the
                // member's real initial value.
                const auto value = Recipe{}.*At::member;
                EXPECT_EQ(property.at("default"), nlohmann::json(value));
                char shown[32];
                // The branches are chosen at compile time because value.empty() compiles only for
                // text and the cast only for numbers. An empty text is shown as "none" on the
                // page, while %g prints 1.5 as "1.5" and 1.0 as "1".
                if constexpr (field.kind == glass::FieldKind::flag) {
                    std::snprintf(shown, sizeof shown, "%s", value ? "true" : "false");
                } else if constexpr (field.kind == glass::FieldKind::text) {
                    std::snprintf(shown, sizeof shown, "%s", value.empty() ? "none" : value.c_str());
                } else {
                    std::snprintf(shown, sizeof shown, "%g", static_cast<double>(value));
                }
                EXPECT_EQ(last_cell(row), shown);
            }
            if constexpr (field.kind == glass::FieldKind::whole || field.kind == glass::FieldKind::percent ||
                          field.kind == glass::FieldKind::whole_or_all) {
                // A missing minimum fails, since an empty optional equals no value. A missing
                // maximum is read as any_whole, so it passes only for a field without an upper
                // limit of its own.
                EXPECT_EQ(schema_bound(schema, property, "minimum"), field.min);
                EXPECT_EQ(schema_bound(schema, property, "maximum").value_or(glass::any_whole), field.max);
            }
        });
        EXPECT_EQ(schema_keys, keys);
        EXPECT_EQ(page_keys, keys);
        std::set<std::string> schema_required;
        for (const nlohmann::json& key : rules->at("required")) {
            schema_required.insert(key.get<std::string>());
        }
        EXPECT_EQ(schema_required, required);
    });
}

}  // namespace
