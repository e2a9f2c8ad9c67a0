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
