#pragma once

// The lens of a panel's glass: a "Profile" choice (Classic first) and, with
// an optical profile, its Bezel, Thickness, Index, Highlight and Light
// controls. Every write runs the panel's regeneration, as the panel's own
// fields do.

#include <QPointer>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "glass/glass_recipe.h"
#include "glass_ui/param_value.h"
#include "step_runs.h"

class QGridLayout;
class QSlider;
class QWidget;

class LensControls {
public:
    // `changed` gets the object name of the widget written.
    explicit LensControls(std::function<void(const char* widget)> changed);

    // Builds the controls as row `row` of the panel's grid; the optical ones
    // are shown only with an optical profile, and `classic_only` (the
    // panel's Effect Strength and Effect Area, which no optical glass reads)
    // only with the classic one.
    void show(QWidget* panel, int row, std::vector<QWidget*> classic_only = {});

    // A value that cannot be part of a recipe: the widget's object name and
    // the status bar's sentence. Nothing when all can.
    struct Problem {
        const char* widget;
        std::string sentence;
    };
    std::optional<Problem> problem() const;

    // Told of each change the designer makes to the lens, as the window's
    // Undo takes it: what changed ("Thickness"), how to go back and forth,
    // and whether it goes on with the last change (keys typed into one
    // field, one drag of Highlight). The writes of fill, reset, write and
    // Undo itself are not told. Unset in a panel that keeps the lens in
    // steps of its own.
    StepTold recorded;

    // The lens into a recipe (the values must have no problem).
    template <class Recipe>
    void apply(Recipe& r) const {
        r.profile = profile();
        if (r.profile == glass::LensProfile::classic) {
            return;
        }
        r.bezel = *whole(bezel);
        r.thickness = *whole(thickness);
        r.index = *real(index);
        r.highlight = static_cast<int>(highlight.whole());
        r.light = *whole(light);
    }

    // The recipe's lens into the controls, each write regenerating.
    template <class Recipe>
    void fill(const Recipe& r) {
        const Writing writing(writes_);
        bezel.set(std::to_string(r.bezel));
        thickness.set(std::to_string(r.thickness));
        index.set(real_text(r.index));
        highlight.set(r.highlight);
        light.set(std::to_string(r.light));
        profile_word.set(profile_label(r.profile));
    }

    // What the controls hold, as the widgets show it.
    struct Values {
        std::string profile;
        std::string bezel;
        std::string thickness;
        std::string index;
        double highlight = 0;
        std::string light;
        bool operator==(const Values&) const = default;
    };
    Values values() const;
    // Writes back those of `values` that differ, each write regenerating,
    // the profile last.
    void write(const Values& values);

    // Reset's writes: the defaults, the profile last.
    void reset();
    // The writes that bring the values back as they are now.
    std::function<void()> restorer();

    // Whether a change of the widget goes on with the last change as one
    // step of Undo: keys typed into the same field until Enter or the focus
    // leaves it, the steps of one drag of Highlight; another profile is a
    // step of its own.
    bool continues(std::string_view widget);
    // The words of a widget's value as Undo names it ("Thickness").
    static const char* caption_of(std::string_view widget);

    glass::LensProfile profile() const;
    bool optical() const { return profile() != glass::LensProfile::classic; }

    // The choice's words: "Classic", "Circle", "Squircle", "Concave".
    static std::string profile_label(glass::LensProfile profile);

    glass::ui::TextValue profile_word{"Classic"};
    glass::ui::TextValue bezel;
    glass::ui::TextValue thickness;
    glass::ui::TextValue index;
    glass::ui::WholeValue highlight;
    glass::ui::TextValue highlight_shown;
    glass::ui::TextValue light;

private:
    // Lasts over the writes of fill, reset, write and Undo, which are no
    // step.
    using Writing = ProgramWrites::Scope;
    // A write of the widget: the panel regenerates, and the step is told.
    void _changed(const char* widget, bool regenerates);

    static std::optional<long long> whole(const glass::ui::TextValue& value);
    static std::optional<double> real(const glass::ui::TextValue& value);
    static std::string real_text(double value);
    void show_optical();

    std::function<void(const char*)> changed_;
    QPointer<QWidget> optical_row_;
    std::vector<QPointer<QWidget>> classic_only_;
    StepRuns runs_;
    ProgramWrites writes_{[this] { recorded_ = values(); }};
    Values recorded_;
};
