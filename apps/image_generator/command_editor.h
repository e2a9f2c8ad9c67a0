#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "glass/glass_distance_field.h"
#include "panel_context.h"

class QDialog;
class QLineEdit;
class QListWidget;
class QWidget;

// The one text window (Help or Show All) of the command editors: opening a
// new one closes the one before, whichever editor opened it.
class TextWindowSlot {
public:
    // Closes the open window, if any, and opens a new one above `parent`:
    // 400 x 300, a read-only word-wrapped text in Arial 10 and "Close".
    void open(QWidget* parent, const QString& title, const QString& text);

    QPointer<QDialog> help_window;
};

// What tells the two command editors apart.
struct CommandEditorRows {
    const char* entry_name;    // object name of the command entry
    const char* list_name;     // object name of the command list
    const char* cleared_line;  // console line of Clear
    QString show_all_title;
    QString help_title;
    bool stroke_field;  // the "Stroke:" field before the buttons
};

// The command editor of the path panels: an entry with Add and the Insert
// Commands menu, the command list, and Delete, Clear, Show All, Help and OK.
// Every line is checked with the stroke-path parser for the console; when a
// parsed list is given it is kept in step with the lines that parse.
class CommandEditor {
public:
    CommandEditor(PanelContext context, TextWindowSlot& text_window, CommandEditorRows rows,
                  std::vector<glass::PathCommand>* parsed);

    // Builds the three rows into `panel` (a widget with a grid layout),
    // starting at grid row `first_row`, and fills the list with the three
    // example lines. `ok` is the OK button's action.
    void build(QWidget* panel, int first_row, std::function<void()> ok);

    void add();
    void insert(const QString& command);
    void delete_selected();
    void clear();
    void show_all();
    void show_help();

    // The text lines of the command list, in order; none while the panel is
    // not shown.
    std::vector<std::string> lines() const;

    QPointer<QLineEdit> command_entry;
    QPointer<QListWidget> listbox;
    QPointer<QLineEdit> line_width_entry;

    // The three lines every new editor starts with.
    static const std::vector<QString>& example_lines();
    // The seven lines of the help text, joined by line feeds.
    static QString help_text();

private:
    void _append_line(const QString& line);

    PanelContext context_;
    TextWindowSlot& text_window_;
    CommandEditorRows rows_;
    std::vector<glass::PathCommand>* parsed_;
};
