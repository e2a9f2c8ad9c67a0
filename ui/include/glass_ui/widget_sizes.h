#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace glass::ui {

// A width of `chars` average characters of the widget's font, plus padding.
int chars_wide(const QWidget* widget, int chars, int padding);

// A heading in Arial 12 bold, as every window titles its sections.
QLabel* heading(const QString& text, QWidget* parent);

}  // namespace glass::ui
