/*
 * Turns the command lines of a closed outline into glass. The lines are parsed into one path, the
 * path is checked and measured before it gives its rings, and the rings go as a single drawing
 * element through the lens to the glass bytes. Faults in the commands themselves end as a stop in
 * the outcome, while exceeded caps are thrown.
 */
#include <algorithm>

#include "fields/glass_generator.h"
#include "glass/errors.h"
#include "outlines/drawing_glass.h"
#include "outlines/outline_glass_detail.h"
#include "outlines/shape_renderer.h"
#include "outlines/vector_path.h"
#include "support/text_number.h"
#include "support/user_text.h"

namespace glass {
namespace {

// Letter case and outer blanks don't count, so " END " matches. Only A to Z are lowered, whatever
// the locale.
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

std::optional<std::vector<std::vector<Point>>> close_shape_rings(std::vector<std::string> lines,
                                                                 GlassOutcome& outcome) {
    // Records the stop and gives nullopt, so one return statement both reports and leaves.
    const auto stop = [&outcome](std::string line, std::optional<std::size_t> index = std::nullopt) {
        outcome.result = Stopped{.line = std::move(line), .line_index = index};
        return std::nullopt;
    };
    if (lines.empty()) {
        return stop("没有路径命令");
    }
    // Every command but `end` adds at least one point, so more lines than the
    // outline may have points are refused before any is parsed: 16 MiB of
    // `end` lines would otherwise become millions of records.
    if (lines.size() > max_close_shape_commands) {
        throw GlassError("the outline has " + std::to_string(lines.size()) + " command lines; at most " +
                         std::to_string(max_close_shape_commands) + " are read");
    }
    // An end on any line is enough, not just on the last. The cap was tested before this, so an
    // outline at exactly the cap still gets its end, which goes last and leaves the caller's line
    // indices unchanged.
    if (std::none_of(lines.begin(), lines.end(), is_end_line)) {
        lines.emplace_back("end");
        outcome.notes.emplace_back("自动添加end命令以闭合路径");
    }
    VectorPath path;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        try {
            path.add_command(VectorPath::parse_command_string(lines[i]));
        } catch (const GlassError& e) {
            return stop("解析命令 " + excerpt(lines[i]) + " 时出错: " + e.what(), i);
        }
    }
    if (auto [valid, message] = path.validate(); !valid) {
        return stop("路径验证失败: " + message);
    }
    // Curves are flattened only once the points they make are known to be
    // within the cap.
    if (const std::size_t count = path.count_points(); count > max_close_shape_points) {
        throw GlassError("the outline has " + std::to_string(count) + " points; at most " +
                         std::to_string(max_close_shape_points) + " are allowed");
    }
    return path.get_rings();
}

void close_shape_glass(std::vector<std::string> lines, double max_ratio, double region,
                       GlassOutcome& outcome) {
    std::optional<std::vector<std::vector<Point>>> rings = close_shape_rings(std::move(lines), outcome);
    // The stop is already in the outcome here.
    if (!rings) {
        return;
    }
    // Even-odd over all rings together: a ring inside another cuts a hole, and a third inside that
    // is filled again.
    const FilledRings drawing[] = {FilledRings{std::move(*rings), FillRule::evenodd, {}}};
    // Assigned only once the glass is made, so a throw leaves the result as it was.
    outcome.result = drawing_lens(drawing, region).glass(max_ratio);
}

}  // namespace glass
