#include "outlines/outline_glass_detail.h"

#include <algorithm>

#include "outlines/drawing_glass.h"
#include "glass/errors.h"
#include "fields/glass_generator.h"
#include "outlines/shape_renderer.h"
#include "support/text_number.h"
#include "support/user_text.h"
#include "outlines/vector_path.h"

namespace glass {
namespace {

bool is_end_line(std::string_view line) {
    const std::string_view t = trim_ascii_space(line);
    if (t.size() != 3) {
        return false;
    }
    std::string lower(t);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return lower == "end";
}

}  // namespace

OutlineOutcome close_shape_outcome(std::vector<std::string> lines, double max_ratio, double region) {
    OutlineOutcome outcome;
    if (lines.empty()) {
        outcome.stopped = "没有路径命令";
        return outcome;
    }
    // Every command but `end` adds at least one point, so more lines than the
    // outline may have points are refused before any is parsed: 16 MiB of
    // `end` lines would otherwise become millions of records.
    if (lines.size() > max_close_shape_commands) {
        outcome.failure = std::make_exception_ptr(
            GlassError("the outline has " + std::to_string(lines.size()) + " command lines; at most " +
                       std::to_string(max_close_shape_commands) + " are read"));
        return outcome;
    }
    if (std::none_of(lines.begin(), lines.end(), is_end_line)) {
        lines.emplace_back("end");
        outcome.notes.emplace_back("自动添加end命令以闭合路径");
    }
    VectorPath path;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        try {
            path.add_command(VectorPath::parse_command_string(lines[i]));
        } catch (const GlassError& e) {
            outcome.stopped = "解析命令 " + excerpt(lines[i]) + " 时出错: " + e.what();
            outcome.stopped_line = i;
            return outcome;
        }
    }
    if (auto [valid, message] = path.validate(); !valid) {
        outcome.stopped = "路径验证失败: " + message;
        return outcome;
    }
    try {
        // Curves are flattened only once the points they make are known to
        // be within the cap.
        if (const std::size_t count = path.count_points(); count > max_close_shape_points) {
            throw GlassError("the outline has " + std::to_string(count) + " points; at most " +
                             std::to_string(max_close_shape_points) + " are allowed");
        }
        const FilledRings drawing[] = {FilledRings{path.get_rings(), FillRule::evenodd, {}}};
        outcome.glass = drawing_lens(drawing, region).glass(max_ratio);
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    return outcome;
}

}  // namespace glass
