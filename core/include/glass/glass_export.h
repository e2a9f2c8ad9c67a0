#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "glass/file_write.h"
#include "glass/glass_buffer.h"

namespace glass {

// Makes a valid C identifier from a file stem that C does not reserve:
// characters other than letters, digits and '_' become '_', leading
// underscores are dropped, a leading digit gets "glass_" in front, a C or C++
// keyword gets a '_' behind, and a stem left empty becomes "glass_data".
// Ordinary names stay as they are.
std::string c_identifier_from_stem(std::string_view stem);

// Why `name` cannot name the array in C and C++ (for example "'int' is a
// keyword of C or C++"), or nothing when it can: letters, digits and '_', not
// beginning with a digit or an underscore (reserved at file scope), not a
// keyword of either language.
std::optional<std::string> c_identifier_problem(std::string_view name);

// Why `align` cannot be the array's alignment, or nothing: a power of two
// from 1 to 4096.
std::optional<std::string> c_alignment_problem(long long align);

// What the C source of one glass is called and how it is laid out.
struct CSourceLayout {
    std::string name;            // the array; its macros are the name in capitals
    int align = 4;               // bytes, through VELMORA_GLASS_ALIGN(n)
    bool align_pairs = false;    // the pairs (byte 14 on) lie on the alignment, not byte 0
    std::string header_include;  // how the source names its header in #include "..."
    std::string comment;         // first line of both files; a "*/" in it becomes "* /"
    bool compressed = false;     // the bytes are a compressed glass (VELMORA_GLASS_PAIRS_RLE)
    int max_dx = 0;              // with `compressed`, the largest |dx| and |dy| of its pairs
    int max_dy = 0;
    std::string highlight;  // the highlight array's name in the descriptor; empty: NULL
};

// The text of a glass's C source and of the header that declares it.
struct CSourceText {
    std::string source;
    std::string header;
};

// The C source and header of `bytes`, a glass of width x height pixels. The
// macros are VELMORA_GLASS_{NAME in capitals}_{suffix}, so that they cannot
// meet a display driver's:
//   header: include guard, <stdint.h>, _WIDTH, _HEIGHT, _CENTRE_X, _CENTRE_Y,
//           _MAX_DX, _MAX_DY, _SIZE, _SCRATCH_BYTES(bytes per pixel), the
//           short NAME_WIDTH, NAME_HEIGHT and NAME_SIZE under
//           VELMORA_GLASS_SHORT_NAMES, the velmora_glass descriptor type (as
//           velmora_glass.h declares it), the sized array NAME and the
//           descriptor NAME_glass;
//   source: the build's configuration header (velmora_glass_conf.h or
//           VELMORA_GLASS_CONF_PATH), #include of the header, default
//           VELMORA_GLASS_ALIGN(n) and VELMORA_GLASS_SECTION (each under
//           #ifndef, so a build may define its own), the array and the
//           descriptor. With align_pairs the array begins inside an aligned
//           block so that its pairs lie on the alignment, and NAME is a macro
//           for it.
// Throws GlassError for a name or alignment that the checks above refuse.
CSourceText to_c_source(std::span<const std::uint8_t> bytes, int width, int height,
                        const CSourceLayout& layout);

// The declaration of the velmora_glass descriptor type that every header
// carries, word for word the one in the applier's velmora_glass.h.
std::string_view c_descriptor_declaration();

// Where and under which name a glass is written as C.
struct CExport {
    std::filesystem::path source;  // the .c file
    std::filesystem::path header;  // empty: beside the source, ".h" for its extension
    std::string name;              // empty: made from the source file's stem
    int align = 4;
    bool align_pairs = false;
    bool compress = false;  // the array holds the compressed glass (glass_compress.h)
};

// The header's path for `target`: its own, or the source's with ".h".
std::filesystem::path header_path(const CExport& target);

// The C source and header of the glass for `target`, the comment reading
// "Velmora glass: {description}; {W} x {H} pixels; made by glassgen
// {version}" (write_glass in glass_output.h writes them). Throws GlassError
// for a refused name or alignment, and for a header whose name an
// #include "..." cannot give (a double quote, a backslash or a control
// character in it).
CSourceText glass_c_source(const GlassBuffer& glass, const CExport& target, std::string_view description);

}  // namespace glass
