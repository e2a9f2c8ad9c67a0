#pragma once

// The close-shape flow behind make_glass's outline and SVG recipes.

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "data/point.h"
#include "glass/glass_buffer.h"

namespace glass {

// How the close-shape flow ended: the glass, or the line that says why it
// stopped (with the index of the line that does not parse, when that was the
// reason), or the failure of the field or the glass; and the notes to print
// on the way ("自动添加end命令以闭合路径").
struct OutlineOutcome {
    std::vector<std::string> notes;
    std::optional<GlassBuffer> glass;
    std::string stopped;
    std::optional<std::size_t> stopped_line;
    std::exception_ptr failure;
};

// The outline of command lines as close_shape_outcome reads it, before its
// glass: its rings (one a subpath), or the stop or failure on the way, with
// the notes.
struct OutlineRings {
    std::vector<std::string> notes;
    std::optional<std::vector<std::vector<Point>>> rings;
    std::string stopped;
    std::optional<std::size_t> stopped_line;
    std::exception_ptr failure;
};
OutlineRings close_shape_rings(std::vector<std::string> lines);

// The glass of a closed outline written as command lines, made the way the
// Close Shape and SVG previews make it, without printing anything:
//   no lines                    -> stopped "没有路径命令"
//   no line reads "end"         -> "end" appended, note "自动添加end命令以闭合路径"
//   a line that does not parse  -> stopped "解析命令 {line} 时出错: {e}"
//   a path that does not check  -> stopped "路径验证失败: {message}"
// then every subpath is a ring of its own, filled even-odd, and each piece
// of the filled area becomes a lens of its own (drawing_lens). More lines
// than max_close_shape_commands are a GlassError in `failure`, found before
// any line is parsed. An outline without area gives the 14-byte header-only
// glass. A RangeError (an offset
// outside -128..127) or GlassError (an outline the field refuses) is kept in
// `failure`.
OutlineOutcome close_shape_outcome(std::vector<std::string> lines, double max_ratio, double region);

}  // namespace glass
