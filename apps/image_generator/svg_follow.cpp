/*
 * Watches one artwork file together with its folder, and reads the file into a drawing. A change
 * of the file calls the `changed` callback directly; a change of the folder does so only when the
 * file exists but is no longer watched. The receiver of that callback has to call follow_again,
 * which puts the file's own watch back. The reading functions log what they find and answer false
 * with a reason, and same_path carries the chosen path over to the new reading.
 */
#include "svg_follow.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

#include "console.h"
#include "feedback.h"
#include "glass_ui/guard.h"
#include "recipes/svg_drawing_glass.h"

namespace console = glass::console;

SvgFollow::SvgFollow(std::function<std::string()> held, std::function<void()> changed)
    : held_(std::move(held)), changed_(std::move(changed)) {}

// Defined here, where QFileSystemWatcher is a complete type: the unique_ptr of the header needs
// that to delete it.
SvgFollow::~SvgFollow() = default;

void SvgFollow::follow(const std::string& file) {
    if (!watcher_) {
        watcher_ = std::make_unique<QFileSystemWatcher>();
        QObject::connect(watcher_.get(), &QFileSystemWatcher::fileChanged, watcher_.get(), [this] {
            glass::ui::run_guarded("Error in reloading the SVG file", [this] { changed_(); });
        });
        QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, watcher_.get(), [this] {
            glass::ui::run_guarded("Error in reloading the SVG file", [this] { folder_changed(); });
        });
    }
    // Qt prints a warning when removePaths gets an empty list.
    if (!watcher_->files().isEmpty()) {
        watcher_->removePaths(watcher_->files());
    }
    if (!watcher_->directories().isEmpty()) {
        watcher_->removePaths(watcher_->directories());
    }
    const QString name = QString::fromStdString(file);
    // The folder tells of a file that comes back after a delete, which ends
    // the watch of the file itself.
    const QString folder = QFileInfo(name).absolutePath();
    if (QFileInfo(folder).isDir()) {
        watcher_->addPath(folder);
    }
    if (QFileInfo::exists(name)) {
        watcher_->addPath(name);
    }
}

void SvgFollow::folder_changed() {
    const std::string held = held_();
    const QString file = QString::fromStdString(held);
    // Another file of the folder changed, or the followed one is still away.
    if (held.empty() || !QFileInfo::exists(file) || watcher_->files().contains(file)) {
        return;
    }
    // The file is back but not watched. It is not added here: until the receiver calls
    // follow_again, each further change of the folder tells of it again.
    changed_();
}

void SvgFollow::follow_again(const std::string& file) {
    const QString name = QString::fromStdString(file);
    if (watcher_ && QFileInfo::exists(name) && !watcher_->files().contains(name)) {
        watcher_->addPath(name);
    }
}

std::string left_out_text(const glass::SvgLoadResult& loaded) {
    std::string text;
    for (std::size_t i = 0; i < loaded.left_out.size(); ++i) {
        text += i == 0 ? "" : ", ";
        text += std::to_string(loaded.left_out[i].second);
        text += " <";
        text += loaded.left_out[i].first;
        text += ">";
    }
    return text;
}

QString nothing_to_draw(const std::string& file, const glass::SvgLoadResult& loaded) {
    const QString name = QFileInfo(QString::fromStdString(file)).fileName();
    if (loaded.left_out.empty()) {
        std::string quoted = "'";
        quoted += name.toStdString();
        quoted += "'";
        return QString::fromStdString(glass::svg_no_path_message(quoted));
    }
    bool text = false;
    for (const auto& [element, count] : loaded.left_out) {
        text = text || element == "text";
    }
    return name + QStringLiteral(": nothing to draw as glass: ") +
           QString::fromStdString(left_out_text(loaded)) +
           (text ? QStringLiteral("; turn text into paths in the editor") : QString());
}

bool read_svg(const std::string& file, glass::SvgLoadResult& loaded, std::string& error) {
    try {
        loaded = glass::load_svg_file(file, {0, 1.0, false});
    } catch (const std::exception& e) {
        error = e.what();
        console::line(glass::svg_load_error_line(error));
        return false;
    }
    for (const std::string& line : loaded.lines) {
        console::line(line);
    }
    return true;
}

bool reread_svg(const std::string& file, Feedback& feedback, const QString& kept,
                glass::SvgLoadResult& loaded) {
    std::string error;
    if (!read_svg(file, loaded, error)) {
        // The reason is on the console already, from read_svg. `kept` is joined on without a
        // space, so it has to begin with its own punctuation, such as "." or "; ...".
        feedback.note(QStringLiteral("The SVG file changed on disk and cannot be read: ") +
                      QString::fromStdString(error) + kept);
        return false;
    }
    if (loaded.paths.empty()) {
        feedback.note(QStringLiteral("The SVG file changed on disk: ") + nothing_to_draw(file, loaded) +
                      kept);
        return false;
    }
    return true;
}

std::size_t same_path(const glass::SvgLoadResult& before, std::size_t chosen,
                      const glass::SvgLoadResult& after) {
    // The fallback: index 4 stays 4 if the new drawing has at least five paths and becomes 0 if it
    // has three. A matching id replaces it below. The position found among the elements is used
    // for the paths too, so the two vectors have to run in parallel.
    std::size_t index = chosen < after.paths.size() ? chosen : 0;
    if (chosen < before.elements.size() && !before.elements[chosen].id.empty()) {
        const std::string& id = before.elements[chosen].id;
        for (std::size_t i = 0; i < after.elements.size(); ++i) {
            if (after.elements[i].id == id) {
                index = i;
                break;
            }
        }
    }
    return index;
}
