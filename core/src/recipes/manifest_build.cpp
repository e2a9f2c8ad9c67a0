// The build of a manifest: each glass that is not up to date made on a pool
// of threads within a memory budget, and the stamps of what was made
// recorded.

#include "recipes/glass_manifest.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_map>
#include <variant>

#include "glass/errors.h"
#include "glass/file_write.h"
#include "glass/glass_buffer.h"
#include "glass/glass_output.h"
#include "glass/glass_recipe.h"
#include "recipes/glass_manifest_detail.h"
#include "recipes/manifest_stamps.h"
#include "support/overloaded.h"

namespace glass {
namespace {

namespace fs = std::filesystem;
using manifest_detail::escaped;
using manifest_detail::file_stamp;
using manifest_detail::glass_label;
using manifest_detail::in_quotes;
using manifest_detail::inputs_stamp;
using manifest_detail::output_of;
using manifest_detail::outputs_stamp;
using manifest_detail::read_stamps;
using manifest_detail::SharedStamps;
using manifest_detail::Stamp;

// How many glasses are made at once is bounded by their memory: each takes
// its estimated pixels from a budget of one largest glass, so a build on
// many threads never holds more than one largest glass's worth at a time.
class MemoryBudget {
public:
    static constexpr std::uint64_t total = max_glass_cells;

    void acquire(std::uint64_t cost) {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [&] { return used_ + cost <= total; });
        used_ += cost;
    }
    void release(std::uint64_t cost) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            used_ -= cost;
        }
        ready_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::uint64_t used_ = 0;
};

// The pixels a recipe's glass will have, as far as its numbers tell before it
// is made; outlines and strokes count as the largest glass.
std::uint64_t estimated_pixels(const GlassRecipe& recipe) {
    const auto square = [](long double side) {
        const long double pixels = side * side;
        return pixels < 0 || pixels > MemoryBudget::total ? MemoryBudget::total
                                                          : static_cast<std::uint64_t>(pixels) + 1;
    };
    return std::visit(
        Overloaded{
            [&](const CircleRecipe& r) { return square(2.0L * static_cast<long double>(r.radius) + 1); },
            [&](const RingRecipe& r) {
                return square(2.0L * static_cast<long double>(r.radius) +
                              static_cast<long double>(r.ring_width) + 2);
            },
            [&](const RoundedRectRecipe& r) {
                const long double pixels =
                    static_cast<long double>(r.width) * static_cast<long double>(r.height);
                return pixels < 0 || pixels > MemoryBudget::total ? MemoryBudget::total
                                                                  : static_cast<std::uint64_t>(pixels) + 1;
            },
            [](const auto&) { return MemoryBudget::total; },
        },
        recipe);
}

// glibc keeps what a thread frees in that thread's own arena, where the next
// glass, made on another thread, cannot reuse it: without giving it back,
// each thread would hold a largest glass's worth and the budget would not
// bound the peak. Called once a glass's memory is freed, before the budget
// lets the next one start.
void give_back_freed_memory() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

struct Job {
    const Manifest& manifest;
    const BuildOptions& options;
    const std::unordered_map<std::string, Stamp>& old_stamps;
    const SharedStamps& shared;
    MemoryBudget& budget;
};

GlassBuildResult build_one(const Job& job, const ManifestEntry& entry, std::optional<Stamp>& stamp) {
    GlassBuildResult result;
    result.entry = &entry;
    if (entry.problem) {
        result.reason = *entry.problem;
        return result;
    }
    try {
        std::shared_ptr<const GlassRecipe> recipe = entry.recipe;
        if (!recipe) {
            recipe = std::make_shared<const GlassRecipe>(read_recipe(entry.recipe_file));
            const auto* svg = std::get_if<SvgRecipe>(recipe.get());
            if (fs::path(svg ? svg->file : std::string()) != entry.svg_file) {
                result.reason = "the recipe " + in_quotes(entry.recipe_file.string()) +
                                " changed while the manifest was built";
                return result;
            }
        }
        const std::string inputs = inputs_stamp(entry, job.shared);
        if (const auto old = job.old_stamps.find(escaped(entry.output_text));
            old != job.old_stamps.end() && old->second.inputs == inputs &&
            old->second.outputs == outputs_stamp(entry)) {
            stamp = old->second;
            result.state = BuildState::up_to_date;
            return result;
        }
        if (job.options.dry_run) {
            result.state = BuildState::would_make;
            return result;
        }

        const std::uint64_t cost = estimated_pixels(*recipe);
        job.budget.acquire(cost);
        struct Release {
            MemoryBudget& budget;
            std::uint64_t cost;
            ~Release() {
                give_back_freed_memory();
                budget.release(cost);
            }
        } release{job.budget, cost};

        GlassOutcome outcome = make_glass(*recipe);
        result.console_lines.insert(result.console_lines.end(), outcome.notes.begin(), outcome.notes.end());
        result.console_lines.insert(result.console_lines.end(), outcome.warnings.begin(),
                                    outcome.warnings.end());
        for (const RejectedLine& rejected : outcome.left_out) {
            result.console_lines.push_back(left_out_text(rejected));
        }
        if (const Stopped* stopped = outcome.stopped()) {
            result.reason = stop_text(*stopped);
            return result;
        }
        const GlassBuffer& glass = *outcome.glass();
        fs::create_directories(entry.output.parent_path());
        GlassOutput output = output_of(entry, describe(*recipe));
        // A binary glass takes its highlight beside it, C source as a second array.
        output.highlight = outcome.highlight.has_value();
        write_glass(glass, output, outcome.highlight ? &*outcome.highlight : nullptr);
        result.state = BuildState::made;
        result.width = glass.width();
        result.height = glass.height();
        stamp = Stamp{inputs, outputs_stamp(entry)};
    } catch (const std::bad_alloc&) {
        result.reason = "not enough memory";
    } catch (const RangeError& e) {
        result.reason = std::string("value out of range: ") + e.what();
    } catch (const std::exception& e) {
        result.reason = e.what();
    }
    return result;
}

}  // namespace

BuildSummary build_manifest(const Manifest& manifest, const BuildOptions& options,
                            const std::function<void(const GlassBuildResult&)>& report) {
    const std::size_t count = manifest.entries.size();
    std::vector<BuildState> states(count, BuildState::failed);
    std::vector<std::optional<Stamp>> stamps(count);
    const fs::path stamps_path = stamp_file(manifest);
    const std::unordered_map<std::string, Stamp> old_stamps = read_stamps(stamps_path);
    const SharedStamps shared{file_stamp(manifest.file),
                              options.tool.empty() ? "" : file_stamp(options.tool)};
    MemoryBudget budget;
    const Job job{manifest, options, old_stamps, shared, budget};
    std::atomic<std::size_t> next{0};
    std::mutex reporting;
    auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            const GlassBuildResult result = build_one(job, manifest.entries[i], stamps[i]);
            states[i] = result.state;
            const std::lock_guard<std::mutex> lock(reporting);
            report(result);
        }
    };
    const std::size_t threads = std::min<std::size_t>(std::max(1u, options.jobs), count);
    std::vector<std::thread> workers;
    try {
        for (std::size_t t = 1; t < threads; ++t) {
            workers.emplace_back(work);
        }
    } catch (const std::system_error&) {
        // Fewer threads than asked: the ones running share the glasses.
    }
    work();
    for (std::thread& worker : workers) {
        worker.join();
    }

    BuildSummary summary;
    std::string stamp_text;
    for (std::size_t i = 0; i < count; ++i) {
        const ManifestEntry& entry = manifest.entries[i];
        switch (states[i]) {
            case BuildState::made:
                ++summary.made;
                break;
            case BuildState::would_make:
                ++summary.would_make;
                break;
            case BuildState::up_to_date:
                ++summary.up_to_date;
                break;
            case BuildState::failed:
                summary.failed.push_back(entry.output_text.empty() ? glass_label(entry) : entry.output_text);
                break;
        }
        if (stamps[i]) {
            stamp_text +=
                stamps[i]->inputs + " " + stamps[i]->outputs + " " + escaped(entry.output_text) + "\n";
        }
    }
    // Only what changed is recorded again; a build with nothing made leaves
    // the stamps as they are.
    if (!options.dry_run && summary.made > 0) {
        try {
            fs::create_directories(stamps_path.parent_path());
            write_file_atomically(
                stamps_path, {reinterpret_cast<const std::uint8_t*>(stamp_text.data()), stamp_text.size()});
        } catch (const std::exception& e) {
            // Without stamps the glasses are only made again next time.
            summary.notes.push_back(std::string("cannot record what was made: ") + e.what());
        }
    }
    return summary;
}

}  // namespace glass
