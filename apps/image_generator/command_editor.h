#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "fields/glass_distance_field.h"
#include "glass_ui/param_value.h"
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
//
// The editor keeps its lines (and the Stroke field) for the life of the
// window: a new editor holds the three example lines, and a panel built
// again after a shape change shows the lines it had.
class CommandEditor {
public:
    CommandEditor(PanelContext context, TextWindowSlot& text_window, CommandEditorRows rows,
                  std::vector<glass::PathCommand>* parsed);

    // Builds the three rows into `panel` (a widget with a grid layout),
    // starting at grid row `first_row`, and shows the kept lines. `ok` is the
    // OK button's action.
    void build(QWidget* panel, int first_row, std::function<void()> ok);

    // A change of the lines by Add, Delete or Clear: what it was ("Add") and
    // the lines before it. Runs after the change.
    std::function<void(const char* what, std::vector<std::string> before)> changed;

    // A change of the command entry by Insert Commands: the text before it.
    std::function<void(QString before)> entry_changed;

    // Replaces the lines (Undo, Redo, an opened recipe) without console lines;
    // the parsed list follows.
    void set_lines(std::vector<std::string> lines);

    // Marks line `index` in red with the reason as its tooltip, until the
    // lines change or unmark() is called.
    void mark(std::size_t index, const QString& reason);
    void unmark();

    // The Stroke field's text; kept while the panel is away.
    glass::ui::TextValue stroke_text{"30"};

    // The buttons' actions: on the Custom Path panel add_path_command,
    // insert_predefined_command, delete_selected_path_command,
    // clear_path_commands, show_all_path_commands and show_custom_path_help;
    // on the Close Shape panel add_close_shape_path_command and the others of
    // that panel.
    void add();
    void insert(const QString& command);
    void delete_selected();
    void clear();
    void show_all();
    void show_help();

    // The text lines of the command list, in order (get_custom_path_commands).
    std::vector<std::string> lines() const { return lines_; }

    QPointer<QLineEdit> command_entry;
    QPointer<QListWidget> listbox;
    QPointer<QLineEdit> line_width_entry;

    // The three lines every new editor starts with.
    static const std::vector<QString>& example_lines();
    // The seven lines of the help text, joined by line feeds.
    static QString help_text();

private:
    void _append_line(const QString& line);
    void _reparse(bool report);
    void _show_lines();
    void _notify(const char* what, std::vector<std::string> before);

    std::vector<std::string> lines_;
    std::vector<QString> marks_;
    PanelContext context_;
    TextWindowSlot& text_window_;
    CommandEditorRows rows_;
    std::vector<glass::PathCommand>* parsed_;
};
