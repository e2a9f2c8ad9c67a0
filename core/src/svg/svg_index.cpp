// Element names as tags, through a sorted table, and the index of a
// document's ids and style sheets.

#include "svg/svg_index.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "glass/errors.h"
#include "support/user_text.h"

namespace glass::svg_detail {
namespace {

// Turns element names into tags by binary search and answers what kind of element a tag is, so
// callers can switch on tags instead of comparing strings. DocumentIndex::read walks the whole
// tree once, settles which elements belong to SVG by renaming them in place, and on the same walk
// gathers ids, style sheet text and the number of drawables. The find and linked lookups work from
// those gathered ids, so they find nothing until read has run.
struct TagName {
    std::string_view name;
    SvgTag tag;
};

// Sorted by name, as SVG spells them (case matters).
constexpr std::array<TagName, 26> tag_names = {{
    {"a", SvgTag::a},
    {"circle", SvgTag::circle},
    {"clipPath", SvgTag::clip_path},
    {"desc", SvgTag::desc},
    {"ellipse", SvgTag::ellipse},
    {"filter", SvgTag::filter},
    {"g", SvgTag::g},
    {"image", SvgTag::image},
    {"line", SvgTag::line},
    {"linearGradient", SvgTag::linear_gradient},
    {"mask", SvgTag::mask},
    {"metadata", SvgTag::metadata},
    {"path", SvgTag::path},
    {"pattern", SvgTag::pattern},
    {"polygon", SvgTag::polygon},
    {"polyline", SvgTag::polyline},
    {"radialGradient", SvgTag::radial_gradient},
    {"rect", SvgTag::rect},
    {"stop", SvgTag::stop},
    {"style", SvgTag::style},
    {"svg", SvgTag::svg},
    {"switch", SvgTag::switch_},
    {"symbol", SvgTag::symbol},
    {"text", SvgTag::text},
    {"title", SvgTag::title},
    {"use", SvgTag::use},
}};
// svg_tag's binary search needs this order, so a new name goes in its sorted place. An array size
// left too large fails here too, since the empty names at the end would sort before "use".
static_assert(std::ranges::is_sorted(tag_names, {}, &TagName::name));

}  // namespace

void count_copy(std::size_t& copies) {
    // Counts before comparing: copy number max_copies still passes and the next one throws.
    if (++copies > max_copies) {
        std::string message = "it draws more than ";
        message += grouped_thousands(static_cast<long long>(max_copies));
        message += " elements through <use> and clip paths";
        throw GlassError(message);
    }
}

std::string_view local_name(const pugi::xml_node& node) {
    std::string_view name = node.name();
    if (name.starts_with("svg:")) {
        name.remove_prefix(4);
    }
    return name;
}

SvgTag svg_tag(std::string_view name) {
    const auto it = std::ranges::lower_bound(tag_names, name, {}, &TagName::name);
    // lower_bound gives the first name not less than the one sought, so "view" reaches the end and
    // "lin" lands on "line"; both checks are needed before the tag is taken.
    return it != tag_names.end() && it->name == name ? it->tag : SvgTag::other;
}

bool is_container(SvgTag tag) {
    switch (tag) {
        case SvgTag::g:
        case SvgTag::a:
        case SvgTag::switch_:
            return true;
        default:
            return false;
    }
}

bool is_drawable(SvgTag tag) {
    switch (tag) {
        case SvgTag::path:
        case SvgTag::rect:
        case SvgTag::circle:
        case SvgTag::ellipse:
        case SvgTag::line:
        case SvgTag::polyline:
        case SvgTag::polygon:
            return true;
        default:
            return false;
    }
}

bool is_paint_server(SvgTag tag) {
    switch (tag) {
        case SvgTag::linear_gradient:
        case SvgTag::radial_gradient:
        case SvgTag::pattern:
            return true;
        default:
            return false;
    }
}

// Accepts one whole url(...) and nothing after it: "url( '#a' )" gives "a", while "url(#a) none"
// gives nothing. The result is a view into `text` and lives no longer than it.
std::optional<std::string_view> url_id(std::string_view text) {
    text = trim_css(text);
    if (text.size() < 5 || !equals_ignoring_case(text.substr(0, 4), "url(") || text.back() != ')') {
        return std::nullopt;
    }
    std::string_view target = trim_css(text.substr(4, text.size() - 5));
    if (target.size() >= 2 && (target.front() == '"' || target.front() == '\'') &&
        target.back() == target.front()) {
        target = trim_css(target.substr(1, target.size() - 2));
    }
    // Only references within the document count, and a bare "#" names no element.
    if (!target.starts_with('#') || target.size() < 2) {
        return std::nullopt;
    }
    return target.substr(1);
}

void DocumentIndex::read(pugi::xml_document& doc) {
    std::vector<std::pair<std::string_view, std::string_view>> bindings;
    std::vector<std::size_t> marks;
    const auto enter = [&](pugi::xml_node& element) {
        // Marks where this element's namespace bindings begin, so that leave can drop exactly
        // those.
        marks.push_back(bindings.size());
        for (const pugi::xml_attribute& attribute : element.attributes()) {
            const std::string_view name = attribute.name();
            if (name == "xmlns") {
                bindings.emplace_back(std::string_view{}, attribute.value());
            } else if (name.starts_with("xmlns:")) {
                bindings.emplace_back(name.substr(6), attribute.value());
            }
        }
        const std::string_view name = element.name();
        const std::size_t colon = name.find(':');
        const std::string_view prefix =
            colon == std::string_view::npos ? std::string_view{} : name.substr(0, colon);
        std::optional<std::string_view> uri;
        // Searched from the back, so the innermost declaration of a prefix wins, the element's own
        // included.
        for (auto it = bindings.rbegin(); it != bindings.rend(); ++it) {
            if (it->first == prefix) {
                uri = it->second;
                break;
            }
        }
        constexpr std::string_view svg_namespace = "http://www.w3.org/2000/svg";
        // An unprefixed element with no namespace, or an empty one, counts as SVG too, so a file
        // without xmlns is still read.
        if (uri == svg_namespace || (prefix.empty() && (!uri || uri->empty()))) {
            if (!prefix.empty()) {
                element.set_name(std::string(name.substr(colon + 1)).c_str());
            }
        } else if (prefix.empty() || prefix == "svg") {
            // The new name matches no tag, even for a foreign "svg:rect", because local_name
            // strips "svg:" only at the very start.
            element.set_name(("foreign:" + std::string(name)).c_str());
        }
    };
    const auto leave = [&] {
        bindings.resize(marks.back());
        marks.pop_back();
    };
    pugi::xml_node node = doc.first_child();
    // Walks in document order without recursion, so deep nesting costs no call stack. Each enter
    // needs its one leave: at once for an element without children, otherwise on the climb back
    // up.
    while (node) {
        const bool element = node.type() == pugi::node_element;
        if (element) {
            enter(node);
            const std::string_view id = node.attribute("id").value();
            if (!id.empty()) {
                // emplace keeps an entry already there, so the first element with a duplicate id
                // wins.
                ids_.emplace(id, node);
            }
            // Must follow enter, which may have changed the name the tag comes from.
            const SvgTag tag = tag_of(node);
            drawables_ += is_drawable(tag) ? 1 : 0;
            if (tag == SvgTag::style) {
                const std::string_view type = trim_css(node.attribute("type").value());
                if (type.empty() || equals_ignoring_case(type, "text/css")) {
                    std::string css;
                    // Text may be split by comments or CDATA sections, so the pieces are joined
                    // before parsing.
                    for (const pugi::xml_node& text : node.children()) {
                        if (text.type() == pugi::node_pcdata || text.type() == pugi::node_cdata) {
                            css += text.value();
                        }
                    }
                    sheet_.add(css);
                }
            }
        }
        if (element && node.first_child()) {
            node = node.first_child();
            continue;
        }
        if (element) {
            leave();
        }
        // Climbs until an ancestor has a next sibling; past the document node the handle is null
        // and the walk ends.
        while (node && !node.next_sibling()) {
            node = node.parent();
            if (node && node.type() == pugi::node_element) {
                leave();
            }
        }
        if (node) {
            node = node.next_sibling();
        }
    }
}

pugi::xml_node DocumentIndex::find(std::string_view id) const {
    const auto it = ids_.find(id);
    return it == ids_.end() ? pugi::xml_node{} : it->second;
}

pugi::xml_node DocumentIndex::linked(const pugi::xml_node& node) const {
    pugi::xml_attribute href = node.attribute("href");
    // A plain href wins over xlink:href even when its value is empty.
    if (!href) {
        href = node.attribute("xlink:href");
    }
    const std::string_view link = trim_css(href.value());
    return link.starts_with('#') ? find(link.substr(1)) : pugi::xml_node{};
}

pugi::xml_node DocumentIndex::linked(const pugi::xml_node& node, SvgTag tag) const {
    const pugi::xml_node target = linked(node);
    return tag_of(target) == tag ? target : pugi::xml_node{};
}

}  // namespace glass::svg_detail
