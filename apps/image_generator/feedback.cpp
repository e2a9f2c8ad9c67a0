/*
 * Shows one line in the status bar and frames the field behind a failed regeneration in red. The
 * messages pass through _show(), which words them for the user and does nothing until attach() has
 * supplied a label. A failure sets failing_ and may mark a widget; the next successful
 * regeneration undoes both.
 */
#include "feedback.h"

#include <QFileInfo>
#include <QLabel>
#include <QWidget>

#include "console.h"
#include "support/user_text.h"

namespace {

// The core's messages in a line of the window in the console's language.
QString spoken(const QString& text, glass::console::Start start = glass::console::Start::as_written) {
    return QString::fromStdString(glass::console::spoken(text.toStdString(), start));
}

}  // namespace

void Feedback::attach(QLabel* status, QWidget* panel_area) {
    status_ = status;
    panel_area_ = panel_area;
}

QString Feedback::grouped(std::size_t value) {
    return QString::fromStdString(glass::grouped_thousands(static_cast<long long>(value)));
}

void Feedback::_show(const QString& text, const QString& tooltip) {
    if (status_) {
        const QString line = spoken(text, glass::console::Start::capital);
        status_->setText(line);
        // A message cut by the bar's width can be read whole as the tooltip.
        status_->setToolTip(tooltip.isEmpty() ? line : spoken(tooltip));
    }
}

void Feedback::_clear_marks() {
    // The pointers are QPointers because a panel's widgets can be destroyed while marked; those
    // entries are null and skipped.
    for (const QPointer<QWidget>& widget : marked_) {
        if (widget) {
            widget->setStyleSheet(QString());
            widget->setToolTip(QString());
        }
    }
    marked_.clear();
}

void Feedback::regenerated() {
    if (!failing_ && marked_.empty()) {
        return;
    }
    _clear_marks();
    // The line is emptied only after a failure, so a note or a "Saved" line outlives ordinary
    // regenerations.
    if (failing_) {
        failing_ = false;
        _show(QString());
    }
}

void Feedback::regeneration_failed(const char* field, const QString& given) {
    const QString reason = spoken(given, glass::console::Start::capital);
    _clear_marks();
    // Set before the field is looked up, so a failure without a matching widget is still cleared
    // by regenerated().
    failing_ = true;
    _show(reason + QStringLiteral(" The preview shows the last valid glass."));
    if (field == nullptr || !panel_area_) {
        return;
    }
    QWidget* widget = panel_area_->findChild<QWidget*>(QString::fromLatin1(field));
    if (widget == nullptr) {
        return;
    }
    const QString type = QString::fromLatin1(widget->metaObject()->className());
    // The class name as selector, for instance "QLineEdit { ... }", keeps the border off the
    // widget's children of other classes.
    widget->setStyleSheet(type + QStringLiteral(" { border: 2px solid #d93025; }"));
    widget->setToolTip(reason);
    marked_.emplace_back(widget);
}

void Feedback::saved(std::size_t bytes, const std::string& path) {
    const QString file = QString::fromStdString(path);
    _show(QStringLiteral("Saved %1 bytes to %2").arg(grouped(bytes), file),
          QFileInfo(file).absoluteFilePath());
}

void Feedback::note(const QString& text, const QString& tooltip) {
    _show(text, tooltip);
}

void Feedback::save_failed(const QString& reason) {
    _show(QStringLiteral("Not saved: ") + reason);
}

QString Feedback::status_text() const {
    return status_ ? status_->text() : QString();
}
