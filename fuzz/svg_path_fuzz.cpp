// SVG text: the document reader, then every drawable as command lines read
// back by the outline parser, its validation and the chosen path at a scale.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_lines.h"
#include "glass/errors.h"
#include "svg/svg_import.h"
#include "outlines/vector_path.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const glass::fuzz::QuietConsole quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    glass::SvgDocument document;
    try {
        document = glass::read_svg_document(text);
    } catch (const glass::GlassError&) {
    }
    std::vector<glass::VectorPath>& paths = document.paths;
    for (const glass::VectorPath& path : paths) {
        for (const glass::VectorCommand& command : path.commands) {
            const std::string line = glass::svg_command_line(command);
            try {
                (void)glass::VectorPath::parse_command_string(line);
            } catch (const glass::GlassError&) {
            }
        }
        (void)path.validate();
    }
    if (!paths.empty()) {
        (void)glass::choose_svg_path(paths, document.elements, {paths.size() - 1, 2.5});
        // The lines written as the file is read, in pieces, against a load's:
        // the same, or where a refusal stops them, the load's first lines.
        const glass::SvgImportOptions options{paths.size() - 1, 2.5};
        std::string written;
        try {
            const glass::SvgLinesResult streamed =
                glass::svg_lines_text(std::string(text), "f.svg", options,
                                      [&written](std::string_view piece) { written += piece; });
            const glass::SvgLoadResult loaded = glass::load_svg_text(text, "f.svg", options);
            std::string joined;
            for (const std::string& line : loaded.commands.value_or(std::vector<std::string>{})) {
                joined += line + "\n";
            }
            const bool refused = streamed.beyond_range || streamed.element.too_large;
            if (refused ? !joined.starts_with(written) : written != joined) {
                __builtin_trap();
            }
        } catch (const glass::GlassError&) {
        }
    }
    // The path data reader on the whole input too, as if it were one d value.
    (void)glass::svg_path_to_vector_path(text);
    if (paths.size() <= 8) {
        (void)glass::svg_paths_report(paths, document.elements);
        (void)glass::svg_paths_copy_text(paths);
    }
    return 0;
}
