// Colours, paints and opacities as CSS writes them.

#include "svg/svg_color.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "svg/svg_style.h"

namespace glass::svg_detail {
namespace {

// The colour keywords of CSS, sorted; all opaque but "transparent", which is
// read on its own.
constexpr std::string_view color_names[] = {
    "aliceblue",
    "antiquewhite",
    "aqua",
    "aquamarine",
    "azure",
    "beige",
    "bisque",
    "black",
    "blanchedalmond",
    "blue",
    "blueviolet",
    "brown",
    "burlywood",
    "cadetblue",
    "chartreuse",
    "chocolate",
    "coral",
    "cornflowerblue",
    "cornsilk",
    "crimson",
    "cyan",
    "darkblue",
    "darkcyan",
    "darkgoldenrod",
    "darkgray",
    "darkgreen",
    "darkgrey",
    "darkkhaki",
    "darkmagenta",
    "darkolivegreen",
    "darkorange",
    "darkorchid",
    "darkred",
    "darksalmon",
    "darkseagreen",
    "darkslateblue",
    "darkslategray",
    "darkslategrey",
    "darkturquoise",
    "darkviolet",
    "deeppink",
    "deepskyblue",
    "dimgray",
    "dimgrey",
    "dodgerblue",
    "firebrick",
    "floralwhite",
    "forestgreen",
    "fuchsia",
    "gainsboro",
    "ghostwhite",
    "gold",
    "goldenrod",
    "gray",
    "green",
    "greenyellow",
    "grey",
    "honeydew",
    "hotpink",
    "indianred",
    "indigo",
    "ivory",
    "khaki",
    "lavender",
    "lavenderblush",
    "lawngreen",
    "lemonchiffon",
    "lightblue",
    "lightcoral",
    "lightcyan",
    "lightgoldenrodyellow",
    "lightgray",
    "lightgreen",
    "lightgrey",
    "lightpink",
    "lightsalmon",
    "lightseagreen",
    "lightskyblue",
    "lightslategray",
    "lightslategrey",
    "lightsteelblue",
    "lightyellow",
    "lime",
    "limegreen",
    "linen",
    "magenta",
    "maroon",
    "mediumaquamarine",
    "mediumblue",
    "mediumorchid",
    "mediumpurple",
    "mediumseagreen",
    "mediumslateblue",
    "mediumspringgreen",
    "mediumturquoise",
    "mediumvioletred",
    "midnightblue",
    "mintcream",
    "mistyrose",
    "moccasin",
    "navajowhite",
    "navy",
    "oldlace",
    "olive",
    "olivedrab",
    "orange",
    "orangered",
    "orchid",
    "palegoldenrod",
    "palegreen",
    "paleturquoise",
    "palevioletred",
    "papayawhip",
    "peachpuff",
    "peru",
    "pink",
    "plum",
    "powderblue",
    "purple",
    "rebeccapurple",
    "red",
    "rosybrown",
    "royalblue",
    "saddlebrown",
    "salmon",
    "sandybrown",
    "seagreen",
    "seashell",
    "sienna",
    "silver",
    "skyblue",
    "slateblue",
    "slategray",
    "slategrey",
    "snow",
    "springgreen",
    "steelblue",
    "tan",
    "teal",
    "thistle",
    "tomato",
    "turquoise",
    "violet",
    "wheat",
    "white",
    "whitesmoke",
    "yellow",
    "yellowgreen",
};
// parse_color looks keywords up with a binary search, which is only right on a sorted list, so a
// name added out of order stops the build.
static_assert(std::ranges::is_sorted(color_names));

// Gives 0 to 15 for a hex digit of either case and -1 for anything else. The sums in parse_color
// use the result unchecked, so every digit has to be tested there first.
int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = lower_ascii(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// A number with an optional unit or percent sign, as a component of rgb() or
// hsl(): its value and whether it was a percentage.
struct Component {
    // The number as written, not scaled: "50%" is held as 50 with `percent` set, and whoever reads
    // it divides by 100.
    double value;
    bool percent;
};

// Reads the number at the front of the text, then judges whatever is left as its unit. Nothing
// comes back for text with no number or with an unknown unit, and the caller then rejects the
// whole colour.
std::optional<Component> parse_component(std::string_view text) {
    // std::from_chars takes a leading minus but not a leading plus, so the plus is dropped first.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan" without an error, hence the test for a finite value.
    // Empty text and numbers out of range come back as errors.
    if (error != std::errc{} || !std::isfinite(value)) {
        return std::nullopt;
    }
    const std::string_view unit = text.substr(static_cast<std::size_t>(end - text.data()));
    if (unit.empty()) {
        return Component{value, false};
    }
    if (unit == "%") {
        return Component{value, true};
    }
    // Angle units are accepted but not converted: "0.5turn" keeps the value 0.5. That is enough
    // for a hue, since neither the alpha nor the blackness of an hsl() colour depends on it.
    static constexpr std::string_view angles[] = {"deg", "rad", "grad", "turn"};
    for (const std::string_view angle : angles) {
        if (equals_ignoring_case(unit, angle)) {
            return Component{value, false};
        }
    }
    return std::nullopt;
}

// The name is compared exactly, so it must arrive in lower case; parse_color sees to that.
// `arguments` is the text between the brackets.
std::optional<ColorValue> parse_color_function(std::string_view name, std::string_view arguments) {
    if (name != "rgb" && name != "rgba" && name != "hsl" && name != "hsla") {
        return std::nullopt;
    }
    std::vector<Component> components;
    std::size_t pos = 0;
    while (pos < arguments.size()) {
        // Spaces, commas and slashes all separate alike, so "255, 0, 0, 0.5" and "255 0 0 / 50%"
        // both give four components.
        while (pos < arguments.size() &&
               (is_css_space(arguments[pos]) || arguments[pos] == ',' || arguments[pos] == '/')) {
            ++pos;
        }
        std::size_t end = pos;
        while (end < arguments.size() && !is_css_space(arguments[end]) && arguments[end] != ',' &&
               arguments[end] != '/') {
            ++end;
        }
        // Separators at the end leave an empty piece here, which is not a component.
        if (end > pos) {
            const auto component = parse_component(arguments.substr(pos, end - pos));
            if (!component) {
                return std::nullopt;
            }
            components.push_back(*component);
        }
        pos = end;
    }
    if (components.size() != 3 && components.size() != 4) {
        return std::nullopt;
    }
    ColorValue color;
    // rgb() is black when all three channels are 0, as numbers or percentages. For hsl() the
    // lightness alone decides: at 0 the colour is black whatever its hue and saturation.
    color.black = name.starts_with("rgb")
                      ? components[0].value == 0.0 && components[1].value == 0.0 && components[2].value == 0.0
                      : components[2].value == 0.0;
    if (components.size() == 4) {
        const Component alpha = components[3];
        // "50%" gives 0.5, and 1.5 is held to 1. With three components the alpha keeps its default
        // of 1.
        color.alpha = std::clamp(alpha.percent ? alpha.value / 100.0 : alpha.value, 0.0, 1.0);
    }
    return color;
}
}  // namespace

std::optional<ColorValue> parse_color(std::string_view text) {
    text = trim_css(text);
    // Past this test the text has at least one character, which front() and back() below rely on.
    if (text.empty()) {
        return std::nullopt;
    }
    if (text.front() == '#') {
        const std::string_view hex = text.substr(1);
        if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) {
            return std::nullopt;
        }
        if (!std::ranges::all_of(hex, [](char c) { return hex_value(c) >= 0; })) {
            return std::nullopt;
        }
        ColorValue color;
        // Only the colour digits decide blackness, not the alpha digits: "#0008" is black with a
        // partial alpha.
        const std::size_t digits = hex.size() <= 4 ? 3 : 6;
        color.black = std::ranges::all_of(hex.substr(0, digits), [](char c) { return c == '0'; });
        if (hex.size() == 4) {
            // A single digit stands for itself doubled, and 17 does that: 8 becomes 88 in hex,
            // 136, so the alpha is 136 / 255, about 0.53.
            color.alpha = hex_value(hex[3]) * 17 / 255.0;
        } else if (hex.size() == 8) {
            color.alpha = (hex_value(hex[6]) * 16 + hex_value(hex[7])) / 255.0;
        }
        return color;
    }
    const std::size_t open = text.find('(');
    if (open != std::string_view::npos) {
        // A closing bracket at the end also keeps the length below from wrapping: in "rgb(0,0,0)"
        // the bracket opens at 3 of 10 characters, leaving 10 - 3 - 2 = 5 for "0,0,0".
        if (text.back() != ')') {
            return std::nullopt;
        }
        return parse_color_function(lowered(trim_css(text.substr(0, open))),
                                    text.substr(open + 1, text.size() - open - 2));
    }
    // The longest keyword, "lightgoldenrodyellow", has 20 letters, so longer text cannot match and
    // is not copied into lower case. A longer keyword would need this limit raised.
    if (text.size() > 24) {
        return std::nullopt;
    }
    const std::string key = lowered(text);
    if (key == "currentcolor") {
        return ColorValue{true, 1.0};
    }
    if (key == "transparent") {
        return ColorValue{false, 0.0};
    }
    if (std::ranges::binary_search(color_names, std::string_view(key))) {
        return ColorValue{false, 1.0, key == "black"};
    }
    return std::nullopt;
}

// The id in the result is a view, not a copy, so the text passed in must outlive the Paint.
std::optional<Paint> parse_paint(std::string_view text) {
    text = trim_css(text);
    if (equals_ignoring_case(text, "none") || equals_ignoring_case(text, "context-fill") ||
        equals_ignoring_case(text, "context-stroke")) {
        return Paint{Paint::Kind::none, {}, {}, {}, false};
    }
    if (text.size() >= 4 && equals_ignoring_case(text.substr(0, 4), "url(")) {
        const std::size_t close = text.find(')');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        std::string_view target = trim_css(text.substr(4, close - 4));
        // The size test keeps a lone quote from counting as both ends, which would make the length
        // below wrap. For "url('#g') red" the target becomes "#g", the id "g" and the fallback
        // red.
        if (target.size() >= 2 && (target.front() == '"' || target.front() == '\'') &&
            target.back() == target.front()) {
            target = trim_css(target.substr(1, target.size() - 2));
        }
        Paint paint;
        paint.kind = Paint::Kind::reference;
        // Only a reference into this document can resolve.
        paint.id = target.starts_with('#') ? target.substr(1) : std::string_view{};
        const std::string_view fallback = trim_css(text.substr(close + 1));
        if (fallback.empty()) {
            return paint;
        }
        if (equals_ignoring_case(fallback, "none")) {
            paint.fallback_none = true;
            return paint;
        }
        paint.fallback = parse_color(fallback);
        // A fallback that cannot be read makes the whole paint invalid, not just the fallback.
        if (!paint.fallback) {
            return std::nullopt;
        }
        return paint;
    }
    const auto color = parse_color(text);
    if (!color) {
        return std::nullopt;
    }
    return Paint{Paint::Kind::color, *color, {}, {}, false};
}

std::optional<double> parse_opacity(std::string_view text) {
    text = trim_css(text);
    const auto component = parse_component(text);
    // parse_component accepts angle units, which an opacity may not have, so the last character
    // must belong to a number or be a percent sign. Empty text has already failed to parse, so
    // back() is not reached for it.
    if (!component ||
        (text.back() != '%' && !(text.back() >= '0' && text.back() <= '9') && text.back() != '.')) {
        return std::nullopt;
    }
    return std::clamp(component->percent ? component->value / 100.0 : component->value, 0.0, 1.0);
}

}  // namespace glass::svg_detail
