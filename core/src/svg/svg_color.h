#pragma once

// Colours, paints and opacities as CSS writes them.

#include <cstdint>
#include <optional>
#include <string_view>

namespace glass::svg_detail {

// A colour as CSS writes it (a keyword, #rgb, #rgba, #rrggbb, #rrggbbaa,
// rgb(), rgba(), hsl(), hsla(), currentColor): its alpha, or that it is the
// current colour, and whether it is black (red, green and blue all 0, so
// that a luminance mask of it hides everything). Nothing for text that is
// not a colour.
struct ColorValue {
    bool current = false;
    double alpha = 1.0;
    bool black = false;
};
std::optional<ColorValue> parse_color(std::string_view text);

// A fill: none, a colour, or a reference to a paint server with an optional
// fallback ("url(#g) red", "url(#g) none").
struct Paint {
    enum class Kind : std::uint8_t { none, color, reference };
    Kind kind = Kind::color;
    ColorValue color;
    std::string_view id;  // for a reference
    std::optional<ColorValue> fallback;
    bool fallback_none = false;
};
std::optional<Paint> parse_paint(std::string_view text);

// An opacity: a number or a percentage, held to 0..1.
std::optional<double> parse_opacity(std::string_view text);

}  // namespace glass::svg_detail
