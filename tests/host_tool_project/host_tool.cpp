// Writes the glass of a recipe file through the core's own functions:
//   host_tool RECIPE.json OUT.bin
#include <cstdio>
#include <exception>

#include "glass/glass.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: host_tool RECIPE.json OUT.bin\n");
        return 2;
    }
    try {
        const glass::GlassBuffer glass = glass::made_glass(glass::make_glass(glass::read_recipe(argv[1])));
        glass::write_file_atomically(argv[2], glass.bytes());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
