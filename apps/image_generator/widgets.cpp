/*
 * Builds the labelled widgets of the panels and gives them their places. Each widget is created
 * with a parent, which owns it under Qt's rules. slider_row creates a row's four widgets and binds
 * two of them to values, but positions nothing; one of the add_slider_row overloads must then put
 * the row into a line or a grid. new_panel supplies a named widget with an empty grid for such
 * rows.
 */
#include "widgets.h"

#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "glass_ui/bindings.h"

namespace panel_widgets {

void add_with_gaps(QHBoxLayout* row, QWidget* widget, int left, int right) {
    if (left > 0) {
        row->addSpacing(left);
    }
    row->addWidget(widget);
    if (right > 0) {
        row->addSpacing(right);
    }
}

QLineEdit* entry(const char* name, int chars, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFixedWidth(chars_wide(edit, chars, 12));
    return edit;
}

QSlider* slider(const char* name, int length, QWidget* parent) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(0, 100);
    s->setFixedWidth(length);
    return s;
}

QLabel* value_label(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // Fixed at three characters, enough for the slider's top value 100, so going from 9 to 10 to
    // 100 does not push the unit sideways.
    label->setFixedWidth(chars_wide(label, 3, 2));
    // Right-aligned, so the unit after it sits beside every number alike.
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

SliderRow slider_row(QWidget* parent, const QString& caption, const char* slider_name,
                     const char* number_name, int length, glass::ui::WholeValue& value,
                     glass::ui::TextValue& shown) {
    SliderRow row;
    row.caption = new QLabel(caption, parent);
    row.slider = slider(slider_name, length, parent);
    // Bound only after slider() has set the range: a new QSlider stops at 99 and would clamp a
    // value of 100.
    glass::ui::bind(row.slider, value);
    row.number = value_label(number_name, parent);
    glass::ui::bind(row.number, shown);
    row.unit = new QLabel(QStringLiteral("%"), parent);
    return row;
}

void add_slider_row(QHBoxLayout* line, const SliderRow& row, int gap_after) {
    line->setSpacing(0);
    add_with_gaps(line, row.caption, 0, slider_caption_gap);
    add_with_gaps(line, row.slider, 0, slider_gap);
    add_with_gaps(line, row.number, 0, slider_number_gap);
    add_with_gaps(line, row.unit, 0, gap_after);
}

void add_slider_row(QGridLayout* grid, int grid_row, const SliderRow& row) {
    grid->setHorizontalSpacing(0);
    grid->addWidget(row.caption, grid_row, 0);
    grid->setColumnMinimumWidth(1, slider_caption_gap);
    // Without an alignment Qt centres a fixed-width widget in a wider cell, so sliders of
    // different lengths would not start at the same x.
    grid->addWidget(row.slider, grid_row, 2, Qt::AlignLeft);
    grid->setColumnMinimumWidth(3, slider_gap);
    grid->addWidget(row.number, grid_row, 4);
    grid->setColumnMinimumWidth(5, slider_number_gap);
    grid->addWidget(row.unit, grid_row, 6);
}

QPushButton* button(const QString& text, const char* name, int chars, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // A minimum, not a fixed width, so a longer text can still widen the button.
    b->setMinimumWidth(chars_wide(b, chars, 16));
    return b;
}

// The area must already have a layout, since it is used here without a check.
QWidget* new_panel(QWidget* panel_area, const char* name) {
    auto* panel = new QWidget(panel_area);
    panel->setObjectName(QString::fromLatin1(name));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(4);
    // At the top of the area, as tall as its rows need: a shorter panel (or
    // one whose rows are hidden) never spreads them apart.
    panel_area->layout()->addWidget(panel);
    // This comes after addWidget because setAlignment only finds widgets the layout already holds.
    panel_area->layout()->setAlignment(panel, Qt::AlignTop);
    return panel;
}

}  // namespace panel_widgets
