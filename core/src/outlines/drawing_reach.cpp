#include "outlines/drawing_reach.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <exception>
#include <new>
#include <thread>
#include <utility>

#include "glass/errors.h"
#include "outlines/close_shape_detail.h"
#include "outlines/ray_index.h"

namespace glass {

DrawingLens lens_at(const DrawingReach& reach, double region) {
    DrawingLens lens;
    lens.width_ = reach.width;
    lens.height_ = reach.height;
    try {
        lens.pieces_ = reach.pieces;
        lens.owner_ = reach.owner;
        lens.curve_.assign(reach.owner.size(), 0.0f);
    } catch (const std::bad_alloc&) {
        throw GlassError("not enough memory for the glass of a drawing");
    }
    std::size_t cell = 0;
    for (int y = 0; y < reach.height; ++y) {
        for (int x = 0; x < reach.width; ++x, ++cell) {
            const std::uint32_t owner = reach.owner[cell];
            if (owner == no_drawing_piece) {
                continue;
            }
            // The ray from the piece's centroid to the cell, on the piece's
            // own grid, as its field was made.
            const DrawingLens::Piece& piece = reach.pieces[owner];
            const close_shape_detail::CellRay ray =
                close_shape_detail::cell_ray(x - piece.x0, y - piece.y0, reach.centroids[owner]);
            lens.curve_[cell] = close_shape_detail::reach_curve(reach.boundary[cell], ray.length, region);
        }
    }
    return lens;
}

namespace {

// Owned cells per run of a step: below this a thread costs more than it
// saves.
constexpr std::size_t cells_per_run = std::size_t{1} << 18;
constexpr unsigned most_runs = 4;

// Calls work(begin, end) over runs that split [0, count), the first on this
// thread and the others on threads of their own while the system gives them;
// work must not throw.
template <class Work>
void in_runs(std::size_t count, const Work& work) {
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t runs =
        std::min<std::size_t>({most_runs, hardware, (count + cells_per_run - 1) / cells_per_run});
    if (runs <= 1) {
        work(std::size_t{0}, count);
        return;
    }
    const auto begin = [&](std::size_t run) { return count / runs * run; };
    std::vector<std::thread> threads;
    threads.reserve(runs - 1);
    std::size_t run = 1;
    for (; run < runs; ++run) {
        try {
            threads.emplace_back(work, begin(run), run + 1 == runs ? count : begin(run + 1));
        } catch (const std::exception&) {
            break;
        }
    }
    // Runs the system gave no thread are made here, after the first.
    work(std::size_t{0}, begin(1));
    for (std::size_t left = run; left < runs; ++left) {
        work(begin(left), left + 1 == runs ? count : begin(left + 1));
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

}  // namespace

DrawingSteps::DrawingSteps(DrawingReach reach) : reach_(std::move(reach)) {
    try {
        const auto owned = static_cast<std::size_t>(
            std::count_if(reach_.owner.begin(), reach_.owner.end(),
                          [](std::uint32_t owner) { return owner != no_drawing_piece; }));
        cells_.reserve(owned);
        lengths_.reserve(owned);
        rows_.reserve(static_cast<std::size_t>(reach_.height) + 1);
        std::size_t cell = 0;
        for (int y = 0; y < reach_.height; ++y) {
            rows_.push_back(static_cast<std::uint32_t>(cells_.size()));
            for (int x = 0; x < reach_.width; ++x, ++cell) {
                const std::uint32_t owner = reach_.owner[cell];
                if (owner == no_drawing_piece) {
                    continue;
                }
                // The ray lens_at follows: from the piece's centroid, on the
                // piece's own grid.
                const DrawingLens::Piece& piece = reach_.pieces[owner];
                cells_.push_back(static_cast<std::uint32_t>(cell));
                lengths_.push_back(
                    close_shape_detail::cell_ray(x - piece.x0, y - piece.y0, reach_.centroids[owner]).length);
            }
        }
        rows_.push_back(static_cast<std::uint32_t>(cells_.size()));
        curves_.resize(owned);
    } catch (const std::bad_alloc&) {
        throw GlassError("not enough memory for the glass of a drawing");
    }
}

void DrawingSteps::_make_curves(double region) {
    in_runs(cells_.size(), [this, region](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            curves_[i] = close_shape_detail::reach_curve(reach_.boundary[cells_[i]], lengths_[i], region);
        }
    });
    curve_region_ = region;
}

bool DrawingSteps::_write_pairs(float ratio, std::uint8_t* pairs) const {
    std::atomic<bool> fit{true};
    in_runs(cells_.size(), [&](std::size_t begin, std::size_t end) {
        // Read through locals: the stores of bytes could alias any member.
        const std::uint32_t* const cells = cells_.data();
        const std::uint32_t* const rows = rows_.data();
        const float* const curves = curves_.data();
        const std::uint32_t* const owner = reach_.owner.data();
        const DrawingLens::Piece* const pieces = reach_.pieces.data();
        const auto width = static_cast<std::size_t>(reach_.width);
        const float max_ratio = ratio;
        // The row of the run's first cell.
        auto y = static_cast<std::size_t>(std::upper_bound(rows, rows + rows_.size(), begin) - rows) - 1;
        bool run_fits = true;
        for (std::size_t i = begin; i < end; ++i) {
            while (rows[y + 1] <= i) {
                ++y;
            }
            const std::size_t cell = cells[i];
            const int x = static_cast<int>(cell - y * width);
            // DrawingLens's conversion, in float, with the piece's own centre.
            const DrawingLens::Piece& piece = pieces[owner[cell]];
            const float r = max_ratio * curves[i];
            const float ndx = -static_cast<float>(x - piece.x0 - piece.width / 2);
            const float ndy = -static_cast<float>(static_cast<int>(y) - piece.y0 - piece.height / 2);
            const float tx = std::trunc(ndx * r);
            const float ty = std::trunc(ndy * r);
            if (!(tx >= -128.0f && tx <= 127.0f && ty >= -128.0f && ty <= 127.0f)) {
                run_fits = false;
                break;
            }
            pairs[2 * cell] = static_cast<std::uint8_t>(static_cast<std::int8_t>(tx));
            pairs[2 * cell + 1] = static_cast<std::uint8_t>(static_cast<std::int8_t>(ty));
        }
        if (!run_fits) {
            fit.store(false, std::memory_order_relaxed);
        }
    });
    return fit.load(std::memory_order_relaxed);
}

GlassBuffer DrawingSteps::glass(double region, double max_ratio) {
    if (curve_region_ != region) {
        _make_curves(region);
    }
    GlassBuffer buffer;
    try {
        buffer = GlassBuffer::zeroed(reach_.width, reach_.height);
    } catch (const std::bad_alloc&) {
        throw GlassError("not enough memory for the glass of a drawing");
    }
    if (!_write_pairs(close_shape_detail::to_float(max_ratio), buffer.pair_data())) {
        // An offset beyond the signed byte: the lens itself says which.
        return lens_at(reach_, region).glass(max_ratio);
    }
    return buffer;
}

}  // namespace glass
