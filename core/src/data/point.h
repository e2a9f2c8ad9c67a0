#pragma once

namespace glass {

// A point of a path or an outline, in pixels; y grows downward.
struct Point {
    double x = 0.0;
    double y = 0.0;

    friend bool operator==(const Point&, const Point&) = default;
};

}  // namespace glass
