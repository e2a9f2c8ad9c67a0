#pragma once

#include <QString>
#include <string>

#include "glass_ui/param_value.h"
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

// One "Effect Strength:" row of a panel: its caption, the slider, the number
// beside it and the "%" after the number. Every panel builds its rows with
// slider_row and lays them out with add_slider_row, so the rows look alike.
struct SliderRow {
    QLabel* caption = nullptr;
    QSlider* slider = nullptr;
    QLabel* number = nullptr;
    QLabel* unit = nullptr;
};

// Gaps in pixels after the caption, the slider and the number of a row, and
// after its "%" when another row follows it on the same line.
inline constexpr int slider_caption_gap = 5;
inline constexpr int slider_gap = 5;
inline constexpr int slider_number_gap = 2;
inline constexpr int slider_row_gap = 15;

// The columns add_slider_row takes in a grid: the four widgets and the gaps
// between them.
inline constexpr int slider_grid_columns = 7;

// A row's widgets in `parent`: the slider, `length` pixels long, bound to
// `value`, and its number (a value label) bound to `shown`.
SliderRow slider_row(QWidget* parent, const QString& caption, const char* slider_name,
                     const char* number_name, int length, glass::ui::WholeValue& value,
                     glass::ui::TextValue& shown);

// Lays a row out left to right in `line`, `gap_after` pixels after its "%".
// The line's own spacing is set to 0: the row's gaps are the only ones.
void add_slider_row(QHBoxLayout* line, const SliderRow& row, int gap_after);

// Lays a row out in row `grid_row` of `grid`, columns 0 to
// slider_grid_columns - 1, so rows one above the other line up. The grid's
// horizontal spacing is set to 0: the row's gaps are the only ones.
void add_slider_row(QGridLayout* grid, int grid_row, const SliderRow& row);

QPushButton* button(const QString& text, const char* name, int chars, QWidget* parent);

// A panel: a named widget with a grid, added to the panel area.
QWidget* new_panel(QWidget* panel_area, const char* name);

inline QString q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

}  // namespace panel_widgets
