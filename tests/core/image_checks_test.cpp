#include "image_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <vector>

namespace glass::testing {
namespace {

// The distance of every cell to the nearest cell that is on, by trying them
// all.
std::vector<int> distances_by_search(const Mask& m) {
    std::vector<int> d(m.on.size(), m.width + m.height);
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            for (int oy = 0; oy < m.height; ++oy) {
                for (int ox = 0; ox < m.width; ++ox) {
                    if (m.at(ox, oy)) {
                        int& cell = d[static_cast<std::size_t>(y) * m.width + x];
                        cell = std::min(cell, std::max(std::abs(ox - x), std::abs(oy - y)));
                    }
                }
            }
        }
    }
    return d;
}

// The two sweeps give the distance the search gives: on a mask without a
// cell on, one cell, a row and random masks thin and dense.
TEST(ImageChecks, DistancesAreThoseToTheNearestCellOn) {
    struct Case {
        const char* what;
        int width;
        int height;
        // Per mille of cells on, for a random mask; -1 for the cells below.
        int density;
        std::vector<std::pair<int, int>> on;
    };
    const std::array cases{
        Case{"nothing on", 7, 5, -1, {}},
        Case{"a corner", 9, 6, -1, {{8, 5}}},
        Case{"the middle", 9, 9, -1, {{4, 4}}},
        Case{"a row and a point", 12, 8, -1, {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {10, 0}}},
        Case{"thin", 40, 30, 5, {}},
        Case{"dense", 33, 21, 300, {}},
        Case{"one column", 1, 17, 100, {}},
    };
    std::mt19937 random(20270104);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mask m{c.width, c.height, std::vector<std::uint8_t>(static_cast<std::size_t>(c.width) * c.height, 0)};
        if (c.density < 0) {
            for (const auto& [x, y] : c.on) {
                m.on[static_cast<std::size_t>(y) * c.width + x] = 1;
            }
        } else {
            std::uniform_int_distribution<int> per_mille(0, 999);
            for (auto& cell : m.on) {
                cell = per_mille(random) < c.density ? 1 : 0;
            }
        }
        EXPECT_EQ(distances(m), distances_by_search(m));
    }
}

}  // namespace
}  // namespace glass::testing
