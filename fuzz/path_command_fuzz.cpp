// Stroke-path command lines: the parser, the text form of what it reads, the
// centre path, and the stroke field when it is small enough to compute per run.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fields/glass_distance_field.h"
#include "fields/path_command.h"
#include "fuzz_lines.h"
#include "glass/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const glass::fuzz::QuietConsole quiet;
    const std::vector<std::string> lines = glass::fuzz::lines_of(data, size);
    const glass::PathCommandLines read = glass::read_path_command_lines(lines);
    for (const glass::PathCommand& command : read.commands) {
        (void)command.text();
    }
    glass::DistanceFieldRenderer renderer;
    const std::vector<glass::Point>& path = renderer.calculate_center_path(read.commands);
    for (double stroke : {1.0, 7.5}) {
        try {
            const glass::StrokeFieldBounds bounds = glass::stroke_field_bounds(path, stroke);
            if (bounds.width * bounds.height <= 20000) {
                (void)glass::stroke_ratio_field(path, stroke);
            }
        } catch (const glass::GlassError&) {
        }
    }
    return 0;
}
