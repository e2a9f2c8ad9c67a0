#pragma once

// Clip paths and masks: the regions that cut what an SVG element draws.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "outlines/vector_path.h"
#include "svg/svg_geometry_detail.h"
#include "svg/svg_import.h"
#include "svg/svg_index.h"
#include "svg/svg_inherit.h"
#include "svg/svg_shape.h"
#include "svg/svg_viewport.h"

namespace glass::svg_detail {

// Whether a <clipPath>'s units are those of the bounding box of what it
// clips.
bool bounding_box_units(const pugi::xml_node& clip_path);

// Whether a mask's rectangle or content is in units of the bounding box of
// what it masks.
bool mask_needs_box(const pugi::xml_node& mask);

class ClipReader {
public:
    // `budget` is the document's share of records and `copies` its count of
    // elements drawn again; both are the reader's, shared with what it draws.
    ClipReader(DocumentIndex& index, StyleResolver& styles, std::size_t& budget, std::size_t& copies)
        : index_(index), styles_(styles), budget_(budget), copies_(copies) {}

    // The <clipPath> elements a clip-path value names: the one it refers to,
    // then the one that clips that one, and so on. A reference to nothing or
    // to another kind of element clips nothing, as librsvg reads it; a
    // reference that closes a circle is passed over.
    std::vector<pugi::xml_node> clip_chain(std::string_view value);

    // One clip region, shared by every element that it cuts in the same
    // place.
    std::shared_ptr<const SvgClip> clip(const pugi::xml_node& clip_path, const Affine& map, const Box* box);

    // The region of a <clipPath> for an element drawn with `map`: its
    // shapes, paths and uses of them with their own transforms and clip
    // rules, after its own transform, in the element's bounding box when its
    // units say so.
    void make_region(SvgClip& region, const pugi::xml_node& clip_path, const Affine& map, const Box* box);

    // A mask shows nothing outside its rectangle, nor where none of its
    // shapes shows paint (a clear fill, or for a luminance mask a black one,
    // shows none), through its groups: both cut what the element fills and
    // strokes. How much a shape shows is not judged beyond that, and a mask
    // of text, pictures, filters or uses of groups cuts by its rectangle
    // alone; false then. A shape's stroke that shows cuts as the area it
    // covers.
    bool add_mask(SvgElement& element, const pugi::xml_node& mask, const Affine& map, const VectorPath& drawn,
                  const Viewport& viewport);

    // The rectangle and content regions of a mask, as add_mask makes them,
    // for what is drawn with `map` and whose bounding box in user units is
    // `box` (read only when mask_needs_box says so). False when the content
    // is not judged and only the rectangle cuts.
    bool make_mask(SvgClip& rectangle, SvgClip& content, const pugi::xml_node& mask, const Affine& map,
                   const Box& box, const Viewport& viewport);

    // Where a pattern shows paint, for an element drawn with `map` whose
    // outline in pixels is `drawn`, over what lies within `grow` user units
    // of it: the shapes of every tile that meets it, where their fill is not
    // clear, through their groups. Nothing when that is not judged here (a
    // view box, content that reaches past its tile, text, pictures, filters,
    // uses of groups or strokes that show, more tiles than are worth cutting
    // by).
    std::shared_ptr<const SvgClip> pattern_region(const pugi::xml_node& pattern, const Affine& map,
                                                  const VectorPath& drawn, const Viewport& viewport,
                                                  double grow);

private:
    enum class Content : std::uint8_t { clip, luminance_mask, alpha_mask };
    // The shapes of a <clipPath> or a <mask> as make_region reads them; for
    // a mask only those whose paint shows by its kind, and with `strokes`
    // the strokes that show as well. False when a mask's content is beyond
    // what is judged here (a stroke that shows, without `strokes`).
    bool shapes_region(SvgClip& region, const pugi::xml_node& clip_path, const Affine& map, const Box* box,
                       Content content, bool strokes = false);
    // The shapes among the children of `parent`, drawn with `map` and
    // inheriting `base`; for a mask or pattern through its groups too.
    bool add_shapes(SvgClip& region, const pugi::xml_node& parent, const Affine& map, const Style& base,
                    Content content, bool strokes, std::size_t depth);

    // The style a <clipPath>'s children inherit: from its own ancestors in
    // the document, never from what it clips.
    Style clip_style(const pugi::xml_node& clip_path);

    struct ClipKey {
        const void* node;
        std::array<std::uint64_t, 10> bits;
        friend bool operator<(const ClipKey& a, const ClipKey& b) {
            return std::tie(a.node, a.bits) < std::tie(b.node, b.bits);
        }
    };

    DocumentIndex& index_;
    StyleResolver& styles_;
    std::size_t& budget_;
    // The records that the tiles of pattern cuts may take from the budget,
    // all of them together.
    std::size_t pattern_allowance_ = 500'000;
    std::size_t& copies_;
    std::map<ClipKey, std::shared_ptr<const SvgClip>> clips_;
    std::unordered_map<const void*, Style> clip_styles_;
};

}  // namespace glass::svg_detail
