#pragma once

class Preview;
class QWidget;

namespace glass::ui {
class Dialogs;
}

// What every shape panel is built with: the main window (parent of its boxes
// and text windows), the dialog seam and the preview.
struct PanelContext {
    QWidget* root;
    glass::ui::Dialogs& dialogs;
    Preview& preview;
};
