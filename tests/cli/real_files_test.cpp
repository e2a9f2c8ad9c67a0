// Real icons and clip art as designers draw them, strokes and all, judged
// against librsvg's picture of the same page at the same scale, the glass
// laid where the core says its cell (0, 0) lies: no offset where librsvg
// shows nothing and glass in every piece it shows. The files are picked by a
// fixed rule from the packages scripts/setup.sh --test installs.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "files/png_file.h"
#include "glass/glass_buffer.h"
#include "glass/glass_recipe.h"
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

// The recipe `glassgen svg FILE --path all --scale S --strength N --area 100`
// makes: the whole drawing, strokes and all, on its page.
SvgRecipe whole_drawing(const fs::path& file, double scale, int strength) {
    SvgRecipe recipe;
    recipe.file = file.string();
    recipe.scale = scale;
    recipe.strength = strength;
    recipe.area = 100;
    recipe.all_paths = true;
    recipe.strokes = true;
    recipe.crop = true;
    return recipe;
}

// How far from the true outline the glass's cells may lie. Cell (x, y) is
// the page point (origin + x, origin + y), tested against an outline whose
// points are truncated onto the grid, and a piece's own grid is laid onto
// the drawing's at its truncated place: the glass's outline lies up to one
// cell up and left of the true one for each, so a cell that is glass has
// paint within [point, point + 2] on each axis. A point on a pixel's edge
// touches the pixels on both sides.
constexpr double truncation_reach = 2.0;

// The page pixels lo..hi that librsvg may paint for the glass cell at page
// coordinate `at`, on one axis.
std::array<int, 2> pixels_of(double at) {
    return {static_cast<int>(std::ceil(at)) - 1, static_cast<int>(std::floor(at + truncation_reach))};
}

struct Verdict {
    fs::path file;
    // Empty when the glass holds; otherwise what is wrong.
    std::string fault;
    // The tool's line when it refuses the file, in one line.
    std::string refused;
    // The strength the tool named when 100 was too strong for the byte.
    int strength = 100;
    int pieces = 0;
    // Pieces too small for their lens to move a pixel at that strength.
    int too_small = 0;
    // How many pixels away from librsvg's paint the offset farthest from it
    // lies, from the pixels its cell's point touches (-1 without offsets).
    int farthest = -1;
};

// The glass of `file` at `scale` judged against librsvg's picture; with
// `through_glassgen` glassgen must write the same bytes for its command line.
Verdict judge(const fs::path& file, double scale, const fs::path& folder, bool through_glassgen) {
    Verdict v;
    v.file = file;
    fs::create_directories(folder);
    const std::string s = std::to_string(scale);
    const fs::path drawn_png = folder / "drawn.png";
    if (run_quietly("rsvg-convert -z " + s + " -o '" + drawn_png.string() + "' '" + file.string() +
                    "' 2> /dev/null") != 0) {
        v.fault = "rsvg-convert cannot draw it";
        return v;
    }
    GlassOutcome made = make_glass(whole_drawing(file, scale, v.strength));
    if (made.stopped() && made.fitting_strength && made.stopped()->field == "strength") {
        // Too strong for the signed byte: the strength the line names.
        v.strength = *made.fitting_strength;
        if (made.stopped()->line.find("; strength " + std::to_string(v.strength) + " fits") ==
            std::string::npos) {
            v.fault =
                "the line does not name strength " + std::to_string(v.strength) + ": " + made.stopped()->line;
            return v;
        }
        made = make_glass(whole_drawing(file, scale, v.strength));
    }
    if (const Stopped* stop = made.stopped()) {
        v.refused = stop_text(*stop);
        if (v.refused.empty() || v.refused.find('\n') != std::string::npos) {
            v.fault = "refused in other than one line: " + v.refused;
            return v;
        }
    }
    if (through_glassgen || made.stopped()) {
        // glassgen reads its command line as the recipe and says a refusal
        // in its last line, with exit 1.
        const fs::path glass_bin = folder / "glass.bin";
        const fs::path err = folder / "stderr.txt";
        const int rc = run_quietly("'" GLASSGEN_PATH "' svg '" + file.string() + "' --path all --scale " + s +
                                   " --strength " + std::to_string(v.strength) + " --area 100 -o '" +
                                   glass_bin.string() + "' > /dev/null 2> '" + err.string() + "'");
        const std::vector<std::string> lines = lines_of(read_text(err));
        if (made.glass() ? rc != 0 || !std::ranges::equal(read_bytes(glass_bin), made.glass()->bytes())
                         : rc != 1 || lines.empty() || !lines.back().ends_with(v.refused)) {
            v.fault = "glassgen (exit " + std::to_string(rc) + ", " + std::to_string(lines.size()) +
                      " lines) does not make the glass of its recipe";
            return v;
        }
    }
    if (made.stopped()) {
        return v;
    }
    const GlassBuffer& glass = *made.glass();
    const RgbaImage drawn = read_png_file(drawn_png, 8192, 8192);

    const Painted paint = painted(drawn);
    const Mask& shown = paint.mask;
    if (glass.width() == 0 || paint.min_x == drawn.width) {
        if (glass.width() != 0 || paint.min_x != drawn.width) {
            v.fault = "glass of " + std::to_string(glass.width()) + " x " + std::to_string(glass.height()) +
                      " where librsvg shows " + (paint.min_x == drawn.width ? "nothing" : "a drawing");
        }
        return v;
    }
    if (!made.page_origin) {
        v.fault = "the core does not say where the glass lies on the page";
        return v;
    }
    const double origin_x = made.page_origin->x;
    const double origin_y = made.page_origin->y;
    const std::vector<int> away = distances(shown);
    // How far pixel (x, y) lies from librsvg's paint, off the page too.
    const auto away_at = [&](int x, int y) {
        const int cx = std::clamp(x, 0, drawn.width - 1);
        const int cy = std::clamp(y, 0, drawn.height - 1);
        return away[static_cast<std::size_t>(cy) * drawn.width + cx] +
               std::max(std::abs(cx - x), std::abs(cy - y));
    };
    // How far from librsvg's paint the nearest of pixels x0..x1 x y0..y1 lies.
    const auto nearest = [&](int x0, int x1, int y0, int y1) {
        int best = away_at(x0, y0);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                best = std::min(best, away_at(x, y));
            }
        }
        return best;
    };
    long long outside = 0;
    int beyond = 0;
    std::string first_outside;
    Mask offsets{drawn.width, drawn.height, std::vector<std::uint8_t>(shown.on.size(), 0)};
    const std::uint8_t* pairs = glass.pair_data();
    for (int gy = 0; gy < glass.height(); ++gy) {
        for (int gx = 0; gx < glass.width(); ++gx, pairs += 2) {
            if (pairs[0] == 0 && pairs[1] == 0) {
                continue;
            }
            const auto [x0, x1] = pixels_of(origin_x + gx);
            const auto [y0, y1] = pixels_of(origin_y + gy);
            // The pixels the cell's point touches, before the truncations.
            const int at_point = nearest(x0, static_cast<int>(std::floor(origin_x + gx)), y0,
                                         static_cast<int>(std::floor(origin_y + gy)));
            v.farthest = std::max(v.farthest, at_point);
            const int d = nearest(x0, x1, y0, y1);
            beyond = std::max(beyond, d);
            if (d > 0 && outside++ == 0) {
                first_outside = "cell (" + std::to_string(gx) + ", " + std::to_string(gy) +
                                ") at page pixel (" +
                                std::to_string(static_cast<int>(std::floor(origin_x + gx))) + ", " +
                                std::to_string(static_cast<int>(std::floor(origin_y + gy))) + ")";
            }
            const int px = static_cast<int>(std::floor(origin_x + gx));
            const int py = static_cast<int>(std::floor(origin_y + gy));
            if (px >= 0 && py >= 0 && px < drawn.width && py < drawn.height) {
                offsets.on[static_cast<std::size_t>(py) * drawn.width + px] = 1;
            }
        }
    }
    if (outside > 0) {
        v.fault = std::to_string(outside) + " offsets up to " + std::to_string(beyond) +
                  " px past what librsvg shows (origin " + std::to_string(origin_x) + ", " +
                  std::to_string(origin_y) + "); the first at " + first_outside;
        return v;
    }
    // Every piece librsvg shows, inside its anti-aliased edge, has offsets
    // of its own at their cells' points.
    for (const auto& cells : regions(shrunk(shown, 1), 30)) {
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
        if ((std::max(hi_x - lo_x, hi_y - lo_y) + 3) / 2.0 * v.strength / 500.0 < 2.0) {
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
        bool through_glassgen;
    };
    std::vector<Job> jobs;
    for (const Collection& c : collections) {
        ASSERT_TRUE(fs::is_directory(c.root)) << c.root << " (scripts/setup.sh --test installs it)";
        const std::vector<fs::path> files = picked(c);
        EXPECT_GE(files.size() + std::size(excluded), static_cast<std::size_t>(c.count)) << c.name;
        // The first of each collection through glassgen too, whose command
        // line must read as the recipe does.
        for (const fs::path& f : files) {
            jobs.push_back({f, c.scale, &f == &files.front()});
        }
    }
    const fs::path dir = fs::temp_directory_path() / ("glassgen_real_files_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::vector<Verdict> verdicts(jobs.size());
    std::atomic<std::size_t> next{0};
    // From the last: the clip art's drawings take longest, and start while
    // the icons fill the other thread's time.
    const auto work = [&] {
        for (std::size_t n = next++; n < jobs.size(); n = next++) {
            const std::size_t i = jobs.size() - 1 - n;
            verdicts[i] =
                judge(jobs[i].file, jobs[i].scale, dir / std::to_string(i), jobs[i].through_glassgen);
        }
    };
    // Two at a time: each file is librsvg's work and the core's, which CI's
    // two cores share.
    std::thread other(work);
    work();
    other.join();
    fs::remove_all(dir);

    int judged = 0;
    int refused = 0;
    int weaker = 0;
    int pieces = 0;
    int too_small = 0;
    // How many files have their farthest offset 0, 1, 2 and more pixels
    // from librsvg's paint.
    std::array<int, 4> farthest{};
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
        if (v.fault.empty() && v.farthest >= 0) {
            ++farthest[static_cast<std::size_t>(std::min(v.farthest, 3))];
        }
    }
    std::printf(
        "%zu files: %d judged (%d pieces, %d too small for a lens to show), %d refused in one "
        "line, %d at the strength the tool named\n",
        verdicts.size(), judged, pieces, too_small, refused, weaker);
    std::printf(
        "farthest offset from librsvg's paint, from its cell's point: 0 px in %d files, 1 px in %d, "
        "2 px in %d, more in %d\n",
        farthest[0], farthest[1], farthest[2], farthest[3]);
    ::testing::Test::RecordProperty("files", static_cast<int>(verdicts.size()));
    ::testing::Test::RecordProperty("refused", refused);
    EXPECT_GE(judged, 100);
}

// Icons whose shadows and glows fade under an opacity: librsvg's 8-bit alpha
// rounds their last stretch before the stop of opacity 0 to nothing, and the
// glass ends there too.
TEST(RealFiles, FadesUnderAnOpacityEndWhereLibrsvgRoundsThemAway) {
    if (std::system("command -v rsvg-convert > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    }
    const struct {
        const char* file;
        double scale;
    } cases[] = {
        {"/usr/share/icons/breeze/apps/48/zanshin.svg", 1.0},
        {"/usr/share/icons/breeze/apps/48/zanshin.svg", 4.0},
        {"/usr/share/icons/breeze-dark/apps/48/zanshin.svg", 1.0},
        {"/usr/share/icons/breeze/preferences/22/preferences-web-browser-cookies.svg", 4.0},
        {"/usr/share/icons/breeze/preferences/22/preferences-web-browser-cookies.svg", 8.0},
    };
    const fs::path dir = fs::temp_directory_path() / ("glassgen_fading_files_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.scale));
        ASSERT_TRUE(fs::exists(c.file)) << "(scripts/setup.sh --test installs the icons)";
        const Verdict v = judge(c.file, c.scale, dir, false);
        EXPECT_TRUE(v.refused.empty()) << v.refused;
        EXPECT_TRUE(v.fault.empty()) << v.fault;
        EXPECT_GT(v.pieces - v.too_small, 0) << "no piece large enough to judge";
    }
    fs::remove_all(dir);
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
        const Verdict v = judge(file, 2.0, dir / "judged", false);
        EXPECT_TRUE(v.refused.empty()) << v.refused;
        EXPECT_TRUE(v.fault.empty()) << v.fault;
        EXPECT_GT(v.pieces - v.too_small, 0) << "no piece large enough to judge";
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace glass::testing
