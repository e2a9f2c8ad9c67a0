/*
 * Replaces references to entities declared in an XML text's DOCTYPE by their values.
 * expand_internal_entities steps over the prolog, cuts out the internal subset and hands it to
 * Expander::declare, then runs Expander::expand over what follows the DOCTYPE. The Expander keeps
 * names and values as views into the caller's text, so that text must stay unchanged until the
 * finished copy replaces it at the very end. The small readers share a cursor, pos, that they move
 * forward, and refuse turns broken declarations and exceeded limits into a GlassError.
 */
#include "svg/svg_entities.h"

#include <string_view>
#include <unordered_map>

#include "glass/errors.h"
#include "support/user_text.h"

namespace glass::svg_detail {
namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Bytes from 0x80 up are parts of multi-byte UTF-8 characters, so accepting them keeps a non-ASCII
// name whole without decoding it. The cast matters because char may be signed, and such bytes
// would then compare as negative.
bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

[[noreturn]] void refuse(const std::string& reason) {
    throw GlassError("not an SVG file: " + reason);
}

void skip_spaces(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && is_space(text[pos])) {
        ++pos;
    }
}

std::string_view read_name(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < text.size() && is_name_char(text[pos])) {
        ++pos;
    }
    return text.substr(start, pos - start);
}

// A quoted literal at `pos`; nothing when there is none.
std::optional<std::string_view> read_literal(std::string_view text, std::size_t& pos) {
    if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\'')) {
        return std::nullopt;
    }
    // Only the quote character that opened the literal closes it, so an apostrophe may stand
    // inside double quotes. The result leaves out both quotes, and pos ends up after the closing
    // one.
    const std::size_t end = text.find(text[pos], pos + 1);
    if (end == std::string_view::npos) {
        refuse("its DOCTYPE has a quote that is never closed");
    }
    const std::string_view literal = text.substr(pos + 1, end - pos - 1);
    pos = end + 1;
    return literal;
}

// Past the '>' that ends the declaration at `pos`, quotes respected.
void skip_declaration(std::string_view text, std::size_t& pos) {
    // A '>' inside a quoted value, such as "x>y", must not end the declaration, so literals are
    // stepped over whole.
    while (pos < text.size() && text[pos] != '>') {
        if (text[pos] == '"' || text[pos] == '\'') {
            read_literal(text, pos);
        } else {
            ++pos;
        }
    }
    if (pos >= text.size()) {
        refuse("its DOCTYPE is never closed");
    }
    ++pos;
}

// Moves pos behind the next occurrence of `end`, searching from pos itself.
void skip_past(std::string_view text, std::size_t& pos, std::string_view end) {
    const std::size_t at = text.find(end, pos);
    if (at == std::string_view::npos) {
        refuse("its DOCTYPE is never closed");
    }
    pos = at + end.size();
}

class Expander {
public:
    // The general entities of the internal subset; the first declaration of
    // a name is the one that counts.
    void declare(std::string_view subset) {
        std::size_t pos = 0;
        while (pos < subset.size()) {
            skip_spaces(subset, pos);
            if (pos >= subset.size()) {
                break;
            }
            // Comments and processing instructions are tested before the plain '<' case because
            // they may hold '>' or a lone quote, which skip_declaration would misread.
            if (subset.substr(pos, 4) == "<!--") {
                skip_past(subset, pos, "-->");
            } else if (subset.substr(pos, 2) == "<?") {
                skip_past(subset, pos, "?>");
            } else if (subset.substr(pos, 8) == "<!ENTITY") {
                pos += 8;
                skip_spaces(subset, pos);
                // A '%' between the keyword and the name marks a parameter entity. It is parsed
                // and counted like the others but not stored.
                const bool parameter = pos < subset.size() && subset[pos] == '%';
                if (parameter) {
                    ++pos;
                    skip_spaces(subset, pos);
                }
                const std::string_view name = read_name(subset, pos);
                skip_spaces(subset, pos);
                const std::optional<std::string_view> value = read_literal(subset, pos);
                // Counted before anything is stored, so parameter, external and repeated
                // declarations use up the limit too.
                if (++declared_ > max_svg_entities) {
                    refuse("its DOCTYPE declares more than " +
                           grouped_thousands(static_cast<long long>(max_svg_entities)) + " entities");
                }
                // An external entity has a keyword where the literal would be, so `value` is empty
                // and its references stay in the text. emplace does nothing for a name already
                // present, which keeps the first declaration.
                if (!parameter && value && !name.empty()) {
                    values_.emplace(name, Entity{*value, {}, false, false});
                }
                skip_declaration(subset, pos);
            } else if (subset[pos] == '<') {
                skip_declaration(subset, pos);
            } else {
                // A parameter entity reference, or text that is no
                // declaration: passed over.
                ++pos;
            }
        }
    }

    bool empty() const { return values_.empty(); }

    // `text` with the references to declared entities expanded, appended
    // to `out`; comments and CDATA sections are copied as they are.
    void expand(std::string_view text, std::string& out, std::size_t depth) {
        std::size_t pos = 0;
        while (pos < text.size()) {
            const std::size_t next = text.find_first_of("&<", pos);
            append(out,
                   text.substr(pos, next == std::string_view::npos ? std::string_view::npos : next - pos));
            if (next == std::string_view::npos) {
                return;
            }
            pos = next;
            if (text[pos] == '<') {
                std::string_view end;
                if (text.substr(pos, 4) == "<!--") {
                    end = "-->";
                } else if (text.substr(pos, 9) == "<![CDATA[") {
                    end = "]]>";
                }
                const std::size_t close = end.empty() ? std::string_view::npos : text.find(end, pos);
                // An ordinary tag gives up only its '<' here, so references in its attribute
                // values are still found. A comment or CDATA section is copied whole, up to the
                // end of the text when it is never closed.
                const std::size_t stop = end.empty()                       ? pos + 1
                                         : close == std::string_view::npos ? text.size()
                                                                           : close + end.size();
                append(out, text.substr(pos, stop - pos));
                pos = stop;
                continue;
            }
            std::size_t at = pos + 1;
            const std::string_view name = read_name(text, at);
            // Character references such as &#38; give an empty name because '#' is no name
            // character. They and undeclared names keep their '&', and the rest is copied as plain
            // text in the next round.
            const auto it =
                at < text.size() && text[at] == ';' && !name.empty() ? values_.find(name) : values_.end();
            if (it == values_.end()) {
                append(out, "&");
                ++pos;
                continue;
            }
            append(out, expanded(it->second, depth + 1));
            pos = at + 1;
        }
    }

private:
    // `value` is the literal as declared; `expansion` holds its fully expanded text once `done` is
    // set.
    struct Entity {
        std::string_view value;
        std::string expansion;
        bool done;
        bool expanding;
    };

    // Expands an entity at its first use and returns the stored result afterwards. `expanding` is
    // set while its value is being worked through, so meeting it again means a cycle: a naming b
    // and b naming a is refused. Finished entities return before the depth check, so the limit
    // bounds the recursion between expand and this method.
    const std::string& expanded(Entity& entity, std::size_t depth) {
        if (entity.done) {
            return entity.expansion;
        }
        if (entity.expanding) {
            refuse("an entity of its DOCTYPE names itself");
        }
        if (depth > max_svg_entity_depth) {
            refuse("its entities name each other more than " + std::to_string(max_svg_entity_depth) +
                   " deep");
        }
        entity.expanding = true;
        std::string out;
        expand(entity.value, out, depth);
        entity.expansion = std::move(out);
        entity.expanding = false;
        entity.done = true;
        return entity.expansion;
    }

    // Every piece counts toward the work of the file too, so that many
    // entities of large expansions are refused as one large one is.
    void append(std::string& out, std::string_view piece) {
        // `work_` adds up over all output strings, while out.size() covers one. A 10-byte entity
        // used three times costs 10 bytes for its own expansion and 30 for the copies.
        work_ += piece.size();
        if (out.size() + piece.size() > max_svg_expanded_bytes || work_ > 4 * max_svg_expanded_bytes) {
            refuse("its entities expand beyond " +
                   grouped_thousands(static_cast<long long>(max_svg_expanded_bytes >> 20)) + " MiB");
        }
        out.append(piece);
    }

    std::unordered_map<std::string_view, Entity> values_;
    std::size_t declared_ = 0;
    std::size_t work_ = 0;
};

}  // namespace

void expand_internal_entities(std::string& text) {
    const std::string_view view = text;
    // The prolog: white space, the XML declaration, processing
    // instructions and comments, then the DOCTYPE if there is one.
    std::size_t pos = view.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    // An unclosed comment or instruction before the DOCTYPE returns with the text untouched
    // instead of throwing.
    for (;;) {
        skip_spaces(view, pos);
        if (view.substr(pos, 4) == "<!--") {
            const std::size_t end = view.find("-->", pos + 4);
            if (end == std::string_view::npos) {
                return;
            }
            pos = end + 3;
        } else if (view.substr(pos, 2) == "<?") {
            const std::size_t end = view.find("?>", pos + 2);
            if (end == std::string_view::npos) {
                return;
            }
            pos = end + 2;
        } else {
            break;
        }
    }
    if (view.substr(pos, 9) != "<!DOCTYPE") {
        return;
    }
    const std::size_t doctype = pos;
    pos += 9;
    // Public and system identifiers are quoted and may contain '[' or '>', so they are skipped as
    // literals.
    while (pos < view.size() && view[pos] != '[' && view[pos] != '>') {
        if (view[pos] == '"' || view[pos] == '\'') {
            read_literal(view, pos);
        } else {
            ++pos;
        }
    }
    if (pos >= view.size() || view[pos] == '>') {
        return;
    }
    const std::size_t subset_start = pos + 1;
    // The subset ends at the first ']' outside literals and comments.
    pos = subset_start;
    while (pos < view.size() && view[pos] != ']') {
        if (view[pos] == '"' || view[pos] == '\'') {
            read_literal(view, pos);
        } else if (view.substr(pos, 4) == "<!--") {
            skip_past(view, pos, "-->");
        } else {
            ++pos;
        }
    }
    if (pos >= view.size()) {
        refuse("its DOCTYPE is never closed");
    }
    const std::string_view subset = view.substr(subset_start, pos - subset_start);
    // pos is at the ']', so this moves past the '>' that closes the DOCTYPE.
    skip_declaration(view, pos);
    const std::size_t body = pos;

    Expander expander;
    expander.declare(subset);
    std::string out;
    out.reserve(text.size());
    out.append(view.substr(0, body));
    // Overwriting in place keeps the length as well, so byte offsets hold up to the first expanded
    // reference.
    for (std::size_t i = doctype; i < body; ++i) {
        if (out[i] != '\n') {
            out[i] = ' ';
        }
    }
    // With nothing stored, the body is copied directly, without a scan or the size limits.
    if (!expander.empty()) {
        expander.expand(view.substr(body), out, 0);
    } else {
        out.append(view.substr(body));
    }
    // This must come last: `view`, `subset` and the map in `expander` all point into the old text.
    text = std::move(out);
}

}  // namespace glass::svg_detail
