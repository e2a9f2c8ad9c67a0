#pragma once

// How a panel tells the window's Undo of the designer's changes, and which
// of them go on as one step.

#include <QObject>
#include <QPointer>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QLineEdit;
class QSlider;

// Told of each change the designer makes to a panel's values: what changed
// ("Radius"), how to go back and forth, and whether it goes on with the
// last change (StepRuns).
using StepTold = std::function<void(std::string_view what, std::function<void()> undo,
                                    std::function<void()> redo, bool continues)>;

// The program's own writes of a panel's values (filling from a recipe,
// Reset, Undo itself), which are no step. A Scope lasts over them; when the
// last one ends, `ended` runs, so that the values written are taken as the
// recorded ones.
class ProgramWrites {
public:
    explicit ProgramWrites(std::function<void()> ended) : ended_(std::move(ended)) {}
    bool writing() const { return depth_ > 0; }

    class Scope {
    public:
        explicit Scope(ProgramWrites& writes) : writes_(writes) { ++writes_.depth_; }
        ~Scope() {
            if (--writes_.depth_ == 0) {
                writes_.ended_();
            }
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ProgramWrites& writes_;
    };

private:
    std::function<void()> ended_;
    int depth_ = 0;
};

// The runs of changes that are one step of Undo: the keys typed into one
// field until Enter or the focus leaves it, the steps of one drag of a
// slider. Any other change (a click beside a slider's handle, a key on a
// slider, a choice in a list) is a step of its own.
class StepRuns {
public:
    // The field's run ends at Enter and when the focus leaves it.
    void watch(QLineEdit* edit);
    // A press on the slider begins a run, which goes on while it is held.
    void watch(QSlider* slider);
    // Whether a change of the widget of that object name goes on with the
    // last change told.
    bool continues(std::string_view widget);

private:
    // The connections end with the runs, also when the widgets outlive
    // them (a window closed after its panels are gone still moves the
    // focus).
    QObject connections_;
    std::vector<QPointer<QSlider>> sliders_;
    std::vector<std::string> entries_;
    int ends_ = 0;
    std::string last_widget_;
    int last_end_ = 0;
};
