#pragma once

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QString>
#include <functional>

#include "glass_ui/guard.h"

namespace menu_actions {

// A menu entry named `name` (the tests find it by that name). What it does
// runs guarded: an error reaches the user in a box titled `context`.
inline QAction* add(QObject* owner, QMenu* menu, const char* name, const char* text,
                    const QList<QKeySequence>& keys, const char* context, std::function<void()> action) {
    QAction* item = menu->addAction(QString::fromLatin1(text));
    item->setObjectName(QString::fromLatin1(name));
    item->setShortcuts(keys);
    QObject::connect(item, &QAction::triggered, owner,
                     [context, action = std::move(action)] { glass::ui::run_guarded(context, action); });
    return item;
}

inline QList<QKeySequence> keys(const char* text) {
    return QList<QKeySequence>{QKeySequence(QString::fromLatin1(text))};
}

}  // namespace menu_actions
