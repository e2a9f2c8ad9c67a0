#pragma once

#include <QString>

class QMenu;
class QMenuBar;
class QWidget;

namespace glass::ui {

class Dialogs;

// The texts of one window's Help menu, in the window's own language.
struct HelpTexts {
    QString menu;             // "Help"
    QString shortcuts_item;   // "Keyboard Shortcuts"; empty for none
    QString shortcuts;        // what the Keyboard Shortcuts box lists
    QString about_item;       // "About"
    QString about_title;      // the About box's title
    QString about;            // what the program does, above the version line
    QString version_caption;  // "Version"
};

// The About box's text: `texts.about`, a blank line, then the caption and
// the version these programs were built as.
QString about_text(const HelpTexts& texts);

// The window's menu bar: made and put above the contents of `window`'s
// layout the first time, then the same one.
QMenuBar* menu_bar(QWidget* window);

// Adds the Help menu as the last menu of `window`'s menu bar; its boxes are
// shown through `dialogs`.
QMenu* add_help_menu(QWidget* window, Dialogs& dialogs, const HelpTexts& texts);

}  // namespace glass::ui
