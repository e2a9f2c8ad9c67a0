/*
 * Decides whether a change to a widget extends the one before it: each run-ending event raises a
 * shared counter, and a change goes on only for the same held widget with the counter unmoved.
 */
#include "step_runs.h"

#include <QLineEdit>
#include <QSlider>
#include <algorithm>

void StepRuns::watch(QLineEdit* edit) {
    QObject::connect(edit, &QLineEdit::editingFinished, &connections_, [this] { ++ends_; });
    const std::string name = edit->objectName().toStdString();
    if (std::ranges::find(entries_, name) == entries_.end()) {
        entries_.push_back(name);
    }
}

void StepRuns::watch(QSlider* slider) {
    QObject::connect(slider, &QSlider::sliderPressed, &connections_, [this] { ++ends_; });
    std::erase_if(sliders_, [](const QPointer<QSlider>& s) { return s.isNull(); });
    sliders_.emplace_back(slider);
}

bool StepRuns::continues(std::string_view widget) {
    bool held = std::ranges::find(entries_, widget) != entries_.end();
    for (const QPointer<QSlider>& slider : sliders_) {
        if (slider && slider->objectName().toStdString() == widget) {
            held = slider->isSliderDown();
        }
    }
    // Worked out before the writes below, which remember this change for the next call, so ask
    // once per change.
    const bool goes_on = held && widget == last_widget_ && ends_ == last_end_;
    last_widget_ = held ? widget : std::string_view();
    last_end_ = ends_;
    return goes_on;
}
