// SVG path data and transform lists, read with the whole grammar of SVG 1.1,
// and the drawing steps they make as outline records.

#include <sys/mman.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <string>

#include "glass/errors.h"
#include "support/user_text.h"
#include "svg/svg_geometry_detail.h"

namespace glass::svg_detail {

// The returned map applies `i` first and `o` after it, so the order of arguments matters. With `o`
// a move by (10, 0) and `i` a scaling by 2, the point (1, 0) goes to (2, 0) and then to (12, 0);
// swapped, it would go to (22, 0).
Affine compose(const Affine& o, const Affine& i) {
    return {o.a * i.a + o.c * i.b, o.b * i.a + o.d * i.b,       o.a * i.c + o.c * i.d,
            o.b * i.c + o.d * i.d, o.a * i.e + o.c * i.f + o.e, o.b * i.e + o.d * i.f + o.f};
}

Affine translation(double tx, double ty) {
    return {1.0, 0.0, 0.0, 1.0, tx, ty};
}

Affine scaling(double sx, double sy) {
    return {sx, 0.0, 0.0, sy, 0.0, 0.0};
}

std::optional<Affine> inverse(const Affine& m) {
    const double det = m.a * m.d - m.b * m.c;
    if (det == 0.0 || !std::isfinite(det)) {
        return std::nullopt;
    }
    return Affine{m.d / det,
                  -m.b / det,
                  -m.c / det,
                  m.a / det,
                  (m.c * m.f - m.d * m.e) / det,
                  (m.b * m.e - m.a * m.f) / det};
}

// A positive angle turns the x axis towards the y axis: 90 degrees takes (1, 0) to (0, 1), up to
// rounding.
Affine rotation(double degrees) {
    const double r = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(r);
    const double s = std::sin(r);
    return {c, s, -s, c, 0.0, 0.0};
}

// Rounds the start up and the end down to 2 MiB, so only huge pages lying wholly inside the buffer
// are named. A 3 MiB buffer starting 1 MiB past a boundary gives one such page; a smaller one may
// give none, and then no call is made. The result of madvise is ignored because the call is only a
// hint: if it fails, the memory works as before.
void advise_huge_pages(void* data, std::size_t size) {
    constexpr std::uintptr_t huge = std::uintptr_t{2} << 20;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + huge - 1) & ~(huge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(huge - 1);
    if (end > begin) {
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
}

bool is_svg_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

namespace {

// Characters below '0' wrap round to large unsigned values, so one comparison tests both ends of
// the range.
bool is_digit(char c) {
    return static_cast<unsigned char>(c - '0') < 10;
}

// Looks at the first character only: a lone "-" or "." passes here and is refused when the number
// is scanned.
bool starts_number(char c) {
    return is_digit(c) || c == '.' || c == '-' || c == '+';
}

// Most characters are not space, and all of SVG's spaces are at or below ' '.
[[gnu::always_inline]] inline bool is_space(char c) {
    // The cheap comparison settles most characters. The cast keeps bytes of 0x80 and up from
    // counting as negative, and other control characters below ' ' are still turned down by
    // is_svg_space.
    return static_cast<unsigned char>(c) <= ' ' && is_svg_space(c);
}

[[gnu::always_inline]] inline void skip_space(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && is_space(text[pos])) {
        ++pos;
    }
}

// skip_comma_space, inlined where path data is read.
[[gnu::always_inline]] inline void skip_separator(std::string_view text, std::size_t& pos) {
    // Takes one comma at most, so in "1,,2" the second comma stays at `pos` and the scan for the
    // next number fails there.
    skip_space(text, pos);
    if (pos < text.size() && text[pos] == ',') {
        ++pos;
        skip_space(text, pos);
    }
}

// The number from `pos` to `end` (its sign, digits, point and exponent already
// checked) by from_chars, for what the fast conversion does not take.
[[gnu::noinline]] std::optional<double> convert_number(std::string_view text, std::size_t& pos,
                                                       std::size_t end,
                                                       std::optional<std::string>& too_large) {
    // from_chars takes no plus sign.
    const std::size_t from = text[pos] == '+' ? pos + 1 : pos;
    // On an out-of-range result from_chars leaves `value` as it was, which is why the number is
    // converted again below. The text is copied into a string for that, as strtod needs a
    // terminating null that a view does not promise.
    double value = 0.0;
    const auto res = std::from_chars(text.data() + from, text.data() + end, value);
    if (res.ec == std::errc::result_out_of_range) {
        // strtod tells an overflow (an infinity) from an underflow (zero).
        value = std::strtod(std::string(text.substr(from, end - from)).c_str(), nullptr);
        // Only the first number that overflows is kept, as written and with its sign. The infinity
        // is still returned as the value, so a caller must look at `too_large` to notice it.
        if (std::isinf(value) && !too_large) {
            too_large = std::string(text.substr(pos, end - pos));
        }
    } else if (res.ec != std::errc() || res.ptr != text.data() + end) {
        // `pos` has not moved yet, so a failed conversion leaves the caller at the start of the
        // number.
        return std::nullopt;
    }
    pos = end;
    return value;
}

// The exponent of a number at `i`, when there is one ("e" not followed by
// digits belongs to what comes next), added to `power`.
[[gnu::noinline]] void scan_exponent(std::string_view text, std::size_t& i, long long& power) {
    // Works on a copy of the position, so `i` stays on the "e" when no digits follow: "10em" reads
    // as 10 and leaves "em" to be read as a unit.
    std::size_t j = i + 1;
    const std::size_t n = text.size();
    bool negative = false;
    if (j < n && (text[j] == '+' || text[j] == '-')) {
        negative = text[j] == '-';
        ++j;
    }
    if (j < n && is_digit(text[j])) {
        long long exponent = 0;
        while (j < n && is_digit(text[j])) {
            // Once the exponent reaches 100000 further digits are consumed but not added, so a
            // long run of digits cannot overflow it. It is then far outside the fast conversion's
            // range in any case.
            if (exponent < 100000) {
                exponent = exponent * 10 + (text[j] - '0');
            }
            ++j;
        }
        // Added to the power the fraction already gave: "1.5e3" arrives as 15 with power -1 and
        // leaves with power 2, which is 1500.
        power += negative ? -exponent : exponent;
        i = j;
    }
}

// scan_number, giving whether there was a number. An optional<double> here
// has GCC store the value and the flag apart and load them as one, which
// stalls the loop that reads path data.
[[gnu::always_inline]] inline bool scan_number_inline(std::string_view text, std::size_t& pos, double& value,
                                                      std::optional<std::string>& too_large) {
    // Reads through a pointer of its own and moves `pos` only on success, so a caller can report
    // where the number should have been.
    const char* const begin = text.data() + pos;
    const char* const end = text.data() + text.size();
    const char* p = begin;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // The digits are also gathered as a whole number with a power of ten, for
    // the fast conversion below; past 19 digits the whole number may wrap,
    // and the fast conversion is not taken.
    std::uint64_t whole = 0;
    const char* const first_digit = p;
    unsigned digit = 0;
    // Stops at the first character that is not a digit, and so needs no separator between numbers:
    // "1-2" gives 1 and -2, and "1.5.5" gives 1.5 and .5, as the second point ends the first
    // number.
    while (p < end && (digit = static_cast<unsigned char>(*p - '0')) < 10) {
        whole = whole * 10 + digit;
        ++p;
    }
    auto digits = static_cast<std::size_t>(p - first_digit);
    long long power = 0;
    if (p < end && *p == '.') {
        const char* q = p + 1;
        while (q < end && (digit = static_cast<unsigned char>(*q - '0')) < 10) {
            whole = whole * 10 + digit;
            ++q;
        }
        const auto fraction = static_cast<std::size_t>(q - (p + 1));
        // "5." is a number, "." alone is not.
        if (digits + fraction > 0) {
            // Each fraction digit has been multiplied into `whole`, so the power makes up for it:
            // "12.5" is 125 with power -1.
            power = -static_cast<long long>(fraction);
            p = q;
            digits += fraction;
        }
    }
    if (digits == 0) {
        return false;
    }
    std::size_t i = static_cast<std::size_t>(p - text.data());
    if (p < end && (*p == 'e' || *p == 'E')) [[unlikely]] {
        scan_exponent(text, i, power);
    }
    // A whole number below 2^53 and a power of ten up to 10^22 are both exact
    // doubles, so one multiplication or division rounds once, as from_chars
    // does; everything else goes to from_chars.
    static constexpr std::array<double, 23> powers = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // Nineteen digits always fit in 64 bits, so the digit count must hold before `whole` can be
    // believed. Leading zeros count too, which at worst sends a short value the slower way.
    if (digits <= 19 && whole <= (std::uint64_t{1} << 53) && power >= -22 && power <= 22) [[likely]] {
        const auto m = static_cast<double>(whole);
        // A negative power divides by an exact power of ten, since 0.1 and its like are not exact
        // doubles: 125 / 10 gives 12.5 with a single rounding.
        const double magnitude = power < 0 ? m / powers[static_cast<std::size_t>(-power)]
                                           : m * powers[static_cast<std::size_t>(power)];
        pos = i;
        // The sign goes on last, so "-0" comes out as negative zero.
        value = negative ? -magnitude : magnitude;
        return true;
    }
    const std::optional<double> converted = convert_number(text, pos, i, too_large);
    value = converted.value_or(0.0);
    return converted.has_value();
}

}  // namespace

void skip_comma_space(std::string_view text, std::size_t& pos) {
    skip_separator(text, pos);
}

// For callers outside the path reader's loop. `pos` moves past the number when there is one and
// stays put otherwise.
std::optional<double> scan_number(std::string_view text, std::size_t& pos,
                                  std::optional<std::string>& too_large) {
    double value = 0.0;
    if (!scan_number_inline(text, pos, value, too_large)) {
        return std::nullopt;
    }
    return value;
}

// Reads a list of functions whose angles carry units, and gives nothing as soon as one function,
// value or unit is not understood, rather than the part read so far. Empty text gives the default
// map, as "none" does.
std::optional<Affine> parse_css_transform(std::string_view text) {
    Affine result;
    std::size_t pos = 0;
    // Receives the text of a number that overflows, which is not reported from here; the value
    // itself goes on as an infinity.
    std::optional<std::string> ignored;
    skip_space(text, pos);
    if (text.substr(pos) == "none") {
        return result;
    }
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '%'; };
    while (pos < text.size()) {
        std::size_t name_end = pos;
        while (name_end < text.size() && letter(text[name_end])) {
            ++name_end;
        }
        const std::string_view name = text.substr(pos, name_end - pos);
        pos = name_end;
        // No space is skipped before the bracket, unlike in parse_transform, so "scale (2)" is
        // refused here.
        if (pos >= text.size() || text[pos] != '(') {
            return std::nullopt;
        }
        ++pos;
        skip_space(text, pos);
        // Each value in pixels or degrees, by its unit.
        double v[6] = {};
        bool angle[6] = {};
        std::size_t count = 0;
        while (pos < text.size() && text[pos] != ')') {
            // Checked before the value is read, so a seventh one never writes past the end of `v`
            // and `angle`.
            if (count == 6) {
                return std::nullopt;
            }
            if (count > 0) {
                skip_comma_space(text, pos);
            }
            const auto number = scan_number(text, pos, ignored);
            if (!number) {
                return std::nullopt;
            }
            // The unit must follow its number directly. After a space, its letters would be taken
            // for the next value and refused.
            std::size_t unit_end = pos;
            while (unit_end < text.size() && letter(text[unit_end])) {
                ++unit_end;
            }
            const std::string_view unit = text.substr(pos, unit_end - pos);
            pos = unit_end;
            double value = *number;
            // All angles are brought to degrees: 100grad becomes 90 and pi rad becomes 180. A bare
            // number keeps its value but is not marked as an angle, and any unit not named here,
            // such as "em" or "%", refuses the whole list.
            if (unit == "deg") {
                angle[count] = true;
            } else if (unit == "rad") {
                value = value * 180.0 / std::numbers::pi;
                angle[count] = true;
            } else if (unit == "grad") {
                value = value * 0.9;
                angle[count] = true;
            } else if (!unit.empty() && unit != "px") {
                return std::nullopt;
            }
            v[count++] = value;
            skip_space(text, pos);
        }
        // The text ended before the closing bracket.
        if (pos >= text.size()) {
            return std::nullopt;
        }
        ++pos;
        const auto tan_deg = [](double degrees) { return std::tan(degrees * std::numbers::pi / 180.0); };
        // The second mark is looked at only when there is more than one value, as the marks of
        // values not given stay false.
        const bool angles = count > 0 && angle[0] && (count == 1 || angle[1]);
        Affine step;
        if (name == "matrix" && count == 6) {
            step = {v[0], v[1], v[2], v[3], v[4], v[5]};
        } else if (name == "translate" && (count == 1 || count == 2)) {
            step = translation(v[0], count == 2 ? v[1] : 0.0);
        } else if (name == "translateX" && count == 1) {
            step = translation(v[0], 0.0);
        } else if (name == "translateY" && count == 1) {
            step = translation(0.0, v[0]);
        } else if (name == "scale" && (count == 1 || count == 2)) {
            // A single factor scales both axes, whereas a single translate value above moves along
            // x alone.
            step = scaling(v[0], count == 2 ? v[1] : v[0]);
        } else if (name == "scaleX" && count == 1) {
            step = scaling(v[0], 1.0);
        } else if (name == "scaleY" && count == 1) {
            // A bare number is not taken for degrees, so "rotate(45)" is refused; zero is let
            // through because it is the same angle in any unit.
            step = scaling(1.0, v[0]);
        } else if (name == "rotate" && count == 1 && (angles || v[0] == 0.0)) {
            step = rotation(v[0]);
        } else if (name == "skew" && (count == 1 || count == 2) && angles) {
            // The first angle shifts x in proportion to y, so its tangent goes in the third place,
            // and the second angle's goes in the second. An angle of 45deg takes (0, 1) to (1, 1).
            step = {1.0, count == 2 ? tan_deg(v[1]) : 0.0, tan_deg(v[0]), 1.0, 0.0, 0.0};
        } else if (name == "skewX" && count == 1 && angles) {
            step = {1.0, 0.0, tan_deg(v[0]), 1.0, 0.0, 0.0};
        } else if (name == "skewY" && count == 1 && angles) {
            step = {1.0, tan_deg(v[0]), 0.0, 1.0, 0.0, 0.0};
        } else {
            return std::nullopt;
        }
        // Each new function goes on the inner side, so the last one written acts on a point first:
        // "translate(10px) scale(2)" takes x = 1 to 2 and then to 12.
        result = compose(result, step);
        skip_space(text, pos);
    }
    return result;
}

// Reads the attribute's form of the list: plain numbers with angles in degrees, space allowed
// before a bracket, and a comma allowed between functions. A unit is refused, since after the 45
// of "45deg" the "d" is read as the start of another number. One bad function makes the whole list
// give nothing.
std::optional<Affine> parse_transform(std::string_view text) {
    Affine result;
    std::size_t pos = 0;
    std::optional<std::string> ignored;
    skip_space(text, pos);
    while (pos < text.size()) {
        std::size_t name_end = pos;
        while (name_end < text.size() && ((text[name_end] >= 'a' && text[name_end] <= 'z') ||
                                          (text[name_end] >= 'A' && text[name_end] <= 'Z'))) {
            ++name_end;
        }
        const std::string_view name = text.substr(pos, name_end - pos);
        pos = name_end;
        skip_space(text, pos);
        if (pos >= text.size() || text[pos] != '(') {
            return std::nullopt;
        }
        ++pos;
        skip_space(text, pos);
        double v[6] = {};
        std::size_t count = 0;
        while (pos < text.size() && text[pos] != ')') {
            if (count == 6) {
                return std::nullopt;
            }
            if (count > 0) {
                skip_comma_space(text, pos);
            }
            const auto number = scan_number(text, pos, ignored);
            if (!number) {
                return std::nullopt;
            }
            v[count++] = *number;
            skip_space(text, pos);
        }
        if (pos >= text.size()) {
            return std::nullopt;
        }
        ++pos;
        Affine step;
        if (name == "matrix" && count == 6) {
            step = {v[0], v[1], v[2], v[3], v[4], v[5]};
        } else if (name == "translate" && (count == 1 || count == 2)) {
            step = translation(v[0], count == 2 ? v[1] : 0.0);
        } else if (name == "scale" && (count == 1 || count == 2)) {
            step = scaling(v[0], count == 2 ? v[1] : v[0]);
        } else if (name == "rotate" && count == 1) {
            step = rotation(v[0]);
        } else if (name == "rotate" && count == 3) {
            // Moves the centre to the origin, turns, and moves back, so the centre stays where it
            // is. With "rotate(90 10 0)" the point (11, 0) goes to (1, 0), then (0, 1), then (10,
            // 1).
            step = compose(translation(v[1], v[2]), compose(rotation(v[0]), translation(-v[1], -v[2])));
        } else if (name == "skewX" && count == 1) {
            step = {1.0, 0.0, std::tan(v[0] * std::numbers::pi / 180.0), 1.0, 0.0, 0.0};
        } else if (name == "skewY" && count == 1) {
            step = {1.0, std::tan(v[0] * std::numbers::pi / 180.0), 0.0, 1.0, 0.0, 0.0};
        } else {
            return std::nullopt;
        }
        result = compose(result, step);
        skip_comma_space(text, pos);
    }
    return result;
}

// Each command takes one from the budget and goes either to the stream or to the path, not both.
// With the budget at 0 it throws before storing, so the command over the limit is not passed on,
// though those before it have been.
void RecordBuilder::add(const VectorCommand& command) {
    if (budget_ == 0) {
        throw GlassError("it holds more than " + grouped_thousands(static_cast<long long>(max_svg_records)) +
                         " path commands, the most an SVG file may give");
    }
    --budget_;
    if (stream_ != nullptr) {
        stream_->add(command);
    } else {
        path_.add_command(command);
    }
}

// Draws the arc as cubic curves: finds the ellipse's centre from the two end points, then the
// start angle and the turn, and splits the turn into pieces of a quarter or less. Radii or flags
// that fit no ellipse are adjusted rather than refused.
void RecordBuilder::arc_to(Point from, double rx, double ry, double x_axis_rotation, bool large_arc,
                           bool sweep, Point to) {
    // An arc that ends where it starts draws nothing; its zero chord would also leave the centre
    // undetermined.
    if (from.x == to.x && from.y == to.y) {
        return;
    }
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    // An ellipse without width or height becomes a straight line, which also keeps the divisions
    // by the radii below from dividing by zero.
    if (rx == 0.0 || ry == 0.0) {
        line_to(to);
        return;
    }
    // The end-point to centre conversion of the SVG implementation notes.
    const double phi = std::fmod(x_axis_rotation, 360.0) * std::numbers::pi / 180.0;
    const double cos_phi = std::cos(phi);
    const double sin_phi = std::sin(phi);
    // Half the chord, turned into the ellipse's own axes, so that the rest can treat the ellipse
    // as upright.
    const double hx = (from.x - to.x) / 2.0;
    const double hy = (from.y - to.y) / 2.0;
    const double x1 = cos_phi * hx + sin_phi * hy;
    const double y1 = -sin_phi * hx + cos_phi * hy;
    // Above 1 the radii are too small to span the end points, and both grow by the same factor
    // until they just do. From (0, 0) to (10, 0) with radii of 3, this is 25/9, the factor is 5/3
    // and the radii become 5, giving a half circle.
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1.0) {
        const double grow = std::sqrt(lambda);
        rx *= grow;
        ry *= grow;
    }
    const double rx2 = rx * rx;
    const double ry2 = ry * ry;
    const double num = rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1;
    const double den = rx2 * y1 * y1 + ry2 * x1 * x1;
    // After the radii have grown, `num` should be 0 but may round to just below it. Taking that as
    // 0 puts the centre at the chord's middle instead of taking the root of a negative number.
    double coef = den > 0.0 && num > 0.0 ? std::sqrt(num / den) : 0.0;
    // Two ellipses of these radii pass through both points, one centre on each side of the chord;
    // whether the flags agree picks the side.
    if (large_arc == sweep) {
        coef = -coef;
    }
    const double cxp = coef * rx * y1 / ry;
    const double cyp = -coef * ry * x1 / rx;
    const double cx = cos_phi * cxp - sin_phi * cyp + (from.x + to.x) / 2.0;
    const double cy = sin_phi * cxp + cos_phi * cyp + (from.y + to.y) / 2.0;
    // The directions from the centre to the start (`ux`, `uy`) and to the end (`vx`, `vy`), scaled
    // so that the ellipse becomes the unit circle.
    const double ux = (x1 - cxp) / rx;
    const double uy = (y1 - cyp) / ry;
    const double vx = (-x1 - cxp) / rx;
    const double vy = (-y1 - cyp) / ry;
    const double theta1 = std::atan2(uy, ux);
    // The signed turn from start to end, between minus and plus half a turn. Where its sign goes
    // against `sweep`, a full turn is added or taken away: -90 degrees with `sweep` set becomes
    // 270.
    double delta = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    if (!sweep && delta > 0.0) {
        delta -= 2.0 * std::numbers::pi;
    } else if (sweep && delta < 0.0) {
        delta += 2.0 * std::numbers::pi;
    }
    // Must come before the count of segments, as a turn that is not finite has no valid conversion
    // to int. Very large coordinates or radii can lead here.
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(delta)) {
        line_to(to);
        return;
    }
    // A quarter turn at most per curve; the small allowance keeps an exact
    // half circle at two curves despite rounding.
    const int segments =
        std::max(1, static_cast<int>(std::ceil(std::fabs(delta) / (std::numbers::pi / 2.0) - 1e-9)));
    const double step = delta / segments;
    // The length of the control arms on the unit circle, about 0.5523 for a quarter turn. It takes
    // the sign of `step`, so the same formulas serve both directions.
    const double k = 4.0 / 3.0 * std::tan(step / 4.0);
    const auto on_ellipse = [&](double u, double v) {
        return Point{cx + rx * cos_phi * u - ry * sin_phi * v, cy + rx * sin_phi * u + ry * cos_phi * v};
    };
    for (int i = 0; i < segments; ++i) {
        const double a0 = theta1 + step * i;
        const double a1 = a0 + step;
        const double c0 = std::cos(a0);
        const double s0 = std::sin(a0);
        const double c1 = std::cos(a1);
        const double s1 = std::sin(a1);
        const Point p1 = on_ellipse(c0 - k * s0, s0 + k * c0);
        const Point p2 = on_ellipse(c1 + k * s1, s1 - k * c1);
        // The last curve ends on `to` exactly, not on a point computed from angles, so no gap from
        // rounding opens before the next step, which starts at `to`.
        const Point end = i + 1 == segments ? to : on_ellipse(c1, s1);
        cubic_to(p1, p2, end);
    }
}

namespace {

bool is_command(char c) {
    switch (c) {
        case 'M':
        case 'm':
        case 'Z':
        case 'z':
        case 'L':
        case 'l':
        case 'H':
        case 'h':
        case 'V':
        case 'v':
        case 'C':
        case 'c':
        case 'S':
        case 's':
        case 'Q':
        case 'q':
        case 'T':
        case 't':
        case 'A':
        case 'a':
            return true;
        default:
            return false;
    }
}

// How many numbers one set of the command takes, given in upper case. Z takes none, so the
// reader's loop over arguments does not run for it.
std::size_t argument_count(char upper) {
    switch (upper) {
        case 'M':
        case 'L':
        case 'T':
            return 2;
        case 'H':
        case 'V':
            return 1;
        case 'C':
            return 6;
        case 'S':
        case 'Q':
            return 4;
        case 'A':
            return 7;
        default:
            return 0;
    }
}

char upper_of(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

// Draws each step as soon as its set of numbers is complete, and stops at the first thing it
// cannot read, noting the position in `stopped_at`; the steps before it stay drawn. "M10 10 20
// 20z" moves to (10, 10), draws a line to (20, 20), closes, and leaves the current point at (10,
// 10).
PathDataOutcome read_path_data(std::string_view d, RecordBuilder& out) {
    PathDataOutcome outcome;
    std::size_t pos = 0;
    Point current{0.0, 0.0};
    Point start{0.0, 0.0};
    // The second control of the last cubic and the control of the last
    // quadratic, for the reflections of S and T.
    Point cubic_control{0.0, 0.0};
    Point quad_control{0.0, 0.0};
    char previous = 0;
    char command = 0;
    double v[7] = {};
    skip_space(d, pos);
    while (pos < d.size()) {
        const char c = d[pos];
        if (is_command(c)) {
            // Path data must open with a move; until one is read there is no point to draw from.
            if (command == 0 && c != 'M' && c != 'm') {
                outcome.stopped_at = pos;
                break;
            }
            command = c;
            ++pos;
            skip_space(d, pos);
        } else {
            // Another set of numbers repeats the command; after a move it draws lines.
            if (c == ',' && command != 0 && upper_of(command) != 'Z') {
                ++pos;
                skip_space(d, pos);
                // A comma between sets must be followed by a number, so a trailing comma or one
                // before a command letter stops the reading.
                if (pos >= d.size() || !starts_number(d[pos])) {
                    outcome.stopped_at = pos;
                    break;
                }
            } else if (command == 0 || upper_of(command) == 'Z' || !starts_number(c)) {
                outcome.stopped_at = pos;
                break;
            }
            // Reached only by a repeated set, so the move's own first pair is still a move. The
            // case is kept, and with it whether the points are relative.
            if (command == 'M') {
                command = 'L';
            } else if (command == 'm') {
                command = 'l';
            }
        }
        const char upper = upper_of(command);
        const bool relative = command != upper;
        const std::size_t wanted = argument_count(upper);
        bool complete = true;
        for (std::size_t i = 0; i < wanted; ++i) {
            if (i > 0) {
                skip_separator(d, pos);
            }
            // An arc's flags are single characters that need no separator, so reading them as
            // numbers would swallow what follows: in "a5 5 0 0110 10" the flags are 0 and 1, and
            // the end point is 10 10.
            if (upper == 'A' && (i == 3 || i == 4)) {
                if (pos < d.size() && (d[pos] == '0' || d[pos] == '1')) {
                    v[i] = d[pos] == '1' ? 1.0 : 0.0;
                    ++pos;
                    continue;
                }
                complete = false;
                break;
            }
            if (!scan_number_inline(d, pos, v[i], outcome.too_large)) {
                complete = false;
                break;
            }
        }
        // An incomplete set draws nothing, and `stopped_at` is where its missing or bad value
        // should be, not where the set began.
        if (!complete) {
            outcome.stopped_at = pos;
            break;
        }
        // Comes before the step is drawn, so the builder is told before the first point with an
        // infinite value reaches it. `too_large` stays set, so this is called again for each later
        // set.
        if (outcome.too_large) {
            out.stop_lines();
        }
        // Taken before the switch moves `current`, so all points of a relative curve are measured
        // from where the step began, not from one another.
        const double ox = relative ? current.x : 0.0;
        const double oy = relative ? current.y : 0.0;
        switch (upper) {
            case 'M':
                current = {v[0] + ox, v[1] + oy};
                start = current;
                out.move_to(current);
                break;
            case 'L':
                current = {v[0] + ox, v[1] + oy};
                out.line_to(current);
                break;
            case 'H':
                current = {v[0] + ox, current.y};
                out.line_to(current);
                break;
            case 'V':
                current = {current.x, v[0] + oy};
                out.line_to(current);
                break;
            case 'C': {
                const Point c1{v[0] + ox, v[1] + oy};
                cubic_control = {v[2] + ox, v[3] + oy};
                current = {v[4] + ox, v[5] + oy};
                out.cubic_to(c1, cubic_control, current);
                break;
            }
            case 'S': {
                // The first control mirrors the last one through the current point: at (10, 10)
                // with the last control at (8, 6) it is (12, 14). It must be worked out before
                // `cubic_control` and `current` are overwritten. After anything but a cubic it is
                // the current point itself.
                const Point c1 = previous == 'C' || previous == 'S' ? Point{2.0 * current.x - cubic_control.x,
                                                                            2.0 * current.y - cubic_control.y}
                                                                    : current;
                cubic_control = {v[0] + ox, v[1] + oy};
                current = {v[2] + ox, v[3] + oy};
                out.cubic_to(c1, cubic_control, current);
                break;
            }
            case 'Q':
                quad_control = {v[0] + ox, v[1] + oy};
                current = {v[2] + ox, v[3] + oy};
                out.quad_to(quad_control, current);
                break;
            case 'T':
                // The mirrored control is stored as the new one, so a run of T commands goes on
                // reflecting from the control each worked out, even though none was written.
                quad_control = previous == 'Q' || previous == 'T'
                                   ? Point{2.0 * current.x - quad_control.x, 2.0 * current.y - quad_control.y}
                                   : current;
                current = {v[0] + ox, v[1] + oy};
                out.quad_to(quad_control, current);
                break;
            case 'A': {
                const Point to{v[5] + ox, v[6] + oy};
                out.arc_to(current, v[0], v[1], v[2], v[3] != 0.0, v[4] != 0.0, to);
                // The point moves on even when arc_to fell back to a line.
                current = to;
                break;
            }
            case 'Z':
                out.end();
                // Closing returns to the start of the subpath, so a relative command straight
                // after Z is measured from there. `start` is left alone until the next move.
                current = start;
                break;
            default:
                break;
        }
        // Kept in upper case, so S and T reflect after relative and absolute curves alike.
        previous = upper;
        skip_space(d, pos);
    }
    return outcome;
}

}  // namespace glass::svg_detail
