#pragma once

class Feedback;
class Preview;
class QWidget;

namespace glass::ui {
class Dialogs;
}

// What every shape panel is built with: the main window (parent of its boxes
// and text windows), the dialog seam, the preview and the window's feedback.
struct PanelContext {
    QWidget* root;
    glass::ui::Dialogs& dialogs;
    Preview& preview;
    Feedback& feedback;
};

// Runs a regeneration; a failure is reported to the feedback (the field, and
// the reason in the designer's words) and then travels on.
template <class Work, class Describe>
void reporting_failure(Feedback& feedback, const char* field, Describe&& describe, Work&& work);

#include <QString>
#include <exception>

#include "feedback.h"

template <class Work, class Describe>
void reporting_failure(Feedback& feedback, const char* field, Describe&& describe, Work&& work) {
    try {
        work();
    } catch (const std::exception& e) {
        feedback.regeneration_failed(field, QString::fromStdString(describe(e)));
        throw;
    }
    feedback.regenerated();
}
