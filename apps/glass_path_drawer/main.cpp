// The glass path drawer: sketches a glass stroke along a path.
#include <QApplication>
#include <QWidget>

#include "glass_path_drawer_window.h"
#include "glass_ui/dialogs.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget root;
    glass::ui::QtDialogs dialogs;
    GlassPathDrawer window(&root, dialogs);
    return QApplication::exec();
}
