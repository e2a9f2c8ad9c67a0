// The main window's menu bar, zoom and placement keys and position display,
// and the Help menus of all three windows, driven through the real widgets.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QWheelEvent>
#include <QtTest>

#include "fields/glass_generator.h"
#include "glass_path_drawer_window.h"
#include "glass_shape_designer.h"
#include "glass_version.h"
#include "window_fixture.h"

using glass::ui::ScriptedDialogs;

// Qt Test runs init() and cleanup() around each test function and each data row, so every row
// starts with a new window at zoom 1, with no glass and the centre at 200, 200. A function whose
// name ends in _data supplies the rows for the function named without that ending.
class WindowMenusTest : public QObject {
    Q_OBJECT

private slots:
    void init() { w_ = std::make_unique<WindowFixture>(); }
    void cleanup() { w_.reset(); }

    void menus_list_the_commands_with_their_keys_data();
    void menus_list_the_commands_with_their_keys();
    void menu_commands_act_like_the_buttons();
    void about_shows_the_version_in_every_window_data();
    void about_shows_the_version_in_every_window();
    void zoom_keys_and_wheel();
    void fit_to_window_follows_the_window();
    void zoom_keeps_the_glass_in_view();
    void status_bar_shows_glass_and_pointer();
    void arrow_keys_nudge_with_the_drag_clamps();
    void hide_controls_gives_the_preview_the_window();

private:
    // Shortcuts and keyboard focus work only in the active window, so tests that press keys on the
    // root call this first.
    void activate() {
        w_->root.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w_->root));
    }
    QAction* action(const char* name) const {
        return w_->root.findChild<QAction*>(QString::fromLatin1(name));
    }
    int zoom() const { return w_->app->preview.image_label->zoom(); }
    QString position() const { return w_->widget<QLabel>("position_label")->text(); }
    QPoint centre() const { return {w_->app->preview.shape_centerX, w_->app->preview.shape_centerY}; }
    // The part of the preview label the scroll area shows, in label pixels.
    QRect shown_part() const {
        auto* scroller = w_->widget<QScrollArea>("preview_scroller");
        const PreviewLabel* label = w_->app->preview.image_label;
        // Scrolling moves the label to a negative position inside the viewport. With the label at
        // (-120, -80), the viewport's top left corner shows label pixel (120, 80), which is the
        // negated position.
        return QRect(-label->pos(), scroller->viewport()->size());
    }
    std::unique_ptr<WindowFixture> w_;
};

// Each row names a menu and an action by object name, then gives the exact text and shortcut
// expected. An empty last column requires that the action has no shortcut.
void WindowMenusTest::menus_list_the_commands_with_their_keys_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("keys");
    QTest::newRow("open glass") << "file_menu"
                                << "open_glass_action"
                                << "Open Glass..."
                                << "Ctrl+O";
    QTest::newRow("background") << "file_menu"
                                << "background_action"
                                << "Background..."
                                << "Ctrl+B";
    QTest::newRow("pattern") << "file_menu"
                             << "pattern_action"
                             << "Pattern"
                             << "";
    QTest::newRow("open recipe") << "file_menu"
                                 << "open_recipe_action"
                                 << "Open Recipe..."
                                 << "";
    QTest::newRow("save recipe") << "file_menu"
                                 << "save_recipe_action"
                                 << "Save Recipe..."
                                 << "";
    QTest::newRow("save") << "file_menu"
                          << "save_action"
                          << "Save"
                          << "Ctrl+S";
    QTest::newRow("save as") << "file_menu"
                             << "save_as_action"
                             << "Save As..."
                             << "Ctrl+Shift+S";
    QTest::newRow("quit") << "file_menu"
                          << "quit_action"
                          << "Quit"
                          << "Ctrl+Q";
    QTest::newRow("undo") << "edit_menu"
                          << "undo_action"
                          << "Undo"
                          << "Ctrl+Z";
    QTest::newRow("redo") << "edit_menu"
                          << "redo_action"
                          << "Redo"
                          << "Ctrl+Shift+Z";
    QTest::newRow("reset") << "edit_menu"
                           << "reset_action"
                           << "Reset"
                           << "Ctrl+R";
    // The text means Ctrl with the plus key. QAction::shortcut() returns only the primary key, so
    // Ctrl+=, which zoom_keys_and_wheel() also presses, has no row here.
    QTest::newRow("zoom in") << "view_menu"
                             << "zoom_in_action"
                             << "Zoom In"
                             << "Ctrl++";
    QTest::newRow("zoom out") << "view_menu"
                              << "zoom_out_action"
                              << "Zoom Out"
                              << "Ctrl+-";
    QTest::newRow("actual size") << "view_menu"
                                 << "actual_size_action"
                                 << "Actual Size"
                                 << "Ctrl+0";
    QTest::newRow("fit") << "view_menu"
                         << "fit_action"
                         << "Fit to Window"
                         << "Ctrl+9";
    QTest::newRow("outline") << "view_menu"
                             << "outline_action"
                             << "Glass Outline"
                             << "Ctrl+L";
    QTest::newRow("hide controls") << "view_menu"
                                   << "hide_controls_action"
                                   << "Hide Controls"
                                   << "Ctrl+H";
    QTest::newRow("shortcuts") << "help_menu"
                               << "shortcuts_action"
                               << "Keyboard Shortcuts"
                               << "F1";
    QTest::newRow("about") << "help_menu"
                           << "about_action"
                           << "About"
                           << "";
}

void WindowMenusTest::menus_list_the_commands_with_their_keys() {
    QFETCH(QString, menu);
    QFETCH(QString, action);
    QFETCH(QString, text);
    QFETCH(QString, keys);
    auto* bar = w_->widget<QMenuBar>("menu_bar");
    QVERIFY(bar != nullptr);
    QStringList titles;
    for (QAction* top : bar->actions()) {
        titles << top->text();
    }
    // Compares the whole list, so an added, missing or reordered menu fails too. The ampersand
    // marks the letter that opens the menu from the keyboard.
    QCOMPARE(titles, (QStringList{"&File", "&Edit", "&View", "&Help"}));
    auto* m = w_->root.findChild<QMenu*>(menu);
    QVERIFY(m != nullptr);
    QAction* found = nullptr;
    // Looks only among this menu's own actions, so a command that exists in the window but sits in
    // another menu is not found.
    for (QAction* a : m->actions()) {
        if (a->objectName() == action) {
            found = a;
        }
    }
    QVERIFY2(found != nullptr, qPrintable(action));
    QCOMPARE(found->text(), text);
    // The shortcut is what the menu shows beside the text.
    QCOMPARE(found->shortcut().toString(), keys);
}

void WindowMenusTest::menu_commands_act_like_the_buttons() {
    activate();
    w_->widget<QSlider>("distortion_slider")->setValue(40);
    action("save_action")->trigger();
    // Slider value 40 stands for a distortion of 40 / 500.0 = 0.08, and the saved file has to
    // match a circle generated with it byte for byte. It is found in the temporary folder because
    // the fixture made that the working directory.
    QCOMPARE(WindowFixture::read_file(w_->path("glass_data.bin")),
             WindowFixture::bytes_of(glass::GlassGenerator::generate_round_glass(100, 40 / 500.0, 0)));

    // The answer is queued before the command runs, because the dialog is asked and answered
    // within trigger().
    w_->dialogs.queue_file(w_->path("chosen.bin"));
    action("save_as_action")->trigger();
    QCOMPARE(w_->dialogs.asked.back().title, QString("Select Save Path"));
    QVERIFY(QFile::exists(w_->path("chosen.bin")));

    // No file is queued for the next two commands, so only the dialog each one opens is checked.
    // Pattern is still disabled afterwards, as no background has been chosen.
    action("open_glass_action")->trigger();
    QCOMPARE(w_->dialogs.asked.back().title, QString("Open Glass"));
    action("background_action")->trigger();
    QCOMPARE(w_->dialogs.asked.back().title, QString("Choose Background"));
    QVERIFY(!action("pattern_action")->isEnabled());

    // Sent to the root as a key press, so this checks the shortcut itself as well as the command.
    // The slider goes from 40 back to 0.
    QTest::keyClick(&w_->root, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(w_->widget<QSlider>("distortion_slider")->value(), 0);

    // The outline is one setting, in the menu and beside the zoom.
    auto* outline = w_->widget<QCheckBox>("outline_check");
    // The outline starts switched on, so the first Ctrl+L turns it off in the checkbox and the
    // label. Checking the box then tests the other direction, from the checkbox to the menu.
    QTest::keyClick(&w_->root, Qt::Key_L, Qt::ControlModifier);
    QVERIFY(!outline->isChecked());
    QVERIFY(!w_->app->preview.image_label->show_outline());
    outline->setChecked(true);
    QVERIFY(action("outline_action")->isChecked());

    // Counting before the key press shows that F1 opens exactly one dialog, whatever was asked
    // earlier in this test.
    const std::size_t asked = w_->dialogs.asked.size();
    QTest::keyClick(&w_->root, Qt::Key_F1);
    QCOMPARE(w_->dialogs.asked.size(), asked + 1);
    QCOMPARE(w_->dialogs.asked.back().title, QString("Keyboard Shortcuts"));
    for (const char* listed : {"Ctrl+S", "Ctrl+Shift+S", "Ctrl+0", "Ctrl+9", "arrow keys", "Shift"}) {
        QVERIFY2(w_->dialogs.asked.back().text.contains(QLatin1String(listed)), listed);
    }
}

void WindowMenusTest::about_shows_the_version_in_every_window_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::newRow("main window") << "main"
                                 << "Version";
    // The caption is Chinese for "version"; the designer and the drawer show their About text in
    // that language.
    QTest::newRow("designer") << "designer"
                              << "版本";
    QTest::newRow("drawer") << "drawer"
                            << "版本";
}

void WindowMenusTest::about_shows_the_version_in_every_window() {
    QFETCH(QString, window);
    QFETCH(QString, caption);
    // Declared before the two window pointers, so that a designer or drawer is destroyed before
    // the root and dialogs it was given.
    QWidget root;
    ScriptedDialogs dialogs;
    std::unique_ptr<GlassShapeDesignerDistance> designer;
    std::unique_ptr<GlassPathDrawer> drawer;
    QWidget* shown = &w_->root;
    ScriptedDialogs* asked = &w_->dialogs;
    if (window == "designer") {
        designer = std::make_unique<GlassShapeDesignerDistance>(&root, dialogs);
        shown = &root;
        asked = &dialogs;
    } else if (window == "drawer") {
        drawer = std::make_unique<GlassPathDrawer>(&root, dialogs);
        shown = &root;
        asked = &dialogs;
    }
    auto* bar = shown->findChild<QMenuBar*>("menu_bar");
    QVERIFY(bar != nullptr);
    // A child counts as visible only when its top-level window is shown. Nothing here calls
    // show(), so this also requires that building the window shows it.
    QVERIFY(bar->isVisible());
    auto* about = shown->findChild<QAction*>("about_action");
    QVERIFY(about != nullptr);
    about->trigger();
    // Each window has its own dialog record, so a size of one means About was the first and only
    // dialog.
    QCOMPARE(asked->asked.size(), std::size_t{1});
    QVERIFY(asked->asked[0].kind == ScriptedDialogs::Kind::info);
    // The space and GLASS_VERSION are adjacent string literals that the compiler joins, so the
    // macro has to stay a plain string literal.
    QVERIFY2(asked->asked[0].text.endsWith(caption + " " GLASS_VERSION), qPrintable(asked->asked[0].text));
}

void WindowMenusTest::zoom_keys_and_wheel() {
    activate();
    auto* selector = w_->widget<QComboBox>("zoom_selector");
    // The steps build on each other from zoom 1. The second plus at 4 and the minus at 1 check
    // that zoom stops at both ends. Ctrl+= counts as zooming in because on many keyboards plus is
    // Shift with that key.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int zoom;
    } steps[] = {
        {Qt::Key_Plus, Qt::ControlModifier, 2},  {Qt::Key_Equal, Qt::ControlModifier, 3},
        {Qt::Key_Plus, Qt::ControlModifier, 4},  {Qt::Key_Plus, Qt::ControlModifier, 4},
        {Qt::Key_Minus, Qt::ControlModifier, 3}, {Qt::Key_0, Qt::ControlModifier, 1},
        {Qt::Key_Minus, Qt::ControlModifier, 1},
    };
    for (const auto& step : steps) {
        QTest::keyClick(&w_->root, step.key, step.modifiers);
        QCOMPARE(zoom(), step.zoom);
        // The selector lists the zooms from 1 upwards, so zoom 3 is index 2.
        QCOMPARE(selector->currentIndex(), step.zoom - 1);
    }

    // Over the picture, or over the area beside a small picture.
    PreviewLabel* label = w_->app->preview.image_label;
    auto* scroller = w_->widget<QScrollArea>("preview_scroller");
    QWidget* over = label;
    // Captures the target by reference, so assigning over later redirects the wheel. A delta of
    // 120 is one notch of an ordinary mouse wheel, and sendEvent() returns after the event is
    // handled, so zoom can be checked at once.
    const auto wheel = [&over](int delta, Qt::KeyboardModifiers modifiers) {
        const QPointF at(50, 50);
        QWheelEvent event(at, over->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &event);
    };
    wheel(120, Qt::ControlModifier);
    QCOMPARE(zoom(), 2);
    // A touchpad's small steps add up to one notch.
    wheel(60, Qt::ControlModifier);
    QCOMPARE(zoom(), 2);
    wheel(60, Qt::ControlModifier);
    QCOMPARE(zoom(), 3);
    over = scroller->viewport();
    wheel(-120, Qt::ControlModifier);
    QCOMPARE(zoom(), 2);
    // Without Ctrl the wheel scrolls, as before.
    const int scrolled = scroller->verticalScrollBar()->value();
    wheel(-120, Qt::NoModifier);
    QCOMPARE(zoom(), 2);
    // Only works while there is room left to scroll: at zoom 2 the label is 400 * 2 + 2 = 802
    // pixels high and has to be taller than the viewport.
    QVERIFY(scroller->verticalScrollBar()->value() > scrolled);
}

void WindowMenusTest::fit_to_window_follows_the_window() {
    // Leaves a maximized or full-screen state, in which the sizes set below might not take effect.
    w_->root.showNormal();
    w_->root.resize(1400, 1500);
    QVERIFY(QTest::qWaitForWindowExposed(&w_->root));
    auto* scroller = w_->widget<QScrollArea>("preview_scroller");
    // True when the zoom is the largest that shows the whole 400-pixel pattern plus 2 pixels of
    // frame. For an area of 1000 by 900, zoom 2 needs 802 and fits while zoom 3 needs 1202 and
    // does not, so 2 is right. Zoom 1 is accepted even when it does not fit, since there is
    // nothing smaller, and 4 counts as largest.
    const auto fits = [&] {
        // The size the viewport would have without scroll bars, so bars that happen to be showing
        // do not change the answer.
        const QSize area = scroller->maximumViewportSize();
        const int z = zoom();
        const bool whole = 400 * z + 2 <= area.width() && 400 * z + 2 <= area.height();
        const bool largest = z == 4 || 400 * (z + 1) + 2 > area.width() || 400 * (z + 1) + 2 > area.height();
        return (whole || z == 1) && largest;
    };
    action("fit_action")->trigger();
    QVERIFY(action("fit_action")->isChecked());
    QVERIFY(zoom() >= 2);
    QVERIFY(fits());
    QVERIFY(scroller->verticalScrollBar()->maximum() == 0);

    w_->root.resize(700, 900);
    // Layout and refitting may need the event loop, so the check is repeated until it holds or
    // times out.
    QTRY_VERIFY(fits());
    const int small = zoom();
    // Zoom 3 needs 1202 pixels each way, more than a 700 by 900 window offers.
    QVERIFY(small < 3);
    w_->root.resize(1400, 1500);
    QTRY_VERIFY(zoom() > small);
    QVERIFY(fits());

    // Another zoom ends fitting: the window's size no longer changes it.
    QTest::keyClick(&w_->root, Qt::Key_0, Qt::ControlModifier);
    QVERIFY(!action("fit_action")->isChecked());
    w_->root.resize(1500, 1600);
    // There is no change to wait for, so events run for a short while to give an unwanted refit
    // the chance to happen. The larger window would have room for more than zoom 1.
    QTest::qWait(50);
    QCOMPARE(zoom(), 1);
}

void WindowMenusTest::zoom_keeps_the_glass_in_view() {
    activate();
    // A glass has to exist before the drag, because without one there is nothing to move.
    w_->widget<QSlider>("distortion_slider")->setValue(50);
    // Towards the bottom right corner of the pattern.
    w_->drag({200, 200}, {290, 280});
    // Confirms that the drag was not clamped: a 201-pixel circle centred at 290 reaches 390, still
    // inside the 400-pixel pattern.
    QCOMPARE(centre(), QPoint(290, 280));
    for (int z = 2; z <= 4; ++z) {
        QTest::keyClick(&w_->root, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(zoom(), z);
        // Converts the centre from pattern to label pixels. At zoom 4 the point (290, 280) lies at
        // (1160, 1120) past the frame.
        const QPoint on_label = w_->app->preview.image_label->contentsRect().topLeft() + centre() * z;
        QVERIFY2(shown_part().contains(on_label), qPrintable(QStringLiteral("zoom %1").arg(z)));
    }
}

void WindowMenusTest::status_bar_shows_glass_and_pointer() {
    activate();
    // The pointer part is absent until the mouse has moved over the preview.
    QCOMPARE(position(), QString("Glass: 200, 200"));
    PreviewLabel* label = w_->app->preview.image_label;
    const QPoint inside = label->contentsRect().topLeft();
    QTest::mouseMove(label, inside + QPoint(30, 40));
    QCOMPARE(position(), QString("Glass: 200, 200   Pointer: 30, 40"));

    w_->widget<QSlider>("distortion_slider")->setValue(30);
    w_->drag({200, 200}, {215, 190});
    // The pointer position keeps updating during a drag, so both parts end at the same point.
    QCOMPARE(position(), QString("Glass: 215, 190   Pointer: 215, 190"));

    QTest::keyClick(&w_->root, Qt::Key_Plus, Qt::ControlModifier);
    // Near the glass, which the zoom has kept in view.
    QTest::mouseMove(label, inside + QPoint(212, 181) * 2 + QPoint(1, 1));
    QVERIFY2(position().endsWith("Pointer: 212, 181"), qPrintable(position()));

    w_->click("reset_button");
    // Only the start is compared, since the pointer part is not what Reset is checked for.
    QVERIFY2(position().startsWith("Glass: 200, 200"), qPrintable(position()));
}

void WindowMenusTest::arrow_keys_nudge_with_the_drag_clamps() {
    activate();
    PreviewLabel* label = w_->app->preview.image_label;
    // No glass yet: nothing to move.
    label->setFocus();
    QTest::keyClick(label, Qt::Key_Right);
    QCOMPARE(centre(), QPoint(200, 200));

    w_->widget<QSlider>("distortion_slider")->setValue(30);
    // The click lands outside the circle, which spans 100 to 300, and has to give the label focus
    // without moving the glass. The first step below still counts from 200, 200.
    QTest::mouseClick(label, Qt::LeftButton, {}, label->contentsRect().topLeft() + QPoint(5, 5));
    QCOMPARE(QApplication::focusWidget(), label);
    // Positions add up from step to step: a plain arrow moves 1 pixel and Shift makes it 10, so
    // 201 becomes 191.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QPoint centre;
    } steps[] = {
        {Qt::Key_Right, Qt::NoModifier, {201, 200}},
        {Qt::Key_Down, Qt::NoModifier, {201, 201}},
        {Qt::Key_Left, Qt::ShiftModifier, {191, 201}},
        {Qt::Key_Up, Qt::ShiftModifier, {191, 191}},
    };
    for (const auto& step : steps) {
        QTest::keyClick(label, step.key, step.modifiers);
        QCOMPARE(centre(), step.centre);
        // Compares pixels after each key, so a centre that changes without a redraw fails.
        QCOMPARE(w_->preview(), w_->expected_preview(*w_->app->circle.circle_glass));
    }
    QCOMPARE(position(), QString("Glass: 191, 191"));

    // Far to the left: the 201-pixel circle stops where a drag stops it.
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(label, Qt::Key_Left, Qt::ShiftModifier);
    }
    const QPoint nudged = centre();
    w_->click("reset_button");
    // Reset put the slider back to 0, so the glass has to be made again before it can be dragged.
    w_->widget<QSlider>("distortion_slider")->setValue(30);
    w_->drag({200, 200}, {110, 191});
    // Starts on the glass where the first drag left it and pulls past the limit, keeping y at 191
    // so that both ways of moving can be compared.
    w_->drag({110, 191}, {50, 191});
    QCOMPARE(nudged, QPoint(centre().x(), 191));
    QCOMPARE(nudged.x(), 100);
}

// Ctrl+H hides everything above the preview, the preview grows into the
// room, and Ctrl+H brings the controls back; zoom keys work meanwhile.
void WindowMenusTest::hide_controls_gives_the_preview_the_window() {
    w_->root.resize(1200, 900);
    w_->root.show();
    activate();
    auto* scroller = w_->root.findChild<QWidget*>("preview_scroller");
    // Measured with the controls showing, as the reference for both the growth and the exact
    // return.
    const int height = scroller->height();
    QTest::keyClick(&w_->root, Qt::Key_H, Qt::ControlModifier);
    // Lets pending layout work finish before visibility and height are read.
    QCoreApplication::processEvents();
    QVERIFY(w_->app->controls_hidden());
    for (const char* name :
         {"shape_selector", "dynamic_frame", "save_path_entry", "save_button", "zoom_selector"}) {
        QVERIFY2(!w_->root.findChild<QWidget*>(name)->isVisible(), name);
    }
    QVERIFY(scroller->isVisible());
    QVERIFY(scroller->height() > height);
    // The zoom key is pressed while the zoom selector is hidden, so it cannot depend on that
    // widget being visible.
    QTest::keyClick(&w_->root, Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(zoom(), 2);

    QTest::keyClick(&w_->root, Qt::Key_H, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QVERIFY(!w_->app->controls_hidden());
    for (const char* name :
         {"shape_selector", "dynamic_frame", "save_path_entry", "save_button", "zoom_selector"}) {
        QVERIFY2(w_->root.findChild<QWidget*>(name)->isVisible(), name);
    }
    QCOMPARE(scroller->height(), height);
    // The selector was hidden when the zoom changed, and still has to show the new value once it
    // is back.
    QCOMPARE(w_->root.findChild<QComboBox*>("zoom_selector")->currentText(), QString("2x"));
}

QTEST_MAIN(WindowMenusTest)
#include "window_menus_test.moc"
