/*
 * Decides whether a glass's name can be used in generated C code, answering with the reason it
 * cannot, or with nothing. The main check expands the name into the identifiers its output
 * declares and passes them through two filters, the names C and its library keep and those of the
 * applier, until one clashes. Two further checks stand apart: one for a name that becomes a macro,
 * one for the text inside an #include. Nothing here keeps state, so the checks can run in any
 * order.
 */
#include "files/c_names.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace glass {
namespace {

// Types of <stdint.h>, <stddef.h> and the identifiers of the C library that a
// glass's array would clash with at link time or in a header.
constexpr std::array<std::string_view, 40> library_names{
    "int8_t",       "int16_t",   "int32_t",  "int64_t",   "uint8_t", "uint16_t",  "uint32_t",    "uint64_t",
    "intptr_t",     "uintptr_t", "intmax_t", "uintmax_t", "size_t",  "ptrdiff_t", "max_align_t", "wint_t",
    "sig_atomic_t", "NULL",      "main",     "errno",     "assert",  "offsetof",  "abort",       "exit",
    "malloc",       "calloc",    "realloc",  "free",      "memcpy",  "memmove",   "memset",      "memcmp",
    "strlen",       "strcmp",    "strcpy",   "printf",    "puts",    "stdin",     "stdout",      "stderr"};

// Matches by prefix alone, so "int" also matches "interior"; reserved narrows this by asking for
// an ending too.
bool starts_with_any(std::string_view name, std::initializer_list<std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](std::string_view p) { return name.starts_with(p); });
}

// The endings reserved passes carry their underscore, so "LENS_WIDTH" ends with "_WIDTH" but
// "BANDWIDTH" does not.
bool ends_with_any(std::string_view name, std::initializer_list<std::string_view> suffixes) {
    return std::any_of(suffixes.begin(), suffixes.end(),
                       [&](std::string_view s) { return name.ends_with(s); });
}

// Changes only a to z, whatever the locale; other bytes stay as they are. Names that differ only
// in case therefore share their macros: "lens" and "Lens" both become "LENS".
std::string upper(std::string_view name) {
    std::string text(name);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return text;
}

// Why C or <stdint.h> keeps `identifier` for itself, or nothing.
std::optional<std::string> reserved(std::string_view identifier) {
    std::string quoted(1, '\'');
    quoted.append(identifier).push_back('\'');
    // The length test keeps identifier[1] within the view when the identifier is a lone "_".
    // "_lens" passes here, yet its macro "_LENS_WIDTH" is refused when c_reserved_name_problem
    // comes to it.
    if (identifier.starts_with("__") ||
        (identifier.size() > 1 && identifier[0] == '_' && identifier[1] >= 'A' && identifier[1] <= 'Z')) {
        return quoted + " begins with '__' or '_' and a capital, which C reserves";
    }
    // "main" is in library_names as well, so this test must come first for the more exact reason
    // to be given.
    if (identifier == "main") {
        return quoted + " is the program's entry point";
    }
    if (std::find(library_names.begin(), library_names.end(), identifier) != library_names.end()) {
        return quoted + " is a name of the C library or <stdint.h>";
    }
    // C reserves int*_t and uint*_t for <stdint.h>'s types, and INT*/UINT*
    // ending in _MAX, _MIN, _C or _WIDTH (and the same of its other types)
    // for its macros.
    if (starts_with_any(identifier, {"int", "uint"}) && identifier.ends_with("_t")) {
        return quoted + " is a type name <stdint.h> reserves";
    }
    // "INT" has no underscore after it, so ordinary words can be caught: the glass "interior"
    // gives "INTERIOR_WIDTH", which starts with "INT" and ends with "_WIDTH". "INTERIOR_HEIGHT"
    // alone would pass, as "_HEIGHT" is not among the endings.
    if (starts_with_any(identifier, {"INT", "UINT", "SIZE_", "PTRDIFF_", "SIG_ATOMIC_", "WCHAR_", "WINT_"}) &&
        ends_with_any(identifier, {"_MAX", "_MIN", "_C", "_WIDTH"})) {
        return quoted + " is a macro name <stdint.h> reserves";
    }
    return std::nullopt;
}

// What the glass applier's headers (velmora_glass.h, glass_apply.h) and the
// fixed text of every C output declare or test: a glass's name must meet
// none of them.
constexpr std::array<std::string_view, 39> applier_names{"VELMORA_GLASS_H",
                                                         "VELMORA_GLASS_APPLY_H",
                                                         "VELMORA_GLASS_DESCRIPTOR",
                                                         "VELMORA_GLASS_CHECKS",
                                                         "VELMORA_GLASS_SCRATCH_BYTES",
                                                         "VELMORA_GLASS_STRINGIFY",
                                                         "VELMORA_GLASS_STRINGIFY_",
                                                         "VELMORA_GLASS_CONF_SKIP",
                                                         "VELMORA_GLASS_CONF_PATH",
                                                         "VELMORA_GLASS_ALIGN",
                                                         "VELMORA_GLASS_PRAGMA",
                                                         "VELMORA_GLASS_SECTION",
                                                         "VELMORA_GLASS_SHORT_NAMES",
                                                         "velmora_glass",
                                                         "velmora_glass_apply",
                                                         "velmora_glass_apply_band",
                                                         "velmora_glass_apply_in_place",
                                                         "velmora_glass_scratch_size",
                                                         "glass_apply",
                                                         "glass_apply_size",
                                                         "glass_apply_result",
                                                         "glass_frame",
                                                         "glass_pixel_format",
                                                         "GLASS_PIXEL_RGB565",
                                                         "GLASS_PIXEL_RGB888",
                                                         "GLASS_PIXEL_ARGB8888",
                                                         "GLASS_APPLY_OK",
                                                         "GLASS_APPLY_NOT_A_GLASS",
                                                         "GLASS_APPLY_BAD_FRAME",
                                                         "GLASS_APPLY_NO_ROOM",
                                                         "GLASS_APPLY_BAD_DATA",
                                                         "VELMORA_GLASS_MAGIC",
                                                         "VELMORA_GLASS_VERSION",
                                                         "VELMORA_GLASS_PAIRS_RAW",
                                                         "VELMORA_GLASS_PAIRS_RLE",
                                                         "velmora_glass_apply_area",
                                                         "velmora_glass_box",
                                                         "velmora_glass_reach",
                                                         "velmora_glass_rect"};

std::optional<std::string> applier_name(std::string_view identifier) {
    // Only a whole identifier counts. A test by prefix would refuse every glass, because
    // c_declared_names puts "VELMORA_GLASS_" before macros of each one.
    if (std::find(applier_names.begin(), applier_names.end(), identifier) != applier_names.end()) {
        std::string text = "'";
        text.append(identifier);
        text += "' is a name of the glass applier or of every C output";
        return text;
    }
    return std::nullopt;
}

// The words inside the declarations of the applier's headers and of every
// glass's header: fields, parameters and macro parameters.
constexpr std::array<std::string_view, 39> declaration_words{
    "area",     "area_x",     "area_y",  "band",         "band_rows", "band_top", "bytes",  "bytes_per_pixel",
    "centre_x", "centre_y",   "cx",      "cy",           "data",      "flags",    "format", "frame",
    "glass",    "glass_size", "height",  "highlight",    "lead",      "magic",    "max_dx", "max_dy",
    "pairs",    "pixels",     "scratch", "scratch_size", "size",      "source",   "stride", "target",
    "version",  "width",      "x",       "x0",           "x1",        "y0",       "y1"};

}  // namespace

std::optional<std::string> c_macro_name_problem(std::string_view name) {
    // C forbids a macro called "defined", so it is refused although it is not in
    // declaration_words. The words are matched whole and by case, as the preprocessor does:
    // "width" is refused, while "WIDTH" and "lens_width" pass.
    if (name == "defined" ||
        std::find(declaration_words.begin(), declaration_words.end(), name) != declaration_words.end()) {
        std::string text = "'";
        text.append(name);
        text +=
            "' names a field or parameter of the applier's or a glass's header, which the macro of "
            "aligned pairs would replace: give another name";
        return text;
    }
    return std::nullopt;
}

std::optional<std::string> c_reserved_name_problem(std::string_view name) {
    // The name itself comes first in the list, so its own clash is reported before that of a
    // derived identifier. The first reason found ends the search.
    for (const std::string& identifier : c_declared_names(name)) {
        std::optional<std::string> problem = reserved(identifier);
        if (!problem) {
            problem = applier_name(identifier);
        }
        if (problem) {
            // Names the glass when the clash lies in an identifier derived from it. "velmora"
            // passes by itself, but its descriptor "velmora_glass" is an applier name, so the
            // reason starts with "the C output of 'velmora': ".
            return identifier == name ? *problem : "the C output of '" + std::string(name) + "': " + *problem;
        }
    }
    return std::nullopt;
}

std::vector<std::string> c_declared_names(std::string_view name) {
    const std::string macro = upper(name);
    // The name keeps its case in the array, descriptor and block, and is in capitals in the
    // macros: "lens" gives "lens_glass" and "velmora_glass_lens_block", but "LENS_WIDTH" and
    // "VELMORA_GLASS_LENS_H".
    std::vector<std::string> names{std::string(name),
                                   macro + "_WIDTH",
                                   macro + "_HEIGHT",
                                   macro + "_SIZE",
                                   "VELMORA_GLASS_" + macro + "_H",
                                   std::string(name) + "_glass",
                                   "velmora_glass_" + std::string(name) + "_block"};
    // A macro whose suffix is missing here would escape c_reserved_name_problem, so the list has
    // to follow what the C output declares.
    for (const char* suffix :
         {"_WIDTH", "_HEIGHT", "_CENTRE_X", "_CENTRE_Y", "_MAX_DX", "_MAX_DY", "_SIZE", "_SCRATCH_BYTES"}) {
        names.push_back("VELMORA_GLASS_" + macro + suffix);
    }
    return names;
}

std::optional<std::string> c_include_problem(std::string_view include) {
    for (const char c : include) {
        // Where char is signed, a byte of a UTF-8 letter such as 0xC3 would be negative and count
        // as below 0x20. As unsigned it is 195, so accented letters pass.
        const auto byte = static_cast<unsigned char>(c);
        // The first offending character decides the reason. Tabs and line breaks count as control
        // characters, as does 0x7f (DEL). A slash passes, so the text may include folders.
        if (c == '"' || c == '\\' || byte < 0x20 || byte == 0x7f) {
            return "the header's name " +
                   std::string(c == '"'    ? "holds a double quote"
                               : c == '\\' ? "holds a backslash"
                                           : "holds a control character") +
                   ", which #include \"...\" cannot give: rename the output";
        }
    }
    return std::nullopt;
}

}  // namespace glass
