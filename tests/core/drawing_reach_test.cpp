// The pieces of a drawing made once and its glass made at each strength and
// area from them: byte for byte what make_glass makes from the file.

#include "outlines/drawing_reach.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "fields/glass_generator.h"
#include "glass/errors.h"
#include "glass/glass_recipe.h"
#include "outlines/shape_renderer.h"
#include "recipes/svg_drawing_glass.h"
#include "svg/svg_import.h"

namespace glass {
namespace {

namespace fs = std::filesystem;

class SvgPieces : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("drawing_pieces_test_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& text) const {
        const fs::path file = dir_ / name;
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }

    fs::path dir_;
};

// The cached outcome equals make_glass's: the glass or the stop with its
// field, reason and offset, the fitting strength, the warnings, what is not
// drawn, and the notes after make_glass's load lines.
void expect_same(const GlassOutcome& cached, const GlassOutcome& made, const std::string& where) {
    SCOPED_TRACE(where);
    ASSERT_EQ(cached.glass() != nullptr, made.glass() != nullptr);
    if (made.glass()) {
        EXPECT_EQ(cached.glass()->vector(), made.glass()->vector());
    } else {
        EXPECT_EQ(cached.stopped()->line, made.stopped()->line);
        EXPECT_EQ(cached.stopped()->field, made.stopped()->field);
        EXPECT_EQ(cached.stopped()->reason, made.stopped()->reason);
        EXPECT_EQ(cached.stopped()->offset, made.stopped()->offset);
    }
    EXPECT_EQ(cached.fitting_strength, made.fitting_strength);
    EXPECT_EQ(cached.warnings, made.warnings);
    EXPECT_EQ(cached.not_drawn, made.not_drawn);
    ASSERT_LE(cached.notes.size(), made.notes.size());
    EXPECT_TRUE(std::equal(cached.notes.rbegin(), cached.notes.rend(), made.notes.rbegin()));
}

std::string dots(int columns, int rows, double pitch, double r) {
    std::string text = "<svg xmlns='http://www.w3.org/2000/svg'>";
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            text += "<circle cx='" + std::to_string(10 + x * pitch) + "' cy='" +
                    std::to_string(10 + y * pitch) + "' r='" + std::to_string(r + 0.3 * ((x + y) % 3)) +
                    "'/>";
        }
    }
    return text + "</svg>";
}

// Random strength and area steps with now and then another path, another
// scale, All paths, Strokes or the crop to the page, as a designer moves through the panel, over drawings
// of separate pieces, overlaps, holes, clips, a <use>, a line, a glass too
// strong and a grid too large.
TEST_F(SvgPieces, EveryStepIsMakeGlassByteForByte) {
    const std::vector<std::pair<std::string, std::string>> drawings{
        {"dots", dots(12, 9, 11.0, 3.6)},
        {"overlaps",
         "<svg><circle cx='30' cy='30' r='20'/><circle cx='52' cy='30' r='20'/>"
         "<rect x='5' y='60' width='80' height='12' transform='rotate(8)'/></svg>"},
        {"holes",
         "<svg><path fill-rule='evenodd' d='M5 5h90v90h-90z M25 25h50v50h-50z'/>"
         "<circle cx='50' cy='50' r='12'/></svg>"},
        {"clip and use",
         "<svg xmlns:xlink='http://www.w3.org/1999/xlink'><defs><clipPath id='c'>"
         "<rect x='0' y='0' width='60' height='45'/></clipPath>"
         "<path id='p' d='M0 0 C 30 -10 60 10 50 40 S 10 60 0 0 z'/></defs>"
         "<ellipse cx='40' cy='40' rx='35' ry='20' clip-path='url(#c)'/>"
         "<use xlink:href='#p' x='70' y='10'/></svg>"},
        {"strokes over fills",
         "<svg width='160' height='90'><path d='M10 50 Q 60 0 110 50' fill='none' stroke='black' "
         "stroke-width='8' stroke-linecap='round'/><circle cx='130' cy='40' r='20' stroke='black' "
         "stroke-width='5' stroke-dasharray='6 3'/></svg>"},
        {"a line beside a square",
         "<svg><path d='M5 5 L 90 90'/><rect x='100' y='0' width='30' height='30'/></svg>"},
        {"too strong at full size",
         "<svg><rect width='600' height='500'/><circle cx='700' cy='50' r='40'/></svg>"},
        {"a grid too large",
         "<svg><rect width='10' height='10'/><rect x='60000' y='60000' width='5' height='5'/></svg>"},
    };
    std::mt19937 random(33);
    for (const auto& [name, text] : drawings) {
        const std::string file = write("drawing.svg", text);
        const auto drawing = std::make_shared<const SvgLoadResult>(load_svg_file(file, {0, 1.0, false}));
        ASSERT_FALSE(drawing->paths.empty()) << name;
        SvgPiecesCache cache;
        SvgRecipe recipe{file, 1, 1.0, 40, 100, true};
        // What the pieces are made for: the element choice and the scale.
        const auto key = [&recipe] {
            return std::tuple{recipe.all_paths, recipe.all_paths ? 0 : recipe.path, recipe.scale,
                              recipe.strokes, recipe.crop};
        };
        std::optional<decltype(key())> made_for;
        for (int step = 0; step < 16; ++step) {
            const int kind = static_cast<int>(random() % 8);
            if (kind == 0) {
                recipe.all_paths = !recipe.all_paths;
            } else if (kind == 1) {
                recipe.scale = std::vector{0.5, 1.0, 1.75, 2.5}[random() % 4];
            } else if (kind == 3) {
                recipe.strokes = !recipe.strokes;
            } else if (kind == 4) {
                recipe.crop = !recipe.crop;
            } else if (kind == 2 && !recipe.all_paths) {
                recipe.path = 1 + static_cast<long long>(random() % drawing->paths.size());
            }
            recipe.strength = static_cast<int>(random() % 101);
            recipe.area = static_cast<int>(random() % 101);
            const std::size_t before = cache.made();
            expect_same(cache.glass(drawing, file, recipe), make_glass(recipe),
                        name + ", step " + std::to_string(step) + ", " + describe(recipe));
            // A step of the sliders alone makes no pieces.
            EXPECT_EQ(cache.made(), before + (made_for == key() ? 0 : 1)) << name << ", step " << step;
            made_for = key();
        }
    }
}

// A cache asked for another drawing object (the file read again after it
// changed) makes its pieces anew, even at the same name, path and scale.
TEST_F(SvgPieces, AnotherReadOfTheFileIsNeverTheOldPieces) {
    const std::string file = write("art.svg", "<svg><rect x='0' y='0' width='40' height='30'/></svg>");
    const auto first = std::make_shared<const SvgLoadResult>(load_svg_file(file, {0, 1.0, false}));
    write("art.svg", "<svg><circle cx='30' cy='30' r='25'/></svg>");
    const auto second = std::make_shared<const SvgLoadResult>(load_svg_file(file, {0, 1.0, false}));
    SvgPiecesCache cache;
    const SvgRecipe recipe{file, 1, 1.0, 30, 80, false};
    const GlassOutcome old_glass = cache.glass(first, file, recipe);
    const GlassOutcome new_glass = cache.glass(second, file, recipe);
    ASSERT_TRUE(old_glass.glass() && new_glass.glass());
    EXPECT_NE(old_glass.glass()->vector(), new_glass.glass()->vector());
    expect_same(new_glass, make_glass(recipe), "the second read");
    EXPECT_EQ(cache.made(), 2u);
    expect_same(cache.glass(second, file, SvgRecipe{file, 1, 1.0, 70, 20, false}),
                make_glass(SvgRecipe{file, 1, 1.0, 70, 20, false}), "a slider step after it");
    EXPECT_EQ(cache.made(), 2u);
}

// The lens of one ring at any area is the outline's own field, so the curve
// made from the kept distances is the one the closed shape makes.
TEST(DrawingReach, EachAreaOfOneRingIsTheOutlineField) {
    std::vector<Point> ring;
    for (int i = 0; i < 17; ++i) {
        const double a = 2 * 3.14159265358979 * i / 17;
        const double r = 40 + 12 * std::sin(5 * a);
        ring.push_back({90 + r * std::cos(a), 70 + r * std::sin(a)});
    }
    VectorPath path;
    path.add_command(MoveCommand{ring[0].x, ring[0].y});
    for (std::size_t i = 1; i < ring.size(); ++i) {
        path.add_command(LineToCommand{ring[i].x, ring[i].y});
    }
    path.add_command(EndCommand{});
    const std::vector<FilledRings> drawing{{{ring}, FillRule::evenodd, {}}};
    const DrawingReach reach = drawing_reach(drawing);
    for (const double region : {0.0, 0.13, 0.5, 0.77, 1.0}) {
        for (const double ratio : {0.0, 0.06, 0.2}) {
            EXPECT_EQ(lens_at(reach, region).glass(ratio).vector(),
                      GlassGenerator::generate_close_shape_glass(
                          GlassRenderer(400, 400).get_close_shape_alpha(path, ratio, 0, region))
                          .vector())
                << "region " << region << ", ratio " << ratio;
        }
    }
}

// The glass the steps keep equals the lens made anew from the reach at every
// area and strength, in any order of steps: a strength step after an area
// step reuses the curves, an area step makes them again. Drawings of one
// ring, of many small pieces, of pieces with holes and overlaps, and of a
// piece large enough that its cells are made in several runs (a run ending
// within a row); a strength too large for some offsets refuses the same
// offset with the same words.
TEST(DrawingSteps, EveryStepIsTheLensOfTheReach) {
    const auto rect = [](double x, double y, double w, double h) {
        return std::vector<Point>{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    };
    const auto circle = [](double cx, double cy, double r) {
        std::vector<Point> ring;
        for (int i = 0; i < 23; ++i) {
            const double a = 2 * 3.14159265358979 * i / 23;
            ring.push_back({cx + r * std::cos(a), cy + r * (1 + 0.2 * std::sin(3 * a)) * std::sin(a)});
        }
        return ring;
    };
    const auto filled = [](std::vector<std::vector<Point>> rings) {
        return FilledRings{std::move(rings), FillRule::evenodd, {}};
    };
    std::vector<FilledRings> halftone;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            halftone.push_back(filled({rect(0.5 + 4 * x, 0.5 + 4 * y, 2.25 + 0.5 * ((x + y) % 3), 2.25)}));
        }
    }
    const std::vector<std::pair<std::string, std::vector<FilledRings>>> drawings{
        {"one ring", {filled({circle(60, 50, 40)})}},
        {"halftone squares", halftone},
        {"a hole with a piece inside",
         {filled({rect(0, 0, 90, 70), rect(20, 15, 50, 40)}), filled({circle(45, 35, 12)})}},
        {"overlaps and a far piece",
         {filled({circle(30, 30, 20)}), filled({circle(48, 34, 18)}), filled({rect(120, 5, 7, 60)})}},
        {"cells in several runs",
         {filled({rect(0, 0, 1100, 900)}), filled({circle(1200, 300, 40)}),
          filled({rect(1130, 600, 3.5, 250)})}},
    };
    std::mt19937 random(6);
    for (const auto& [name, drawing] : drawings) {
        const DrawingReach reach = drawing_reach(drawing);
        ASSERT_GT(reach.width, 0) << name;
        DrawingSteps steps{DrawingReach(reach)};
        double region = 1.0;
        for (int step = 0; step < 10; ++step) {
            if (step == 0 || random() % 2 == 0) {
                region = static_cast<double>(random() % 101) / 100.0;
            }
            // Now and then far beyond what the signed byte holds.
            const double ratio = static_cast<double>(random() % 101) / (step % 4 == 3 ? 5.0 : 500.0);
            SCOPED_TRACE(name + ", region " + std::to_string(region) + ", ratio " + std::to_string(ratio));
            std::optional<std::vector<std::uint8_t>> expected;
            std::optional<RangeError> expected_error;
            try {
                expected = lens_at(reach, region).glass(ratio).vector();
            } catch (const RangeError& e) {
                expected_error = e;
            }
            try {
                const GlassBuffer made = steps.glass(region, ratio);
                ASSERT_TRUE(expected) << "made a glass where the lens refuses: " << expected_error->what();
                EXPECT_EQ(made.vector(), *expected);
            } catch (const RangeError& e) {
                ASSERT_TRUE(expected_error) << "refused what the lens makes: " << e.what();
                EXPECT_STREQ(e.what(), expected_error->what());
                EXPECT_EQ(e.offset(), expected_error->offset());
            }
        }
    }
}

}  // namespace
}  // namespace glass
