/*
 * Turns stroke-path command text into records and records back into text. Parsing trims a line,
 * matches it against a table of prefixes, then splits what lies between the parentheses at commas
 * and reads each item as a whole number or a real. The first fault met ends the parse of that line
 * with a GlassError. The line-list reader catches that error line by line, so one bad line does
 * not stop the rest. Formatting keeps the two kinds of number apart: a finite real shows a point
 * or an exponent, a whole number neither.
 */
#include "fields/path_command.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

#include "glass/errors.h"
#include "support/text_number.h"
#include "support/user_text.h"

namespace glass {
namespace {

constexpr std::string_view parse_failure_prefix = "解析命令失败: ";

// Being noreturn lets parse_command end in a call to it without a return statement.
[[noreturn]] void parse_failure(std::string_view detail) {
    std::string message(parse_failure_prefix);
    message += detail;
    throw GlassError(message);
}

// Reads one parameter (see scan_number). Without point and exponent it is a
// whole number. Returns false when the text is not such a number.
bool read_number(std::string_view item, PathNumber& out) {
    const std::size_t n = item.size();
    bool whole = true;
    std::size_t exponent_at = n;
    if (!scan_number(item, whole, exponent_at)) {
        return false;
    }
    if (!whole) {
        out = scanned_real(item, exponent_at);
        return true;
    }
    // from_chars takes no leading plus.
    const std::string_view body = item[0] == '+' ? item.substr(1) : item;
    const char* last = body.data() + body.size();
    std::int64_t value = 0;
    const auto result = std::from_chars(body.data(), last, value);
    // Overflow throws here instead of returning false, so 9223372036854775808, one past the
    // largest value, is reported as out of range and not as an invalid number.
    if (result.ec == std::errc::result_out_of_range) {
        parse_failure("整数超出64位范围: " + excerpt(item));
    }
    if (result.ec != std::errc() || result.ptr != last) {
        return false;
    }
    out = value;
    return true;
}

// Parses the comma-separated list, keeping at most `wanted` values; returns
// how many items it held. A malformed list fails before the count is looked
// at, whatever the count.
std::size_t read_params(std::string_view list, std::size_t wanted, std::vector<PathNumber>& params) {
    // Without this check "move()" would be reported as having an empty item, since the loop below
    // sees one empty item in an empty list.
    if (trim_ascii_space(list).empty()) {
        parse_failure("参数列表为空");
    }
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        const std::size_t end = comma == std::string_view::npos ? list.size() : comma;
        const std::string_view item = trim_ascii_space(list.substr(start, end - start));
        // Catches a doubled, leading or trailing comma: in "1, 2," the last start equals the
        // list's size and yields an empty item. It also guarantees read_number a first character
        // to look at.
        if (item.empty()) {
            parse_failure("参数列表中有空项");
        }
        PathNumber number;
        if (!read_number(item, number)) {
            parse_failure("无效的数字: " + excerpt(item));
        }
        // Surplus items are still read and counted but not stored: "1, 2, 3" with two wanted
        // stores 1 and 2 and returns 3, while "1, 2, x" fails on the x.
        if (count < wanted) {
            params.push_back(number);
        }
        ++count;
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    return count;
}

struct CommandForm {
    std::string_view prefix;
    std::string_view name;
    std::size_t count;
    std::string_view count_message;
};

// Each prefix includes its "(", and none begins another, so the order of the rows does not matter.
// Both cubic spellings yield the name "cubicto", which is also what text() then prints.
constexpr std::array<CommandForm, 5> command_forms{{
    {"move(", "move", 2, "move命令需要2个参数: x, y"},
    {"lineto(", "lineto", 2, "lineto命令需要2个参数: x, y"},
    {"quadto(", "quadto", 4, "quadto命令需要4个参数: x1, y1, x, y"},
    {"cubicto(", "cubicto", 6, "(cubic/bezier)to命令需要6个参数: x1, y1, x2, y2, x, y"},
    {"bezierto(", "cubicto", 6, "(cubic/bezier)to命令需要6个参数: x1, y1, x2, y2, x, y"},
}};

// Shortest round-trip digits of a finite real in the way the command list
// shows them: fixed notation for decimal exponents -4 to 15, else d.ddde+XX.
std::string format_real(double value) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    // The longest shortest-form double, such as -1.7976931348623157e+308, takes 24 characters, so
    // the conversion cannot run out of room.
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    const std::string_view scientific(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    const std::size_t e = scientific.find('e');
    int exponent = 0;
    // from_chars accepts a minus but no plus, so the plus of "e+02" is stepped over.
    std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+' ? 1 : 0),
                    scientific.data() + scientific.size(), exponent);
    if (exponent < -4 || exponent >= 16) {
        return std::string(scientific);
    }

    std::string sign;
    std::string digits;
    // Splits the mantissa into sign and bare digits: -1.25e+02 leaves "-", "125" and exponent 2.
    for (char c : scientific.substr(0, e)) {
        if (c == '-') {
            sign.assign(1, '-');
        } else if (c != '.') {
            digits += c;
        }
    }
    std::string text = sign;
    // 1.25e-03 gets two zeros after "0." and becomes 0.00125.
    if (exponent < 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        text += digits;
        return text;
    }
    const std::size_t int_digits = static_cast<std::size_t>(exponent) + 1;
    // 1.5e+03 has two digits for four integer places, so two zeros and ".0" give 1500.0. Zero
    // comes out as 0.0.
    if (digits.size() <= int_digits) {
        text += digits;
        text.append(int_digits - digits.size(), '0');
        text += ".0";
    } else {
        // 1.255e+02 is cut after three digits, giving 125.5.
        text += digits.substr(0, int_digits);
        text += '.';
        text += digits.substr(int_digits);
    }
    return text;
}

}  // namespace

double to_real(const PathNumber& number) {
    return std::visit([](auto value) { return static_cast<double>(value); }, number);
}

std::string format_path_number(const PathNumber& number) {
    if (const auto* whole = std::get_if<std::int64_t>(&number)) {
        return std::to_string(*whole);
    }
    return format_real(std::get<double>(number));
}

std::string PathCommand::text() const {
    std::string out = name;
    out += '(';
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (i > 0) {
            out += ", ";
        }
        out += format_path_number(params[i]);
    }
    out += ')';
    return out;
}

PathCommand PathParser::parse_command(std::string_view text) {
    const std::string_view line = trim_ascii_space(text);
    if (line.empty()) {
        throw GlassError("命令不能为空");
    }
    for (const CommandForm& form : command_forms) {
        // The line must be longer than the prefix so that the length computed below cannot wrap
        // below zero; "move()" gives exactly 0.
        if (line.size() > form.prefix.size() && line.starts_with(form.prefix) && line.ends_with(')')) {
            const std::string_view list =
                line.substr(form.prefix.size(), line.size() - form.prefix.size() - 1);
            PathCommand command{std::string(form.name), {}};
            command.params.reserve(form.count);
            // A fault inside the list throws before the counts are compared. On a mismatch the
            // partly filled command is dropped by the throw.
            if (read_params(list, form.count, command.params) != form.count) {
                parse_failure(form.count_message);
            }
            return command;
        }
    }
    if (line == "end") {
        return PathCommand{"end", {}};
    }
    parse_failure("未知命令格式: " + excerpt(line));
}

PathCommandLines read_path_command_lines(std::span<const std::string> lines) {
    PathCommandLines read;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (trim_ascii_space(lines[i]).empty()) {
            continue;
        }
        // Only GlassError is turned into a rejected entry; other exceptions, such as a failed
        // allocation, leave the function.
        try {
            read.commands.push_back(PathParser::parse_command(lines[i]));
        } catch (const GlassError& e) {
            // The index is zero-based and counts blank lines too: for "", "foo", "end" the
            // rejected entry has index 1, and only "end" becomes a command.
            read.rejected.push_back(RejectedLine{i, e.what()});
        }
    }
    return read;
}

}  // namespace glass
