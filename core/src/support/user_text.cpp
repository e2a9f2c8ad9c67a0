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

void append_visible(std::string& out, std::string_view valid) {
    for (const char c : valid) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            append_escaped(out, u);
        } else {
            out.push_back(c);
        }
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
    std::string_view head = text.substr(0, cut);
    std::string out;
    out.reserve(head.size() + 3);
    while (!head.empty()) {
        const std::size_t bad = invalid_utf8_offset(head);
        if (bad == std::string_view::npos) {
            append_visible(out, head);
            break;
        }
        append_visible(out, head.substr(0, bad));
        append_escaped(out, static_cast<unsigned char>(head[bad]));
        head.remove_prefix(bad + 1);
    }
    if (cut < text.size()) {
        out += "...";
    }
    return out;
}

std::string grouped_thousands(long long value) {
    std::string digits = std::to_string(value < 0 ? -static_cast<unsigned long long>(value)
                                                  : static_cast<unsigned long long>(value));
    std::string out;
    const std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out += digits.substr(0, lead);
    for (std::size_t i = lead; i < digits.size(); i += 3) {
        out += ',';
        out += digits.substr(i, 3);
    }
    return value < 0 ? "-" + out : out;
}

}  // namespace glass
