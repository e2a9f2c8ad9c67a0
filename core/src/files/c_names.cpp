#include "files/c_names.h"

#include <algorithm>
#include <array>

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

bool starts_with_any(std::string_view name, std::initializer_list<std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](std::string_view p) { return name.starts_with(p); });
}

bool ends_with_any(std::string_view name, std::initializer_list<std::string_view> suffixes) {
    return std::any_of(suffixes.begin(), suffixes.end(),
                       [&](std::string_view s) { return name.ends_with(s); });
}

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
    if (identifier.starts_with("__") ||
        (identifier.size() > 1 && identifier[0] == '_' && identifier[1] >= 'A' && identifier[1] <= 'Z')) {
        return quoted + " begins with '__' or '_' and a capital, which C reserves";
    }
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
    if (starts_with_any(identifier, {"INT", "UINT", "SIZE_", "PTRDIFF_", "SIG_ATOMIC_", "WCHAR_", "WINT_"}) &&
        ends_with_any(identifier, {"_MAX", "_MIN", "_C", "_WIDTH"})) {
        return quoted + " is a macro name <stdint.h> reserves";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> c_reserved_name_problem(std::string_view name) {
    if (auto problem = reserved(name)) {
        return problem;
    }
    const std::string macro = upper(name);
    for (const char* suffix : {"_WIDTH", "_HEIGHT", "_SIZE"}) {
        if (auto problem = reserved(macro + suffix)) {
            return "the macro of '" + std::string(name) + "': " + *problem;
        }
    }
    return std::nullopt;
}

std::array<std::string, 5> c_declared_names(std::string_view name) {
    const std::string macro = upper(name);
    return {std::string(name), macro + "_WIDTH", macro + "_HEIGHT", macro + "_SIZE",
            "VELMORA_GLASS_" + macro + "_H"};
}

}  // namespace glass
