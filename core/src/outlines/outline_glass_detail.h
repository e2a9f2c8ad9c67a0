#pragma once

// The close-shape flow behind make_glass's outline and SVG recipes.

#include <optional>
#include <string>
#include <vector>

#include "data/point.h"
#include "glass/glass_recipe.h"

namespace glass {

// The glass of a closed outline written as command lines, made the way the
// Close Shape and SVG previews make it, into `outcome` without printing
// anything; the notes come first, as they are found:
//   no lines                    -> stopped "没有路径命令"
//   no line reads "end"         -> "end" appended, note "自动添加end命令以闭合路径"
//   a line that does not parse  -> stopped "解析命令 {line} 时出错: {e}", with
//                                  the line's index among `lines`
//   a path that does not check  -> stopped "路径验证失败: {message}"
// then every subpath is a ring of its own, filled even-odd, and each piece
// of the filled area becomes a lens of its own (drawing_lens). An outline
// without area gives the 14-byte header-only glass. Throws GlassError for
// more lines than max_close_shape_commands (before any line is parsed) and
// for an outline the field refuses, RangeError for an offset outside
// -128..127; the notes given so far stay in `outcome`.
void close_shape_glass(std::vector<std::string> lines, double max_ratio, double region,
                       GlassOutcome& outcome);

// The rings of the outline as close_shape_glass reads the lines, before its
// glass: nothing when it stopped (the stop in `outcome`). Throws as
// close_shape_glass for too many lines or points.
std::optional<std::vector<std::vector<Point>>> close_shape_rings(std::vector<std::string> lines,
                                                                 GlassOutcome& outcome);

}  // namespace glass
