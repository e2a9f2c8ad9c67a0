#pragma once

#include <exception>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "glass/glass_buffer.h"
#include "glass/glass_distance_field.h"
#include "glass/glass_recipe.h"

namespace glass {

// How the close-shape flow below ended: the glass, or the line that says why
// it stopped (with the index of the line that does not parse, when that was
// the reason), or the failure of the field or the glass; and the notes to
// print on the way ("自动添加end命令以闭合路径").
struct OutlineOutcome {
    std::vector<std::string> notes;
    std::optional<GlassBuffer> glass;
    std::string stopped;
    std::optional<std::size_t> stopped_line;
    std::exception_ptr failure;
};

// The glass of a closed outline written as command lines, made the way the
// Close Shape and SVG previews make it, without printing anything:
//   no lines                    -> stopped "没有路径命令"
//   no line reads "end"         -> "end" appended, note "自动添加end命令以闭合路径"
//   a line that does not parse  -> stopped "解析命令 {line} 时出错: {e}"
//   a path that does not check  -> stopped "路径验证失败: {message}"
// then the closed-shape ratio field (padding 0) becomes the glass. More lines
// than max_close_shape_commands are a GlassError in `failure`, found before
// any line is parsed. An outline
// without area gives the 14-byte header-only glass. A RangeError (an offset
// outside -128..127) or GlassError (an outline the field refuses) is kept in
// `failure`.
OutlineOutcome close_shape_outcome(std::vector<std::string> lines, double max_ratio, double region);

// close_shape_outcome with its notes and stop line printed; rethrows the
// failure.
std::optional<GlassBuffer> close_shape_glass_from_lines(std::vector<std::string> lines, double max_ratio,
                                                        double region);

// The Close Shape panel's fixed maximum ratio and region.
inline constexpr double close_shape_max_ratio = 0.1;
inline constexpr double close_shape_region = 1.0;

struct PathCommandLines {
    std::vector<PathCommand> commands;
    std::vector<RejectedLine> rejected;
};

// Stroke-path commands from text lines: blank lines are skipped, a line the
// parser refuses is left out and returned among `rejected`.
PathCommandLines read_path_command_lines(std::span<const std::string> lines);

// Stroke-path commands from text lines, as the Custom Path panel adds them:
// blank lines are skipped, a line the parser refuses is reported with
// "添加路径命令时出错: {e}" on the console and left out.
std::vector<PathCommand> path_commands_from_lines(std::span<const std::string> lines);

}  // namespace glass
