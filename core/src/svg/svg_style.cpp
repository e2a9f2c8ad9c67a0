// Styles of SVG elements: declarations from attributes, style attributes and
// sheets, in the order of the cascade.

#include "svg/svg_style.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "glass/errors.h"

namespace glass::svg_detail {
namespace {

// Works out which value an SVG element declares for each style property, from its own attributes
// and from style sheets. Sheet text is copied and its comments blanked, then it is cut into blocks
// of declarations; each selector it can read becomes a rule filed under one lookup key of its
// subject. For an element, the cascade fetches the rules filed under its keys, tests them and
// keeps the highest-ranked value per property. Rules and results are views into the sheet's copies
// and the document's attributes, so both must outlive them. All elements draw on one work budget,
// so a sheet matched against too many ends in a GlassError.
struct PropertyName {
    std::string_view name;
    StyleProperty property;
};

// Sorted by name.
constexpr std::array<PropertyName, style_property_count> property_names = {{
    {"clip-path", StyleProperty::clip_path},
    {"clip-rule", StyleProperty::clip_rule},
    {"color", StyleProperty::color},
    {"display", StyleProperty::display},
    {"fill", StyleProperty::fill},
    {"fill-opacity", StyleProperty::fill_opacity},
    {"fill-rule", StyleProperty::fill_rule},
    {"filter", StyleProperty::filter},
    {"font-size", StyleProperty::font_size},
    {"mask", StyleProperty::mask},
    {"mask-type", StyleProperty::mask_type},
    {"opacity", StyleProperty::opacity},
    {"overflow", StyleProperty::overflow},
    {"stop-color", StyleProperty::stop_color},
    {"stop-opacity", StyleProperty::stop_opacity},
    {"stroke", StyleProperty::stroke},
    {"stroke-dasharray", StyleProperty::stroke_dasharray},
    {"stroke-dashoffset", StyleProperty::stroke_dashoffset},
    {"stroke-linecap", StyleProperty::stroke_linecap},
    {"stroke-linejoin", StyleProperty::stroke_linejoin},
    {"stroke-miterlimit", StyleProperty::stroke_miterlimit},
    {"stroke-opacity", StyleProperty::stroke_opacity},
    {"stroke-width", StyleProperty::stroke_width},
    {"transform", StyleProperty::transform},
    {"visibility", StyleProperty::visibility},
}};
// The binary search in style_property needs this order. The check also catches a missing entry:
// the array would be padded with an empty name after "visibility", which breaks the order and
// stops the build.
static_assert(std::ranges::is_sorted(property_names, {}, &PropertyName::name));

// Bytes from 0x80 up count, so a UTF-8 name stays in one piece. The cast is needed because char
// may be signed, and such bytes would then compare as negative.
bool is_ident_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

char lower_ascii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_css_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = lower_ascii(c);
    }
    return out;
}

std::string_view trim_css(std::string_view text) {
    while (!text.empty() && is_css_space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_css_space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower_ascii(x) == lower_ascii(y);
           });
}

std::optional<StyleProperty> style_property(std::string_view name) {
    // The longest names in the table, such as "stroke-dashoffset", have 17 characters, so longer
    // ones are turned away before a lowered copy is made. A longer property needs this bound and
    // the one in cascade raised.
    if (name.size() > 17) {
        return std::nullopt;
    }
    const std::string key = lowered(name);
    const auto it = std::ranges::lower_bound(property_names, std::string_view(key), {}, &PropertyName::name);
    // lower_bound gives the first name not below the key, which need not be equal: "fill-r" lands
    // on "fill-rule" and has to be refused here.
    if (it == property_names.end() || it->name != key) {
        return std::nullopt;
    }
    return it->property;
}

void StyleSheet::add(std::string_view css) {
    // Comments become spaces; the rest is read from this copy, which the
    // rules point into.
    auto text = std::make_unique<std::string>(css);
    std::string& t = *text;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i] == '/' && t[i + 1] == '*') {
            const std::size_t end = t.find("*/", i + 2);
            const std::size_t stop = end == std::string::npos ? t.size() : end + 2;
            std::fill(t.begin() + static_cast<std::ptrdiff_t>(i),
                      t.begin() + static_cast<std::ptrdiff_t>(stop), ' ');
            i = stop - 1;
        }
    }
    const std::string_view view = t;
    // Moves the pointer and not the string, so the characters keep their address when texts_
    // grows. Strings held in the vector directly could move, short ones with their characters
    // inside them, and leave the views of earlier rules dangling.
    texts_.push_back(std::move(text));

    // The end of the block that opens at `open`, past its closing brace.
    const auto block_end = [&view](std::size_t open) {
        // Nested blocks are counted, so an @media block ends at its outer brace and not at that of
        // its first rule. Braces inside quotes do not count. A block left open reaches to the end
        // of the sheet.
        int depth = 0;
        char quote = 0;
        for (std::size_t i = open; i < view.size(); ++i) {
            const char c = view[i];
            if (quote != 0) {
                quote = c == quote ? 0 : quote;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '{') {
                ++depth;
            } else if (c == '}' && --depth == 0) {
                return i + 1;
            }
        }
        return view.size();
    };

    std::size_t pos = 0;
    while (pos < view.size()) {
        while (pos < view.size() && is_css_space(view[pos])) {
            ++pos;
        }
        // The HTML comment marks that may wrap a sheet are stepped over by themselves; the rules
        // between them are read as usual.
        if (view.substr(pos).starts_with("<!--")) {
            pos += 4;
            continue;
        }
        if (view.substr(pos).starts_with("-->")) {
            pos += 3;
            continue;
        }
        if (pos >= view.size()) {
            break;
        }
        if (view[pos] == '@') {
            // At-rules (@media, @font-face, @import) are passed over whole:
            // to their semicolon, or past their block when it comes first,
            // outside quotes.
            std::size_t stop = pos;
            char quote = 0;
            for (; stop < view.size(); ++stop) {
                const char c = view[stop];
                if (quote != 0) {
                    quote = c == quote ? 0 : quote;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == ';' || c == '{') {
                    break;
                }
            }
            // With neither a semicolon nor a block after it, the at-rule takes up the rest of the
            // sheet.
            if (stop == view.size()) {
                break;
            }
            pos = view[stop] == ';' ? stop + 1 : block_end(stop);
            continue;
        }
        const std::size_t open = view.find('{', pos);
        if (open == std::string_view::npos) {
            break;
        }
        const std::size_t end = block_end(open);
        const std::string_view prelude = view.substr(pos, open - pos);
        // The closing brace is left out of the body only if there is one. In "a{fill:red}" open is
        // 1 and end 11, so the body is 11 - 1 - 2 = 8 characters; without the brace end is 10 and
        // 10 - 1 - 1 gives the same 8.
        const bool closed = end > open + 1 && view[end - 1] == '}';
        const std::string_view body = view.substr(open + 1, end - open - (closed ? 2 : 1));
        pos = end;
        std::vector<Declaration> declarations;
        for_each_declaration(body,
                             [&declarations](StyleProperty property, std::string_view value, bool important) {
                                 declarations.push_back({property, value, important});
                             });
        // A block that sets no known property files no rules, so its selectors cost no matching
        // work later.
        if (declarations.empty()) {
            continue;
        }
        // Rules keep the block's index and not its address, because blocks_ moves its elements as
        // it grows.
        const auto block = static_cast<std::uint32_t>(blocks_.size());
        blocks_.push_back(std::move(declarations));
        std::size_t start = 0;
        while (start <= prelude.size()) {
            std::size_t comma = prelude.find(',', start);
            if (comma == std::string_view::npos) {
                comma = prelude.size();
            }
            _add_rule(trim_css(prelude.substr(start, comma - start)), block);
            start = comma + 1;
        }
    }
}

// Reads one selector with a cursor, `pos`, that the lambdas share. Whatever it cannot read makes
// it return before rules_ or the lookup maps are touched, so such a selector is dropped whole
// while the others of its list still count.
void StyleSheet::_add_rule(std::string_view selector, std::uint32_t block) {
    if (selector.empty()) {
        return;
    }
    Rule rule;
    std::size_t pos = 0;
    // Gives an empty view, with `pos` unmoved, when no identifier starts here; the callers that
    // need a name take that as failure.
    const auto ident = [&]() {
        const std::size_t start = pos;
        while (pos < selector.size() && is_ident_char(selector[pos])) {
            ++pos;
        }
        return selector.substr(start, pos - start);
    };
    const auto skip_space = [&]() {
        while (pos < selector.size() && is_css_space(selector[pos])) {
            ++pos;
        }
    };
    // Counted over all compounds of the selector, not just the subject, since specificity is a sum
    // over the whole of it.
    std::uint32_t ids = 0;
    std::uint32_t classes = 0;
    std::uint32_t types = 0;
    // One compound at `pos`; false for one this reader does not take.
    const auto compound = [&](Compound& c) {
        // "*" leaves the type empty, which matches any element, and adds nothing to the
        // specificity.
        if (pos < selector.size() && selector[pos] == '*') {
            ++pos;
        } else if (pos < selector.size() && is_ident_char(selector[pos])) {
            c.type = ident();
            ++types;
        }
        // Reads the parts after the type until white space or '>' ends the compound.
        // "path.cls.b[d]" gives one type, two classes and one attribute test, which counts as a
        // class, so its specificity is 3 << 8 | 1 = 769.
        while (pos < selector.size() && !is_css_space(selector[pos]) && selector[pos] != '>') {
            const char k = selector[pos++];
            if (k == '[') {
                skip_space();
                AttributeTest test;
                test.name = ident();
                skip_space();
                if (test.name.empty() || pos >= selector.size()) {
                    return false;
                }
                // A bare "[d]" skips this and keeps op at 0, the test for presence. Otherwise op
                // is '=' or the first character of a two-character operator, whose second must be
                // '='.
                if (selector[pos] != ']') {
                    if (selector[pos] != '=') {
                        test.op = selector[pos++];
                        if (std::string_view("~|^$*").find(test.op) == std::string_view::npos ||
                            pos >= selector.size() || selector[pos] != '=') {
                            return false;
                        }
                    } else {
                        test.op = '=';
                    }
                    ++pos;
                    skip_space();
                    if (pos < selector.size() && (selector[pos] == '"' || selector[pos] == '\'')) {
                        // The value runs to the next quote of the same kind and may be empty,
                        // unlike an unquoted one. White space and ']' inside the quotes belong to
                        // it.
                        const std::size_t close = selector.find(selector[pos], pos + 1);
                        if (close == std::string_view::npos) {
                            return false;
                        }
                        test.value = selector.substr(pos + 1, close - pos - 1);
                        pos = close + 1;
                    } else {
                        test.value = ident();
                        if (test.value.empty()) {
                            return false;
                        }
                    }
                    skip_space();
                }
                // Anything between the value and the bracket, such as the case flag in "[id=a i]",
                // drops the selector.
                if (pos >= selector.size() || selector[pos] != ']') {
                    return false;
                }
                ++pos;
                c.attributes.push_back(test);
                ++classes;
                continue;
            }
            const std::string_view name = ident();
            if (name.empty()) {
                return false;
            }
            if (k == '#') {
                // An element has one id, so "#a#b" could not match and is dropped. "#a#a" is kept,
                // and both count towards the specificity.
                if (!c.id.empty() && c.id != name) {
                    return false;
                }
                c.id = name;
                ++ids;
            } else if (k == '.') {
                c.classes.push_back(name);
                ++classes;
            } else {
                // A pseudo-class or a sibling combinator: not read.
                return false;
            }
        }
        return true;
    };
    // The compounds left to right, then turned round: the last is the
    // subject.
    std::vector<std::pair<Compound, char>> compounds;
    char combinator = ' ';
    while (pos < selector.size()) {
        Compound c;
        if (!compound(c)) {
            return;
        }
        // The combinator stored is the one on the compound's left; the first compound gets a ' '
        // that is not used. "svg > g rect" gives svg with ' ', g with '>' and rect with ' '.
        compounds.emplace_back(std::move(c), combinator);
        skip_space();
        combinator = ' ';
        if (pos < selector.size() && selector[pos] == '>') {
            combinator = '>';
            ++pos;
            skip_space();
        }
        // A selector ending in '>' has no subject to match.
        if (pos >= selector.size() && combinator == '>') {
            return;
        }
    }
    if (compounds.empty()) {
        return;
    }
    Compound& subject = compounds.back().first;
    rule.type = subject.type;
    rule.id = subject.id;
    rule.classes = std::move(subject.classes);
    rule.attributes = std::move(subject.attributes);
    // Each compound's combinator joins it to the one before it; in the
    // context, nearest first, each keeps the combinator on its right.
    for (std::size_t i = compounds.size() - 1; i > 0; --i) {
        // For "svg > g rect" the context becomes g with ' ', then svg with '>': each takes the
        // combinator of its right-hand neighbour. The subject's own fields were moved out above,
        // and this loop leaves the last compound alone.
        rule.context.emplace_back(std::move(compounds[i - 1].first), compounds[i].second);
    }
    // Keeps each count within its byte. Without the cap, 256 classes would carry into the ids and
    // tie with one id.
    const auto capped = [](std::uint32_t n) { return std::min<std::uint32_t>(n, 255); };
    rule.specificity = capped(ids) << 16 | capped(classes) << 8 | capped(types);
    rule.block = block;
    const std::size_t index = rules_.size();
    // The rule is filed once, under the id if there is one, then the first class, then the type.
    // An element that matches must have that key, so looking up the element's own keys misses no
    // rule, and a rule turns up at most once per element.
    if (!rule.id.empty()) {
        by_id_[rule.id].push_back(index);
    } else if (!rule.classes.empty()) {
        by_class_[rule.classes.front()].push_back(index);
    } else if (!rule.type.empty()) {
        by_type_[rule.type].push_back(index);
    } else {
        universal_.push_back(index);
    }
    rules_.push_back(std::move(rule));
}

void StyleSheet::_spend(std::size_t steps) {
    // Compared before subtracting, because the unsigned budget would wrap round to a huge value.
    // The budget is not refilled between elements.
    if (steps > work_left_) {
        throw GlassError("it has a style sheet of more rules than its elements can be matched against");
    }
    work_left_ -= steps;
}

// Tests the subject's type, id and classes, the type and id first as they cost no work. Attribute
// tests and context are left to _matches_context, which cascade calls only for rules that have
// them.
bool StyleSheet::_matches(const Rule& rule, std::string_view name, std::string_view id,
                          const std::vector<std::string_view>& classes) {
    if (!rule.type.empty() && rule.type != name) {
        return false;
    }
    if (!rule.id.empty() && rule.id != id) {
        return false;
    }
    _spend(rule.classes.size());
    return std::ranges::all_of(
        rule.classes, [&classes](std::string_view c) { return std::ranges::binary_search(classes, c); });
}

namespace {

bool attribute_holds(const pugi::xml_node& node, std::string_view name, char op, std::string_view want) {
    // The name is a view into the sheet with no terminating zero, which pugixml needs, hence the
    // copy.
    const pugi::xml_attribute attribute = node.attribute(std::string(name).c_str());
    if (!attribute) {
        return false;
    }
    const std::string_view value = attribute.value();
    switch (op) {
        case 0:
            return true;
        case '=':
            return value == want;
        // Compares whole words: in "st0 st1" the word "st1" holds and "st" does not. An empty text
        // holds for nothing, as the words found are never empty.
        case '~': {
            std::size_t pos = 0;
            while (pos < value.size()) {
                while (pos < value.size() && is_css_space(value[pos])) {
                    ++pos;
                }
                const std::size_t start = pos;
                while (pos < value.size() && !is_css_space(value[pos])) {
                    ++pos;
                }
                if (pos > start && value.substr(start, pos - start) == want) {
                    return true;
                }
            }
            return false;
        }
        // "en" holds for "en" and "en-US" but not for "english": the character after the prefix
        // must be a hyphen, and the size is checked before it is read.
        case '|':
            return value == want ||
                   (value.starts_with(want) && value.size() > want.size() && value[want.size()] == '-');
        // Every string starts with, ends with and contains the empty one, so without the check for
        // emptiness these three would hold for any element that has the attribute.
        case '^':
            return !want.empty() && value.starts_with(want);
        case '$':
            return !want.empty() && value.ends_with(want);
        case '*':
            return !want.empty() && value.find(want) != std::string_view::npos;
    }
    return false;
}

}  // namespace

// Takes a rule whose type, id and classes already passed _matches, and tests what is left: first
// the subject's attributes, then its ancestors.
bool StyleSheet::_matches_context(const Rule& rule, const pugi::xml_node& node) {
    for (const AttributeTest& test : rule.attributes) {
        if (!attribute_holds(node, test.name, test.op, test.value)) {
            return false;
        }
    }
    const auto holds = [this](const Compound& c, const pugi::xml_node& n) {
        // One step per node tested, so deep nesting under long selectors draws on the same budget
        // as the rule lookups.
        if (work_left_ == 0) {
            throw GlassError("it has a style sheet of more rules than its elements can be matched against");
        }
        --work_left_;
        // The root element's parent is the document node, which is not an element; without the
        // type check a "*" in the context would match it.
        if (n.type() != pugi::node_element || (!c.type.empty() && c.type != n.name()) ||
            (!c.id.empty() && c.id != n.attribute("id").value())) {
            return false;
        }
        for (const std::string_view want : c.classes) {
            if (!attribute_holds(n, "class", '~', want)) {
                return false;
            }
        }
        for (const AttributeTest& test : c.attributes) {
            if (!attribute_holds(n, test.name, test.op, test.value)) {
                return false;
            }
        }
        return true;
    };
    // Matched nearest first; a descendant compound takes the nearest
    // ancestor that holds, which is enough for the chains editors write.
    pugi::xml_node at = node;
    for (const auto& [c, joined] : rule.context) {
        // Starts above the node matched last, so no element stands for two compounds. For "svg > g
        // rect" on a rect, the climb stops at the nearest g, and then that g's own parent must be
        // an svg.
        at = at.parent();
        if (joined == '>') {
            if (!at || !holds(c, at)) {
                return false;
            }
            continue;
        }
        while (at && !holds(c, at)) {
            at = at.parent();
        }
        if (!at) {
            return false;
        }
    }
    return true;
}

// Sources may be read in any order, since `take` decides by rank and not by who comes first. The
// values returned are views into the node's attributes and the sheet's texts, and are not copied.
DeclaredStyle StyleSheet::cascade(const pugi::xml_node& node, std::string_view name) {
    DeclaredStyle style;
    // The rank of each value taken: tier, then specificity, then order.
    std::array<std::uint64_t, style_property_count> rank{};
    const auto take = [&](StyleProperty property, std::string_view value, std::uint64_t r) {
        const auto i = static_cast<std::size_t>(property);
        // At equal rank the later value wins, so "fill:red;fill:blue" in one block or style
        // attribute gives blue. Ranks start at 0, below every tier, so a first value is always
        // taken.
        if (r >= rank[i]) {
            rank[i] = r;
            style.values[i] = value;
        }
    };
    // The tier sits above bit 59 and outranks all below it. Specificity fills bits 32 to 55 and
    // the rule's index the bits under that, so even a "*" rule in a sheet beats a presentation
    // attribute.
    constexpr std::uint64_t presentation_tier = 1ull << 60;
    constexpr std::uint64_t sheet_tier = 2ull << 60;
    constexpr std::uint64_t style_tier = 3ull << 60;
    constexpr std::uint64_t important_sheet_tier = 4ull << 60;
    constexpr std::uint64_t important_style_tier = 5ull << 60;

    for (const pugi::xml_attribute& attribute : node.attributes()) {
        const std::string_view attribute_name = attribute.name();
        // The names in the table have 4 to 17 characters; this passes over short attributes such
        // as "d" or "x" without a lookup.
        if (attribute_name.size() < 4 || attribute_name.size() > 17) {
            continue;
        }
        if (const auto property = style_property(attribute_name);
            property && *property != StyleProperty::transform) {
            // A presentation attribute is read as written, case and all.
            const std::string_view value = trim_css(attribute.value());
            if (!value.empty()) {
                take(*property, value, presentation_tier);
            }
        }
    }

    if (!rules_.empty()) {
        const std::string_view id = node.attribute("id").value();
        std::vector<std::string_view> classes;
        const std::string_view class_text = node.attribute("class").value();
        std::size_t pos = 0;
        while (pos < class_text.size()) {
            while (pos < class_text.size() && is_css_space(class_text[pos])) {
                ++pos;
            }
            const std::size_t start = pos;
            while (pos < class_text.size() && !is_css_space(class_text[pos])) {
                ++pos;
            }
            if (pos > start) {
                classes.push_back(class_text.substr(start, pos - start));
            }
        }
        // Each class once: a rule is looked up once per class it is filed
        // under, and its classes are found by binary search.
        _spend(classes.size());
        std::ranges::sort(classes);
        classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
        // The rules that match, by block: selectors of one block share its
        // declarations, so only the highest of them in the cascade's order
        // needs to apply them.
        std::vector<std::pair<std::uint32_t, std::uint64_t>> matched;
        // Every candidate is paid for, matching or not, because going through them is the work the
        // budget limits.
        const auto apply = [&](const std::vector<std::size_t>& candidates) {
            _spend(candidates.size());
            for (const std::size_t index : candidates) {
                const Rule& rule = rules_[index];
                if (_matches(rule, name, id, classes) &&
                    ((rule.attributes.empty() && rule.context.empty()) || _matches_context(rule, node))) {
                    // A rule ".st0" at index 7 has specificity 256 and gives 256 << 32 | 7. A
                    // later rule of equal specificity has a larger index and so ranks higher.
                    matched.emplace_back(rule.block,
                                         static_cast<std::uint64_t>(rule.specificity) << 32 | index);
                }
            }
        };
        apply(universal_);
        if (const auto it = by_type_.find(name); it != by_type_.end()) {
            apply(it->second);
        }
        if (!id.empty()) {
            if (const auto it = by_id_.find(id); it != by_id_.end()) {
                apply(it->second);
            }
        }
        for (const std::string_view c : classes) {
            if (const auto it = by_class_.find(c); it != by_class_.end()) {
                apply(it->second);
            }
        }
        // Sorts by block, then by rank, so the last entry of each run of equal blocks is its
        // highest. With "path, .st0{fill:red}" as the first rules, a path of class st0 gives 1 <<
        // 32 | 0 and 256 << 32 | 1 for block 0, and just the second is applied.
        std::ranges::sort(matched);
        for (std::size_t i = 0; i < matched.size(); ++i) {
            if (i + 1 < matched.size() && matched[i + 1].first == matched[i].first) {
                continue;
            }
            const std::vector<Declaration>& block = blocks_[matched[i].first];
            _spend(block.size());
            for (const Declaration& d : block) {
                // The tier is chosen per declaration, as one block may mix plain and !important
                // ones. The low bits are the same in both, so !important declarations still rank
                // among themselves by specificity and order.
                take(d.property, d.value,
                     (d.important ? important_sheet_tier : sheet_tier) | matched[i].second);
            }
        }
    }

    // The ranks here are bare tiers, as there is one style attribute and no selector. Its plain
    // values beat a sheet's plain ones but lose to the sheet's !important ones, 3 << 60 against 4
    // << 60.
    if (const pugi::xml_attribute attribute = node.attribute("style")) {
        for_each_declaration(attribute.value(),
                             [&](StyleProperty property, std::string_view value, bool important) {
                                 take(property, value, important ? important_style_tier : style_tier);
                             });
    }
    return style;
}

}  // namespace glass::svg_detail
