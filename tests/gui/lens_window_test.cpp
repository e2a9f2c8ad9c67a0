// The lens controls of the main window's panels, through the real widgets:
// the Profile choice shows the optical controls, the preview draws the
// glass with its highlight, and Save writes the glass and its highlight as
// glassgen does for the same values.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QtTest>
#include <map>

#include "window_fixture.h"

// Drives the main window through its widgets and compares what comes out, a preview image or a
// saved file, with an earlier state of the window or with glassgen's output for the same values. A
// test picks a shape, then a profile through choose_profile, then types or slides the lens values;
// the order matters because the controls are looked up by name on the panel shown. Slots ending in
// _data fill the rows that the slot of the same name reads with QFETCH. The one shared state is
// w_, built anew for each test function and each row, and it starts on the Circle panel.
class LensWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<WindowFixture> w_;

private slots:
    void init() { w_ = std::make_unique<WindowFixture>(); }
    // Qt Test runs this after each test function or row, failed ones too. Without it, the
    // assignment in init() would build the next window while the previous one is still alive,
    // because make_unique finishes before the old pointer is released.
    void cleanup() { w_.reset(); }

    void optical_controls_follow_the_profile();
    void the_profile_line_covers_no_other_control();
    void classic_sliders_are_shown_for_the_classic_glass_alone();
    void a_profile_moves_nothing_above_its_line();
    void undo_and_redo_cover_each_panels_lens_data();
    void undo_and_redo_cover_each_panels_lens();
    void undo_of_a_panel_away_keeps_the_shown_preview();
    void save_and_preview_equal_glassgen_data();
    void save_and_preview_equal_glassgen();
    void too_thick_names_the_thickness_that_fits();
    void path_and_svg_panels_save_what_glassgen_makes();

private:
    // Chooses through the popup list with the Return key, as a user does, so the combo's signals
    // for a user's choice are emitted as well as those for a changed index. The closing comparison
    // shows that the key was taken. A failed check here marks the test as failed but returns from
    // this helper alone, so the caller's next lines still run.
    void choose_profile(const QString& profile) {
        auto* combo = w_->widget<QComboBox>("profile_combo");
        QVERIFY(combo != nullptr);
        const int index = combo->findText(profile);
        // findText gives -1 when no entry has exactly this text, and the popup would then be
        // handed an invalid index.
        QVERIFY(index >= 0);
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        view->setCurrentIndex(view->model()->index(index, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(combo->currentText(), profile);
    }
    QString status() const { return w_->widget<QLabel>("status_label")->text(); }
    // Lays out what was shown or hidden: each layout's request reaches its
    // parent's on the next pass.
    static void settle() {
        // Delivers layout requests alone, to all receivers, so other posted events stay queued.
        // One pass may leave new requests for the parents; eight passes give a change deep in the
        // panel time to reach the outer layouts before positions are measured.
        for (int pass = 0; pass < 8; ++pass) {
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
    }
};

void LensWindowTest::optical_controls_follow_the_profile() {
    for (const QString shape : {"Circle", "Rounded Rectangle", "Ring"}) {
        w_->choose_shape(shape);
        auto* combo = w_->widget<QComboBox>("profile_combo");
        QVERIFY(combo != nullptr);
        // Classic has to be the first of four entries. The other three are Squircle, Circle and
        // Concave, which tests of this class choose by name.
        QCOMPARE(combo->itemText(0), QStringLiteral("Classic"));
        QCOMPARE(combo->count(), 4);
        // isVisibleTo asks whether the widget would show if the root did, so the answer does not
        // depend on the root window being on screen. A plain isVisible would be false for
        // everything in a hidden window.
        QVERIFY(!w_->widget("thickness_entry")->isVisibleTo(&w_->root));
        choose_profile("Squircle");
        for (const char* name :
             {"bezel_entry", "thickness_entry", "index_entry", "highlight_slider", "light_entry"}) {
            QVERIFY2(w_->widget(name)->isVisibleTo(&w_->root), name);
        }
        choose_profile("Classic");
        QVERIFY(!w_->widget("bezel_entry")->isVisibleTo(&w_->root));
    }
}

// The profile line has a row of its own on every panel: no label, field,
// slider or button of the panel lies under it.
void LensWindowTest::the_profile_line_covers_no_other_control() {
    for (const QString shape :
         {"Circle", "Rounded Rectangle", "Ring", "Custom Path", "Close Shape", "Load SVG"}) {
        w_->choose_shape(shape);
        auto* combo = w_->widget<QComboBox>("profile_combo");
        QVERIFY(combo != nullptr);
        choose_profile("Squircle");
        // Choosing the profile shows and hides widgets, and their new geometry comes with posted
        // events. The rectangles below would be stale if they were read before those events ran.
        QApplication::processEvents();
        QWidget* line = combo->parentWidget();
        const QRect covered(line->mapTo(&w_->root, QPoint(0, 0)), line->size());
        for (QWidget* other : w_->root.findChildren<QWidget*>()) {
            // An ancestor of the line encloses it and a descendant lies inside it, so both would
            // intersect without covering anything. Hidden widgets keep their old geometry and are
            // left out for the same reason.
            if (other == line || line->isAncestorOf(other) || other->isAncestorOf(line) ||
                !other->isVisibleTo(&w_->root)) {
                continue;
            }
            // Counts the kinds of widget a user reads or operates. Plain containers and frames may
            // share space with the line and are passed over.
            if (!qobject_cast<QLabel*>(other) && !qobject_cast<QLineEdit*>(other) &&
                !qobject_cast<QSlider*>(other) && !qobject_cast<QAbstractButton*>(other)) {
                continue;
            }
            // Both rectangles are in the root's coordinates, since positions relative to different
            // parents cannot be compared. Touching is allowed: a line at y 100 with height 30
            // covers rows 100 to 129, so a field that starts at y 130 does not intersect it.
            const QRect r(other->mapTo(&w_->root, QPoint(0, 0)), other->size());
            QVERIFY2(!covered.intersects(r),
                     qPrintable(shape + ": the profile line covers " + other->metaObject()->className() +
                                " '" + other->objectName() + "'"));
        }
    }
}

// Effect Strength and Effect Area are read by the classic glass alone: with
// an optical profile they are away (and Fit strength with them), and a
// strength written meanwhile changes nothing of the glass; Classic brings
// them back.
void LensWindowTest::classic_sliders_are_shown_for_the_classic_glass_alone() {
    w_->write_text("shape.svg",
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"90\" height=\"60\">"
                   "<path d=\"M10 10 H60 A20 20 0 0 1 60 50 H10 Z\"/></svg>");
    for (const QString shape : {"Circle", "Rounded Rectangle", "Ring", "Close Shape", "Load SVG"}) {
        w_->choose_shape(shape);
        // The lambda below holds this list by reference, so the Fit strength button added for Load
        // SVG is checked too. The button is looked up for that panel alone.
        std::vector<const char*> classic{"distortion_slider", "distortion_display", "region_slider",
                                         "region_display"};
        if (shape == "Load SVG") {
            w_->dialogs.queue_file(w_->path("shape.svg"));
            w_->click("svg_browse_button");
            classic.push_back("fit_strength_button");
        }
        // Checks the listed widgets and their captions against one expected state. Captions are
        // found by their text, not by object name, and the count of 2 keeps the loop from passing
        // when no label begins with "Effect ".
        const auto shown = [&](bool visible) {
            for (const char* name : classic) {
                QWidget* widget = w_->widget(name);
                QVERIFY2(widget != nullptr, name);
                QVERIFY2(widget->isVisibleTo(&w_->root) == visible, qPrintable(shape + ": " + name));
            }
            // Their captions go and come with them.
            int captions = 0;
            for (const QLabel* label : w_->app->dynamic_frame->findChildren<QLabel*>()) {
                if (label->text().startsWith("Effect ")) {
                    ++captions;
                    QVERIFY2(label->isVisibleTo(&w_->root) == visible,
                             qPrintable(shape + ": " + label->text()));
                }
            }
            QCOMPARE(captions, 2);
        };
        shown(true);
        choose_profile("Squircle");
        shown(false);
        if (shape != "Close Shape") {
            // Hidden sliders still exist and can be found by name, so their values can be changed
            // while the optical profile is on. The image taken before must equal the one after
            // both writes.
            const QImage optical = w_->preview();
            w_->widget<QSlider>("distortion_slider")->setValue(70);
            w_->widget<QSlider>("region_slider")->setValue(30);
            QCOMPARE(w_->preview(), optical);
        }
        choose_profile("Classic");
        shown(true);
    }
}

// Choosing an optical profile shows its controls on the Profile line and
// hides the classic sliders below it; nothing above the line moves or
// changes its size (the wider line once stretched Close Shape's editor).
void LensWindowTest::a_profile_moves_nothing_above_its_line() {
    for (const QString shape :
         {"Circle", "Rounded Rectangle", "Ring", "Custom Path", "Close Shape", "Load SVG"}) {
        w_->choose_shape(shape);
        settle();
        QWidget* line = w_->widget<QComboBox>("profile_combo")->parentWidget();
        const int line_top = line->mapTo(&w_->root, QPoint(0, 0)).y();
        // Maps the visible widgets that end above the line to their rectangles. It uses the line's
        // top as measured before the profile changes, so both calls apply the same limit. bottom()
        // is the last row inside a QRect: with the line at y 100, a widget at y 60 with height 40
        // ends at row 99 and is taken in.
        const auto above = [&] {
            std::map<QWidget*, QRect> placed;
            for (QWidget* other : w_->app->dynamic_frame->findChildren<QWidget*>()) {
                const QRect r(other->mapTo(&w_->root, QPoint(0, 0)), other->size());
                if (other->isVisibleTo(&w_->root) && !line->isAncestorOf(other) && other != line &&
                    r.bottom() < line_top) {
                    placed[other] = r;
                }
            }
            return placed;
        };
        const std::map<QWidget*, QRect> classic = above();
        // An empty map would make the comparisons below pass with nothing compared.
        QVERIFY(!classic.empty());
        choose_profile("Circle");
        settle();
        // The line itself has to stay where it was; if it moved down, the fixed limit would no
        // longer describe what lies above it.
        QCOMPARE(line->mapTo(&w_->root, QPoint(0, 0)).y(), line_top);
        const std::map<QWidget*, QRect> optical = above();
        // Equal sizes together with the lookups below prove that both maps hold the same widgets:
        // nothing has vanished from above the line, and nothing new has appeared there.
        QCOMPARE(optical.size(), classic.size());
        for (const auto& [widget, rect] : classic) {
            // contains() comes first because at() throws for a missing key.
            QVERIFY2(optical.contains(widget) && optical.at(widget) == rect,
                     qPrintable(shape + ": " + widget->metaObject()->className() + " '" +
                                widget->objectName() + "' moved"));
        }
        choose_profile("Classic");
    }
}

// Each panel's lens is a step of Undo and Redo, one for each change (a
// value typed key by key, a drag of Highlight): Save after Undo writes
// glassgen's glass of the values before, after Redo of the values after.
void LensWindowTest::undo_and_redo_cover_each_panels_lens_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QStringList>("arguments");  // glassgen's for the shape's values
    QTest::addColumn<QStringList>("before");     // and for the lens before and after
    QTest::addColumn<QStringList>("after");
    const QStringList lens{"--profile", "squircle", "--bezel", "14", "--thickness", "18"};
    const QStringList circle{"circle", "--radius", "100"};
    // An empty "before" gives glassgen no profile, which has to equal the panel's Classic glass.
    QTest::newRow("circle profile") << "Circle"
                                    << "Profile" << circle << QStringList{}
                                    << QStringList{"--profile", "concave"};
    QTest::newRow("circle thickness")
        << "Circle"
        << "Thickness" << circle << lens
        << QStringList{"--profile", "squircle", "--bezel", "14", "--thickness", "25"};
    QTest::newRow("rounded rectangle highlight")
        << "Rounded Rectangle"
        << "Highlight" << QStringList{"rounded-rect", "--radius", "20", "--width", "200", "--height", "150"}
        << lens << lens + QStringList{"--highlight", "60"};
    QTest::newRow("ring index") << "Ring"
                                << "Index" << QStringList{"ring", "--radius", "80", "--ring-width", "40"}
                                << lens << lens + QStringList{"--index", "1.25"};
    // The body writes outline.txt, because the outline also has to be entered in the panel's
    // editor.
    QTest::newRow("close shape light") << "Close Shape"
                                       << "Light" << QStringList{"close-shape", "--commands", "outline.txt"}
                                       << lens + QStringList{"--highlight", "50"}
                                       << lens + QStringList{"--highlight", "50", "--light", "40"};
}

// Brings the panel to the "before" lens, makes one change, then goes back and forward once. At
// each stage the saved file is compared with a fresh glassgen run, and the preview with the image
// taken at that state.
void LensWindowTest::undo_and_redo_cover_each_panels_lens() {
    QFETCH(QString, shape);
    QFETCH(QString, what);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    if (shape != "Circle") {
        w_->choose_shape(shape);
    }
    if (shape == "Close Shape") {
        // Adds the last command to the three lines the editor already holds. The file below spells
        // out all four, and the curve ends at the starting point (100, 100).
        w_->add_line("close_shape_path_command_entry", "quadto(20, 150, 100, 100)");
        w_->write_text("outline.txt",
                       "move(100, 100)\nlineto(200, 200)\nlineto(100, 200)\nquadto(20, 150, 100, 100)\n");
    }
    // Return finishes the entry, so the line edit emits editingFinished. The thickness row types
    // in the same field twice, 18 here and 25 later, and one Undo has to go back to 18.
    const auto type = [this](const char* name, const QString& text) {
        w_->retype(name, text);
        QTest::keyClick(w_->widget<QLineEdit>(name), Qt::Key_Return);
    };
    if (before.contains("squircle")) {
        choose_profile("Squircle");
        type("bezel_entry", "14");
        type("thickness_entry", "18");
        if (before.contains("--highlight")) {
            w_->widget<QSlider>("highlight_slider")->setValue(50);
        }
    }
    // Read before the change so that one Undo can be shown to uncover the same step again. In the
    // thickness row the earlier step is also a thickness entry, so there the preview and the saved
    // file tell the two apart.
    const QString step_before = w_->app->undo_action->text();
    // Saves from the window, has glassgen make the same glass under another name, and compares the
    // bytes. The check for an empty result comes first, so that a glassgen run that made nothing
    // cannot match an empty read.
    const auto saved_is = [this, &arguments](const QStringList& lens) {
        w_->click("save_button");
        const QByteArray made = w_->glassgen(arguments + lens, "made.bin");
        QVERIFY(!made.isEmpty());
        QCOMPARE(WindowFixture::read_file(w_->path("glass_data.bin")), made);
    };
    saved_is(before);
    const QImage preview_before = w_->preview();

    if (what == "Profile") {
        choose_profile("Concave");
    } else if (what == "Thickness") {
        w_->retype("thickness_entry", "25");
    } else if (what == "Highlight") {
        auto* highlight = w_->widget<QSlider>("highlight_slider");
        // Holding the slider down makes the three values one drag. Were each value a step of its
        // own, Undo would go from 60 back to 40 and the comparison with the "before" glass would
        // fail.
        highlight->setSliderDown(true);
        for (int value : {20, 40, 60}) {
            highlight->setValue(value);
        }
        highlight->setSliderDown(false);
    } else if (what == "Index") {
        w_->retype("index_entry", "1.25");
    } else {
        w_->retype("light_entry", "40");
    }
    saved_is(after);
    const QImage preview_after = w_->preview();
    // Without a visible difference, the later comparisons could not tell Undo from an action that
    // does nothing.
    QVERIFY(preview_after != preview_before);
    QCOMPARE(w_->app->undo_action->text(), "Undo " + what + " in " + shape);

    w_->app->undo_action->trigger();
    QCOMPARE(w_->app->undo_action->text(), step_before);
    QCOMPARE(w_->preview(), preview_before);
    saved_is(before);
    w_->app->redo_action->trigger();
    QCOMPARE(w_->preview(), preview_after);
    saved_is(after);
}

// Undo of a lens step of a panel that is not shown puts that panel's lens
// back and leaves the preview of the panel shown.
void LensWindowTest::undo_of_a_panel_away_keeps_the_shown_preview() {
    // Made on Circle, which is shown at the start; the switch to Ring then leaves this step on top
    // of the undo history.
    choose_profile("Squircle");
    w_->choose_shape("Ring");
    const QImage ring = w_->preview();
    QCOMPARE(w_->app->undo_action->text(), QString("Undo Profile in Circle"));
    w_->app->undo_action->trigger();
    // Circle's widgets are away, so its lens is read from the panel object. The Ring preview is
    // compared after both Undo and Redo, since either could redraw the wrong panel.
    QCOMPARE(w_->app->circle.lens.profile(), glass::LensProfile::classic);
    QCOMPARE(w_->preview(), ring);
    w_->app->redo_action->trigger();
    QCOMPARE(w_->app->circle.lens.profile(), glass::LensProfile::squircle);
    QCOMPARE(w_->preview(), ring);
    // Coming back has to show the redone lens in the combo, not just hold it in the panel object.
    w_->choose_shape("Circle");
    QCOMPARE(w_->widget<QComboBox>("profile_combo")->currentText(), QString("Squircle"));
}

void LensWindowTest::save_and_preview_equal_glassgen_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QStringList>("arguments");  // glassgen's for the shape's values
    QTest::newRow("circle squircle") << "Circle"
                                     << "Squircle"
                                     << QStringList{"circle", "--radius", "100", "--profile", "squircle"};
    QTest::newRow("rounded rectangle circle")
        << "Rounded Rectangle"
        << "Circle" << QStringList{"rounded-rect", "--radius", "20",        "--width", "200",
                                   "--height",     "150",      "--profile", "circle"};
    QTest::newRow("ring concave") << "Ring"
                                  << "Concave" << QStringList{"ring", "--radius",  "80",     "--ring-width",
                                                              "40",   "--profile", "concave"};
}

// Changes all the lens values at once, then follows them through both saved files and the drawn
// preview. The lens options are added to the row's arguments, which already name the shape and
// profile.
void LensWindowTest::save_and_preview_equal_glassgen() {
    QFETCH(QString, shape);
    QFETCH(QString, profile);
    QFETCH(QStringList, arguments);
    if (shape != "Circle") {
        w_->choose_shape(shape);
    }
    const QImage classic = w_->preview();
    choose_profile(profile);
    w_->retype("bezel_entry", "14");
    w_->retype("thickness_entry", "18");
    w_->retype("index_entry", "1.7");
    w_->retype("light_entry", "120");
    w_->widget<QSlider>("highlight_slider")->setValue(80);
    QVERIFY(w_->preview() != classic);
    w_->click("save_button");

    const QStringList lens{"--bezel", "14",      "--thickness", "18",          "--index",
                           "1.7",     "--light", "120",         "--highlight", "80"};
    const QByteArray made = w_->glassgen(arguments + lens, "made.bin");
    QVERIFY(!made.isEmpty());
    QCOMPARE(WindowFixture::read_file(w_->path("glass_data.bin")), made);
    // glassgen was told to write made.bin and put the highlight beside it with ".highlight" before
    // the extension; Save names its pair the same way. The size check keeps two missing or nearly
    // empty files from counting as equal.
    const QByteArray light = WindowFixture::read_file(w_->path("made.highlight.bin"));
    QVERIFY(light.size() > 6);
    QCOMPARE(WindowFixture::read_file(w_->path("glass_data.highlight.bin")), light);

    // The preview draws the highlight as glassgen render does.
    const QByteArray png = w_->glassgen({"render", "glass_data.bin", "--at", "200,200"}, "render.png");
    QVERIFY(!png.isEmpty());
    QCOMPARE(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGBA8888), w_->preview());

    // Back to Classic: Save writes the classic glass and no highlight.
    choose_profile("Classic");
    w_->click("save_button");
    QVERIFY(!QFile::exists(w_->path("glass_data.highlight.bin")));
}

// Looks for parts of the message, which leaves the suggested thickness and the rest of the wording
// free. The second entry is not a number and has to be quoted back as typed.
void LensWindowTest::too_thick_names_the_thickness_that_fits() {
    choose_profile("Squircle");
    w_->retype("bezel_entry", "40");
    w_->retype("thickness_entry", "400");
    QVERIFY2(status().contains("at thickness 400") && status().contains("fits"), qPrintable(status()));
    w_->retype("thickness_entry", "abc");
    QVERIFY2(status().contains("Thickness 'abc'"), qPrintable(status()));
}

// The Close Shape, Custom Path and SVG panels take the same lens, and Save
// writes the glass and its highlight as glassgen does.
void LensWindowTest::path_and_svg_panels_save_what_glassgen_makes() {
    const QStringList lens{"--profile", "squircle", "--bezel", "6", "--thickness", "9", "--highlight", "70"};
    // Called after choose_shape for each panel, since the lens belongs to the panel and these
    // controls are those of the one shown.
    const auto set_lens = [this] {
        choose_profile("Squircle");
        w_->retype("bezel_entry", "6");
        w_->retype("thickness_entry", "9");
        w_->widget<QSlider>("highlight_slider")->setValue(70);
    };
    // Compares both files of one Save with glassgen's and requires that Save opens no dialog. The
    // record is cleared first because Browse's file dialog is kept in it too.
    const auto saved_as_glassgen = [this](const QStringList& arguments) {
        w_->dialogs.asked.clear();
        w_->click("save_button");
        QVERIFY2(w_->dialogs.asked.empty(),
                 qPrintable(w_->dialogs.asked.empty() ? QString() : w_->dialogs.asked.back().text));
        const QByteArray made = w_->glassgen(arguments, "made.bin");
        QVERIFY(!made.isEmpty());
        QCOMPARE(WindowFixture::read_file(w_->path("glass_data.bin")), made);
        const QByteArray light = WindowFixture::read_file(w_->path("made.highlight.bin"));
        QVERIFY(light.size() > 6);
        QCOMPARE(WindowFixture::read_file(w_->path("glass_data.highlight.bin")), light);
    };

    w_->choose_shape("Close Shape");
    w_->add_line("close_shape_path_command_entry", "quadto(20, 150, 100, 100)");
    set_lens();
    w_->write_text("outline.txt",
                   "move(100, 100)\nlineto(200, 200)\nlineto(100, 200)\nquadto(20, 150, 100, 100)\n");
    saved_as_glassgen(QStringList{"close-shape", "--commands", "outline.txt"} + lens);

    w_->choose_shape("Custom Path");
    w_->add_line("path_command_entry", "lineto(120, 40)");
    set_lens();
    QStringList lines;
    // Takes the commands and the stroke width from the panel itself, so the glassgen input
    // includes the lines the editor starts with as well as the one added above.
    for (const std::string& line : w_->app->custom_path.editor.lines()) {
        lines << QString::fromStdString(line);
    }
    w_->write_text("stroke.txt", lines.join('\n').toUtf8() + "\n");
    saved_as_glassgen(QStringList{"custom-path", "--stroke",
                                  QString::number(w_->app->custom_path.stroke_width()), "--commands",
                                  "stroke.txt"} +
                      lens);

    w_->write_text("shape.svg",
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"90\" height=\"60\">"
                   "<path d=\"M10 10 H60 A20 20 0 0 1 60 50 H10 Z\"/></svg>");
    w_->choose_shape("Load SVG");
    // The answer has to be queued before the click, because Browse asks for the file at once.
    w_->dialogs.queue_file(w_->path("shape.svg"));
    w_->click("svg_browse_button");
    set_lens();
    saved_as_glassgen(QStringList{"svg", "shape.svg"} + lens);
}

QTEST_MAIN(LensWindowTest)
#include "lens_window_test.moc"
