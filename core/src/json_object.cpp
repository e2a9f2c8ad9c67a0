/*
 * Parses text into a JSON object with a depth limit, turning the library's errors into GlassError
 * messages that start with the caller's prefix.
 */
#include "json_object.h"

#include "glass/errors.h"
#include "glass/user_text.h"

namespace glass {

nlohmann::ordered_json parse_json_object(std::string_view text, const std::string& prefix, int max_depth,
                                         std::string_view what) {
    using Json = nlohmann::ordered_json;
    Json json;
    try {
        // The parser calls this while it reads, so throwing here ends the parse before deeper
        // values are stored. The message has no prefix yet; the GlassError handler below adds it.
        json = Json::parse(text, [max_depth, what](int depth, Json::parse_event_t, Json&) {
            if (depth > max_depth) {
                throw GlassError("nested deeper than " + std::string(what) + " is");
            }
            return true;
        });
    } catch (const Json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, ..." without its tag.
        std::string reason = e.what();
        if (const std::size_t tag = reason.find("] "); tag != std::string::npos) {
            reason.erase(0, tag + 2);
        }
        throw GlassError(prefix + "not JSON: " + excerpt(reason));
    } catch (const GlassError& e) {
        throw GlassError(prefix + e.what());
    }
    if (!json.is_object()) {
        throw GlassError(prefix + "not a JSON object");
    }
    return json;
}

}  // namespace glass
