#include "svg/svg_paint_fade.h"

#include <gtest/gtest.h>

#include <limits>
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

}  // namespace
}  // namespace glass::svg_detail
