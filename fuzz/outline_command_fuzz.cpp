// Outline command lines as the Close Shape panel reads them: parsing, the
// automatic end, validation, outline sampling, and the closed-shape field
// when the grid is small enough to compute per run.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_lines.h"
#include "glass/errors.h"
#include "outlines/shape_renderer.h"
#include "outlines/vector_path.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const glass::fuzz::QuietConsole quiet;
    glass::VectorPath path;
    for (const std::string& line : glass::fuzz::lines_of(data, size)) {
        try {
            const glass::VectorCommand command = glass::VectorPath::parse_command_string(line);
            (void)glass::to_string(command);
            path.add_command(command);
        } catch (const glass::GlassError&) {
        }
    }
    (void)path.validate();
    if (path.count_points() > 20000) {
        return 0;
    }
    (void)path.get_all_points();
    (void)path.get_center_point();
    try {
        const glass::CloseShapeGrid grid = glass::close_shape_grid(path, 0);
        if (static_cast<long long>(grid.width) * grid.height * static_cast<long long>(grid.polygon.size()) <=
            200000) {
            (void)glass::GlassRenderer(400, 400).get_close_shape_alpha(path, 0.1, 0, 0.5);
        }
    } catch (const glass::GlassError&) {
    }
    return 0;
}
