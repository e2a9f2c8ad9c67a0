#include "glass/glass_export.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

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
        {"Ring 80", "Ring_80"},
        {"gl\xC3\xA4ss", "gl__ss"},
    }};
    for (const auto& [stem, expected] : cases) {
        EXPECT_EQ(c_identifier_from_stem(stem), expected) << stem;
    }
}

TEST(CSource, DeclaresTheBytesAndTheirLength) {
    const std::array<std::uint8_t, 3> bytes{0x00, 0x88, 0xff};
    EXPECT_EQ(to_c_source(bytes, "g", "a */ b"),
              "/* a * / b */\nconst unsigned char g[] = {\n    0x00, 0x88, 0xff\n};\nconst unsigned int "
              "g_len = 3;\n");
}

}  // namespace
}  // namespace glass
