/*
 * Checks C export as text: how a file stem becomes a C identifier, which names and alignments are
 * turned down, what the source and header say, and where the header goes. c_identifier_from_stem
 * repairs a name, while c_identifier_problem judges one and returns an empty result when it will
 * do. Much of the generated code is compared word for word, so a change to the generator's wording
 * must be made here too.
 */
#include "glass/glass_export.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "glass/errors.h"

namespace glass {
namespace {

TEST(CIdentifier, MadeFromTheFileStem) {
    // The stem is handled byte by byte: a byte other than a letter, digit or '_' becomes '_', so
    // the two UTF-8 bytes of an a-umlaut give "gl__ss". Leading underscores are dropped and what
    // is left is judged again: "_3d" becomes "3d" and so "glass_3d", "_int" becomes "int" and so
    // "int_". Where nothing is left, as with "_", the name is "glass_data".
    const std::vector<std::pair<std::string, std::string>> cases{{
        {"glass_data", "glass_data"},
        {"my-glass.v2", "my_glass_v2"},
        {"glass__v2", "glass__v2"},
        {"3d", "glass_3d"},
        // Names beginning with an underscore are reserved at file scope.
        {"_Glass", "Glass"},
        {"__init", "init"},
        {"_glass", "glass"},
        {"-x", "x"},
        {"_3d", "glass_3d"},
        {"_int", "int_"},
        {"_", "glass_data"},
        {"\xE7\x8E\xBB\xE7\x92\x83", "glass_data"},
        {"", "glass_data"},
        {"int", "int_"},
        {"static", "static_"},
        {"class", "class_"},
        {"new", "new_"},
        {"Ring 80", "Ring_80"},
        {"gl\xC3\xA4ss", "gl__ss"},
    }};
    for (const auto& [stem, expected] : cases) {
        EXPECT_EQ(c_identifier_from_stem(stem), expected) << stem;
    }
}

TEST(CIdentifier, RefusedNamesSayWhy) {
    // An empty reason marks a name that must be accepted; otherwise it is a fragment looked for in
    // the message, so the words around it may change.
    const std::vector<std::pair<std::string, std::string>> cases{{
        {"lens", ""},
        {"Lens_2", ""},
        {"a", ""},
        {"", "an empty name"},
        {"2lens", "begins with a digit"},
        {"_lens", "begins with '_'"},
        {"__lens", "begins with '_'"},
        {"my-lens", "letters, digits and '_' only"},
        {"my lens", "letters, digits and '_' only"},
        {"l\xC3\xA4ns", "letters, digits and '_' only"},
        {"int", "keyword of C or C++"},
        {"restrict", "keyword of C or C++"},
        {"class", "keyword of C or C++"},
        {"xor_eq", "keyword of C or C++"},
    }};
    for (const auto& [name, reason] : cases) {
        const std::optional<std::string> problem = c_identifier_problem(name);
        if (reason.empty()) {
            // The message is streamed on failure alone, when the optional holds a value, so
            // *problem is not read while empty.
            EXPECT_FALSE(problem) << name << ": " << *problem;
        } else {
            ASSERT_TRUE(problem) << name;
            EXPECT_NE(problem->find(reason), std::string::npos) << *problem;
        }
    }
}

TEST(CAlignment, PowersOfTwoUpTo4096) {
    for (long long align : {1, 2, 4, 8, 64, 4096}) {
        EXPECT_FALSE(c_alignment_problem(align)) << align;
    }
    for (long long align : {0LL, -4LL, 3LL, 6LL, 8192LL, 1LL << 40}) {
        EXPECT_TRUE(c_alignment_problem(align)) << align;
    }
}

TEST(CSource, SourceAndHeaderOfAGlass) {
    // Three bytes are no whole 5 x 7 glass, which would take 14 + 2 * 35 = 84: the size written is
    // that of the bytes given, and with no pairs in them both largest offsets are 0.
    const std::array<std::uint8_t, 3> bytes{0x00, 0x88, 0xff};
    CSourceLayout layout;
    layout.name = "lens";
    layout.align = 8;
    layout.header_include = "inc/lens.h";
    // Left as it is, this would end the C comment early and leave the rest as code; the output
    // splits the mark with a space.
    layout.comment = "a */ b";
    const CSourceText text = to_c_source(bytes, 5, 7, layout);
    // The centre is the size halved and rounded down, 5 / 2 = 2 and 7 / 2 = 3. Scratch is max_dy +
    // 1 = 1 row of 5 pixels, hence 5UL.
    EXPECT_EQ(
        text.header,
        "/* a * / b */\n"
        "#ifndef VELMORA_GLASS_LENS_H\n#define VELMORA_GLASS_LENS_H\n\n#include <stdint.h>\n\n"
        "#define VELMORA_GLASS_LENS_WIDTH 5\n#define VELMORA_GLASS_LENS_HEIGHT 7\n"
        "/* The centre pixel, which lands on the place the glass is drawn at. */\n"
        "#define VELMORA_GLASS_LENS_CENTRE_X 2\n#define VELMORA_GLASS_LENS_CENTRE_Y 3\n"
        "/* The largest |dx| and |dy|: how far a glass pixel reads from itself. */\n"
        "#define VELMORA_GLASS_LENS_MAX_DX 0\n#define VELMORA_GLASS_LENS_MAX_DY 0\n"
        "/* Bytes in lens: the 14-byte header and two bytes per pixel. */\n"
        "#define VELMORA_GLASS_LENS_SIZE 3\n"
        "/* Scratch bytes to draw it in place on a frame of BYTES_PER_PIXEL-byte pixels:\n"
        " * max_dy + 1 of its rows, at most all of them. */\n"
        "#define VELMORA_GLASS_LENS_SCRATCH_BYTES(BYTES_PER_PIXEL) (5UL * (unsigned "
        "long)(BYTES_PER_PIXEL))\n\n"
        "#ifdef VELMORA_GLASS_SHORT_NAMES\n#define LENS_WIDTH VELMORA_GLASS_LENS_WIDTH\n"
        "#define LENS_HEIGHT VELMORA_GLASS_LENS_HEIGHT\n#define LENS_SIZE VELMORA_GLASS_LENS_SIZE\n#endif\n\n"
        "#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n" +
            std::string(c_descriptor_declaration()) +
            "\nextern const uint8_t lens[VELMORA_GLASS_LENS_SIZE];\n"
            "/* The descriptor that the velmora_glass_* functions take. */\n"
            "extern const velmora_glass lens_glass;\n\n"
            "#ifdef __cplusplus\n}\n#endif\n\n#endif\n");
    EXPECT_EQ(text.source.substr(0, 14), "/* a * / b */\n");
    EXPECT_NE(text.source.find("\n#include \"inc/lens.h\"\n\n"), std::string::npos);
    // The configuration header comes before everything it may configure.
    EXPECT_LT(text.source.find("#include \"velmora_glass_conf.h\""),
              text.source.find("#ifndef VELMORA_GLASS_ALIGN"));
    const std::string tail =
        "#ifndef VELMORA_GLASS_SECTION\n#define VELMORA_GLASS_SECTION\n#endif\n\n"
        "VELMORA_GLASS_SECTION VELMORA_GLASS_ALIGN(8) const uint8_t lens[VELMORA_GLASS_LENS_SIZE] = {\n    "
        "0x00, "
        "0x88, 0xff\n};\n\n"
        "const velmora_glass lens_glass = {VELMORA_GLASS_MAGIC, VELMORA_GLASS_VERSION, "
        "VELMORA_GLASS_PAIRS_RAW, 0, VELMORA_GLASS_LENS_WIDTH, VELMORA_GLASS_LENS_HEIGHT, "
        "VELMORA_GLASS_LENS_CENTRE_X, VELMORA_GLASS_LENS_CENTRE_Y, VELMORA_GLASS_LENS_MAX_DX, "
        "VELMORA_GLASS_LENS_MAX_DY, lens, VELMORA_GLASS_LENS_SIZE, 0};\n";
    // Without this, a source shorter than the tail would make the unsigned subtraction below wrap
    // round, and substr would throw.
    ASSERT_GE(text.source.size(), tail.size());
    EXPECT_EQ(text.source.substr(text.source.size() - tail.size()), tail);
    EXPECT_NE(text.source.find("#ifndef VELMORA_GLASS_ALIGN\n"), std::string::npos);

    layout.name = "int";
    EXPECT_THROW(to_c_source(bytes, 5, 7, layout), GlassError);
    layout.name = "lens";
    layout.align = 3;
    EXPECT_THROW(to_c_source(bytes, 5, 7, layout), GlassError);
}

TEST(CSource, LargestOffsetsAndAlignedPairs) {
    GlassBuffer glass = GlassBuffer::zeroed(4, 3);
    glass.set_pair(1, 0, -9, 2);
    // The largest offsets are absolute values, found for dx and dy separately: 9 from the first
    // pair, 128 from this one. 128 does not fit in a signed byte, so the negation needs a wider
    // type.
    glass.set_pair(3, 2, 5, -128);
    CSourceLayout layout;
    layout.name = "lens";
    layout.align = 16;
    layout.align_pairs = true;
    const CSourceText text = to_c_source(glass.bytes(), 4, 3, layout);
    EXPECT_NE(
        text.header.find("#define VELMORA_GLASS_LENS_MAX_DX 9\n#define VELMORA_GLASS_LENS_MAX_DY 128\n"),
        std::string::npos);
    // max_dy + 1 = 129 rows is more than the glass has, so the count stops at 3 rows of 4 pixels.
    EXPECT_NE(text.header.find("SCRATCH_BYTES(BYTES_PER_PIXEL) (12UL *"), std::string::npos);  // 4 x 3
    // 2 lead bytes put byte 14 on 16.
    EXPECT_NE(text.header.find("extern const struct velmora_glass_lens_block {\n    uint8_t lead[2];\n"
                               "    uint8_t bytes[VELMORA_GLASS_LENS_SIZE];\n} velmora_glass_lens_block;\n"
                               "#define lens (velmora_glass_lens_block.bytes)\n"),
              std::string::npos)
        << text.header;
    EXPECT_NE(text.source.find("VELMORA_GLASS_ALIGN(16) const struct velmora_glass_lens_block "
                               "velmora_glass_lens_block = {{0}, {\n    0x00, 0x88,"),
              std::string::npos);
}

TEST(CSource, DescriptorIsDeclaredAsTheApplierDeclaresIt) {
    std::ifstream file(GLASS_FIRMWARE_DIR "/velmora_glass.h");
    const std::string applier((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(applier.empty());
    // Exported headers carry their own copy of the descriptor's declaration, so it must match the
    // applier's to the character, spaces included.
    EXPECT_NE(applier.find(c_descriptor_declaration()), std::string::npos);
}

TEST(CSource, HeaderPlacementAndIncludeLine) {
    const GlassBuffer glass = GlassBuffer::zeroed(2, 1);
    struct Case {
        CExport target;
        std::filesystem::path header;
        // The header as seen from the source's folder: from src/, include/glass/lens.h is
        // ../include/glass/lens.h, and a header beside the source is its bare name.
        std::string include;
    };
    const std::vector<Case> cases{
        {{"lens.c", "", "", 4}, "lens.h", "lens.h"},
        {{"out/my-lens.c", "", "", 4}, "out/my-lens.h", "my-lens.h"},
        {{"src/lens.c", "include/glass/lens.h", "", 4}, "include/glass/lens.h", "../include/glass/lens.h"},
        {{"lens.bin", "", "", 4}, "lens.h", "lens.h"},
    };
    for (const Case& c : cases) {
        // With no header named, the source's extension gives way to ".h", be it ".c" or ".bin",
        // and the folder is kept.
        EXPECT_EQ(header_path(c.target), c.header) << c.target.source;
        const CSourceText text = glass_c_source(glass, c.target, "test");
        EXPECT_NE(text.source.find("#include \"" + c.include + "\"\n"), std::string::npos) << text.source;
    }
}

}  // namespace
}  // namespace glass
