#pragma once

// Small pieces the shape panels share, and the one way a panel shows what
// make_glass gave it.

#include <QPushButton>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "glass/glass_buffer.h"
#include "glass/glass_recipe.h"
#include "recipes/recipe_fields.h"
#include "shape_panel.h"

class CommandEditor;
class Feedback;

// A stored path glass is dragged by the size its own header gives.
std::optional<DragTarget> header_sized_target(const std::optional<glass::GlassBuffer>& glass,
                                              std::function<void()> recompose);

// How a panel words a refusal of its values, around the stop's own line.
// An offset that does not fit the signed byte:
//   "{values} at strength {strength} needs an offset of {offset}; the glass
//    format allows -128..127. {lower}"
// a side beyond the format's range: "{values} {size_rule}"; a value the
// generators refuse: "{line}{context}". Without `values` the stop's line is
// the advice for all three.
struct RefusalWords {
    std::string values;
    std::optional<long long> strength = std::nullopt;
    std::string lower = {};
    std::string size_rule = {};
    std::string context = {};
};

// The refusal of a stop (reason refused or out_of_range) in the designer's
// words.
std::string refusal_advice(const glass::Stopped& stopped, const RefusalWords& words);

// Where a panel shows a stop: the widget framed with the reason (an object
// name in the panel area, or nullptr), the command editor whose line is
// marked when a line stopped the glass, and the words put before the stop's
// line in the status bar ("The outline made no glass: ").
struct StopPlace {
    const char* field;
    CommandEditor* editor = nullptr;
    QString made_no_glass = {};
};

// The one way a panel takes make_glass's outcome. The notes go to the
// console first, whatever follows. A glass clears the status bar's failure
// and marks, and its warnings go to the console and the status bar; it is
// returned. A stop for what the panel holds prints its console line, is
// named in the status bar and frames `place`; nothing is returned. A
// refusal of the values is named in the status bar in the panel's words and
// frames `place`, and is returned for Save's box; the console stays quiet.
// Nothing is thrown for either.
struct Regeneration {
    std::optional<glass::GlassBuffer> glass;
    Refusal refusal;
};
Regeneration take_outcome(Feedback& feedback, glass::GlassOutcome outcome, const StopPlace& place,
                          const std::function<RefusalWords()>& words);

// The object name of a field's widget in a panel: "{widget}_slider" for a
// slider, "{widget}_entry" otherwise.
template <class Recipe>
std::string widget_name(const glass::RecipeField<Recipe>& field) {
    return std::string(field.widget) + (field.kind == glass::FieldKind::percent ? "_slider" : "_entry");
}

// The object name of the widget of field `key` (widget_name); `fallback`
// for a key not in the field list or a field without a widget.
template <class Recipe>
const char* field_widget(std::string_view key, const char* fallback) {
    static const std::map<std::string_view, std::string, std::less<>> names = [] {
        std::map<std::string_view, std::string, std::less<>> made;
        for (const glass::RecipeField<Recipe>& field : glass::RecipeKind<Recipe>::fields) {
            if (!field.widget.empty()) {
                made.emplace(field.key, widget_name(field));
            }
        }
        return made;
    }();
    const auto found = names.find(key);
    return found == names.end() ? fallback : found->second.c_str();
}

// A button whose action runs guarded: an error is reported, never thrown on.
void connect_guarded(QPushButton* button, const char* context, std::function<void()> action);
