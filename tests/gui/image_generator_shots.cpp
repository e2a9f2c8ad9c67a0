// Drives the main window through its panels and saves a screenshot of each
// state into the folder given as the first argument (default: the current
// folder). Used to look at the layout; not a test.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QtTest>
#include <string>

#include "fields/glass_generator.h"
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
        // On a real X display (Xvfb with a window manager) the whole screen
        // too, with the window's frame as the window manager draws it.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/" + name + "_screen.png");
        }
    };

    // The same state again with the preview at 2x, then back at 1x.
    auto shot_zoomed = [&](const char* name) {
        window.set_zoom(2);
        shot((std::string(name) + "_zoom2").c_str());
        window.set_zoom(1);
    };

    shot("start");
    window.circle.circle_params.distortion.set(100);
    window.circle.circle_params.region.set(60);
    shot("circle");
    // The panel with an optical profile: its own controls in place of the
    // classic sliders; then Classic again.
    const auto use_profile = [&root](const char* profile) {
        auto* combo = root.findChild<QComboBox*>("profile_combo");
        combo->setCurrentText(QString::fromLatin1(profile));
        emit combo->activated(combo->currentIndex());
    };
    use_profile("Squircle");
    shot("circle_optical");
    use_profile("Classic");
    QTest::mouseClick(window.dynamic_frame->findChild<QCheckBox*>("show_fg_check"), Qt::LeftButton);
    shot("circle_fg");
    const QPoint inset = window.preview.image_label->contentsRect().topLeft();
    QTest::mousePress(window.preview.image_label, Qt::LeftButton, {}, QPoint(200, 200) + inset);
    QTest::mouseMove(window.preview.image_label, QPoint(160, 170) + inset);
    QTest::mouseMove(window.preview.image_label, QPoint(130, 140) + inset);
    QTest::mouseRelease(window.preview.image_label, Qt::LeftButton, {}, QPoint(130, 140) + inset);
    shot("circle_dragged");

    window.set_zoom(2);
    shot("circle_zoom2");
    window.set_controls_hidden(true);
    shot("controls_hidden_zoom2");
    window.set_controls_hidden(false);
    window.set_zoom(1);
    window.circle.circle_params.distortion.set(100);
    window.circle.circle_params.region.set(100);
    window.circle.circle_params.radius.set("183");
    shot("circle_failed");
    window.circle.circle_params.radius.set("100");

    window.current_shape.set("Rounded Rectangle");
    window.on_shape_change();
    window.rounded_rect.rounded_rect_params.distortion.set(100);
    window.rounded_rect.rounded_rect_params.region.set(50);
    shot("rounded_rect");
    shot_zoomed("rounded_rect");

    window.current_shape.set("Ring");
    window.on_shape_change();
    window.ring.ring_params.distortion.set(100);
    window.ring.ring_params.region.set(100);
    shot("ring");
    shot_zoomed("ring");

    window.current_shape.set("Custom Path");
    window.on_shape_change();
    auto* entry = window.dynamic_frame->findChild<QLineEdit*>("path_command_entry");
    for (const char* line : {"quadto(300, 120, 250, 300)", "cubicto(200, 350, 80, 320, 60, 250)", "end"}) {
        entry->setText(QString::fromLatin1(line));
        QTest::mouseClick(window.dynamic_frame->findChild<QPushButton*>("add_button"), Qt::LeftButton);
    }
    QTest::mouseClick(window.dynamic_frame->findChild<QPushButton*>("ok_button"), Qt::LeftButton);
    shot("custom_path");
    shot_zoomed("custom_path");
    QTest::mouseClick(window.dynamic_frame->findChild<QPushButton*>("help_button"), Qt::LeftButton);
    QTest::qWait(100);
    window.text_window.help_window->grab().save(folder + "/help_window.png");

    window.current_shape.set("Close Shape");
    window.on_shape_change();
    shot("close_shape");
    shot_zoomed("close_shape");
    use_profile("Concave");
    shot("close_shape_optical");
    use_profile("Classic");
    // One drag of Effect Strength, then the Edit menu open on what Undo
    // takes back, and again after Undo with Redo's.
    auto* strength = window.dynamic_frame->findChild<QSlider*>("distortion_slider");
    strength->setSliderDown(true);
    for (int value : {60, 75, 90}) {
        strength->setValue(value);
    }
    strength->setSliderDown(false);
    const auto edit_menu_shot = [&](const char* name) {
        auto* bar = root.findChild<QMenuBar*>();
        auto* edit = root.findChild<QMenu*>("edit_menu");
        bar->setActiveAction(edit->menuAction());
        shot(name);
        edit->grab().save(folder + "/" + name + "_menu.png");
        edit->close();
        bar->setActiveAction(nullptr);
    };
    edit_menu_shot("edit_menu_after_drag");
    window.undo();
    edit_menu_shot("edit_menu_after_undo");
    window.redo();

    const QString svg = folder + "/drop.svg";
    QFile file(svg);
    file.open(QIODevice::WriteOnly);
    // An icon as an editor writes it: a view box, a group with a transform,
    // arcs in relative commands; the drop is its second drawable.
    file.write(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
        "<rect id=\"background\" width=\"24\" height=\"24\" fill=\"none\"/>"
        "<g transform=\"translate(0 0.5)\"><path id=\"drop\" "
        "d=\"M12 2C12 2 5 10 5 14.5a7 7 0 0 0 14 0C19 10 12 2 12 2z\"/></g><text>drop</text></svg>");
    file.close();
    // The path panels' help windows are closed before the artwork's shots.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != &root && top->isVisible()) {
            top->close();
        }
    }
    window.current_shape.set("Load SVG");
    window.on_shape_change();
    dialogs.queue_file(svg);
    QTest::mouseClick(window.dynamic_frame->findChild<QPushButton*>("svg_browse_button"), Qt::LeftButton);
    window.load_svg.svg_params.distortion.set(60);
    window.load_svg.svg_params.region.set(100);
    window.load_svg.svg_scale.set("1000");
    window.load_svg.choose_svg_path(1);
    QTest::mouseClick(window.dynamic_frame->findChild<QPushButton*>("confirm_button"), Qt::LeftButton);
    shot("load_svg");
    shot_zoomed("load_svg");
    use_profile("Squircle");
    shot("load_svg_optical");
    use_profile("Classic");
    // The artwork saved again from the editor, wider: the panel follows it.
    QTest::qWait(1100);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
        "<rect id=\"background\" width=\"24\" height=\"24\" fill=\"none\"/>"
        "<g transform=\"translate(0 0.5)\"><path id=\"drop\" "
        "d=\"M12 2C12 2 2 9 2 14.5a10 7 0 0 0 20 0C22 9 12 2 12 2z\"/></g><text>drop</text></svg>");
    file.close();
    QTest::qWait(800);
    shot("load_svg_reloaded");
    // A word turned into paths, the whole drawing: a lens per letter.
    dialogs.queue_file(QStringLiteral(GLASS_SHOTS_DRAWINGS "/glass_text.svg"));
    QTest::mouseClick(window.dynamic_frame->findChild<QPushButton*>("svg_browse_button"), Qt::LeftButton);
    window.load_svg.svg_scale.set("150");
    window.load_svg.choose_all_paths();
    shot("load_svg_all_paths");
    dialogs.queue_file(svg);
    QTest::mouseClick(window.dynamic_frame->findChild<QPushButton*>("svg_browse_button"), Qt::LeftButton);
    window.load_svg.svg_scale.set("1000");
    window.load_svg.choose_svg_path(1);
    QTest::mouseClick(window.dynamic_frame->findChild<QPushButton*>("show_path_button"), Qt::LeftButton);
    QTest::qWait(100);
    if (auto* report = root.findChild<QDialog*>("svg_paths_window")) {
        report->grab().save(folder + "/svg_paths_window.png");
    }

    // A designer's own screen behind the glass: a status bar, a title, cards.
    QImage screen(800, 480, QImage::Format_RGBA8888);
    {
        QPainter painter(&screen);
        QLinearGradient sky(0, 0, 0, 480);
        sky.setColorAt(0, QColor(32, 58, 110));
        sky.setColorAt(1, QColor(120, 60, 130));
        painter.fillRect(screen.rect(), sky);
        painter.fillRect(QRect(0, 0, 800, 36), QColor(0, 0, 0, 140));
        painter.setPen(Qt::white);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
        painter.drawText(QRect(16, 0, 300, 36), Qt::AlignVCenter, QStringLiteral("12:45   Living room"));
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 40, QFont::Bold));
        painter.drawText(QRect(40, 70, 720, 80), Qt::AlignVCenter, QStringLiteral("21.5 °C"));
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 16));
        const char* cards[] = {"Lights", "Heating", "Blinds", "Music"};
        for (int i = 0; i < 4; ++i) {
            const QRect card(40 + i * 185, 220, 165, 200);
            painter.setBrush(QColor(255, 255, 255, 60));
            painter.setPen(QPen(QColor(255, 255, 255, 160), 2));
            painter.drawRoundedRect(card, 18, 18);
            painter.setPen(Qt::white);
            painter.drawText(card, Qt::AlignCenter, QString::fromLatin1(cards[i]));
        }
    }
    const QString screen_file = folder + "/screen.png";
    screen.save(screen_file);
    window.current_shape.set("Circle");
    window.on_shape_change();
    dialogs.queue_file(screen_file);
    QTest::mouseClick(root.findChild<QPushButton*>("background_button"), Qt::LeftButton);
    window.circle.circle_params.distortion.set(100);
    window.circle.circle_params.region.set(60);
    window.on_image_click(400, 240);
    window.on_mouse_drag(380, 200);
    window.on_mouse_drag(330, 170);
    shot("background");

    // The same glass with the squircle profile and a highlight, chosen and
    // typed through the panel's own widgets.
    if (auto* report = root.findChild<QDialog*>("svg_paths_window")) {
        report->close();
    }
    root.findChild<QCheckBox*>("show_fg_check")->setChecked(false);
    auto* profile = root.findChild<QComboBox*>("profile_combo");
    profile->setCurrentText(QStringLiteral("Squircle"));
    emit profile->activated(profile->currentIndex());
    const auto type = [&root](const char* name, const char* text) {
        auto* edit = root.findChild<QLineEdit*>(name);
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    };
    type("bezel_entry", "40");
    type("thickness_entry", "40");
    root.findChild<QSlider*>("highlight_slider")->setValue(80);
    shot("background_optical");

    // A saved glass opened over the same screen and dragged onto the title.
    const glass::GlassBuffer saved = glass::GlassGenerator::generate_round_rect_glass(24, 180, 120, 0.2, 0.9);
    const QString glass_file = folder + "/card.bin";
    QFile out(glass_file);
    out.open(QIODevice::WriteOnly);
    out.write(reinterpret_cast<const char*>(saved.bytes().data()), static_cast<qint64>(saved.size()));
    out.close();
    dialogs.queue_file(glass_file);
    QTest::mouseClick(root.findChild<QPushButton*>("open_glass_button"), Qt::LeftButton);
    window.on_image_click(330, 170);
    window.on_mouse_drag(300, 150);
    window.on_mouse_drag(260, 130);
    window.on_mouse_drag(230, 115);
    shot("opened_glass");
    window.set_zoom(3);
    shot("opened_glass_zoom3");
    window.set_zoom(1);
    return 0;
}
