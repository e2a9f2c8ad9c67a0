#pragma once

// librsvg as the oracle of what a viewer draws: its rendering of a file, and
// the flattened outlines ours are compared with.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "glass/image.h"
#include "data/point.h"
#include "outlines/vector_path.h"

namespace glass::testing {

// Whether rsvg-convert (librsvg2-bin) can be run.
bool librsvg_available();

// rsvg-convert's picture of the SVG text at 100 %, drawn in `folder`; nothing
// when it fails.
std::optional<RgbaImage> librsvg_picture(std::string_view svg, const std::filesystem::path& folder);

// The records as closed polygons, one per subpath, curves flattened finely
// (64 steps): the oracle's own reading of an outline, not the tool's.
std::vector<std::vector<Point>> flattened_polygons(const VectorPath& path);

// Whether (x, y) is inside the polygons by the rule, from the winding number.
bool inside_by_rule(const std::vector<std::vector<Point>>& polygons, FillRule rule, double x, double y);

// Compares `ours` (whether a pixel centre is covered) with librsvg's
// coverage (alpha at or above `threshold`); a pixel next to an edge, where
// librsvg's anti-aliasing shows the edge, may differ. Returns how many
// pixels differ elsewhere, and counts librsvg's covered pixels in `covered`.
// The first such pixel is described in `first`.
int coverage_mismatches(const RgbaImage& drawn, int threshold,
                        const std::function<bool(double, double)>& ours, int& covered, std::string& first);

}  // namespace glass::testing
