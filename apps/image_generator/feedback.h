#pragma once

#include <QPointer>
#include <QString>
#include <cstddef>
#include <string>
#include <vector>

class QLabel;
class QWidget;

// What the window tells the designer besides the console: the status bar's
// line, and a red frame on the field whose value could not make a glass.
class Feedback {
public:
    // The status bar's label and the panel area, whose fields get marked.
    void attach(QLabel* status, QWidget* panel_area);

    // A regeneration made its glass: marks and a failure line go away.
    void regenerated();

    // A regeneration failed: `field` (an object name in the panel area, or
    // nullptr) is framed in red with the reason as its tooltip, and the
    // status bar keeps the reason until a glass is made again.
    void regeneration_failed(const char* field, const QString& reason);

    void saved(std::size_t bytes, const std::string& path);

    // A line for the designer that stays until the next one.
    void note(const QString& text, const QString& tooltip = {});
    void save_failed(const QString& reason);

    // The status bar's text.
    QString status_text() const;

    // Thousands separated by commas: 80816 -> "80,816".
    static QString grouped(std::size_t value);

private:
    void _clear_marks();
    void _show(const QString& text, const QString& tooltip = {});

    QPointer<QLabel> status_;
    QPointer<QWidget> panel_area_;
    std::vector<QPointer<QWidget>> marked_;
    bool failing_ = false;
};
