/*
 * Reads a typed choice of elements into number ranges and ids, and compares fill colours by a
 * normalised key. The list is taken whole or not at all: one bad item rejects it. Ranges and ids
 * keep the order they were written in, with overlaps and duplicates left in place.
 */
#include "svg/svg_choice.h"

#include <charconv>

#include "svg/svg_style.h"

namespace glass {
namespace {

std::optional<long long> whole(std::string_view text) {
    text = svg_detail::trim_css(text);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "7x" fails on the end test, and a
    // number too large for long long fails on the error.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < 1) {
        return std::nullopt;
    }
    return value;
}

// "#abc" as "#aabbcc", hex digits lower case; other text lower case.
std::string colour_key(std::string_view text) {
    text = svg_detail::trim_css(text);
    std::string key;
    for (const char c : text) {
        key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    if (key.size() == 4 && key[0] == '#') {
        key = std::string{'#', key[1], key[1], key[2], key[2], key[3], key[3]};
    }
    return key;
}

}  // namespace

std::optional<SvgChoiceList> parse_svg_choice_list(std::string_view text) {
    SvgChoiceList list;
    std::size_t start = 0;
    // With <= an empty text or a trailing comma still yields one empty item, which whole()
    // rejects: "5," is no list.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            comma = text.size();
        }
        const std::string_view item = svg_detail::trim_css(text.substr(start, comma - start));
        start = comma + 1;
        if (item.starts_with("id:")) {
            const std::string_view id = svg_detail::trim_css(item.substr(3));
            if (id.empty()) {
                return std::nullopt;
            }
            list.ids.emplace_back(id);
            continue;
        }
        // "5-7" splits at index 1 into 5 and 7. "-5" has nothing before its dash and "1-2-3"
        // leaves "2-3" as the high end, so both are rejected.
        const std::size_t dash = item.find('-');
        const std::optional<long long> low = whole(item.substr(0, dash));
        const std::optional<long long> high =
            dash == std::string_view::npos ? low : whole(item.substr(dash + 1));
        if (!low || !high || *high < *low) {
            return std::nullopt;
        }
        list.ranges.emplace_back(*low, *high);
    }
    return list;
}

bool svg_fill_is(std::string_view declared, std::string_view wanted) {
    // An empty declaration matches nothing, not even an empty wanted colour.
    return !svg_detail::trim_css(declared).empty() && colour_key(declared) == colour_key(wanted);
}

}  // namespace glass
