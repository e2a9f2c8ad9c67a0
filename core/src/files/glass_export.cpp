/*
 * Turns a glass buffer into the text of a C header and a C source, and holds the checks and
 * repairs for the names used in them. glass_c_source drives an export: it settles the header path
 * and the include text, picks the array's name, compresses the glass if asked, and passes the
 * bytes with a filled layout to to_c_source. That method builds both texts in memory, and the
 * source depends on the header it includes for its types, sizes and macros. A bad name, alignment
 * or include path throws GlassError before any text is built.
 */
#include "glass/glass_export.h"

#include <algorithm>
#include <cstdlib>

#include "files/c_names.h"
#include "glass/errors.h"
#include "glass/glass_compress.h"
#include "glass_version.h"

namespace glass {
namespace {

// Keywords of C99/C11 and C++20 that can come up in a name made of letters,
// digits and '_' that does not begin with an underscore: the generated .c
// compiles as either language.
constexpr std::string_view keywords[] = {"alignas",
                                         "alignof",
                                         "and",
                                         "and_eq",
                                         "asm",
                                         "auto",
                                         "bitand",
                                         "bitor",
                                         "bool",
                                         "break",
                                         "case",
                                         "catch",
                                         "char",
                                         "char16_t",
                                         "char32_t",
                                         "char8_t",
                                         "class",
                                         "co_await",
                                         "co_return",
                                         "co_yield",
                                         "compl",
                                         "concept",
                                         "const",
                                         "const_cast",
                                         "consteval",
                                         "constexpr",
                                         "constinit",
                                         "continue",
                                         "decltype",
                                         "default",
                                         "delete",
                                         "do",
                                         "double",
                                         "dynamic_cast",
                                         "else",
                                         "enum",
                                         "explicit",
                                         "export",
                                         "extern",
                                         "false",
                                         "float",
                                         "for",
                                         "friend",
                                         "goto",
                                         "if",
                                         "inline",
                                         "int",
                                         "long",
                                         "mutable",
                                         "namespace",
                                         "new",
                                         "noexcept",
                                         "not",
                                         "not_eq",
                                         "nullptr",
                                         "operator",
                                         "or",
                                         "or_eq",
                                         "private",
                                         "protected",
                                         "public",
                                         "register",
                                         "reinterpret_cast",
                                         "requires",
                                         "restrict",
                                         "return",
                                         "short",
                                         "signed",
                                         "sizeof",
                                         "static",
                                         "static_assert",
                                         "static_cast",
                                         "struct",
                                         "switch",
                                         "template",
                                         "this",
                                         "thread_local",
                                         "throw",
                                         "true",
                                         "try",
                                         "typedef",
                                         "typeid",
                                         "typename",
                                         "union",
                                         "unsigned",
                                         "using",
                                         "virtual",
                                         "void",
                                         "volatile",
                                         "wchar_t",
                                         "while",
                                         "xor",
                                         "xor_eq"};

// The comparison is exact, so `int` is a keyword and `Int` is not.
bool is_keyword(std::string_view name) {
    return std::find(std::begin(keywords), std::end(keywords), name) != std::end(keywords);
}

// Compares plain ranges, unlike std::isalnum, so the answer does not depend on the locale, and a
// negative char, such as a byte of a UTF-8 letter, is simply false.
bool is_ascii_alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Changes ASCII letters only. Names that differ only in case give the same macros, the header
// guard among them.
std::string upper(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

std::string safe_comment(std::string_view comment) {
    std::string text(comment);
    for (std::size_t at = text.find("*/"); at != std::string::npos; at = text.find("*/", at)) {
        text.replace(at, 2, "* /");
    }
    return text;
}

// A name given outright is returned untouched, and to_c_source rejects it if it is invalid. A name
// taken from the source's stem is repaired instead: `my lens.c` gives `my_lens`.
std::string name_for(const CExport& target) {
    if (!target.name.empty()) {
        return target.name;
    }
    return c_identifier_from_stem(target.source.empty() ? std::string("glass_data")
                                                        : target.source.stem().string());
}

}  // namespace

// Yields a name that c_identifier_problem accepts, whatever the stem. Different stems may end up
// alike: `a-b` and `a b` both become `a_b`. The steps below depend on their order, since each may
// expose a case that the next one handles.
std::string c_identifier_from_stem(std::string_view stem) {
    std::string name;
    name.reserve(stem.size() + 6);
    for (char c : stem) {
        name.push_back(is_ascii_alnum(c) || c == '_' ? c : '_');
    }
    // The arrays are declared at file scope, where C reserves every name that
    // begins with an underscore.
    name.erase(0, name.find_first_not_of('_'));
    // When only underscores are left, the search above finds nothing and the erase empties the
    // name. A stem such as `--` ends here.
    if (name.empty()) {
        return "glass_data";
    }
    // Tested after the underscores are gone, because they may have hidden a digit: `_3d` becomes
    // `3d` and then `glass_3d`.
    if (name[0] >= '0' && name[0] <= '9') {
        name.insert(0, "glass_");
    }
    // Comes last for the same reason: `_int` is shortened to `int`, which then becomes `int_`.
    if (is_keyword(name)) {
        name.push_back('_');
    }
    return name;
}

// Returns the reason as a message, or nullopt for a usable name; nothing is repaired here. The
// empty name has to be turned away first, because the later tests read name[0] and all_of is true
// for an empty range.
std::optional<std::string> c_identifier_problem(std::string_view name) {
    std::string quoted = "'";
    quoted.append(name);
    quoted += '\'';
    if (name.empty()) {
        return std::string("an empty name is not a C identifier");
    }
    if (!std::all_of(name.begin(), name.end(), [](char c) { return is_ascii_alnum(c) || c == '_'; })) {
        return quoted + " is not a C identifier: use letters, digits and '_' only";
    }
    if (name[0] >= '0' && name[0] <= '9') {
        return quoted + " is not a C identifier: it begins with a digit";
    }
    if (name[0] == '_') {
        return quoted + " begins with '_': C reserves such names at file scope";
    }
    if (is_keyword(name)) {
        return quoted + " is a keyword of C or C++";
    }
    return std::nullopt;
}

// A power of two has a single bit set, so clearing its lowest bit leaves 0: 64 & 63 is 0, while 48
// & 47 is 32. The range is tested first, so align - 1 is computed only for values from 1 to 4096.
std::optional<std::string> c_alignment_problem(long long align) {
    if (align < 1 || align > 4096 || (align & (align - 1)) != 0) {
        return "the alignment " + std::to_string(align) + " is not a power of two from 1 to 4096";
    }
    return std::nullopt;
}

// to_c_source fills this struct by position, so a change in the order or number of its members
// must be made in the initialiser there as well. The guard lets several glass headers be included
// in one C file without defining the type twice.
std::string_view c_descriptor_declaration() {
    // The same text as in velmora_glass.h, under the same guard, so that a
    // glass's header stands alone and either may come first.
    return "#ifndef VELMORA_GLASS_DESCRIPTOR\n"
           "#define VELMORA_GLASS_DESCRIPTOR\n"
           "/* A glass as firmware holds it, version 2 of the descriptor: `magic` is\n"
           " * VELMORA_GLASS_MAGIC and `version` VELMORA_GLASS_VERSION; `pairs` says how\n"
           " * `data` holds the pairs: VELMORA_GLASS_PAIRS_RAW, the whole glass buffer\n"
           " * (the 14-byte header, then one dx, dy pair per pixel), or\n"
           " * VELMORA_GLASS_PAIRS_RLE, a compressed glass (runs of (0, 0) pairs, rows\n"
           " * found through a row index); `size` is its bytes. `flags` is 0. max_dx\n"
           " * and max_dy are the largest |dx| and |dy| of its pairs. `highlight`: one\n"
           " * byte of white per pixel, row by row, drawn over the glass; NULL for none. */\n"
           "#define VELMORA_GLASS_MAGIC 0x56474c53u\n"
           "#define VELMORA_GLASS_VERSION 2u\n"
           "#define VELMORA_GLASS_PAIRS_RAW 0u\n"
           "#define VELMORA_GLASS_PAIRS_RLE 1u\n"
           "typedef struct velmora_glass {\n"
           "    uint32_t magic;\n"
           "    uint8_t version;\n"
           "    uint8_t pairs;\n"
           "    uint16_t flags;\n"
           "    uint16_t width;\n"
           "    uint16_t height;\n"
           "    uint16_t centre_x;\n"
           "    uint16_t centre_y;\n"
           "    uint8_t max_dx;\n"
           "    uint8_t max_dy;\n"
           "    const uint8_t* data;\n"
           "    uint32_t size;\n"
           "    const uint8_t* highlight;\n"
           "} velmora_glass;\n"
           "#endif\n";
}

// `bytes` is the raw glass buffer or, with layout.compressed set, its compressed form; nothing
// here converts one into the other. width and height are those of the full glass in both cases.
CSourceText to_c_source(std::span<const std::uint8_t> bytes, int width, int height,
                        const CSourceLayout& layout) {
    if (auto problem = c_identifier_problem(layout.name)) {
        throw GlassError(*problem);
    }
    if (auto problem = c_alignment_problem(layout.align)) {
        throw GlassError(*problem);
    }
    // The layout's values act as a lower limit that the scan below can raise. Compressed bytes are
    // not scanned, since tokens are mixed in with their pairs, so the caller must supply both
    // maxima for them.
    int max_dx = std::max(layout.max_dx, 0);
    int max_dy = std::max(layout.max_dy, 0);
    // Starts behind the buffer's header and takes two bytes at a time; a last byte without a
    // partner is left out. The bytes are read as signed before abs, so 0xFD is -3 and counts as 3,
    // not 253.
    for (std::size_t i = GlassBuffer::header_size; !layout.compressed && i + 1 < bytes.size(); i += 2) {
        max_dx = std::max(max_dx, std::abs(static_cast<int>(static_cast<std::int8_t>(bytes[i]))));
        max_dy = std::max(max_dy, std::abs(static_cast<int>(static_cast<std::int8_t>(bytes[i + 1]))));
    }
    const std::string name = layout.name;
    const std::string macro = "VELMORA_GLASS_" + upper(name);
    const std::string comment = "/* " + safe_comment(layout.comment) + " */\n";
    const std::string size = macro + "_SIZE";
    // Pairs on the alignment: the bytes begin `lead` bytes into an aligned
    // block, so that byte 14 falls on it.
    const int header = static_cast<int>(GlassBuffer::header_size);
    // With an alignment of 64, the 14-byte header needs a lead of 50, since 50 + 14 = 64. With 2
    // the header already ends on the alignment, and the outer remainder turns the result of 2 into
    // 0, which means that no block is needed.
    const int lead = layout.align_pairs ? (layout.align - header % layout.align) % layout.align : 0;
    const std::string block = "velmora_glass_" + name + "_block";
    const auto define = [&](std::string_view suffix, long long value) {
        return "#define " + macro + std::string(suffix) + " " + std::to_string(value) + "\n";
    };

    CSourceText text;
    std::string& h = text.header;
    h = comment;
    h += "#ifndef " + macro + "_H\n#define " + macro + "_H\n\n#include <stdint.h>\n\n";
    h += define("_WIDTH", width);
    h += define("_HEIGHT", height);
    h += "/* The centre pixel, which lands on the place the glass is drawn at. */\n";
    // Integer division: a width of 5 gives 2, the true middle, and a width of 4 also gives 2, the
    // right one of the two middle columns.
    h += define("_CENTRE_X", width / 2);
    h += define("_CENTRE_Y", height / 2);
    h += "/* The largest |dx| and |dy|: how far a glass pixel reads from itself. */\n";
    h += define("_MAX_DX", max_dx);
    h += define("_MAX_DY", max_dy);
    h += layout.compressed ? "/* Bytes in " + name + ": the compressed glass. */\n"
                           : "/* Bytes in " + name + ": the 14-byte header and two bytes per pixel. */\n";
    h += define("_SIZE", static_cast<long long>(bytes.size()));
    h += "/* Scratch bytes to draw it in place on a frame of BYTES_PER_PIXEL-byte pixels:\n"
         " * max_dy + 1 of its rows, at most all of them. */\n";
    // A glass of 100 x 80 with max_dy 7 gives 100 * 8 = 800, to be multiplied by the bytes per
    // pixel. The row count is capped by the height, which max_dy may exceed. UL and the cast keep
    // the product in unsigned long, as int may have only 16 bits on a small target.
    h += "#define " + macro + "_SCRATCH_BYTES(BYTES_PER_PIXEL) (" +
         std::to_string(static_cast<long long>(width) * std::min(max_dy + 1, height)) +
         "UL * (unsigned long)(BYTES_PER_PIXEL))\n\n";
    // Names without the prefix, such as LENS_WIDTH, can easily clash with other headers, so the
    // including code has to ask for them.
    h += "#ifdef VELMORA_GLASS_SHORT_NAMES\n";
    for (std::string_view suffix : {"_WIDTH", "_HEIGHT", "_SIZE"}) {
        h += "#define " + upper(name) + std::string(suffix) + " " + macro + std::string(suffix) + "\n";
    }
    h += "#endif\n\n";
    // Besides fixing the names for the linker, the extern declarations matter when the source is
    // compiled as C++: a const object at file scope is private to its file there unless an earlier
    // declaration says extern.
    h += "#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n";
    h += c_descriptor_declaration();
    h += "\n";
    // An alignment applies to the start of an object, not to a byte inside it, so a struct with
    // the lead in front of the data is what gets aligned. Both members are byte arrays, so no
    // padding comes between them.
    if (lead > 0) {
        h += "/* The pairs lie on the alignment, so the array begins " + std::to_string(lead) +
             " bytes into its block. */\n";
        h += "extern const struct " + block + " {\n    uint8_t lead[" + std::to_string(lead) +
             "];\n    uint8_t bytes[" + size + "];\n} " + block + ";\n";
        // Users write the same array name with or without a lead. The macro replaces that whole
        // word only, so the descriptor's name, which continues with _glass, is unaffected.
        h += "#define " + name + " (" + block + ".bytes)\n";
    } else {
        h += "extern const uint8_t " + name + "[" + size + "];\n";
    }
    h += "/* The descriptor that the velmora_glass_* functions take. */\n";
    h += "extern const velmora_glass " + name + "_glass;\n\n";
    h += "#ifdef __cplusplus\n}\n#endif\n\n#endif\n";

    static constexpr char hex[] = "0123456789abcdef";
    std::string& out = text.source;
    // An estimate that saves reallocations: four characters of hex, a comma and a space per byte,
    // plus room for the fixed text. The string still grows if it needs more.
    out.reserve(bytes.size() * 6 + 2048);
    out += comment;
    // The build's configuration header may set the alignment and section.
    out +=
        "#if !defined(VELMORA_GLASS_CONF_SKIP)\n"
        "#if defined(VELMORA_GLASS_CONF_PATH)\n"
        "#define VELMORA_GLASS_STRINGIFY_(x) #x\n"
        "#define VELMORA_GLASS_STRINGIFY(x) VELMORA_GLASS_STRINGIFY_(x)\n"
        "#include VELMORA_GLASS_STRINGIFY(VELMORA_GLASS_CONF_PATH)\n"
        "#elif defined(__has_include)\n"
        "#if __has_include(\"velmora_glass_conf.h\")\n"
        "#include \"velmora_glass_conf.h\"\n"
        "#endif\n"
        "#endif\n"
        "#endif\n\n";
    // Stands after the configuration block, so that VELMORA_GLASS_SHORT_NAMES, if defined there,
    // is already in effect when the header is read.
    out += "#include \"" + layout.header_include + "\"\n\n";
    // Each compiler family spells alignment its own way; a build that knows
    // better defines the macro itself, before this point or with -D.
    out +=
        "#ifndef VELMORA_GLASS_ALIGN\n"
        "#if defined(__GNUC__) || defined(__clang__) || defined(__CC_ARM) || defined(__ARMCC_VERSION) || "
        "defined(__TI_COMPILER_VERSION__)\n"
        "#define VELMORA_GLASS_ALIGN(n) __attribute__((aligned(n)))\n"
        "#elif defined(__ICCARM__) || defined(__IAR_SYSTEMS_ICC__)\n"
        "#define VELMORA_GLASS_PRAGMA(x) _Pragma(#x)\n"
        "#define VELMORA_GLASS_ALIGN(n) VELMORA_GLASS_PRAGMA(data_alignment = n)\n"
        "#elif defined(_MSC_VER)\n"
        "#define VELMORA_GLASS_ALIGN(n) __declspec(align(n))\n"
        "#else\n"
        "#define VELMORA_GLASS_ALIGN(n)\n"
        "#endif\n"
        "#endif\n\n"
        "/* A section for the array, for example __attribute__((section(\".glass\"))). */\n"
        "#ifndef VELMORA_GLASS_SECTION\n"
        "#define VELMORA_GLASS_SECTION\n"
        "#endif\n\n";
    // Both macros stand in front of the whole definition, a place that suits the attribute,
    // __declspec and _Pragma forms alike.
    out += "VELMORA_GLASS_SECTION VELMORA_GLASS_ALIGN(" + std::to_string(layout.align) + ") const ";
    // With a lead, the first inner braces zero it and the second open the data. The closing text
    // after the loop has to match the branch taken here.
    if (lead > 0) {
        out += "struct " + block + " " + block + " = {{0}, {";
    } else {
        out += "uint8_t " + name + "[" + size + "] = {";
    }
    // Twelve bytes go on a line, so a new one begins at bytes 0, 12, 24 and so on. The high half
    // of a byte is written first: 138 becomes 0x8a. The last byte gets no comma.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += i % 12 == 0 ? "\n    " : " ";
        out += "0x";
        out.push_back(hex[bytes[i] >> 4]);
        out.push_back(hex[bytes[i] & 0xf]);
        if (i + 1 < bytes.size()) {
            out.push_back(',');
        }
    }
    out += lead > 0 ? "\n}};\n\n" : "\n};\n\n";
    // The values follow the member order of velmora_glass. Sizes are given through the header's
    // macros, so each number is written in one place only. The array name may itself be a macro
    // for the block's bytes, which is still a constant address and so allowed in a static
    // initialiser. The highlight's text is inserted as it stands; without one, 0 serves as the
    // null pointer and needs no further include.
    out += "const velmora_glass " + name + "_glass = {VELMORA_GLASS_MAGIC, VELMORA_GLASS_VERSION, " +
           (layout.compressed ? "VELMORA_GLASS_PAIRS_RLE" : "VELMORA_GLASS_PAIRS_RAW") + ", 0, " + macro +
           "_WIDTH, " + macro + "_HEIGHT, " + macro + "_CENTRE_X, " + macro + "_CENTRE_Y, " + macro +
           "_MAX_DX, " + macro + "_MAX_DY, " + name + ", " + size + ", " +
           (layout.highlight.empty() ? "0" : layout.highlight) + "};\n";
    return text;
}

// A header path given outright wins. Otherwise the header lies beside the source under the same
// stem, so `out/lens.c` gives `out/lens.h`; with neither path the result is `glass_data.h`.
std::filesystem::path header_path(const CExport& target) {
    if (!target.header.empty()) {
        return target.header;
    }
    std::filesystem::path header =
        target.source.empty() ? std::filesystem::path("glass_data.c") : target.source;
    return header.replace_extension(".h");
}

// The description ends up in the comment at the top of both texts, where to_c_source makes it
// harmless to the comment's end. Nothing is written to disk; the caller receives the two texts.
CSourceText glass_c_source(const GlassBuffer& glass, const CExport& target, std::string_view description) {
    const std::filesystem::path header = header_path(target);
    // The source names its header relative to its own folder, which is where
    // a compiler looks first for #include "...".
    std::string include = header.filename().string();
    // The bare file name set above is the fallback. It stays when there is no source path, or when
    // no relative path exists, as between two drives on Windows.
    if (!target.source.empty()) {
        std::error_code error;
        // Both paths are made absolute first, so that they can be compared even if only one was
        // given that way. A source `src/lens.c` with a header `inc/lens.h` gives `../inc/lens.h`.
        const auto from = std::filesystem::absolute(target.source, error).parent_path();
        const auto to = std::filesystem::absolute(header, error);
        // Works on the text of the paths alone, so neither file has to exist yet.
        const auto relative = to.lexically_relative(from.lexically_normal());
        if (!error && !relative.empty()) {
            // The generic form uses forward slashes on every platform, so the generated include
            // does not depend on where it was made.
            include = relative.generic_string();
        }
    }
    if (auto problem = c_include_problem(include)) {
        throw GlassError(*problem);
    }
    CSourceLayout layout;
    layout.name = name_for(target);
    layout.align = target.align;
    layout.align_pairs = target.align_pairs;
    layout.header_include = include;
    // Declared outside the branch because to_c_source receives a span into this vector, which must
    // therefore live until that call has returned.
    std::vector<std::uint8_t> compressed;
    if (target.compress) {
        compressed = compress_glass(glass);
        layout.compressed = true;
        // compress_glass stores the largest |dx| and |dy| in bytes 8 and 9 of its header.
        layout.max_dx = compressed[8];
        layout.max_dy = compressed[9];
    }
    // GLASS_VERSION is joined to the text before it by the compiler, so it must be a string
    // literal.
    layout.comment = "Velmora glass: " + std::string(description) + "; " + std::to_string(glass.width()) +
                     " x " + std::to_string(glass.height()) + " pixels; made by glassgen " GLASS_VERSION;
    // The sizes come from the glass itself, so the descriptor states the full width and height
    // even when a mirrored glass stores only part of its pairs.
    return to_c_source(target.compress ? std::span<const std::uint8_t>(compressed) : glass.bytes(),
                       glass.width(), glass.height(), layout);
}

}  // namespace glass
