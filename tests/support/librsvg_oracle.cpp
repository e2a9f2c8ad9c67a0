/*
 * Draws an SVG by running rsvg-convert as a child process, and decides coverage geometrically for
 * comparison with that drawing. On the geometric side, `flattened_polygons` turns a path into
 * closed polygons and `inside_by_rule` tests points against them. `coverage_mismatches` takes a
 * point test as a callback and forgives disagreements beside an edge.
 */
#include "librsvg_oracle.h"

#include <cstdlib>
#include <fstream>
#include <variant>

#include "files/png_file.h"

namespace glass::testing {

bool librsvg_available() {
    return std::system("command -v rsvg-convert > /dev/null 2>&1") == 0;
}

std::optional<RgbaImage> librsvg_picture(std::string_view svg, const std::filesystem::path& folder) {
    const auto in = folder / "in.svg";
    const auto out = folder / "out.png";
    // The temporary stream closes at the end of this statement, so the file is written out before
    // rsvg-convert reads it.
    std::ofstream(in, std::ios::binary) << svg;
    const std::string command = "rsvg-convert -o '" + out.string() + "' '" + in.string() + "'";
    if (std::system(command.c_str()) != 0) {
        return std::nullopt;
    }
    return read_png_file(out, 4096, 4096);
}

std::vector<std::vector<Point>> flattened_polygons(const VectorPath& path) {
    std::vector<std::vector<Point>> out;
    std::vector<Point> current;
    Point start{};
    Point at{};
    const auto close = [&] {
        // Fewer than three points enclose no area, so such a subpath is dropped.
        if (current.size() > 2) {
            out.push_back(current);
        }
        current.clear();
    };
    for (const VectorCommand& command : path.commands) {
        // Drawing after an EndCommand goes on from the closed subpath's start, so that point opens
        // the next polygon. A repeated EndCommand leaves it alone there, and `close` drops it.
        if (current.empty() && !std::holds_alternative<MoveCommand>(command)) {
            current.push_back(start);
        }
        if (const auto* m = std::get_if<MoveCommand>(&command)) {
            close();
            start = at = {m->x, m->y};
            current.push_back(at);
        } else if (const auto* l = std::get_if<LineToCommand>(&command)) {
            at = {l->x, l->y};
            current.push_back(at);
        } else if (const auto* c = std::get_if<BezierToCommand>(&command)) {
            const auto points =
                VectorPath::_sample_bezier_curve(at, {c->x1, c->y1}, {c->x2, c->y2}, {c->x, c->y}, 64);
            current.insert(current.end(), points.begin() + 1, points.end());
            at = {c->x, c->y};
        } else if (const auto* q = std::get_if<QuadraticToCommand>(&command)) {
            const auto points = VectorPath::_sample_quadratic_curve(at, {q->x1, q->y1}, {q->x, q->y}, 64);
            current.insert(current.end(), points.begin() + 1, points.end());
            at = {q->x, q->y};
        } else if (std::holds_alternative<EndCommand>(command)) {
            close();
            at = start;
        }
    }
    close();
    return out;
}

bool inside_by_rule(const std::vector<std::vector<Point>>& polygons, FillRule rule, double x, double y) {
    int winding = 0;
    for (const auto& polygon : polygons) {
        for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
            const Point a = polygon[j];
            const Point b = polygon[i];
            // The half-open test counts a shared vertex once: at y = 5, an edge from 0 to 5 does
            // not cross but the next, from 5 to 10, does. It also skips horizontal edges, so the
            // division never sees b.y equal to a.y.
            if ((a.y > y) != (b.y > y) && x < a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y)) {
                winding += b.y > a.y ? 1 : -1;
            }
        }
    }
    // Two nested outlines running the same way give winding 2 inside the inner one: a hole by
    // evenodd, filled by the other rule.
    return rule == FillRule::evenodd ? winding % 2 != 0 : winding != 0;
}

int coverage_mismatches(const RgbaImage& drawn, int threshold,
                        const std::function<bool(double, double)>& ours, int& covered, std::string& first) {
    const auto alpha = [&](int x, int y) {
        return drawn.pixels[(static_cast<std::size_t>(y) * drawn.width + x) * 4 + 3];
    };
    covered = 0;
    int wrong = 0;
    for (int y = 0; y < drawn.height; ++y) {
        for (int x = 0; x < drawn.width; ++x) {
            const bool theirs = alpha(x, y) >= threshold;
            covered += theirs ? 1 : 0;
            if (ours(x + 0.5, y + 0.5) == theirs) {
                continue;
            }
            bool edge = false;
            for (int dy = -1; dy <= 1 && !edge; ++dy) {
                for (int dx = -1; dx <= 1 && !edge; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < drawn.width && ny < drawn.height) {
                        const int a = alpha(nx, ny);
                        // The pixel itself is among the nine tested, so its own partial alpha is
                        // enough to excuse it, as is a neighbour across the threshold.
                        edge = (a >= threshold) != theirs || (a > 0 && a < 255);
                    }
                }
            }
            if (!edge && wrong++ == 0) {
                first =
                    std::to_string(x) + "," + std::to_string(y) + (theirs ? " only librsvg" : " only ours");
            }
        }
    }
    return wrong;
}

}  // namespace glass::testing
