#pragma once

// Choosing several elements of a drawing: by number and range, by id, by
// Inkscape layer and by fill colour.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glass {

struct SvgElement;

// A list of paths and ids, "2,5-7,id:logo": numbers counted from 1, ranges
// low-high (low at most high), ids after "id:", items apart by commas with
// spaces allowed around them.
struct SvgChoiceList {
    std::vector<std::pair<long long, long long>> ranges;
    std::vector<std::string> ids;
};

// The list, or nothing for text that is not one (a single number is one).
std::optional<SvgChoiceList> parse_svg_choice_list(std::string_view text);

// Whether a fill as declared is the colour asked for: #rgb and #rrggbb by
// value, without regard to case; anything else as written, without regard
// to case.
bool svg_fill_is(std::string_view declared, std::string_view wanted);

}  // namespace glass
