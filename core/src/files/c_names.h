#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glass {

// Why the C output named `name` could not compile or link beside the C
// library and the glass applier: one of the identifiers it declares
// (c_declared_names) is a name C or <stdint.h> reserves ("'uint8_t' is a
// type of <stdint.h>", "'main' is the program's entry point", "'INT8_MAX' is
// a macro of <stdint.h>", names beginning with "__" or "_" and a capital), or
// one the applier's headers and the C output itself declare ("velmora_glass",
// "glass_apply", "GLASS_APPLY_OK", "VELMORA_GLASS_SECTION", the guard
// "VELMORA_GLASS_APPLY_H" that the name "apply" would take). Nothing when it
// can. Keywords and the identifier rules are c_identifier_problem's.
std::optional<std::string> c_reserved_name_problem(std::string_view name);

// Why `name` cannot be the macro that stands for the array when its pairs
// are aligned (align_pairs: NAME is then #define NAME (block.bytes)): it is
// a word the applier's headers or a glass's header use inside a declaration
// (a field such as "width" or "data", a parameter such as "source"), which
// the macro would replace. Nothing when it can.
std::optional<std::string> c_macro_name_problem(std::string_view name);

// The identifiers the C output of `name` declares at file scope, each of
// which no other glass of the same build may declare: the array, its
// descriptor NAME_glass, the block of aligned pairs, the macros
// VELMORA_GLASS_{NAME}_* with the header's include guard, and the short
// NAME_WIDTH, NAME_HEIGHT and NAME_SIZE.
std::vector<std::string> c_declared_names(std::string_view name);

// Why `include` cannot stand between the quotes of #include "...", or
// nothing: a double quote or a line break ends it, and a backslash or
// another control character is not portable there.
std::optional<std::string> c_include_problem(std::string_view include);

}  // namespace glass
