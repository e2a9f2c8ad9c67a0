/*
 * Compares pictures pixel by pixel, makes repeatable random ones, and turns pictures into masks
 * whose shape can be measured. A test usually gets its mask from painted() and passes it on to be
 * grown, shrunk, measured for distances or split into regions. Masks are stored row by row, one
 * byte per cell at y * width + x. Neighbours outside the mask are read through Mask::at in some of
 * these functions, so they depend on its answer there. Nothing is kept between calls.
 */
#include "image_checks.h"

#include <algorithm>
#include <queue>
#include <random>
#include <string>

namespace glass::testing {
namespace {

std::string describe(const Pixel& p) {
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ", " +
           std::to_string(p[3]) + ")";
}

}  // namespace

Pixel pixel_at(const RgbaImage& image, int x, int y) {
    const std::uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

RgbaImage random_picture(int width, int height, std::uint32_t seed) {
    std::mt19937 random(seed);
    // Drawn as int because uniform_int_distribution does not accept 8-bit types. With the same
    // standard library a seed gives the same bytes again, alpha included.
    std::uniform_int_distribution<int> byte(0, 255);
    RgbaImage image = RgbaImage::filled(width, height, 0, 0, 0, 0);
    for (auto& b : image.pixels) {
        b = static_cast<std::uint8_t>(byte(random));
    }
    return image;
}

::testing::AssertionResult same_pixels(const RgbaImage& expected, const RgbaImage& actual) {
    if (expected.width != actual.width || expected.height != actual.height) {
        return ::testing::AssertionFailure() << "size " << actual.width << " x " << actual.height
                                             << ", expected " << expected.width << " x " << expected.height;
    }
    if (expected.pixels.size() != actual.pixels.size()) {
        return ::testing::AssertionFailure()
               << actual.pixels.size() << " bytes, expected " << expected.pixels.size();
    }
    long long differing = 0;
    std::string first;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const Pixel e = pixel_at(expected, x, y);
            const Pixel a = pixel_at(actual, x, y);
            // The count goes up for each differing pixel, but only the first in row order is
            // described.
            if (e != a && differing++ == 0) {
                first = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + describe(a) +
                        ", expected " + describe(e);
            }
        }
    }
    if (differing > 0) {
        return ::testing::AssertionFailure() << differing << " pixels differ; first: " << first;
    }
    return ::testing::AssertionSuccess();
}

namespace {

// Looks at the square of cells up to `by` away in each direction. Growing starts from false and
// stops at the first set cell; shrinking starts from true and stops at the first clear one. With
// by = 1 a lone cell grows to 3 x 3, and that block shrinks back to its centre. Results go to a
// copy, so changed cells do not influence later ones.
Mask morphed(const Mask& m, int by, bool grow) {
    Mask out = m;
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            bool result = !grow;
            for (int dy = -by; dy <= by && result == !grow; ++dy) {
                for (int dx = -by; dx <= by && result == !grow; ++dx) {
                    result = m.at(x + dx, y + dy);
                }
            }
            out.on[static_cast<std::size_t>(y) * m.width + x] = result ? 1 : 0;
        }
    }
    return out;
}

}  // namespace

Painted painted(const RgbaImage& picture) {
    // min_x and min_y start at the width and height, one past the last cell, so a picture without
    // paint keeps those values.
    Painted p{{picture.width, picture.height, std::vector<std::uint8_t>(picture.pixels.size() / 4, 0)},
              picture.width,
              picture.height};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // Any visible paint counts, a translucent one too.
            if (picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 4 + 3] > 0) {
                p.mask.on[static_cast<std::size_t>(y) * picture.width + x] = 1;
                p.min_x = std::min(p.min_x, x);
                p.min_y = std::min(p.min_y, y);
            }
        }
    }
    return p;
}

Mask grown(const Mask& m, int by) {
    return morphed(m, by, true);
}

Mask shrunk(const Mask& m, int by) {
    return morphed(m, by, false);
}

std::vector<int> distances(const Mask& m) {
    // Larger than any real distance: in a 4 x 3 mask it is 7, while the farthest cell is 3 away.
    // If no cell is set, each cell keeps it.
    const int none = m.width + m.height;
    std::vector<int> d(m.on.size(), none);
    const auto at = [&](int x, int y) -> int& { return d[static_cast<std::size_t>(y) * m.width + x]; };
    const auto relax = [&](int x, int y, int nx, int ny) {
        if (nx >= 0 && ny >= 0 && nx < m.width && ny < m.height) {
            at(x, y) = std::min(at(x, y), at(nx, ny) + 1);
        }
    };
    // Two sweeps over the eight neighbours give the distance in the larger
    // direction exactly.
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            if (m.at(x, y)) {
                at(x, y) = 0;
                continue;
            }
            relax(x, y, x - 1, y - 1);
            relax(x, y, x, y - 1);
            relax(x, y, x + 1, y - 1);
            relax(x, y, x - 1, y);
        }
    }
    // Runs backwards so that the neighbours below and to the right are already done. Set cells
    // keep their 0, since relax only lowers values.
    for (int y = m.height - 1; y >= 0; --y) {
        for (int x = m.width - 1; x >= 0; --x) {
            relax(x, y, x + 1, y + 1);
            relax(x, y, x, y + 1);
            relax(x, y, x - 1, y + 1);
            relax(x, y, x + 1, y);
        }
    }
    return d;
}

// Fills outwards from each set cell not yet seen. Cells sharing a side belong together, those
// touching only at a corner do not, and regions with fewer than `least` cells are dropped.
std::vector<std::vector<std::pair<int, int>>> regions(const Mask& m, std::size_t least) {
    std::vector<std::uint8_t> seen(m.on.size(), 0);
    std::vector<std::vector<std::pair<int, int>>> out;
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            if (!m.at(x, y) || seen[static_cast<std::size_t>(y) * m.width + x]) {
                continue;
            }
            std::vector<std::pair<int, int>> cells;
            std::queue<std::pair<int, int>> todo;
            todo.push({x, y});
            seen[static_cast<std::size_t>(y) * m.width + x] = 1;
            while (!todo.empty()) {
                const auto [cx, cy] = todo.front();
                todo.pop();
                cells.push_back({cx, cy});
                for (const auto& [nx, ny] :
                     {std::pair{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}}) {
                    // at() is asked first and must be false outside the mask, because the index
                    // into seen is valid only inside it.
                    if (m.at(nx, ny) && !seen[static_cast<std::size_t>(ny) * m.width + nx]) {
                        seen[static_cast<std::size_t>(ny) * m.width + nx] = 1;
                        todo.push({nx, ny});
                    }
                }
            }
            if (cells.size() >= least) {
                out.push_back(std::move(cells));
            }
        }
    }
    return out;
}

}  // namespace glass::testing
