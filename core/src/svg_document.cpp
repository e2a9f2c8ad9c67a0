// The drawable elements of an SVG document as outline records in pixels: the
// XML read by pugixml, groups and transforms followed, basic shapes turned
// into path records, and the root's size and view box applied as a viewer
// shows the file at 100 %.

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <pugixml.hpp>
#include <string>
#include <utility>

#include "glass/errors.h"
#include "glass/stroke_picture.h"
#include "glass/svg_import.h"
#include "glass/user_text.h"
#include "svg_geometry_detail.h"

namespace glass {
namespace {

using svg_detail::Affine;
using svg_detail::RecordBuilder;

// Groups nested deeper than this are refused: no editor writes them, and the
// walk keeps one map per level.
constexpr std::size_t max_group_depth = 1024;

// The element's name without an "svg:" prefix; other prefixes belong to other
// vocabularies and are kept, so they match nothing.
std::string_view local_name(const pugi::xml_node& node) {
    std::string_view name = node.name();
    // The view points into the node's own name, so it holds only as long as the parsed document
    // does. "svg:path" becomes "path", while a name such as "other:path" stays whole.
    if (name.starts_with("svg:")) {
        name.remove_prefix(4);
    }
    return name;
}

// The walk goes into these and into a top-level svg. Children of any other element are not
// visited, so a path inside defs is never read.
bool is_container(std::string_view name) {
    return name == "g" || name == "a" || name == "switch";
}

// A name added here also needs a branch in DocumentReader::drawable, whose last else reads
// whatever is left as a points list.
bool is_drawable(std::string_view name) {
    return name == "path" || name == "rect" || name == "circle" || name == "ellipse" || name == "line" ||
           name == "polyline" || name == "polygon";
}

// Drawn by a viewer, but not as an outline of their own; named in one line.
constexpr std::array<std::string_view, 4> left_out_names = {"use", "text", "image", "svg"};

// A length in pixels: a number with an optional unit at 96 pixels per inch,
// or a percentage of `reference`. Nothing for text that is not a length.
std::optional<double> parse_length(std::string_view text, double reference,
                                   std::optional<std::string>& too_large) {
    std::size_t pos = 0;
    while (pos < text.size() && svg_detail::is_svg_space(text[pos])) {
        ++pos;
    }
    const auto value = svg_detail::scan_number(text, pos, too_large);
    if (!value) {
        return std::nullopt;
    }
    // The unit is all that stands between the number and the trailing space, and it has to match a
    // table entry whole and in the same case. "12pt" leaves "pt" and gives 12 * 96 / 72 = 16.
    std::size_t end = text.size();
    while (end > pos && svg_detail::is_svg_space(text[end - 1])) {
        --end;
    }
    const std::string_view unit = text.substr(pos, end - pos);
    struct Unit {
        std::string_view name;
        double pixels;
    };
    // The empty name is a bare number. em and ex are fixed at 16 and 8 pixels, whatever font size
    // the element or its parents set.
    static constexpr Unit units[] = {{"", 1.0},           {"px", 1.0},         {"in", 96.0},
                                     {"cm", 96.0 / 2.54}, {"mm", 96.0 / 25.4}, {"pt", 96.0 / 72.0},
                                     {"pc", 16.0},        {"em", 16.0},        {"ex", 8.0}};
    for (const Unit& u : units) {
        if (unit == u.name) {
            return u.pixels == 1.0 ? *value : *value * u.pixels;
        }
    }
    // With a reference of 200, "50%" gives 50 * 200 / 100 = 100.
    if (unit == "%") {
        return *value * reference / 100.0;
    }
    return std::nullopt;
}

// What a document gives its drawables: the map into pixels and the size that
// percentages refer to.
struct Viewport {
    Affine map;
    // These defaults serve the root without a view box or size, and also shapes that stand outside
    // any svg element.
    double width = 100.0;
    double height = 100.0;
};

// Reads four numbers separated by white space or commas; text after the fourth is not looked at.
// The caller treats nothing as if the attribute were missing.
std::optional<std::array<double, 4>> parse_view_box(std::string_view text) {
    std::array<double, 4> v{};
    std::size_t pos = 0;
    std::optional<std::string> ignored;
    while (pos < text.size() && svg_detail::is_svg_space(text[pos])) {
        ++pos;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0) {
            svg_detail::skip_comma_space(text, pos);
        }
        // A list that ends early, such as "0 0 100", yields no number for the last place and so no
        // box at all, rather than a partly filled one.
        const auto number = pos < text.size() ? svg_detail::scan_number(text, pos, ignored) : std::nullopt;
        if (!number || !std::isfinite(*number)) {
            return std::nullopt;
        }
        v[i] = *number;
    }
    // root_viewport divides by both sizes, so a zero or negative one must not get past this point.
    if (v[2] <= 0.0 || v[3] <= 0.0) {
        return std::nullopt;
    }
    return v;
}

// The outermost <svg>: its width and height in pixels (a percentage or a
// missing one takes the view box size) and its view box fitted into them by
// preserveAspectRatio (default xMidYMid meet).
Viewport root_viewport(const pugi::xml_node& svg) {
    std::optional<std::string> ignored;
    // Missing, unreadable, infinite, zero and negative sizes all come back as nothing, so the code
    // below has a single case for "not given". A number too large here is not reported, since it
    // belongs to no listed element.
    const auto absolute = [&](const char* name) -> std::optional<double> {
        const std::string_view text = svg.attribute(name).as_string();
        if (text.find('%') != std::string_view::npos) {
            return std::nullopt;
        }
        // The reference of 0 plays no part: text with a percent sign has already returned.
        const auto length = parse_length(text, 0.0, ignored);
        if (length && std::isfinite(*length) && *length > 0.0) {
            return length;
        }
        return std::nullopt;
    };
    const std::optional<double> width = absolute("width");
    const std::optional<double> height = absolute("height");
    const auto box = parse_view_box(svg.attribute("viewBox").as_string());
    Viewport viewport;
    // Without a box, user units are taken as pixels and the map keeps its default. The size then
    // matters only to percentages.
    if (!box) {
        viewport.width = width.value_or(100.0);
        viewport.height = height.value_or(100.0);
        return viewport;
    }
    const auto [bx, by, bw, bh] = *box;
    // Percentages refer to the view box, not to the pixel size, because the map scales them
    // afterwards. With a box 200 wide shown at 400 pixels, "50%" is 100 units and ends up as 200
    // pixels.
    viewport.width = bw;
    viewport.height = bh;
    // One side given: the other follows the view box's proportions, as
    // viewers size such a file.
    const double w = width ? *width : height ? *height * bw / bh : bw;
    // For a box of 200 by 100 with only a width of 400, the height becomes 400 * 100 / 200 = 200.
    // With neither side given, both take the box size and the scale is 1.
    const double h = height ? *height : width ? *width * bh / bw : bh;

    std::string_view aspect = svg.attribute("preserveAspectRatio").as_string();
    // Each call takes one word off the front of `aspect`, so the calls must follow the order of
    // the attribute: an optional "defer", the alignment, then "meet" or "slice". At the end of the
    // text it returns an empty word, which the code below turns into the defaults.
    const auto next_word = [&aspect]() {
        while (!aspect.empty() && svg_detail::is_svg_space(aspect.front())) {
            aspect.remove_prefix(1);
        }
        std::size_t n = 0;
        while (n < aspect.size() && !svg_detail::is_svg_space(aspect[n])) {
            ++n;
        }
        const std::string_view word = aspect.substr(0, n);
        aspect.remove_prefix(n);
        return word;
    };
    std::string_view align = next_word();
    if (align == "defer") {
        align = next_word();
    }
    const std::string_view meet_or_slice = next_word();
    if (align.empty()) {
        align = "xMidYMid";
    }
    // Each axis gets its own scale, so the box fills the size exactly and there is no spare room
    // to share out. The offsets bring the box corner (bx, by) to the origin.
    if (align == "none") {
        const double sx = w / bw;
        const double sy = h / bh;
        viewport.map = {sx, 0.0, 0.0, sy, -bx * sx, -by * sy};
        return viewport;
    }
    // The order carries meaning: x runs fastest, so the index modulo 3 gives the horizontal place
    // and the index divided by 3 the vertical one.
    static constexpr std::array<std::string_view, 9> aligns = {"xMinYMin", "xMidYMin", "xMaxYMin",
                                                               "xMinYMid", "xMidYMid", "xMaxYMid",
                                                               "xMinYMax", "xMidYMax", "xMaxYMax"};
    // Index 4 is xMidYMid, which an unknown alignment word therefore keeps.
    std::size_t which = 4;
    for (std::size_t i = 0; i < aligns.size(); ++i) {
        if (align == aligns[i]) {
            which = i;
        }
    }
    // The factors are 0, 0.5 or 1 for min, mid and max. xMaxYMid has index 5: 5 % 3 = 2 gives fx =
    // 1, and 5 / 3 = 1 gives fy = 0.5.
    const double fx = static_cast<double>(which % 3) / 2.0;
    const double fy = static_cast<double>(which / 3) / 2.0;
    // The smaller ratio keeps the whole box visible; the larger one covers the whole size and lets
    // the box run over. Any word other than "slice" counts as "meet".
    const double s = meet_or_slice == "slice" ? std::max(w / bw, h / bh) : std::min(w / bw, h / bh);
    // The spare room is shared out by fx and fy. A box "0 0 100 100" in 300 by 100 has s = 1 and
    // moves right by 0.5 * (300 - 100) = 100. With "slice", s is 3 and y moves by 0.5 * (100 -
    // 300) = -100.
    viewport.map = {s, 0.0, 0.0, s, -bx * s + fx * (w - bw * s), -by * s + fy * (h - bh * s)};
    return viewport;
}

// Walks a parsed document and appends what it draws to out_. The record budget and the counts of
// left-out elements run on through the whole walk and are not reset, so one reader serves one
// document.
class DocumentReader {
public:
    DocumentReader(SvgDocument& out, std::size_t streamed, svg_detail::LineStream* stream)
        : out_(out), streamed_(streamed), stream_(stream) {}

    void read(const pugi::xml_document& doc) {
        // One open element of the walk: its next child to visit, and the map and sizes that hold
        // for its children. Keeping these in a vector instead of recursing means deep nesting does
        // not use up the call stack.
        struct Level {
            pugi::xml_node next;
            Affine map;
            Viewport viewport;
        };
        std::vector<Level> levels;
        // The bottom level holds the document's top-level nodes, so a stack of size 1 means that
        // the current node has no parent element.
        levels.push_back({doc.first_child(), Affine{}, Viewport{}});
        while (!levels.empty()) {
            if (!levels.back().next) {
                levels.pop_back();
                continue;
            }
            const pugi::xml_node node = levels.back().next;
            // Moved on before a child level is pushed, so the walk resumes at the following
            // sibling once that level is popped.
            levels.back().next = node.next_sibling();
            if (node.type() != pugi::node_element) {
                continue;
            }
            // The map and the viewport are copied because push_back may move the vector's storage
            // and leave references into it dangling.
            const Affine parent = levels.back().map;
            const Viewport viewport = levels.back().viewport;
            const std::string_view name = local_name(node);
            // Only a top-level svg is entered. A nested one falls through to the last branch and
            // is counted as left out.
            const bool outermost = levels.size() == 1;
            if (is_container(name) || (outermost && name == "svg")) {
                // The bottom level counts too, so a container at depth n is met with n levels on
                // the stack. The 1,024th nested container, the svg included, still passes and the
                // next one throws.
                if (levels.size() > max_group_depth) {
                    throw GlassError("it nests groups deeper than " +
                                     grouped_thousands(static_cast<long long>(max_group_depth)) + " levels");
                }
                if (name == "svg") {
                    const Viewport inner = root_viewport(node);
                    levels.push_back({node.first_child(), inner.map, inner});
                } else {
                    // A group changes only the map; percentages below it still refer to the size
                    // its svg set.
                    levels.push_back({node.first_child(), compose(parent, element_map(node)), viewport});
                }
            } else if (is_drawable(name)) {
                drawable(node, name, compose(parent, element_map(node)), viewport);
            } else {
                for (std::size_t i = 0; i < left_out_names.size(); ++i) {
                    if (name == left_out_names[i]) {
                        ++left_out_counts_[i];
                    }
                }
            }
        }
        // The result follows the order of left_out_names, not that of the document, and names only
        // elements that occurred.
        for (std::size_t i = 0; i < left_out_names.size(); ++i) {
            if (left_out_counts_[i] > 0) {
                out_.left_out.emplace_back(std::string(left_out_names[i]), left_out_counts_[i]);
            }
        }
    }

private:
    // A missing or unreadable transform gives the default map, so the element is still drawn,
    // placed by its parent's map.
    static Affine element_map(const pugi::xml_node& node) {
        const pugi::xml_attribute transform = node.attribute("transform");
        if (!transform) {
            return Affine{};
        }
        return svg_detail::parse_transform(transform.as_string()).value_or(Affine{});
    }

    // Builds the path and its element in locals and adds them to out_ only at the end, so an early
    // return leaves no half-filled entry.
    void drawable(const pugi::xml_node& node, std::string_view name, const Affine& map,
                  const Viewport& viewport) {
        SvgElement element;
        element.element = std::string(name);
        element.id = node.attribute("id").as_string();
        VectorPath path;
        // The index of the path being built is the number listed so far, so only the path at index
        // streamed_ gets the stream. A shape that ends up not listed leaves its index to the next
        // one.
        RecordBuilder out(path, map, budget_, out_.paths.size() == streamed_ ? stream_ : nullptr);
        // A missing or unreadable length counts as 0, while a number too large is noted in the
        // element.
        const auto length = [&](const char* attribute, double reference) {
            const auto value =
                parse_length(node.attribute(attribute).as_string(), reference, element.too_large);
            return value.value_or(0.0);
        };
        const double w = viewport.width;
        const double h = viewport.height;
        // A circle's radius is a percentage of neither side but of this mean: 100 by 700 gives
        // sqrt((10000 + 490000) / 2) = 500.
        const double diagonal = std::sqrt((w * w + h * h) / 2.0);
        if (name == "path") {
            const std::string_view d = node.attribute("d").as_string();
            std::size_t first = 0;
            while (first < d.size() && svg_detail::is_svg_space(d[first])) {
                ++first;
            }
            // A path without data draws nothing and is not listed.
            if (first == d.size()) {
                return;
            }
            // Every command letter makes at least one record, an arc up to
            // four; one allocation keeps a large path from being copied as
            // it grows.
            if (out.keeps_records()) {
                // The 1 is for the closing end record. "M0 0A5 5 0 0 1 10 0Z" counts 1 + 1 + 4 + 1
                // = 7.
                std::size_t records = 1;
                for (const char c : d) {
                    // Setting this bit turns capitals into small letters, so both forms of a
                    // command count alike. 'e' is left out because it stands for an exponent, as
                    // in "1e5". The sum only sizes the allocation; repeated coordinates after one
                    // letter are not counted.
                    const char lower = static_cast<char>(c | 0x20);
                    records += lower == 'a' ? 4 : lower >= 'b' && lower <= 'z' && lower != 'e' ? 1 : 0;
                }
                out.reserve(records);
            }
            const svg_detail::PathDataOutcome outcome = svg_detail::read_path_data(d, out);
            // Data that stops partway is not refused: what was read before the stop stays in the
            // path.
            element.data_stopped_at = outcome.stopped_at;
            if (!element.too_large) {
                element.too_large = outcome.too_large;
            }
        } else if (name == "rect") {
            rectangle(node, out, length("x", w), length("y", h), length("width", w), length("height", h), w,
                      h, element.too_large);
        } else if (name == "circle") {
            const double r = length("r", diagonal);
            ellipse(out, length("cx", w), length("cy", h), r, r);
        } else if (name == "ellipse") {
            // A radius not given takes the other's resolved length, not its percentage: rx="10%"
            // of a width of 200 makes both 20. With neither, both are 0 and nothing is drawn.
            std::optional<double> rx = optional_length(node, "rx", w, element.too_large);
            std::optional<double> ry = optional_length(node, "ry", h, element.too_large);
            ellipse(out, length("cx", w), length("cy", h), rx ? *rx : ry.value_or(0.0),
                    ry ? *ry : rx.value_or(0.0));
        } else if (name == "line") {
            // Lines and open polylines are not closed here; the common code below adds their end
            // record.
            out.move_to({length("x1", w), length("y1", h)});
            out.line_to({length("x2", w), length("y2", h)});
        } else {
            poly(node.attribute("points").as_string(), out, name == "polygon", element.too_large);
        }
        // A shape of no size draws nothing and, like a path without data, is
        // not listed.
        if (out.records() == 0 && name != "path") {
            return;
        }
        // A path whose data gave no records also gets here, so it stays listed together with the
        // place where its data stopped.
        if (!out.ends_with_end()) {
            out.end();
        }
        // Both lists grow together, so the same index names a path and its element. `out` writes
        // into `path`, so it must not be used after this move.
        out_.paths.push_back(std::move(path));
        out_.elements.push_back(std::move(element));
    }

    // Unlike the length lambda in drawable, this tells "not given" from 0, which matters because a
    // missing radius copies the other one while rx="0" asks for square corners.
    static std::optional<double> optional_length(const pugi::xml_node& node, const char* attribute,
                                                 double reference, std::optional<std::string>& too_large) {
        const pugi::xml_attribute a = node.attribute(attribute);
        if (!a) {
            return std::nullopt;
        }
        const auto value = parse_length(a.as_string(), reference, too_large);
        // A negative or unreadable radius counts as not given.
        if (!value || *value < 0.0) {
            return std::nullopt;
        }
        return value;
    }

    static void rectangle(const pugi::xml_node& node, RecordBuilder& out, double x, double y, double width,
                          double height, double vw, double vh, std::optional<std::string>& too_large) {
        // Written as a negated comparison so that a NaN is turned away along with zero and
        // negative sizes.
        if (!(width > 0.0) || !(height > 0.0)) {
            return;
        }
        const std::optional<double> rx_given = optional_length(node, "rx", vw, too_large);
        const std::optional<double> ry_given = optional_length(node, "ry", vh, too_large);
        double rx = rx_given ? *rx_given : ry_given.value_or(0.0);
        double ry = ry_given ? *ry_given : rx_given.value_or(0.0);
        // Limited only after a missing radius has copied the other, and each by its own side: 100
        // by 20 with just rx="30" gives rx = 30 and ry = 10.
        rx = std::min(rx, width / 2.0);
        ry = std::min(ry, height / 2.0);
        if (rx == 0.0 || ry == 0.0) {
            out.move_to({x, y});
            out.line_to({x + width, y});
            out.line_to({x + width, y + height});
            out.line_to({x, y + height});
            out.end();
            return;
        }
        const double right = x + width;
        const double bottom = y + height;
        // When a radius takes up half a side, the straight part between two corners shrinks to a
        // point and gets no record. At x = 0 with width 100 and rx = 50, the top edge would run
        // from 50 to 50.
        const auto line_if_long = [&out](Point from, Point to) {
            if (from.x != to.x || from.y != to.y) {
                out.line_to(to);
            }
        };
        // Starts just after the top left corner and goes right, down, left and up. Each piece has
        // to begin exactly where the one before ended, and the last arc returns to this point.
        out.move_to({x + rx, y});
        line_if_long({x + rx, y}, {right - rx, y});
        out.arc_to({right - rx, y}, rx, ry, 0.0, false, true, {right, y + ry});
        line_if_long({right, y + ry}, {right, bottom - ry});
        out.arc_to({right, bottom - ry}, rx, ry, 0.0, false, true, {right - rx, bottom});
        line_if_long({right - rx, bottom}, {x + rx, bottom});
        out.arc_to({x + rx, bottom}, rx, ry, 0.0, false, true, {x, bottom - ry});
        line_if_long({x, bottom - ry}, {x, y + ry});
        out.arc_to({x, y + ry}, rx, ry, 0.0, false, true, {x + rx, y});
        out.end();
    }

    static void ellipse(RecordBuilder& out, double cx, double cy, double rx, double ry) {
        if (!(rx > 0.0) || !(ry > 0.0)) {
            return;
        }
        // Four quarter arcs are used because an SVG arc that ends where it starts draws nothing,
        // so a full turn cannot be a single arc.
        const Point right{cx + rx, cy};
        const Point bottom{cx, cy + ry};
        const Point left{cx - rx, cy};
        const Point top{cx, cy - ry};
        out.move_to(right);
        out.arc_to(right, rx, ry, 0.0, false, true, bottom);
        out.arc_to(bottom, rx, ry, 0.0, false, true, left);
        out.arc_to(left, rx, ry, 0.0, false, true, top);
        out.arc_to(top, rx, ry, 0.0, false, true, right);
        out.end();
    }

    // The pairs of a points list; an odd last number is left out, as viewers do.
    static void poly(std::string_view points, RecordBuilder& out, bool closed,
                     std::optional<std::string>& too_large) {
        std::size_t pos = 0;
        bool first = true;
        while (pos < points.size() && svg_detail::is_svg_space(points[pos])) {
            ++pos;
        }
        // A point is written only once both its numbers are read. Unreadable text ends the list
        // but keeps the points before it.
        while (pos < points.size()) {
            const auto x = svg_detail::scan_number(points, pos, too_large);
            if (!x) {
                break;
            }
            svg_detail::skip_comma_space(points, pos);
            const auto y =
                pos < points.size() ? svg_detail::scan_number(points, pos, too_large) : std::nullopt;
            if (!y) {
                break;
            }
            if (first) {
                out.move_to({*x, *y});
                first = false;
            } else {
                out.line_to({*x, *y});
            }
            svg_detail::skip_comma_space(points, pos);
        }
        // Without a single point no end record is written, so drawable() sees no records and does
        // not list the polygon.
        if (closed && !first) {
            out.end();
        }
    }

    SvgDocument& out_;
    std::size_t streamed_;
    svg_detail::LineStream* stream_;
    // One budget handed to the builder of each element in turn, so it is set per document and not
    // per shape.
    std::size_t budget_ = svg_detail::max_svg_records;
    std::array<std::size_t, left_out_names.size()> left_out_counts_{};
};

}  // namespace

SvgDocument read_svg_document(std::string_view text) {
    // Parsing in place writes into its buffer, so the caller's read-only text has to be copied
    // first.
    std::string copy(text);
    return svg_detail::read_svg_document(copy, 0, nullptr);
}

// The parser overwrites `text` and the nodes point into it, so it must stay alive and untouched
// until the walk is done, and the caller cannot use it as the original text afterwards.
SvgDocument svg_detail::read_svg_document(std::string& text, std::size_t streamed, LineStream* stream) {
    pugi::xml_document doc;
    // No DTD is read: entities it declares stay unexpanded text and nothing is
    // fetched. Several top-level elements are taken, as the earlier reader did.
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
            // The message continues a sentence, hence the small first letter. The cast is needed
            // because std::tolower is undefined for negative char values.
            reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
        }
        // pugixml says "Start-end tags mismatch"; the line names the place.
        if (parsed.status == pugi::status_end_element_mismatch) {
            reason = "mismatched tag";
        }
        throw GlassError("not an SVG file: " + reason + " at line " + std::to_string(line));
    }
    SvgDocument document;
    // Well-formed XML without an svg element is no error here; unless shapes stand at the top
    // level, the result simply has no paths.
    DocumentReader(document, streamed, stream).read(doc);
    return document;
}

// Reads the data with the default map and a budget of its own. The outcome is dropped, so a caller
// cannot tell from the result that the data stopped early.
VectorPath svg_path_to_vector_path(std::string_view d) {
    VectorPath path;
    std::size_t budget = svg_detail::max_svg_records;
    RecordBuilder out(path, Affine{}, budget);
    svg_detail::read_path_data(d, out);
    // Empty or unreadable data still yields a path with a closing end record, so callers get at
    // least one command.
    if (path.commands.empty() || !std::holds_alternative<EndCommand>(path.commands.back())) {
        out.end();
    }
    return path;
}

}  // namespace glass
