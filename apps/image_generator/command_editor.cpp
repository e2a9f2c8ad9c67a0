/*
 * Keeps an editable list of path command texts and, when given a vector, the parsed commands
 * beside it. The texts in `lines_` are the master copy: edits change them first, then bring the
 * parsed vector up to date, then go through _notify, which drops the red marks, redraws the list
 * and calls `changed` with the lines as they were. The widgets come later, from build(), so
 * methods that touch them check that they exist. Lines the parser refuses stay in the list but
 * have no parsed entry. Show All and Help share one text window.
 */
#include "command_editor.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "console.h"
#include "glass/errors.h"
#include "glass_ui/bindings.h"
#include "glass_ui/guard.h"
#include "widgets.h"

using namespace panel_widgets;
namespace console = glass::console;

namespace {

// `label` is what the menu shows, and `text` is what goes into the entry when the item is chosen.
struct MenuItem {
    const char* label;
    const char* text;
};

// The texts carry sample coordinates in place of the labels' parameter names, so a chosen command
// can be added as it is or have its numbers edited first.
constexpr MenuItem insert_menu[] = {
    {"move(x, y)", "move(100, 100)"},
    {"lineto(x, y)", "lineto(200, 100)"},
    {"bezierto(x1,y1,x2,y2,x,y)", "bezierto(150, 50, 250, 50, 200, 100)"},
    {"quadto(x1,y1,x,y)", "quadto(150, 50, 200, 100)"},
    {"cubicto(x1,y1,x2,y2,x,y)", "cubicto(150, 50, 250, 50, 200, 100)"},
    {"end", "end"},
};

std::string utf8(const QString& text) {
    return text.toStdString();
}

}  // namespace

void TextWindowSlot::open(QWidget* parent, const QString& title, const QString& text) {
    // With WA_DeleteOnClose, close() merely schedules the deletion for the event loop. The
    // explicit delete removes the old window at once, so it is gone before the new one is built.
    if (help_window) {
        help_window->close();
        delete help_window;
    }
    auto* window = new QDialog(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(title);
    window->resize(400, 300);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    auto* area = new QPlainTextEdit(window);
    area->setObjectName(QStringLiteral("text_area"));
    area->setFont(QFont(QStringLiteral("Arial"), 10));
    area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    area->document()->setDocumentMargin(10);
    // Set as plain text, so characters such as '<' in a command are shown literally and not read
    // as markup.
    area->setPlainText(text);
    area->setReadOnly(true);
    layout->addWidget(area);
    auto* close = new QPushButton(QStringLiteral("Close"), window);
    close->setObjectName(QStringLiteral("close_button"));
    QObject::connect(close, &QPushButton::clicked, window, &QDialog::close);
    layout->addWidget(close, 0, Qt::AlignHCenter);
    help_window = window;
    // show() returns at once and the window is not modal, so the editor stays usable. The text is
    // a snapshot that later edits do not update.
    window->show();
}

// `parsed` may be null, in which case the editor keeps texts only. Otherwise it is borrowed and
// written on each edit, so it must outlive the editor. The starting lines are parsed silently, and
// there is no list widget to fill yet.
CommandEditor::CommandEditor(PanelContext context, TextWindowSlot& text_window, CommandEditorRows rows,
                             std::vector<glass::PathCommand>* parsed)
    : context_(context), text_window_(text_window), rows_(std::move(rows)), parsed_(parsed) {
    for (const QString& example : example_lines()) {
        lines_.push_back(utf8(example));
    }
    _reparse(false);
}

void CommandEditor::_reparse(bool report) {
    if (parsed_ != nullptr) {
        parsed_->clear();
    }
    for (const std::string& line : lines_) {
        try {
            glass::PathCommand parsed = glass::PathParser::parse_command(line);
            if (parsed_ != nullptr) {
                parsed_->push_back(std::move(parsed));
            }
        } catch (const glass::GlassError& e) {
            if (report) {
                console::line(
                    QCoreApplication::translate("CommandEditor", "解析命令 %1 时出错: %2")
                        .arg(QString::fromStdString(line), QString::fromStdString(console::spoken(e.what())))
                        .toStdString());
            }
        }
    }
}

void CommandEditor::_show_lines() {
    if (!listbox) {
        return;
    }
    // Clearing the widget also drops the selection, so each redraw leaves nothing selected.
    listbox->clear();
    // Brings `marks_` to one entry per line, as the loop indexes both together; added entries are
    // empty and so unmarked.
    marks_.resize(lines_.size());
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // Giving the list as parent both appends the item and hands over its ownership, so there
        // is no separate add or delete.
        auto* item = new QListWidgetItem(QString::fromStdString(lines_[i]), listbox);
        if (!marks_[i].isEmpty()) {
            item->setForeground(QColor(0xd9, 0x30, 0x25));
            item->setToolTip(marks_[i]);
        }
    }
}

// The last step of an edit, called once `lines_` holds the new state. Marks go by position and an
// edit may shift positions, so they are all dropped; a mark meant to survive the edit has to be
// set after this call. `changed` runs last and finds the list already redrawn.
void CommandEditor::_notify(const char* what, std::vector<std::string> before) {
    marks_.assign(lines_.size(), QString());
    _show_lines();
    if (changed) {
        changed(what, std::move(before));
    }
}

// Replaces the lines from outside. Unlike Add, Delete and Clear it does not call `changed`, so a
// `changed` handler may call it without starting a loop. Refused lines are left out of the parsed
// vector without a message.
void CommandEditor::set_lines(std::vector<std::string> lines) {
    lines_ = std::move(lines);
    marks_.assign(lines_.size(), QString());
    _reparse(false);
    _show_lines();
}

// An index past the end is ignored. Without a widget the reason is still stored, and _show_lines
// paints it once the list is built. With one, just this item is recoloured, which keeps the
// selection that a full redraw would lose.
void CommandEditor::mark(std::size_t index, const QString& reason) {
    if (index >= lines_.size()) {
        return;
    }
    marks_.resize(lines_.size());
    marks_[index] = reason;
    if (listbox && index < static_cast<std::size_t>(listbox->count())) {
        QListWidgetItem* item = listbox->item(static_cast<int>(index));
        item->setForeground(QColor(0xd9, 0x30, 0x25));
        item->setToolTip(reason);
    }
}

void CommandEditor::unmark() {
    // Whether a mark exists is found out before the marks are emptied. With none, the redraw is
    // skipped and the user's selection stays.
    const bool any = std::any_of(marks_.begin(), marks_.end(), [](const QString& m) { return !m.isEmpty(); });
    marks_.assign(lines_.size(), QString());
    if (any) {
        _show_lines();
    }
}

const std::vector<QString>& CommandEditor::example_lines() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<QString> lines{QStringLiteral("move(100, 100)"),
                                            QStringLiteral("lineto(200, 200)"),
                                            QStringLiteral("lineto(100, 200)")};
    return lines;
}

QString CommandEditor::help_text() {
    return QStringLiteral(
        "Supported command formats:\n"
        "move(x, y) - Move pen to specified position\n"
        "lineto(x, y) - Draw straight line to specified position  \n"
        "bezierto(x1, y1, x2, y2, x, y) - Draw cubic Bezier curve\n"
        "quadto(x1, y1, x, y) - Draw quadratic Bezier curve\n"
        "cubicto(x1, y1, x2, y2, x, y) - Draw cubic Bezier curve (same as bezierto)\n"
        "end - Close path (draw straight line back to start point)");
}

// Fills three rows of the panel from `first_row` on, each four columns wide: the entry, the list
// and the buttons. The handlers capture `this`, so the editor must outlive the widgets it builds.
void CommandEditor::build(QWidget* panel, int first_row, std::function<void()> ok) {
    // The cast is unchecked: the panel must already have a QGridLayout when this is called.
    auto* grid = static_cast<QGridLayout*>(panel->layout());

    auto* entry_row = new QWidget(panel);
    auto* entry_layout = new QHBoxLayout(entry_row);
    entry_layout->setContentsMargins(0, 5, 0, 5);
    entry_layout->addWidget(new QLabel(QStringLiteral("Path Command:"), entry_row));
    command_entry = entry(rows_.entry_name, 40, entry_row);
    // The width set by entry() becomes the minimum and the maximum is lifted, so the field can
    // stretch with the row but not shrink below its usual size.
    command_entry->setMinimumWidth(command_entry->width());
    command_entry->setMaximumWidth(QWIDGETSIZE_MAX);
    entry_layout->addWidget(command_entry, 1);
    auto* add_button = button(QStringLiteral("Add"), "add_button", 8, entry_row);
    QObject::connect(add_button, &QPushButton::clicked, add_button,
                     [this] { glass::ui::run_guarded("Error in Add", [this] { add(); }); });
    // Enter clicks the Add button instead of calling add() directly, so both ways go through the
    // same run_guarded handler.
    QObject::connect(command_entry.data(), &QLineEdit::returnPressed, add_button, &QPushButton::click);
    entry_layout->addWidget(add_button);
    auto* insert_button = new QToolButton(entry_row);
    insert_button->setObjectName(QStringLiteral("insert_button"));
    insert_button->setText(QStringLiteral("Insert Commands"));
    insert_button->setPopupMode(QToolButton::InstantPopup);
    insert_button->setMinimumWidth(chars_wide(insert_button, 18, 16));
    auto* menu = new QMenu(insert_button);
    menu->setObjectName(QStringLiteral("insert_menu"));
    menu->setTearOffEnabled(false);
    for (const MenuItem& item : insert_menu) {
        const QString text = QString::fromLatin1(item.text);
        // `text` is captured by value because the action fires long after this turn of the loop
        // has ended.
        menu->addAction(QString::fromLatin1(item.label), insert_button, [this, text] {
            glass::ui::run_guarded("Error in Insert Commands", [this, &text] { insert(text); });
        });
    }
    insert_button->setMenu(menu);
    entry_layout->addWidget(insert_button);
    grid->addWidget(entry_row, first_row, 0, 1, 4);

    listbox = new QListWidget(panel);
    listbox->setObjectName(QString::fromLatin1(rows_.list_name));
    listbox->setSelectionMode(QAbstractItemView::SingleSelection);
    listbox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    listbox->setMinimumWidth(chars_wide(listbox, 50, 24));
    const int line = listbox->fontMetrics().height() + 2;
    // Room for four lines plus the frame on both edges and 4 spare pixels. With a font height of
    // 16 and a frame of 1, a line is 18 and the list 4 * 18 + 2 + 4 = 78 pixels high.
    listbox->setFixedHeight(4 * line + 2 * listbox->frameWidth() + 4);
    grid->addWidget(listbox, first_row + 1, 0, 1, 4);

    auto* buttons = new QWidget(panel);
    auto* buttons_layout = new QHBoxLayout(buttons);
    buttons_layout->setContentsMargins(0, 5, 0, 5);
    // This stretch and the one after the last button share the spare width, which centres the
    // buttons.
    buttons_layout->addStretch(1);
    if (rows_.stroke_field) {
        buttons_layout->addWidget(new QLabel(QStringLiteral("Stroke:"), buttons));
        line_width_entry = entry("line_width_entry", 5, buttons);
        glass::ui::bind(line_width_entry, stroke_text);
        buttons_layout->addWidget(line_width_entry);
    }
    // Capturing by reference is fine for this helper, which is used only while build() runs. The
    // click handler it connects outlives build(), so that one owns its copies of the context text
    // and the action.
    auto add_action = [&](const char* text, const char* name, std::function<void()> action) {
        auto* b = button(QString::fromLatin1(text), name, 8, buttons);
        const std::string context = std::string("Error in ") + text;
        QObject::connect(b, &QPushButton::clicked, b,
                         [context, action = std::move(action)] { glass::ui::run_guarded(context, action); });
        buttons_layout->addWidget(b);
    };
    add_action("Delete", "delete_button", [this] { delete_selected(); });
    add_action("Clear", "clear_button", [this] { clear(); });
    add_action("Show All", "show_all_button", [this] { show_all(); });
    add_action("Help", "help_button", [this] { show_help(); });
    add_action("OK", "ok_button", std::move(ok));
    if (line_width_entry) {
        // A width typed and Enter: previewed as with OK.
        QObject::connect(line_width_entry.data(), &QLineEdit::returnPressed, buttons, [buttons] {
            // The button is looked up by the object name given to add_action above. The two names
            // must stay equal, since findChild returns null for an unknown name and the result is
            // used unchecked.
            buttons->findChild<QPushButton*>(QStringLiteral("ok_button"))->click();
        });
    }
    buttons_layout->addStretch(1);
    grid->addWidget(buttons, first_row + 2, 0, 1, 4);

    // The lines exist since the constructor, and set_lines or mark may have been called before the
    // widgets existed; this brings the new list up to that state.
    _show_lines();
}

// Replaces the whole entry text and leaves `lines_` alone; the command joins the list when it is
// added. The replaced text is handed to `entry_changed`.
void CommandEditor::insert(const QString& command) {
    if (!command_entry) {
        return;
    }
    const QString before = command_entry->text();
    command_entry->setText(command);
    console::line(
        QCoreApplication::translate("CommandEditor", "已插入路径命令: %1").arg(command).toStdString());
    if (entry_changed) {
        entry_changed(before);
    }
}

void CommandEditor::add() {
    if (!command_entry || !listbox) {
        return;
    }
    try {
        // Surrounding spaces are cut first, so an entry of spaces alone counts as empty and gets
        // the prompt instead of becoming a line.
        const QString command = command_entry->text().trimmed();
        if (command.isEmpty()) {
            console::line(QCoreApplication::translate("CommandEditor", "请输入路径命令").toStdString());
            return;
        }
        _append_line(command);
    } catch (const std::exception& e) {
        console::line(QCoreApplication::translate("CommandEditor", "添加路径命令时出错: %1")
                          .arg(QString::fromStdString(console::spoken(e.what())))
                          .toStdString());
    }
}

// The line is kept even if the parser refuses it. With three good lines and a fourth that is
// refused, `lines_` grows to 4, the parsed vector stays at 3 and row 3 is marked. Parsing just the
// new line is enough, since it comes last in both.
void CommandEditor::_append_line(const QString& line) {
    const std::string text = utf8(line);
    std::vector<std::string> before = lines_;
    lines_.push_back(text);
    command_entry->clear();
    console::line(QCoreApplication::translate("CommandEditor", "已添加路径命令: %1").arg(line).toStdString());
    std::optional<QString> refused;
    try {
        glass::PathCommand parsed = glass::PathParser::parse_command(text);
        if (parsed_ != nullptr) {
            parsed_->push_back(std::move(parsed));
        }
        console::line(
            QCoreApplication::translate("CommandEditor", "cmd_str变量内容: %1").arg(line).toStdString());
    } catch (const glass::GlassError& e) {
        console::line(QCoreApplication::translate("CommandEditor", "添加路径命令时出错: %1")
                          .arg(QString::fromStdString(console::spoken(e.what())))
                          .toStdString());
        // The refusal is held until after _notify, which would wipe a mark set here.
        refused = QString::fromUtf8(e.what());
    }
    _notify("Add", std::move(before));
    // A line the stroke parser refuses is left out of a stroked path.
    if (refused && parsed_ != nullptr) {
        mark(lines_.size() - 1, *refused);
    }
}

void CommandEditor::delete_selected() {
    if (!listbox) {
        return;
    }
    try {
        const QList<QListWidgetItem*> selected = listbox->selectedItems();
        if (selected.isEmpty()) {
            console::line(
                QCoreApplication::translate("CommandEditor", "请先选择要删除的路径命令").toStdString());
            return;
        }
        // The list allows a single selection, so the first selected item is the only one.
        const int row = listbox->row(selected.front());
        if (row < 0 || static_cast<std::size_t>(row) >= lines_.size()) {
            return;
        }
        std::vector<std::string> before = lines_;
        lines_.erase(lines_.begin() + row);
        // The deleted line's place in the parsed vector is not known, because refused lines have
        // none there, so the vector is rebuilt. Passing true reports again each remaining line
        // that does not parse.
        _reparse(true);
        console::line(QCoreApplication::translate("CommandEditor", "已删除选中的路径命令").toStdString());
        // The list is shown afresh with nothing selected, so a second Delete
        // never removes a line nobody chose.
        _notify("Delete", std::move(before));
    } catch (const std::exception& e) {
        console::line(QCoreApplication::translate("CommandEditor", "删除路径命令时出错: %1")
                          .arg(QString::fromStdString(console::spoken(e.what())))
                          .toStdString());
    }
}

void CommandEditor::clear() {
    // The old lines are moved out, not copied. A moved-from vector has no guaranteed content, so
    // the clear() that follows makes it surely empty. An already empty list takes the same path
    // and still calls `changed`.
    std::vector<std::string> before = std::move(lines_);
    lines_.clear();
    if (parsed_ != nullptr) {
        parsed_->clear();
    }
    console::line(QCoreApplication::translate("CommandEditor", rows_.cleared_line).toStdString());
    _notify("Clear", std::move(before));
}

void CommandEditor::show_all() {
    const std::vector<std::string> current = lines();
    QString text;
    if (current.empty()) {
        text = QStringLiteral("No path commands currently");
    } else {
        text = QStringLiteral("Current Path Command List:\n\n");
        // Numbering starts at 1 for the reader, as in "1. move(100, 100)", while rows and mark()
        // count from 0.
        int i = 1;
        for (const std::string& line : current) {
            text += QString::number(i++) + QStringLiteral(". ") + QString::fromStdString(line) +
                    QLatin1Char('\n');
        }
    }
    text_window_.open(context_.root, rows_.show_all_title, text);
}

// Uses the same window slot as show_all, so opening one text closes the other.
void CommandEditor::show_help() {
    text_window_.open(context_.root, rows_.help_title, help_text());
}
