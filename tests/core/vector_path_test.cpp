/*
 * The tests pin down how outline commands are read from text, printed, validated and turned into
 * points. Parsing cases compare whole commands or exact error messages, while the outline cases
 * build paths with path_of and check points, box and centre against values worked out by hand. The
 * sampler test repeats the curve arithmetic in the test itself and compares doubles exactly, so a
 * change in the order of operations shows up. No test depends on another.
 */
#include "outlines/vector_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "glass/errors.h"

namespace glass {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// Adds the commands one by one without calling validate, so the tests can also build paths that
// start with a line or lack an end command.
VectorPath path_of(std::vector<VectorCommand> commands) {
    VectorPath path;
    for (const auto& c : commands) {
        path.add_command(c);
    }
    return path;
}

TEST(VectorPathParse, ReadsEveryFormWithCaseBlanksAndUnderscores) {
    struct Case {
        std::string line;
        VectorCommand expected;
    };
    // Letter case, blanks around the parts and text after the closing bracket do not matter. A 1
    // with 400 zeros is beyond the largest double, about 1.8e308, and must read as infinity; a 1
    // after 400 decimal zeros must read as 0, and neither is an error.
    const std::vector<Case> cases = {
        {"MOVE ( 10 , 20 )", MoveCommand{10, 20}},
        {"Line_To(3,4)", LineToCommand{3, 4}},
        {"line to (3, 4)", LineToCommand{3, 4}},
        {"move(1,2) and more", MoveCommand{1, 2}},
        {"  END  ", EndCommand{}},
        {"\tend\n", EndCommand{}},
        {"bezierto(1,2,3,4,5,6)", BezierToCommand{1, 2, 3, 4, 5, 6}},
        {"Bezier_To ( 1 ,2, 3 ,4,5 , 6 )", BezierToCommand{1, 2, 3, 4, 5, 6}},
        {"quad_to(1, 2, 3, 4)", QuadraticToCommand{1, 2, 3, 4}},
        {"CubicTo(.5, 5., -1, -.25, 0, 7)", CubicToCommand{0.5, 5, -1, -0.25, 0, 7}},
        {"move\t(\v1\f,\r2 )", MoveCommand{1, 2}},
        {"lineto(007.50,-0012)", LineToCommand{7.5, -12}},
        {"move(1" + std::string(400, '0') + ", -1" + std::string(400, '0') + ")", MoveCommand{inf, -inf}},
        {"move(0." + std::string(400, '0') + "1, 2)", MoveCommand{0.0, 2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VectorPath::parse_command_string(c.line), c.expected) << c.line;
    }
}

TEST(VectorPathParse, RefusesWhatNoFormFits) {
    struct Case {
        std::string line;
        std::string message;
    };
    // The expected messages quote the line trimmed and in lower case, as "  Line_To(1) " becoming
    // "line_to(1)" shows. An underscore is accepted between the words of a name, as in line_to,
    // but not inside one, as in mo_ve or e_nd. Signs other than minus, and exponents, do not fit
    // the form.
    const std::vector<Case> cases = {
        {"mo_ve(1,2)", "无法解析命令: mo_ve(1,2)"},
        {"MOVE(+1, 2)", "无法解析命令: move(+1, 2)"},
        {"move(1e3, 2)", "无法解析命令: move(1e3, 2)"},
        {"end()", "无法解析命令: end()"},
        {"  Line_To(1) ", "无法解析命令: line_to(1)"},
        {"e_nd", "无法解析命令: e_nd"},
        {"move(1,2", "无法解析命令: move(1,2"},
        {"moveto(1,2)", "无法解析命令: moveto(1,2)"},
        {"quadto(1,2,3)", "无法解析命令: quadto(1,2,3)"},
        {"", "无法解析命令: "},
        // White space and digits are ASCII only.
        {"move(\u00a01,2)", "无法解析命令: move(\u00a01,2)"},
        {"move(\uff11,2)", "无法解析命令: move(\uff11,2)"},
    };
    for (const auto& c : cases) {
        try {
            VectorPath::parse_command_string(c.line);
            // Reached only when the line was accepted. ADD_FAILURE records that and lets the loop
            // go on to the remaining lines.
            ADD_FAILURE() << "accepted " << c.line;
        } catch (const GlassError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(VectorPathParse, MatchedButMalformedNumberFailsInConversion) {
    // These arguments use only digits, dots and minus signs, so the command's form fits and the
    // error has to come from the number conversion. That is why the message must not be the one
    // for an unknown command.
    for (const std::string line : {"move(1.2.3, 4)", "lineto(-, 4)", "move(1-2, 4)", "quadto(1,2,.,4)"}) {
        try {
            VectorPath::parse_command_string(line);
            ADD_FAILURE() << "accepted " << line;
        } catch (const GlassError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.find("无法解析命令"), std::string::npos) << what;
            EXPECT_FALSE(what.empty());
        }
    }
}

TEST(VectorPathParse, LongLinesStayLinear) {
    // Two million digits per number would exhaust the stack of a matcher that recurses per
    // character, or take very long in one that backtracks. No time is measured; the test only has
    // to finish.
    const std::string digits(2'000'000, '7');
    const auto move = VectorPath::parse_command_string("move(" + digits + "," + digits + ")");
    EXPECT_EQ(move, (VectorCommand{MoveCommand{inf, inf}}));
    // A long run of blanks with neither number nor bracket after it is the failing counterpart:
    // the reader has to give up without trying each split of the blanks.
    EXPECT_THROW(VectorPath::parse_command_string("move(" + std::string(2'000'000, ' ')), GlassError);
}

TEST(PlainDecimal, ReadsOnlyPlainDecimals) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // An empty optional marks text that must be refused. A digit is needed on at least one side of
    // the dot, so ".5" and "5." are read but "." is not, and unlike in a command, a leading blank
    // is refused.
    const Case cases[] = {
        {"12", 12.0}, {"-3.25", -3.25}, {".5", 0.5}, {"5.", 5.0},      {"-.5", -0.5},
        {"0.1", 0.1}, {"", {}},         {"-", {}},   {".", {}},        {"1.2.3", {}},
        {"1-2", {}},  {"+1", {}},       {"1e3", {}}, {" 1", {}},       {"--1", {}},
        {"-1e", {}},  {"1_0", {}},      {"-.", {}},  {"1000000", 1e6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_plain_decimal(c.text), c.value) << c.text;
    }
    // -0.0 == 0.0 is true, so comparing values would miss a lost sign; signbit sees it. The second
    // line checks that the sign also survives when the value underflows to zero.
    EXPECT_TRUE(std::signbit(*parse_plain_decimal("-0")));
    EXPECT_TRUE(std::signbit(*parse_plain_decimal("-0." + std::string(400, '0') + "1")));
    EXPECT_EQ(*parse_plain_decimal("-9" + std::string(400, '9')), -inf);
}

TEST(VectorCommandText, ShortestRoundTripReals) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        VectorCommand command;
        std::string text;
    };
    // The values sit on both sides of the switch to exponents: 1e15 is written out in full but
    // 1e16 is not, and 0.0001 stays plain while 0.00001 becomes 1e-05. Whole numbers keep a ".0".
    // 123456789012345678 has more digits than a double holds, so the shortest text that reads back
    // the same is 1.2345678901234568e+17.
    const std::vector<Case> cases = {
        {MoveCommand{1, 2}, "MoveCommand(x=1.0, y=2.0)"},
        {EndCommand{}, "EndCommand()"},
        {LineToCommand{1.0 / 3, 2.0 / 3}, "LineToCommand(x=0.3333333333333333, y=0.6666666666666666)"},
        {BezierToCommand{0.1, 1e16, 1e-5, 1.5e-7, -0.0, 123456789012345678.0},
         "BezierToCommand(x1=0.1, y1=1e+16, x2=1e-05, y2=1.5e-07, x=-0.0, y=1.2345678901234568e+17)"},
        {QuadraticToCommand{0.0001, 1e15, 12.5, nan},
         "QuadraticToCommand(x1=0.0001, y1=1000000000000000.0, x=12.5, y=nan)"},
        {CubicToCommand{inf, -inf, 1e100, 5e-324, 100, 0.3},
         "CubicToCommand(x1=inf, y1=-inf, x2=1e+100, y2=5e-324, x=100.0, y=0.3)"},
        {MoveCommand{9999999999999998.0, -0.00012}, "MoveCommand(x=9999999999999998.0, y=-0.00012)"},
    };
    for (const auto& c : cases) {
        // Comparing text rather than commands lets the nan case work, as nan is not equal to
        // itself.
        EXPECT_EQ(to_string(c.command), c.text);
    }
    const std::vector<VectorCommand> list = {MoveCommand{1, 2}, EndCommand{}};
    EXPECT_EQ(to_string(list), "[MoveCommand(x=1.0, y=2.0), EndCommand()]");
    EXPECT_EQ(to_string(std::vector<VectorCommand>{}), "[]");
}

TEST(VectorPathValidate, FirstFailingRuleWins) {
    struct Case {
        std::vector<VectorCommand> commands;
        bool valid;
        std::string message;
    };
    // The cases cover an empty path, a wrong first command and a wrong last one. The valid path
    // has an end and a new move in its middle, which is allowed: several closed shapes may follow
    // each other. A valid path gives an empty message.
    const std::vector<Case> cases = {
        {{}, false, "路径为空"},
        {{LineToCommand{1, 1}, EndCommand{}}, false, "路径必须以move命令开始"},
        {{EndCommand{}}, false, "路径必须以move命令开始"},
        {{MoveCommand{0, 0}, LineToCommand{1, 1}}, false, "路径必须以end命令结束"},
        {{MoveCommand{0, 0}}, false, "路径必须以end命令结束"},
        {{MoveCommand{0, 0}, EndCommand{}, MoveCommand{1, 1}, EndCommand{}}, true, ""},
    };
    for (const auto& c : cases) {
        const auto [valid, message] = path_of(c.commands).validate();
        EXPECT_EQ(valid, c.valid);
        EXPECT_EQ(message, c.message);
    }
}

TEST(VectorPathOutline, StraightSegmentsAddTheirEndPointsOnly) {
    // The line and the curve before the first move have no current point to start from and add
    // nothing, and end adds nothing either. That leaves four points.
    const VectorPath path =
        path_of({LineToCommand{5, 5}, QuadraticToCommand{1, 1, 2, 2}, MoveCommand{0, 0}, LineToCommand{10, 0},
                 LineToCommand{10, 10}, EndCommand{}, MoveCommand{-3, 4}, EndCommand{}});
    const std::vector<Point> expected = {{0, 0}, {10, 0}, {10, 10}, {-3, 4}};
    EXPECT_EQ(path.get_all_points(), expected);
    EXPECT_EQ(path.count_points(), expected.size());
    EXPECT_EQ(path.get_bounding_box(), (BoundingBox{-3, 0, 10, 10}));
    // The centre is the middle of the box, not the mean of the points: (-3 + 10) / 2 = 3.5 and (0
    // + 10) / 2 = 5.
    EXPECT_EQ(path.get_center_point(), (Point{3.5, 5}));
}

TEST(VectorPathOutline, CurvesAddOneHundredSamplesAfterTheCurrentPoint) {
    const VectorPath bezier =
        path_of({MoveCommand{0, 0}, BezierToCommand{0, 0, 10, 0, 10, 10}, EndCommand{}});
    const VectorPath cubic = path_of({MoveCommand{0, 0}, CubicToCommand{0, 0, 10, 0, 10, 10}, EndCommand{}});
    const auto points = bezier.get_all_points();
    // One point from the move and 100 from the curve. The sample at t = 0 would repeat the current
    // point, so it is left out.
    ASSERT_EQ(points.size(), 101u);
    EXPECT_EQ(points, cubic.get_all_points());
    EXPECT_EQ(points.front(), (Point{0, 0}));
    EXPECT_EQ(points.back(), (Point{10, 10}));
    // Index 50 is t = 0.5, where the weights are 1/8, 3/8, 3/8 and 1/8: x = 3.75 + 1.25 = 5 and y
    // = 10 / 8 = 1.25.
    EXPECT_EQ(points[50], (Point{5, 1.25}));

    // The path has no end command, yet its points can still be read. Move and line give two
    // points, so the curve starts from q[1] and its t = 0.5 sample is q[51]: x = 25 + 50 + 0 = 75,
    // y = 0 + 50 + 25 = 75.
    const VectorPath quad =
        path_of({MoveCommand{0, 0}, LineToCommand{100, 0}, QuadraticToCommand{100, 100, 0, 100}});
    const auto q = quad.get_all_points();
    ASSERT_EQ(q.size(), 102u);
    EXPECT_EQ(q[1], (Point{100, 0}));
    EXPECT_EQ(q[51], (Point{75, 75}));
    EXPECT_EQ(q.back(), (Point{0, 100}));
    EXPECT_EQ(quad.get_bounding_box(), (BoundingBox{0, 0, 100, 100}));
}

TEST(VectorPathOutline, EmptyPathHasZeroBoxAndCentre) {
    const VectorPath empty;
    EXPECT_TRUE(empty.get_all_points().empty());
    // Without points there is no minimum or maximum, so zeros are the agreed result instead of
    // infinities or an error.
    EXPECT_EQ(empty.get_bounding_box(), (BoundingBox{0, 0, 0, 0}));
    EXPECT_EQ(empty.get_center_point(), (Point{0, 0}));
}

// The samplers evaluate the Bernstein form term by term from the left; a
// rearrangement (Horner, de Casteljau) changes low bits of the outline and so
// the glass bytes.
TEST(VectorPathSamplers, FollowTheFixedEvaluationOrder) {
    // Most of these coordinates have no exact binary form, so the products round and a different
    // order of evaluation can show in the last bits.
    const Point p0{0.1, 7.3}, p1{13.7, -2.9}, p2{101.3, 55.1}, p3{-17.9, 3.3};
    const auto cubic = VectorPath::_sample_bezier_curve(p0, p1, p2, p3, 100);
    const auto quad = VectorPath::_sample_quadratic_curve(p0, p1, p2, 100);
    ASSERT_EQ(cubic.size(), 101u);
    ASSERT_EQ(quad.size(), 101u);
    EXPECT_EQ(VectorPath::_sample_cubic_curve(p0, p1, p2, p3, 100), cubic);
    for (int i = 0; i <= 100; ++i) {
        // t is divided afresh for each i, not summed up in steps of 0.01, which would drift. At i
        // = 100 it is exactly 1 and mt is 0, so the curve ends exactly on its last point.
        const double t = i / 100.0;
        const double mt = 1 - t;
        // EXPECT_EQ compares doubles bit for bit apart from the sign of zero, so the brackets and
        // the order of factors here are part of the check; do not simplify them.
        EXPECT_EQ(cubic[i].x, (mt * mt * mt) * p0.x + 3 * (mt * mt) * t * p1.x + 3 * mt * (t * t) * p2.x +
                                  (t * t * t) * p3.x);
        EXPECT_EQ(quad[i].y, (mt * mt) * p0.y + 2 * mt * t * p1.y + (t * t) * p2.y);
    }
    EXPECT_EQ(cubic.front(), p0);
    EXPECT_EQ(cubic.back(), p3);
    EXPECT_EQ(quad.back(), p2);
    // One step gives just the two ends, and a step count of zero or less must throw, since t is
    // found by dividing by it.
    EXPECT_EQ(VectorPath::_sample_quadratic_curve(p0, p1, p2, 1), (std::vector<Point>{p0, p2}));
    EXPECT_THROW(VectorPath::_sample_bezier_curve(p0, p1, p2, p3, 0), GlassError);
    EXPECT_THROW(VectorPath::_sample_quadratic_curve(p0, p1, p2, -5), GlassError);
}

}  // namespace
}  // namespace glass
