/*
 * Follows a glass from its output name to the files on disk: the name picks a format, output_files
 * lists the files that format makes, output_bytes fills them, and write_glass puts them in place.
 * The write tests take much of what they expect from output_bytes, which has a test of its own.
 * Tests that write have a folder to themselves, emptied at the start and removed at the end.
 * Refusals are checked by the GlassError thrown and, for C output, by what is then left in the
 * folder.
 */
#include "glass/glass_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "glass/errors.h"

namespace glass {
namespace {

namespace fs = std::filesystem;

// The folder is removed first because a run that stopped early leaves its files behind. Each
// caller passes a name of its own, so that one test does not clear the files of another.
fs::path fresh_folder(const std::string& name) {
    const fs::path dir = fs::path(::testing::TempDir()) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::string read_text(const fs::path& file) {
    // Binary mode keeps line ends as they were written. A file that cannot be opened reads as an
    // empty string, which then differs from any expected text that is not empty.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

GlassBuffer small_glass() {
    GlassBuffer glass = GlassBuffer::zeroed(6, 4);
    glass.set_pair(0, 0, 2, -1);
    glass.set_pair(5, 3, -3, 1);
    return glass;
}

TEST(GlassFormat, FollowsTheOutputName) {
    // The last extension decides, in either case: "lens.c.bin" is binary, and "c" has no extension
    // at all. A name without a known extension is binary too, the empty one included.
    const std::vector<std::pair<std::string, GlassFormat>> cases{{
        {"lens.c", GlassFormat::c_source},
        {"out/LENS.C", GlassFormat::c_source},
        {"lens.bin", GlassFormat::binary},
        {"lens", GlassFormat::binary},
        {"lens.cc", GlassFormat::binary},
        {"lens.c.bin", GlassFormat::binary},
        {"c", GlassFormat::binary},
        {"", GlassFormat::binary},
    }};
    for (const auto& [name, format] : cases) {
        EXPECT_EQ(glass_format_for(name), format) << name;
    }
    for (const char* header : {"lens.h", "out/lens.H"}) {
        // Caught by hand because the message matters too: it must name the source without its
        // folder and in lower case, 'lens.c' even for "out/lens.H".
        try {
            glass_format_for(header);
            ADD_FAILURE() << header << " was accepted";
        } catch (const GlassError& e) {
            // The hint names the source that writes the header.
            EXPECT_NE(std::string(e.what()).find("'lens.c'"), std::string::npos) << e.what();
        }
    }
}

TEST(GlassFormat, EachWordNamesItsFormat) {
    // Words and default extensions must lead back to the format they came from, so two formats
    // sharing either would fail here.
    for (const GlassFormat format : glass_formats) {
        const GlassFormatTraits traits = glass_format_traits(format);
        EXPECT_EQ(glass_format_named(traits.word), format) << traits.word;
        // The default output of a format is a name that chooses it.
        EXPECT_EQ(glass_format_for("glass_data" + std::string(traits.extension)), format) << traits.word;
    }
    EXPECT_FALSE(glass_format_named("png"));
    EXPECT_FALSE(glass_format_named(""));
}

TEST(OutputFiles, EveryFormatListsItsFiles) {
    // The order of the files counts: the main one comes first, and write_glass returns the size of
    // that one.
    struct Case {
        GlassOutput output;
        std::vector<std::pair<OutputRole, fs::path>> files;
    };
    const auto output = [](fs::path file, GlassFormat format, fs::path header = {}) {
        GlassOutput out;
        out.file = std::move(file);
        out.format = format;
        out.header = std::move(header);
        return out;
    };
    const std::vector<Case> cases{
        {output("out/lens.bin", GlassFormat::binary), {{OutputRole::glass, "out/lens.bin"}}},
        {output("lens", GlassFormat::binary), {{OutputRole::glass, "lens"}}},
        {output("-", GlassFormat::binary), {{OutputRole::glass, "-"}}},
        {output("out/lens.c", GlassFormat::c_source),
         {{OutputRole::c_source, "out/lens.c"}, {OutputRole::c_header, "out/lens.h"}}},
        {output("src/lens.c", GlassFormat::c_source, "include/lens.h"),
         {{OutputRole::c_source, "src/lens.c"}, {OutputRole::c_header, "include/lens.h"}}},
        // --format c with another name: the header still takes ".h".
        {output("lens.data", GlassFormat::c_source),
         {{OutputRole::c_source, "lens.data"}, {OutputRole::c_header, "lens.h"}}},
        // Standard output takes the source; the header only where it is put.
        {output("-", GlassFormat::c_source), {{OutputRole::c_source, "-"}}},
        {output("-", GlassFormat::c_source, "lens.h"),
         {{OutputRole::c_source, "-"}, {OutputRole::c_header, "lens.h"}}},
    };
    for (const Case& c : cases) {
        const std::vector<OutputFile> files = output_files(c.output);
        ASSERT_EQ(files.size(), c.files.size()) << c.output.file;
        for (std::size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(files[i].role, c.files[i].first) << c.output.file << " file " << i;
            EXPECT_EQ(files[i].path, c.files[i].second) << c.output.file << " file " << i;
        }
    }
    // Every format has its case above.
    for (const GlassFormat format : glass_formats) {
        // A format added to glass_formats fails here until the table has a row for it.
        EXPECT_TRUE(std::any_of(cases.begin(), cases.end(), [&](const Case& c) {
            return c.output.format == format;
        })) << glass_format_traits(format).word;
    }
}

TEST(OutputBytes, EachFileHoldsWhatItsRoleSays) {
    const GlassBuffer glass = small_glass();
    for (const GlassFormat format : glass_formats) {
        GlassOutput output;
        output.file = std::string("out/lens") + std::string(glass_format_traits(format).extension);
        output.format = format;
        output.description = "test";
        const std::vector<OutputBytes> files = output_bytes(glass, output);
        const std::vector<OutputFile> named = output_files(output);
        ASSERT_EQ(files.size(), named.size());
        CExport target;
        target.source = output.file;
        // Takes the same description as the output above, so that both C texts can be compared
        // whole.
        const CSourceText c = glass_c_source(glass, target, "test");
        for (std::size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(files[i].file.path, named[i].path);
            switch (files[i].file.role) {
                case OutputRole::glass:
                    // The explicit size keeps zero bytes, at which a plain C string would end.
                    EXPECT_EQ(files[i].bytes,
                              std::string(reinterpret_cast<const char*>(glass.bytes().data()), glass.size()));
                    break;
                case OutputRole::c_source:
                    EXPECT_EQ(files[i].bytes, c.source);
                    break;
                case OutputRole::c_header:
                    EXPECT_EQ(files[i].bytes, c.header);
                    break;
                case OutputRole::highlight:
                    ADD_FAILURE() << "a highlight no glass asked for";
                    break;
            }
        }
    }
}

TEST(WriteGlass, WritesEveryFileAndReturnsTheMainFilesSize) {
    const fs::path dir = fresh_folder("glass_output_write");
    const GlassBuffer glass = small_glass();
    for (const GlassFormat format : glass_formats) {
        GlassOutput output;
        output.file = dir / (std::string("lens") + std::string(glass_format_traits(format).extension));
        output.format = format;
        output.description = "test";
        const std::size_t written = write_glass(glass, output);
        const std::vector<OutputBytes> expected = output_bytes(glass, output);
        EXPECT_EQ(written, expected.front().bytes.size());
        for (const OutputBytes& file : expected) {
            EXPECT_EQ(read_text(file.file.path), file.bytes) << file.file.path;
        }
    }
    fs::remove_all(dir);
}

// A binary glass with a highlight writes it beside, as one pair of files;
// standard output and C source carry none.
TEST(WriteGlass, AHighlightGoesBesideABinaryGlass) {
    const fs::path dir = fresh_folder("glass_output_highlight");
    const GlassBuffer glass = GlassBuffer::zeroed(3, 2);
    const Highlight light{3, 2, {0, 9, 255, 1, 2, 3}};
    GlassOutput output = glass_output_for(dir / "lens.bin");
    output.highlight = true;
    const std::vector<OutputFile> files = output_files(output);
    ASSERT_EQ(files.size(), 2U);
    EXPECT_EQ(files[1].role, OutputRole::highlight);
    EXPECT_EQ(files[1].path, dir / "lens.highlight.bin");
    write_glass(glass, output, &light);
    const std::vector<std::uint8_t> bytes = highlight_file_bytes(light);
    EXPECT_EQ(read_text(dir / "lens.highlight.bin"), std::string(bytes.begin(), bytes.end()));
    // This one is 2 x 2 against a glass of 3 x 2. A null highlight is refused as well, because the
    // output still asks for one.
    const Highlight other{2, 2, {0, 0, 0, 0}};
    EXPECT_THROW(write_glass(glass, output, &other), GlassError);
    EXPECT_THROW(write_glass(glass, output, nullptr), GlassError);
    // Standard output has no place beside it for a second file, so the highlight is left off the
    // list although it is still asked for.
    GlassOutput out = output;
    out.file = "-";
    EXPECT_EQ(output_files(out).size(), 1U);
    fs::remove_all(dir);
}

TEST(WriteGlass, AnUnchangedHeaderKeepsItsTime) {
    const fs::path dir = fresh_folder("glass_output_header_time");
    GlassOutput output = glass_output_for(dir / "lens.c");
    output.description = "test";
    GlassBuffer glass = GlassBuffer::zeroed(6, 4);
    glass.set_pair(0, 0, 2, -1);
    write_glass(glass, output);
    // An hour back, so that a file written now gets a different time even where the file system
    // keeps coarse ones.
    const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(dir / "lens.h", old_time);
    fs::last_write_time(dir / "lens.c", old_time);

    // Other pairs, same header: only the source is written.
    glass.set_pair(0, 0, 0, 0);
    // The largest |dx| and |dy| stay 2 and 1, as they were with (2, -1), so the header's text
    // comes out the same. A build that goes by file times then need not compile again what
    // includes it.
    glass.set_pair(1, 1, -2, 1);
    write_glass(glass, output);
    EXPECT_EQ(fs::last_write_time(dir / "lens.h"), old_time);
    EXPECT_NE(fs::last_write_time(dir / "lens.c"), old_time);

    // A larger offset changes the header's figures.
    glass.set_pair(5, 3, 3, 0);
    // dx = 3 lifts the largest |dx| from 2 to 3 while the largest |dy| stays 1, so one changed
    // figure is enough to write the header again.
    write_glass(glass, output);
    EXPECT_NE(fs::last_write_time(dir / "lens.h"), old_time);
    EXPECT_NE(read_text(dir / "lens.h").find("#define VELMORA_GLASS_LENS_MAX_DX 3\n"), std::string::npos);
    fs::remove_all(dir);
}

// Names and headers the C output cannot take are refused before either file
// is written.
TEST(WriteGlass, RefusedCOutputWritesNothing) {
    const fs::path dir = fresh_folder("glass_output_refused");
    struct Case {
        std::string file;
        std::string name;
        std::string header;
        std::string reason;
    };
    // An empty name is made from the file's stem, so main.c is refused for 'main'. Names built
    // from the chosen one count as well: "apply" gives the include guard VELMORA_GLASS_APPLY_H,
    // and "velmora" with "_glass" added gives the descriptor the name of its own type.
    const std::vector<Case> cases{
        {"lens.c", "velmora_glass", "", "'velmora_glass' is a name of the glass applier"},
        {"lens.c", "apply", "", "'VELMORA_GLASS_APPLY_H'"},
        {"lens.c", "velmora", "", "'velmora_glass'"},
        {"lens.c", "int", "", "keyword"},
        {"main.c", "", "", "'main'"},
        {"lens.c", "", "le\"ns.h", "double quote"},
        {"lens.c", "", "le\nns.h", "control character"},
        {"lens.c", "", "le\\ns.h", "backslash"},
        {"lens.c", "", "lens.c", "would replace the C source"},
    };
    for (const Case& c : cases) {
        GlassOutput output = glass_output_for(dir / c.file);
        output.name = c.name;
        if (!c.header.empty()) {
            output.header = dir / c.header;
        }
        try {
            write_glass(small_glass(), output);
            ADD_FAILURE() << c.file << " " << c.name << " " << c.header << " was written";
        } catch (const GlassError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        // Checked after each case, in a folder they share: a file left by one would fail the later
        // ones too.
        EXPECT_TRUE(fs::is_empty(dir)) << c.name << " " << c.header;
    }
    fs::remove_all(dir);
}

// The source and header are written whole or not at all: a header that
// cannot be written leaves the earlier source as it was.
TEST(WriteGlass, APairIsWrittenWholeOrNotAtAll) {
    const fs::path dir = fresh_folder("glass_output_pair");
    // The temporary stream closes the file at the end of this statement, so the text is written
    // out before the first attempt.
    std::ofstream(dir / "lens.c") << "earlier source";
    const auto attempt = [&](const fs::path& header) {
        GlassOutput output = glass_output_for(dir / "lens.c");
        output.header = header;
        EXPECT_THROW(write_glass(small_glass(), output), GlassError) << header;
        EXPECT_EQ(read_text(dir / "lens.c"), "earlier source") << header;
    };
    // The header's folder does not exist, and the listing at the end shows that it is not made
    // either.
    attempt(dir / "missing" / "lens.h");
    fs::create_directories(dir / "folder.h");
    // A folder already has the header's name, so the file cannot be put there. The listing that
    // follows would also show a temporary file left behind.
    attempt(dir / "folder.h");
    // (A FIFO that nobody reads is a row of tests/cli/output_names_test.cpp.)
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"folder.h", "lens.c"}));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace glass
