#pragma once

// What the document reader looks elements up by: their names as an enum, read
// once through a sorted table, and the document's ids and style sheets. Also
// the limits of the walk over a document.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <pugixml.hpp>
#include <string_view>
#include <unordered_map>

#include "svg/svg_style.h"

namespace glass::svg_detail {

// Groups nested deeper than this are refused: no editor writes them, and the
// walk keeps one map per level.
inline constexpr std::size_t max_group_depth = 1024;
// <use> elements drawn inside what another <use> draws, at most this deep;
// clip paths that clip their own clip paths, at most this many in a chain.
inline constexpr std::size_t max_use_depth = 64;
inline constexpr std::size_t max_clip_chain = 64;
// Elements drawn again by <use> and clip paths, over the whole file: a file
// of uses of groups of uses would otherwise take exponential time even when
// what it draws is empty.
inline constexpr std::size_t max_copies = 4'000'000;

// Counts one more element drawn again; throws GlassError past max_copies.
void count_copy(std::size_t& copies);

// The elements the reader tells apart; `other` for every other name.
enum class SvgTag : std::uint8_t {
    other,
    a,
    circle,
    clip_path,
    desc,
    ellipse,
    filter,
    g,
    image,
    line,
    linear_gradient,
    mask,
    metadata,
    path,
    pattern,
    polygon,
    polyline,
    radial_gradient,
    rect,
    stop,
    style,
    svg,
    switch_,
    symbol,
    text,
    title,
    use,
};

// The element's name without an "svg:" prefix; other prefixes belong to other
// vocabularies and are kept, so they match nothing.
std::string_view local_name(const pugi::xml_node& node);
// The tag of a local name ("clipPath"), as SVG spells it; `other` for the rest.
SvgTag svg_tag(std::string_view name);
inline SvgTag tag_of(const pugi::xml_node& node) {
    return svg_tag(local_name(node));
}

// Groups: <g>, <a> and <switch>.
bool is_container(SvgTag tag);
// The shapes and paths.
bool is_drawable(SvgTag tag);
// Gradients and patterns.
bool is_paint_server(SvgTag tag);

// The id a "url(#id)" value names, with or without quotes; nothing for
// "none" and for anything else.
std::optional<std::string_view> url_id(std::string_view text);

// The ids of a document (the first element of each wins) and its style
// sheets, in document order, with the number of its shapes and paths.
class DocumentIndex {
public:
    // Names are taken by their namespace here: an element whose prefix is
    // bound to SVG's is named without it, and one of another vocabulary is
    // renamed so that it matches nothing and is never drawn. Elements of no
    // namespace at all are read as SVG, as viewers read files written
    // without xmlns.
    void read(pugi::xml_document& doc);

    pugi::xml_node find(std::string_view id) const;
    // The element an element's href (or xlink:href) names by "#id", or none.
    pugi::xml_node linked(const pugi::xml_node& node) const;
    // The element of `tag` an element's href names, or none.
    pugi::xml_node linked(const pugi::xml_node& node, SvgTag tag) const;

    StyleSheet& sheet() { return sheet_; }
    std::size_t drawables() const { return drawables_; }

private:
    std::unordered_map<std::string_view, pugi::xml_node> ids_;
    StyleSheet sheet_;
    std::size_t drawables_ = 0;
};

}  // namespace glass::svg_detail
