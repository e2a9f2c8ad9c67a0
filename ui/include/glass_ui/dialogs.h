#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

class QFileDialog;
class QWidget;

namespace glass::ui {

// What a file dialog asks: its title, the extension added to a name typed
// without one (".bin"), and its file-type filters in Qt's form
// ("Binary files (*.bin)"), and where it starts.
struct FileRequest {
    QString title;
    QString default_suffix;
    QStringList filters;
    // Where the dialog starts: a folder, opened as it is, or a file whose
    // folder is opened and whose name is filled in; empty for the working
    // folder.
    QString initial_path = {};
};

// The seam through which a window asks the user: message boxes and file
// dialogs. The programs use QtDialogs; tests use ScriptedDialogs.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void show_error(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void show_warning(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void show_info(QWidget* parent, const QString& title, const QString& text) = 0;
    // True for "Yes".
    virtual bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) = 0;
    // The chosen path, or nothing when the dialog was cancelled.
    virtual std::optional<QString> save_file_name(QWidget* parent, const FileRequest& request) = 0;
    virtual std::optional<QString> open_file_name(QWidget* parent, const FileRequest& request) = 0;
};

// Sets up a file dialog as QtDialogs shows it: title, filters, starting
// file, and for a dialog that saves (`save`) the default suffix; a dialog
// that opens takes an existing file as it is named, extension or not.
void prepare_file_dialog(QFileDialog& dialog, const FileRequest& request, bool save);

// Real message boxes and file dialogs.
class QtDialogs final : public Dialogs {
public:
    void show_error(QWidget* parent, const QString& title, const QString& text) override;
    void show_warning(QWidget* parent, const QString& title, const QString& text) override;
    void show_info(QWidget* parent, const QString& title, const QString& text) override;
    bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) override;
    std::optional<QString> save_file_name(QWidget* parent, const FileRequest& request) override;
    std::optional<QString> open_file_name(QWidget* parent, const FileRequest& request) override;
};

// Asks through another Dialogs, with every message box's text in the
// language the console speaks (glass::console::spoken): the core's
// messages in a box are English under English, as the console's lines are.
class SpokenDialogs final : public Dialogs {
public:
    explicit SpokenDialogs(Dialogs& inner) : inner_(inner) {}
    void show_error(QWidget* parent, const QString& title, const QString& text) override;
    void show_warning(QWidget* parent, const QString& title, const QString& text) override;
    void show_info(QWidget* parent, const QString& title, const QString& text) override;
    bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) override;
    std::optional<QString> save_file_name(QWidget* parent, const FileRequest& request) override;
    std::optional<QString> open_file_name(QWidget* parent, const FileRequest& request) override;

private:
    Dialogs& inner_;
};

// Records everything asked and answers from queues. An unscripted question
// answers "No" and an unscripted file dialog is cancelled.
class ScriptedDialogs final : public Dialogs {
public:
    enum class Kind { error, warning, info, question, save_file, open_file };

    struct Asked {
        Kind kind;
        QString title;
        QString text;  // the message, or the file request's title
        FileRequest request;
    };

    std::vector<Asked> asked;

    void queue_answer(bool yes) { answers_.push_back(yes); }
    void queue_file(std::optional<QString> path) { files_.push_back(std::move(path)); }

    void show_error(QWidget* parent, const QString& title, const QString& text) override;
    void show_warning(QWidget* parent, const QString& title, const QString& text) override;
    void show_info(QWidget* parent, const QString& title, const QString& text) override;
    bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) override;
    std::optional<QString> save_file_name(QWidget* parent, const FileRequest& request) override;
    std::optional<QString> open_file_name(QWidget* parent, const FileRequest& request) override;

private:
    std::optional<QString> next_file();

    std::deque<bool> answers_;
    std::deque<std::optional<QString>> files_;
};

}  // namespace glass::ui
