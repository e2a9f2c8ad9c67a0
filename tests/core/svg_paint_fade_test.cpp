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

// Where the alpha, straight between the stops, reaches the least that shows:
// a fade is cut part of the way to its stop, and a stop below it shows
// nothing past the end.
TEST(GradientSpans, WhereTheAlphaReachesTheLeastThatShows) {
    using Spans = std::vector<std::pair<double, double>>;
    const struct {
        const char* name;
        std::vector<GradientStop> stops;
        Spread spread;
        double least;
        Spans spans;
    } cases[] = {
        {"a fade out ends before its stop", {{0.0, 1.0}, {1.0, 0.0}}, Spread::pad, 0.25, {{-inf, 0.75}}},
        {"a band narrows from both sides",
         {{0.0, 0.0}, {0.5, 1.0}, {1.0, 0.0}},
         Spread::pad,
         0.5,
         {{0.25, 0.75}}},
        {"stops all below it show nothing", {{0.0, 0.25}, {1.0, 0.125}}, Spread::pad, 0.375, {}},
        {"a stop at it shows", {{0.25, 0.5}}, Spread::pad, 0.5, {{-inf, inf}}},
        {"a repeat's run from the last stop to the next first is cut too",
         {{0.25, 1.0}, {0.5, 0.0}, {0.75, 0.0}},
         Spread::repeat,
         0.5,
         {{-inf, 0.375}, {1.0, 1.375}}},
        {"a reflect turns the cut copies",
         {{0.0, 1.0}, {0.5, 0.0}},
         Spread::reflect,
         0.5,
         {{-inf, 0.25}, {1.75, inf}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(spread_spans(c.stops, c.spread, 0.0, 1.9, 1024, c.least), c.spans) << c.name;
    }
}

// The least 8-bit alpha that shows under an opacity, as librsvg rounds: the
// opacity taken to 8 bits by truncation from 16 (.1 is 25, not 26), each
// product rounded.
TEST(GradientSpans, LeastAlphaShownUnderAnOpacity) {
    const struct {
        double opacity;
        int shown;
        int least;
    } cases[] = {
        {1.0, 1, 1}, {0.5, 1, 1},     {0.2, 1, 3},   {0.1, 1, 6},     {0.3, 1, 2},
        {0.5, 3, 5}, {0.004, 1, 128}, {0.0, 1, 256}, {1.0, 256, 256}, {0.6, 256, 256},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(least_shown_under(c.opacity, c.shown), c.least) << c.opacity << " over " << c.shown;
    }
}

}  // namespace
}  // namespace glass::svg_detail
