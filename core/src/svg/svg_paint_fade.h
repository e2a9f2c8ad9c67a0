#pragma once

// Where a gradient shows paint: the stretches of its parameter where the
// alpha of its stops is above 0, so that what it fades to nothing is cut
// from the glass.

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

// The stretches [from, to] of the gradient parameter where the paint's
// alpha is above 0, in order and apart; beyond the first and last stop the
// ends' alphas go on (pad), as -inf and +inf. Empty when nothing shows.
std::vector<std::pair<double, double>> shown_spans(std::span<const GradientStop> stops);

}  // namespace glass::svg_detail
