/*
 * Connects Qt widgets to parameter values through one shared helper, attach. Each bind supplies
 * two small functions: one paints the value into the widget, the other connects the signal by
 * which the user edits. Program writes reach the widget through the view's refresh; user edits go
 * back through set_from_view under the view's id, which keeps them from being painted again at
 * their source.
 */
#include "glass_ui/bindings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace glass::ui {
namespace {

// Registers a view of `value` shown by `widget`, connects the widget's edit
// signal through `connect_edit`, and undoes both when either side dies.
template <class T, class W, class RefreshFn, class ConnectFn>
void attach(W* widget, ParamValue<T>& value, RefreshFn refresh, ConnectFn connect_edit) {
    QPointer<W> guard(widget);
    // Shared because the detach function must be handed to add_view before any connection exists:
    // connect_edit needs the id that add_view returns.
    auto connections = std::make_shared<std::vector<QMetaObject::Connection>>();
    // add_view refreshes at once, so the widget is filled before its edit signal is connected.
    const auto id = value.add_view(
        [guard, refresh](const T& v) {
            if (guard) {
                refresh(guard.data(), v);
            }
        },
        [connections] {
            for (const auto& c : *connections) {
                QObject::disconnect(c);
            }
        });
    connections->push_back(connect_edit(widget, id));
    // This lambda holds the value by reference, so its connection goes into the list too and is
    // cut if the value dies first.
    connections->push_back(
        QObject::connect(widget, &QObject::destroyed, [&value, id] { value.remove_view(id); }));
}

}  // namespace

void bind(QLineEdit* edit, TextValue& value) {
    attach(
        edit, value,
        [](QLineEdit* e, const std::string& text) {
            const QString shown = QString::fromStdString(text);
            // Setting equal text would still move the cursor to the end and drop the undo history.
            if (e->text() != shown) {
                const QSignalBlocker block(e);
                e->setText(shown);
            }
        },
        [&value](QLineEdit* e, TextValue::ViewId id) {
            return QObject::connect(e, &QLineEdit::textEdited, [&value, id](const QString& text) {
                value.set_from_view(id, text.toStdString());
            });
        });
}

void bind(QSlider* slider, WholeValue& value) {
    attach(
        slider, value,
        [](QSlider* s, double position) {
            // valueChanged also fires for setValue; unblocked, showing 37.8 would write 37 back
            // into the value.
            const QSignalBlocker block(s);
            // The clamp keeps the cast within int; the slider then applies its own range.
            s->setValue(std::isfinite(position)
                            ? static_cast<int>(std::clamp(std::trunc(position), -1.0e9, 1.0e9))
                            : 0);
        },
        [&value](QSlider* s, WholeValue::ViewId id) {
            return QObject::connect(s, &QSlider::valueChanged,
                                    [&value, id](int position) { value.set_from_view(id, position); });
        });
}

void bind(QCheckBox* box, FlagValue& value) {
    attach(
        box, value,
        [](QCheckBox* b, bool on) {
            const QSignalBlocker block(b);
            b->setChecked(on);
        },
        [&value](QCheckBox* b, FlagValue::ViewId id) {
            return QObject::connect(b, &QCheckBox::toggled,
                                    [&value, id](bool on) { value.set_from_view(id, on); });
        });
}

void bind(QComboBox* combo, TextValue& value) {
    attach(
        combo, value,
        [](QComboBox* c, const std::string& text) {
            const QSignalBlocker block(c);
            c->setCurrentText(QString::fromStdString(text));
        },
        [&value](QComboBox* c, TextValue::ViewId id) {
            // activated comes from user choices only, not from setCurrentText.
            return QObject::connect(c, &QComboBox::activated, [&value, id, c](int index) {
                value.set_from_view(id, c->itemText(index).toStdString());
            });
        });
}

void bind(QLabel* label, TextValue& value) {
    // A label has no edits, so an empty connection fills the slot; disconnecting it does nothing.
    attach(
        label, value, [](QLabel* l, const std::string& text) { l->setText(QString::fromStdString(text)); },
        [](QLabel*, TextValue::ViewId) { return QMetaObject::Connection{}; });
}

}  // namespace glass::ui
