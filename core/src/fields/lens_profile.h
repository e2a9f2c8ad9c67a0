#pragma once

// Optical lens profiles: the distance field of a glass's outline, made once,
// and the refraction through a bezel surface over it, evaluated per pixel
// (docs/lens-profiles.md gives the formulas and their order).

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "data/point.h"
#include "glass/glass_buffer.h"
#include "glass/glass_recipe.h"
#include "glass/highlight.h"

namespace glass {

// The surface of an optical glass: an optical profile (never classic), its
// bezel width (above 0), its thickness (0 or more) and refractive index
// (above 1), all in pixels but the index.
struct LensSurface {
    LensProfile profile = LensProfile::circle;
    double bezel = 20.0;
    double thickness = 20.0;
    double index = 1.5;
};

// The light of a highlight: strength 0..100 and azimuth in degrees
// counterclockwise from the right (y grows downward, so 90 is from above).
struct LensLight {
    int highlight = 0;
    double light = 135.0;
};

// What the surface does at distance d from the outline (0 <= d < bezel):
// the deviation L along the inward direction, and sin(theta) of the
// surface's tilt, which the highlight uses.
struct LensStep {
    double shift = 0.0;
    double sine = 0.0;
};

// In this order, in double precision:
//   t = d / bezel (d < bezel, so t < 1); m = 1 - t
//   circle:   q = 1 - m*m, f = sqrt(q), f' = m / sqrt(q)
//   squircle: m2 = m*m, q = 1 - m2*m2, r = sqrt(sqrt(q)), f = r,
//             f' = (m2*m) / (r*r*r)
//   concave:  q = 1 - m*m, f = 1 - sqrt(q), f' = -(m / sqrt(q))
//   h = thickness * f; s = thickness * f' / bezel (left to right)
//   theta = atan(s); sine = sin(theta); theta_r = asin(sine / index)
//   L = h * tan(theta - theta_r)
// With thickness 0 there is no surface: L and sine are 0.
LensStep lens_step(const LensSurface& surface, double d);

// The azimuth's unit vector in pixel axes, (cos a, -sin a) with a in
// radians = degrees * (pi / 180).
Point light_direction(double degrees);

// The highlight alpha at a pixel of the bezel: with c = -sine * (ux * lx +
// uy * ly) (a Lambert term of the facet's normal for a light at the
// horizon), 0 where c <= 0, else trunc((255.0 * highlight / 100.0) * (c * c)).
std::uint8_t highlight_alpha(const LensStep& step, double ux, double uy, Point light, int highlight);

// The distance field of a glass: for every pixel inside its outline nearer
// than `reach` to it, the distance d to the outline and the unit direction
// (ux, uy) from the outline's nearest point to the pixel (inward). A pixel
// whose direction is undefined (on the outline, at a circle's centre, on a
// ridge between two equally near points facing each other) is left out, as
// are pixels outside the outline, in holes and at reach or beyond: theirs is
// the pair (0, 0). Made once per outline; a glass of any surface whose bezel
// is at most `reach` is then per-pixel arithmetic.
class LensField {
public:
    LensField() = default;
    LensField(int width, int height, double reach);

    int width() const { return width_; }
    int height() const { return height_; }
    double reach() const { return reach_; }
    // The pixels recorded.
    std::size_t size() const { return cells_.size(); }

    // Records pixel `cell` (y * width + x) at distance d with direction
    // (ux, uy); ignored at reach or beyond. Cells are added in any order,
    // each at most once, then finish() is called once.
    void add(std::size_t cell, double d, double ux, double uy);
    void finish();

    // The glass of the surface. Throws RangeError for an offset outside
    // -128..127 and GlassError for a bezel beyond the reach.
    GlassBuffer glass(const LensSurface& surface) const;

    // Whether every offset of the surface fits a signed byte.
    bool fits(const LensSurface& surface) const;

    // The largest whole thickness, up to the surface's own, whose glass fits
    // (offsets grow with the thickness).
    long long largest_fitting_thickness(const LensSurface& surface) const;

    // The highlight of the surface under the light.
    Highlight highlight(const LensSurface& surface, const LensLight& light) const;

    // The glass and, with a highlight above 0, its highlight, from one
    // evaluation of the surface per distance. Throws as glass().
    struct Made {
        GlassBuffer glass;
        std::optional<Highlight> highlight;
    };
    Made glass_and_highlight(const LensSurface& surface, const LensLight& light) const;

    struct Cell {
        std::uint32_t cell;
        std::uint32_t level;
        double ux;
        double uy;
    };
    std::span<const Cell> cells() const { return cells_; }
    std::span<const double> levels() const { return levels_; }

private:
    // The steps of the distinct distances below the bezel, in order.
    std::vector<LensStep> steps(const LensSurface& surface) const;
    GlassBuffer glass_of(std::span<const LensStep> step) const;
    Highlight highlight_of(std::span<const LensStep> step, const LensLight& light) const;

    int width_ = 0;
    int height_ = 0;
    double reach_ = std::numeric_limits<double>::infinity();
    // The distinct distances, ascending, and each recorded pixel with the
    // index of its distance: a surface's transcendental arithmetic is done
    // once per distance, not per pixel.
    std::vector<double> levels_;
    std::vector<Cell> cells_;
    std::vector<double> pending_;
};

// The circle of radius r on the classic circle's grid ((2r + 1) squared,
// centre (r, r)): d = r - sqrt(x*x + y*y) and (ux, uy) = (-x / sqrt(..),
// -y / sqrt(..)) at the offset (x, y) from the centre. Throws RangeError for
// a negative radius or a side beyond 65535 and GlassError beyond
// max_glass_cells.
LensField circle_lens_field(long long radius);

// The rounded rectangle of width x height pixels whose outline passes
// through the centres of its outermost pixels, with the classic generator's
// corner radius (half the longer side at most, refused beyond the shorter
// side), no more than half the shorter side less one half.
LensField rounded_rect_lens_field(long long radius, long long width, long long height);

// The ring of middle radius `radius` and width `ring_width` on the classic
// ring's grid: d is the distance to the nearer edge of the band (a band
// reaching the centre has its outer edge alone).
LensField ring_lens_field(long long radius, long long ring_width);

// The tube of a stroked centre path, on the classic stroke field's grid:
// d = stroke_width / 2 minus the distance to the path, the direction toward
// the path. Throws as stroke_field_bounds, and GlassError beyond
// max_stroke_field_visits.
LensField stroke_lens_field(std::span<const Point> center_path, double stroke_width);

// The most cell visits the lens field of an outline may take, counted
// before any is made: each edge visits the cells within the reach of it.
inline constexpr double max_lens_field_work = 1e9;

// Pieces of a drawing on one width x height grid, each a set of rings (an
// outer ring and its holes) in grid coordinates (pixel (x, y) is the point
// (x, y)), filled even-odd. A pixel belongs to the first piece that holds
// it; d is its distance to that piece's rings. Distances are exact within
// `reach`. Throws GlassError beyond max_lens_field_work.
LensField pieces_lens_field(std::span<const std::vector<std::vector<Point>>> pieces, int width, int height,
                            double reach);

// The nearest point of the rings to (x, y), found over every segment: the
// reference the fast field is checked against. `defined` is false where the
// direction is undefined.
struct OutlineNearest {
    double distance = 0.0;
    double ux = 0.0;
    double uy = 0.0;
    bool defined = false;
};
OutlineNearest nearest_outline_direct(std::span<const std::vector<Point>> rings, double x, double y);

}  // namespace glass
