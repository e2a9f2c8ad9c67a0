/*
 * Keeps the lens values in observed objects, binds them to widgets and turns each write into up to
 * two reports: one to the panel's regeneration callback, one to `recorded` as a step back and
 * forth. Both leave from _changed, which the observers set in the constructor call. The last state
 * told is kept in recorded_, so a step is the difference between it and values(). Texts are stored
 * unparsed; problem() judges them, and has to find nothing before apply dereferences the parsed
 * results.
 */
#include "lens_controls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "glass/errors.h"
#include "glass_ui/bindings.h"
#include "glass_ui/whole_number.h"
#include "recipes/recipe_fields.h"
#include "support/text_number.h"
#include "widgets.h"

using namespace panel_widgets;

namespace {

const glass::CircleRecipe defaults;

// Indexed by the numeric value of glass::LensProfile, in both directions, so the order here must
// follow the enum and the loop bound in profile() must follow the length.
constexpr const char* labels[] = {"Classic", "Circle", "Squircle", "Concave"};

}  // namespace

LensControls::LensControls(std::function<void(const char* widget)> changed)
    : bezel(std::to_string(defaults.bezel)),
      thickness(std::to_string(defaults.thickness)),
      index(real_text(defaults.index)),
      highlight(defaults.highlight),
      highlight_shown(std::to_string(defaults.highlight)),
      light(std::to_string(defaults.light)),
      changed_(std::move(changed)) {
    // The profile passes true where the others pass optical(): a switch to Classic must regenerate
    // too, and by then optical() is already false. The controls are shown or hidden before the
    // panel is told.
    profile_word.set_observer([this] {
        show_optical();
        _changed("profile_combo", true);
    });
    // The values of an optical profile change nothing of a classic glass.
    bezel.set_observer([this] { _changed("bezel_entry", optical()); });
    thickness.set_observer([this] { _changed("thickness_entry", optical()); });
    index.set_observer([this] { _changed("index_entry", optical()); });
    highlight.set_observer([this] {
        highlight_shown.set(std::to_string(highlight.whole()));
        _changed("highlight_slider", optical());
    });
    light.set_observer([this] { _changed("light_entry", optical()); });
    // The baseline for the first step, taken once all the values are initialised.
    recorded_ = values();
}

// The regeneration callback runs first and for program writes as well; only the step that follows
// is held back for them.
void LensControls::_changed(const char* widget, bool regenerates) {
    if (regenerates) {
        changed_(widget);
    }
    if (writes_.writing() || !recorded) {
        return;
    }
    const Values now = values();
    // A write that leaves all six values as they were makes no step.
    if (now == recorded_) {
        return;
    }
    // Copies its values, since recorded_ is overwritten just below while the step lives on. With
    // Thickness going from 20 to 25, the way back writes the whole lens with 20 and the way forth
    // the whole lens with 25. The closures hold `this`, so they must not be run after this object
    // is gone.
    const auto go_to = [this](const Values& to) {
        return [this, to] {
            const Writing writing(writes_);
            write(to);
        };
    };
    recorded(caption_of(widget), go_to(recorded_), go_to(now), continues(widget));
    recorded_ = now;
}

std::string LensControls::profile_label(glass::LensProfile profile) {
    return labels[static_cast<int>(profile)];
}

// A word that matches no label reads as classic, which also makes optical() false.
glass::LensProfile LensControls::profile() const {
    for (int i = 0; i < 4; ++i) {
        if (profile_word.get() == labels[i]) {
            return static_cast<glass::LensProfile>(i);
        }
    }
    return glass::LensProfile::classic;
}

std::optional<long long> LensControls::whole(const glass::ui::TextValue& value) {
    return glass::ui::read_whole_number(value.get());
}

std::optional<double> LensControls::real(const glass::ui::TextValue& value) {
    try {
        return glass::read_real(value.get());
    } catch (const glass::GlassError&) {
        return std::nullopt;
    }
}

// %g drops trailing zeros and keeps six significant digits, so 1.5 shows as "1.5" where
// std::to_string would give "1.500000".
std::string LensControls::real_text(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", value);
    return buf;
}

void LensControls::show(QWidget* panel, int row, std::vector<QWidget*> classic_only) {
    auto* grid = static_cast<QGridLayout*>(panel->layout());
    auto* line = new QWidget(panel);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 5, 0, 5);
    layout->setSpacing(0);
    // The line reaches into a column of its own that takes the panel's spare
    // width, so the optical controls never widen the panel's other rows.
    const int spare = std::max(grid->columnCount(), 4);
    grid->setColumnStretch(spare, 1);
    grid->addWidget(line, row, 0, 1, spare + 1, Qt::AlignLeft);

    add_with_gaps(layout, new QLabel(QStringLiteral("Profile:"), line), 0, 5);
    auto* combo = new QComboBox(line);
    combo->setObjectName(QStringLiteral("profile_combo"));
    for (const char* label : labels) {
        combo->addItem(QString::fromUtf8(label));
    }
    // Adding the first item has made it current, so the stored word is selected here, after the
    // items exist and before the binding.
    combo->setCurrentText(q(profile_word.get()));
    glass::ui::bind(combo, profile_word);
    add_with_gaps(layout, combo, 0, 15);

    auto* optical_row = new QWidget(line);
    auto* controls = new QHBoxLayout(optical_row);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(0);
    // `name` must be the same string the observers, problem() and caption_of use, as a widget is
    // known by it everywhere. Watching the edit lets runs_ tell whether later typing continues the
    // same step.
    const auto add_entry = [&](const char* caption, const char* name, glass::ui::TextValue& value,
                               const char* unit) {
        add_with_gaps(controls, new QLabel(QString::fromUtf8(caption), optical_row), 0, 5);
        auto* edit = entry(name, 5, optical_row);
        glass::ui::bind(edit, value);
        runs_.watch(edit);
        add_with_gaps(controls, edit, 0, 3);
        add_with_gaps(controls, new QLabel(QString::fromUtf8(unit), optical_row), 0, 12);
    };
    add_entry("Bezel:", "bezel_entry", bezel, "pixels");
    add_entry("Thickness:", "thickness_entry", thickness, "pixels");
    add_entry("Index:", "index_entry", index, "");
    add_with_gaps(controls, new QLabel(QStringLiteral("Highlight:"), optical_row), 0, 5);
    auto* s = slider("highlight_slider", 100, optical_row);
    // Set before the binding because a slider clamps its value to the range in force.
    s->setRange(0, 100);
    glass::ui::bind(s, highlight);
    runs_.watch(s);
    add_with_gaps(controls, s, 0, 5);
    auto* number = value_label("highlight_display", optical_row);
    // No unit follows it: the number stays beside its slider.
    number->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    glass::ui::bind(number, highlight_shown);
    add_with_gaps(controls, number, 0, 12);
    add_entry("Light:", "light_entry", light, "degrees");
    layout->addWidget(optical_row);
    optical_row_ = optical_row;
    classic_only_.assign(classic_only.begin(), classic_only.end());
    show_optical();
}

// Callable before show, when there is no row yet and the list is empty. The pointers are
// QPointers, so a widget destroyed meanwhile reads as null and is passed over.
void LensControls::show_optical() {
    if (optical_row_) {
        optical_row_->setVisible(optical());
    }
    for (const QPointer<QWidget>& widget : classic_only_) {
        if (widget) {
            widget->setVisible(!optical());
        }
    }
}

bool LensControls::continues(std::string_view widget) {
    return runs_.continues(widget);
}

const char* LensControls::caption_of(std::string_view widget) {
    static constexpr std::pair<std::string_view, const char*> captions[] = {
        {"profile_combo", "Profile"}, {"bezel_entry", "Bezel"},          {"thickness_entry", "Thickness"},
        {"index_entry", "Index"},     {"highlight_slider", "Highlight"}, {"light_entry", "Light"},
    };
    for (const auto& [name, caption] : captions) {
        if (name == widget) {
            return caption;
        }
    }
    return "Profile";
}

// Reports the first bad value in the order of the controls. Under Classic the optical texts are
// not looked at, so unreadable ones are no problem there; apply skips them likewise.
std::optional<LensControls::Problem> LensControls::problem() const {
    if (!optical()) {
        return std::nullopt;
    }
    // Both ends are allowed, and a text that did not parse fails like one out of range: bezel 0 is
    // refused, thickness 0 passes.
    const auto bounded = [](std::optional<long long> v, long long lo, long long hi) {
        return v && *v >= lo && *v <= hi;
    };
    if (!bounded(whole(bezel), 1, 65535)) {
        return Problem{"bezel_entry",
                       "Bezel '" + bezel.get() + "' is not a whole number of pixels from 1 to 65,535."};
    }
    if (!bounded(whole(thickness), 0, 65535)) {
        return Problem{"thickness_entry", "Thickness '" + thickness.get() +
                                              "' is not a whole number of pixels from 0 to 65,535."};
    }
    // Index 1 is refused and 3 passes. Negating the whole range test also turns away a NaN, for
    // which both comparisons are false.
    if (const std::optional<double> n = real(index); !n || !(*n > 1.0 && *n <= 3.0)) {
        return Problem{"index_entry", "Index '" + index.get() + "' is not a number above 1 and at most 3."};
    }
    if (!bounded(whole(light), 0, 360)) {
        return Problem{"light_entry",
                       "Light '" + light.get() + "' is not a whole number of degrees from 0 to 360."};
    }
    return std::nullopt;
}

// Only the values that differ are written, so that a classic panel's Reset
// makes no glass more than it did.
void LensControls::reset() {
    const Writing writing(writes_);
    const auto write = [](auto& value, const auto& to) {
        if (value.get() != to) {
            value.set(to);
        }
    };
    write(profile_word, profile_label(defaults.profile));
    write(bezel, std::to_string(defaults.bezel));
    write(thickness, std::to_string(defaults.thickness));
    write(index, real_text(defaults.index));
    write(highlight, static_cast<double>(defaults.highlight));
    write(light, std::to_string(defaults.light));
}

LensControls::Values LensControls::values() const {
    return {profile_word.get(), bezel.get(), thickness.get(), index.get(), highlight.get(), light.get()};
}

// The profile goes last so that a move from Classic to an optical profile regenerates once, with
// all the values in place: until then optical() is false and the other writes only store. The
// guard keeps these writes from being told as steps.
void LensControls::write(const Values& values) {
    const Writing writing(writes_);
    const auto write_one = [](auto& value, const auto& to) {
        if (value.get() != to) {
            value.set(to);
        }
    };
    write_one(bezel, values.bezel);
    write_one(thickness, values.thickness);
    write_one(index, values.index);
    write_one(highlight, values.highlight);
    write_one(light, values.light);
    write_one(profile_word, values.profile);
}

// The values are copied now, not when the returned function runs; it must not outlive this object.
std::function<void()> LensControls::restorer() {
    return [this, now = values()] { write(now); };
}
