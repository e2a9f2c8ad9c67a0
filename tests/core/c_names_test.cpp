/*
 * Checks which names the C output may take, by reading the applier's real headers with RE2 and
 * asking the name checks about each word found. Those checks return a problem text, or nothing
 * when the name is allowed. applier_identifiers feeds the first two tests, so a name added to the
 * headers in a form it recognises is covered without an edit here. The remaining tests use fixed
 * tables for derived names, for clashes between two glasses and for include paths.
 */
#include "files/c_names.h"

#include <gtest/gtest.h>
#include <re2/re2.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "glass/glass_export.h"

namespace glass {
namespace {

// The identifiers the applier's headers declare at file scope: macros,
// typedef names, enumerators and functions.
std::set<std::string> applier_identifiers() {
    std::set<std::string> names;
    for (const char* header : {"velmora_glass.h", "glass_apply.h"}) {
        std::ifstream file(std::string(GLASS_FIRMWARE_DIR "/") + header);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_FALSE(text.empty()) << header;
        // In order: the word after #define, the name in "} name;", a capitalised name set to a
        // digit, and "type name(" at the start of a line, where (?m) lets ^ match at each line. A
        // declaration in another form is not found.
        for (const char* pattern : {R"(#\s*define\s+(\w+))", R"(\}\s*(\w+)\s*;)",
                                    R"(\b([A-Z][A-Z0-9_]*)\s*=\s*\d)", R"((?m)^\w+\s+(\w+)\()"}) {
            const RE2 re(pattern);
            // rest is a view into text that FindAndConsume moves past each match, so every pattern
            // needs a fresh one to start from the top.
            re2::StringPiece rest(text);
            std::string name;
            while (RE2::FindAndConsume(&rest, re, &name)) {
                names.insert(name);
            }
        }
    }
    return names;
}

// A name the applier declares would clash in a firmware that includes both:
// each one the headers hold, now or after they grow, is refused as a glass's
// name.
TEST(CNames, EveryNameOfTheApplierIsRefused) {
    const std::set<std::string> names = applier_identifiers();
    // If the patterns stopped matching, the loop below would pass on an empty set; these known
    // names prevent that.
    for (const char* known : {"velmora_glass", "glass_apply", "glass_frame", "GLASS_APPLY_OK",
                              "velmora_glass_apply", "VELMORA_GLASS_CHECKS", "VELMORA_GLASS_APPLY_H"}) {
        EXPECT_TRUE(names.contains(known)) << known << " not found: the header scan is broken";
    }
    for (const std::string& name : names) {
        EXPECT_TRUE(c_reserved_name_problem(name)) << name;
    }
}

// With aligned pairs the name is a macro: every word inside the headers'
// declarations (fields, parameters) is refused as that macro.
TEST(CNames, EveryWordOfTheHeadersIsRefusedAsTheMacroOfAlignedPairs) {
    const std::set<std::string> file_scope = applier_identifiers();
    std::set<std::string> words;
    for (const char* header : {"velmora_glass.h", "glass_apply.h"}) {
        std::ifstream file(std::string(GLASS_FIRMWARE_DIR "/") + header);
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // Comments go first, or their prose would count as declared words. (?s) lets the match
        // cross lines, and the lazy .*? stops at the first closing mark.
        RE2::GlobalReplace(&text, R"((?s)/\*.*?\*/)", " ");
        RE2::GlobalReplace(&text, R"((?m)^\s*#\s*(include|if|ifdef|ifndef|elif|endif|define\s+\w+)\b.*$)",
                           " ");
        const RE2 word(R"(\b([a-z][a-z0-9_]*)\b)");
        re2::StringPiece rest(text);
        std::string found;
        while (RE2::FindAndConsume(&rest, word, &found)) {
            words.insert(found);
        }
    }
    EXPECT_TRUE(words.contains("source")) << "the word scan is broken";
    for (const std::string& w : words) {
        // Words already refused as keywords, types or reserved names need no macro check, and
        // file-scope names belong to the test above.
        const bool type_or_keyword = c_identifier_problem(w) || c_reserved_name_problem(w);
        if (!type_or_keyword && !file_scope.contains(w)) {
            EXPECT_TRUE(c_macro_name_problem(w)) << w;
        }
    }
    for (const char* field : {"lead", "bytes", "data", "width"}) {
        EXPECT_TRUE(c_macro_name_problem(field)) << field;
    }
    // A check that refused everything would pass all the lines above; this one would fail.
    EXPECT_FALSE(c_macro_name_problem("lens"));
}

// An empty second value means the name is allowed. Otherwise the problem must quote the clashing
// identifier, and the quotes in the expected text make it match whole. The allowed apply_lens and
// glass show that merely resembling an applier name is not enough.
TEST(CNames, NamesWhoseOutputDeclaresAnApplierNameAreRefused) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"apply", "'VELMORA_GLASS_APPLY_H'"},  // the applier's include guard
        {"APPLY", "'VELMORA_GLASS_APPLY_H'"},
        {"velmora", "'velmora_glass'"},  // its descriptor is the applier's type
        {"VELMORA_GLASS_SECTION", "'VELMORA_GLASS_SECTION'"},
        {"uint8", "'UINT8_WIDTH'"},
        {"lens", ""},
        {"glass_data", ""},
        {"apply_lens", ""},
        {"glass", ""},
    };
    for (const auto& [name, named] : cases) {
        const std::optional<std::string> problem = c_reserved_name_problem(name);
        if (named.empty()) {
            EXPECT_FALSE(problem) << name << ": " << *problem;
        } else {
            ASSERT_TRUE(problem) << name;
            EXPECT_NE(problem->find(named), std::string::npos) << *problem;
        }
    }
}

// Two glasses of one build meet when their outputs declare one identifier.
TEST(CNames, DeclaredNamesMeetWhereTheOutputsWouldNotLink) {
    // True when the two lists of declared names share at least one entry, whichever glass comes
    // first.
    const auto meet = [](std::string_view a, std::string_view b) {
        const std::vector<std::string> one = c_declared_names(a);
        const std::vector<std::string> two = c_declared_names(b);
        return std::any_of(one.begin(), one.end(), [&](const std::string& n) {
            return std::find(two.begin(), two.end(), n) != two.end();
        });
    };
    EXPECT_TRUE(meet("a", "a_glass"));  // a's descriptor
    EXPECT_TRUE(meet("a", "A"));        // the same macros
    EXPECT_TRUE(meet("a", "velmora_glass_a_block"));
    EXPECT_FALSE(meet("a", "b"));
    EXPECT_FALSE(meet("a", "a_lens"));
    EXPECT_FALSE(meet("lens", "lens2"));
}

// A path passes with slashes, dots or UTF-8 bytes, but not with a quote, a backslash or a control
// character. The NUL case gives its length, 7, because a string built from the bare literal would
// end after "le".
TEST(CNames, IncludeNamesThatCannotStandBetweenQuotes) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"lens.h", ""},
        {"../include/glass/lens.h", ""},
        {"l\xc3\xa4ns.h", ""},
        {"le\"ns.h", "double quote"},
        {"le\nns.h", "control character"},
        {"le\rns.h", "control character"},
        {"le\\ns.h", "backslash"},
        {std::string("le\0ns.h", 7), "control character"},
    };
    for (const auto& [include, reason] : cases) {
        const std::optional<std::string> problem = c_include_problem(include);
        if (reason.empty()) {
            EXPECT_FALSE(problem) << include;
        } else {
            // The ASSERT must come before problem is dereferenced, since an accepted path leaves
            // it empty.
            ASSERT_TRUE(problem) << include;
            EXPECT_NE(problem->find(reason), std::string::npos) << *problem;
        }
    }
}

}  // namespace
}  // namespace glass
