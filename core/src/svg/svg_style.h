#pragma once

// Styles of SVG elements: the properties that decide what a viewer fills,
// read from presentation attributes, style attributes and <style> sheets.
// Their values are read by svg_color.h.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace glass::svg_detail {

// The properties the document reader looks at, each also a presentation
// attribute of the same name.
enum class StyleProperty : std::uint8_t {
    clip_path,
    clip_rule,
    color,
    display,
    fill,
    fill_opacity,
    fill_rule,
    filter,
    font_size,
    mask,
    mask_type,
    opacity,
    overflow,
    visibility,
    stroke,
    stroke_dasharray,
    stroke_dashoffset,
    stroke_linecap,
    stroke_linejoin,
    stroke_miterlimit,
    stroke_opacity,
    stroke_width,
    // Read from style attributes and sheets only: the attribute of the same
    // name has the SVG grammar, not CSS's, and wins when it is given.
    transform,
    stop_color,
    stop_opacity,
};
inline constexpr std::size_t style_property_count = 25;

// The property of a name ("fill-rule"), any case; nothing for the others.
std::optional<StyleProperty> style_property(std::string_view name);

// What one element declares for each property, after the cascade; an empty
// value is not declared. The texts point into the document and the sheet.
struct DeclaredStyle {
    std::array<std::string_view, style_property_count> values{};

    std::string_view operator[](StyleProperty p) const { return values[static_cast<std::size_t>(p)]; }
};

// Calls `take(property, value, important)` for each declaration of a
// declaration list ("fill:red; fill-rule : evenodd !important") that names a
// property of StyleProperty.
template <typename Take>
void for_each_declaration(std::string_view text, Take&& take);

// The rules of an element's <style> sheets whose selectors are a type, an id,
// classes, attribute tests ("[fill]", "[id^=a]", all six operators) or a
// compound of them ("path", "#a", ".st0", "path.cls.b[d]", "*"), joined by
// child and descendant combinators ("svg > g rect"), also in lists
// ("a, .b"). Selectors with pseudo-classes or sibling combinators match
// nothing.
class StyleSheet {
public:
    // Reads one sheet's text; its rules come after those read before.
    void add(std::string_view css);

    // The element's declarations as the cascade orders them: presentation
    // attributes, then the sheet by specificity and order, then the style
    // attribute, then the sheet's and the style attribute's !important ones.
    // Throws GlassError when matching the sheet against the document's
    // elements takes more than a file's share of work.
    DeclaredStyle cascade(const pugi::xml_node& node, std::string_view name);

private:
    struct Declaration {
        StyleProperty property;
        std::string_view value;
        bool important;
    };
    struct AttributeTest {
        std::string_view name;
        char op = 0;  // 0 present, '=' equal, '~' '|' '^' '$' '*' as CSS writes them
        std::string_view value;
    };
    struct Compound {
        std::string_view type;  // empty for any element
        std::string_view id;
        std::vector<std::string_view> classes;
        std::vector<AttributeTest> attributes;
    };
    // The selectors of one block share its declarations.
    struct Rule {
        std::string_view type;  // empty for any element
        std::string_view id;
        std::vector<std::string_view> classes;
        std::uint32_t specificity = 0;
        std::uint32_t block = 0;
        std::vector<AttributeTest> attributes;
        // The compounds left of the subject, nearest first, each with the
        // combinator that joins it to the one on its right ('>' or ' ').
        std::vector<std::pair<Compound, char>> context;
    };

    void _add_rule(std::string_view selector, std::uint32_t block);
    // Whether the rule matches; `classes` sorted, without repeats. Each of
    // the rule's classes looked up is a step of work.
    bool _matches(const Rule& rule, std::string_view name, std::string_view id,
                  const std::vector<std::string_view>& classes);
    void _spend(std::size_t steps);
    // The subject's attribute tests and the compounds of its context.
    bool _matches_context(const Rule& rule, const pugi::xml_node& node);

    std::vector<std::unique_ptr<std::string>> texts_;
    std::vector<std::vector<Declaration>> blocks_;
    std::vector<Rule> rules_;
    std::unordered_map<std::string_view, std::vector<std::size_t>> by_id_;
    std::unordered_map<std::string_view, std::vector<std::size_t>> by_class_;
    std::unordered_map<std::string_view, std::vector<std::size_t>> by_type_;
    std::vector<std::size_t> universal_;
    std::size_t work_left_ = 50'000'000;
};

// `text` without surrounding white space; whether two ASCII words are equal
// regardless of case; a character and a text in lower case (ASCII letters
// only); whether a character is white space to CSS.
std::string_view trim_css(std::string_view text);
bool equals_ignoring_case(std::string_view a, std::string_view b);
char lower_ascii(char c);
std::string lowered(std::string_view text);
bool is_css_space(char c);

template <typename Take>
void for_each_declaration(std::string_view text, Take&& take) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = pos;
        int depth = 0;
        char quote = 0;
        for (; end < text.size(); ++end) {
            const char c = text[end];
            if (quote != 0) {
                quote = c == quote ? 0 : quote;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')') {
                depth = depth > 0 ? depth - 1 : 0;
            } else if (c == ';' && depth == 0) {
                break;
            }
        }
        const std::string_view declaration = text.substr(pos, end - pos);
        pos = end + 1;
        const std::size_t colon = declaration.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        const auto property = style_property(trim_css(declaration.substr(0, colon)));
        if (!property) {
            continue;
        }
        std::string_view value = trim_css(declaration.substr(colon + 1));
        bool important = false;
        const std::size_t bang = value.rfind('!');
        if (bang != std::string_view::npos &&
            equals_ignoring_case(trim_css(value.substr(bang + 1)), "important")) {
            important = true;
            value = trim_css(value.substr(0, bang));
        }
        if (!value.empty()) {
            take(*property, value, important);
        }
    }
}

}  // namespace glass::svg_detail
