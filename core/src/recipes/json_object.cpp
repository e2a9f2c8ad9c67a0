#include "recipes/json_object.h"

#include <unordered_set>

#include "glass/errors.h"
#include "support/user_text.h"

namespace glass {
namespace {

using Json = nlohmann::ordered_json;

// Objects of a few keys look for a duplicate among their keys; larger ones
// keep a set, so that a key costs the same in an object of a million keys.
constexpr std::size_t keys_searched_in_place = 8;

// Builds the tree as nlohmann's own DOM reader does, but appends each key
// without ordered_map's search, finds duplicate keys in constant time and
// never walks a container again once a value is in it.
class TreeBuilder {
public:
    TreeBuilder(JsonDocument& document, const JsonLimits& limits) : document_(document), limits_(limits) {}

    bool null() { return value(nullptr); }
    bool boolean(bool v) { return value(v); }
    bool number_integer(Json::number_integer_t v) { return value(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return value(v); }
    bool number_float(Json::number_float_t v, const std::string&) { return value(v); }
    bool string(std::string& v) {
        // Texts of a held list skip the depth check and the count, so a long list costs one of
        // max_values, for the array itself.
        if (!frames_.empty() && frames_.back().text_list) {
            document_.text_lists.back().push_back(std::move(v));
            return true;
        }
        return value(std::move(v));
    }
    bool binary(Json::binary_t& v) { return value(std::move(v)); }

    bool start_object(std::size_t) { return open(Json::object(), false); }
    bool start_array(std::size_t) {
        // Only an array that is directly the value of that key in an object is held. An empty key
        // in the limits turns holding off.
        const bool held = !limits_.text_list_key.empty() && !frames_.empty() && frames_.back().is_object &&
                          frames_.back().key == limits_.text_list_key;
        return open(Json::array(), held);
    }

    bool key(std::string& key) {
        Frame& frame = frames_.back();
        Json::object_t& object = frame.node->get_ref<Json::object_t&>();
        if (frame.keys) {
            if (!frame.keys->insert(key).second) {
                duplicate(key);
            }
        } else {
            for (const auto& [existing, unused] : object) {
                if (existing == key) {
                    duplicate(key);
                }
            }
            // The ninth key builds the set: 8 + 1 exceeds keys_searched_in_place, so the eight
            // keys and the new one are copied in, and later keys take the branch above.
            if (object.size() + 1 > keys_searched_in_place) {
                frame.keys = std::make_unique<std::unordered_set<std::string>>();
                for (const auto& [existing, unused] : object) {
                    frame.keys->insert(existing);
                }
                frame.keys->insert(key);
            }
        }
        frame.key = key;
        // Appended directly: ordered_map's own insertion searches every key.
        static_cast<Json::object_t::Container&>(object).emplace_back(std::move(key), Json());
        return true;
    }

    bool end_object() {
        frames_.pop_back();
        return true;
    }

    bool end_array() {
        Frame& frame = frames_.back();
        // No other list can have been held since this one opened, so it is the last in text_lists
        // and its index is size() - 1. An empty array is held too and yields an empty list.
        if (frame.text_list) {
            *frame.node = Json::binary({}, document_.text_lists.size() - 1);
        }
        frames_.pop_back();
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, ..." without its tag.
        std::string reason = e.what();
        if (const std::size_t tag = reason.find("] "); tag != std::string::npos) {
            reason.erase(0, tag + 2);
        }
        throw GlassError("not JSON: " + excerpt(reason));
    }

private:
    struct Frame {
        // Points at the container's slot inside its parent. It stays valid because the parent
        // gains nothing until this frame is popped.
        Json* node = nullptr;
        bool is_object = false;
        bool text_list = false;
        std::string key;  // an object's latest key
        std::unique_ptr<std::unordered_set<std::string>> keys;
    };

    [[noreturn]] void duplicate(const std::string& key) const {
        throw GlassError("the key '" + excerpt(key) + "' appears twice in one object");
    }

    void count() {
        // Runs before the value is stored: with max_values 1000 the 1001st is refused. Containers
        // count as values, keys do not.
        if (++values_ > limits_.max_values) {
            throw GlassError("more than " + std::to_string(limits_.max_values) + " values, more than " +
                             std::string(limits_.what) + " holds");
        }
    }

    // A held list that meets anything but a text becomes a list of the tree.
    void unhold() {
        // The last of text_lists is this list, since a container inside it would have ended the
        // holding. Its texts are counted now, as they become values of the tree.
        Frame& frame = frames_.back();
        frame.text_list = false;
        std::vector<std::string> texts = std::move(document_.text_lists.back());
        document_.text_lists.pop_back();
        Json::array_t& array = frame.node->get_ref<Json::array_t&>();
        array.reserve(texts.size());
        for (std::string& text : texts) {
            count();
            array.emplace_back(std::move(text));
        }
    }

    // Where the next value goes: the root, the latest key's slot or the end
    // of a list.
    Json* slot() {
        if (frames_.empty()) {
            return &document_.root;
        }
        Frame& frame = frames_.back();
        if (frame.text_list) {
            unhold();
        }
        if (frame.is_object) {
            // key() has already appended a null under the latest key, and the value overwrites it.
            return &frame.node->get_ref<Json::object_t&>().back().second;
        }
        Json::array_t& array = frame.node->get_ref<Json::array_t&>();
        array.emplace_back();
        return &array.back();
    }

    void check_depth() const {
        // With max_depth 4, a fifth container may open, as four are open then, but a value inside
        // it finds five and is refused.
        if (frames_.size() > static_cast<std::size_t>(limits_.max_depth)) {
            throw GlassError("nested deeper than " + std::string(limits_.what) + " is");
        }
    }

    template <typename T>
    bool value(T&& v) {
        check_depth();
        count();
        *slot() = Json(std::forward<T>(v));
        return true;
    }

    bool open(Json container, bool held) {
        check_depth();
        count();
        const bool is_object = container.is_object();
        // slot() must run before the new frame is pushed, as it takes the top frame for the
        // parent.
        Json* node = slot();
        *node = std::move(container);
        Frame& frame = frames_.emplace_back();
        frame.node = node;
        frame.is_object = is_object;
        frame.text_list = held;
        if (held) {
            document_.text_lists.emplace_back();
        }
        return true;
    }

    JsonDocument& document_;
    const JsonLimits& limits_;
    std::vector<Frame> frames_;
    std::size_t values_ = 0;
};

}  // namespace

JsonDocument parse_json_object(std::string_view text, const std::string& prefix, const JsonLimits& limits) {
    JsonDocument document;
    try {
        TreeBuilder builder(document, limits);
        // The result needs no check: parse_error throws instead of returning false, and the other
        // callbacks return true.
        Json::sax_parse(text, &builder);
    } catch (const GlassError& e) {
        throw GlassError(prefix + e.what());
    }
    if (!document.root.is_object()) {
        throw GlassError(prefix + "not a JSON object");
    }
    return document;
}

std::vector<std::string>* held_text_list(JsonDocument& document, const nlohmann::ordered_json& value) {
    // The pointer leads into `document`, so it holds only until text_lists changes.
    if (!value.is_binary() || !value.get_binary().has_subtype() ||
        value.get_binary().subtype() >= document.text_lists.size()) {
        return nullptr;
    }
    return &document.text_lists[value.get_binary().subtype()];
}

}  // namespace glass
