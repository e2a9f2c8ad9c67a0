#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace glass {

// Why the C output named `name` could not compile beside the C library:
// the array's name or one of its macros (NAME_WIDTH, NAME_HEIGHT, NAME_SIZE)
// is a name C or <stdint.h> reserves ("'uint8_t' is a type of <stdint.h>",
// "'main' is the program's entry point", "'INT8_MAX' is a macro of
// <stdint.h>", names beginning with "__" or "_" and a capital). Nothing when
// it can. Keywords and the identifier rules are c_identifier_problem's.
std::optional<std::string> c_reserved_name_problem(std::string_view name);

// The identifiers the C output of `name` declares at file scope: the array,
// its three macros and the header's include guard.
std::array<std::string, 5> c_declared_names(std::string_view name);

}  // namespace glass
