#pragma once

// Where a gradient shows paint: the stretches of its parameter where the
// alpha of its stops is above 0, so that what it fades to nothing is cut
// from the glass.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace glass::svg_detail {

// One stop: its offset (0..1, never below the one before) and its alpha
// (stop colour's alpha times stop-opacity).
struct GradientStop {
    double offset = 0.0;
    double alpha = 1.0;
};

// The least alpha that shows: any above 0.
inline constexpr double any_alpha = std::numeric_limits<double>::denorm_min();

// The stretches [from, to] of the gradient parameter where the paint's
// alpha, running straight between the stops, is `least` or more, in order
// and apart; beyond the first and last stop the ends' alphas go on (pad), as
// -inf and +inf. Empty when nothing shows.
std::vector<std::pair<double, double>> shown_spans(std::span<const GradientStop> stops,
                                                   double least = any_alpha);

// How a gradient goes on past its first and last stop.
enum class Spread : std::uint8_t { pad, reflect, repeat };

// Where a gradient shows paint over the parameter's range [lo, hi] when
// its stops go on by `spread`: for pad its shown spans; for repeat and
// reflect the spans within [0, 1] where it shows copied into every period
// that meets the range (reflect turns every other copy round), touching
// copies joined, and a span that reaches past an end of the range runs on to
// -inf or +inf there. A repeat runs from its last stop on to the first stop
// of the next period; a reflect holds its ends. Nothing when that takes more
// than `most` spans. Shown is an alpha of `least` or more.
std::optional<std::vector<std::pair<double, double>>> spread_spans(std::span<const GradientStop> stops,
                                                                   Spread spread, double lo, double hi,
                                                                   std::size_t most,
                                                                   double least = any_alpha);

// The least alpha of 8 bits that still shows after an opacity of `opacity`
// is laid over it, when `shown` shows after that: a viewer keeps 8 bits per
// step, rounds each product, and takes the opacity itself to 8 bits by
// truncating it from 16. 256 when nothing shows.
int least_shown_under(double opacity, int shown);

}  // namespace glass::svg_detail
