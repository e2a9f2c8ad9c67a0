#include "svg/svg_color.h"

#include <gtest/gtest.h>

namespace glass::svg_detail {
namespace {

// Black is what a luminance mask reads as nothing, however it is written;
// any other colour, even a very dark one, shows through it.
TEST(SvgColor, BlackHoweverItIsWritten) {
    const struct {
        const char* text;
        bool black;
        double alpha;
    } cases[] = {
        {"#000", true, 1.0},
        {"#000000", true, 1.0},
        {"#0000", true, 0.0},
        {"#00000080", true, 128 / 255.0},
        {"black", true, 1.0},
        {"BLACK", true, 1.0},
        {"rgb(0, 0, 0)", true, 1.0},
        {"rgba(0%,0%,0%,0.5)", true, 0.5},
        {"hsl(120, 50%, 0%)", true, 1.0},
        {"#001", false, 1.0},
        {"#000001", false, 1.0},
        {"#100000ff", false, 1.0},
        {"white", false, 1.0},
        {"rgb(0, 0, 1)", false, 1.0},
        {"hsl(0, 0%, 1%)", false, 1.0},
        {"transparent", false, 0.0},
    };
    for (const auto& c : cases) {
        const auto color = parse_color(c.text);
        ASSERT_TRUE(color) << c.text;
        EXPECT_EQ(color->black, c.black) << c.text;
        EXPECT_DOUBLE_EQ(color->alpha, c.alpha) << c.text;
    }
}

}  // namespace
}  // namespace glass::svg_detail
