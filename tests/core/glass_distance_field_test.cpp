/*
 * Drives path text through its stages: lines parse into commands, commands are sampled into one
 * centre path, the path becomes a field of ratios, and the field becomes glass offsets. The field
 * is built two ways, and the fast one must equal the direct cell-by-cell one bit for bit, so the
 * direct one is the reference for random, awkward and dense paths. EXPECT_EQ on reals is
 * deliberate where the exact bits are the contract; EXPECT_NEAR stands where the expected literal
 * is rounded. Refusals are checked by kind, plain GlassError or RangeError, and often by message
 * too.
 */
#include "fields/glass_distance_field.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "fields/glass_generator.h"
#include "glass/errors.h"

namespace glass {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

using W = std::int64_t;

// Same kind and same bits (so -0.0 differs from 0.0).
bool same_number(const PathNumber& a, const PathNumber& b) {
    // The kind is compared first: std::get on the wrong alternative throws, and a whole 1 must not
    // pass for the real 1.0.
    if (a.index() != b.index()) {
        return false;
    }
    if (const auto* whole = std::get_if<W>(&a)) {
        return *whole == std::get<W>(b);
    }
    return std::bit_cast<std::uint64_t>(std::get<double>(a)) ==
           std::bit_cast<std::uint64_t>(std::get<double>(b));
}

// Returns the message of the GlassError, or a marker text if the line parses. A line accepted by
// mistake then fails the comparison with a readable value. Exceptions of other types are not
// caught and fail the test.
std::string parse_error(std::string_view text) {
    try {
        PathParser::parse_command(text);
    } catch (const GlassError& e) {
        return e.what();
    }
    return "<parsed>";
}

std::vector<PathCommand> parse_all(std::initializer_list<std::string_view> lines) {
    std::vector<PathCommand> commands;
    for (std::string_view line : lines) {
        commands.push_back(PathParser::parse_command(line));
    }
    return commands;
}

// Sizes are compared before memcmp runs, so it never reads past the shorter vector. Comparing
// bytes is stricter than comparing values: 0.0 against -0.0 counts as a difference.
bool same_cells(const StrokeField& a, const StrokeField& b) {
    return a.width == b.width && a.height == b.height && a.cells.size() == b.cells.size() &&
           std::memcmp(a.cells.data(), b.cells.data(), a.cells.size() * sizeof(double)) == 0;
}

// ---------------------------------------------------------------- parsing

TEST(PathParserTest, AcceptedLinesKeepNameAndNumberKinds) {
    struct Case {
        std::string_view text;
        std::string_view name;
        std::vector<PathNumber> params;
    };
    // The spelling decides the kind: a point or an exponent makes a real, so 3e1 is 30.0 while +4
    // is the whole number 4. That is why -0 loses its sign and -0.0 keeps it. Reals beyond the
    // range of double are accepted, 1e999 as infinity and 1e-999 as 0.0. The name bezierto is
    // stored as cubicto, so later stages meet one name for both.
    const std::vector<Case> cases = {
        {"  move(10, 20)  ", "move", {W{10}, W{20}}},
        {"\tmove( 10 ,20 )\r\n", "move", {W{10}, W{20}}},
        {"lineto(-3,+4)", "lineto", {W{-3}, W{4}}},
        {"quadto(1.5, -2, 3e1, +4)", "quadto", {1.5, W{-2}, 30.0, W{4}}},
        {"cubicto(1,2,3,4,5,6)", "cubicto", {W{1}, W{2}, W{3}, W{4}, W{5}, W{6}}},
        {"bezierto(1, 2, 3, 4, 5, 6)", "cubicto", {W{1}, W{2}, W{3}, W{4}, W{5}, W{6}}},
        {" end ", "end", {}},
        {"move(.5, 5.)", "move", {0.5, 5.0}},
        {"move(-.25E+2, 2e-3)", "move", {-25.0, 0.002}},
        {"move(007, -0)", "move", {W{7}, W{0}}},
        {"move(-0.0, 1e-999)", "move", {-0.0, 0.0}},
        {"move(1e999, -1E999)", "move", {inf, -inf}},
        {"move(-9223372036854775808, 9223372036854775807)",
         "move",
         {std::numeric_limits<W>::min(), std::numeric_limits<W>::max()}},
        {"move(9223372036854775808.0, 1e0)", "move", {9223372036854775808.0, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const PathCommand command = PathParser::parse_command(c.text);
        EXPECT_EQ(command.name, c.name);
        // Must be an ASSERT: the loop below indexes both lists by the expected count.
        ASSERT_EQ(command.params.size(), c.params.size());
        for (std::size_t i = 0; i < c.params.size(); ++i) {
            EXPECT_TRUE(same_number(command.params[i], c.params[i])) << "parameter " << i;
        }
    }
}

TEST(PathParserTest, RejectedLinesCarryTheirMessage) {
    struct Case {
        std::string_view text;
        std::string_view message;
    };
    // Names are case-sensitive and must touch their parenthesis, and end takes none. The
    // unknown-format message quotes the line after trimming, so the outer blanks of the third case
    // are gone from it. A well-formed list of the wrong length gets the count message of its
    // command instead, and bezierto shares the one of cubicto.
    const std::array<Case, 17> cases{{
        {"", "命令不能为空"},
        {" \t\r\n ", "命令不能为空"},
        {"  move (10, 20) ", "解析命令失败: 未知命令格式: move (10, 20)"},
        {"Move(10, 20)", "解析命令失败: 未知命令格式: Move(10, 20)"},
        {"MOVE(10, 20)", "解析命令失败: 未知命令格式: MOVE(10, 20)"},
        {"move(10, 20", "解析命令失败: 未知命令格式: move(10, 20"},
        {"move(10, 20) x", "解析命令失败: 未知命令格式: move(10, 20) x"},
        {"END", "解析命令失败: 未知命令格式: END"},
        {"end()", "解析命令失败: 未知命令格式: end()"},
        {"arc(1, 2)", "解析命令失败: 未知命令格式: arc(1, 2)"},
        {"move(1, 2, 3)", "解析命令失败: move命令需要2个参数: x, y"},
        {"move(1)", "解析命令失败: move命令需要2个参数: x, y"},
        {"lineto(1, 2, 3.5)", "解析命令失败: lineto命令需要2个参数: x, y"},
        {"quadto(1, 2)", "解析命令失败: quadto命令需要4个参数: x1, y1, x, y"},
        {"cubicto(1, 2, 3, 4, 5)", "解析命令失败: (cubic/bezier)to命令需要6个参数: x1, y1, x2, y2, x, y"},
        {"bezierto(1,2,3,4,5,6,7)", "解析命令失败: (cubic/bezier)to命令需要6个参数: x1, y1, x2, y2, x, y"},
        {"bezierto(1, 2, 3, 4)", "解析命令失败: (cubic/bezier)to命令需要6个参数: x1, y1, x2, y2, x, y"},
    }};
    for (const Case& c : cases) {
        EXPECT_EQ(parse_error(c.text), c.message) << c.text;
    }
}

TEST(PathParserTest, MalformedListsAreRefusedBeforeTheCount) {
    // Several of these are wrong in more than one way: move(1, 2, x) has a bad item and also one
    // item too many. The list error has to win. The last line ends in a full-width digit, which is
    // no digit to the parser. The words nan and inf are refused too, although an overflowing real
    // such as 1e999 does yield infinity.
    const std::array<std::string_view, 20> lines{
        "move()",         "move( )",      "move(1, 2,)",  "move(,1, 2)",    "move(1,,2)",
        "move(a, b)",     "move(1e, 2)",  "move(., 2)",   "move(+-1, 2)",   "move(1 2, 3)",
        "move(0x10, 2)",  "move(nan, 1)", "move(inf, 1)", "move(1_0, 2)",   "move(1, 2, x)",
        "move(1.2.3, 4)", "move(e5, 1)",  "move(1e+, 1)", "move(1,2)(3,4)", "cubicto(1,2,3,4,5,６)",
    };
    const std::string prefix = "解析命令失败: ";
    for (std::string_view line : lines) {
        const std::string message = parse_error(line);
        EXPECT_EQ(message.rfind(prefix, 0), 0u) << line << " -> " << message;
        // This fragment occurs in the count messages, so its absence shows that the list was
        // refused before its items were counted.
        EXPECT_EQ(message.find("参数:"), std::string::npos) << line << " -> " << message;
        EXPECT_EQ(message.find("未知命令格式"), std::string::npos) << line << " -> " << message;
    }
}

TEST(PathParserTest, WholeNumbersBeyond64BitsAreRefusedNotWrapped) {
    // The first two lie one step outside the signed 64-bit range. The third is 2^64 + 1, which
    // plain wrapping would turn into an innocent 1.
    for (std::string_view line :
         {"move(9223372036854775808, 0)", "move(0, -9223372036854775809)", "move(18446744073709551617, 0)"}) {
        const std::string message = parse_error(line);
        EXPECT_EQ(message.rfind("解析命令失败: ", 0), 0u) << line;
        EXPECT_NE(message.find("64"), std::string::npos) << message;
    }
}

// Lines of some 20 million characters. Recursion per character would exhaust the stack, and
// rescanning the text for each item would take quadratic time. Messages must stay short as well,
// so a refusal cannot echo the whole input.
TEST(PathParserTest, HugeLinesParseOrFailWithoutBlowingUp) {
    const std::size_t size = 20'000'000;

    std::string many = "move(";
    while (many.size() < size) {
        many += "1, ";
    }
    // The loop leaves a trailing comma and blank; this last item closes the list properly, so the
    // line fails on its count and not as malformed.
    many += "1)";
    EXPECT_EQ(parse_error(many), "解析命令失败: move命令需要2个参数: x, y");

    const std::string long_real = "move(1." + std::string(size, '3') + ", 2)";
    const PathCommand real = PathParser::parse_command(long_real);
    EXPECT_EQ(std::get<double>(real.params[0]), 1.3333333333333333);

    const std::string long_whole = "move(" + std::string(size, '9') + ", 2)";
    const std::string message = parse_error(long_whole);
    EXPECT_EQ(message.rfind("解析命令失败: ", 0), 0u);
    EXPECT_LT(message.size(), 200u);

    // Length alone does not overflow a whole number: after 20 million zeros the value is still 7.
    const std::string zeros = "lineto(" + std::string(size, '0') + "7, 1)";
    EXPECT_TRUE(same_number(PathParser::parse_command(zeros).params[0], W{7}));

    const std::string unknown(size, '(');
    // A long unknown line is quoted by its first 40 characters and three dots.
    EXPECT_EQ(parse_error(unknown), "解析命令失败: 未知命令格式: " + std::string(40, '(') + "...");
}

// ---------------------------------------------------------------- text form

TEST(PathCommandTextTest, NumbersReadAsWritten) {
    struct Case {
        PathNumber number;
        std::string_view text;
    };
    // Reals use the shortest digits that read back to the same value. They are written out from
    // 0.0001 up to just below 1e16, and with an exponent of at least two digits outside that span.
    // A finite real shows a point or an exponent, which keeps 100.0 apart from the whole number
    // 100 when the text is parsed again. The texts for infinity and NaN do not parse back.
    const std::array<Case, 24> cases{{
        {W{100}, "100"},
        {W{-7}, "-7"},
        {std::numeric_limits<W>::min(), "-9223372036854775808"},
        {100.0, "100.0"},
        {100.5, "100.5"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {0.1, "0.1"},
        {0.30000000000000004, "0.30000000000000004"},
        {0.0001, "0.0001"},
        {0.00012, "0.00012"},
        {1e-05, "1e-05"},
        {1.2345678e-06, "1.2345678e-06"},
        {1e15, "1000000000000000.0"},
        {1234567890123456.0, "1234567890123456.0"},
        {9999999999999998.0, "9999999999999998.0"},
        {1e16, "1e+16"},
        {1.5e20, "1.5e+20"},
        {-2.5e-300, "-2.5e-300"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {inf, "inf"},
        {-inf, "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    }};
    for (const Case& c : cases) {
        EXPECT_EQ(format_path_number(c.number), c.text);
    }
}

// The text is rebuilt from the stored command, not kept from the input, so +4 becomes 4 and 3e1
// becomes 30.0. It is not always valid input: end shows as end(), which the parser refuses.
TEST(PathCommandTextTest, CommandsShowNameAndParameters) {
    EXPECT_EQ(PathParser::parse_command("move(100, 100.5)").text(), "move(100, 100.5)");
    EXPECT_EQ(PathParser::parse_command("bezierto(0,0, 1,1, 2,2)").text(), "cubicto(0, 0, 1, 1, 2, 2)");
    EXPECT_EQ(PathParser::parse_command("quadto(1.5, -2, 3e1, +4)").text(), "quadto(1.5, -2, 30.0, 4)");
    EXPECT_EQ(PathParser::parse_command("end").text(), "end()");
}

TEST(PathCommandTextTest, RealsReadBackToTheSameBits) {
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 20000; ++i) {
        // Random bit patterns spread over the whole exponent range, so nearly all of them are huge
        // or tiny. Patterns that are infinite or NaN are skipped, as their text cannot be parsed.
        double value = std::bit_cast<double>(random());
        if (!std::isfinite(value)) {
            continue;
        }
        if (i % 2 == 0) {
            // Dividing out the exponent and adding one from -30 to 49 gives magnitudes from 2^-30
            // to just under 2^50. Without this step the form written without an exponent would
            // hardly be tried.
            value = std::ldexp(value, -std::ilogb(value) + static_cast<int>(random() % 80) - 30);
        }
        const PathCommand command{"move", {value, W{0}}};
        const PathCommand back = PathParser::parse_command(command.text());
        ASSERT_TRUE(same_number(back.params[0], PathNumber{value})) << command.text();
    }
}

// ---------------------------------------------------------------- samplers

TEST(VectorRendererTest, SamplersGiveOnePointMoreThanIntervals) {
    const Point a{0, 0};
    const Point b{10, 20};
    const Point c{20, 0};
    const Point d{30, 10};
    EXPECT_EQ(VectorRenderer::_line_points(a, b).size(), 51u);
    EXPECT_EQ(VectorRenderer::_line_points(a, b, 30).size(), 31u);
    EXPECT_EQ(VectorRenderer::_quadratic_bezier_points(a, b, c).size(), 61u);
    EXPECT_EQ(VectorRenderer::_cubic_bezier_points(a, b, c, d).size(), 61u);
    EXPECT_EQ(VectorRenderer::_line_points(a, b, 1).size(), 2u);
    EXPECT_THROW(VectorRenderer::_line_points(a, b, 0), GlassError);
    EXPECT_THROW(VectorRenderer::_quadratic_bezier_points(a, b, c, -1), GlassError);
    EXPECT_THROW(VectorRenderer::_cubic_bezier_points(a, b, c, d, 0), GlassError);
}

TEST(VectorRendererTest, SamplesFollowTheCurves) {
    // At t = 0.5 the weights are 1/4, 1/2, 1/4, so x = 5 + 5 = 10 and y = 20 / 2 = 10.
    const auto quad = VectorRenderer::_quadratic_bezier_points({0, 0}, {10, 20}, {20, 0}, 2);
    EXPECT_EQ(quad, (std::vector<Point>{{0, 0}, {10, 10}, {20, 0}}));

    // At t = 0.5 the weights are 1/8, 3/8, 3/8, 1/8: x = 11.25 + 3.75 = 15 and y = 11.25 + 11.25 =
    // 22.5. These values are exact in binary, so comparing with == is sound.
    const auto cubic = VectorRenderer::_cubic_bezier_points({0, 0}, {0, 30}, {30, 30}, {30, 0}, 2);
    EXPECT_EQ(cubic, (std::vector<Point>{{0, 0}, {15, 22.5}, {30, 0}}));

    const auto line = VectorRenderer::_line_points({-4, 8}, {4, 0}, 4);
    EXPECT_EQ(line, (std::vector<Point>{{-4, 8}, {-2, 6}, {0, 4}, {2, 2}, {4, 0}}));
}

TEST(VectorRendererTest, LineEndIsComputedNotCopied) {
    // p1 + (p2 - p1) * 1 lands one ulp off 0.1 here; the centre path keeps
    // that sample, while the current point becomes the exact end.
    const auto line = VectorRenderer::_line_points({0.7, 0}, {0.1, 0});
    EXPECT_EQ(line.back().x, 0.09999999999999998);
    EXPECT_EQ(line.front().x, 0.7);
}

// ---------------------------------------------------------------- distances

TEST(DistanceFieldRendererTest, PointToSegment) {
    struct Case {
        Point p, a, b;
        double distance;
    };
    // The foot of the perpendicular is clamped to the segment, so beyond either end the distance
    // is that to the end point. A segment of length zero has no direction to project on and must
    // give the plain distance to its point, here 5 from a 3-4-5 triangle. The last two cases pin
    // the rounding, not just the value.
    const std::array<Case, 8> cases{{
        {{5, 5}, {0, 0}, {10, 0}, 5.0},    // projects inside
        {{-3, 4}, {0, 0}, {10, 0}, 5.0},   // before the start
        {{13, -4}, {0, 0}, {10, 0}, 5.0},  // past the end
        {{3, 4}, {0, 0}, {0, 0}, 5.0},     // a point segment
        {{7, 7}, {0, 0}, {10, 10}, 0.0},   // on the segment
        {{0, 10}, {0, 0}, {10, 10}, std::sqrt(50.0)},
        // Clamped to u = 1, the foot is A + (B - A), which is not B here.
        {{-0.5, 0}, {-2, 0}, {-0.9, 0}, 0.3999999999999999},
        {{-0.4, 0}, {-2, 0}, {-0.9, 0}, 0.4999999999999999},
    }};
    for (const Case& c : cases) {
        EXPECT_EQ(DistanceFieldRenderer::_point_to_segment_distance(c.p, c.a, c.b), c.distance)
            << c.p.x << ", " << c.p.y;
    }
}

TEST(DistanceFieldRendererTest, DistanceToPath) {
    DistanceFieldRenderer renderer;
    EXPECT_TRUE(renderer.center_path.empty());
    // With no path the distance is infinity, so no cell could count as within reach.
    EXPECT_EQ(renderer.distance_to_path(1, 2), inf);

    renderer.center_path = {{3, 4}};
    EXPECT_EQ(renderer.distance_to_path(0, 0), 5.0);

    renderer.calculate_center_path(parse_all({"move(100, 100)", "lineto(200, 200)", "lineto(100, 200)"}));
    // (115, 100) lies 15 / sqrt(2) = 10.6066 from the diagonal, and (160, 150) lies 10 / sqrt(2) =
    // 7.0711 from it.
    EXPECT_NEAR(renderer.distance_to_path(115, 100), 10.6066, 1e-4);
    EXPECT_NEAR(renderer.distance_to_path(160, 150), 7.0711, 1e-4);
    EXPECT_EQ(renderer.distance_to_path(150, 215), 15.0);
    EXPECT_EQ(renderer.distance_to_path(150, 150), 0.0);
}

// ---------------------------------------------------------------- centre path

TEST(CenterPathTest, PointCounts) {
    struct Case {
        std::vector<std::string_view> lines;
        std::size_t points;
    };
    // The first sample of a segment repeats the current point and is dropped, so a lineto adds 50
    // points and a curve adds 60. A move adds one. An end adds 30, or none if the pen is already
    // at the start or nothing was drawn: move, lineto, lineto, end gives 1 + 50 + 50 + 30 = 131. A
    // leading lineto has no move before it and leaves just its 50.
    const std::vector<Case> cases = {
        {{}, 0},
        {{"end", "end"}, 0},
        {{"move(5, 5)"}, 1},
        {{"move(100, 100)", "lineto(200, 200)", "lineto(100, 200)"}, 101},
        {{"move(0, 0)", "lineto(10, 0)", "lineto(10, 10)", "end"}, 131},
        {{"move(0, 0)", "quadto(5, 5, 10, 0)", "bezierto(1, 2, 3, 4, 5, 6)", "cubicto(1, 2, 3, 4, 0, 0)"},
         181},
        {{"move(0, 0)", "lineto(10, 0)", "lineto(0, 0)", "end"}, 101},
        {{"lineto(10, 0)"}, 50},
        {{"end", "move(1, 1)", "move(2, 2)", "move(1, 1)", "end"}, 3},
    };
    for (const Case& c : cases) {
        std::vector<PathCommand> commands;
        for (std::string_view line : c.lines) {
            commands.push_back(PathParser::parse_command(line));
        }
        DistanceFieldRenderer renderer;
        const auto& path = renderer.calculate_center_path(commands);
        EXPECT_EQ(path.size(), c.points) << (c.lines.empty() ? "" : c.lines.back());
        // The result is a reference to the renderer's own member, so the next calculation on the
        // same renderer changes what an earlier caller still holds.
        EXPECT_EQ(&path, &renderer.center_path);
    }
}

TEST(CenterPathTest, PenNeverLifts) {
    DistanceFieldRenderer renderer;
    const auto& path = renderer.calculate_center_path(parse_all({"lineto(10, 0)"}));
    // With no move the pen starts at the origin. That point itself is not stored, so the path
    // begins one step along, at 10 / 50 = 0.2.
    EXPECT_EQ(path.front(), (Point{0.2, 0.0}));
    EXPECT_EQ(path.back(), (Point{10.0, 0.0}));

    // A second move draws the connection to it.
    renderer.calculate_center_path(
        parse_all({"move(0, 0)", "lineto(100, 0)", "move(0, 100)", "lineto(100, 100)"}));
    // (50, 50) is the middle of the link from (100, 0) to (0, 100); it would be 50 away if the pen
    // lifted.
    EXPECT_EQ(renderer.distance_to_path(50, 50), 0.0);

    // end closes to the first move, with 30 intervals from the current point.
    const auto& closed =
        renderer.calculate_center_path(parse_all({"move(0, 0)", "lineto(10, 0)", "move(20, 20)", "end"}));
    ASSERT_EQ(closed.size(), 1u + 50 + 1 + 30);
    EXPECT_EQ(closed.back(), (Point{0, 0}));
    // Index size - 30 is the first closing sample, 1/30 of the way from (20, 20) to the origin,
    // about 19.33.
    EXPECT_NEAR(closed[closed.size() - 30].x, 20 - 20.0 / 30, 1e-12);
    EXPECT_NEAR(closed[closed.size() - 30].y, 20 - 20.0 / 30, 1e-12);
}

TEST(CenterPathTest, CommandsWithWrongCountsAndUnknownNames) {
    DistanceFieldRenderer renderer;
    // Built by hand, because the parser would refuse arc. The renderer passes over an unknown name
    // without moving the pen, which leaves 1 + 50 points. A known name with too few parameters
    // throws instead.
    const std::vector<PathCommand> skipped = {
        {"move", {W{1}, 2.5}}, {"arc", {W{1}}}, {"lineto", {W{3}, W{2}}}};
    EXPECT_EQ(renderer.calculate_center_path(skipped).size(), 51u);
    EXPECT_EQ(renderer.center_path.front(), (Point{1, 2.5}));

    const std::vector<PathCommand> short_move = {{"move", {W{1}}}};
    EXPECT_THROW(renderer.calculate_center_path(short_move), GlassError);
}

// ---------------------------------------------------------------- ratio field

std::vector<Point> center_path_of(std::initializer_list<std::string_view> lines) {
    DistanceFieldRenderer renderer;
    // The path is copied out by the return type. Returning a reference would leave it dangling, as
    // the renderer dies here.
    return renderer.calculate_center_path(parse_all(lines));
}

TEST(StrokeFieldTest, WorkedExample) {
    const auto path = center_path_of({"move(100, 100)", "lineto(200, 200)", "lineto(100, 200)"});
    // Half the width is 15, so the low edge is 100 - 15 = 85 and the side is 200 + 15 - 85 + 2 =
    // 132.
    const StrokeFieldBounds bounds = stroke_field_bounds(path, 30);
    EXPECT_EQ(bounds.x_min, 85);
    EXPECT_EQ(bounds.y_min, 85);
    EXPECT_EQ(bounds.width, 132);
    EXPECT_EQ(bounds.height, 132);

    const StrokeField field = stroke_ratio_field(path, 30);
    ASSERT_EQ(field.width, 132);
    ASSERT_EQ(field.height, 132);
    ASSERT_EQ(field.cells.size(), 132u * 132u);
    // Cells are indexed from the corner of the bounds; this takes path coordinates and shifts them
    // by 85.
    const auto at = [&](int x, int y) { return field.at(x - 85, y - 85); };
    // The expected values fit 0.05 * (5.5 q^2 - 2 q^3), where q is the distance over the half
    // width. Here q = 10.6066 / 15 = 0.7071, which gives 0.05 * (2.75 - 0.7071) = 0.102145. At q =
    // 1 this reaches the peak used below.
    EXPECT_NEAR(at(115, 100), 0.102145, 1e-6);
    EXPECT_NEAR(at(160, 150), 0.050635, 1e-6);
    const double peak = 0.05 * (5.5 - 2.0);
    EXPECT_EQ(at(150, 215), peak);
    EXPECT_EQ(at(100, 215), peak);
    // The half width itself belongs to the stroke and one cell further does not, so the field
    // drops from its peak straight to 0. A zero therefore means either on the centre path or
    // outside the stroke.
    EXPECT_EQ(at(150, 216), 0.0);
    EXPECT_EQ(at(85, 85), 0.0);
    for (const auto& [x, y] :
         std::array<std::pair<int, int>, 5>{{{100, 100}, {150, 150}, {200, 200}, {150, 200}, {100, 200}}}) {
        EXPECT_EQ(at(x, y), 0.0) << x << ", " << y;
    }
}

TEST(StrokeFieldTest, BoundsTruncateTowardZero) {
    struct Case {
        std::initializer_list<std::string_view> lines;
        double width;
        StrokeFieldBounds bounds;
    };
    // In the second case the low x is -10.5 - 5 = -15.5, which becomes -15 and not -16. The third
    // has its low y at -0.5, which becomes 0, so a tiny stroke still gets a 2 x 2 field.
    const std::array<Case, 3> cases{{
        {{"move(50, 50)"}, 30, {35, 35, 32, 32}},
        {{"move(-10.5, 3)", "lineto(5, 3)"}, 10, {-15, -2, 27, 12}},
        {{"move(0.25, -0.25)"}, 0.5, {0, 0, 2, 2}},
    }};
    for (const Case& c : cases) {
        const StrokeFieldBounds b = stroke_field_bounds(center_path_of(c.lines), c.width);
        EXPECT_EQ(b.x_min, c.bounds.x_min);
        EXPECT_EQ(b.y_min, c.bounds.y_min);
        EXPECT_EQ(b.width, c.bounds.width);
        EXPECT_EQ(b.height, c.bounds.height);
    }
}

TEST(StrokeFieldTest, SingleMoveGivesADisc) {
    const StrokeField field = stroke_ratio_field(center_path_of({"move(50, 50)"}), 30);
    ASSERT_EQ(field.width, 32);
    EXPECT_EQ(field.at(15, 15), 0.0);  // the point itself
    // Exactly 15 cells above the point, so this is the last cell inside, with the peak value.
    EXPECT_EQ(field.at(15, 0), 0.05 * (5.5 - 2.0));
    // 11 * sqrt(2) = 15.56 is past the half width of 15, while 10 * sqrt(2) = 14.14 is still
    // inside.
    EXPECT_EQ(field.at(15 + 11, 15 + 11), 0.0);  // beyond the half width
    EXPECT_GT(field.at(15 + 10, 15 + 10), 0.1);
    EXPECT_TRUE(same_cells(field, stroke_ratio_field_direct(center_path_of({"move(50, 50)"}), 30)));
}

TEST(StrokeFieldTest, RefusesWhatCannotBeAField) {
    const auto line = center_path_of({"move(0, 0)", "lineto(10, 0)"});
    // The smallest positive double is refused too: its half rounds to zero, which leaves no half
    // width to divide by.
    for (double width : {0.0, -1.0, -inf, inf, std::numeric_limits<double>::quiet_NaN(), 5e-324}) {
        EXPECT_THROW(stroke_ratio_field(line, width), GlassError) << width;
        EXPECT_THROW(stroke_ratio_field_direct(line, width), GlassError) << width;
    }
    EXPECT_THROW(stroke_ratio_field({}, 30), GlassError);

    // The flag tells which kind of error is due. A side over 65535 is a RangeError: 65532 with
    // width 2 gives 65533 + 1 + 2 = 65536, one too many. Coordinates that are not finite or are
    // absurdly large give a plain GlassError. So does the 5000 x 5000 diagonal, whose sides of
    // 5004 are fine but whose 25 million cells exceed the limit.
    const struct {
        std::vector<Point> path;
        double width;
        bool range;
    } cases[] = {
        {center_path_of({"move(1e999, 0)"}), 30, false},
        {center_path_of({"move(0, 0)", "lineto(1e308, -1e308)"}), 30, false},
        {{{0, 0}, {std::numeric_limits<double>::quiet_NaN(), 1}}, 30, false},
        {center_path_of({"move(1e300, 0)"}), 30, false},
        {line, 1e300, false},
        {center_path_of({"move(0, 0)", "lineto(70000, 0)"}), 2, true},
        {center_path_of({"move(0, 0)", "lineto(0, 65532)"}), 2, true},
        {center_path_of({"move(0, 0)", "lineto(5000, 5000)"}), 2, false},
    };
    for (const auto& c : cases) {
        try {
            stroke_field_bounds(c.path, c.width);
            ADD_FAILURE() << "accepted a path ending at " << c.path.back().x;
        } catch (const RangeError&) {
            EXPECT_TRUE(c.range);
        } catch (const GlassError&) {
            EXPECT_FALSE(c.range);
        }
    }
    // Just inside the side limit.
    EXPECT_EQ(stroke_field_bounds(center_path_of({"move(0, 0)", "lineto(0, 65531)"}), 2).height, 65535);
}

// Work is bounded before anything is sampled or allocated: the centre path's
// points, and the cell visits of the field (points x stroke width squared).
TEST(StrokeFieldTest, LimitsOfPointsAndWork) {
    std::vector<PathCommand> commands{{"move", {W{0}, W{0}}}};
    // One move and 19999 lines make 1 + 19999 * 50 = 999951 points. The first line goes nowhere
    // and still counts its 50. One more line would reach 1000001, a single point past the limit.
    for (int i = 0; i < 19999; ++i) {
        commands.push_back({"lineto", {W{i % 2}, W{0}}});
    }
    DistanceFieldRenderer renderer;
    EXPECT_EQ(renderer.calculate_center_path(commands).size(), 999'951u);
    commands.push_back({"lineto", {W{5}, W{5}}});
    try {
        renderer.calculate_center_path(commands);
        ADD_FAILURE() << "a centre path beyond the limit was built";
    } catch (const GlassError& e) {
        EXPECT_NE(std::string(e.what()).find("1000001"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("1000000"), std::string::npos) << e.what();
    }

    // 100,001 points of a stroke 4000 wide: a field of 16 million cells, but
    // 1.6e12 visits.
    std::vector<Point> many;
    for (int i = 0; i < 100001; ++i) {
        many.push_back({static_cast<double>(i % 2), 0.0});
    }
    EXPECT_THROW(stroke_ratio_field(many, 4000), GlassError);
    // The same width with one point needs only 1.6e7 visits and is accepted, so the limit is on
    // the product and not on the width.
    EXPECT_EQ(stroke_ratio_field(center_path_of({"move(0, 0)"}), 4000).width, 4002);
}

// The fast field against the cell-by-cell one, byte for byte.
std::vector<PathCommand> random_commands(std::mt19937& random, double span, bool fractional) {
    std::uniform_real_distribution<double> coordinate(-span, span);
    const auto number = [&]() -> PathNumber {
        const double v = coordinate(random);
        if (fractional) {
            return v;
        }
        // The cast drops the fraction, so whole coordinates repeat often and distances land
        // exactly on the half width more easily.
        return static_cast<W>(v);
    };
    std::vector<PathCommand> commands;
    commands.push_back({"move", {number(), number()}});
    const int count = static_cast<int>(random() % 5);
    for (int i = 0; i < count; ++i) {
        switch (random() % 5) {
            case 0:
                commands.push_back({"lineto", {number(), number()}});
                break;
            case 1:
                commands.push_back({"quadto", {number(), number(), number(), number()}});
                break;
            case 2:
                commands.push_back({"cubicto", {number(), number(), number(), number(), number(), number()}});
                break;
            case 3:
                commands.push_back({"move", {number(), number()}});
                break;
            default:
                commands.push_back({"end", {}});
                break;
        }
    }
    if (random() % 2 == 0) {
        commands.push_back({"end", {}});
    }
    return commands;
}

TEST(StrokeFieldTest, FastFieldMatchesDirectOnRandomPaths) {
    std::mt19937 random(7);
    const std::array<double, 7> widths{30, 10, 7.3, 1, 0.5, 2.75, 17};
    for (int i = 0; i < 40; ++i) {
        const bool fractional = i % 2 == 1;
        // The first 30 paths span 40 units each way; the last ten span only 8, so their strokes
        // overlap themselves much more.
        const auto commands = random_commands(random, i < 30 ? 40 : 8, fractional);
        DistanceFieldRenderer renderer;
        const auto path = renderer.calculate_center_path(commands);
        // There are seven widths and fractional paths alternate with whole ones. Seven is odd, so
        // the 40 rounds pair each width with both kinds.
        const double width = widths[static_cast<std::size_t>(i) % widths.size()];
        const StrokeField fast = stroke_ratio_field(path, width);
        const StrokeField direct = stroke_ratio_field_direct(path, width);
        ASSERT_TRUE(same_cells(fast, direct))
            << "case " << i << ", width " << width << ", " << commands.back().text();
    }
}

TEST(StrokeFieldTest, FastFieldMatchesDirectOnAwkwardPaths) {
    // Tiny beside the coordinates, yet far above the spacing of doubles near 40, about 7e-15, so
    // the slopes survive rounding instead of becoming zero.
    const double tiny = 1e-12;
    const std::vector<std::pair<std::vector<Point>, double>> cases = {
        // Repeated points: segments of length zero.
        {{{3, 3}, {3, 3}, {10, 3}, {10, 3}, {10, 9}}, 6},
        // Nearly flat and nearly upright segments.
        {{{0, 5}, {40, 5 + tiny}, {40 + tiny, 30}, {0, 30 - tiny}}, 9},
        // Far from the origin, with fractions.
        {{{1e6 + 0.3, -2e6 + 0.7}, {1e6 + 20.1, -2e6 + 3.2}, {1e6 - 4.9, -2e6 + 17.6}}, 11},
        // Integer geometry, so many cells lie exactly on the half width.
        {{{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}}, 10},
        {{{-7, -7}}, 8},
    };
    for (const auto& [path, width] : cases) {
        EXPECT_TRUE(same_cells(stroke_ratio_field(path, width), stroke_ratio_field_direct(path, width)))
            << path.front().x;
    }
}

// Many short segments within reach of every cell: the fast field skips most
// of them per cell, which must never change a bit.
TEST(StrokeFieldTest, FastFieldMatchesDirectOnDensePaths) {
    const auto zig_zag = [](int count, double x0, double y0, double step) {
        std::vector<PathCommand> commands;
        for (int i = 0; i < count; ++i) {
            // Twelve points make a row, and the integer division below moves to the next one, 1.5
            // steps further down. Odd points are shifted by 0.7 of a step. With a step of 6.5 the
            // rows are 9.75 apart, less than the half width of 15, so neighbouring rows cover the
            // same cells.
            const double x = x0 + (i % 12) * step;
            const double y = y0 + (i / 12) * step * 1.5 + (i % 2) * step * 0.7;
            commands.push_back({i == 0 ? "move" : "lineto", {x, y}});
        }
        return commands;
    };
    const auto spiral = [](int turns, double x0, double y0) {
        std::vector<PathCommand> commands{{"move", {x0, y0}}};
        for (int i = 1; i <= turns * 8; ++i) {
            const double r = 2.0 + 0.9 * i;
            // 0.785398 is about an eighth of a turn, so eight curves make one turn while the
            // radius grows by 0.9 per curve. The control point sits about half a step back at the
            // same radius.
            const double a = i * 0.785398;
            commands.push_back({"quadto",
                                {x0 + r * std::cos(a - 0.39), y0 + r * std::sin(a - 0.39),
                                 x0 + r * std::cos(a), y0 + r * std::sin(a)}});
        }
        commands.push_back({"end", {}});
        return commands;
    };
    struct Case {
        const char* what;
        std::vector<PathCommand> commands;
        double width;
    };
    // Around 3e6 neighbouring doubles are about 4.7e-10 apart, so distances there carry more
    // rounding error. Skipping a segment on a comparison that is too tight could then lose the
    // nearest one.
    const std::vector<Case> cases = {
        {"overlapping zig-zag, wide stroke", zig_zag(120, 40, 40, 6.5), 30},
        {"overlapping zig-zag, fractional stroke", zig_zag(60, 10.25, 7.5, 3.1), 7.3},
        {"tight zig-zag, thin stroke", zig_zag(60, 0, 0, 1.3), 1},
        {"far from the origin", zig_zag(48, 3e6 + 0.37, -1e6 + 0.61, 4.2), 12},
        {"spiral of curves", spiral(4, 60, 60), 17},
        {"spiral of curves, thin", spiral(3, -20.5, 33.25), 2.75},
    };
    for (const Case& c : cases) {
        DistanceFieldRenderer renderer;
        const auto path = renderer.calculate_center_path(c.commands);
        EXPECT_TRUE(same_cells(stroke_ratio_field(path, c.width), stroke_ratio_field_direct(path, c.width)))
            << c.what;
    }
}

// ---------------------------------------------------------------- custom glass

const std::vector<PathCommand>& example_commands() {
    // Parsed once, on first use, and shared by the tests below; the const reference keeps one test
    // from changing it for another.
    static const auto commands = parse_all({"move(100, 100)", "lineto(200, 200)", "lineto(100, 200)"});
    return commands;
}

TEST(CustomGlassTest, AlphaValueIsTheStrokeFieldOfTheCentrePath) {
    ConsoleLines trace;
    GlassGenerator generator;
    EXPECT_TRUE(generator.center_path.empty());
    const auto field = generator.get_alpha_value(example_commands(), 30, &trace);
    ASSERT_TRUE(field.has_value());
    EXPECT_EQ(generator.center_path.size(), 101u);
    // The generator keeps the centre path of its last call, which gives the direct field the very
    // same points to work on.
    EXPECT_TRUE(same_cells(*field, stroke_ratio_field_direct(generator.center_path, 30)));

    EXPECT_FALSE(generator.get_alpha_value({}, 30, &trace).has_value());
    const std::vector<PathCommand> ends = {{"end", {}}};
    // A path with no points gives no field and no trace lines. The width of 0 goes unreported
    // here, so the empty path has to be noticed before the width is checked.
    EXPECT_FALSE(generator.get_alpha_value(ends, 0, &trace).has_value());
    EXPECT_TRUE(trace.out.empty());
    EXPECT_TRUE(trace.err.empty());
}

TEST(CustomGlassTest, AlphaValueReportsErrors) {
    struct Case {
        std::vector<PathCommand> commands;
        double width;
        std::string_view line;
    };
    // Errors do not leave get_alpha_value: they become an empty result, one line in out and
    // something in err. Only the start of the line is compared, so the coordinate message may go
    // on with details. The last case is built by hand, since the parser would refuse a lineto with
    // one number.
    const std::vector<Case> cases = {
        {example_commands(), 0, "距离场渲染失败: 描边宽度必须是大于0的有限数: 0.0"},
        {example_commands(), -30, "距离场渲染失败: 描边宽度必须是大于0的有限数: -30.0"},
        {parse_all({"move(0, 0)", "lineto(1e999, 0)"}), 30, "距离场渲染失败: 路径坐标不是有限数值: "},
        {{{"lineto", {W{1}}}}, 30, "距离场渲染失败: 路径命令参数个数错误: lineto(1)"},
    };
    for (const Case& c : cases) {
        ConsoleLines trace;
        GlassGenerator generator;
        EXPECT_FALSE(generator.get_alpha_value(c.commands, c.width, &trace).has_value());
        ASSERT_EQ(trace.out.size(), 1u);
        EXPECT_EQ(trace.out[0].rfind(c.line, 0), 0u) << trace.out[0];
        EXPECT_FALSE(trace.err.empty());
    }
}

TEST(CustomGlassTest, GlassOfTheWorkedExample) {
    const GlassBuffer glass = GlassGenerator::generate_custom_glass(example_commands(), 30);
    ASSERT_EQ(glass.width(), 132);
    ASSERT_EQ(glass.height(), 132);
    EXPECT_EQ(glass.center_x(), 66);
    ASSERT_TRUE(glass.complete());
    // (115, 100) is cell (30, 15): -(30 - 66) * 0.102145 and -(15 - 66) * 0.102145.
    EXPECT_EQ(glass.pair(30, 15), (std::pair<int, int>{3, 5}));
    EXPECT_EQ(glass, GlassGenerator::generate_close_shape_glass(stroke_ratio_field_direct(
                         center_path_of({"move(100, 100)", "lineto(200, 200)", "lineto(100, 200)"}), 30)));
}

TEST(CustomGlassTest, FailuresReachTheCallerWithTheirMessage) {
    // Unlike get_alpha_value, generate_custom_glass lets the error through, and its message lacks
    // the prefix that the trace line puts in front.
    const auto message_of = [](const std::vector<PathCommand>& commands, double width) -> std::string {
        try {
            GlassGenerator::generate_custom_glass(commands, width);
        } catch (const GlassError& e) {
            return e.what();
        }
        return "<made glass>";
    };
    EXPECT_EQ(message_of({}, 30).find("路径"), 0u);
    EXPECT_EQ(message_of(example_commands(), 0), "描边宽度必须是大于0的有限数: 0.0");
    EXPECT_THROW(GlassGenerator::generate_custom_glass(parse_all({"move(0, 0)", "lineto(70000, 0)"}), 2),
                 RangeError);
    // Wider than the offsets can reach: the conversion refuses it.
    EXPECT_THROW(GlassGenerator::generate_custom_glass(parse_all({"move(0, 0)", "lineto(2000, 0)"}), 30),
                 RangeError);
}

}  // namespace
}  // namespace glass
