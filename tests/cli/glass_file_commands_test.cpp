/*
 * Runs glassgen's info and render commands on small glass files and checks exit status, output and
 * pictures. Each test writes its inputs into the fixture's folder, calls run() and then reads back
 * what the command left there. Expected pictures come from calling the library directly, so the
 * command line has to agree with the code behind it. Bad input is tried as well: status 2 stands
 * for wrong arguments, 1 for input or output that cannot be used.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/compositor.h"
#include "data/pattern_data.h"
#include "fields/glass_generator.h"
#include "files/png_file.h"
#include "glass/glass_file.h"
#include "glassgen_runner.h"
#include "image_checks.h"

namespace fs = std::filesystem;

namespace {

using glass::GlassBuffer;
using glass::GlassGenerator;
using glass::RgbaImage;
using glass::testing::Glassgen;
using glass::testing::lines_of;
using glass::testing::random_picture;
using glass::testing::read_bytes;
using glass::testing::same_pixels;

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete before the next run() reads it. An existing file is replaced.
void write_bytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Works on its own copy, so one good glass can serve many broken variants. The offset is not
// checked and must lie inside the bytes.
std::vector<std::uint8_t> changed(std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

RgbaImage png_at(const fs::path& path) {
    return glass::read_png_file(path, 4096, 4096);
}

// What the window's preview shows for the glass at (cx, cy): the shipped
// pattern prepared as every composition prepares it, then compose.
RgbaImage preview_pixels(const GlassBuffer& glass, int cx, int cy) {
    const auto [width, height] = glass::get_pattern_image_dimensions();
    const RgbaImage pattern = glass::prepare_pattern(*glass::PATTERN_RGBA_DATA(), width, height);
    return glass::compose(pattern, glass, glass.width(), glass.height(), cx, cy);
}

class GlassFileCommands : public Glassgen {
protected:
    // Radius 100 gives 201 x 201 pixels. At two bytes a pixel plus the 14-byte header that is
    // 80,816 bytes, the figure the error messages below expect.
    const GlassBuffer circle = GlassGenerator::generate_round_glass(100, 0.2, 1.0);
};

TEST_F(GlassFileCommands, InfoPrintsTheFigures) {
    // Small enough to check by hand: 14 + 3 * 2 * 2 = 26 bytes. The pairs (3, -4) and (-5, 0) are
    // both 5.00 long, so the expected text also settles ties: the first in row order, at (1, 0),
    // is reported.
    GlassBuffer small = GlassBuffer::zeroed(3, 2);
    small.set_pair(1, 0, 3, -4);
    small.set_pair(0, 1, -5, 0);
    small.set_pair(2, 1, 0, 2);
    write_bytes(path("small.bin"), small.vector());
    ASSERT_EQ(run("info small.bin"), 0);
    EXPECT_EQ(stdout_text(),
              "size: 3 x 2\n"
              "centre: 1, 1\n"
              "bytes: 26\n"
              "non-zero pixels: 3 of 6\n"
              "dx range: -5..3\n"
              "dy range: -4..2\n"
              "largest displacement: 5.00 at (1, 0), dx 3, dy -4\n");
    EXPECT_TRUE(stderr_lines().empty());

    // Standard input, and a glass with no pixel at all.
    ASSERT_EQ(run("info -", std::string(14, '\0').replace(1, 1, "\x88")), 0);
    // The input is a bare header, all zero but for the 0x88 in its second byte. With no pixels
    // there is no smallest or largest value, so the ranges read none instead of 0..0.
    EXPECT_EQ(stdout_text(),
              "size: 0 x 0\ncentre: 0, 0\nbytes: 14\nnon-zero pixels: 0 of 0\n"
              "dx range: none\ndy range: none\nlargest displacement: none\n");
}

TEST_F(GlassFileCommands, InfoNamesWhatIsWrongAndWhere) {
    // Every broken file below is this glass with a single thing wrong, so that just one complaint
    // can be expected.
    const std::vector<std::uint8_t> good = circle.vector();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string error;
    };
    // The expected length comes from the size in the header, which is still 201 x 201 in the short
    // and the long case. The centre row must be half the height rounded down, 201 / 2 = 100, so 99
    // is refused.
    const std::vector<Case> cases = {
        {"short", {good.begin(), good.end() - 6}, "length 80,810 bytes, expected 80,816 for 201 x 201"},
        {"long",
         [&] {
             auto b = good;
             b.insert(b.end(), 3, 0);
             return b;
         }(),
         "length 80,819 bytes, expected 80,816 for 201 x 201"},
        {"header cut", {good.begin(), good.begin() + 5}, "length 5 bytes, shorter than the 14-byte header"},
        {"wrong magic", changed(good, 1, 0x89), "magic bytes 0x00 0x89 at offset 0, expected 0x00 0x88"},
        {"reserved", changed(good, 6, 0x20), "reserved byte at offset 6 is 0x20, expected 0x00"},
        {"odd centre", changed(good, 12, 99), "centre row at offset 12 is 99, expected 100 for height 201"},
    };
    // Each case goes in as a file and again through standard input; only the name before the
    // message may differ.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(path("broken.bin"), c.bytes);
        EXPECT_EQ(run("info broken.bin"), 1);
        EXPECT_EQ(stderr_lines(), std::vector<std::string>{"glassgen: error: 'broken.bin': " + c.error});
        // A refused glass prints no figures at all, not even those that could still be read.
        EXPECT_TRUE(stdout_bytes().empty());

        EXPECT_EQ(run("info -", std::string(c.bytes.begin(), c.bytes.end())), 1);
        EXPECT_EQ(stderr_lines(), std::vector<std::string>{"glassgen: error: standard input: " + c.error});
    }
    EXPECT_EQ(run("info missing.bin"), 1);
    EXPECT_EQ(stderr_lines(), std::vector<std::string>{
                                  "glassgen: error: 'missing.bin': cannot open: No such file or directory"});
    // No file named is a mistake in the arguments, hence 2 and not the 1 of an unreadable file.
    EXPECT_EQ(run("info"), 2);
}

// The picture render writes is the window's preview of the same glass at the
// same position.
TEST_F(GlassFileCommands, RenderShowsWhatThePreviewShows) {
    write_bytes(path("lens.bin"), circle.vector());
    ASSERT_EQ(run("render lens.bin -o centre.png"), 0);
    // Without --at the glass sits at the middle of the 400 x 400 pattern, (200, 200).
    EXPECT_TRUE(same_pixels(preview_pixels(circle, 200, 200), png_at(path("centre.png"))));

    // The second and third positions push the glass over the pattern's edges. They also show that
    // --at takes a value with a leading minus and blanks around its numbers.
    for (const char* at : {"150,220", "-20,390", " 399 , 0 "}) {
        SCOPED_TRACE(at);
        // The inner quotes keep a position with blanks together as one argument.
        ASSERT_EQ(run(std::string("render lens.bin --view applied -o moved.png --at '") + at + "'"), 0);
        int x = 0, y = 0;
        // Blanks in the format match any number of blanks, none included, so one format reads all
        // three spellings. A result of 2 means both numbers were found.
        ASSERT_EQ(std::sscanf(at, " %d , %d", &x, &y), 2);
        EXPECT_TRUE(same_pixels(preview_pixels(circle, x, y), png_at(path("moved.png"))));
    }

    // The default output name, and standard output.
    ASSERT_EQ(run("render lens.bin"), 0);
    // With no -o the picture goes to glass.png, the name the failure test further down watches.
    EXPECT_TRUE(same_pixels(preview_pixels(circle, 200, 200), png_at(path("glass.png"))));
    ASSERT_EQ(run("render - -o -", std::string(circle.vector().begin(), circle.vector().end())), 0);
    EXPECT_TRUE(same_pixels(preview_pixels(circle, 200, 200), glass::decode_png(stdout_bytes(), 400, 400)));
}

TEST_F(GlassFileCommands, ACompressedGlassIsReadAsTheGlassItHolds) {
    // circle --radius 100 --strength 100 --area 100 is the fixture's circle.
    ASSERT_EQ(run("circle --radius 100 --strength 100 --area 100 --compress rle -o lens.vgz"), 0);
    const std::vector<std::uint8_t> compressed = read_bytes(path("lens.vgz"));
    // Makes sure that the second byte can be read. There 0x8A marks the compressed form, where a
    // raw glass has 0x88.
    ASSERT_GT(compressed.size(), 2u);
    EXPECT_EQ(compressed[1], 0x8A);
    // The circle must shrink to less than a quarter, under 20,204 of its 80,816 bytes.
    EXPECT_LT(compressed.size() * 4, circle.size());
    write_bytes(path("lens.bin"), circle.vector());
    ASSERT_EQ(run("info lens.bin"), 0);
    const std::string raw_info = stdout_text();
    // The same figures, and after the glass's bytes how the file stores them.
    std::string stored_line;
    {
        char share[32];
        // The 100.0 makes this a floating-point division; whole numbers would lose the decimal. A
        // file of 8,000 bytes would read 9.9 %.
        std::snprintf(share, sizeof share, "%.1f %%", 100.0 * compressed.size() / circle.size());
        stored_line = "stored: compressed (rle), " + std::to_string(compressed.size()) + " bytes, " + share +
                      " of raw\n";
    }
    // The expected text is the raw glass's own output with one line put in after the byte count,
    // so every other figure must match exactly. The line is looked for first, because inserting at
    // a position that was not found would go to the wrong place.
    std::string expected_info = raw_info;
    const std::string bytes_line = "bytes: " + std::to_string(circle.size()) + "\n";
    ASSERT_NE(expected_info.find(bytes_line), std::string::npos) << raw_info;
    expected_info.insert(expected_info.find(bytes_line) + bytes_line.size(), stored_line);
    EXPECT_EQ(raw_info.find("stored:"), std::string::npos) << raw_info;
    ASSERT_EQ(run("info lens.vgz"), 0);
    EXPECT_EQ(stdout_text(), expected_info);
    ASSERT_EQ(run("info -", std::string(compressed.begin(), compressed.end())), 0);
    EXPECT_EQ(stdout_text(), expected_info);
    ASSERT_EQ(run("info --json lens.vgz lens.bin"), 0);
    const nlohmann::json figures = nlohmann::json::parse(stdout_text());
    // The JSON list follows the order of the arguments: entry 0 is the compressed file, and entry
    // 1, the raw one, has no such key.
    EXPECT_EQ(figures[0]["stored"], (nlohmann::json{{"form", "rle"}, {"bytes", compressed.size()}}));
    EXPECT_FALSE(figures[1].contains("stored"));
    ASSERT_EQ(run("render lens.vgz --at 150,220 -o compressed.png"), 0);
    EXPECT_TRUE(same_pixels(preview_pixels(circle, 150, 220), png_at(path("compressed.png"))));
    ASSERT_EQ(run("render - -o -", std::string(compressed.begin(), compressed.end())), 0);
    EXPECT_TRUE(same_pixels(preview_pixels(circle, 200, 200), glass::decode_png(stdout_bytes(), 400, 400)));

    // A damaged one is refused, naming what is wrong.
    std::vector<std::uint8_t> cut = compressed;
    // Three bytes less leaves the start of the file intact, so the damage has to be noticed while
    // the runs are read.
    cut.resize(cut.size() - 3);
    write_bytes(path("cut.vgz"), cut);
    EXPECT_NE(run("info cut.vgz"), 0);
    const std::string errors = glass::testing::read_text(path("stderr.txt"));
    EXPECT_NE(errors.find("cut.vgz"), std::string::npos) << errors;
    // A compression name that glassgen does not know is an error too.
    EXPECT_NE(run("circle --radius 5 --compress lz -o x.bin"), 0);
}

TEST_F(GlassFileCommands, RenderOverTheDesignersBackground) {
    // Here the size is given directly, so the glass is 200 x 150 without the extra pixel that a
    // circle gets from its radius.
    const GlassBuffer rect = GlassGenerator::generate_round_rect_glass(20, 200, 150, 0.2, 0.8);
    write_bytes(path("rect.bin"), rect.vector());
    const RgbaImage screen = random_picture(640, 480, 11);
    glass::write_png_file(path("screen.png"), screen);

    // The default position follows the background: the middle of 640 x 480 is (320, 240), not the
    // pattern's (200, 200).
    ASSERT_EQ(run("render rect.bin --background screen.png -o out.png"), 0);
    EXPECT_TRUE(same_pixels(glass::compose(screen, rect, 200, 150, 320, 240), png_at(path("out.png"))));
    // Here the glass reaches past the top and right edges, since 630 + 100 > 640 and 10 - 75 < 0.
    ASSERT_EQ(run("render rect.bin --background screen.png --at 630,10 -o out.png"), 0);
    EXPECT_TRUE(same_pixels(glass::compose(screen, rect, 200, 150, 630, 10), png_at(path("out.png"))));
}

TEST_F(GlassFileCommands, MapShowsTheOffsetsAroundMidGrey) {
    write_bytes(path("lens.bin"), circle.vector());
    ASSERT_EQ(run("render lens.bin --view map -o map.png"), 0);
    const RgbaImage map = png_at(path("map.png"));
    ASSERT_EQ(map.width, 201);
    ASSERT_EQ(map.height, 201);
    // Steps of 20 sample 11 x 11 pixels, among them the corners and the centre at (100, 100).
    for (int y = 0; y < 201; y += 20) {
        for (int x = 0; x < 201; x += 20) {
            const auto [dx, dy] = circle.pair(x, y);
            const std::uint8_t* p = map.pixel(x, y);
            // Red holds dx and green dy, both shifted by 128: a dx of -5 reads 123 and one of 3
            // reads 131. Blue stays at 128, so a pixel without displacement is mid grey.
            ASSERT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}),
                      (std::vector<int>{128 + dx, 128 + dy, 128, 255}))
                << x << ", " << y;
        }
    }
}

TEST_F(GlassFileCommands, RenderFailuresLeaveTheOutputAlone) {
    write_bytes(path("lens.bin"), circle.vector());
    // A 0 x 0 glass is a valid file, so its failure has to come from the drawing and not from the
    // reading.
    write_bytes(path("flat.bin"), GlassBuffer::zeroed(0, 0).vector());
    write_bytes(path("short.bin"), {circle.vector().begin(), circle.vector().end() - 1});
    write_bytes(path("text.png"), {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    // One pixel over the width limit and only one row high, which keeps the file small.
    glass::write_png_file(path("huge.png"), RgbaImage::filled(4097, 1, 0, 0, 0, 255));
    struct Case {
        std::string args;
        int status;
        std::string error;  // the start of the last line
    };
    // X ends at the first comma, so for 1,2,3 the rest, 2,3, is blamed as Y. 2147483648 is one
    // more than a 32-bit int holds. With --view map the unusable text.png still gives status 2, so
    // the options are checked before the picture is opened.
    const std::vector<Case> cases = {
        {"render short.bin", 1,
         "glassgen: error: 'short.bin': length 80,815 bytes, expected 80,816 for 201 x 201"},
        {"render lens.bin --at 3x4", 2, "glassgen: error: --at: '3x4' is not X,Y (for example 200,200)"},
        {"render lens.bin --at 3,", 2, "glassgen: error: --at Y: an empty value is not a whole number"},
        {"render lens.bin --at 1,2,3", 2, "glassgen: error: --at Y: '2,3' is not a whole number"},
        {"render lens.bin --at 2147483648,0", 2, "glassgen: error: --at X: '2147483648' is "},
        {"render lens.bin --view map --at 1,1", 2,
         "glassgen: error: --background and --at only apply to --view applied"},
        {"render lens.bin --view map --background text.png", 2,
         "glassgen: error: --background and --at only apply to --view applied"},
        {"render flat.bin --view map", 1, "glassgen: error: a 0 x 0 glass has no pixels to draw"},
        {"render lens.bin --background text.png", 1, "glassgen: error: 'text.png': not a PNG picture: "},
        {"render lens.bin --background huge.png", 1,
         "glassgen: error: 'huge.png': the picture is 4097 x 1 pixels, larger than 4096 x 4096"},
        {"render lens.bin --background none.png", 1, "glassgen: error: cannot open 'none.png': "},
        {"render lens.bin --view side", 2, "glassgen: error: "},
        {"render", 2, "glassgen: error: "},
    };
    const std::vector<std::uint8_t> earlier = {1, 2, 3};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // Written anew for each case at the default output name, so that a case which damages it
        // cannot affect the next.
        write_bytes(path("glass.png"), earlier);
        EXPECT_EQ(run(c.args), c.status);
        ASSERT_FALSE(stderr_lines().empty());
        // Searching backwards from position 0 can only match at the start of the line. The last
        // line is taken because other text may come before the error.
        EXPECT_EQ(stderr_lines().back().rfind(c.error, 0), 0u) << stderr_lines().back();
        EXPECT_EQ(read_bytes(path("glass.png")), earlier);
    }

    // The output folder does not exist. The message must name the path, so that the user can see
    // which file could not be written.
    EXPECT_EQ(run("render lens.bin -o missing/folder/out.png"), 1);
    EXPECT_NE(stderr_lines().back().find("missing/folder/out.png"), std::string::npos);
}

}  // namespace
