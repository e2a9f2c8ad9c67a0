#include "glass/glass_export.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "glass/errors.h"

namespace glass {
namespace {

TEST(CIdentifier, MadeFromTheFileStem) {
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

TEST(GlassFormat, FollowsTheOutputName) {
    const std::vector<std::pair<std::string, GlassFormat>> cases{{
        {"lens.c", GlassFormat::c_source},
        {"out/LENS.C", GlassFormat::c_source},
        {"lens.bin", GlassFormat::binary},
        {"lens", GlassFormat::binary},
        {"lens.cc", GlassFormat::binary},
        {"lens.c.bin", GlassFormat::binary},
        {"c", GlassFormat::binary},
    }};
    for (const auto& [name, format] : cases) {
        EXPECT_EQ(glass_format_for(name), format) << name;
    }
    for (const char* header : {"lens.h", "out/lens.H"}) {
        try {
            glass_format_for(header);
            ADD_FAILURE() << header << " was accepted";
        } catch (const GlassError& e) {
            // The hint names the source that writes the header.
            EXPECT_NE(std::string(e.what()).find("'lens.c'"), std::string::npos) << e.what();
        }
    }
}

TEST(CSource, SourceAndHeaderOfAGlass) {
    const std::array<std::uint8_t, 3> bytes{0x00, 0x88, 0xff};
    CSourceLayout layout;
    layout.name = "lens";
    layout.align = 8;
    layout.header_include = "inc/lens.h";
    layout.comment = "a */ b";
    const CSourceText text = to_c_source(bytes, 5, 7, layout);
    EXPECT_EQ(text.header,
              "/* a * / b */\n"
              "#ifndef VELMORA_GLASS_LENS_H\n#define VELMORA_GLASS_LENS_H\n\n#include <stdint.h>\n\n"
              "#define LENS_WIDTH 5\n#define LENS_HEIGHT 7\n"
              "/* Bytes in lens: the 14-byte header and two bytes per pixel. */\n#define LENS_SIZE 3\n\n"
              "#ifdef __cplusplus\nextern \"C\" {\n#endif\n\nextern const uint8_t lens[];\n\n"
              "#ifdef __cplusplus\n}\n#endif\n\n#endif\n");
    EXPECT_EQ(text.source.substr(0, 37), "/* a * / b */\n#include \"inc/lens.h\"\n\n");
    const std::string tail =
        "#ifndef VELMORA_GLASS_SECTION\n#define VELMORA_GLASS_SECTION\n#endif\n\n"
        "VELMORA_GLASS_SECTION VELMORA_GLASS_ALIGN(8) const uint8_t lens[LENS_SIZE] = {\n    0x00, 0x88, "
        "0xff\n};\n";
    ASSERT_GE(text.source.size(), tail.size());
    EXPECT_EQ(text.source.substr(text.source.size() - tail.size()), tail);
    EXPECT_NE(text.source.find("#ifndef VELMORA_GLASS_ALIGN\n"), std::string::npos);

    layout.name = "int";
    EXPECT_THROW(to_c_source(bytes, 5, 7, layout), GlassError);
    layout.name = "lens";
    layout.align = 3;
    EXPECT_THROW(to_c_source(bytes, 5, 7, layout), GlassError);
}

TEST(CSource, HeaderPlacementAndIncludeLine) {
    const GlassBuffer glass = GlassBuffer::zeroed(2, 1);
    struct Case {
        CExport target;
        std::filesystem::path header;
        std::string include;
    };
    const std::vector<Case> cases{
        {{"lens.c", "", "", 4}, "lens.h", "lens.h"},
        {{"out/my-lens.c", "", "", 4}, "out/my-lens.h", "my-lens.h"},
        {{"src/lens.c", "include/glass/lens.h", "", 4}, "include/glass/lens.h", "../include/glass/lens.h"},
        {{"lens.bin", "", "", 4}, "lens.h", "lens.h"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(header_path(c.target), c.header) << c.target.source;
        const CSourceText text = glass_c_source(glass, c.target, "test");
        EXPECT_NE(text.source.find("#include \"" + c.include + "\"\n"), std::string::npos) << text.source;
    }
}

}  // namespace
}  // namespace glass
