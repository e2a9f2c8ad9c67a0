// Undo and Redo of the panels' own values (the sizes and sliders of Circle,
// Rounded Rectangle and Ring, Close Shape's sliders, Custom Path's Stroke),
// through the real widgets: Save after each writes glassgen's glass of the
// values shown, typing into one field and one drag of a slider are one step
// each, and a step of a panel not shown leaves the shown preview alone.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QtTest>
#include <memory>

#include "window_fixture.h"

class PanelUndoTest : public QObject {
    Q_OBJECT
    std::unique_ptr<WindowFixture> w_;

private slots:
    void init() { w_ = std::make_unique<WindowFixture>(); }
    void cleanup() { w_.reset(); }

    void undo_and_redo_cover_each_value_data();
    void undo_and_redo_cover_each_value();
    void typing_and_dragging_are_one_step_each_data();
    void typing_and_dragging_are_one_step_each();
    void a_key_or_a_click_on_a_slider_is_a_step_of_its_own_data();
    void a_key_or_a_click_on_a_slider_is_a_step_of_its_own();
    void undo_of_a_panel_away_keeps_the_shown_preview_data();
    void undo_of_a_panel_away_keeps_the_shown_preview();

private:
    static bool is_slider(const QString& widget) { return widget.endsWith("_slider"); }
    QString shown(const QString& widget) const {
        const QByteArray name = widget.toLatin1();
        if (is_slider(widget)) {
            return QString::number(w_->widget<QSlider>(name.constData())->value());
        }
        return w_->widget<QLineEdit>(name.constData())->text();
    }
    // Types the text over the field's, or drags the slider through a step on
    // the way to the value.
    void change(const QString& widget, const QString& value) {
        const QByteArray name = widget.toLatin1();
        if (!is_slider(widget)) {
            w_->retype(name.constData(), value);
            return;
        }
        auto* slider = w_->widget<QSlider>(name.constData());
        QVERIFY(slider != nullptr);
        slider->setSliderDown(true);
        slider->setValue((slider->value() + value.toInt()) / 2);
        slider->setValue(value.toInt());
        slider->setSliderDown(false);
    }
    QString undo_text() const { return w_->app->undo_action->text(); }
    void undo() { w_->app->undo_action->trigger(); }
    void redo() { w_->app->redo_action->trigger(); }
    // Save writes glassgen's glass for the arguments.
    void saved_is(const QStringList& arguments) {
        w_->click("save_button");
        const QByteArray made = w_->glassgen(arguments, "made.bin");
        QVERIFY(!made.isEmpty());
        QCOMPARE(WindowFixture::read_file(w_->path("glass_data.bin")), made);
    }
    // The arguments with the option's value replaced.
    static QStringList with(QStringList arguments, const QString& option, const QString& value) {
        const qsizetype at = arguments.indexOf(option);
        if (at >= 0 && at + 1 < arguments.size()) {
            arguments[at + 1] = value;
        }
        return arguments;
    }
};

// The panels start from their defaults with Effect Strength 30 and Effect
// Area 50, so that each slider's change shows in the bytes; the path panels
// keep their three example lines. A value that previews at once (`live`)
// has its preview follow Undo and Redo; the Stroke field previews at OK and
// Save, and Undo leaves the preview of the glass last made.
void PanelUndoTest::undo_and_redo_cover_each_value_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QStringList>("before");  // glassgen's arguments for the values before
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("live");
    const QStringList sliders{"--strength", "30", "--area", "50"};
    const QStringList circle = QStringList{"circle", "--radius", "100"} + sliders;
    const QStringList rounded =
        QStringList{"rounded-rect", "--radius", "20", "--width", "200", "--height", "150"} + sliders;
    const QStringList ring = QStringList{"ring", "--radius", "80", "--ring-width", "40"} + sliders;
    const QStringList outline = QStringList{"close-shape", "--commands", "lines.txt"} + sliders;
    const QStringList stroked{"custom-path", "--stroke", "30", "--commands", "lines.txt"};
    const auto row = [](const char* name, const QString& shape, const QStringList& before, const char* widget,
                        const char* caption, const char* option, const char* value, bool live = true) {
        QTest::newRow(name) << shape << before << widget << caption << option << value << live;
    };
    row("circle radius", "Circle", circle, "radius_entry", "Radius", "--radius", "60");
    row("circle strength", "Circle", circle, "distortion_slider", "Effect Strength", "--strength", "45");
    row("circle area", "Circle", circle, "region_slider", "Effect Area", "--area", "80");
    row("rounded corner radius", "Rounded Rectangle", rounded, "radius_entry", "Corner Radius", "--radius",
        "35");
    row("rounded width", "Rounded Rectangle", rounded, "width_entry", "Width", "--width", "120");
    row("rounded height", "Rounded Rectangle", rounded, "height_entry", "Height", "--height", "90");
    row("rounded strength", "Rounded Rectangle", rounded, "distortion_slider", "Effect Strength",
        "--strength", "12");
    row("rounded area", "Rounded Rectangle", rounded, "region_slider", "Effect Area", "--area", "20");
    row("ring outer radius", "Ring", ring, "radius_entry", "Outer Radius", "--radius", "60");
    row("ring width", "Ring", ring, "width_entry", "Ring Width", "--ring-width", "25");
    row("ring strength", "Ring", ring, "distortion_slider", "Effect Strength", "--strength", "70");
    row("ring area", "Ring", ring, "region_slider", "Effect Area", "--area", "90");
    row("close shape strength", "Close Shape", outline, "distortion_slider", "Effect Strength", "--strength",
        "45");
    row("close shape area", "Close Shape", outline, "region_slider", "Effect Area", "--area", "80");
    row("custom path stroke", "Custom Path", stroked, "line_width_entry", "Stroke", "--stroke", "24", false);
}

void PanelUndoTest::undo_and_redo_cover_each_value() {
    QFETCH(QString, shape);
    QFETCH(QStringList, before);
    QFETCH(QString, widget);
    QFETCH(QString, caption);
    QFETCH(QString, option);
    QFETCH(QString, value);
    QFETCH(bool, live);
    w_->write_text("lines.txt", "move(100, 100)\nlineto(200, 200)\nlineto(100, 200)\n");
    if (shape != "Circle") {
        w_->choose_shape(shape);
    }
    if (auto* strength = w_->widget<QSlider>("distortion_slider")) {
        strength->setValue(30);
        w_->widget<QSlider>("region_slider")->setValue(50);
        QCOMPARE(undo_text(), "Undo Effect Area in " + shape);
    }
    const QString earlier = undo_text();
    const QString old_value = shown(widget);
    saved_is(before);
    const QImage preview_before = w_->preview();

    change(widget, value);
    const QStringList after = with(before, option, value);
    saved_is(after);
    const QImage preview_after = w_->preview();
    QVERIFY(preview_after != preview_before);
    QCOMPARE(undo_text(), "Undo " + caption + " in " + shape);

    // The typing or the drag was one step: the one before is next.
    undo();
    QCOMPARE(undo_text(), earlier);
    QCOMPARE(w_->app->redo_action->text(), "Redo " + caption + " in " + shape);
    QCOMPARE(shown(widget), old_value);
    QCOMPARE(w_->preview(), live ? preview_before : preview_after);
    saved_is(before);

    redo();
    QCOMPARE(undo_text(), "Undo " + caption + " in " + shape);
    QVERIFY(!w_->app->redo_action->isEnabled());
    QCOMPARE(shown(widget), value);
    QCOMPARE(w_->preview(), live ? preview_after : preview_before);
    saved_is(after);
}

// Two changes of one value, with what comes between them: the keys typed
// into a field go on as one step until Enter or the focus leaves it; a
// slider's step ends when it is let go.
void PanelUndoTest::typing_and_dragging_are_one_step_each_data() {
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("between");
    QTest::addColumn<QString>("after_one_undo");
    QTest::addColumn<int>("steps");
    QTest::newRow("typing on") << "radius_entry"
                               << ""
                               << "100" << 1;
    QTest::newRow("Enter between") << "radius_entry"
                                   << "enter"
                                   << "60" << 2;
    QTest::newRow("focus left between") << "radius_entry"
                                        << "focus"
                                        << "60" << 2;
    QTest::newRow("one drag") << "distortion_slider"
                              << ""
                              << "0" << 1;
    QTest::newRow("let go between") << "distortion_slider"
                                    << "release"
                                    << "60" << 2;
}

void PanelUndoTest::typing_and_dragging_are_one_step_each() {
    QFETCH(QString, widget);
    QFETCH(QString, between);
    QFETCH(QString, after_one_undo);
    QFETCH(int, steps);
    w_->root.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w_->root));
    const QByteArray name = widget.toLatin1();
    if (is_slider(widget)) {
        auto* slider = w_->widget<QSlider>(name.constData());
        slider->setSliderDown(true);
        slider->setValue(30);
        slider->setValue(60);
        if (between == "release") {
            slider->setSliderDown(false);
            slider->setSliderDown(true);
        }
        slider->setValue(80);
        slider->setValue(90);
        slider->setSliderDown(false);
    } else {
        auto* edit = w_->widget<QLineEdit>(name.constData());
        edit->setFocus();
        w_->retype(name.constData(), "60");
        if (between == "enter") {
            QTest::keyClick(edit, Qt::Key_Return);
        } else if (between == "focus") {
            w_->widget("shape_selector")->setFocus();
            QVERIFY(!edit->hasFocus());
            edit->setFocus();
        }
        w_->retype(name.constData(), "75");
    }
    undo();
    QCOMPARE(shown(widget), after_one_undo);
    if (steps == 2) {
        undo();
        QCOMPARE(shown(widget), is_slider(widget) ? QString("0") : QString("100"));
    }
    QVERIFY(!w_->app->undo_action->isEnabled());
}

// A drag of Effect Strength to 60, then a key on the slider or a click on its
// groove beside the handle: two steps, the second taken back first.
void PanelUndoTest::a_key_or_a_click_on_a_slider_is_a_step_of_its_own_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("action");
    for (const char* shape : {"Circle", "Close Shape"}) {
        for (const char* action : {"key", "click"}) {
            QTest::addRow("%s, %s", shape, action) << shape << action;
        }
    }
}

void PanelUndoTest::a_key_or_a_click_on_a_slider_is_a_step_of_its_own() {
    QFETCH(QString, shape);
    QFETCH(QString, action);
    if (shape != "Circle") {
        w_->choose_shape(shape);
    }
    w_->root.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w_->root));
    auto* slider = w_->widget<QSlider>("distortion_slider");
    const int first = slider->value();
    slider->setSliderDown(true);
    slider->setValue(40);
    slider->setValue(60);
    slider->setSliderDown(false);
    if (action == "key") {
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Right);
    } else {
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() - 2, slider->height() / 2));
    }
    QVERIFY(slider->value() > 60);
    QCOMPARE(w_->widget<QLabel>("distortion_display")->text(), QString::number(slider->value()));
    QCOMPARE(undo_text(), "Undo Effect Strength in " + shape);
    undo();
    QCOMPARE(slider->value(), 60);
    QCOMPARE(w_->widget<QLabel>("distortion_display")->text(), "60");
    QCOMPARE(undo_text(), "Undo Effect Strength in " + shape);
    undo();
    QCOMPARE(slider->value(), first);
    QVERIFY(!w_->app->undo_action->isEnabled());
}

// A panel's value changed, then another panel shown: Undo and Redo put the
// first panel's value back and forth, and the preview stays the shown one.
// Both panels' sliders are at 50 and 80.
void PanelUndoTest::undo_of_a_panel_away_keeps_the_shown_preview_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("other");
    QTest::newRow("circle radius, ring shown") << "Circle"
                                               << "radius_entry"
                                               << "Radius"
                                               << "60"
                                               << "Ring";
    QTest::newRow("rounded width, circle shown") << "Rounded Rectangle"
                                                 << "width_entry"
                                                 << "Width"
                                                 << "120"
                                                 << "Circle";
    QTest::newRow("ring strength, rounded shown") << "Ring"
                                                  << "distortion_slider"
                                                  << "Effect Strength"
                                                  << "20"
                                                  << "Rounded Rectangle";
}

void PanelUndoTest::undo_of_a_panel_away_keeps_the_shown_preview() {
    QFETCH(QString, shape);
    QFETCH(QString, widget);
    QFETCH(QString, caption);
    QFETCH(QString, value);
    QFETCH(QString, other);
    // Glasses that move the pattern, so that each shape's preview is its own.
    const auto slide = [this] {
        w_->widget<QSlider>("distortion_slider")->setValue(50);
        w_->widget<QSlider>("region_slider")->setValue(80);
    };
    w_->choose_shape(other);
    slide();
    w_->choose_shape(shape);
    slide();
    const QString old_value = shown(widget);
    change(widget, value);
    const QImage own = w_->preview();
    w_->choose_shape(other);
    const QImage preview = w_->preview();
    QCOMPARE(undo_text(), "Undo " + caption + " in " + shape);
    QVERIFY(preview != own);
    undo();
    QCOMPARE(w_->preview(), preview);
    w_->choose_shape(shape);
    QCOMPARE(shown(widget), old_value);
    w_->choose_shape(other);
    redo();
    QCOMPARE(w_->preview(), preview);
    w_->choose_shape(shape);
    QCOMPARE(shown(widget), value);
}

QTEST_MAIN(PanelUndoTest)
#include "panel_undo_test.moc"
