// The example firmware project under tests/firmware_project, built as a
// device team builds it: against the package installed into a temporary
// prefix, its glasses made from a manifest by velmora_add_glass and applied
// by the C applier. Its frames must equal glassgen render's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "files/png_file.h"
#include "glass/glass_file.h"
#include "glassgen_runner.h"
#include "image_checks.h"

namespace fs = std::filesystem;

namespace {

using glass::RgbaImage;
using glass::testing::Glassgen;
using glass::testing::read_bytes;
using glass::testing::read_text;

// Packs each RGBA pixel into 16 bits by dropping the low bits of red, green and blue; alpha is
// ignored. For example (255, 128, 8, 255) gives 31, 32 and 1, so 0xFC01, stored as the bytes 01
// FC.
std::vector<std::uint8_t> to_rgb565(const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> out;
    // Testing i + 3 keeps all four bytes of a pixel inside the vector, so an empty picture gives
    // an empty result and a cut last pixel is left out.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned v = ((rgba[i] >> 3) << 11) | ((rgba[i + 1] >> 2) << 5) | (rgba[i + 2] >> 3);
        // The low byte goes first. The device frames are compared byte for byte, so the order
        // matters as much as the values.
        out.push_back(static_cast<std::uint8_t>(v & 0xff));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    return out;
}

// Drives the build through shell() and glassgen through run(). The order is fixed: install_package
// fills the prefix, the test configures a project against it, and only then can the project be
// built and its frames compared.
class FirmwareProject : public Glassgen {
protected:
    // Runs a command in the test folder; its output goes to log.txt.
    int shell(const std::string& command) {
        // The quotes keep a folder name with spaces in one piece. Redirecting with > starts
        // log.txt afresh, so a test must read or save what it needs from the log before the next
        // shell() call.
        const std::string line = "cd '" + dir_.string() + "' && " + command + " > log.txt 2>&1";
        const int status = std::system(line.c_str());
        // A shell ended by a signal has no exit code. It gives -1, which no exit code can equal,
        // so a comparison with 0 fails.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Installs what a firmware build takes, the "tools" and "firmware"
    // components of this build, into `prefix`.
    void install_package(const fs::path& prefix) {
        // Each component takes its own install run into the same prefix. A failed ASSERT_EQ only
        // returns from this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the
        // test as well.
        for (const char* component : {"tools", "firmware"}) {
            ASSERT_EQ(shell("'" GLASS_CMAKE_COMMAND "' --install '" GLASS_BINARY_DIR "' --component " +
                            std::string(component) + " --prefix '" + prefix.string() + "'"),
                      0)
                << read_text(path("log.txt"));
        }
    }

    // Builds the project, runs it on the background at (cx, cy) and compares
    // each glass's frames with glassgen render's picture.
    void check_frames(const std::vector<std::string>& names, int cx, int cy) {
        // Building here makes each check use the recipes and art as they stand now. It also
        // replaces log.txt, so a test that wants the build's own report has to build and read the
        // log before calling this.
        ASSERT_EQ(shell("'" GLASS_CMAKE_COMMAND "' --build fw"), 0) << read_text(path("log.txt"));
        fs::create_directories(path("frames"));
        // The program gets the raw background, its size, the glass centre and the output folder.
        // The loop below then reads NAME.bin, NAME.rgba and NAME.565 from that folder.
        ASSERT_EQ(shell("fw/frame_check bg.rgba 120 90 " + std::to_string(cx) + " " + std::to_string(cy) +
                        " frames"),
                  0)
            << read_text(path("log.txt"));
        // Kept in a member because later shell() calls overwrite log.txt, while the tests look at
        // the printed sizes after further commands.
        printed_ = read_text(path("log.txt"));
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            ASSERT_EQ(run("render frames/" + name + ".bin --background bg.png --at " + std::to_string(cx) +
                          "," + std::to_string(cy) + " -o " + name + ".png"),
                      0)
                << read_text(path("stderr.txt"));
            const RgbaImage rendered = glass::read_png_file(path(name + ".png"), 120, 90);
            EXPECT_EQ(read_bytes(path("frames/" + name + ".rgba")), rendered.pixels);
            // The RGB565 frame must equal the RGBA picture reduced afterwards, so drawing in 16
            // bits may not round differently from drawing in 32.
            EXPECT_EQ(read_bytes(path("frames/" + name + ".565")), to_rgb565(rendered.pixels));
        }
    }

    std::string printed_;
};

// Goes from a fresh install to two incremental rebuilds in one folder. Each stage relies on the
// one before: the counts of remade glasses hold only because the earlier build left all three up
// to date.
TEST_F(FirmwareProject, BuildsFromTheInstalledPackageAndDrawsWhatRenderDraws) {
    const fs::path prefix = path("prefix");
    ASSERT_NO_FATAL_FAILURE(install_package(prefix));
    // A copy of the project, so that the test can edit its recipe.
    fs::copy(GLASS_FIRMWARE_PROJECT, path("project"), fs::copy_options::recursive);
    // This only configures; check_frames does the first build. The prefix path points CMake at the
    // installed package. The GLASS_ macros are pasted between string literals, so they must be
    // string literals themselves.
    ASSERT_EQ(shell("'" GLASS_CMAKE_COMMAND "' -S project -B fw -G '" GLASS_CMAKE_GENERATOR
                    "' -DCMAKE_C_COMPILER='" GLASS_TEST_CC "' -DCMAKE_PREFIX_PATH='" +
                    prefix.string() + "'"),
              0)
        << read_text(path("log.txt"));

    const RgbaImage background = glass::testing::random_picture(120, 90, 17);
    glass::write_png_file(path("bg.png"), background);
    // The same pixels are stored twice, as a PNG for glassgen render and as raw RGBA for the
    // firmware program, so that a difference between the frames can only come from the drawing.
    std::ofstream(path("bg.rgba"), std::ios::binary)
        .write(reinterpret_cast<const char*>(background.pixels.data()),
               static_cast<std::streamsize>(background.pixels.size()));

    // Inside the frame, and across its top-left corner.
    check_frames({"lens", "panel", "icon"}, 60, 45);
    // The tools component holds the pattern that render draws over.
    ASSERT_EQ(
        shell("'" + (prefix / "bin/glassgen").string() + "' render frames/lens.bin -o over-pattern.png"), 0)
        << read_text(path("log.txt"));
    // Without --background the picture takes the size of the pattern, 400 pixels wide, rather than
    // that of the 120 x 90 background.
    EXPECT_EQ(glass::read_png_file(path("over-pattern.png"), 400, 400).width, 400);
    EXPECT_EQ(printed_, "lens 61 x 61, panel 70 x 40, icon 40 x 32\n");
    // All three glasses cross both edges here. The 61 x 61 lens, for one, starts at column 10 - 30
    // = -20 and row 5 - 30 = -25.
    check_frames({"lens", "panel", "icon"}, 10, 5);

    // An edited recipe is made again at the next build, and only its glass.
    std::ofstream(path("project/recipes/lens.json"))
        << R"({"format": "velmora-glass-recipe", "version": 1, "shape": "circle", "radius": 20, "strength": 100,)"
        << R"( "area": 100})";
    // Built here and not left to check_frames, whose own build would find nothing to do and
    // replace the log that holds the count of remade glasses.
    ASSERT_EQ(shell("'" GLASS_CMAKE_COMMAND "' --build fw"), 0);
    EXPECT_NE(read_text(path("log.txt")).find("1 made, 2 up to date, 0 failed"), std::string::npos)
        << read_text(path("log.txt"));
    check_frames({"lens"}, 100, 80);
    // Radius 20 gives 2 * 20 + 1 = 41 pixels a side. The other two sizes must stay as they were.
    EXPECT_EQ(printed_, "lens 41 x 41, panel 70 x 40, icon 40 x 32\n");

    // So is the glass of an edited SVG file.
    std::ofstream(path("project/art/icon.svg")) << "<svg><path d='M0 0 L30 0 L30 20 Z'/></svg>";
    // Again built before check_frames so that the count can be read. The new path spans 30 by 20
    // units, which gives the 30 x 20 icon expected below.
    ASSERT_EQ(shell("'" GLASS_CMAKE_COMMAND "' --build fw"), 0);
    EXPECT_NE(read_text(path("log.txt")).find("1 made, 2 up to date, 0 failed"), std::string::npos)
        << read_text(path("log.txt"));
    check_frames({"icon"}, 30, 30);
    EXPECT_EQ(printed_, "lens 41 x 41, panel 70 x 40, icon 30 x 20\n");
}

// Cross-builds the device project, runs it in the emulator and compares the files it leaves in the
// test folder with glassgen render, for several glasses, positions and ways of drawing.
TEST_F(FirmwareProject, CortexM4FirmwareOnQemuDrawsWhatRenderDraws) {
    // Both tools are needed, one to build and one to run. GTEST_SKIP returns from the test, so
    // nothing is installed or built without them.
    if (std::string(GLASS_ARM_GCC).empty() || std::string(GLASS_QEMU_ARM).empty()) {
        GTEST_SKIP() << "needs arm-none-eabi-gcc and qemu-system-arm (bash scripts/setup.sh --test)";
    }
    const fs::path prefix = path("prefix");
    ASSERT_NO_FATAL_FAILURE(install_package(prefix));
    // A cross build with the project's toolchain file finds the package.
    ASSERT_EQ(
        shell("'" GLASS_CMAKE_COMMAND "' -S '" GLASS_DEVICE_PROJECT "' -B dev -G '" GLASS_CMAKE_GENERATOR
              "' -DCMAKE_TOOLCHAIN_FILE='" GLASS_DEVICE_PROJECT "/arm-none-eabi.cmake' "
              "-DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_PREFIX_PATH='" +
              prefix.string() + "' && '" GLASS_CMAKE_COMMAND "' --build dev"),
        0)
        << read_text(path("log.txt"));
    // An ARM executable: ELF machine 40.
    const std::vector<std::uint8_t> elf = read_bytes(path("dev/glass_frames"));
    // Guards the two reads below, at offsets 18 and 19, where an ELF header holds its machine
    // number, low byte first.
    ASSERT_GT(elf.size(), 20u);
    EXPECT_EQ(elf[18] | (elf[19] << 8), 40);

    const RgbaImage background = glass::testing::random_picture(120, 90, 23);
    glass::write_png_file(path("bg.png"), background);
    std::ofstream(path("bg.rgba"), std::ios::binary)
        .write(reinterpret_cast<const char*>(background.pixels.data()),
               static_cast<std::streamsize>(background.pixels.size()));
    // Semihosting passes the program's file calls to the host, and shell() has changed into the
    // test folder, so relative names such as bg.rgba resolve there. A hung program is ended after
    // 300 seconds with a non-zero status, which fails the assertion.
    ASSERT_EQ(shell("timeout 300 '" GLASS_QEMU_ARM "' -M mps2-an386 -nographic -monitor none -serial none "
                    "-semihosting-config enable=on,target=native -kernel dev/glass_frames"),
              0)
        << read_text(path("log.txt"));
    // The log also takes standard error, so a single warning from the emulator or the program
    // fails this comparison.
    EXPECT_EQ(read_text(path("log.txt")), "drawn\n");

    // Inside the frame, across its top-left and bottom-right corners and on
    // its left edge; each way of drawing gives render's picture.
    // lens_rle is the lens compressed, drawn straight from its runs.
    for (const std::string name : {"lens", "panel", "lens_rle"}) {
        // The first element names std::pair so that the type of the list can be deduced; the bare
        // braces after it follow that type.
        for (const auto& [cx, cy] : {std::pair{60, 45}, {10, 5}, {115, 80}, {0, 45}}) {
            // Part of the file names read below, such as lens-60-45-band.565.
            const std::string place = std::to_string(cx) + "-" + std::to_string(cy);
            // The compressed lens has no reference of its own: it must draw exactly what the plain
            // lens draws.
            const std::string glass = name == "lens_rle" ? "lens" : name;
            SCOPED_TRACE(name + " at " + place);
            ASSERT_EQ(
                run("render dev/velmora_glass/frame_drawing/" + glass + ".bin --background bg.png --at " +
                    std::to_string(cx) + "," + std::to_string(cy) + " -o expected.png"),
                0)
                << read_text(path("stderr.txt"));
            const RgbaImage rendered = glass::read_png_file(path("expected.png"), 120, 90);
            // Without this, a glass that moved no pixel would let every comparison below pass on
            // an untouched background.
            EXPECT_NE(rendered.pixels, background.pixels);
            for (const char* way : {"whole", "band", "inplace"}) {
                SCOPED_TRACE(way);
                EXPECT_EQ(read_bytes(path(name + "-" + place + "-" + way + ".rgba")), rendered.pixels);
                EXPECT_EQ(read_bytes(path(name + "-" + place + "-" + way + ".565")),
                          to_rgb565(rendered.pixels));
            }
        }
    }
}

// White at alpha a over an RGB565 pixel: each channel c of maximum M
// becomes c + ((M - c) * a + 127) / 255.
void light_rgb565(std::uint8_t* p, unsigned a) {
    // The 127 rounds to the nearest step. With c = 10, m = 31 and a = 128 it adds (21 * 128 + 127)
    // / 255 = 11 and gives 21. Alpha 0 leaves c alone and 255 gives m. The arithmetic is unsigned,
    // so c must not exceed m.
    const auto lit = [a](unsigned c, unsigned m) { return c + ((m - c) * a + 127) / 255; };
    const unsigned v = p[0] | (p[1] << 8);
    // Each channel is lit in its own range, 0 to 31 or 0 to 63. No result passes its maximum, so
    // no bits spill into the neighbouring channel.
    const unsigned w = (lit(v >> 11, 31) << 11) | (lit((v >> 5) & 63, 63) << 5) | lit(v & 31, 31);
    p[0] = static_cast<std::uint8_t>(w & 0xff);
    p[1] = static_cast<std::uint8_t>(w >> 8);
}

// Rebuilds the expected screen on the host, one glass after another and then the highlight, and
// compares it with the screen.565 that the strips add up to.
TEST_F(FirmwareProject, ScreenDrawnStripByStripOnQemuEqualsTheWholeFrame) {
    if (std::string(GLASS_ARM_GCC).empty() || std::string(GLASS_QEMU_ARM).empty()) {
        GTEST_SKIP() << "needs arm-none-eabi-gcc and qemu-system-arm (bash scripts/setup.sh --test)";
    }
    const fs::path prefix = path("prefix");
    ASSERT_NO_FATAL_FAILURE(install_package(prefix));
    ASSERT_EQ(
        shell("'" GLASS_CMAKE_COMMAND "' -S '" GLASS_DEVICE_PROJECT "' -B dev -G '" GLASS_CMAKE_GENERATOR
              "' -DCMAKE_TOOLCHAIN_FILE='" GLASS_DEVICE_PROJECT "/arm-none-eabi.cmake' "
              "-DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_PREFIX_PATH='" +
              prefix.string() + "' && '" GLASS_CMAKE_COMMAND "' --build dev --target glass_screen"),
        0)
        << read_text(path("log.txt"));
    ASSERT_EQ(shell("timeout 300 '" GLASS_QEMU_ARM "' -M mps2-an386 -nographic -monitor none -serial none "
                    "-semihosting-config enable=on,target=native -kernel dev/glass_screen"),
              0)
        << read_text(path("log.txt"));
    EXPECT_EQ(read_text(path("log.txt")), "drawn\n");

    // The host's whole frame: glassgen render of each glass in turn over
    // the UI, then the icon's highlight over every icon pixel drawn.
    constexpr int width = 480;
    constexpr int height = 272;
    const std::vector<std::uint8_t> ui = read_bytes(path("ui.565"));
    // Two bytes a pixel, 261,120 in all. The loop below and the later writes into the expected
    // frame index by this size.
    ASSERT_EQ(ui.size(), 2u * width * height);
    RgbaImage picture = RgbaImage::filled(width, height, 0, 0, 0, 255);
    for (std::size_t i = 0; i < ui.size() / 2; ++i) {
        const unsigned v = ui[2 * i] | (ui[2 * i + 1] << 8);
        // Shifting back up leaves the low bits zero, so to_rgb565 returns the very same value:
        // 0xFC01 becomes 248, 128, 8 and then 0xFC01 again. Pixels that no glass changes therefore
        // compare equal.
        picture.pixels[4 * i] = static_cast<std::uint8_t>((v >> 11) << 3);
        picture.pixels[4 * i + 1] = static_cast<std::uint8_t>(((v >> 5) & 63) << 2);
        picture.pixels[4 * i + 2] = static_cast<std::uint8_t>((v & 31) << 3);
        picture.pixels[4 * i + 3] = 255;
    }
    glass::write_png_file(path("step0.png"), picture);
    const std::string glasses = "dev/velmora_glass/glass_screen/";
    const struct {
        const char* name;
        int cx, cy;
    } placed[] = {{"button", 80, 90}, {"card", 320, 80}, {"icon", 240, 210}};
    // Picture i is the background of glass i and the result is picture i + 1, so the order of the
    // table is the drawing order, and a later glass bends what earlier ones drew.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(run("render " + glasses + placed[i].name + ".bin --background step" + std::to_string(i) +
                      ".png --at " + std::to_string(placed[i].cx) + "," + std::to_string(placed[i].cy) +
                      " -o step" + std::to_string(i + 1) + ".png"),
                  0)
            << read_text(path("stderr.txt"));
    }
    std::vector<std::uint8_t> expected =
        to_rgb565(glass::read_png_file(path("step3.png"), width, height).pixels);
    EXPECT_NE(expected, ui);
    // Kept to show at the end that the highlight changed something.
    const std::vector<std::uint8_t> unlit = expected;
    const glass::GlassFileResult icon = glass::read_glass_file(path(glasses + "icon.bin"));
    ASSERT_TRUE(std::holds_alternative<glass::GlassBuffer>(icon));
    const glass::GlassBuffer& glass = std::get<glass::GlassBuffer>(icon);
    const std::vector<std::uint8_t> highlight = read_bytes(path("icon.highlight.bin"));
    // Six header bytes, then one alpha byte for each glass pixel, row by row. Its second byte,
    // 0x89, differs from the 0x88 of a raw glass and the 0x8A of an rle one.
    ASSERT_EQ(highlight.size(), 6u + static_cast<std::size_t>(glass.width()) * glass.height());
    EXPECT_EQ(highlight[1], 0x89);
    // The centre repeats the icon's place in the table above, and the two must change together.
    // Halving rounds down, so a width of 41 would start 20 columns to the left.
    const int left = 240 - glass.width() / 2;
    const int top = 210 - glass.height() / 2;
    for (int y = 0; y < glass.height(); ++y) {
        for (int x = 0; x < glass.width(); ++x) {
            const auto [dx, dy] = glass.pair(x, y);
            const int X = left + x;
            const int Y = top + y;
            // A pixel is lit only if it and the pixel it takes its colour from both lie in the
            // frame. At X = 2 with dx = -5 the source column is -3, so nothing is drawn there and
            // nothing may be lit.
            if (X >= 0 && Y >= 0 && X < width && Y < height && X + dx >= 0 && Y + dy >= 0 && X + dx < width &&
                Y + dy < height) {
                light_rgb565(expected.data() + 2 * (static_cast<std::size_t>(Y) * width + X),
                             highlight[6 + static_cast<std::size_t>(y) * glass.width() + x]);
            }
        }
    }
    EXPECT_NE(expected, unlit) << "the highlight lights nothing";
    // Comparing inside EXPECT_TRUE reports one sentence on failure instead of two byte lists.
    EXPECT_TRUE(read_bytes(path("screen.565")) == expected) << "the strips differ from the whole frame";
}

// Builds a separate C++ program against the installed core and expects the glass it makes to equal
// glassgen's, byte for byte.
TEST_F(FirmwareProject, HostToolsLinkTheInstalledCore) {
    const fs::path prefix = path("prefix");
    ASSERT_NO_FATAL_FAILURE(install_package(prefix));
    // The linker flags are handed on because a core built with sanitizers needs their runtime in
    // whatever links it.
    ASSERT_EQ(shell("'" GLASS_CMAKE_COMMAND "' -S '" GLASS_HOST_TOOL_PROJECT
                    "' -B host -G '" GLASS_CMAKE_GENERATOR "' -DCMAKE_CXX_COMPILER='" GLASS_TEST_CXX
                    "' -DCMAKE_EXE_LINKER_FLAGS='" GLASS_SANITIZER_LINK_FLAGS "' -DCMAKE_PREFIX_PATH='" +
                    prefix.string() + "' && '" GLASS_CMAKE_COMMAND "' --build host"),
              0)
        << read_text(path("log.txt"));
    ASSERT_EQ(shell("host/host_tool '" GLASS_FIRMWARE_PROJECT "/recipes/lens.json' lens.bin"), 0)
        << read_text(path("log.txt"));
    ASSERT_EQ(run("make '" GLASS_FIRMWARE_PROJECT "/recipes/lens.json' -o expected.bin"), 0);
    EXPECT_EQ(read_bytes(path("lens.bin")), read_bytes(path("expected.bin")));
}

}  // namespace
