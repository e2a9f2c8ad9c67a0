// glassgen build's work: a manifest of 50 glasses written as C source and
// header, made from nothing, found up to date, and with one recipe edited.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "recipes/glass_manifest.h"

namespace {

namespace fs = std::filesystem;

// 50 recipes of the three parametric shapes, sizes from about 120 to 260
// pixels, and the manifest that lists them.
class Project {
public:
    // The process id in the name keeps two runs at the same time out of each other's folder.
    Project() : folder_(fs::temp_directory_path() / ("glass_manifest_bench_" + std::to_string(::getpid()))) {
        // Clears what an earlier process with the same id may have left behind.
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "recipes");
        std::string list;
        for (int i = 0; i < 50; ++i) {
            const std::string name = "g" + std::to_string(i);
            std::string body;
            // The shapes take turns: of the 50 recipes, 17 are circles, 17 rounded rectangles and
            // 16 rings.
            switch (i % 3) {
                case 0:
                    body = R"("shape": "circle", "radius": )" + std::to_string(60 + i) +
                           R"(, "strength": 50, "area": 100)";
                    break;
                case 1:
                    body = R"("shape": "rounded-rect", "radius": 20, "width": )" +
                           std::to_string(150 + 2 * i) + R"(, "height": )" + std::to_string(100 + i) +
                           R"(, "strength": 60, "area": 90)";
                    break;
                default:
                    body = R"("shape": "ring", "radius": )" + std::to_string(60 + i) +
                           R"(, "ring-width": 20, "strength": 40, "area": 100)";
                    break;
            }
            // The temporary stream closes at the end of the statement, so each recipe is flushed
            // before the next one is started.
            std::ofstream(folder_ / "recipes" / (name + ".json"))
                << R"({"format": "velmora-glass-recipe", "version": 1, )" << body << "}";
            // The comma goes in front of each entry but the first, as JSON allows none after the
            // last.
            list += std::string(list.empty() ? "" : ",\n") + R"({"recipe": "recipes/)" + name +
                    R"(.json", "output": "out/)" + name + R"(.c"})";
        }
        std::ofstream(folder_ / "glasses.json") << "{\"glasses\": [\n" << list << "\n]}";
    }
    ~Project() { fs::remove_all(folder_); }

    const fs::path& folder() const { return folder_; }

    // Reads the manifest afresh on each call, so parsing it is part of the measured time; the
    // per-glass results are dropped and the summary is returned.
    glass::BuildSummary build(unsigned jobs) const {
        const glass::Manifest manifest = glass::read_manifest(folder_ / "glasses.json", std::nullopt);
        glass::BuildOptions options;
        options.jobs = jobs;
        return glass::build_manifest(manifest, options, [](const glass::GlassBuildResult&) {});
    }

private:
    fs::path folder_;
};

void BM_Manifest50_FromNothing(benchmark::State& state) {
    const Project project;
    for (auto _ : state) {
        // Without the deletion a second pass would meet the outputs of the first; the clock is
        // stopped so that it isn't measured.
        state.PauseTiming();
        fs::remove_all(project.folder() / "out");
        state.ResumeTiming();
        benchmark::DoNotOptimize(project.build(static_cast<unsigned>(state.range(0))).made);
    }
}
// The argument is the number of jobs. Wall-clock time is reported because the main thread's CPU
// time would leave out work done on other threads.
BENCHMARK(BM_Manifest50_FromNothing)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Manifest50_UpToDate(benchmark::State& state) {
    const Project project;
    // This untimed build puts the outputs in place before the first measured pass.
    project.build(2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(project.build(static_cast<unsigned>(state.range(0))).up_to_date);
    }
}
BENCHMARK(BM_Manifest50_UpToDate)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Manifest50_OneRecipeEdited(benchmark::State& state) {
    const Project project;
    project.build(2);
    const fs::path edited = project.folder() / "recipes" / "g7.json";
    for (auto _ : state) {
        state.PauseTiming();
        // Only the file's time changes, not its text. It is renewed in each pass because the
        // previous pass's build ran after the last touch.
        fs::last_write_time(edited, fs::file_time_type::clock::now());
        state.ResumeTiming();
        benchmark::DoNotOptimize(project.build(static_cast<unsigned>(state.range(0))).made);
    }
}
BENCHMARK(BM_Manifest50_OneRecipeEdited)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
