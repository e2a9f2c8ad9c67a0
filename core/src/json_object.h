#pragma once

// The one way the core reads a JSON file it is handed (recipes, manifests).

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace glass {

// Parses `text` as a JSON object, refusing anything nested deeper than
// `max_depth` before it is built (deep nesting would exhaust the stack).
// Throws GlassError "{prefix}not JSON: {reason}", "{prefix}nested deeper than
// {what} is" or "{prefix}not a JSON object".
nlohmann::ordered_json parse_json_object(std::string_view text, const std::string& prefix, int max_depth,
                                         std::string_view what);

}  // namespace glass
