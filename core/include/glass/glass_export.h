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

// How a glass is written: the glass buffer's bytes, or C source with its
// header for a device build.
enum class GlassFormat { binary, c_source };

// The format an output file's name chooses: ".c" (any case) gives C source,
// any other name the binary glass buffer. Throws GlassError for a ".h" name,
// since the header is written beside the C source and never alone.
GlassFormat glass_format_for(const std::filesystem::path& output);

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
    std::string header_include;  // how the source names its header in #include "..."
    std::string comment;         // first line of both files; a "*/" in it becomes "* /"
};

// The text of a glass's C source and of the header that declares it.
struct CSourceText {
    std::string source;
    std::string header;
};

// The C source and header of `bytes`, a glass of width x height pixels:
//   header: include guard, <stdint.h>, NAME_WIDTH, NAME_HEIGHT, NAME_SIZE and
//           extern const uint8_t NAME[];
//   source: #include of the header, default VELMORA_GLASS_ALIGN(n) and
//           VELMORA_GLASS_SECTION (each under #ifndef, so a build may define
//           its own) and the array.
// Throws GlassError for a name or alignment that the checks above refuse.
CSourceText to_c_source(std::span<const std::uint8_t> bytes, int width, int height,
                        const CSourceLayout& layout);

// Where and under which name a glass is written as C.
struct CExport {
    std::filesystem::path source;  // the .c file
    std::filesystem::path header;  // empty: beside the source, ".h" for its extension
    std::string name;              // empty: made from the source file's stem
    int align = 4;
};

// The header's path for `target`: its own, or the source's with ".h".
std::filesystem::path header_path(const CExport& target);

// Writes the glass as C source and header, each through
// write_file_atomically, the source first; the comment reads
// "Velmora glass: {description}; {W} x {H} pixels". Throws GlassError for a
// refused name or alignment, for a header that would replace the source, and
// for a failed write (naming the file).
void write_glass_c(const GlassBuffer& glass, const CExport& target, std::string_view description);

// The C source and header that write_glass_c writes for `target`, without
// writing them.
CSourceText glass_c_source(const GlassBuffer& glass, const CExport& target, std::string_view description);

}  // namespace glass
