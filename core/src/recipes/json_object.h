#pragma once

// The one way the core reads a JSON file it is handed (recipes, manifests).

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace glass {

// How much a JSON text may hold before it is refused, counted as it is read.
struct JsonLimits {
    int max_depth = 4;               // containers inside containers
    std::size_t max_values = 0;      // values other than the texts of held lists
    std::string_view what;           // "a recipe": "nested deeper than a recipe is"
    std::string_view text_list_key;  // lists of texts under this key are held aside
};

// A JSON object read whole. A list of texts under the limits' key (a recipe's
// "lines") is held in `text_lists` instead of the tree, where a binary value
// whose subtype is its index stands for it: a text of JSON never reads as a
// binary value, and a list held aside costs a fraction of the tree's memory.
struct JsonDocument {
    nlohmann::ordered_json root;
    std::vector<std::vector<std::string>> text_lists;
};

// Parses `text` as a JSON object in one pass, in time and memory linear in
// the text. Throws GlassError "{prefix}not JSON: {reason}", "{prefix}nested
// deeper than {what} is", "{prefix}more than N values", "{prefix}the key
// '{key}' appears twice in one object" or "{prefix}not a JSON object", each
// as soon as the reading gets there.
JsonDocument parse_json_object(std::string_view text, const std::string& prefix, const JsonLimits& limits);

// The list of texts `value` stands for when it was held aside, or null.
std::vector<std::string>* held_text_list(JsonDocument& document, const nlohmann::ordered_json& value);

}  // namespace glass
