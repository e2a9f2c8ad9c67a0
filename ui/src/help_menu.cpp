/*
 * Builds a window's Help menu and the menu bar that holds it. The bar is found again by its object
 * name, so callers adding menus to the same window share one bar. Choosing an entry shows its text
 * through the Dialogs object given at setup.
 */
#include "glass_ui/help_menu.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "glass_ui/dialogs.h"
#include "glass_version.h"

namespace glass::ui {

QString about_text(const HelpTexts& texts) {
    // QStringLiteral needs GLASS_VERSION to be a string literal, not a variable.
    return texts.about + QStringLiteral("\n\n") + texts.version_caption + QStringLiteral(" ") +
           QStringLiteral(GLASS_VERSION);
}

QMenuBar* menu_bar(QWidget* window) {
    // Only direct children count, so a bar inside a nested widget is not taken for the window's
    // own.
    if (auto* bar = window->findChild<QMenuBar*>(QStringLiteral("menu_bar"), Qt::FindDirectChildrenOnly)) {
        return bar;
    }
    auto* bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("menu_bar"));
    // Menus live in the window, not in a global menu of the desktop, so the
    // shortcuts they show work wherever the window is.
    bar->setNativeMenuBar(false);
    // The layout must be set before the first call: later calls return the existing bar above and
    // never reach this step.
    if (QLayout* layout = window->layout()) {
        layout->setMenuBar(bar);
    }
    return bar;
}

// Call this after the other menus are added, and once per window, since each call appends another
// menu. The handlers copy the texts but keep a reference to dialogs, which must outlive their
// connections.
QMenu* add_help_menu(QWidget* window, Dialogs& dialogs, const HelpTexts& texts) {
    QMenu* help = menu_bar(window)->addMenu(texts.menu);
    help->setObjectName(QStringLiteral("help_menu"));
    if (!texts.shortcuts_item.isEmpty()) {
        QAction* keys = help->addAction(texts.shortcuts_item);
        keys->setObjectName(QStringLiteral("shortcuts_action"));
        keys->setShortcut(QKeySequence::HelpContents);
        QObject::connect(keys, &QAction::triggered, window, [window, &dialogs, texts] {
            dialogs.show_info(window, texts.shortcuts_item, texts.shortcuts);
        });
    }
    QAction* about = help->addAction(texts.about_item);
    about->setObjectName(QStringLiteral("about_action"));
    about->setMenuRole(QAction::AboutRole);
    QObject::connect(about, &QAction::triggered, window, [window, &dialogs, texts] {
        dialogs.show_info(window, texts.about_title, about_text(texts));
    });
    return help;
}

}  // namespace glass::ui
