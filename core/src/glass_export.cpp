/*
 * Builds C source text for a byte array and the identifier that names it. A stem is reduced to
 * ASCII letters, digits and underscores and kept clear of reserved names. to_c_source prints the
 * name exactly as given, so its caller must pass a valid identifier.
 */
#include "glass/glass_export.h"

#include <array>

namespace glass {
namespace {

// Names never begin with an underscore, so the keywords that do (_Bool, ...)
// cannot come up.
constexpr std::array<std::string_view, 34> c_keywords = {
    "auto",   "break",    "case",     "char",     "const", "continue", "default", "do",     "double",
    "else",   "enum",     "extern",   "float",    "for",   "goto",     "if",      "inline", "int",
    "long",   "register", "restrict", "return",   "short", "signed",   "sizeof",  "static", "struct",
    "switch", "typedef",  "union",    "unsigned", "void",  "volatile", "while"};

// Ranges are compared by hand because std::isalnum depends on the locale and is undefined for
// negative char values, such as UTF-8 bytes can be.
bool is_ascii_alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string c_identifier_from_stem(std::string_view stem) {
    std::string name;
    name.reserve(stem.size() + 6);
    for (char c : stem) {
        name.push_back(is_ascii_alnum(c) || c == '_' ? c : '_');
    }
    // The arrays are declared at file scope, where C reserves every name that
    // begins with an underscore.
    name.erase(0, name.find_first_not_of('_'));
    // For a stem without a letter or digit, find_first_not_of returned npos and the erase emptied
    // the name.
    if (name.empty()) {
        return "glass_data";
    }
    if (name[0] >= '0' && name[0] <= '9') {
        name.insert(0, "glass_");
    }
    // "while" becomes "while_"; one underscore is enough, as no keyword in the list ends with one.
    for (std::string_view keyword : c_keywords) {
        if (name == keyword) {
            name.push_back('_');
            break;
        }
    }
    return name;
}

std::string to_c_source(std::span<const std::uint8_t> bytes, std::string_view name,
                        std::string_view comment) {
    std::string safe_comment(comment);
    for (std::size_t at = safe_comment.find("*/"); at != std::string::npos;
         at = safe_comment.find("*/", at)) {
        safe_comment.replace(at, 2, "* /");
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 6 + 256);
    out += "/* " + safe_comment + " */\n";
    out += "const unsigned char ";
    out += name;
    out += "[] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += i % 12 == 0 ? "\n    " : " ";
        out += "0x";
        out.push_back(hex[bytes[i] >> 4]);
        out.push_back(hex[bytes[i] & 0xf]);
        if (i + 1 < bytes.size()) {
            out.push_back(',');
        }
    }
    out += "\n};\nconst unsigned int ";
    out += name;
    out += "_len = " + std::to_string(bytes.size()) + ";\n";
    return out;
}

}  // namespace glass
