// The glass path drawer's command texts: each line read into its stored
// text, the stored texts walked into the polyline, and a small picture
// painted from them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_lines.h"
#include "glass/errors.h"
#include "fields/glass_path_drawer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const glass::fuzz::QuietConsole quiet;
    std::vector<std::string> stored;
    for (const std::string& line : glass::fuzz::lines_of(data, size)) {
        try {
            stored.push_back(glass::canonical_drawer_command(line));
        } catch (const glass::GlassError&) {
        }
    }
    try {
        (void)glass::drawer_path_points(stored);
        if (stored.size() <= 16) {
            (void)glass::paint_glass_path_picture(stored, 9, 64, 48);
        }
    } catch (const glass::GlassError&) {
    }
    return 0;
}
