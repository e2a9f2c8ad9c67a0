#include "svg/svg_paint_fade.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace glass::svg_detail {

namespace {

// The part of the stretch from stop `a` to stop `b` (at offsets from
// `from` to `to`) where the alpha, running straight between them, is `least`
// or more; nothing where it is less throughout.
std::optional<std::pair<double, double>> shown_part(double from, double a, double to, double b,
                                                    double least) {
    if (a >= least && b >= least) {
        return std::pair{from, to};
    }
    if (a >= least) {
        return std::pair{from, from + (a - least) / (a - b) * (to - from)};
    }
    if (b >= least) {
        return std::pair{to - (b - least) / (b - a) * (to - from), to};
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::pair<double, double>> shown_spans(std::span<const GradientStop> stops, double least) {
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
    if (stops.front().alpha >= least) {
        add(-inf, stops.front().offset);
    }
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
        if (const auto part =
                shown_part(stops[i].offset, stops[i].alpha, stops[i + 1].offset, stops[i + 1].alpha, least)) {
            add(part->first, part->second);
        }
    }
    if (stops.back().alpha >= least) {
        add(stops.back().offset, inf);
    }
    return spans;
}

int least_shown_under(double opacity, int shown) {
    const auto wide = static_cast<long>(std::lround(std::clamp(opacity, 0.0, 1.0) * 65535.0));
    const long narrow = wide >> 8;
    for (long v = 0; v <= 255; ++v) {
        // An 8-bit product rounded: v * narrow / 255 to the nearest.
        const long t = v * narrow + 128;
        if (((t + (t >> 8)) >> 8) >= shown) {
            return static_cast<int>(v);
        }
    }
    return 256;
}

std::optional<std::vector<std::pair<double, double>>> spread_spans(std::span<const GradientStop> stops,
                                                                   Spread spread, double lo, double hi,
                                                                   std::size_t most, double least) {
    if (spread == Spread::pad) {
        return shown_spans(stops, least);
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
        // The stretch from the last stop to the next first, seen from the
        // period before (to the first stop) and from this one (from the
        // last), so that each meets its stop exactly.
        const auto wrap_in = shown_part(stops.back().offset - 1.0, stops.back().alpha, stops.front().offset,
                                        stops.front().alpha, least);
        const auto wrap = shown_part(stops.back().offset, stops.back().alpha, stops.front().offset + 1.0,
                                     stops.front().alpha, least);
        if (wrap_in) {
            add_once(wrap_in->first, wrap_in->second);
        }
        for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
            if (const auto part = shown_part(stops[i].offset, stops[i].alpha, stops[i + 1].offset,
                                             stops[i + 1].alpha, least)) {
                add_once(part->first, part->second);
            }
        }
        if (wrap) {
            add_once(wrap->first, wrap->second);
        }
    } else {
        for (const auto& [from, to] : shown_spans(stops, least)) {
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
