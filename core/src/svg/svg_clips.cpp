// Clip paths and masks of an SVG document as regions that cut what its
// elements draw.

#include "svg/svg_clips.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <utility>

#include "glass/errors.h"
#include "svg/svg_shape.h"

namespace glass::svg_detail {
namespace {

// The most shapes, and path records, over all its tiles, that a pattern is
// cut by; a finer pattern is glass wherever it lies, as it looks solid.
constexpr double max_pattern_shapes = 4096.0;
// The test takes the smaller of this and what is left of pattern_allowance_: from 500,000, seven
// patterns of 65,536 records leave 41,248 for the next.
constexpr double max_pattern_records = 65536.0;

// How deep the groups of a mask's or a pattern's content are followed.
constexpr std::size_t max_judged_depth = 16;

}  // namespace

// A missing attribute reads as empty text, so user space is the default.
bool bounding_box_units(const pugi::xml_node& clip_path) {
    return trim_css(clip_path.attribute("clipPathUnits").value()) == "objectBoundingBox";
}

// Follows references one at a time, taking each next one from the cascaded style of the clip path
// just found, so a stylesheet rule counts as well as an attribute. What was gathered before a
// broken or circular reference is kept and still cuts.
std::vector<pugi::xml_node> ClipReader::clip_chain(std::string_view value) {
    std::vector<pugi::xml_node> chain;
    std::optional<std::string_view> id = url_id(value);
    while (id) {
        const pugi::xml_node node = index_.find(*id);
        if (!node || tag_of(node) != SvgTag::clip_path || std::ranges::find(chain, node) != chain.end()) {
            break;
        }
        // Tested only once another usable clip path is found, so a chain of exactly max_clip_chain
        // entries is accepted and the next one throws.
        if (chain.size() == max_clip_chain) {
            std::string message = "it clips clip paths more than ";
            message += std::to_string(max_clip_chain);
            message += " deep";
            throw GlassError(message);
        }
        chain.push_back(node);
        id = url_id(index_.sheet().cascade(node, "clipPath")[StyleProperty::clip_path]);
    }
    return chain;
}

// The key is the node, the map and the box, bit for bit. A null box is keyed as four zeros, which
// is harmless because a box without area gives the same empty region under box units and is not
// read otherwise. Comparing bits gives the map a strict order even for NaN; 0.0 and -0.0 merely
// make two entries.
std::shared_ptr<const SvgClip> ClipReader::clip(const pugi::xml_node& clip_path, const Affine& map,
                                                const Box* box) {
    ClipKey key{};
    key.node = clip_path.internal_object();
    const std::array<double, 10> values = {map.a,
                                           map.b,
                                           map.c,
                                           map.d,
                                           map.e,
                                           map.f,
                                           box ? box->x0 : 0.0,
                                           box ? box->y0 : 0.0,
                                           box ? box->x1 : 0.0,
                                           box ? box->y1 : 0.0};
    for (std::size_t i = 0; i < values.size(); ++i) {
        key.bits[i] = std::bit_cast<std::uint64_t>(values[i]);
    }
    if (const auto it = clips_.find(key); it != clips_.end()) {
        return it->second;
    }
    auto region = std::make_shared<SvgClip>();
    // The region is filled before it is stored, so an exception on the way leaves no half-made
    // entry in the cache.
    make_region(*region, clip_path, map, box);
    clips_.emplace(key, region);
    return region;
}

// Gathers the ancestors from the inside out, then folds their styles from the outermost down,
// since each inherits from the one before. At most max_group_depth elements count, the clip path
// included; any further out are left aside. The result depends only on the node, so it is cached
// by node alone.
Style ClipReader::clip_style(const pugi::xml_node& clip_path) {
    if (const auto it = clip_styles_.find(clip_path.internal_object()); it != clip_styles_.end()) {
        return it->second;
    }
    std::vector<pugi::xml_node> chain;
    for (pugi::xml_node n = clip_path; n && n.type() == pugi::node_element && chain.size() < max_group_depth;
         n = n.parent()) {
        chain.push_back(n);
    }
    Style style;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        style = styles_.inherit(style, index_.sheet().cascade(*it, local_name(*it)));
    }
    // A clip path is used wherever it stands, even in a group that is
    // not displayed.
    style.displayed = true;
    clip_styles_.emplace(clip_path.internal_object(), style);
    return style;
}

// The result of shapes_region can be dropped here: add_shapes returns false only for mask and
// pattern content.
void ClipReader::make_region(SvgClip& region, const pugi::xml_node& clip_path, const Affine& map,
                             const Box* box) {
    shapes_region(region, clip_path, map, box, Content::clip);
}

// Sets up the map and the inherited style, then leaves the children to add_shapes. Masks and
// patterns come here too, with a null box, because their callers have already composed any box
// units into `map`.
bool ClipReader::shapes_region(SvgClip& region, const pugi::xml_node& clip_path, const Affine& map,
                               const Box* box, Content content, bool strokes) {
    Affine clip_map = map;
    if (bounding_box_units(clip_path)) {
        // Without a box that has area there is no unit square to map, so the region stays empty
        // and counts as judged. The negated comparisons also catch NaN.
        if (box == nullptr || box->empty() || !(box->x1 > box->x0) || !(box->y1 > box->y0)) {
            return true;
        }
        // Maps the unit square onto the box: for a box from (10,20) to (50,80) the scale is 40 by
        // 60 and (0.5,0.5) lands on (30,50). compose applies its second argument first, so the
        // clip path's own transform, composed below, acts before this one.
        clip_map =
            compose(clip_map, Affine{box->x1 - box->x0, 0.0, 0.0, box->y1 - box->y0, box->x0, box->y0});
    }
    clip_map = compose(clip_map, element_map(clip_path, index_.sheet().cascade(clip_path, "clipPath")));
    return add_shapes(region, clip_path, clip_map, clip_style(clip_path), content, strokes, 0);
}

// Walks the children in paint order, which the covers depend on. After false the region may hold
// the shapes read so far, so a caller must drop it and not cut by it.
bool ClipReader::add_shapes(SvgClip& region, const pugi::xml_node& parent, const Affine& map,
                            const Style& base, Content content, bool strokes, std::size_t depth) {
    const Viewport viewport{};
    const bool judged = content != Content::clip;
    for (const pugi::xml_node& child : parent.children()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        // Counted before anything is skipped, and again for every tile of a pattern, as each tile
        // walks the content anew.
        count_copy(copies_);
        std::string_view name = local_name(child);
        SvgTag tag = svg_tag(name);
        if (judged && (tag == SvgTag::title || tag == SvgTag::desc || tag == SvgTag::metadata)) {
            continue;
        }
        const DeclaredStyle child_declared = styles_.declared_style(child, name, true);
        Style style = styles_.inherit(base, child_declared);
        Affine child_map = compose(map, element_map(child, child_declared));
        if (judged && !is_none(child_declared[StyleProperty::filter])) {
            // A filter may paint past the shapes.
            return false;
        }
        if (judged && tag == SvgTag::g) {
            // The direct children are at depth 0, so sixteen nested groups are entered and a
            // seventeenth gives up the judgement, displayed or not.
            if (depth >= max_judged_depth) {
                return false;
            }
            // A group that is not displayed is passed over unread, so text or a filter inside it
            // does not spoil the judgement.
            if (style.displayed &&
                !add_shapes(region, child, child_map, style, content, strokes, depth + 1)) {
                return false;
            }
            continue;
        }
        pugi::xml_node shape_node = child;
        if (tag == SvgTag::use) {
            shape_node = index_.linked(child);
            name = local_name(shape_node);
            tag = svg_tag(name);
            // A use whose target is not found draws nothing and is skipped. A target that is no
            // plain shape may paint something this walk cannot follow, so a mask or pattern gives
            // up, while a clip path just ignores it.
            if (!shape_node || !is_drawable(tag)) {
                if (judged && shape_node) {
                    return false;
                }
                continue;
            }
            std::optional<std::string> ignored;
            const double x =
                parse_length(child.attribute("x").value(), viewport.width, ignored, style.font_size)
                    .value_or(0.0);
            const double y =
                parse_length(child.attribute("y").value(), viewport.height, ignored, style.font_size)
                    .value_or(0.0);
            const DeclaredStyle shape_declared = styles_.declared_style(shape_node, name, true);
            style = styles_.inherit(style, shape_declared);
            // The shape's own transform acts first, then the use's x and y, then the use's
            // transform: with x="10" and a shape scaled by 2, the point (1,0) goes to (2,0) and
            // then to (12,0).
            child_map =
                compose(compose(child_map, translation(x, y)), element_map(shape_node, shape_declared));
        } else if (!is_drawable(tag)) {
            if (judged) {
                return false;
            }
            continue;
        }
        // Visibility is tested on the shape and not on its groups, because a child may turn
        // visible again inside a hidden group.
        if (!style.displayed || !style.visible) {
            continue;
        }
        // These defaults serve clip paths, where the outline cuts whatever its paint; the judged
        // branch below replaces them.
        bool filled = true;
        bool stroked = false;
        // Opaque black paint in a luminance mask hides what the mask's
        // shapes before it show there.
        const auto covers = [&](const FillPaint& paint, double paint_opacity) {
            // Black hides only what is already there, so an empty region needs no cover. Anything
            // short of full opacity lets some of the earlier shapes through and does not count.
            return content == Content::luminance_mask && (!region.paths.empty() || !region.strokes.empty()) &&
                   paint.kind != FillPaint::Kind::none && style.black(paint) && !paint.gradient &&
                   !paint.pattern && style.alpha_of(paint) == 1.0 && paint_opacity == 1.0 &&
                   style.opacity == 1.0;
        };
        bool fill_covers = false;
        bool stroke_covers = false;
        if (judged) {
            // What a mask's or pattern's shape shows: where its paint is not
            // clear (nor, for luminance, black), in its fill and its stroke.
            // Without `strokes` a stroke that shows is beyond this region,
            // so the content is not judged then.
            const auto shows = [&](const FillPaint& paint) {
                // An alpha mask ignores colour, so black paint shows there as any other does.
                return content == Content::alpha_mask || !style.black(paint);
            };
            stroked = style.stroke_shows() && shows(style.stroke);
            if (stroked && !strokes) {
                return false;
            }
            filled = style.filled() && shows(style.fill);
            fill_covers = covers(style.fill, style.fill_opacity);
            stroke_covers = covers(style.stroke, style.stroke_opacity);
            // Skipped before the outline is built, so a shape that adds nothing takes no records.
            if (!filled && !stroked && !fill_covers && !stroke_covers) {
                continue;
            }
        }
        VectorPath path;
        RecordBuilder out(path, child_map, budget_);
        SvgElement ignored;
        bool left_open = false;
        if (!read_shape(shape_node, tag, out, viewport, style.font_size, ignored, &left_open)) {
            continue;
        }
        // The fill is painted first, then the stroke over it.
        const auto cover = [&region](const VectorPath& outline, FillRule rule,
                                     std::optional<SvgStroke> stroke) {
            // The two counts mark how much was painted before this cover, and only that is hidden.
            // In a mask with a white square, a black circle and a white dot, the circle is stored
            // with counts 1 and 0, so the dot, at index 1, stays in view.
            region.covers.push_back(
                {outline, rule, std::move(stroke), region.paths.size(), region.strokes.size()});
        };
        if (fill_covers) {
            cover(path, style.fill_rule, std::nullopt);
        }
        if (filled) {
            // The path is moved only when no stroke needs it below. Each path gets its rule on the
            // next line, so paths and rules must grow together.
            region.paths.push_back(stroked || stroke_covers ? path : std::move(path));
            region.rules.push_back(judged ? style.fill_rule : style.clip_rule);
        }
        if (stroked || stroke_covers) {
            // Runs after the fill was added, so a cover made by the stroke counts the shape's own
            // fill among what it hides.
            if (std::optional<SvgStroke> stroke = stroke_of(style, child_map, viewport, left_open)) {
                if (stroked) {
                    region.strokes.emplace_back(path, std::move(*stroke));
                } else if (!region.paths.empty() || !region.strokes.empty()) {
                    cover(path, FillRule::nonzero, std::move(*stroke));
                }
            }
        }
    }
    return true;
}

// The two defaults differ, hence the opposite tests: a missing maskUnits means the bounding box, a
// missing maskContentUnits means user space.
bool mask_needs_box(const pugi::xml_node& mask) {
    return trim_css(mask.attribute("maskUnits").value()) != "userSpaceOnUse" ||
           trim_css(mask.attribute("maskContentUnits").value()) == "objectBoundingBox";
}

bool ClipReader::make_mask(SvgClip& rectangle, SvgClip& content, const pugi::xml_node& mask,
                           const Affine& map, const Box& box, const Viewport& viewport) {
    const bool box_units = trim_css(mask.attribute("maskUnits").value()) != "userSpaceOnUse";
    const bool content_box_units =
        trim_css(mask.attribute("maskContentUnits").value()) == "objectBoundingBox";
    // Both regions stay empty and count as judged, so add_mask uses both as they are.
    if ((box_units || content_box_units) && (box.empty() || !(box.x1 > box.x0) || !(box.y1 > box.y0))) {
        return true;
    }
    const Affine box_map{box.x1 - box.x0, 0.0, 0.0, box.y1 - box.y0, box.x0, box.y0};
    std::optional<std::string> ignored;
    const auto length = [&](const char* name, const char* otherwise, double reference) {
        const pugi::xml_attribute a = mask.attribute(name);
        // In box units a length is a fraction of the box, so percentages are taken of 1. For a box
        // from x 10 to 50 the defaults give -0.1 and 1.2, and the rectangle runs from 6 to 54.
        return parse_length(a ? a.value() : otherwise, box_units ? 1.0 : reference, ignored).value_or(0.0);
    };
    rectangle = *rectangle_clip(box_units ? compose(map, box_map) : map, length("x", "-10%", viewport.width),
                                length("y", "-10%", viewport.height), length("width", "120%", viewport.width),
                                length("height", "120%", viewport.height), budget_);
    // Anything but "alpha", a missing value included, is read as luminance.
    const bool alpha = trim_css(index_.sheet().cascade(mask, "mask")[StyleProperty::mask_type]) == "alpha";
    return shapes_region(content, mask, content_box_units ? compose(map, box_map) : map, nullptr,
                         alpha ? Content::alpha_mask : Content::luminance_mask, true);
}

// Reads one tile as a probe, checks that its shapes are few enough, lie inside the tile and do not
// simply fill it, and only then writes out every tile. A null result means the pattern is not
// judged; an empty region means it was judged and shows no paint. Callers must keep the two apart.
std::shared_ptr<const SvgClip> ClipReader::pattern_region(const pugi::xml_node& pattern, const Affine& map,
                                                          const VectorPath& drawn, const Viewport& viewport,
                                                          double grow) {
    // A pattern's attribute, or that of the patterns its href names; and the
    // first of them with content.
    const auto attribute = [&](const char* name) {
        pugi::xml_node at = pattern;
        // The nearest pattern that has the attribute wins. The limit of 16 also ends a chain of
        // references that runs in a circle.
        for (int depth = 0; at && depth < 16; ++depth, at = index_.linked(at, SvgTag::pattern)) {
            if (const pugi::xml_attribute a = at.attribute(name)) {
                return a;
            }
        }
        return pugi::xml_attribute{};
    };
    pugi::xml_node content;
    pugi::xml_node at = pattern;
    for (int depth = 0; at && depth < 16 && !content; ++depth, at = index_.linked(at, SvgTag::pattern)) {
        for (const pugi::xml_node& child : at.children()) {
            if (child.type() == pugi::node_element) {
                content = at;
                break;
            }
        }
    }
    if (!content || attribute("viewBox")) {
        return nullptr;
    }
    const bool box_units = trim_css(attribute("patternUnits").value()) != "userSpaceOnUse";
    const bool content_box_units = trim_css(attribute("patternContentUnits").value()) == "objectBoundingBox";
    const auto to_user = inverse(map);
    // `drawn` is in pixels, so it is taken back to user units through the inverse map; a map
    // without an inverse leaves the box empty and the pattern unjudged.
    const Box box = to_user ? path_box(drawn, *to_user) : Box{};
    if (box.empty() || ((box_units || content_box_units) && !(box.x1 > box.x0 && box.y1 > box.y0))) {
        return nullptr;
    }
    std::optional<std::string> ignored;
    const auto length = [&](const char* name, double reference) {
        const pugi::xml_attribute a = attribute(name);
        return a ? parse_length(a.value(), box_units ? 1.0 : reference, ignored).value_or(0.0) : 0.0;
    };
    const double bw = box.x1 - box.x0;
    const double bh = box.y1 - box.y0;
    double tx = length("x", viewport.width);
    double ty = length("y", viewport.height);
    double tw = length("width", viewport.width);
    double th = length("height", viewport.height);
    // Fractions of the box become user units: with a box from x 100 to 300, x 0.25 and width 0.1
    // give tx 150 and tw 20.
    if (box_units) {
        tx = box.x0 + tx * bw;
        ty = box.y0 + ty * bh;
        tw *= bw;
        th *= bh;
    }
    Affine to_pixels = map;
    if (const pugi::xml_attribute t = attribute("patternTransform")) {
        to_pixels = compose(to_pixels, parse_transform(t.value()).value_or(Affine{}));
    }
    const auto to_pattern = inverse(to_pixels);
    // A missing width or height was read as 0 and ends here, before the divisions by tw and th.
    // The negated tests also catch NaN.
    if (!(tw > 0.0) || !(th > 0.0) || !std::isfinite(tw) || !std::isfinite(th) || !to_pattern) {
        return nullptr;
    }
    // The tiles over what the element covers, in the pattern's space.
    Box reach;
    // All four corners are needed, since a patternTransform may turn or skew the box and any of
    // them can then be the outermost.
    const Affine user_to_pattern = compose(*to_pattern, map);
    for (const Point p : {Point{box.x0 - grow, box.y0 - grow}, Point{box.x1 + grow, box.y0 - grow},
                          Point{box.x1 + grow, box.y1 + grow}, Point{box.x0 - grow, box.y1 + grow}}) {
        reach.add(user_to_pattern.apply(p));
    }
    // First and last tile, both included: with tx 0, tw 10 and a reach from -5 to 25, i0 is -1 and
    // i1 is 2, four columns.
    const double i0 = std::floor((reach.x0 - tx) / tw);
    const double i1 = std::floor((reach.x1 - tx) / tw);
    const double j0 = std::floor((reach.y0 - ty) / th);
    const double j1 = std::floor((reach.y1 - ty) / th);
    // Only a scale, without the box's corner: the content starts at the corner of its tile, which
    // the translation supplies.
    const Affine scale = content_box_units ? Affine{bw, 0.0, 0.0, bh, 0.0, 0.0} : Affine{};
    // The first tile's shapes, which must lie inside it: overflow would
    // otherwise cut or show them.
    SvgClip first;
    if (!(std::isfinite(i0) && std::isfinite(i1) && std::isfinite(j0) && std::isfinite(j1)) ||
        !shapes_region(first, content, compose(to_pixels, compose(translation(tx, ty), scale)), nullptr,
                       Content::alpha_mask)) {
        return nullptr;
    }
    // Kept as a double so that a huge count fails the limits instead of overflowing; it is cast
    // only once they have passed. With 2 shapes, 50 by 40 tiles make 4000 and pass; with 3 they
    // make 6000 and do not.
    const double tiles = (i1 - i0 + 1.0) * (j1 - j0 + 1.0);
    std::size_t records = 0;
    for (const VectorPath& path : first.paths) {
        records += path.commands.size();
    }
    if (!(tiles * static_cast<double>(std::max<std::size_t>(first.paths.size(), 1)) <= max_pattern_shapes) ||
        !(tiles * static_cast<double>(records) <=
          std::min(max_pattern_records, static_cast<double>(pattern_allowance_)))) {
        return nullptr;
    }
    // Cannot go below zero, as the product was just held to the allowance. It is charged before
    // the checks below, so a pattern they turn down has spent its share too.
    pattern_allowance_ -= static_cast<std::size_t>(tiles) * records;
    // Rounding tolerance in proportion to the tile: 3e-8 for one of 20 by 10.
    const double slack = 1e-9 * (tw + th);
    for (const VectorPath& path : first.paths) {
        const Box own = path_box(path, *to_pattern);
        if (!own.empty() && (own.x0 < tx - slack || own.y0 < ty - slack || own.x1 > tx + tw + slack ||
                             own.y1 > ty + th + slack)) {
            return nullptr;
        }
        // A rectangle that fills its tile shows paint everywhere: the
        // element keeps its own outline, and its bytes.
        const std::vector<std::vector<Point>> rings = path.get_rings();
        const auto at_corner = [&](Point p) {
            const Point q = to_pattern->apply(p);
            return (std::abs(q.x - tx) <= slack || std::abs(q.x - tx - tw) <= slack) &&
                   (std::abs(q.y - ty) <= slack || std::abs(q.y - ty - th) <= slack);
        };
        // The box test is needed besides the corners, since points that all sit on the two corners
        // of one side would pass the first test without covering the tile.
        if (rings.size() == 1 && rings[0].size() >= 4 && std::ranges::all_of(rings[0], at_corner) &&
            own.x0 <= tx + slack && own.y0 <= ty + slack && own.x1 >= tx + tw - slack &&
            own.y1 >= ty + th - slack) {
            return nullptr;
        }
    }
    auto region = std::make_shared<SvgClip>();
    if (first.paths.empty()) {
        return region;
    }
    // Counted, not stepped: past 2^53 a step of 1 stays where it is.
    const auto columns = static_cast<std::size_t>(i1 - i0) + 1;
    const auto rows = static_cast<std::size_t>(j1 - j0) + 1;
    // `first` was only the probe, so its tile is read again here with the others. The result needs
    // no test: whether content is judged does not depend on the map, and the probe has passed.
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t column = 0; column < columns; ++column) {
            const double i = i0 + static_cast<double>(column);
            const double j = j0 + static_cast<double>(row);
            const Affine tile = compose(to_pixels, compose(translation(tx + i * tw, ty + j * th), scale));
            shapes_region(*region, content, tile, nullptr, Content::alpha_mask);
        }
    }
    return region;
}

bool ClipReader::add_mask(SvgElement& element, const pugi::xml_node& mask, const Affine& map,
                          const VectorPath& drawn, const Viewport& viewport) {
    Box box;
    // The outline is measured only when the units ask for it; otherwise the box stays empty and
    // make_mask does not read it.
    if (mask_needs_box(mask)) {
        const auto to_user = inverse(map);
        box = to_user ? path_box(drawn, *to_user) : Box{};
    }
    auto rectangle = std::make_shared<SvgClip>();
    auto content = std::make_shared<SvgClip>();
    const bool judged = make_mask(*rectangle, *content, mask, map, box, viewport);
    element.clips.push_back(std::move(rectangle));
    // The rectangle cuts in either case. Content that was not judged may be half read, and cutting
    // by it would drop parts that the mask shows.
    if (judged) {
        element.clips.push_back(std::move(content));
    }
    return judged;
}

}  // namespace glass::svg_detail
