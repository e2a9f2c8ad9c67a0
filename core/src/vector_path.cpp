/*
 * Parses drawing commands from text, prints them, and turns a command list into points, a bounding
 * box and a centre. Parsing normalises the text, tries one anchored pattern per command kind, and
 * passes the captured numbers to a strict decimal parser. The geometry methods share one walker
 * that carries a current point from command to command and samples curves into short steps. The
 * point count repeats the walker's rules without computing coordinates, so the two must change
 * together. Validation is a separate call that the geometry methods don't make; they accept lists
 * it would reject.
 */
#include "glass/vector_path.h"

#include <re2/re2.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include "glass/errors.h"

namespace glass {
namespace {

// White space and digits of the command patterns are the ASCII ones.
constexpr std::string_view ascii_space = " \t\n\v\f\r";
// These are string literals so that the patterns below can be joined by the compiler.
#define GLASS_WS "[\\t\\n\\v\\f\\r ]*"
// Deliberately loose: it also captures text such as "1-2" or "..", which parse_plain_decimal then
// refuses. It has no plus sign or exponent, so "1e5" makes the whole pattern fail to match
// instead.
#define GLASS_NUM "([0-9.\\-]+)"
#define GLASS_SEP GLASS_WS "," GLASS_WS

const RE2& move_pattern() {
    // Latin1 makes RE2 treat each byte as one character, so the input need not be valid UTF-8. The
    // static is built on first use and shared by later calls.
    static const RE2 re("move" GLASS_WS "\\(" GLASS_WS GLASS_NUM GLASS_SEP GLASS_NUM GLASS_WS "\\)",
                        RE2::Latin1);
    return re;
}

const RE2& line_pattern() {
    // White space between the words is optional, so both "line to(" and "lineto(" fit; "line_to("
    // fits once the caller has dropped its underscores.
    static const RE2 re("line" GLASS_WS "to" GLASS_WS "\\(" GLASS_WS GLASS_NUM GLASS_SEP GLASS_NUM GLASS_WS
                        "\\)",
                        RE2::Latin1);
    return re;
}

const RE2& bezier_pattern() {
    static const RE2 re("bezier" GLASS_WS "to" GLASS_WS "\\(" GLASS_WS GLASS_NUM GLASS_SEP GLASS_NUM GLASS_SEP
                            GLASS_NUM GLASS_SEP GLASS_NUM GLASS_SEP GLASS_NUM GLASS_SEP GLASS_NUM GLASS_WS
                        "\\)",
                        RE2::Latin1);
    return re;
}

const RE2& quad_pattern() {
    // The words must be "quad" and "to"; "quadratic_to(...)" does not match.
    static const RE2 re(
        "quad" GLASS_WS "to" GLASS_WS
        "\\(" GLASS_WS GLASS_NUM GLASS_SEP GLASS_NUM GLASS_SEP GLASS_NUM GLASS_SEP GLASS_NUM GLASS_WS "\\)",
        RE2::Latin1);
    return re;
}

const RE2& cubic_pattern() {
    // Same argument layout as the bezier pattern, kept apart because the word decides which
    // command type is produced.
    static const RE2 re("cubic" GLASS_WS "to" GLASS_WS "\\(" GLASS_WS GLASS_NUM GLASS_SEP GLASS_NUM GLASS_SEP
                            GLASS_NUM GLASS_SEP GLASS_NUM GLASS_SEP GLASS_NUM GLASS_SEP GLASS_NUM GLASS_WS
                        "\\)",
                        RE2::Latin1);
    return re;
}

#undef GLASS_WS
#undef GLASS_NUM
#undef GLASS_SEP

// Matches `re` at the start of `text` (not at its end) and converts its
// groups to reals; false when the pattern does not fit.
template <std::size_t N>
bool match_numbers(const RE2& re, std::string_view text, std::array<double, N>& out) {
    // Slot 0 receives the whole match, so the N numbers start at slot 1.
    std::array<re2::StringPiece, N + 1> groups;
    // With only the start anchored, text after the closing bracket is ignored: "move(1,2) x" still
    // matches.
    if (!re.Match(text, 0, text.size(), RE2::ANCHOR_START, groups.data(), static_cast<int>(groups.size()))) {
        return false;
    }
    for (std::size_t i = 0; i < N; ++i) {
        const std::string_view number(groups[i + 1].data(), groups[i + 1].size());
        const auto value = parse_plain_decimal(number);
        if (!value) {
            // The shape already matched, so a bad number such as the "1-2" in "move(1-2,3)" ends
            // parsing with its own message instead of letting further patterns be tried.
            throw GlassError("无效的数字: " + std::string(number));
        }
        out[i] = *value;
    }
    return true;
}

std::string_view trim_ascii(std::string_view text) {
    const auto first = text.find_first_not_of(ascii_space);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(ascii_space);
    return text.substr(first, last - first + 1);
}

// Shortest round-trip form with the layout described in the header.
std::string format_shortest_real(double value) {
    // NaN is printed without its sign. It and infinity must leave early, since the code below
    // expects digits and an exponent.
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    std::array<char, 64> buf{};
    // Without a precision argument to_chars gives the fewest digits that read back as the same
    // value, at most 24 characters for a double.
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific);
    const std::string_view sci(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));

    std::string out;
    std::size_t pos = 0;
    if (sci[pos] == '-') {
        out += '-';
        ++pos;
    }
    const auto e_pos = sci.find('e');
    // Splits the text into bare digits and a power of ten: 125 arrives as "1.25e+02" and becomes
    // digits "125" with exponent 2.
    std::string digits;
    for (std::size_t i = pos; i < e_pos; ++i) {
        if (sci[i] != '.') {
            digits += sci[i];
        }
    }
    int exponent = 0;
    const auto exp_text = sci.substr(e_pos + 1);
    // from_chars accepts a leading minus but not a plus, so the plus is stepped over.
    std::from_chars(exp_text.data() + (exp_text[0] == '+' ? 1 : 0), exp_text.data() + exp_text.size(),
                    exponent);

    // Exponents from -4 to 15 use positional notation, others scientific: 1e15 prints as
    // "1000000000000000.0", 1e16 as "1e+16".
    if (exponent < -4 || exponent >= 16) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += 'e';
        out += exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);
        // The exponent has at least two digits, so 0.00001 prints as "1e-05".
        if (magnitude < 10) {
            out += '0';
        }
        out += std::to_string(magnitude);
        return out;
    }
    // For 0.00125 the digits are "125" and the exponent is -3, so two zeros follow "0." before the
    // digits.
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    // Digits before the point. For 1200 the digits "12" are padded to four and ".0" is added; for
    // 12.5 the digits "125" are split after two. Zero comes out as "0.0", negative zero as "-0.0".
    const auto int_len = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= int_len) {
        out += digits;
        out.append(int_len - digits.size(), '0');
        out += ".0";
    } else {
        out.append(digits, 0, int_len);
        out += '.';
        out.append(digits, int_len);
    }
    return out;
}

// Merges several lambdas into one callable, so std::visit picks the one for the held type. A
// command type added to the variant without a matching lambda fails to compile.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

std::string fields(std::initializer_list<std::pair<const char*, double>> values) {
    std::string out;
    for (const auto& [name, value] : values) {
        if (!out.empty()) {
            out += ", ";
        }
        out += name;
        out += '=';
        out += format_shortest_real(value);
    }
    return out;
}

// The samplers divide by this count, so zero must be stopped before they start.
void check_samples(int num_samples) {
    if (num_samples < 1) {
        throw GlassError("curve needs at least one sample step, got " + std::to_string(num_samples));
    }
}

// Walks the outline point by point in order, without storing it.
template <class Visit>
void for_each_point(const std::vector<VectorCommand>& commands, Visit&& visit) {
    // Empty until the first move: line and curve commands before it are skipped, as they have no
    // start point. An end command does not clear it, so commands after an end are still walked.
    std::optional<Point> current;
    const auto follow = [&](const std::vector<Point>& samples) {
        // Sample 0 is the current point, which has already been visited. Skipping it means a curve
        // adds exactly curve_samples points.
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
                        // Taken from the command, not from the last sample: with an infinite
                        // control point the sample's zero weight times infinity gives NaN, which
                        // would spread into the next segment.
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

// Accepts an optional minus, digits and an optional point, with at least one digit in total. "5.",
// ".5" and "-3.25" pass; "", "-", ".", "+5" and "1e3" give nullopt. The scan comes before
// from_chars because that function would also take words such as "inf" and "nan".
std::optional<double> parse_plain_decimal(std::string_view text) {
    std::size_t pos = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) {
        ++pos;
    }
    // Remembered for the out-of-range case, where from_chars reports overflow and underflow with
    // the same error and leaves the value untouched.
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
    if (digit_count == 0 || pos != text.size()) {
        return std::nullopt;
    }
    double value = 0.0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (res.ec == std::errc::result_out_of_range) {
        // A non-zero whole part means the value is at least 1, so it overflowed;
        // otherwise it is too small for the smallest subnormal.
        value = int_nonzero ? std::numeric_limits<double>::infinity() : 0.0;
        // The sign is applied by hand here, so a negative number too small to represent becomes
        // -0.0.
        return negative ? -value : value;
    }
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The views refer to string literals, so they stay valid after the command is gone.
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

// Gives the type name with its fields in brackets, for example "MoveCommand(x=1.0, y=2.5)". An end
// command has no fields and prints as "EndCommand()".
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

void VectorPath::add_command(const VectorCommand& command) {
    commands.push_back(command);
}

// Case, outer white space and, for most commands, underscores don't matter: " LINE_TO(1, 2) "
// becomes "line_to(1, 2)" and then "lineto(1, 2)". Throws GlassError when nothing fits, quoting
// the trimmed, lower-case text instead of the original.
VectorCommand VectorPath::parse_command_string(std::string_view command_str) {
    std::string s(trim_ascii(command_str));
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    // Underscores are dropped throughout, not just in the command word, so "line_to(1_0,2)" reads
    // its x as 10. Move and end are tested against s, which keeps them.
    std::string compact;
    compact.reserve(s.size());
    for (const char c : s) {
        if (c != '_') {
            compact += c;
        }
    }

    // The patterns begin with different words, so at most one can match and their order does not
    // affect the result.
    if (std::array<double, 2> v{}; match_numbers(move_pattern(), s, v)) {
        return MoveCommand{v[0], v[1]};
    }
    if (std::array<double, 2> v{}; match_numbers(line_pattern(), compact, v)) {
        return LineToCommand{v[0], v[1]};
    }
    if (std::array<double, 6> v{}; match_numbers(bezier_pattern(), compact, v)) {
        return BezierToCommand{v[0], v[1], v[2], v[3], v[4], v[5]};
    }
    if (std::array<double, 4> v{}; match_numbers(quad_pattern(), compact, v)) {
        return QuadraticToCommand{v[0], v[1], v[2], v[3]};
    }
    if (std::array<double, 6> v{}; match_numbers(cubic_pattern(), compact, v)) {
        return CubicToCommand{v[0], v[1], v[2], v[3], v[4], v[5]};
    }
    // Compared as a whole, so unlike the other commands "end" allows no trailing text.
    if (s == "end") {
        return EndCommand{};
    }
    throw GlassError("无法解析命令: " + s);
}

// Checks the list's two ends only: it must start with a move and finish with an end. Moves or ends
// in the middle are accepted, and coordinates are not examined. The message is empty on success.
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

// Follows for_each_point: moves and lines give one point, curves give curve_samples, and drawing
// commands before the first move give none. A move, a line and a curve thus count 2 +
// curve_samples.
std::size_t VectorPath::count_points() const {
    std::size_t count = 0;
    bool has_current = false;
    for (const auto& command : commands) {
        if (std::holds_alternative<MoveCommand>(command)) {
            has_current = true;
            ++count;
        } else if (std::holds_alternative<EndCommand>(command) || !has_current) {
            continue;
        } else if (std::holds_alternative<LineToCommand>(command)) {
            ++count;
        } else {
            count += curve_samples;
        }
    }
    return count;
}

std::vector<Point> VectorPath::get_all_points() const {
    std::vector<Point> points;
    // Counting first costs one cheap pass and lets the vector be filled without reallocating.
    points.reserve(count_points());
    for_each_point(commands, [&](const Point& p) { points.push_back(p); });
    return points;
}

// Covers the sampled points, so a curve's true extreme may lie slightly outside when it falls
// between two samples. Control points are not included. Without any points the default-constructed
// box is returned.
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

// The middle of the bounding box, not the average of the points: (0,0), (10,0) and (10,4) give
// (5,2).
Point VectorPath::get_center_point() const {
    const BoundingBox box = get_bounding_box();
    return {(box.min_x + box.max_x) / 2, (box.min_y + box.max_y) / 2};
}

// Returns num_samples + 1 points, both ends included, by weighting the four points with the cubic
// Bernstein polynomials. At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8; they sum to 1 for any t
// apart from rounding.
std::vector<Point> VectorPath::_sample_bezier_curve(Point p0, Point p1, Point p2, Point p3, int num_samples) {
    check_samples(num_samples);
    std::vector<Point> points;
    points.reserve(static_cast<std::size_t>(num_samples) + 1);
    for (int i = 0; i <= num_samples; ++i) {
        // Computed from i each time instead of by adding a step, so rounding does not build up and
        // the last t is exactly 1.
        const double t = static_cast<double>(i) / num_samples;
        const double mt = 1 - t;
        const double a = mt * mt * mt;
        const double b = 3 * (mt * mt) * t;
        const double c = 3 * mt * (t * t);
        const double d = t * t * t;
        points.push_back(
            {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
    return points;
}

// The three-point counterpart, also returning num_samples + 1 points. With (0,0), (5,10) and
// (10,0), t = 0.5 gives weights 0.25, 0.5 and 0.25 and the point (5,5).
std::vector<Point> VectorPath::_sample_quadratic_curve(Point p0, Point p1, Point p2, int num_samples) {
    check_samples(num_samples);
    std::vector<Point> points;
    points.reserve(static_cast<std::size_t>(num_samples) + 1);
    for (int i = 0; i <= num_samples; ++i) {
        const double t = static_cast<double>(i) / num_samples;
        const double mt = 1 - t;
        const double a = mt * mt;
        const double b = 2 * mt * t;
        const double c = t * t;
        points.push_back({a * p0.x + b * p1.x + c * p2.x, a * p0.y + b * p1.y + c * p2.y});
    }
    return points;
}

// Shares the bezier sampler, so both four-point commands trace identical points for identical
// arguments, and a sample count below 1 throws here too.
std::vector<Point> VectorPath::_sample_cubic_curve(Point p0, Point p1, Point p2, Point p3, int num_samples) {
    return _sample_bezier_curve(p0, p1, p2, p3, num_samples);
}

}  // namespace glass
