// The distance-field shape designer: draws a stroked path as a picture for
// inspection.
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QStyle>
#include <QWidget>

#include "glass_shape_designer.h"
#include "glass_ui/dialogs.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    GlassShapeDesignerDistance::install_translation();
    // The desktop entry and the icon the desktop shows for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora-glass-distance-field"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("velmora-glass-distance-field")));
    // "clam" is the theme the designer asks for; without it the platform's
    // default stays, silently.
    QApplication::setStyle(QStringLiteral("clam"));
    QWidget root;
    glass::ui::QtDialogs dialogs;
    GlassShapeDesignerDistance window(&root, dialogs);
    return QApplication::exec();
}
