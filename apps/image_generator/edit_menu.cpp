// The Edit menu of the main window and what its entries do.

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <functional>

#include "console.h"
#include "image_generator.h"
#include "menu_actions.h"

using menu_actions::add;
using menu_actions::keys;
namespace console = glass::console;

// Only names and places undo_action and redo_action, which must exist by now because they are used
// without a null test; their texts and enabled states come from _update_undo_actions().
void ImageGeneratorApp::_build_edit_menu(QMenuBar* bar) {
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("edit_menu"));
    undo_action->setObjectName(QStringLiteral("undo_action"));
    edit->addAction(undo_action);
    redo_action->setObjectName(QStringLiteral("redo_action"));
    edit->addAction(redo_action);
    edit->addSeparator();
    add(root, edit, "reset_action", "Reset", keys("Ctrl+R"), "Error in Reset", [this] { reset_values(); });
}

// ------------------------------------------------------------ Reset

std::function<void()> ImageGeneratorApp::_reset_values_snapshot() {
    // Everything the returned function needs is captured by value, so one snapshot can run again
    // and again as the user goes back and forth between Undo and Redo.
    return [this, restore = std::vector{circle.restorer(), rounded_rect.restorer(), ring.restorer()},
            x = preview.shape_centerX, y = preview.shape_centerY] {
        for (const std::function<void()>& panel : restore) {
            panel();
        }
        // The centre is put back before first_preview() below, so the closing preview finds the
        // restored position.
        preview.shape_centerX = x;
        preview.shape_centerY = y;
        // The writes above regenerated each parametric shape in turn; the
        // preview ends with the selected shape's glass.
        if (ShapePanel* panel = current_panel()) {
            panel->first_preview();
        }
    };
}

void ImageGeneratorApp::reset_values() {
    // Must be taken before the first panel is reset. The second snapshot, taken in the _record()
    // call at the end, holds the values after the reset and becomes the redo side.
    std::function<void()> before = _reset_values_snapshot();
    for (ShapePanel* panel : panels_) {
        panel->reset_values();
    }
    // A second pass, so that any glass a panel stores while the panels are being reset is cleared
    // too.
    for (ShapePanel* panel : panels_) {
        panel->clear_stored_glass();
    }
    preview.end_opened_glass();
    preview.reset_center();
    _show_position();
    _record({QStringLiteral("Reset"), std::move(before), _reset_values_snapshot()});
}

// ------------------------------------------------------------ Undo, Redo

void ImageGeneratorApp::_record(Step step) {
    // A new step ends the redo branch. With A and B done and B undone, recording C leaves A and C
    // to undo and nothing to redo.
    done_.push_back(std::move(step));
    undone_.clear();
    _update_undo_actions();
}

// Folds a continued change into the last step by replacing only its redo side. A value dragged
// from 10 over 11 to 12 gives one step whose undo writes 10 and whose redo writes 12. The step's
// name is unchanged, so the menu texts need no update. After an Undo the last done step is an
// older one, so a non-empty undone_ forces a new step.
void ImageGeneratorApp::_record_or_go_on(Step step, bool continues) {
    // A drag, or typing, goes on: one step from where it began.
    if (continues && undone_.empty() && !done_.empty() && done_.back().what == step.what) {
        done_.back().redo = std::move(step.redo);
        return;
    }
    _record(std::move(step));
}

void ImageGeneratorApp::_watch_svg_panel(SvgPanel& panel) {
    panel.changed = [this](const QString& what, std::function<void()> undo, std::function<void()> redo,
                           bool continues) {
        _record_or_go_on({what + QStringLiteral(" in Load SVG"), std::move(undo), std::move(redo)},
                         continues);
    };
}

// The returned function keeps a reference to the panel and the steps it records keep it as well,
// so the panel must outlive both.
StepTold ImageGeneratorApp::_panel_steps(ShapePanel& panel) {
    return [this, &panel](std::string_view what, std::function<void()> undo, std::function<void()> redo,
                          bool continues) {
        // The writes regenerate the panel's glass; when another panel is
        // shown, the preview is that one's again.
        const auto then_shown = [this, &panel](std::function<void()> go) {
            // The shown panel is looked up when the step runs, not when it is recorded, because
            // the user may have changed the shape in between.
            return [this, &panel, go = std::move(go)] {
                go();
                if (ShapePanel* shown = current_panel(); shown != nullptr && shown != &panel) {
                    shown->first_preview();
                }
            };
        };
        // A string_view need not end in a null character, so the length is passed along.
        const auto text = [](std::string_view words) {
            return QString::fromUtf8(words.data(), static_cast<qsizetype>(words.size()));
        };
        // Both texts go into one arg() call, so a %2 inside the first is not replaced by the
        // second.
        _record_or_go_on({QStringLiteral("%1 in %2").arg(text(what), text(panel.shape_name())),
                          then_shown(std::move(undo)), then_shown(std::move(redo))},
                         continues);
    };
}

void ImageGeneratorApp::_watch_editor(CommandEditor& editor, const QString& shape) {
    // The editor calls this after its change, so editor.lines() is already the redo state while
    // the undo state has to be handed in as `before`.
    editor.changed = [this, &editor, shape](const char* what, std::vector<std::string> before) {
        _record({QStringLiteral("%1 in %2").arg(QString::fromLatin1(what), shape),
                 [&editor, before = std::move(before)] { editor.set_lines(before); },
                 [&editor, after = editor.lines()] { editor.set_lines(after); }});
    };
    editor.entry_changed = [this, &editor, shape](QString before) {
        const QString after = editor.command_entry ? editor.command_entry->text() : QString();
        // Looks the entry up on each run: it is a QPointer that turns null when the widget is
        // destroyed, and a panel built again has a new entry. With no entry the step leaves the
        // text alone but still moves between the two lists.
        const auto put = [&editor](const QString& text) {
            if (editor.command_entry) {
                editor.command_entry->setText(text);
            }
        };
        _record({QStringLiteral("Insert Commands in %1").arg(shape), [put, before] { put(before); },
                 [put, after] { put(after); }});
    };
}

void ImageGeneratorApp::_update_undo_actions() {
    if (undo_action != nullptr) {
        undo_action->setEnabled(!done_.empty());
        undo_action->setText(done_.empty() ? QStringLiteral("Undo")
                                           : QStringLiteral("Undo ") + done_.back().what);
    }
    if (redo_action != nullptr) {
        redo_action->setEnabled(!undone_.empty());
        redo_action->setText(undone_.empty() ? QStringLiteral("Redo")
                                             : QStringLiteral("Redo ") + undone_.back().what);
    }
}

void ImageGeneratorApp::undo() {
    if (done_.empty()) {
        feedback.note(QStringLiteral("Nothing to undo."));
        return;
    }
    // The step is taken off done_, run, and then handed to undone_. Its name is read for the note
    // before the last move empties it.
    Step step = std::move(done_.back());
    done_.pop_back();
    step.undo();
    feedback.note(QStringLiteral("Undone: ") + step.what);
    undone_.push_back(std::move(step));
    _update_undo_actions();
}

void ImageGeneratorApp::redo() {
    if (undone_.empty()) {
        feedback.note(QStringLiteral("Nothing to redo."));
        return;
    }
    Step step = std::move(undone_.back());
    undone_.pop_back();
    step.redo();
    feedback.note(QStringLiteral("Redone: ") + step.what);
    // Pushed directly instead of through _record(), which would clear undone_ and lose the steps
    // still waiting to be redone.
    done_.push_back(std::move(step));
    _update_undo_actions();
}
