#include "svg/svg_paint_fade.h"

#include <algorithm>
#include <cmath>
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

std::optional<std::vector<std::pair<double, double>>> spread_spans(std::span<const GradientStop> stops,
                                                                   Spread spread, double lo, double hi,
                                                                   std::size_t most) {
    if (spread == Spread::pad) {
        return shown_spans(stops);
    }
    constexpr double inf = std::numeric_limits<double>::infinity();
    std::vector<std::pair<double, double>> once;
    const auto add_once = [&once](double from, double to) {
        from = std::max(from, 0.0);
        to = std::min(to, 1.0);
        if (from > to) {
            return;
        }
        if (!once.empty() && once.back().second >= from) {
            once.back().second = std::max(once.back().second, to);
        } else {
            once.emplace_back(from, to);
        }
    };
    if (spread == Spread::repeat && !stops.empty()) {
        // A repeat runs from the last stop on to the first one of the next
        // period, as librsvg draws it, rather than holding the ends.
        const bool wraps = stops.front().alpha > 0.0 || stops.back().alpha > 0.0;
        if (wraps) {
            add_once(0.0, stops.front().offset);
        }
        for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
            if (stops[i].alpha > 0.0 || stops[i + 1].alpha > 0.0) {
                add_once(stops[i].offset, stops[i + 1].offset);
            }
        }
        if (wraps) {
            add_once(stops.back().offset, 1.0);
        }
    } else {
        for (const auto& [from, to] : shown_spans(stops)) {
            add_once(from, to);
        }
    }
    std::vector<std::pair<double, double>> out;
    if (once.empty() || !(lo <= hi) || !std::isfinite(lo) || !std::isfinite(hi)) {
        return out;
    }
    const double first = std::floor(lo);
    const double last = std::floor(hi);
    if (!((last - first + 1.0) * static_cast<double>(once.size()) <= static_cast<double>(most))) {
        return std::nullopt;
    }
    const auto add = [&out](double from, double to) {
        if (!out.empty() && out.back().second >= from) {
            out.back().second = std::max(out.back().second, to);
        } else {
            out.emplace_back(from, to);
        }
    };
    // Counted, not stepped: past 2^53 a step of 1 stays where it is.
    const auto periods = static_cast<std::size_t>(last - first) + 1;
    for (std::size_t n = 0; n < periods; ++n) {
        const double k = first + static_cast<double>(n);
        const bool turned = spread == Spread::reflect && std::fmod(std::abs(k), 2.0) == 1.0;
        for (std::size_t i = 0; i < once.size(); ++i) {
            if (turned) {
                const auto& [from, to] = once[once.size() - 1 - i];
                add(k + 1.0 - to, k + 1.0 - from);
            } else {
                add(k + once[i].first, k + once[i].second);
            }
        }
    }
    std::erase_if(out, [&](const auto& span) { return span.second < lo || span.first > hi; });
    if (out.size() > most) {
        return std::nullopt;
    }
    if (!out.empty() && out.front().first <= lo) {
        out.front().first = -inf;
    }
    if (!out.empty() && out.back().second >= hi) {
        out.back().second = inf;
    }
    return out;
}

}  // namespace glass::svg_detail
