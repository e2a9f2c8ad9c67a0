// Drives the two design tools as a designer would and saves screenshots of
// each state into the folder given as the first argument (default: the
// current folder). The tools speak the system's language as the programs do
// (LANG=en_US.UTF-8 for English). Used to look at the layout; not a test.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "glass_path_drawer_window.h"
#include "glass_shape_designer.h"
#include "glass_ui/dialogs.h"

namespace {

// Runs the event loop for about 300 ms in five short waits, so that pending layout and paint
// events are handled before a picture is grabbed.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(60);
    }
}

// The name must be the object name of a QPushButton below root; the result of the search is used
// without a check.
void click(QWidget& root, const char* name) {
    QTest::mouseClick(root.findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
}

// Typed with key events, as a user would, so the window reacts as it does to real typing.
// Backspace is needed for an empty text: keyClicks then sends nothing and the old value would
// stay.
void retype(QLineEdit* entry, const QString& text) {
    entry->selectAll();
    QTest::keyClick(entry, Qt::Key_Backspace);
    QTest::keyClicks(entry, text);
}

void designer_shots(const QString& folder) {
    QWidget root;
    glass::ui::ScriptedDialogs dialogs;
    GlassShapeDesignerDistance window(&root, dialogs);
    settle();
    root.grab().save(folder + "/designer_start.png");
    auto* entry = root.findChild<QLineEdit*>(QStringLiteral("manual_entry"));
    for (const char* line : {"move(100, 100)", "lineto(200, 200)", "quadto(300, 50, 400, 200)",
                             "cubicto(450, 300, 250, 380, 150, 300)", "end"}) {
        retype(entry, QString::fromLatin1(line));
        click(root, "add_manual_button");
    }
    click(root, "draw_button");
    settle();
    root.grab().save(folder + "/designer_drawn.png");
    // The answer must be queued before the click, because the scripted dialogs give it in place of
    // a file box that a user would fill in.
    dialogs.queue_file(folder + "/designer_saved.png");
    click(root, "save_button");
    // Draws the same commands again with the width field set to 300, to show how the changed value
    // affects the window.
    retype(root.findChild<QLineEdit*>(QStringLiteral("width_entry")), QStringLiteral("300"));
    click(root, "draw_button");
    settle();
    root.grab().save(folder + "/designer_wide.png");
}

void drawer_shots(const QString& folder) {
    QWidget root;
    glass::ui::ScriptedDialogs dialogs;
    GlassPathDrawer window(&root, dialogs);
    settle();
    root.grab().save(folder + "/drawer_start.png");
    // Adds one command through the form. The kind is chosen first, in the combo's popup and
    // confirmed with Return; then the values go into the parameter fields by position, so their
    // order must be that of the fields.
    const auto add = [&](const QString& kind, const QStringList& values) {
        QComboBox* combo = window.command_combo;
        combo->showPopup();
        combo->view()->setCurrentIndex(combo->view()->model()->index(combo->findText(kind), 0));
        QTest::keyClick(combo->view(), Qt::Key_Return);
        for (int i = 0; i < values.size(); ++i) {
            retype(window.param_entries[static_cast<std::size_t>(i)].second, values[i]);
        }
        click(root, "add_button");
    };
    add(QStringLiteral("moveto"), {"60", "80"});
    add(QStringLiteral("lineto"), {"300", "80"});
    add(QStringLiteral("lineto"), {"200", "200"});
    add(QStringLiteral("cubicto"), {"300", "300", "420", "120", "440", "380"});
    add(QStringLiteral("quadto"), {"300", "480", "100", "400"});
    // Six empty values clear all the fields, so Add is pressed with blank parameters.
    add(QStringLiteral("cubicto"), {"", "", "", "", "", ""});
    settle();
    root.grab().save(folder + "/drawer_commands.png");
    click(root, "draw_button");
    settle();
    root.grab().save(folder + "/drawer_drawn.png");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Both translations go in before the first window is built, since texts are translated when
    // they are set on the widgets.
    GlassShapeDesignerDistance::install_translation();
    GlassPathDrawer::install_translation();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    designer_shots(folder);
    drawer_shots(folder);
    return 0;
}
