#include "svg/svg_paint_fade.h"

#include <limits>

namespace glass::svg_detail {

std::vector<std::pair<double, double>> shown_spans(std::span<const GradientStop> stops) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    std::vector<std::pair<double, double>> spans;
    if (stops.empty()) {
        return spans;
    }
    const auto add = [&spans](double from, double to) {
        if (!spans.empty() && spans.back().second >= from) {
            spans.back().second = std::max(spans.back().second, to);
        } else {
            spans.emplace_back(from, to);
        }
    };
    if (stops.front().alpha > 0.0) {
        add(-inf, stops.front().offset);
    }
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
        // Alpha runs straight between two stops: above 0 over the whole
        // stretch unless both ends are 0.
        if (stops[i].alpha > 0.0 || stops[i + 1].alpha > 0.0) {
            add(stops[i].offset, stops[i + 1].offset);
        }
    }
    if (stops.back().alpha > 0.0) {
        add(stops.back().offset, inf);
    }
    return spans;
}

}  // namespace glass::svg_detail
