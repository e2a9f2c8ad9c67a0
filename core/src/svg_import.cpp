#include "glass/svg_import.h"

#include <re2/re2.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

#include "glass/console.h"
#include "glass/errors.h"
#include "glass/text_file.h"

namespace glass {
namespace {

// Latin-1 mode: every byte is one character, so bytes of multi-byte UTF-8
// sequences pass through [^>] and [^"] untouched, as their characters would.
RE2::Options latin1_options(bool case_sensitive) {
    RE2::Options options(RE2::Latin1);
    options.set_case_sensitive(case_sensitive);
    return options;
}

const RE2& path_tag_pattern() {
    static const RE2 re("<path[^>]*[\\t\\n\\v\\f\\r ]d=\"([^\"]*)\"[^>]*>", latin1_options(false));
    return re;
}

// Path data is read with two scanners that match exactly what the patterns
// "([MLHVCSQTAZ])\s*([^MLHVCSQTAZ]*)" (segments) and "-?\d+\.?\d*" (numbers)
// find, left to right, but without a regular-expression call per number: an
// SVG of a million curves is read in a fraction of a second.

bool is_command_letter(char c) {
    switch (c) {
        case 'M':
        case 'L':
        case 'H':
        case 'V':
        case 'C':
        case 'S':
        case 'Q':
        case 'T':
        case 'A':
        case 'Z':
            return true;
        default:
            return false;
    }
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The numbers of one segment's parameter text, up to `wanted` of them (the
// rest are never used). A number starts at the first digit, or at a minus
// right before one, and runs over digits, one optional point and more digits.
// The first number too large for a real (read as an infinity) of a segment
// that makes its command is kept in `too_large` when that is empty.
std::size_t read_numbers(std::string_view params, std::array<double, 6>& out, std::size_t wanted,
                         std::optional<std::string>& too_large) {
    std::size_t count = 0;
    std::size_t i = 0;
    const std::size_t n = params.size();
    std::string_view infinite;
    while (count < wanted && i < n) {
        const bool starts = is_digit(params[i]) || (params[i] == '-' && i + 1 < n && is_digit(params[i + 1]));
        if (!starts) {
            ++i;
            continue;
        }
        const std::size_t begin = i;
        i += params[i] == '-' ? 1 : 0;
        while (i < n && is_digit(params[i])) {
            ++i;
        }
        if (i < n && params[i] == '.') {
            ++i;
            while (i < n && is_digit(params[i])) {
                ++i;
            }
        }
        // A run of this shape is always a plain decimal.
        const std::string_view number = params.substr(begin, i - begin);
        out[count] = parse_plain_decimal(number).value_or(0.0);
        if (infinite.empty() && std::isinf(out[count])) {
            infinite = number;
        }
        ++count;
    }
    if (count == wanted && !infinite.empty() && !too_large) {
        too_large = std::string(infinite);
    }
    return count;
}

// How a record is written: its fields in order, the word of its command line
// and the description of its report line. End records have neither fields
// nor parentheses and are written apart.
struct RecordText {
    std::vector<double> fields;
    std::string_view line_word;
    std::string_view description;
};

RecordText record_text(const VectorCommand& command) {
    if (const auto* c = std::get_if<MoveCommand>(&command)) {
        return {{c->x, c->y}, "move", "Move pen to specified position"};
    }
    if (const auto* c = std::get_if<LineToCommand>(&command)) {
        return {{c->x, c->y}, "lineto", "Draw straight line to specified position"};
    }
    if (const auto* c = std::get_if<BezierToCommand>(&command)) {
        return {{c->x1, c->y1, c->x2, c->y2, c->x, c->y}, "bezierto", "Draw cubic Bezier curve"};
    }
    if (const auto* c = std::get_if<QuadraticToCommand>(&command)) {
        return {{c->x1, c->y1, c->x, c->y}, "quadto", "Draw quadratic Bezier curve"};
    }
    if (const auto* c = std::get_if<CubicToCommand>(&command)) {
        return {{c->x1, c->y1, c->x2, c->y2, c->x, c->y}, "cubicto", "Draw cubic Bezier curve"};
    }
    return {{}, "end", "Close path (draw straight line back to start point)"};
}

std::string joined(const std::vector<double>& values, std::string_view separator) {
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

std::string box_line(const BoundingBox& box) {
    return "  Bounding box: (" + joined({box.min_x, box.min_y}, ", ") + ") to (" +
           joined({box.max_x, box.max_y}, ", ") + ")\n";
}

std::string report_command_line(const VectorCommand& command) {
    const RecordText text = record_text(command);
    std::string out(command_type_name(command));
    if (!std::holds_alternative<EndCommand>(command)) {
        out += "(" + joined(text.fields, ", ") + ")";
    }
    return out + " - " + std::string(text.description);
}

// svg_path_to_vector_path, noting the first number too large for a real.
VectorPath read_path_data(std::string_view d, std::optional<std::string>& too_large) {
    std::string upper(d);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    VectorPath path;
    std::array<double, 6> n{};
    const std::string_view text(upper);
    // One allocation: at most one command per M, L, C, Q or Z, and every
    // command but an end takes at least four characters ("M1-1").
    std::size_t makers = 0;
    std::size_t ends = 0;
    for (const char c : text) {
        makers += c == 'M' || c == 'L' || c == 'C' || c == 'Q' || c == 'Z' ? 1 : 0;
        ends += c == 'Z' ? 1 : 0;
    }
    path.commands.reserve(std::min(makers, ends + text.size() / 4) + 1);
    std::size_t pos = 0;
    while (pos < text.size() && !is_command_letter(text[pos])) {
        ++pos;
    }
    while (pos < text.size()) {
        const char letter = text[pos];
        const std::size_t begin = ++pos;
        while (pos < text.size() && !is_command_letter(text[pos])) {
            ++pos;
        }
        const std::string_view params = text.substr(begin, pos - begin);
        switch (letter) {
            case 'M':
                if (read_numbers(params, n, 2, too_large) == 2) {
                    path.add_command(MoveCommand{n[0], n[1]});
                }
                break;
            case 'L':
                if (read_numbers(params, n, 2, too_large) == 2) {
                    path.add_command(LineToCommand{n[0], n[1]});
                }
                break;
            case 'C':
                if (read_numbers(params, n, 6, too_large) == 6) {
                    path.add_command(BezierToCommand{n[0], n[1], n[2], n[3], n[4], n[5]});
                }
                break;
            case 'Q':
                if (read_numbers(params, n, 4, too_large) == 4) {
                    path.add_command(QuadraticToCommand{n[0], n[1], n[2], n[3]});
                }
                break;
            case 'Z':
                path.add_command(EndCommand{});
                break;
            default:
                break;
        }
    }
    if (path.commands.empty() || !std::holds_alternative<EndCommand>(path.commands.back())) {
        path.add_command(EndCommand{});
    }
    return path;
}

}  // namespace

std::vector<std::string> parse_svg_paths(std::string_view text) {
    std::vector<std::string> found;
    re2::StringPiece input(text);
    re2::StringPiece value;
    while (RE2::FindAndConsume(&input, path_tag_pattern(), &value)) {
        const std::string_view trimmed = trim_ascii_space(std::string_view(value.data(), value.size()));
        if (!trimmed.empty()) {
            found.emplace_back(trimmed);
        }
    }
    return found;
}

VectorPath svg_path_to_vector_path(std::string_view d) {
    std::optional<std::string> too_large;
    return read_path_data(d, too_large);
}

std::optional<std::string> svg_path_number_too_large(std::string_view d) {
    std::optional<std::string> too_large;
    read_path_data(d, too_large);
    return too_large;
}

std::string format_fixed1(double value) {
    if (std::isnan(value)) {
        return "nan";
    }
    // A double has at most 309 digits before the point.
    std::array<char, 400> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, 1);
    return std::string(buf.data(), res.ptr);
}

std::string svg_command_line(const VectorCommand& command) {
    const RecordText text = record_text(command);
    if (std::holds_alternative<EndCommand>(command)) {
        return std::string(text.line_word);
    }
    return std::string(text.line_word) + "(" + joined(text.fields, ",") + ")";
}

SvgLoadResult load_svg_file(const std::filesystem::path& file) {
    const std::string text = read_utf8_file(file);
    SvgLoadResult result;
    std::optional<std::string> ignored;
    for (const std::string& d : parse_svg_paths(text)) {
        result.paths.push_back(
            read_path_data(d, result.paths.empty() ? result.first_path_too_large : ignored));
    }
    console::line("Selected SVG file: " + file.string());
    console::line("Found " + std::to_string(result.paths.size()) + " path(s)");
    if (result.paths.empty()) {
        return result;
    }
    const VectorPath& first = result.paths.front();
    std::vector<std::string> lines;
    lines.reserve(first.commands.size());
    for (const VectorCommand& command : first.commands) {
        lines.push_back(svg_command_line(command));
    }
    console::line("Converted " + std::to_string(lines.size()) + " commands to string format");
    if (const auto [valid, message] = first.validate(); valid) {
        console::line("First path validation: Valid");
        console::line("First path commands: " + std::to_string(first.commands.size()));
        for (std::size_t i = 0; i < lines.size() && i < 5; ++i) {
            console::line("  Command " + std::to_string(i) + ": " + lines[i]);
        }
    } else {
        console::line("First path validation: " + message);
    }
    result.commands = std::move(lines);
    return result;
}

std::string svg_load_error_line(std::string_view error) {
    return "Error loading SVG file: " + std::string(error);
}

std::string svg_load_error_message(std::string_view error) {
    return "Failed to load SVG file: " + std::string(error);
}

std::string svg_paths_report(std::span<const VectorPath> paths) {
    std::string out;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const VectorPath& path = paths[i];
        const Point center = path.get_center_point();
        out += "VectorPath " + std::to_string(i + 1) + ":\n";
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
    return out;
}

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
