#pragma once

// The internal entities of an SVG file's DOCTYPE, expanded as an XML reader
// expands them; nothing outside the file is ever read.

#include <cstddef>
#include <string>

namespace glass::svg_detail {

// At most this many entities may be declared, and the text with every
// reference expanded may be at most as long as a file may be; an entity may
// name others at most this deep. Together they stop a file of entities that
// name each other many times over (an entity bomb) before it takes memory
// or time.
inline constexpr std::size_t max_svg_entities = 10'000;
inline constexpr std::size_t max_svg_expanded_bytes = std::size_t{16} << 20;
inline constexpr std::size_t max_svg_entity_depth = 32;

// Expands, in place, the references to the general entities that the
// internal subset of the text's DOCTYPE declares (external ones and
// parameter entities are left as they are, and never read), outside
// comments and CDATA sections. The DOCTYPE itself becomes spaces, its line
// breaks kept, so lines still count as in the file. A text without an
// internal subset is left as it is. Throws GlassError "not an SVG file:
// {reason}" beyond the limits above, and for an entity that names itself.
void expand_internal_entities(std::string& text);

}  // namespace glass::svg_detail
