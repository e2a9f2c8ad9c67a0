/*
 * Puts a window's questions to the user in three ways: real Qt boxes and file dialogs, a wrapper
 * that rewrites message text before passing the call on, and a recorder that shows nothing and
 * answers from queues. Both real file dialogs run through run_file_dialog, which sets them up with
 * prepare_file_dialog first. The wrapper holds only a reference, so the Dialogs it forwards to
 * must outlive it. The recorder notes each question before looking for an answer, so unscripted
 * ones are recorded too.
 */
#include "glass_ui/dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "console.h"

namespace glass::ui {

void prepare_file_dialog(QFileDialog& dialog, const FileRequest& request, bool save) {
    dialog.setWindowTitle(request.title);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Only a name to save gets the suffix: an open dialog with one would look
    // for "noext.bin" when the user picks an existing "noext".
    QString suffix = save ? request.default_suffix : QString();
    // The dialog puts in the dot itself, so ".bin" is passed as "bin" and a typed "noext" comes
    // back as "noext.bin". An empty suffix stays empty and adds nothing.
    if (suffix.startsWith('.')) {
        suffix.remove(0, 1);
    }
    dialog.setDefaultSuffix(suffix);
    dialog.setNameFilters(request.filters);
    if (request.initial_path.isEmpty()) {
        return;
    }
    // A folder opens as the folder; selected as a file it would open its
    // parent with the folder's name typed in as the name.
    if (QFileInfo(request.initial_path).isDir()) {
        dialog.setDirectory(request.initial_path);
    } else {
        // A path that does not exist lands here too, as isDir() is false for it, so a new file's
        // name can be suggested.
        dialog.selectFile(request.initial_path);
    }
}

namespace {

std::optional<QString> run_file_dialog(QWidget* parent, const FileRequest& request, bool save) {
    QFileDialog dialog(parent);
    prepare_file_dialog(dialog, request, save);
    // An accepted dialog with no selection counts as cancelled, which also keeps front() below off
    // an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front();
}

}  // namespace

void QtDialogs::show_error(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::critical(parent, title, text);
}

void QtDialogs::show_warning(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::warning(parent, title, text);
}

void QtDialogs::show_info(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::information(parent, title, text);
}

bool QtDialogs::ask_yes_no(QWidget* parent, const QString& title, const QString& text) {
    // Anything but Yes, such as closing the box, counts as no.
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::save_file_name(QWidget* parent, const FileRequest& request) {
    return run_file_dialog(parent, request, true);
}

std::optional<QString> QtDialogs::open_file_name(QWidget* parent, const FileRequest& request) {
    return run_file_dialog(parent, request, false);
}

namespace {

// Goes through UTF-8 both ways, so Chinese text survives the trip.
QString spoken(const QString& text) {
    return QString::fromStdString(glass::console::spoken(text.toStdString()));
}

}  // namespace

// Only the text is converted; the title passes as the window gave it.
void SpokenDialogs::show_error(QWidget* parent, const QString& title, const QString& text) {
    inner_.show_error(parent, title, spoken(text));
}

void SpokenDialogs::show_warning(QWidget* parent, const QString& title, const QString& text) {
    inner_.show_warning(parent, title, spoken(text));
}

void SpokenDialogs::show_info(QWidget* parent, const QString& title, const QString& text) {
    inner_.show_info(parent, title, spoken(text));
}

bool SpokenDialogs::ask_yes_no(QWidget* parent, const QString& title, const QString& text) {
    return inner_.ask_yes_no(parent, title, spoken(text));
}

// A file request carries no message text, so it is forwarded unchanged.
std::optional<QString> SpokenDialogs::save_file_name(QWidget* parent, const FileRequest& request) {
    return inner_.save_file_name(parent, request);
}

std::optional<QString> SpokenDialogs::open_file_name(QWidget* parent, const FileRequest& request) {
    return inner_.open_file_name(parent, request);
}

void ScriptedDialogs::show_error(QWidget*, const QString& title, const QString& text) {
    asked.push_back({Kind::error, title, text, {}});
}

void ScriptedDialogs::show_warning(QWidget*, const QString& title, const QString& text) {
    asked.push_back({Kind::warning, title, text, {}});
}

void ScriptedDialogs::show_info(QWidget*, const QString& title, const QString& text) {
    asked.push_back({Kind::info, title, text, {}});
}

bool ScriptedDialogs::ask_yes_no(QWidget*, const QString& title, const QString& text) {
    asked.push_back({Kind::question, title, text, {}});
    if (answers_.empty()) {
        return false;
    }
    const bool yes = answers_.front();
    answers_.pop_front();
    return yes;
}

std::optional<QString> ScriptedDialogs::save_file_name(QWidget*, const FileRequest& request) {
    // The title stands in for the text, and the whole request is kept so that a test can check its
    // suffix, filters and starting path.
    asked.push_back({Kind::save_file, request.title, request.title, request});
    return next_file();
}

std::optional<QString> ScriptedDialogs::open_file_name(QWidget*, const FileRequest& request) {
    asked.push_back({Kind::open_file, request.title, request.title, request});
    return next_file();
}

// Save and open dialogs draw on one queue, so paths must be queued in the order the dialogs
// appear. With "a.bin" and then nullopt queued, the first dialog gets "a.bin", the second is
// cancelled by the script and the third because the queue is empty.
std::optional<QString> ScriptedDialogs::next_file() {
    std::optional<QString> path;
    if (!files_.empty()) {
        path.swap(files_.front());
        files_.pop_front();
    }
    return path;
}

}  // namespace glass::ui
