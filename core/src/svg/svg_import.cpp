/*
 * Loads SVG text and turns the chosen path into command lines, console messages and reports.
 * load_svg_text keeps all paths and formats the chosen one afterwards, while svg_lines_text has
 * that path's lines written through a LineStream as its records are made, without keeping them.
 * Both describe the outcome through load_lines and put the file's name into errors. Numbers go
 * through put_fixed1, which writes one decimal, and svg_glass_path rounds coordinates to the
 * values those written numbers read back as.
 */
#include "svg/svg_import.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

#include "files/text_file.h"
#include "glass/errors.h"
#include "glass/glass_recipe.h"
#include "support/overloaded.h"
#include "support/user_text.h"
#include "svg/svg_geometry_detail.h"

namespace glass {
namespace {

// How a record is reported: its fields in order and the description of its
// report line. End records have no fields.
struct RecordText {
    std::array<double, 6> values{};
    std::size_t count = 0;
    std::string_view description;
};

// Copies the fields in the order they are printed, control points before the end point. `count`
// says how many of the six slots are in use; a record that matches none of the tests is treated as
// an end record.
RecordText record_text(const VectorCommand& command) {
    if (const auto* c = std::get_if<MoveCommand>(&command)) {
        return {{c->x, c->y}, 2, "Move pen to specified position"};
    }
    if (const auto* c = std::get_if<LineToCommand>(&command)) {
        return {{c->x, c->y}, 2, "Draw straight line to specified position"};
    }
    if (const auto* c = std::get_if<BezierToCommand>(&command)) {
        return {{c->x1, c->y1, c->x2, c->y2, c->x, c->y}, 6, "Draw cubic Bezier curve"};
    }
    if (const auto* c = std::get_if<QuadraticToCommand>(&command)) {
        return {{c->x1, c->y1, c->x, c->y}, 4, "Draw quadratic Bezier curve"};
    }
    if (const auto* c = std::get_if<CubicToCommand>(&command)) {
        return {{c->x1, c->y1, c->x2, c->y2, c->x, c->y}, 6, "Draw cubic Bezier curve"};
    }
    return {{}, 0, "Close path (draw straight line back to start point)"};
}

// Puts the separator only between values, so a single value gets none and an empty span gives an
// empty string.
std::string joined(std::span<const double> values, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            out += separator;
        }
        out += format_fixed1(values[i]);
    }
    return out;
}

std::string validation_line(const VectorPath& path) {
    const auto [valid, message] = path.validate();
    return valid ? "  Validation: Valid\n" : "  Validation: Invalid - " + message + "\n";
}

// The temporary arrays live until the end of the full expression, so the spans passed to joined
// stay valid while it reads them.
std::string box_line(const BoundingBox& box) {
    return "  Bounding box: (" + joined(std::array{box.min_x, box.min_y}, ", ") + ") to (" +
           joined(std::array{box.max_x, box.max_y}, ", ") + ")\n";
}

// The report's form of a record, with a space after each comma and a description. It is separate
// from the compact command line that put_command_line writes.
std::string report_command_line(const VectorCommand& command) {
    const RecordText text = record_text(command);
    std::string out(command_type_name(command));
    if (!std::holds_alternative<EndCommand>(command)) {
        out += '(';
        out += joined(std::span(text.values.data(), text.count), ", ");
        out += ')';
    }
    return out + " - " + std::string(text.description);
}

}  // namespace

namespace {

// The position of a record kind in VectorCommand, for switching on index().
template <typename T>
constexpr std::size_t variant_index = VectorCommand(T{}).index();

// "00" to "99".
constexpr std::array<char, 200> digit_pairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        // The pair for i starts at index 2 * i, so 47 is found at 94 and 95.
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Writes a count of tenths as a decimal with one digit after the point:
// 1234 is "123.4". The short ones coordinates have are written without a call.
char* put_tenths(char* out, std::uint64_t tenths) {
    // The last digit is split off first, then the whole part picks a branch by its length. 1234
    // tenths give whole 123 and last '4'; high is 12, copied as a pair, then come '3', the point
    // and '4'. The return value is the position after the last character, and no terminator is
    // written.
    const std::uint64_t whole = tenths / 10;
    const auto last = static_cast<char>('0' + (tenths - whole * 10));
    if (whole < 10) {
        out[0] = static_cast<char>('0' + whole);
        out[1] = '.';
        out[2] = last;
        return out + 3;
    }
    if (whole < 100) {
        std::memcpy(out, &digit_pairs[2 * whole], 2);
        out[2] = '.';
        out[3] = last;
        return out + 4;
    }
    if (whole < 1000) {
        const std::uint64_t high = whole / 10;
        std::memcpy(out, &digit_pairs[2 * high], 2);
        out[2] = static_cast<char>('0' + (whole - high * 10));
        out[3] = '.';
        out[4] = last;
        return out + 5;
    }
    // Up to 20 digits.
    out = std::to_chars(out, out + 20, whole).ptr;
    out[0] = '.';
    out[1] = last;
    return out + 2;
}

// Writes a real in fixed-point notation with one decimal, rounded to nearest
// from its binary value with ties to even, as std::to_chars does, and "nan".
// Values below 2^52 are written from their bits with integer arithmetic,
// several times faster than to_chars, which large SVG files need. `out` has
// room for 311 characters.
char* put_fixed1(char* out, double value) {
    // The bits of a double are a sign, 11 exponent bits and 52 mantissa bits. The exponent is
    // stored with 1023 added, so 1075 stands for 2^52, from where on a double has no fractional
    // part.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    // Biased exponents below 1075 are magnitudes below 2^52.
    if (biased >= 1075) [[unlikely]] {
        // NaN is written without its sign. Infinities share this branch, since their exponent
        // field is also at its maximum, and go to to_chars.
        if (std::isnan(value)) {
            std::memcpy(out, "nan", 3);
            return out + 3;
        }
        return std::to_chars(out, out + 320, value, std::chars_format::fixed, 1).ptr;
    }
    // The sign is taken from the bit, not from a comparison with zero, so -0.0 and small negatives
    // such as -0.001 come out as "-0.0".
    if ((bits >> 63) != 0) {
        *out++ = '-';
    }
    std::uint64_t tenths = 0;
    // Below 2^-8 the value rounds to 0.0.
    if (biased >= 1075 - 60) [[likely]] {
        // magnitude = mantissa * 2^-shift exactly, with 1 <= shift <= 60: the
        // value is normal here. Ten times it, rounded to nearest with ties to
        // even, is the number of tenths; the product stays below 2^57.
        const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
        // For 0.25 the shift is 54 and `scaled` is 2.5 * 2^54: `tenths` is 2 and `rest` equals
        // `half`, so the even 2 stays and "0.2" is written. For 0.75 the same steps give 7 and a
        // tie, and the odd 7 becomes 8, for "0.8".
        const int shift = 1075 - biased;
        const std::uint64_t scaled = mantissa * 10;
        tenths = scaled >> shift;
        const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        tenths += static_cast<std::uint64_t>(rest > half || (rest == half && (tenths & 1U) != 0));
    }
    return put_tenths(out, tenths);
}

// The value put_fixed1 writes, read back as the nearest real: the tenths
// divided by ten when they are exact in a double (a correctly rounded
// division), else the text itself read.
double read_back_fixed1(double value) {
    // Repeats the rounding of put_fixed1 without making text, and the two must stay in step:
    // otherwise the glass would be built from other coordinates than the lines show. For example,
    // 0.15 is stored slightly below that decimal, so it prints as "0.1" and gives 0.1 here.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    // Below 2^-8 the text is "0.0" or "-0.0", and the sign of the zero is kept as reading that
    // text would keep it.
    if (biased < 1075 - 60) {
        return std::signbit(value) ? -0.0 : 0.0;
    }
    // This bound means magnitudes below 2^48. Their tenths stay below 10 * 2^48, which is less
    // than 2^53, so the conversion to double is exact and the division by ten is the only
    // rounding.
    if (biased < 1075 - 4) {
        const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
        const int shift = 1075 - biased;
        const std::uint64_t scaled = mantissa * 10;
        std::uint64_t tenths = scaled >> shift;
        const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        tenths += static_cast<std::uint64_t>(rest > half || (rest == half && (tenths & 1U) != 0));
        const double magnitude = static_cast<double>(tenths) / 10.0;
        return (bits >> 63) != 0 ? -magnitude : magnitude;
    }
    // Large magnitudes, infinities and NaN take the slow way, through the text itself.
    std::array<char, 400> buf{};
    char* end = put_fixed1(buf.data(), value);
    double read = 0.0;
    std::from_chars(buf.data(), end, read);
    return read;
}

// The longest command line: a word, six reals of at most 311 characters,
// commas, parentheses and a line feed.
constexpr std::size_t max_line_size = 6 * 320 + 16;

// Writes the command line of a record (no line feed) at `out`, which has
// room for max_line_size characters.
char* put_command_line(char* out, const VectorCommand& command) {
    // Captures `out` by reference, so each call moves the caller's write position. Commas go
    // between values with no space, as in "move(1.0,2.0)".
    const auto put = [&out](std::string_view word, std::initializer_list<double> values) {
        out = std::copy(word.begin(), word.end(), out);
        *out++ = '(';
        bool first = true;
        for (const double v : values) {
            if (!first) {
                *out++ = ',';
            }
            first = false;
            out = put_fixed1(out, v);
        }
        *out++ = ')';
    };
    // The case labels are compile-time positions in the variant, so the index has already proved
    // the type when get_if is dereferenced.
    switch (command.index()) {
        case variant_index<MoveCommand>: {
            const auto& c = *std::get_if<MoveCommand>(&command);
            put("move", {c.x, c.y});
            break;
        }
        case variant_index<LineToCommand>: {
            const auto& c = *std::get_if<LineToCommand>(&command);
            put("lineto", {c.x, c.y});
            break;
        }
        case variant_index<BezierToCommand>: {
            const auto& c = *std::get_if<BezierToCommand>(&command);
            put("bezierto", {c.x1, c.y1, c.x2, c.y2, c.x, c.y});
            break;
        }
        case variant_index<QuadraticToCommand>: {
            const auto& c = *std::get_if<QuadraticToCommand>(&command);
            put("quadto", {c.x1, c.y1, c.x, c.y});
            break;
        }
        case variant_index<CubicToCommand>: {
            const auto& c = *std::get_if<CubicToCommand>(&command);
            put("cubicto", {c.x1, c.y1, c.x2, c.y2, c.x, c.y});
            break;
        }
        // An end record is the bare word, without parentheses.
        default:
            out = std::copy_n("end", 3, out);
            break;
    }
    return out;
}

}  // namespace

std::string format_fixed1(double value) {
    // A double has at most 309 digits before the point.
    std::array<char, 400> buf{};
    // The buffer holds no terminator that marks the end of the number; the returned pointer gives
    // the length.
    char* end = put_fixed1(buf.data(), value);
    return std::string(buf.data(), end);
}

std::string svg_command_line(const VectorCommand& command) {
    // Left uninitialised on purpose of speed is not needed to read it: only the characters up to
    // the returned end are copied into the string.
    std::array<char, max_line_size> buf;
    return std::string(buf.data(), put_command_line(buf.data(), command));
}

// Gives the tag name alone for an element without an id, else the id as well, passed through
// excerpt.
std::string svg_element_label(const SvgElement& element) {
    if (element.id.empty()) {
        return "<" + element.element + ">";
    }
    return "<" + element.element + " id=\"" + excerpt(element.id) + "\">";
}

// Works on its own copy of the record. The requires tests pick the fields each kind has at compile
// time, so one lambda serves all kinds and an end record passes through unchanged. A product too
// large for a double becomes infinity, which finite_command then detects.
VectorCommand svg_detail::scaled_command(VectorCommand command, double scale) {
    std::visit(
        [scale](auto& c) {
            if constexpr (requires { c.x1; }) {
                c.x1 *= scale;
                c.y1 *= scale;
            }
            if constexpr (requires { c.x2; }) {
                c.x2 *= scale;
                c.y2 *= scale;
            }
            if constexpr (requires { c.x; }) {
                c.x *= scale;
                c.y *= scale;
            }
        },
        command);
    return command;
}

// Tests the same field groups as scaled_command. An end record has no coordinates and counts as
// finite.
bool svg_detail::finite_command(const VectorCommand& command) {
    return std::visit(
        [](const auto& c) {
            bool ok = true;
            if constexpr (requires { c.x1; }) {
                ok = ok && std::isfinite(c.x1) && std::isfinite(c.y1);
            }
            if constexpr (requires { c.x2; }) {
                ok = ok && std::isfinite(c.x2) && std::isfinite(c.y2);
            }
            if constexpr (requires { c.x; }) {
                ok = ok && std::isfinite(c.x) && std::isfinite(c.y);
            }
            return ok;
        },
        command);
}

namespace {

// A record of the kind (VectorCommand index) with every coordinate zero.
template <std::size_t... Kinds>
VectorCommand record_of_kind(std::size_t kind, std::index_sequence<Kinds...>) {
    // The table is built once, with one record per alternative in the variant's order, so a kind
    // is its own position in it. An index outside the variant makes at() throw.
    static const std::array<VectorCommand, sizeof...(Kinds)> records = {
        VectorCommand(std::in_place_index<Kinds>)...};
    return records.at(kind);
}

// Supplies the list of all variant indexes, so a kind added to VectorCommand enters the table
// without a change here.
VectorCommand record_of_kind(std::size_t kind) {
    return record_of_kind(kind, std::make_index_sequence<std::variant_size_v<VectorCommand>>());
}

// Lines are handed on in pieces of about this size.
constexpr std::size_t line_buffer_size = std::size_t{128} << 10;
}  // namespace

// The extra max_line_size lets add write a whole line before it checks the fill level, even when
// the line starts just below line_buffer_size. `at_` is set from `buffer_`, so `buffer_` must stay
// declared before it in the class.
svg_detail::LineStream::LineStream(std::function<void(std::string_view)> write, double scale)
    : scale_(scale),
      write_(std::move(write)),
      buffer_(new char[line_buffer_size + max_line_size]),
      at_(buffer_.get()) {}

// Kinds and the record count are updated before anything can stop the lines, so they describe the
// whole path even when its output ends early.
void svg_detail::LineStream::add(const VectorCommand& command) {
    if (!first_kind) {
        first_kind = command.index();
    }
    last_kind = command.index();
    ++records;
    const VectorCommand* shown = &command;
    VectorCommand scaled;
    // The pointer avoids copying the record when the scale is exactly 1.
    if (scale_ != 1.0) {
        scaled = scaled_command(command, scale_);
        shown = &scaled;
    }
    // Tested after scaling, because a finite coordinate may overflow only then. Setting `stopped_`
    // keeps this record and all later ones out of the written lines.
    if (!finite_command(*shown)) {
        beyond_range = true;
        stopped_ = true;
    }
    // Filled before the check of `stopped_`, so the first five records are shown even when their
    // lines are no longer written.
    if (first_lines.size() < 5) {
        first_lines.push_back(svg_command_line(*shown));
    }
    if (stopped_) {
        return;
    }
    at_ = put_command_line(at_, *shown);
    *at_++ = '\n';
    // Flushing at or above the mark restores room for one more full line before the next call.
    if (at_ >= buffer_.get() + line_buffer_size) {
        flush();
    }
}

// Does nothing when the buffer is empty, so `write_` gets no empty piece. The position is reset
// before the call, so lines are not handed on twice if `write_` throws. The view is valid only
// during the call, as the buffer is used again.
void svg_detail::LineStream::flush() {
    if (at_ != buffer_.get()) {
        const std::string_view lines(buffer_.get(), static_cast<std::size_t>(at_ - buffer_.get()));
        at_ = buffer_.get();
        write_(lines);
    }
}

std::vector<std::string> svg_command_lines(const VectorPath& path, double scale) {
    std::vector<std::string> lines;
    lines.reserve(path.commands.size());
    for (const VectorCommand& command : path.commands) {
        lines.push_back(
            svg_command_line(scale == 1.0 ? command : svg_detail::scaled_command(command, scale)));
    }
    return lines;
}

namespace {

// Checks the coordinates as they will be after scaling: 1e308 is finite, but with a scale of 10 it
// is not. A path without records passes.
bool all_finite(const VectorPath& path, double scale) {
    for (const VectorCommand& plain : path.commands) {
        if (!svg_detail::finite_command(scale == 1.0 ? plain : svg_detail::scaled_command(plain, scale))) {
            return false;
        }
    }
    return true;
}

std::string path_count_text(std::size_t count) {
    return grouped_thousands(static_cast<long long>(count)) + (count == 1 ? " path" : " paths");
}

}  // namespace

SvgChoice choose_svg_path(std::span<const VectorPath> paths, std::span<const SvgElement> elements,
                          const SvgImportOptions& options) {
    // With no paths at all every index is refused here, so callers test for that first. The
    // message starts with "has" and names no file; load_svg_text checks the index beforehand to
    // give one that does.
    if (options.path_index >= paths.size()) {
        throw GlassError("has " + path_count_text(paths.size()) + "; there is no path " +
                         std::to_string(options.path_index + 1));
    }
    const VectorPath& path = paths[options.path_index];
    SvgChoice choice;
    // `elements` may be shorter than `paths`; a path without an element simply has no number
    // reported as too large.
    if (options.path_index < elements.size()) {
        choice.too_large = elements[options.path_index].too_large;
    }
    // A number too large in the file takes precedence, so one cause is not reported as two.
    choice.beyond_range = !choice.too_large && !all_finite(path, options.scale);
    if (options.make_lines) {
        choice.lines = svg_command_lines(path, options.scale);
    }
    return choice;
}

// Scales first and rounds second, the same order as the printed lines, so the glass gets exactly
// the coordinates those lines show. Each kind has its own lambda and there is no catch-all, so a
// new record kind stops this from compiling until it is handled.
VectorPath svg_glass_path(const VectorPath& path, double scale) {
    VectorPath out;
    out.commands.reserve(path.commands.size());
    const auto snap = [](double& v) { v = read_back_fixed1(v); };
    for (const VectorCommand& plain : path.commands) {
        VectorCommand command = scale == 1.0 ? plain : svg_detail::scaled_command(plain, scale);
        std::visit(Overloaded{
                       [&](MoveCommand& c) { snap(c.x), snap(c.y); },
                       [&](LineToCommand& c) { snap(c.x), snap(c.y); },
                       [&](BezierToCommand& c) {
                           snap(c.x1), snap(c.y1), snap(c.x2), snap(c.y2), snap(c.x), snap(c.y);
                       },
                       [&](QuadraticToCommand& c) { snap(c.x1), snap(c.y1), snap(c.x), snap(c.y); },
                       [&](CubicToCommand& c) {
                           snap(c.x1), snap(c.y1), snap(c.x2), snap(c.y2), snap(c.x), snap(c.y);
                       },
                       [](EndCommand&) {},
                   },
                   command);
        out.commands.push_back(command);
    }
    return out;
}

namespace {

// What the console lines of a load say about the chosen path.
struct ChosenPath {
    std::size_t records = 0;
    std::pair<bool, std::string> validation;
    std::vector<std::string> first_lines;
};

// Builds the console lines in display order. Without `chosen` it ends after the counts. With it,
// options.path_index must be a valid index into document.elements, which is read here without a
// check.
std::vector<std::string> load_lines(std::string_view name, const SvgDocument& document,
                                    const SvgImportOptions& options,
                                    const std::optional<ChosenPath>& chosen) {
    std::vector<std::string> lines;
    const auto add = [&lines](std::string text) { lines.push_back(std::move(text)); };
    add("Selected SVG file: " + std::string(name));
    add("Found " + std::to_string(document.elements.size()) + " path(s)");
    if (!document.left_out.empty()) {
        std::string line = "Left out:";
        for (std::size_t i = 0; i < document.left_out.size(); ++i) {
            line += (i == 0 ? " " : ", ") + std::to_string(document.left_out[i].second) + " <" +
                    document.left_out[i].first + ">";
        }
        add(line);
    }
    if (!chosen) {
        return lines;
    }
    const std::size_t index = options.path_index;
    // The first path is the default and gets no line of its own. Index 2 of 5 elements is shown as
    // "Chosen path: 3 of 5", followed by the element's label.
    if (index != 0) {
        add("Chosen path: " + std::to_string(index + 1) + " of " + std::to_string(document.elements.size()) +
            ", " + svg_element_label(document.elements[index]));
    }
    add("Converted " + std::to_string(chosen->records) + " commands to string format");
    const std::string which = index == 0 ? "First path" : "Path " + std::to_string(index + 1);
    if (chosen->validation.first) {
        add(which + " validation: Valid");
        add(which + " commands: " + std::to_string(chosen->records));
        for (std::size_t i = 0; i < chosen->first_lines.size() && i < 5; ++i) {
            add("  Command " + std::to_string(i) + ": " + chosen->first_lines[i]);
        }
    } else {
        add(which + " validation: " + chosen->validation.second);
    }
    // The stored position counts from 0 and the message from 1, so a stop at 0 is reported as
    // character 1.
    if (const auto& stopped = document.elements[index].data_stopped_at) {
        add(which + " data stops at character " + std::to_string(*stopped + 1) +
            " with an error; the commands before it are kept");
    }
    return lines;
}

std::string quoted_name(std::string_view name) {
    return "'" + excerpt(name, 240) + "'";
}

// A document without drawable elements passes, whatever the index, so the caller gets an empty
// result instead of an error.
void check_path_index(std::string_view name, const SvgDocument& document, const SvgImportOptions& options) {
    if (!document.elements.empty() && options.path_index >= document.elements.size()) {
        throw GlassError(quoted_name(name) + " has " + path_count_text(document.elements.size()) +
                         "; there is no path " + std::to_string(options.path_index + 1));
    }
}

// "'{name}' is not an SVG file: ..." or, for a reason that starts "it ...",
// "'{name}' holds more than ..." : one sentence about the file either way.
std::string about_file(std::string_view name, std::string_view reason) {
    // Dropping only the two letters of "it" keeps the space after it, which then separates the
    // name from the verb.
    if (reason.starts_with("it ")) {
        return quoted_name(name) + std::string(reason.substr(2));
    }
    return quoted_name(name) + " is " + std::string(reason);
}

}  // namespace

SvgLoadResult load_svg_text(std::string_view text, std::string_view name, const SvgImportOptions& options) {
    SvgDocument document;
    try {
        document = read_svg_document(text);
    } catch (const GlassError& e) {
        throw GlassError(about_file(name, e.what()));
    }
    // Must run before choose_svg_path and before any indexing by path_index below.
    check_path_index(name, document, options);
    std::optional<SvgChoice> choice;
    std::optional<ChosenPath> chosen;
    if (!document.paths.empty()) {
        choice = choose_svg_path(document.paths, document.elements, options);
        const VectorPath& path = document.paths[options.path_index];
        chosen = ChosenPath{path.commands.size(), path.validate(), {}};
        // Reuses the lines already made. When make_lines is off `choice->lines` is empty, so up to
        // five lines are formatted here, with the same scaling.
        for (std::size_t i = 0; i < path.commands.size() && i < 5; ++i) {
            chosen->first_lines.push_back(
                i < choice->lines.size()
                    ? choice->lines[i]
                    : svg_command_line(options.scale == 1.0
                                           ? path.commands[i]
                                           : svg_detail::scaled_command(path.commands[i], options.scale)));
        }
    }
    SvgLoadResult result;
    // Comes before the moves below, since load_lines reads the elements and the left-out counts
    // from `document`.
    result.lines = load_lines(name, document, options, chosen);
    result.paths = std::move(document.paths);
    result.elements = std::move(document.elements);
    result.instance_paths = std::move(document.instance_paths);
    result.instances = std::move(document.instances);
    result.left_out = std::move(document.left_out);
    result.page = document.page;
    if (choice) {
        result.commands = std::move(choice->lines);
        result.first_path_too_large = std::move(choice->too_large);
        result.beyond_range = choice->beyond_range;
    }
    return result;
}

// Takes the text by value because the reader changes it in place. Lines go to `write` in pieces
// while the file is still being read, so a file refused partway may already have handed some on.
SvgLinesResult svg_lines_text(std::string text, std::string_view name, const SvgImportOptions& options,
                              const std::function<void(std::string_view)>& write) {
    SvgLinesResult result;
    // Without a `write` function the pieces are collected in result.text. The lambda refers to
    // `result`, which is therefore declared before the stream.
    svg_detail::LineStream stream(
        write ? write : [&result](std::string_view lines) { result.text += lines; }, options.scale);
    SvgDocument document;
    try {
        document = svg_detail::read_svg_document(text, options.path_index, &stream);
    } catch (const GlassError& e) {
        throw GlassError(about_file(name, e.what()));
    }
    // Hands on the last partly filled buffer; without it the end of the path would be missing, or
    // all of a short one.
    stream.flush();
    check_path_index(name, document, options);
    std::optional<ChosenPath> chosen;
    if (!document.elements.empty()) {
        VectorPath ends;
        for (const auto& kind : {stream.first_kind, stream.last_kind}) {
            if (kind) {
                ends.commands.push_back(record_of_kind(*kind));
            }
        }
        chosen = ChosenPath{stream.records, ends.validate(), stream.first_lines};
        result.element = document.elements[options.path_index];
        // Follows the same precedence as choose_svg_path.
        result.beyond_range = !result.element.too_large && stream.beyond_range;
    }
    result.lines = load_lines(name, document, options, chosen);
    result.paths = document.elements.size();
    return result;
}

// The path as given becomes the name used in the console lines and in errors about the content.
SvgLoadResult load_svg_file(const std::filesystem::path& file, const SvgImportOptions& options) {
    const std::string text = read_utf8_file(file);
    return load_svg_text(text, file.string(), options);
}

std::string svg_no_path_message(std::string_view quoted_name) {
    return std::string(quoted_name) +
           " holds no path, rect, circle, ellipse, line, polyline or polygon to draw, so it makes no glass";
}

// Turns the 0-based index into the 1-based number shown to users. The name must arrive already
// quoted, as in the other message helpers here.
std::string svg_path_label(std::string_view quoted_name, std::size_t index, const SvgElement& element) {
    return std::string(quoted_name) + " path " + std::to_string(index + 1) + " " + svg_element_label(element);
}

std::string svg_too_large_message(std::string_view which, std::string_view quoted_number) {
    return std::string(which) + " holds a number too large for a coordinate: " + std::string(quoted_number);
}

std::string svg_beyond_range_message(std::string_view which) {
    return std::string(which) + " has coordinates beyond the range of a real once transformed and scaled";
}

std::string svg_load_error_line(std::string_view error) {
    return "Error loading SVG file: " + std::string(error);
}

std::string svg_load_error_message(std::string_view error) {
    return "Failed to load SVG file: " + std::string(error);
}

std::string svg_paths_report(std::span<const VectorPath> paths, std::span<const SvgElement> elements,
                             std::size_t limit) {
    std::string out;
    // A limit of 0 leaves only the closing count, and an empty span gives an empty report.
    const std::size_t shown = std::min(paths.size(), limit);
    for (std::size_t i = 0; i < shown; ++i) {
        const VectorPath& path = paths[i];
        const Point center = path.get_center_point();
        out += "VectorPath " + std::to_string(i + 1) + ":\n";
        // Paths beyond the end of `elements` are reported without an element line.
        if (i < elements.size()) {
            out += "  Element: " + svg_element_label(elements[i]) + "\n";
        }
        out += validation_line(path);
        out += "  Number of commands: " + std::to_string(path.commands.size()) + "\n";
        out += box_line(path.get_bounding_box());
        out += "  Center point: (" + format_fixed1(center.x) + ", " + format_fixed1(center.y) + ")\n";
        out += "  Commands:\n";
        for (std::size_t j = 0; j < path.commands.size(); ++j) {
            out += "    " + std::to_string(j) + ": " + report_command_line(path.commands[j]) + "\n";
        }
        out += std::string(60, '-') + "\n\n";
    }
    // With 12 paths and a limit of 10 this adds "... and 2 more paths".
    if (shown < paths.size()) {
        const std::size_t more = paths.size() - shown;
        out += "... and " + grouped_thousands(static_cast<long long>(more)) +
               (more == 1 ? " more path\n" : " more paths\n");
    }
    return out;
}

// The short form for copying: it covers every path without a limit and gives the number of
// commands instead of listing them. The blank line goes before each path but the first, so none
// trails at the end.
std::string svg_paths_copy_text(std::span<const VectorPath> paths) {
    std::string out;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const VectorPath& path = paths[i];
        const Point center = path.get_center_point();
        if (i > 0) {
            out += "\n";
        }
        out += "VectorPath " + std::to_string(i + 1) + ":\n";
        out += validation_line(path);
        out += "  Commands: " + std::to_string(path.commands.size()) + "\n";
        out += box_line(path.get_bounding_box());
        out += "  Center: (" + format_fixed1(center.x) + ", " + format_fixed1(center.y) + ")\n";
    }
    return out;
}

}  // namespace glass
