// The drawable elements of an SVG document as outline records in pixels: the
// XML read by pugixml, groups and transforms followed, basic shapes turned
// into path records, and the root's size and view box applied as a viewer
// shows the file at 100 %. The walk is here; what it reads of each element is
// in the units it includes: names and ids (svg_index), lengths and viewports
// (svg_viewport), shapes (svg_shape), styles and paints (svg_inherit), clips
// and masks (svg_clips).

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

#include "glass/errors.h"
#include "support/user_text.h"
#include "svg/svg_clips.h"
#include "svg/svg_entities.h"
#include "svg/svg_geometry_detail.h"
#include "svg/svg_import.h"
#include "svg/svg_index.h"
#include "svg/svg_inherit.h"
#include "svg/svg_shape.h"
#include "svg/svg_style.h"
#include "svg/svg_viewport.h"

namespace glass {
namespace {

using namespace svg_detail;

// Drawn by a viewer, but not as an outline of their own (text, images), or
// drawn without what changes them (masks whose content is not judged,
// filters); named in one line.
constexpr std::array<std::string_view, 4> left_out_names = {"text", "image", "mask", "filter"};
enum LeftOut : std::size_t { left_out_text, left_out_image, left_out_mask, left_out_filter };

class DocumentReader {
public:
    DocumentReader(SvgDocument& out, std::size_t streamed, LineStream* stream)
        : out_(out), streamed_(streamed), stream_(stream) {}

    void read(pugi::xml_document& doc) {
        index_.read(doc);
        // One allocation for the elements as written, rather than a copy of
        // them all each time the lists grow.
        out_.paths.reserve(index_.drawables());
        out_.elements.reserve(index_.drawables());
        std::vector<Level>& levels = levels_;
        levels.push_back(Level{doc.first_child(), true, Context{}});
        while (!levels.empty()) {
            if (!levels.back().next) {
                close(levels);
                continue;
            }
            const pugi::xml_node node = levels.back().next;
            levels.back().next = levels.back().siblings ? node.next_sibling() : pugi::xml_node{};
            if (node.type() == pugi::node_element) {
                visit(node, levels);
            }
        }
        for (std::size_t i = 0; i < left_out_names.size(); ++i) {
            if (left_out_counts_[i] > 0) {
                out_.left_out.emplace_back(std::string(left_out_names[i]), left_out_counts_[i]);
            }
        }
    }

private:
    // What an element's groups give it: the map into pixels, the viewport
    // its percentages refer to, the styles it inherits and the clips that cut
    // it; and whether a <use> draws it.
    struct Context {
        Affine map;
        Viewport viewport;
        Style style;
        std::vector<std::shared_ptr<const SvgClip>> clips;
        bool instance = false;
        // The labels of the Inkscape layers around it, outermost first.
        std::vector<std::string_view> layers = {};
    };
    // A clip in units of the bounding box of what a group draws, made when
    // the group closes.
    struct LaterClip {
        std::shared_ptr<SvgClip> region;
        pugi::xml_node clip_path;
        // For a mask (then `region` is its rectangle): its content's region.
        std::shared_ptr<SvgClip> content = nullptr;
    };
    struct Level {
        Level(pugi::xml_node first, bool follow_siblings, Context inherited)
            : next(first), siblings(follow_siblings), context(std::move(inherited)) {}

        pugi::xml_node next;
        // Whether the siblings of `next` follow; not for what a <use> draws.
        bool siblings = true;
        Context context;
        bool expands_use = false;
        std::vector<LaterClip> later;
        // For later clips: the group's user space and the box, in it, of
        // what the group draws.
        Affine user_map;
        std::optional<Affine> to_user;
        Box box;
    };

    void visit(const pugi::xml_node& node, std::vector<Level>& levels) {
        const std::string_view name = local_name(node);
        const SvgTag tag = svg_tag(name);
        if (!is_read(tag) || !conditions_hold(node)) {
            return;
        }
        const Context& parent = levels.back().context;
        if (parent.instance) {
            count_copy(copies_);
        }
        const DeclaredStyle declared = styles_.declared_style(node, name, parent.instance);
        const Style style = styles_.inherit(parent.style, declared);
        if (style.displayed) {
            const std::string_view filter = declared[StyleProperty::filter];
            if (!is_none(filter) && (!url_id(filter) || index_.find(*url_id(filter)))) {
                ++left_out_counts_[left_out_filter];
            }
        }
        switch (tag) {
            case SvgTag::text:
                left_out_counts_[left_out_text] += style.displayed ? 1 : 0;
                return;
            case SvgTag::image:
                left_out_counts_[left_out_image] += style.displayed && style.visible ? 1 : 0;
                return;
            case SvgTag::use:
                use(node, style, declared, levels);
                return;
            case SvgTag::svg:
            case SvgTag::g:
            case SvgTag::a:
            case SvgTag::switch_:
                group(node, tag, style, declared, levels);
                return;
            default:
                draw(node, tag, parent, style, declared);
                return;
        }
    }

    // Whether an element of `tag` is read: shapes and paths, groups,
    // viewports and uses, and what is counted as left out.
    static bool is_read(SvgTag tag) {
        switch (tag) {
            case SvgTag::svg:
            case SvgTag::use:
            case SvgTag::text:
            case SvgTag::image:
                return true;
            default:
                return is_container(tag) || is_drawable(tag);
        }
    }

    // A group, a <switch> or an <svg>: what it gives its children.
    void group(const pugi::xml_node& node, SvgTag tag, const Style& style, const DeclaredStyle& declared,
               std::vector<Level>& levels) {
        const Context& parent = levels.back().context;
        if (levels.size() > max_group_depth) {
            std::string message = "it nests groups deeper than ";
            message += grouped_thousands(static_cast<long long>(max_group_depth));
            message += " levels";
            throw GlassError(message);
        }
        Context child{parent.map, parent.viewport, style, parent.clips, parent.instance, parent.layers};
        if (trim_css(node.attribute("inkscape:groupmode").value()) == "layer") {
            const pugi::xml_attribute label = node.attribute("inkscape:label");
            child.layers.push_back(label ? label.value() : node.attribute("id").value());
        }
        if (tag == SvgTag::svg && levels.size() == 1) {
            if (root_of_no_size(node, style.font_size)) {
                out_.page = Point{0.0, 0.0};
                return;
            }
            child.viewport = root_viewport(node, style.font_size, out_.page);
            child.map = child.viewport.map;
            push(levels, Level{node.first_child(), true, std::move(child)}, declared, Affine{});
        } else if (tag == SvgTag::svg) {
            const Affine outer = compose(parent.map, element_map(node, declared));
            viewport(node, child, outer, node.attribute("width").value(), node.attribute("height").value(),
                     declared);
            push(levels, Level{node.first_child(), true, std::move(child)}, declared, outer);
        } else {
            child.map = compose(parent.map, element_map(node, declared));
            const Affine user = child.map;
            // A <switch> draws its first child element whose conditions hold,
            // and nothing else, even when that child is not displayed.
            pugi::xml_node first = node.first_child();
            bool siblings = true;
            if (tag == SvgTag::switch_) {
                first = node.first_child();
                while (first && (first.type() != pugi::node_element || !conditions_hold(first))) {
                    first = first.next_sibling();
                }
                siblings = false;
            }
            push(levels, Level{first, siblings, std::move(child)}, declared, user);
        }
    }

    // A nested <svg> or a <symbol> a <use> draws, in `context`.
    void viewport(const pugi::xml_node& node, Context& context, const Affine& outer, std::string_view width,
                  std::string_view height, const DeclaredStyle& declared) {
        NestedViewport nested = nested_viewport(node, context.viewport, context.style.font_size, outer, width,
                                                height, declared, budget_);
        context.map = nested.map;
        context.viewport = nested.viewport;
        if (nested.clip) {
            context.clips.push_back(std::move(nested.clip));
        }
    }

    void use(const pugi::xml_node& node, const Style& style, const DeclaredStyle& declared,
             std::vector<Level>& levels) {
        const pugi::xml_node target = index_.linked(node);
        // A <use> inside what it draws would draw itself without end;
        // viewers draw it once and refuse it there.
        if (!target || std::ranges::find(active_uses_, node) != active_uses_.end()) {
            return;
        }
        if (active_uses_.size() >= max_use_depth) {
            std::string message = "it nests <use> elements deeper than ";
            message += std::to_string(max_use_depth);
            message += " levels";
            throw GlassError(message);
        }
        if (levels.size() > max_group_depth) {
            std::string message = "it nests groups deeper than ";
            message += grouped_thousands(static_cast<long long>(max_group_depth));
            message += " levels";
            throw GlassError(message);
        }
        const Context& parent = levels.back().context;
        std::optional<std::string> ignored;
        const auto length = [&](const char* attribute, double reference) {
            return parse_length(node.attribute(attribute).value(), reference, ignored, style.font_size)
                .value_or(0.0);
        };
        const double x = length("x", parent.viewport.width);
        const double y = length("y", parent.viewport.height);
        const Affine map = compose(compose(parent.map, element_map(node, declared)), translation(x, y));
        // The use's own clip comes before a viewport's.
        Level level{{}, true, Context{map, parent.viewport, style, parent.clips, true, parent.layers}};
        add_clips(level, declared, map);
        const std::string_view target_name = local_name(target);
        const SvgTag target_tag = svg_tag(target_name);
        if (target_tag == SvgTag::symbol || target_tag == SvgTag::svg) {
            const DeclaredStyle target_declared = styles_.declared_style(target, target_name, true);
            level.context.style = styles_.inherit(style, target_declared);
            const bool symbol = target_tag == SvgTag::symbol;
            const auto size = [&](const char* attribute) {
                return node.attribute(attribute)
                           ? std::string_view(node.attribute(attribute).value())
                           : (symbol ? std::string_view{}
                                     : std::string_view(target.attribute(attribute).value()));
            };
            const Affine outer = symbol ? map : compose(map, element_map(target, target_declared));
            viewport(target, level.context, outer, size("width"), size("height"), target_declared);
            level.next = target.first_child();
        } else {
            level.next = target;
            level.siblings = false;
        }
        level.expands_use = true;
        active_uses_.push_back(node);
        levels.push_back(std::move(level));
    }

    void push(std::vector<Level>& levels, Level level, const DeclaredStyle& declared,
              const Affine& user_map) {
        add_clips(level, declared, user_map);
        levels.push_back(std::move(level));
    }

    // The clip-path and mask of a group, a <use> or a viewport: regions in
    // user units now, those in units of its bounding box once it closes.
    void add_clips(Level& level, const DeclaredStyle& declared, const Affine& user_map) {
        for (const pugi::xml_node& clip_path : clip_reader_.clip_chain(declared[StyleProperty::clip_path])) {
            if (bounding_box_units(clip_path)) {
                auto region = std::make_shared<SvgClip>();
                level.context.clips.push_back(region);
                level.later.push_back({std::move(region), clip_path});
            } else {
                level.context.clips.push_back(clip_reader_.clip(clip_path, user_map, nullptr));
            }
        }
        if (const auto id = url_id(declared[StyleProperty::mask])) {
            if (const pugi::xml_node mask = index_.find(*id); tag_of(mask) == SvgTag::mask) {
                auto rectangle = std::make_shared<SvgClip>();
                auto content = std::make_shared<SvgClip>();
                level.context.clips.push_back(rectangle);
                level.context.clips.push_back(content);
                if (mask_needs_box(mask)) {
                    level.later.push_back({std::move(rectangle), mask, std::move(content)});
                } else {
                    make_mask(*rectangle, *content, mask, user_map, Box{}, level.context.viewport,
                              level.context.style.displayed);
                }
            }
        }
        if (!level.later.empty()) {
            level.user_map = user_map;
            level.to_user = inverse(user_map);
            ++measuring_;
        }
    }

    // A group's mask: where its content is not judged, only the rectangle
    // cuts, so the content's region is the rectangle again, and the mask is
    // named among what is not drawn when the group shows.
    void make_mask(SvgClip& rectangle, SvgClip& content, const pugi::xml_node& mask, const Affine& map,
                   const Box& box, const Viewport& viewport, bool displayed) {
        if (!clip_reader_.make_mask(rectangle, content, mask, map, box, viewport)) {
            content = rectangle;
            left_out_counts_[left_out_mask] += displayed ? 1 : 0;
        }
    }

    void close(std::vector<Level>& levels) {
        Level level = std::move(levels.back());
        levels.pop_back();
        if (!level.later.empty()) {
            --measuring_;
            for (const LaterClip& later : level.later) {
                if (later.content) {
                    make_mask(*later.region, *later.content, later.clip_path, level.user_map, level.box,
                              level.context.viewport, level.context.style.displayed);
                } else {
                    clip_reader_.make_region(*later.region, later.clip_path, level.user_map, &level.box);
                }
            }
        }
        if (level.expands_use) {
            active_uses_.pop_back();
        }
    }

    void draw(const pugi::xml_node& node, SvgTag tag, const Context& parent, const Style& style,
              const DeclaredStyle& declared) {
        SvgElement element;
        element.element = std::string(local_name(node));
        element.id = node.attribute("id").as_string();
        element.fill_rule = style.fill_rule;
        element.filled = style.filled();
        SvgElementDetail detail;
        detail.layers.assign(parent.layers.begin(), parent.layers.end());
        detail.fill_text = style.fill_text;
        const Affine map = compose(parent.map, element_map(node, declared));
        const bool streamed = !parent.instance && out_.paths.size() == streamed_ && stream_ != nullptr;
        VectorPath path;
        RecordBuilder out(path, map, budget_, streamed ? stream_ : nullptr);
        bool left_open = false;
        if (!read_shape(node, tag, out, parent.viewport, style.font_size, element, &left_open)) {
            return;
        }
        // A shape's few records kept without the room their growth left.
        if (path.commands.size() < 1024) {
            path.commands.shrink_to_fit();
        }
        if (std::optional<SvgStroke> stroke = stroke_of(style, map, parent.viewport, left_open)) {
            element.stroke = std::make_shared<const SvgStroke>(std::move(*stroke));
        }
        const std::vector<pugi::xml_node> chain = clip_reader_.clip_chain(declared[StyleProperty::clip_path]);
        const bool needs_box = measuring_ > 0 || std::ranges::any_of(chain, bounding_box_units);
        // The streamed path's records are written, not kept: its boxes come
        // from a copy.
        VectorPath copy;
        if (needs_box && streamed) {
            std::size_t budget = max_svg_records;
            RecordBuilder again(copy, map, budget);
            SvgElement ignored;
            read_shape(node, tag, again, parent.viewport, style.font_size, ignored);
        }
        const VectorPath& drawn = streamed ? copy : path;
        if (element.stroke && (!streamed || needs_box) && !style.stroke.fallback &&
            styles_.in_box_units(style.stroke)) {
            // A line's box has no height: a viewer paints no stroke of
            // its box's units there, without a colour to fall back on.
            const auto to_user = inverse(map);
            const Box box = to_user ? path_box(drawn, *to_user) : Box{};
            if (!(box.x1 > box.x0) || !(box.y1 > box.y0)) {
                element.stroke.reset();
            }
        }
        element.clips = parent.clips;
        std::optional<Box> own_box;
        for (const pugi::xml_node& clip_path : chain) {
            if (bounding_box_units(clip_path) && !own_box) {
                const auto to_user = inverse(map);
                own_box = to_user ? path_box(drawn, *to_user) : Box{};
            }
            element.clips.push_back(
                clip_reader_.clip(clip_path, map, bounding_box_units(clip_path) ? &*own_box : nullptr));
        }
        if (const auto id = url_id(declared[StyleProperty::mask])) {
            if (const pugi::xml_node mask = index_.find(*id); tag_of(mask) == SvgTag::mask) {
                if (!clip_reader_.add_mask(element, mask, map, drawn, parent.viewport) && style.displayed) {
                    ++left_out_counts_[left_out_mask];
                }
            }
        }
        if (element.filled && style.fill.kind == FillPaint::Kind::color && style.fill.gradient) {
            if (auto region = styles_.gradient_region(style.fill.gradient, map, drawn, parent.viewport,
                                                      style.fill_opacity, style.least_shown)) {
                detail.fill_clips.push_back(std::move(region));
            }
        }
        if (element.filled && style.fill.pattern) {
            if (auto region =
                    clip_reader_.pattern_region(style.fill.pattern, map, drawn, parent.viewport, 0.0)) {
                detail.fill_clips.push_back(std::move(region));
            }
        }
        if (element.stroke && style.stroke.pattern) {
            if (auto region = clip_reader_.pattern_region(style.stroke.pattern, map, drawn, parent.viewport,
                                                          stroke_reach(*element.stroke))) {
                detail.stroke_clips.push_back(std::move(region));
            }
        }
        if (element.stroke && style.stroke.kind == FillPaint::Kind::color && style.stroke.gradient) {
            if (auto region = styles_.gradient_region(style.stroke.gradient, map, drawn, parent.viewport,
                                                      style.stroke_opacity, style.least_shown,
                                                      stroke_reach(*element.stroke))) {
                detail.stroke_clips.push_back(std::move(region));
            }
        }
        if (!detail.empty()) {
            // Elements of one layer and one fill share their detail.
            if (!last_detail_ || !(*last_detail_ == detail)) {
                last_detail_ = std::make_shared<const SvgElementDetail>(std::move(detail));
            }
            element.detail = last_detail_;
        }
        if (measuring_ > 0 && style.displayed) {
            for (Level& level : levels_) {
                if (!level.later.empty() && level.to_user) {
                    level.box.add(path_box(drawn, *level.to_user));
                }
            }
        }
        if (parent.instance) {
            out_.instance_paths.push_back(std::move(path));
            out_.instances.push_back(std::move(element));
        } else {
            out_.paths.push_back(std::move(path));
            out_.elements.push_back(std::move(element));
        }
    }

    SvgDocument& out_;
    std::size_t streamed_;
    LineStream* stream_;
    std::size_t budget_ = max_svg_records;
    std::array<std::size_t, left_out_names.size()> left_out_counts_{};
    DocumentIndex index_;
    std::size_t copies_ = 0;
    StyleResolver styles_{index_, budget_};
    ClipReader clip_reader_{index_, styles_, budget_, copies_};
    std::vector<Level> levels_;
    std::vector<pugi::xml_node> active_uses_;
    std::size_t measuring_ = 0;
    // The detail of the element drawn last, for the next one like it.
    std::shared_ptr<const SvgElementDetail> last_detail_;
};

}  // namespace

SvgDocument read_svg_document(std::string_view text) {
    std::string copy(text);
    return svg_detail::read_svg_document(copy, 0, nullptr);
}

SvgDocument svg_detail::read_svg_document(std::string& text, std::size_t streamed, LineStream* stream) {
    // The DOCTYPE's own entities are expanded first; nothing is ever fetched,
    // and pugixml sees no DTD. Several top-level elements are taken, as the
    // earlier reader did.
    svg_detail::expand_internal_entities(text);
    pugi::xml_document doc;
    const unsigned options = (pugi::parse_default | pugi::parse_fragment) & ~pugi::parse_doctype;
    // Parsed in place: the text is the document's storage, no second copy.
    const pugi::xml_parse_result parsed =
        doc.load_buffer_inplace(text.data(), text.size(), options, pugi::encoding_utf8);
    if (!parsed) {
        std::size_t line = 1;
        const auto offset = static_cast<std::size_t>(std::max<std::ptrdiff_t>(parsed.offset, 0));
        for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
            line += text[i] == '\n' ? 1 : 0;
        }
        std::string reason = parsed.description();
        if (!reason.empty()) {
            reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
        }
        // pugixml says "Start-end tags mismatch"; the line names the place.
        if (parsed.status == pugi::status_end_element_mismatch) {
            reason = "mismatched tag";
        }
        throw GlassError("not an SVG file: " + reason + " at line " + std::to_string(line));
    }
    SvgDocument document;
    DocumentReader(document, streamed, stream).read(doc);
    return document;
}

VectorPath svg_path_to_vector_path(std::string_view d) {
    VectorPath path;
    std::size_t budget = svg_detail::max_svg_records;
    RecordBuilder out(path, Affine{}, budget);
    svg_detail::read_path_data(d, out);
    if (path.commands.empty() || !std::holds_alternative<EndCommand>(path.commands.back())) {
        out.end();
    }
    return path;
}

}  // namespace glass
