#include "svg/svg_paint_fade.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

namespace glass::svg_detail {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// Where the stops' alpha is above 0, padded past the ends.
TEST(GradientSpans, WhereTheStopsShowPaint) {
    using Spans = std::vector<std::pair<double, double>>;
    const struct {
        const char* name;
        std::vector<GradientStop> stops;
        Spans spans;
    } cases[] = {
        {"no stop shows nothing", {}, {}},
        {"every stop transparent", {{0.0, 0.0}, {0.4, 0.0}, {1.0, 0.0}}, {}},
        {"one stop is a plain colour", {{0.3, 0.5}}, {{-inf, inf}}},
        {"fading out at the middle", {{0.0, 0.8}, {0.5, 0.0}}, {{-inf, 0.5}}},
        {"fading in from the middle", {{0.5, 0.0}, {1.0, 1.0}}, {{0.5, inf}}},
        {"a band between two gaps",
         {{0.0, 0.0}, {0.2, 0.0}, {0.5, 1.0}, {0.7, 0.0}, {1.0, 0.0}},
         {{0.2, 0.7}}},
        {"two bands", {{0.0, 1.0}, {0.3, 0.0}, {0.6, 0.0}, {0.8, 1.0}}, {{-inf, 0.3}, {0.6, inf}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown_spans(c.stops), c.spans) << c.name;
    }
}

// Where the stops show over a range when they go on by repeating or
// reflecting; pad keeps the spans as they are.
TEST(GradientSpans, SpreadOverTheRange) {
    using Spans = std::vector<std::pair<double, double>>;
    const std::vector<GradientStop> fade_out = {{0.0, 1.0}, {0.3, 0.0}};
    const std::vector<GradientStop> middle = {{0.0, 0.0}, {0.4, 1.0}, {0.6, 0.0}};
    const std::vector<GradientStop> ends_apart = {{0.2, 1.0}, {0.5, 0.0}, {0.8, 0.0}};
    const struct {
        const char* name;
        std::vector<GradientStop> stops;
        Spread spread;
        double lo;
        double hi;
        std::optional<Spans> spans;
    } cases[] = {
        {"pad keeps its ends", fade_out, Spread::pad, -3.0, 5.0, Spans{{-inf, 0.3}}},
        {"repeat copies each period", middle, Spread::repeat, 0.2, 2.5,
         Spans{{-inf, 0.6}, {1.0, 1.6}, {2.0, inf}}},
        {"reflect turns every other copy", fade_out, Spread::reflect, 0.0, 3.8,
         Spans{{-inf, 0.3}, {1.7, 2.3}, {3.7, inf}}},
        {"reflect below 0 turns the copies too", fade_out, Spread::reflect, -1.8, 0.5,
         Spans{{-inf, -1.7}, {-0.3, 0.3}}},
        {"repeat runs from the last stop to the next first", ends_apart, Spread::repeat, 0.0, 1.9,
         Spans{{-inf, 0.5}, {0.8, 1.5}, {1.8, inf}}},
        {"reflect holds the ends between periods", ends_apart, Spread::reflect, 0.0, 1.9,
         Spans{{-inf, 0.5}, {1.5, inf}}},
        {"a range within one gap shows nothing", middle, Spread::repeat, 0.7, 0.9, Spans{}},
        {"a range within one band shows everywhere", middle, Spread::repeat, 1.1, 1.4, Spans{{-inf, inf}}},
        {"too many periods are not cut", middle, Spread::repeat, 0.0, 2000.0, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(spread_spans(c.stops, c.spread, c.lo, c.hi, 1024), c.spans) << c.name;
    }
}

}  // namespace
}  // namespace glass::svg_detail
