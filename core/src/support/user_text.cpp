#include "support/user_text.h"

#include <cstdio>

#include "support/utf8.h"

namespace glass {
namespace {

bool is_continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

void append_escaped(std::string& out, unsigned char byte) {
    char code[8];
    std::snprintf(code, sizeof code, "\\x%02x", byte);
    out += code;
}

// Valid UTF-8 with its control characters escaped: C0, DEL and C1 (U+0080
// to U+009F, 0xC2 0x80..0x9F), which a terminal obeys (0x9B opens a control
// sequence as ESC [ does).
void append_visible(std::string& out, std::string_view valid) {
    for (std::size_t i = 0; i < valid.size(); ++i) {
        const auto u = static_cast<unsigned char>(valid[i]);
        if (u < 0x20 || u == 0x7F) {
            append_escaped(out, u);
        } else if (u == 0xC2 && i + 1 < valid.size() && static_cast<unsigned char>(valid[i + 1]) <= 0x9F) {
            append_escaped(out, u);
            append_escaped(out, static_cast<unsigned char>(valid[++i]));
        } else {
            out.push_back(valid[i]);
        }
    }
}

void append_printable(std::string& out, std::string_view text) {
    while (!text.empty()) {
        const std::size_t bad = invalid_utf8_offset(text);
        if (bad == std::string_view::npos) {
            append_visible(out, text);
            break;
        }
        append_visible(out, text.substr(0, bad));
        append_escaped(out, static_cast<unsigned char>(text[bad]));
        text.remove_prefix(bad + 1);
    }
}

}  // namespace

std::string excerpt(std::string_view text, std::size_t characters) {
    // A character is a lead byte and its continuation bytes, at most four
    // bytes in all, so stray continuation bytes cannot make the excerpt long.
    std::size_t cut = 0;
    std::size_t seen = 0;
    std::size_t run = 0;
    while (cut < text.size()) {
        if (!is_continuation(text[cut]) || run == 4) {
            if (seen == characters) {
                break;
            }
            ++seen;
            run = 0;
        }
        ++run;
        ++cut;
    }
    std::string out;
    out.reserve(cut + 3);
    append_printable(out, text.substr(0, cut));
    if (cut < text.size()) {
        out += "...";
    }
    return out;
}

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_printable(out, text);
    return out;
}

std::string grouped_thousands(long long value) {
    // Negating as unsigned is defined even for the lowest long long, whose magnitude does not fit
    // the signed type.
    std::string digits = std::to_string(value < 0 ? -static_cast<unsigned long long>(value)
                                                  : static_cast<unsigned long long>(value));
    std::string out;
    // The first group takes the one to three digits left over: 80816 has five, so "80" and then
    // "816".
    const std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out += digits.substr(0, lead);
    for (std::size_t i = lead; i < digits.size(); i += 3) {
        out += ',';
        out += digits.substr(i, 3);
    }
    return value < 0 ? "-" + out : out;
}

}  // namespace glass
