/*
 * Sizes and styles widgets by font, for a uniform look across windows.
 */
#include "glass_ui/widget_sizes.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>

namespace glass::ui {

int chars_wide(const QWidget* widget, int chars, int padding) {
    // Measured by the digit 0: at 8 pixels each, 10 characters with padding 12 give 92.
    return QFontMetrics(widget->font()).horizontalAdvance(QLatin1Char('0')) * chars + padding;
}

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font(QStringLiteral("Arial"), 12);
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace glass::ui
