#pragma once

#include <exception>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "glass/glass_buffer.h"
#include "glass/glass_distance_field.h"

namespace glass {

// The glass of a closed outline written as command lines, made the way the
// Close Shape and SVG previews make it:
//   no lines                    -> "没有路径命令", nothing
//   no line reads "end"         -> "end" appended, "自动添加end命令以闭合路径"
//   a line that does not parse  -> "解析命令 {line} 时出错: {e}", nothing
//   a path that does not check  -> "路径验证失败: {message}", nothing
// then the closed-shape ratio field (padding 0) becomes the glass. An outline
// without area gives the 14-byte header-only glass. Throws RangeError when an
// offset leaves -128..127 and GlassError for outlines the field refuses.
// How the flow below ended: the glass, the line that says why it stopped, or
// the failure of the field or the glass; with the notes printed on the way
// ("自动添加end命令以闭合路径").
struct OutlineOutcome {
    std::vector<std::string> notes;
    std::optional<GlassBuffer> glass;
    std::string stopped;
    std::exception_ptr failure;
};

// The flow below without printing anything.
OutlineOutcome close_shape_outcome(std::vector<std::string> lines, double max_ratio, double region);

std::optional<GlassBuffer> close_shape_glass_from_lines(std::vector<std::string> lines, double max_ratio,
                                                        double region);

// Why the close-shape flow stopped: the line it prints, and for a line that
// does not parse, that line's index.
struct CloseShapeStop {
    std::string message;
    std::optional<std::size_t> line;
};

// close_shape_glass_from_lines with the stop returned instead of printed (the
// "自动添加end命令以闭合路径" line is still printed).
std::variant<GlassBuffer, CloseShapeStop> close_shape_glass_outcome(std::vector<std::string> lines,
                                                                    double max_ratio, double region);

// The Close Shape panel's fixed maximum ratio and region.
inline constexpr double close_shape_max_ratio = 0.1;
inline constexpr double close_shape_region = 1.0;

// A line that read_path_command_lines left out: its index among the lines
// and the parser's message.
struct RejectedLine {
    std::size_t index;
    std::string message;
};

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
