// The glass path drawer: sketches a glass stroke along a path.
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QWidget>

#include "glass_path_drawer_window.h"
#include "glass_ui/dialogs.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    GlassPathDrawer::install_translation();
    // The desktop entry and the icon the desktop shows for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora-glass-path-drawer"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("velmora-glass-path-drawer")));
    QWidget root;
    glass::ui::QtDialogs dialogs;
    GlassPathDrawer window(&root, dialogs);
    return QApplication::exec();
}
