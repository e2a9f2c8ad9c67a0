// Names as the tool prints and writes them: the one escaping of what reaches
// a terminal, the C names made from a file's name and the checks on them,
// and the C output of a file of any name, whose #include must compile.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "files/c_names.h"
#include "files/text_file.h"
#include "glass/errors.h"
#include "glass/glass_export.h"
#include "glass/glass_output.h"
#include "support/user_text.h"
#include "support/utf8.h"

namespace {

bool is_control(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    return c < 0x20 || c == 0x7f ||
           (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9f);
}

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // What reaches a terminal: valid UTF-8, no control it would obey, and
    // text without either left as it is.
    const std::string shown = glass::printable(text);
    check(glass::invalid_utf8_offset(shown) == std::string_view::npos);
    bool plain = glass::invalid_utf8_offset(text) == std::string_view::npos;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        check(!is_control(shown, i));
    }
    for (std::size_t i = 0; plain && i < text.size(); ++i) {
        plain = !is_control(text, i);
    }
    check(!plain || shown == text);
    check(glass::excerpt(text, size + 1) == shown);

    // A name made from a file's stem is an identifier C takes.
    const std::string made = glass::c_identifier_from_stem(text);
    check(!glass::c_identifier_problem(made));
    for (const std::string& declared : glass::c_declared_names(made)) {
        check(!glass::c_identifier_problem(declared));
    }
    (void)glass::c_reserved_name_problem(text);

    // An include the check lets through stands between quotes on one line.
    if (!glass::c_include_problem(text)) {
        for (const char c : text) {
            check(c != '"' && c != '\\' && c != '\n' && c != '\r' && c != '\0');
        }
    }

    // The C output of a file of this name: refused, or an #include line that
    // ends where it should. A NUL cannot be in a file's name.
    if (text.find('\0') != std::string_view::npos) {
        return 0;
    }
    glass::GlassOutput output;
    output.file = std::string("fuzz/") + std::string(text) + ".c";
    output.format = glass::GlassFormat::c_source;
    const glass::GlassBuffer glass = glass::GlassBuffer::zeroed(1, 1);
    try {
        const std::vector<glass::OutputBytes> files = glass::output_bytes(glass, output);
        check(files.size() == 2);
        const std::string& source = files[0].bytes;
        const std::size_t at = source.find("\n#include \"", source.find("#endif\n#endif\n"));
        check(at != std::string::npos);
        const std::size_t end = source.find('\n', at + 1);
        const std::string_view line(source.data() + at + 1, end - at - 1);
        check(line.size() > 11 && line.back() == '"');
        check(line.substr(10, line.size() - 11).find('"') == std::string_view::npos);
    } catch (const glass::GlassError&) {
    }
    return 0;
}
