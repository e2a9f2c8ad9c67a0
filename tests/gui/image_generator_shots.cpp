// Drives the main window through its panels and saves a screenshot of each
// state into the folder given as the first argument (default: the current
// folder). Used to look at the layout; not a test.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QtTest>

#include "glass_ui/dialogs.h"
#include "image_generator.h"
#include "preview_label.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QWidget root;
    glass::ui::ScriptedDialogs dialogs;
    ImageGeneratorApp window(&root, dialogs);

    auto shot = [&](const char* name) {
        for (int i = 0; i < 5; ++i) {
            QTest::qWait(60);
        }
        root.grab().save(folder + "/" + name + ".png");
        window.preview.image_label->grab().save(folder + "/" + name + "_preview.png");
    };

    shot("start");
    window.circle.circle_params.distortion.set(100);
    window.circle.circle_params.region.set(60);
    shot("circle");
    QTest::mouseClick(window.dynamic_frame->findChild<QCheckBox*>("show_fg_check"), Qt::LeftButton);
    shot("circle_fg");
    const QPoint inset = window.preview.image_label->contentsRect().topLeft();
    QTest::mousePress(window.preview.image_label, Qt::LeftButton, {}, QPoint(200, 200) + inset);
    QTest::mouseMove(window.preview.image_label, QPoint(160, 170) + inset);
    QTest::mouseMove(window.preview.image_label, QPoint(130, 140) + inset);
    QTest::mouseRelease(window.preview.image_label, Qt::LeftButton, {}, QPoint(130, 140) + inset);
    shot("circle_dragged");

    window.current_shape.set("Rounded Rectangle");
    window.on_shape_change();
    window.rounded_rect.rounded_rect_params.distortion.set(100);
    window.rounded_rect.rounded_rect_params.region.set(50);
    shot("rounded_rect");

    window.current_shape.set("Ring");
    window.on_shape_change();
    window.ring.ring_params.distortion.set(100);
    window.ring.ring_params.region.set(100);
    shot("ring");
    return 0;
}
