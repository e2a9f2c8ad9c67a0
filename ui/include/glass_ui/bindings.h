#pragma once

#include "glass_ui/param_value.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace glass::ui {

// Two-way bindings. The widget shows the value at once and after every
// program write; a user edit writes the value once (running its observer
// once) without being echoed back into the widget. The binding ends when
// either the widget or the value is destroyed.

// Each user edit of the text (typing, deleting, pasting) is one write.
void bind(QLineEdit* edit, TextValue& value);

// Each change of the slider position is one write of that position.
void bind(QSlider* slider, WholeValue& value);

// Each tick or clear is one write.
void bind(QCheckBox* box, FlagValue& value);

// Each choice of an item, also of the item already shown, writes its text.
void bind(QComboBox* combo, TextValue& value);

// One-way: the label shows the text value.
void bind(QLabel* label, TextValue& value);

}  // namespace glass::ui
