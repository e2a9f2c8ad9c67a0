#pragma once

#include <QString>
#include <string>

#include "glass_ui/widget_sizes.h"

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QWidget;

// Widget factories shared by the main window's panels. Sizes given in
// characters follow the width of an average character of the widget's font.
namespace panel_widgets {

using glass::ui::chars_wide;
using glass::ui::heading;

// Adds `widget` to a row with the given gaps on its left and right.
void add_with_gaps(QHBoxLayout* row, QWidget* widget, int left, int right);

QLineEdit* entry(const char* name, int chars, QWidget* parent);

// A horizontal slider over 0..100.
QSlider* slider(const char* name, int length, QWidget* parent);

// The number shown beside a slider, three characters wide.
QLabel* value_label(const char* name, QWidget* parent);

QPushButton* button(const QString& text, const char* name, int chars, QWidget* parent);

// A panel: a named widget with a grid, added to the panel area.
QWidget* new_panel(QWidget* panel_area, const char* name);

inline QString q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

}  // namespace panel_widgets
