// Real icons and clip art as designers draw them, strokes and all, judged
// against librsvg: no glass where librsvg shows nothing (beyond its
// anti-aliased edge) and glass in every piece it shows. The files are picked
// by a fixed rule from the packages scripts/setup.sh --test installs.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "files/png_file.h"
#include "glass/glass_buffer.h"
#include "glassgen_runner.h"
#include "image_checks.h"

namespace glass::testing {
namespace {

namespace fs = std::filesystem;

struct Collection {
    const char* name;
    fs::path root;
    // Files above this size are left to the benchmarks: the rule picks what
    // a CI run can judge in seconds.
    std::uintmax_t max_bytes;
    int count;
    // One scale for the whole collection: icons drawn for 16 to 48 pixels
    // at 4, clip art of a few hundred at a half.
    double scale;
};

const Collection collections[] = {
    {"breeze", "/usr/share/icons/breeze", 8 * 1024, 50, 4.0},
    {"Adwaita", "/usr/share/icons/Adwaita", 8 * 1024, 50, 4.0},
    {"openclipart", "/usr/share/openclipart/svg", 40 * 1024, 50, 0.5},
};

// Files that cannot be judged this way, each with its reason.
struct Excluded {
    const char* path;
    const char* why;
};
const Excluded excluded[] = {
    // No width, height or viewBox: librsvg sizes its picture by its own
    // measure of what is drawn (its text too), so its pixels cannot be set
    // against the glass's.
    {"/usr/share/openclipart/svg/signs_and_symbols/barcode_ean13.svg", "a page of no stated size"},
    {"/usr/share/openclipart/svg/signs_and_symbols/barcode_upca.svg", "a page of no stated size"},
};

// The rule: every regular .svg file (links are the same drawings again)
// within the size, in the order of their paths, every k-th so that `count`
// are taken from the whole range; then the excluded ones are left out.
std::vector<fs::path> picked(const Collection& c) {
    std::vector<fs::path> all;
    std::error_code error;
    for (fs::recursive_directory_iterator it(c.root, error), end; !error && it != end; it.increment(error)) {
        if (it->is_symlink() || !it->is_regular_file() || it->path().extension() != ".svg" ||
            it->file_size() > c.max_bytes) {
            continue;
        }
        all.push_back(it->path());
    }
    std::ranges::sort(all);
    std::vector<fs::path> out;
    const std::size_t step = std::max<std::size_t>(1, all.size() / static_cast<std::size_t>(c.count));
    for (std::size_t i = 0; i < all.size() && out.size() < static_cast<std::size_t>(c.count); i += step) {
        if (std::ranges::none_of(excluded, [&](const Excluded& e) { return all[i] == e.path; })) {
            out.push_back(all[i]);
        }
    }
    return out;
}

int run_quietly(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Verdict {
    fs::path file;
    // Empty when the glass holds; otherwise what is wrong.
    std::string fault;
    // The tool's line when it refuses the file, and whether it said it in
    // one line.
    std::string refused;
    // The strength the tool named when 100 was too strong for the byte.
    int strength = 100;
    int pieces = 0;
    // Pieces too small for their lens to move a pixel at that strength.
    int too_small = 0;
};

Verdict judge(const fs::path& file, double scale, const fs::path& folder) {
    Verdict v;
    v.file = file;
    fs::create_directories(folder);
    const std::string s = std::to_string(scale);
    const fs::path drawn_png = folder / "drawn.png";
    const fs::path glass_bin = folder / "glass.bin";
    const fs::path err = folder / "stderr.txt";
    if (run_quietly("rsvg-convert -z " + s + " -o '" + drawn_png.string() + "' '" + file.string() +
                    "' 2> /dev/null") != 0) {
        v.fault = "rsvg-convert cannot draw it";
        return v;
    }
    const auto make_glass = [&](int strength) {
        return run_quietly("'" GLASSGEN_PATH "' svg '" + file.string() + "' --path all --scale " + s +
                           " --strength " + std::to_string(strength) + " --area 100 -o '" +
                           glass_bin.string() + "' > /dev/null 2> '" + err.string() + "'");
    };
    int rc = make_glass(v.strength);
    if (rc != 0) {
        // Too strong for the signed byte: the strength the line names.
        const std::string line = read_text(err);
        const auto at = line.find("; strength ");
        if (at != std::string::npos) {
            v.strength = std::atoi(line.c_str() + at + 11);
            rc = make_glass(v.strength);
        }
    }
    if (rc != 0) {
        const std::vector<std::string> lines = lines_of(read_text(err));
        v.refused = lines.empty() ? std::string("(nothing said)") : lines.back();
        if (rc != 1 || lines.empty()) {
            v.fault = "refused with exit " + std::to_string(rc) + " and " + std::to_string(lines.size()) +
                      " lines: " + v.refused;
        }
        return v;
    }
    const GlassBuffer glass = GlassBuffer::from_bytes(read_bytes(glass_bin));
    const RgbaImage drawn = read_png_file(drawn_png, 8192, 8192);

    const Painted paint = painted(drawn);
    const Mask& shown = paint.mask;
    const int min_x = paint.min_x;
    const int min_y = paint.min_y;
    if (glass.width() == 0 || min_x == drawn.width) {
        if (glass.width() != 0 || min_x != drawn.width) {
            v.fault = "glass of " + std::to_string(glass.width()) + " x " + std::to_string(glass.height()) +
                      " where librsvg shows " + (min_x == drawn.width ? "nothing" : "a drawing");
        }
        return v;
    }
    // The glass's cell (0, 0) lies at the top left corner of what is shown,
    // which librsvg's first covered pixel meets to within a pixel: the place
    // of the three that leaves the fewest offsets outside.
    const Mask near = grown(shown, 2);
    const auto offset_at = [&](int gx, int gy) {
        const std::uint8_t* p = glass.pair_data() + 2 * (static_cast<std::size_t>(gy) * glass.width() + gx);
        return std::max(std::abs(static_cast<std::int8_t>(p[0])), std::abs(static_cast<std::int8_t>(p[1])));
    };
    int best_outside = -1;
    int best_dx = 0;
    int best_dy = 0;
    for (int sy = -1; sy <= 1; ++sy) {
        for (int sx = -1; sx <= 1; ++sx) {
            int outside = 0;
            for (int gy = 0; gy < glass.height(); ++gy) {
                for (int gx = 0; gx < glass.width(); ++gx) {
                    if (offset_at(gx, gy) != 0 && !near.at(min_x + sx + gx, min_y + sy + gy)) {
                        ++outside;
                    }
                }
            }
            if (best_outside < 0 || outside < best_outside) {
                best_outside = outside;
                best_dx = sx;
                best_dy = sy;
            }
        }
    }
    if (best_outside > 0) {
        v.fault = std::to_string(best_outside) + " offsets where librsvg shows nothing";
        return v;
    }
    Mask offsets{drawn.width, drawn.height, std::vector<std::uint8_t>(shown.on.size(), 0)};
    for (int gy = 0; gy < glass.height(); ++gy) {
        for (int gx = 0; gx < glass.width(); ++gx) {
            const int x = min_x + best_dx + gx;
            const int y = min_y + best_dy + gy;
            if (x >= 0 && y >= 0 && x < drawn.width && y < drawn.height && offset_at(gx, gy) != 0) {
                offsets.on[static_cast<std::size_t>(y) * drawn.width + x] = 1;
            }
        }
    }
    // Every piece librsvg shows, away from its anti-aliased edge, has
    // offsets of its own.
    for (const auto& cells : regions(shrunk(shown, 2), 30)) {
        ++v.pieces;
        // A lens moves a cell by its distance from the piece's centre times
        // strength / 500 at most: a piece whose half side gives less than
        // two pixels may truncate to no offset at all.
        int lo_x = cells.front().first;
        int hi_x = lo_x;
        int lo_y = cells.front().second;
        int hi_y = lo_y;
        for (const auto& [x, y] : cells) {
            lo_x = std::min(lo_x, x);
            hi_x = std::max(hi_x, x);
            lo_y = std::min(lo_y, y);
            hi_y = std::max(hi_y, y);
        }
        if ((std::max(hi_x - lo_x, hi_y - lo_y) + 5) / 2.0 * v.strength / 500.0 < 2.0) {
            ++v.too_small;
            continue;
        }
        if (std::ranges::none_of(cells, [&](const auto& c) { return offsets.at(c.first, c.second); })) {
            v.fault = "the piece of " + std::to_string(cells.size()) + " pixels at (" +
                      std::to_string(cells.front().first) + ", " + std::to_string(cells.front().second) +
                      ") has no glass";
            return v;
        }
    }
    return v;
}

TEST(RealFiles, IconsAndClipArtWithStrokesAsLibrsvgShowsThem) {
    if (std::system("command -v rsvg-convert > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    }
    struct Job {
        fs::path file;
        double scale;
    };
    std::vector<Job> jobs;
    for (const Collection& c : collections) {
        ASSERT_TRUE(fs::is_directory(c.root)) << c.root << " (scripts/setup.sh --test installs it)";
        const std::vector<fs::path> files = picked(c);
        EXPECT_GE(files.size() + std::size(excluded), static_cast<std::size_t>(c.count)) << c.name;
        for (const fs::path& f : files) {
            jobs.push_back({f, c.scale});
        }
    }
    const fs::path dir = fs::temp_directory_path() / ("glassgen_real_files_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::vector<Verdict> verdicts(jobs.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            verdicts[i] = judge(jobs[i].file, jobs[i].scale, dir / std::to_string(i));
        }
    };
    // Two at a time: each file is two programs' work, which CI's two cores
    // share.
    std::thread other(work);
    work();
    other.join();
    fs::remove_all(dir);

    int judged = 0;
    int refused = 0;
    int weaker = 0;
    int pieces = 0;
    int too_small = 0;
    for (const Verdict& v : verdicts) {
        EXPECT_TRUE(v.fault.empty()) << v.file << ": " << v.fault;
        if (!v.refused.empty()) {
            ++refused;
            std::printf("refused: %s: %s\n", v.file.c_str(), v.refused.c_str());
        } else if (v.fault.empty()) {
            ++judged;
        }
        if (v.strength != 100) {
            ++weaker;
        }
        pieces += v.pieces;
        too_small += v.too_small;
    }
    std::printf(
        "%zu files: %d judged (%d pieces, %d too small for a lens to show), %d refused in one "
        "line, %d at the strength the tool named\n",
        verdicts.size(), judged, pieces, too_small, refused, weaker);
    ::testing::Test::RecordProperty("files", static_cast<int>(verdicts.size()));
    ::testing::Test::RecordProperty("refused", refused);
    EXPECT_GE(judged, 100);
}

// Clip art drawn only with strokes (nothing in it is filled): its glass is
// its strokes, as librsvg draws them.
TEST(RealFiles, ClipArtDrawnOnlyWithStrokes) {
    if (std::system("command -v rsvg-convert > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    }
    const fs::path root = "/usr/share/openclipart/svg";
    const char* const files[] = {
        "computer/icons/flat-theme/action/border_all.svg",
        "computer/icons/flat-theme/action/guides_horizontal.svg",
        "computer/icons/flat-theme/action/line_line_arrow_end.svg",
        "computer/icons/flat-theme/action/music_fullnote.svg",
        "computer/icons/flat-theme/action/pen_width9.svg",
        "computer/icons/flat-theme/applications/kmplot.svg",
        "decorations/flourish_one_vertical_01.svg",
        "geography/cantabria_01.svg",
    };
    const fs::path dir = fs::temp_directory_path() / ("glassgen_stroked_files_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* name : files) {
        SCOPED_TRACE(name);
        const fs::path file = root / name;
        ASSERT_TRUE(fs::exists(file)) << "(scripts/setup.sh --test installs openclipart-svg)";
        // Without its strokes the file shows nothing.
        EXPECT_EQ(run_quietly("'" GLASSGEN_PATH "' svg '" + file.string() + "' --path all --no-strokes -o '" +
                              (dir / "none.bin").string() + "' > /dev/null 2> '" +
                              (dir / "err.txt").string() + "'"),
                  1);
        EXPECT_NE(read_text(dir / "err.txt").find("has nothing a viewer fills"), std::string::npos)
            << read_text(dir / "err.txt");
        const Verdict v = judge(file, 2.0, dir / "judged");
        EXPECT_TRUE(v.refused.empty()) << v.refused;
        EXPECT_TRUE(v.fault.empty()) << v.fault;
        EXPECT_GT(v.pieces - v.too_small, 0) << "no piece large enough to judge";
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace glass::testing
