// SVG text: the path finder, then every path data text as a VectorPath, its
// command lines read back by the outline parser, and its validation.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_lines.h"
#include "glass/errors.h"
#include "glass/svg_import.h"
#include "glass/vector_path.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const glass::fuzz::QuietConsole quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<glass::VectorPath> paths;
    for (const std::string& d : glass::parse_svg_paths(text)) {
        paths.push_back(glass::svg_path_to_vector_path(d));
        for (const glass::VectorCommand& command : paths.back().commands) {
            const std::string line = glass::svg_command_line(command);
            try {
                (void)glass::VectorPath::parse_command_string(line);
            } catch (const glass::GlassError&) {
            }
        }
        (void)paths.back().validate();
    }
    // The path data reader on the whole input too, as if it were one d value.
    (void)glass::svg_path_to_vector_path(text);
    if (paths.size() <= 8) {
        (void)glass::svg_paths_report(paths);
        (void)glass::svg_paths_copy_text(paths);
    }
    return 0;
}
