#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "glass_ui/guard.h"

namespace glass::ui {

// A parameter value of a window: the value, the widgets that show it, and at
// most one write observer. Every write stores the value, refreshes the
// widgets and then runs the observer synchronously, also when the new value
// equals the old one. An exception from the observer ends the observer only
// (one line on the error stream); the write itself has happened.
template <class T>
class ParamValue {
public:
    using Observer = std::function<void()>;
    using Refresh = std::function<void(const T&)>;
    using ViewId = int;

    explicit ParamValue(T initial = T{}) : value_(std::move(initial)) {}
    ParamValue(const ParamValue&) = delete;
    ParamValue& operator=(const ParamValue&) = delete;
    ~ParamValue() {
        for (auto& view : views_) {
            if (view.detach) {
                view.detach();
            }
        }
    }

    const T& get() const { return value_; }

    // A write by the program: every bound widget is refreshed.
    void set(T value) { write(std::move(value), no_view); }

    // A write by the widget `source`: the other widgets are refreshed, the
    // source is not, so a widget never hears its own write back.
    void set_from_view(ViewId source, T value) { write(std::move(value), source); }

    // Sets the one write observer, replacing any earlier one.
    void set_observer(Observer observer) { observer_ = std::move(observer); }

    // Adds a widget view. `detach` runs when the value dies before the view is
    // removed, so the widget's connections never reach a dead value.
    ViewId add_view(Refresh refresh, std::function<void()> detach = {}) {
        const ViewId id = next_id_++;
        views_.push_back(View{id, std::move(refresh), std::move(detach)});
        views_.back().refresh(value_);
        return id;
    }

    void remove_view(ViewId id) {
        std::erase_if(views_, [id](const View& v) { return v.id == id; });
    }

    std::size_t view_count() const { return views_.size(); }

private:
    static constexpr ViewId no_view = 0;

    struct View {
        ViewId id;
        Refresh refresh;
        std::function<void()> detach;
    };

    void write(T value, ViewId source) {
        value_ = std::move(value);
        for (auto& view : views_) {
            if (view.id != source) {
                view.refresh(value_);
            }
        }
        if (observer_) {
            run_guarded("Error in write observer", observer_);
        }
    }

    T value_;
    Observer observer_;
    std::vector<View> views_;
    ViewId next_id_ = 1;
};

// Text typed into an entry field, kept as UTF-8.
using TextValue = ParamValue<std::string>;

// A flag of a check box.
using FlagValue = ParamValue<bool>;

// A value written by a slider, which may stand between two whole positions.
// Every reading drops the fraction (37.8 reads as 37, -2.5 as -2).
class WholeValue : public ParamValue<double> {
public:
    explicit WholeValue(double initial = 0.0) : ParamValue<double>(initial) {}

    long long whole() const {
        const double v = get();
        // Sliders write 0 to 100; other values only guard the conversion.
        if (!std::isfinite(v) || std::fabs(v) >= 9.0e18) {
            return 0;
        }
        return static_cast<long long>(std::trunc(v));
    }
};

}  // namespace glass::ui
