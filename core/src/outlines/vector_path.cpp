/*
 * Reads outline commands from text and expands the stored records into points, rings, a bounding
 * box and a centre. parse_command_string makes one record, add_command appends it, and the queries
 * then read the list in that order without changing it. Points come from one shared walk that
 * holds the current point and flattens curves on the way. count_points follows the rules of that
 * walk without sampling, so a change to one has to be made in the other. The walks do not need
 * validate to have run: drawing commands before the first move simply give no points.
 */
#include "outlines/vector_path.h"

#include <re2/re2.h>

#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include "fields/bezier.h"
#include "glass/errors.h"
#include "fields/glass_distance_field.h"
#include "support/user_text.h"
#include "support/overloaded.h"

namespace glass {
namespace {

// "word\s*to\s*\(\s*n\s*,\s*n ... \s*\)" with `count` numbers captured by
// [\d.\-]+; white space and digits are the ASCII ones.
std::string command_pattern(std::string_view word, bool to, int count) {
    // The white space is spelled out because RE2's own \s leaves out the vertical tab.
    const std::string ws = "[\\t\\n\\v\\f\\r ]*";
    std::string pattern(word);
    if (to) {
        pattern += ws + "to";
    }
    pattern += ws + "\\(" + ws;
    for (int i = 0; i < count; ++i) {
        pattern += (i > 0 ? ws + "," + ws : "") + "([0-9.\\-]+)";
    }
    return pattern + ws + "\\)";
}

// Latin1 makes RE2 match byte by byte, so input that is not valid UTF-8 needs no special case.
struct CommandPatterns {
    RE2 move{command_pattern("move", false, 2), RE2::Latin1};
    RE2 line{command_pattern("line", true, 2), RE2::Latin1};
    RE2 bezier{command_pattern("bezier", true, 6), RE2::Latin1};
    RE2 quad{command_pattern("quad", true, 4), RE2::Latin1};
    RE2 cubic{command_pattern("cubic", true, 6), RE2::Latin1};
};

// Compiled on the first call and kept for the life of the program, since building an RE2 costs far
// more than matching with it. The initialization of a local static is thread-safe.
const CommandPatterns& patterns() {
    static const CommandPatterns compiled;
    return compiled;
}

// Matches `re` at the start of `text` (not at its end) and converts its
// groups to reals; false when the pattern does not fit.
template <std::size_t N>
bool match_numbers(const RE2& re, std::string_view text, std::array<double, N>& out) {
    // Slot 0 receives the whole match, so number i sits in slot i + 1. The groups point into
    // `text` and own nothing.
    std::array<re2::StringPiece, N + 1> groups;
    if (!re.Match(text, 0, text.size(), RE2::ANCHOR_START, groups.data(), static_cast<int>(groups.size()))) {
        return false;
    }
    for (std::size_t i = 0; i < N; ++i) {
        const std::string_view number(groups[i + 1].data(), groups[i + 1].size());
        const auto value = parse_plain_decimal(number);
        if (!value) {
            // The pattern lets through runs such as "1.2.3" that are no number. Throwing here
            // rather than returning false reports the bad number itself, instead of letting the
            // other patterns fail and the command be called unknown.
            throw GlassError("无效的数字: " + excerpt(number));
        }
        out[i] = *value;
    }
    return true;
}

std::string fields(std::initializer_list<std::pair<const char*, double>> values) {
    std::string out;
    for (const auto& [name, value] : values) {
        if (!out.empty()) {
            out += ", ";
        }
        out += name;
        out += '=';
        out += format_path_number(PathNumber{value});
    }
    return out;
}

void check_samples(int num_samples) {
    if (num_samples < 1) {
        throw GlassError("curve needs at least one sample step, got " + std::to_string(num_samples));
    }
}

// Walks the outline point by point in order, without storing it.
template <class Visit>
void for_each_point(std::span<const VectorCommand> commands, Visit&& visit) {
    // Empty until the first move, which is how the drawing commands tell that they have nowhere to
    // start from. `end` leaves it as it is.
    std::optional<Point> current;
    // The first sample is the point the curve starts from, which has already been visited.
    // Starting at 1 keeps it from appearing twice, and count_points relies on this when it adds
    // curve_samples for a curve.
    const auto follow = [&](const std::vector<Point>& samples) {
        for (std::size_t i = 1; i < samples.size(); ++i) {
            visit(samples[i]);
        }
    };
    for (const auto& command : commands) {
        std::visit(
            Overloaded{
                [&](const MoveCommand& c) {
                    current = Point{c.x, c.y};
                    visit(*current);
                },
                [&](const LineToCommand& c) {
                    if (current) {
                        current = Point{c.x, c.y};
                        visit(*current);
                    }
                },
                [&](const BezierToCommand& c) {
                    if (current) {
                        follow(VectorPath::_sample_bezier_curve(*current, {c.x1, c.y1}, {c.x2, c.y2},
                                                                {c.x, c.y}, VectorPath::curve_samples));
                        // Taken from the command and not from the last sample, so rounding in the
                        // sampling cannot shift the start of the next segment.
                        current = Point{c.x, c.y};
                    }
                },
                [&](const CubicToCommand& c) {
                    if (current) {
                        follow(VectorPath::_sample_cubic_curve(*current, {c.x1, c.y1}, {c.x2, c.y2},
                                                               {c.x, c.y}, VectorPath::curve_samples));
                        current = Point{c.x, c.y};
                    }
                },
                [&](const QuadraticToCommand& c) {
                    if (current) {
                        follow(VectorPath::_sample_quadratic_curve(*current, {c.x1, c.y1}, {c.x, c.y},
                                                                   VectorPath::curve_samples));
                        current = Point{c.x, c.y};
                    }
                },
                [](const EndCommand&) {},
            },
            command);
    }
}

}  // namespace

// Reads an optional minus, digits and at most one point, with at least one digit on either side of
// it. "-.5" and "5." are numbers; "", "-", ".", "+1" and "1e3" give nullopt. A value beyond the
// range of double is still a number and becomes an infinity or a zero with its sign kept.
std::optional<double> parse_plain_decimal(std::string_view text) {
    std::size_t pos = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) {
        ++pos;
    }
    // Needed only when from_chars reports out of range, as that one code covers both overflow and
    // underflow. A 1 followed by 400 zeros sets this and becomes infinity; "0." followed by 400
    // zeros and a 1 does not and becomes 0.
    bool int_nonzero = false;
    std::size_t digit_count = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        int_nonzero = int_nonzero || text[pos] != '0';
        ++digit_count;
        ++pos;
    }
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            ++digit_count;
            ++pos;
        }
    }
    // The whole text must have been used. from_chars alone would stop early and read "1.2.3" as
    // 1.2, whereas the scan stops at position 3 of 5 and refuses it.
    if (digit_count == 0 || pos != text.size()) {
        return std::nullopt;
    }
    double value = 0.0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (res.ec == std::errc::result_out_of_range) {
        // A non-zero whole part means the value is at least 1, so it overflowed;
        // otherwise it is too small for the smallest subnormal.
        value = int_nonzero ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -value : value;
    }
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string_view command_type_name(const VectorCommand& command) {
    return std::visit(Overloaded{
                          [](const MoveCommand&) { return std::string_view("MoveCommand"); },
                          [](const LineToCommand&) { return std::string_view("LineToCommand"); },
                          [](const BezierToCommand&) { return std::string_view("BezierToCommand"); },
                          [](const QuadraticToCommand&) { return std::string_view("QuadraticToCommand"); },
                          [](const CubicToCommand&) { return std::string_view("CubicToCommand"); },
                          [](const EndCommand&) { return std::string_view("EndCommand"); },
                      },
                      command);
}

// Gives the type name with its fields in parentheses, in the form "MoveCommand(x=..., y=...)". A
// command without fields keeps the empty pair: "EndCommand()".
std::string to_string(const VectorCommand& command) {
    const std::string body = std::visit(
        Overloaded{
            [](const MoveCommand& c) {
                return fields({{"x", c.x}, {"y", c.y}});
            },
            [](const LineToCommand& c) {
                return fields({{"x", c.x}, {"y", c.y}});
            },
            [](const BezierToCommand& c) {
                return fields(
                    {{"x1", c.x1}, {"y1", c.y1}, {"x2", c.x2}, {"y2", c.y2}, {"x", c.x}, {"y", c.y}});
            },
            [](const QuadraticToCommand& c) {
                return fields({{"x1", c.x1}, {"y1", c.y1}, {"x", c.x}, {"y", c.y}});
            },
            [](const CubicToCommand& c) {
                return fields(
                    {{"x1", c.x1}, {"y1", c.y1}, {"x2", c.x2}, {"y2", c.y2}, {"x", c.x}, {"y", c.y}});
            },
            [](const EndCommand&) { return std::string(); },
        },
        command);
    std::string out(command_type_name(command));
    out += '(';
    out += body;
    out += ')';
    return out;
}

std::string to_string(std::span<const VectorCommand> commands) {
    std::string out = "[";
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (i > 0) {
            out += ", ";
        }
        out += to_string(commands[i]);
    }
    out += ']';
    return out;
}

// Nothing is checked on the way in; the order of the calls is the order of the path, and validate
// looks at it afterwards.
void VectorPath::add_command(const VectorCommand& command) {
    commands.push_back(command);
}

// Reads one command, ignoring case and outer white space. The patterns are anchored only at the
// start, so text after the closing parenthesis is ignored: "move(1, 2) x" is a move to (1, 2).
// Throws GlassError when no form fits or a number is malformed.
VectorCommand VectorPath::parse_command_string(std::string_view command_str) {
    std::string s(trim_ascii_space(command_str));
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    // A second copy without underscores lets "line_to(3, 4)" match as "lineto(3, 4)". They vanish
    // inside numbers as well, so "line_to(1_0, 5)" reads 10. Move and `end` are matched against
    // `s`, where an underscore still counts.
    std::string compact;
    compact.reserve(s.size());
    for (const char c : s) {
        if (c != '_') {
            compact += c;
        }
    }

    if (std::array<double, 2> v{}; match_numbers(patterns().move, s, v)) {
        return MoveCommand{v[0], v[1]};
    }
    if (std::array<double, 2> v{}; match_numbers(patterns().line, compact, v)) {
        return LineToCommand{v[0], v[1]};
    }
    // The six numbers are two control points and then the end point. The cubic form below has the
    // same layout but keeps its own record type, so printing a command shows the word it was
    // written with.
    if (std::array<double, 6> v{}; match_numbers(patterns().bezier, compact, v)) {
        return BezierToCommand{v[0], v[1], v[2], v[3], v[4], v[5]};
    }
    if (std::array<double, 4> v{}; match_numbers(patterns().quad, compact, v)) {
        return QuadraticToCommand{v[0], v[1], v[2], v[3]};
    }
    if (std::array<double, 6> v{}; match_numbers(patterns().cubic, compact, v)) {
        return CubicToCommand{v[0], v[1], v[2], v[3], v[4], v[5]};
    }
    // Compared whole, unlike the patterns above, so nothing may follow the word.
    if (s == "end") {
        return EndCommand{};
    }
    throw GlassError("无法解析命令: " + excerpt(s));
}

// Checks only the two ends of the list, so a move followed directly by `end` passes although it
// encloses no area. The empty case must come first, because front() and back() are undefined on an
// empty vector.
std::pair<bool, std::string> VectorPath::validate() const {
    if (commands.empty()) {
        return {false, "路径为空"};
    }
    if (!std::holds_alternative<MoveCommand>(commands.front())) {
        return {false, "路径必须以move命令开始"};
    }
    if (!std::holds_alternative<EndCommand>(commands.back())) {
        return {false, "路径必须以end命令结束"};
    }
    return {true, ""};
}

// Lets a caller test a limit before any curve is flattened. A move, a line and a quad give 1 + 1 +
// curve_samples.
std::size_t VectorPath::count_points() const {
    std::size_t count = 0;
    bool has_current = false;
    for (const auto& command : commands) {
        if (std::holds_alternative<MoveCommand>(command)) {
            has_current = true;
            ++count;
        } else if (std::holds_alternative<EndCommand>(command) || !has_current) {
            // These add no point in the walk either: `end` has none, and a drawing command before
            // the first move is dropped.
            continue;
        } else if (std::holds_alternative<LineToCommand>(command)) {
            ++count;
        } else {
            count += curve_samples;
        }
    }
    return count;
}

// Subpaths run together in one list with nothing to mark where a new one starts; get_rings keeps
// them apart.
std::vector<Point> VectorPath::get_all_points() const {
    std::vector<Point> points;
    points.reserve(count_points());
    for_each_point(commands, [&](const Point& p) { points.push_back(p); });
    return points;
}

// Splits the path at moves and at drawing commands that follow an `end`. For move (0, 0), line (4,
// 0), line (4, 4), `end`, line (0, 4) the rings are (0, 0), (4, 0), (4, 4) and (0, 0), (0, 4). The
// start is not repeated at the end of a ring, and a lone move leaves a ring of one point.
std::vector<std::vector<Point>> VectorPath::get_rings() const {
    std::vector<std::vector<Point>> rings;
    std::optional<Point> start;
    bool closed = false;
    for (const auto& command : commands) {
        if (const auto* move = std::get_if<MoveCommand>(&command)) {
            start = Point{move->x, move->y};
            closed = false;
            rings.emplace_back();
        } else if (std::holds_alternative<EndCommand>(command)) {
            // Only noted here; a new ring opens when something is drawn afterwards, so a final or
            // repeated `end` leaves no extra ring. An `end` before the first move closes nothing.
            closed = start.has_value();
            continue;
        } else if (!start) {
            continue;
        } else if (closed) {
            // Drawing on after `end` without a move starts from the closed subpath's own start, so
            // the new ring opens with that point.
            rings.emplace_back(1, *start);
            closed = false;
        }
        if (std::holds_alternative<MoveCommand>(command)) {
            rings.back().push_back(*start);
            continue;
        }
        // The record's points come from the same walk as get_all_points, fed
        // the point the record starts from, so a ring's samples are exactly
        // the outline's.
        const Point from = rings.back().back();
        // The last ring cannot be empty here, since a move or a reopening has already put its
        // start in. The made-up move gives the walk its current point.
        const std::array<VectorCommand, 2> one{MoveCommand{from.x, from.y}, command};
        bool first = true;
        for_each_point(one, [&](const Point& p) {
            // The first point visited is that of the made-up move, which the ring already holds.
            if (!first) {
                rings.back().push_back(p);
            }
            first = false;
        });
    }
    return rings;
}

// Measures the flattened points, not the control points: a quad from (0, 0) by (5, 10) to (10, 0)
// reaches a max_y of at most 5. A path without points returns the box as it was
// default-constructed.
BoundingBox VectorPath::get_bounding_box() const {
    BoundingBox box;
    bool first = true;
    // The first point starts the box and later points replace a bound only
    // when they compare beyond it, so a NaN never spreads past where it lies.
    for_each_point(commands, [&](const Point& p) {
        if (first) {
            box = {p.x, p.y, p.x, p.y};
            first = false;
            return;
        }
        if (p.x < box.min_x) {
            box.min_x = p.x;
        }
        if (p.y < box.min_y) {
            box.min_y = p.y;
        }
        if (p.x > box.max_x) {
            box.max_x = p.x;
        }
        if (p.y > box.max_y) {
            box.max_y = p.y;
        }
    });
    return box;
}

// The middle of the box, not the mean of the points: for (0, 0), (10, 0) and (10, 2) it is (5, 1),
// however the points are spread.
Point VectorPath::get_center_point() const {
    const BoundingBox box = get_bounding_box();
    return {(box.min_x + box.max_x) / 2, (box.min_y + box.max_y) / 2};
}

std::vector<Point> VectorPath::_sample_bezier_curve(Point p0, Point p1, Point p2, Point p3, int num_samples) {
    check_samples(num_samples);
    return bezier::cubic_points(p0, p1, p2, p3, num_samples);
}

std::vector<Point> VectorPath::_sample_quadratic_curve(Point p0, Point p1, Point p2, int num_samples) {
    check_samples(num_samples);
    return bezier::quadratic_points(p0, p1, p2, num_samples);
}

std::vector<Point> VectorPath::_sample_cubic_curve(Point p0, Point p1, Point p2, Point p3, int num_samples) {
    // The same curve as the bezier form, so both share one sampler and its check on the step
    // count.
    return _sample_bezier_curve(p0, p1, p2, p3, num_samples);
}

}  // namespace glass
