#pragma once

// Stroke-path command text: one line such as "move(100, 100)" parsed into a
// command record, as the Custom Path panel, the designer and glassgen read
// their lines.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "glass/rejected_line.h"

namespace glass {

// One parameter of a path command: a whole number (written without point or
// exponent) or a real.
using PathNumber = std::variant<std::int64_t, double>;

// The value of a parameter as a real; whole numbers convert to the nearest
// double.
double to_real(const PathNumber& number);

// The text form of a parameter: whole numbers in plain digits; reals in the
// shortest decimal that reads back to the same value, with ".0" when they have
// no fraction, and as 1e+16 / 1e-05 when their decimal exponent is below -4 or
// 16 and above. Infinities read "inf" and "-inf", NaN "nan".
std::string format_path_number(const PathNumber& number);

// One parsed line of stroke-path text: "move", "lineto", "quadto", "cubicto"
// (also written as bezierto) or "end", with the parameters as written.
struct PathCommand {
    std::string name;
    std::vector<PathNumber> params;

    // name(p1, p2, ...); end reads end().
    std::string text() const;

    friend bool operator==(const PathCommand&, const PathCommand&) = default;
};

class PathParser {
public:
    // Parses one line such as "move(100, 100)" or "  end ". Surrounding ASCII
    // white space is ignored; command words are lower case and must touch
    // their "(". A whole number beyond 64 bits is refused; a real beyond the
    // double range reads as an infinity (the stroke field refuses it later),
    // one below it as zero.
    // Throws GlassError: "命令不能为空" for a blank line, otherwise
    // "解析命令失败: " followed by the fault.
    static PathCommand parse_command(std::string_view text);
};

struct PathCommandLines {
    std::vector<PathCommand> commands;
    std::vector<RejectedLine> rejected;
};

// Stroke-path commands from text lines: blank lines are skipped, a line the
// parser refuses is left out and returned among `rejected`.
PathCommandLines read_path_command_lines(std::span<const std::string> lines);

}  // namespace glass
