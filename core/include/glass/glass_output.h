#pragma once

// The one writer of outputs. The window's Save, glassgen and manifests name
// an output, and this unit alone knows which files a format makes and what
// each holds: a new format is one value of GlassFormat and one case in each
// switch of glass_output.cpp, and the compiler names every switch that lacks
// it.

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "glass/glass_buffer.h"
#include "glass/glass_export.h"
#include "glass/highlight.h"

namespace glass {

// How a glass is written: the glass buffer's bytes, or C source with its
// header for a device build.
enum class GlassFormat { binary, c_source };

// Every format, in the order glassgen's --format lists them.
inline constexpr std::array<GlassFormat, 2> glass_formats{GlassFormat::binary, GlassFormat::c_source};

// What a format is to the user: its word for --format and the stamps
// ("bin", "c"), the extension of its default output ("glass_data.bin"), and
// whether it is C (takes a C name, an alignment and a header).
struct GlassFormatTraits {
    std::string_view word;
    std::string_view extension;
    bool c_source = false;
};
GlassFormatTraits glass_format_traits(GlassFormat format);

// The format of a --format word, or nothing for a word no format has.
std::optional<GlassFormat> glass_format_named(std::string_view word);

// The format an output file's name chooses: ".c" (any case) gives C source,
// any other name the binary glass buffer. Throws GlassError for a ".h" name,
// since the header is written beside the C source and never alone.
GlassFormat glass_format_for(const std::filesystem::path& output);

// How the pairs are kept, in either format: as they are, or as the
// compressed glass of glass_compress.h (the C array then holds it and its
// descriptor says VELMORA_GLASS_PAIRS_RLE).
enum class GlassCoding { raw, rle };

// Where and how one glass is written.
struct GlassOutput {
    std::filesystem::path file;  // the main file, as the user names it
    GlassFormat format = GlassFormat::binary;
    // C source: the header (empty: beside the source, ".h" for its
    // extension), the array's name (empty: made from the file's stem), the
    // alignment and whether the pairs lie on it.
    std::filesystem::path header;
    std::string name;
    int align = 4;
    bool align_pairs = false;
    GlassCoding coding = GlassCoding::raw;
    // What the glass is made of, for the C source's comment (describe()).
    std::string description;
    // The glass carries a highlight (an optical glass): a binary output
    // writes it beside the glass, NAME.highlight.bin beside NAME.bin.
    bool highlight = false;
};

// The output `file` names, in the format its name chooses (glass_format_for:
// GlassError for a ".h" name).
GlassOutput glass_output_for(const std::filesystem::path& file);

// What one file of an output holds.
enum class OutputRole { glass, c_source, c_header, highlight };

struct OutputFile {
    OutputRole role;
    std::filesystem::path path;
};

// The files an output makes, its main file first:
//   binary:   {glass, FILE}, and with a highlight {highlight, its file}
//             (highlight_path; none for standard output)
//   c_source: {c_source, FILE}, {c_header, its header} (header_path)
// A main file "-" stands for standard output, which the program writes
// itself; a C source there keeps its header only where `header` puts it.
// Never throws.
std::vector<OutputFile> output_files(const GlassOutput& output);

// Throws GlassError as output_bytes does for what does not depend on the
// glass (a C name or alignment refused, a header an #include cannot give or
// that would replace its source), so that a program can refuse an output
// before it makes the glass.
void check_output(const GlassOutput& output);

// One file of an output with the bytes it is to hold.
struct OutputBytes {
    OutputFile file;
    std::string bytes;
};

// The bytes of every file of output_files(output), in the same order.
// Throws GlassError when the output cannot hold this glass (a C name or
// alignment refused, a header whose name an #include cannot give, a header
// that would replace its source).
// `highlight` is the glass's highlight when the output has one; a C output
// does not carry it.
std::vector<OutputBytes> output_bytes(const GlassBuffer& glass, const GlassOutput& output,
                                      const Highlight* highlight = nullptr);

// Writes the files together through write_files_atomically, so that a
// failure leaves none of them changed; an unchanged C header is left as it
// is, with its time (only a header of the very size is read to compare, and
// a FIFO or a device never is). Returns the bytes of the main file. Throws
// GlassError naming the file that could not be written.
std::size_t write_output_bytes(const std::vector<OutputBytes>& files);

// Writes the glass to every file its output makes (output_bytes, then
// write_output_bytes); the main file may not be "-". Returns the bytes of
// the main file.
std::size_t write_glass(const GlassBuffer& glass, const GlassOutput& output,
                        const Highlight* highlight = nullptr);

}  // namespace glass
