#include "widgets.h"

#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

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
    label->setFixedWidth(chars_wide(label, 3, 2));
    // Right-aligned, so the unit after it sits beside every number alike.
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QPushButton* button(const QString& text, const char* name, int chars, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumWidth(chars_wide(b, chars, 16));
    return b;
}

QWidget* new_panel(QWidget* panel_area, const char* name) {
    auto* panel = new QWidget(panel_area);
    panel->setObjectName(QString::fromLatin1(name));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(4);
    // At the top of the area, as tall as its rows need: a shorter panel (or
    // one whose rows are hidden) never spreads them apart.
    panel_area->layout()->addWidget(panel);
    panel_area->layout()->setAlignment(panel, Qt::AlignTop);
    return panel;
}

}  // namespace panel_widgets
