// The window keeps the designer's work: recipes saved and opened, the same
// bytes as glassgen make, panels that keep their values across shape
// changes, Undo and Redo, and lines that do not parse marked in the list.

#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QtTest>

#include "window_fixture.h"

using glass::ui::ScriptedDialogs;

namespace {

// Two outlines, so that picking one of them can be told from taking all. The first is a 10 by 10
// triangle; the second is larger and has a quadratic curve, and it is the one design() picks.
const QByteArray two_paths =
    "<svg xmlns=\"http://www.w3.org/2000/svg\">\n"
    "  <path d=\"M 0 0 L 10 0 L 10 10 Z\"/>\n"
    "  <path d=\"M 50 50 L 250 60 Q 300 200 150 250 Z\"/>\n"
    "</svg>\n";

// Compared exactly with the foreground of a marked list item, so a new shade in the window has to
// be repeated here.
QColor red() {
    return QColor(0xd9, 0x30, 0x25);
}

}  // namespace

// Drives a real window through its widgets and menu actions and checks what it shows, saves and
// reports. Each test works on a window of its own in w_, and file dialogs are answered from a
// queue that has to be filled before the action that asks. design() brings a panel to known
// values, which later steps expect to find again after a save, a shape change or an Undo.
class RecipeWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row, so no row sees the files
    // or undo steps of another. The three folders let glass of one file name come from the window,
    // the command line and a second window without one overwriting another.
    void init() {
        w_ = std::make_unique<WindowFixture>();
        w_->write_text("shape.svg", two_paths);
        QDir(w_->tmp.path()).mkpath("window");
        QDir(w_->tmp.path()).mkpath("cli");
        QDir(w_->tmp.path()).mkpath("again");
    }
    // Runs after every row, also after a failed one, so the window is gone before init() makes the
    // next.
    void cleanup() { w_.reset(); }

    // Qt Test pairs a slot with the one of the same name plus _data: the latter fills a table, and
    // the test then runs once for each row, reading it with QFETCH.
    void saved_glass_equals_glassgen_make_of_the_saved_recipe_data();
    void saved_glass_equals_glassgen_make_of_the_saved_recipe();
    void a_recipe_that_cannot_be_read_changes_nothing_data();
    void a_recipe_that_cannot_be_read_changes_nothing();
    void shape_changes_keep_every_panels_work();
    void undo_and_redo_command_lists_and_reset();
    void parametric_panels_show_and_restore_every_field_data();
    void parametric_panels_show_and_restore_every_field();
    void delete_leaves_no_line_selected();
    void lines_that_do_not_parse_are_marked();
    void recipe_dialogs_open_in_the_working_folder();

private:
    // Sets the panel of `shape` up as a designer would, through its widgets.
    void design(const QString& shape);
    // The answer is queued first, because the click is what asks for the file.
    void load_svg(const QString& name) {
        w_->dialogs.queue_file(w_->path(name));
        w_->click("svg_browse_button");
    }
    // setValue emits valueChanged as a drag would, so the window reacts to it. It also clamps to
    // the slider's range, so a test has to pass values inside it.
    void slide(int strength, int area) {
        w_->widget<QSlider>("distortion_slider")->setValue(strength);
        w_->widget<QSlider>("region_slider")->setValue(area);
    }
    // Takes the window as an argument because the round trip also saves from a second one.
    void save_recipe(WindowFixture& w, const QString& file) {
        w.dialogs.queue_file(file);
        w.app->save_recipe_action->trigger();
    }
    void open_recipe(WindowFixture& w, const QString& file) {
        w.dialogs.queue_file(file);
        w.app->open_recipe_action->trigger();
    }
    QString status(WindowFixture& w) const { return w.widget<QLabel>("status_label")->text(); }
    // Shortcuts reach only an active window, so a test calls this before its first keys().
    void activate() {
        w_->root.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w_->root));
    }
    // Ctrl+Z or Ctrl+Shift+Z with the focus outside the entry fields, which
    // undo their own typing.
    void keys(Qt::KeyboardModifiers modifiers) {
        w_->widget("shape_selector")->setFocus();
        QTest::keyClick(&w_->root, Qt::Key_Z, modifiers);
    }

    std::unique_ptr<WindowFixture> w_;
};

// The shape is chosen first because panels share widget names: radius_entry is the circle's, the
// rectangle's or the ring's, depending on the shape shown. The values differ from panel to panel
// (strengths 37, 73, 99, 20 and 30), so one that leaks into another panel is noticed. The panel
// stays the current one afterwards.
void RecipeWindowTest::design(const QString& shape) {
    w_->choose_shape(shape);
    if (shape == "Circle") {
        w_->retype("radius_entry", "30");
        slide(37, 61);
    } else if (shape == "Rounded Rectangle") {
        w_->retype("radius_entry", "9");
        w_->retype("width_entry", "41");
        w_->retype("height_entry", "27");
        slide(73, 19);
    } else if (shape == "Ring") {
        w_->retype("radius_entry", "25");
        w_->retype("width_entry", "11");
        slide(99, 3);
    } else if (shape == "Custom Path") {
        // The space in "move (1, 2)" makes the stroke parser refuse the line. It stays in the list
        // and in the recipe all the same, so the round trip also covers a line that is left out of
        // the glass.
        w_->add_line("path_command_entry", "move (1, 2)");
        w_->add_line("path_command_entry", "quadto(250, 50, 300, 200)");
        w_->retype("line_width_entry", "12");
    } else if (shape == "Close Shape") {
        // Goes after the three example lines and moves the left edge of the outline from x 100 to
        // x 60.
        w_->add_line("close_shape_path_command_entry", "lineto(60, 230)");
        slide(20, 90);
    } else if (shape == "Load SVG") {
        load_svg("shape.svg");
        auto* paths = w_->widget<QComboBox>("svg_path_combo");
        // The second path; "All paths" is the first entry.
        paths->setCurrentIndex(2);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the choice is announced by hand.
        emit paths->activated(2);
        w_->retype("svg_scale_entry", "150");
        slide(30, 80);
    }
}

// Six shapes by two file types give twelve rows, named like "Ring glass.c".
void RecipeWindowTest::saved_glass_equals_glassgen_make_of_the_saved_recipe_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("file");
    for (const char* shape :
         {"Circle", "Rounded Rectangle", "Ring", "Custom Path", "Close Shape", "Load SVG"}) {
        for (const char* file : {"glass.bin", "glass.c"}) {
            QTest::newRow((std::string(shape) + " " + file).c_str()) << shape << file;
        }
    }
}

// Save from the window, Save Recipe, glassgen make of that recipe: the same
// bytes. Then a second window opens the recipe as a designer would after
// quitting, and saves the same recipe and the same glass.
void RecipeWindowTest::saved_glass_equals_glassgen_make_of_the_saved_recipe() {
    QFETCH(QString, shape);
    QFETCH(QString, file);
    design(shape);
    w_->retype("save_path_entry", w_->path("window/" + file));
    w_->click("save_button");
    const QByteArray saved = w_->read_file(w_->path("window/" + file));
    QVERIFY(!saved.isEmpty());
    // Only error boxes count as a failure here: Load SVG has already asked for its file, so the
    // list of dialogs need not be empty.
    for (const ScriptedDialogs::Asked& asked : w_->dialogs.asked) {
        QVERIFY2(asked.kind != ScriptedDialogs::Kind::error, qPrintable(asked.text));
    }

    save_recipe(*w_, w_->path("r.json"));
    QVERIFY2(status(*w_).startsWith("Saved the recipe"), qPrintable(status(*w_)));
    const QByteArray recipe = w_->read_file(w_->path("r.json"));
    // The array of C source is named after the file, so both go to glass.c.
    QCOMPARE(w_->glassgen({"make", "r.json"}, "cli/" + file), saved);
    // The outline repeats the four lines and both slider values of design("Close Shape"), this
    // time without a recipe. Only the binary is compared, since direct.bin has another name than
    // glass.bin and C source would carry that name in its array.
    if (shape == "Close Shape" && file == "glass.bin") {
        // The new sliders reach the glass as glassgen's options do.
        w_->write_text("outline.txt",
                       "move(100, 100)\nlineto(200, 200)\nlineto(100, 200)\nlineto(60, 230)\n");
        QCOMPARE(
            w_->glassgen({"close-shape", "--commands", "outline.txt", "--strength", "20", "--area", "90"},
                         "cli/direct.bin"),
            saved);
    }

    // This window has a temporary folder of its own, so every path below is taken from the first
    // window's folder.
    WindowFixture again;
    open_recipe(again, w_->path("r.json"));
    // No shape was chosen in this window, so the recipe alone has to bring up the right panel.
    QCOMPARE(again.app->current_shape.get(), shape.toStdString());
    save_recipe(again, w_->path("again.json"));
    // Saving what was just opened must give the same bytes; a field dropped or changed on the way
    // in would show here.
    QCOMPARE(w_->read_file(w_->path("again.json")), recipe);
    // The file name stays the same and only the folder differs, which keeps the array name in C
    // source equal.
    again.retype("save_path_entry", w_->path("again/" + file));
    again.click("save_button");
    QCOMPARE(w_->read_file(w_->path("again/" + file)), saved);
}

// Each row gives a bad recipe and the start of the message it must cause. Only the start is fixed,
// so the JSON parser's own words after "not JSON: " are free.
void RecipeWindowTest::a_recipe_that_cannot_be_read_changes_nothing_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("line");
    // Left open on purpose: a row adds its fields and the closing brace.
    const QByteArray head = R"({"format": "velmora-glass-recipe", "version": 1, )";
    QTest::newRow("not json") << QByteArray("{") << "recipe 'bad.json': not JSON: ";
    QTest::newRow("wrong type") << head + R"("shape": "ring", "radius": 5, "ring-width": "x"})"
                                << "recipe 'bad.json': field 'ring-width': not a whole number: \"x\"";
    // The version is still 1, yet a field the circle does not know is refused and not skipped, so
    // a recipe is never opened with part of it ignored.
    QTest::newRow("newer field") << head + R"("shape": "circle", "radius": 5, "blur": 2})"
                                 << "recipe 'bad.json': field 'blur': unknown to a circle recipe";
}

void RecipeWindowTest::a_recipe_that_cannot_be_read_changes_nothing() {
    QFETCH(QByteArray, text);
    QFETCH(QString, line);
    // Neither a ring nor a circle recipe belongs to this panel, so a recipe applied halfway would
    // show as a change of shape.
    w_->choose_shape("Close Shape");
    const QStringList lines = w_->list_lines("close_shape_path_listbox");
    const qint64 key = w_->preview_key();
    w_->write_text("bad.json", text);
    w_->dialogs.queue_file(QStringLiteral("bad.json"));
    w_->app->open_recipe_action->trigger();

    // The file dialog comes first and the error box second. A failed QCOMPARE returns from the
    // test, so asked[1] below is read only when it exists.
    QCOMPARE(w_->dialogs.asked.size(), std::size_t{2});
    const ScriptedDialogs::Asked& box = w_->dialogs.asked[1];
    QVERIFY(box.kind == ScriptedDialogs::Kind::error);
    QVERIFY2(box.text.startsWith(line), qPrintable(box.text));
    // The message also goes to the status line, where other text may stand before it.
    QVERIFY(status(*w_).contains(line));
    QCOMPARE(w_->app->current_shape.get(), std::string("Close Shape"));
    QCOMPARE(w_->list_lines("close_shape_path_listbox"), lines);
    QCOMPARE(w_->preview_key(), key);
}

// All six panels are filled in one window before any is checked, so each has to survive the
// changes to those after it. The checks then go round in the same order, mixing entries, sliders
// and the labels beside the sliders.
void RecipeWindowTest::shape_changes_keep_every_panels_work() {
    for (const char* shape :
         {"Circle", "Rounded Rectangle", "Ring", "Custom Path", "Close Shape", "Load SVG"}) {
        design(shape);
    }
    // The SVG glass is placed elsewhere than the centre, then every panel is
    // visited again.
    w_->drag({200, 200}, {230, 190});
    const QPoint svg_centre(w_->app->preview.shape_centerX, w_->app->preview.shape_centerY);
    QCOMPARE(svg_centre, QPoint(230, 190));

    w_->choose_shape("Circle");
    QCOMPARE(w_->widget<QLineEdit>("radius_entry")->text(), QString("30"));
    QCOMPARE(w_->widget<QSlider>("distortion_slider")->value(), 37);
    QCOMPARE(w_->widget<QLabel>("region_display")->text(), QString("61"));
    // The drag belonged to the SVG glass; the circle is still at the centre it had.
    QCOMPARE(QPoint(w_->app->preview.shape_centerX, w_->app->preview.shape_centerY), QPoint(200, 200));
    w_->choose_shape("Rounded Rectangle");
    QCOMPARE(w_->widget<QLineEdit>("width_entry")->text(), QString("41"));
    QCOMPARE(w_->widget<QSlider>("distortion_slider")->value(), 73);
    w_->choose_shape("Ring");
    QCOMPARE(w_->widget<QLineEdit>("radius_entry")->text(), QString("25"));
    QCOMPARE(w_->widget<QSlider>("region_slider")->value(), 3);
    w_->choose_shape("Custom Path");
    // The three example lines, then the two from design(). The refused line keeps its space, as
    // the list holds what was typed.
    QCOMPARE(w_->list_lines("path_listbox"),
             (QStringList{"move(100, 100)", "lineto(200, 200)", "lineto(100, 200)", "move (1, 2)",
                          "quadto(250, 50, 300, 200)"}));
    QCOMPARE(w_->widget<QLineEdit>("line_width_entry")->text(), QString("12"));
    w_->choose_shape("Close Shape");
    QCOMPARE(w_->list_lines("close_shape_path_listbox"),
             (QStringList{"move(100, 100)", "lineto(200, 200)", "lineto(100, 200)", "lineto(60, 230)"}));
    QCOMPARE(w_->widget<QSlider>("distortion_slider")->value(), 20);
    QCOMPARE(w_->widget<QLabel>("region_display")->text(), QString("90"));
    w_->choose_shape("Load SVG");
    QCOMPARE(w_->widget<QLineEdit>("svg_file_entry")->text(), w_->path("shape.svg"));
    QCOMPARE(w_->widget<QComboBox>("svg_path_combo")->currentIndex(), 2);
    QCOMPARE(w_->widget<QLineEdit>("svg_scale_entry")->text(), QString("150"));
    QCOMPARE(QPoint(w_->app->preview.shape_centerX, w_->app->preview.shape_centerY), svg_centre);
    // Checked first because the next line dereferences it.
    QVERIFY(w_->app->load_svg.load_svg_glass);
    QCOMPARE(w_->preview(), w_->expected_preview(*w_->app->load_svg.load_svg_glass));
}

// Four steps are made on the Close Shape list (Add, Delete, Clear, Insert) and then undone in
// reverse order, each with one key press. The second half does the same for a Reset, which touches
// several fields at once.
void RecipeWindowTest::undo_and_redo_command_lists_and_reset() {
    activate();
    w_->choose_shape("Close Shape");
    const QStringList examples = w_->list_lines("close_shape_path_listbox");
    w_->add_line("close_shape_path_command_entry", "lineto(60, 230)");
    // Row 1 is "lineto(200, 200)", the middle one of the three examples.
    w_->widget<QListWidget>("close_shape_path_listbox")->setCurrentRow(1);
    w_->click("delete_button");
    const QStringList after_delete = w_->list_lines("close_shape_path_listbox");
    QCOMPARE(after_delete, (QStringList{"move(100, 100)", "lineto(100, 200)", "lineto(60, 230)"}));
    w_->click("clear_button");
    QVERIFY(w_->list_lines("close_shape_path_listbox").isEmpty());
    // Insert only puts text into the entry and adds no line, yet it is a step of its own and the
    // first to be undone.
    w_->choose_insert("end");

    keys(Qt::ControlModifier);  // the inserted "end" leaves the entry
    QVERIFY(w_->widget<QLineEdit>("close_shape_path_command_entry")->text().isEmpty());
    keys(Qt::ControlModifier);  // Clear
    QCOMPARE(w_->list_lines("close_shape_path_listbox"), after_delete);
    QVERIFY(status(*w_).contains("Clear in Close Shape"));
    keys(Qt::ControlModifier);  // Delete
    keys(Qt::ControlModifier);  // Add
    QCOMPARE(w_->list_lines("close_shape_path_listbox"), examples);
    // Two redos repeat Add and Delete. Clear is the next one in line and is not redone, so the
    // list is not empty.
    keys(Qt::ControlModifier | Qt::ShiftModifier);
    keys(Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w_->list_lines("close_shape_path_listbox"), after_delete);
    // OK makes the glass of the lines the list shows again.
    w_->click("ok_button");
    QVERIFY(w_->app->close_shape.close_shape_glass);
    // With the deleted lineto(200, 200) still in the outline, x would run from 60 to 200 and the
    // width would be 140.
    QCOMPARE(w_->app->close_shape.close_shape_glass->width(), 40);  // x from 60 to 100

    // Reset, undone: the circle's values and their glass come back.
    w_->choose_shape("Circle");
    w_->retype("radius_entry", "60");
    slide(40, 70);
    // A copy, because Reset replaces the circle's own glass.
    const glass::GlassBuffer before = *w_->app->circle.circle_glass;
    w_->click("reset_button");
    QCOMPARE(w_->widget<QLineEdit>("radius_entry")->text(), QString("100"));
    QCOMPARE(w_->widget<QSlider>("distortion_slider")->value(), 0);
    // One Undo brings back the radius and both sliders together, and the glass with them, without
    // a click on OK.
    keys(Qt::ControlModifier);
    QCOMPARE(w_->widget<QLineEdit>("radius_entry")->text(), QString("60"));
    QCOMPARE(w_->widget<QSlider>("distortion_slider")->value(), 40);
    QCOMPARE(w_->widget<QLabel>("region_display")->text(), QString("70"));
    QVERIFY(w_->app->circle.circle_glass && *w_->app->circle.circle_glass == before);
    keys(Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w_->widget<QLineEdit>("radius_entry")->text(), QString("100"));
    // A new step ends what could be redone.
    keys(Qt::ControlModifier);
    // The Undo just above has made a Redo available; this Reset has to drop it.
    w_->click("reset_button");
    QVERIFY(!w_->app->redo_action->isEnabled());
}

// Within a row, the fields of a recipe all have different values, so two that are swapped between
// widgets are noticed. Each slider is listed with its display label, which has to follow it.
void RecipeWindowTest::parametric_panels_show_and_restore_every_field_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("fields");     // the recipe's fields, as a recipe file holds them
    QTest::addColumn<QStringList>("shown");  // widget=value
    QTest::newRow("circle") << "Circle"
                            << R"("shape": "circle", "radius": 37, "strength": 12, "area": 34)"
                            << QStringList{"radius_entry=37", "distortion_slider=12", "distortion_display=12",
                                           "region_slider=34", "region_display=34"};
    QTest::newRow("rounded rectangle")
        << "Rounded Rectangle"
        << R"("shape": "rounded-rect", "radius": 9, "width": 41, "height": 27, "strength": 73, "area": 19)"
        << QStringList{"radius_entry=9",       "width_entry=41",   "height_entry=27",
                       "distortion_slider=73", "region_slider=19", "distortion_display=73",
                       "region_display=19"};
    QTest::newRow("ring") << "Ring"
                          << R"("shape": "ring", "radius": 25, "ring-width": 11, "strength": 99, "area": 3)"
                          << QStringList{"radius_entry=25", "width_entry=11",        "distortion_slider=99",
                                         "region_slider=3", "distortion_display=99", "region_display=3"};
}

// A recipe filled into a parametric panel is shown field by field and is
// the panel's recipe again; Reset gives the kind's defaults, and its Undo
// brings every field back.
void RecipeWindowTest::parametric_panels_show_and_restore_every_field() {
    QFETCH(QString, shape);
    QFETCH(QString, fields);
    QFETCH(QStringList, shown);
    // The text is parsed directly and no file is written. The row's fields are put between the
    // common head and the closing brace.
    const glass::GlassRecipe recipe = glass::parse_recipe(
        R"({"format": "velmora-glass-recipe", "version": 1, )" + fields.toStdString() + "}", "r.json");
    // The visitor takes the recipe by value, so decltype(r) is the plain type of the kind held,
    // and {} makes one with that kind's defaults.
    const glass::GlassRecipe defaults =
        std::visit([](auto r) { return glass::GlassRecipe(decltype(r){}); }, recipe);
    // The ending of the name selects the widget type: "distortion_slider=12" is read as a slider
    // with the number 12, while "_entry" and the display labels are compared as text.
    const auto shows_every_field = [&] {
        for (const QString& pair : shown) {
            const QString name = pair.section('=', 0, 0);
            const QString value = pair.section('=', 1);
            if (name.endsWith("_slider")) {
                QCOMPARE(w_->widget<QSlider>(name.toLatin1().constData())->value(), value.toInt());
            } else if (name.endsWith("_entry")) {
                QCOMPARE(w_->widget<QLineEdit>(name.toLatin1().constData())->text(), value);
            } else {
                QCOMPARE(w_->widget<QLabel>(name.toLatin1().constData())->text(), value);
            }
        }
    };
    activate();
    w_->choose_shape(shape);
    ShapePanel* panel = w_->app->current_panel();
    // Asked before fill(), which gets a recipe of the panel's own kind.
    QVERIFY(panel->takes(recipe));

    // fill() goes straight to the panel, without a dialog or a file. Reading the recipe back and
    // looking at the widgets are separate checks, as either could be right while the other is
    // stale.
    panel->fill(recipe);
    QVERIFY(panel->recipe() == recipe);
    shows_every_field();

    w_->click("reset_button");
    QVERIFY(panel->recipe() == defaults);
    // One Undo has to return to the filled recipe, not to the values the panel had when it was
    // first shown.
    keys(Qt::ControlModifier);
    QVERIFY(panel->recipe() == recipe);
    shows_every_field();
}

void RecipeWindowTest::delete_leaves_no_line_selected() {
    w_->choose_shape("Custom Path");
    auto* list = w_->widget<QListWidget>("path_listbox");
    list->setCurrentRow(1);
    w_->click("delete_button");
    // Qt by itself would make a neighbouring row current after the removal, and the next Delete
    // would take that one.
    QVERIFY(list->selectedItems().isEmpty());
    // A second Delete removes nothing nobody chose.
    w_->lines.clear();
    w_->click("delete_button");
    QCOMPARE(w_->list_lines("path_listbox"), (QStringList{"move(100, 100)", "lineto(100, 200)"}));
    // The console asks for a path command to be selected first, and says nothing else.
    QCOMPARE(w_->out(), QStringList{QString::fromUtf8("请先选择要删除的路径命令")});
}

void RecipeWindowTest::lines_that_do_not_parse_are_marked() {
    // Custom Path: a line the stroke parser refuses is marked when it is
    // added; OK makes the glass without it and names it.
    w_->choose_shape("Custom Path");
    w_->add_line("path_command_entry", "move (1, 2)");
    QListWidgetItem* refused = w_->widget<QListWidget>("path_listbox")->item(3);
    QCOMPARE(refused->foreground().color(), red());
    QVERIFY2(refused->toolTip().contains(QString::fromUtf8("未知命令格式")), qPrintable(refused->toolTip()));
    w_->click("ok_button");
    QVERIFY(w_->app->custom_path.custom_glass);
    QVERIFY2(status(*w_).startsWith("Line 4 is left out"), qPrintable(status(*w_)));

    // Close Shape: the preview stops at the line its parser refuses, marks
    // it and names it; the console line stays.
    w_->choose_shape("Close Shape");
    // This parser does not take an exponent, so 1e3 is refused although it is a valid number
    // elsewhere.
    w_->add_line("close_shape_path_command_entry", "lineto(1e3, 5)");
    w_->lines.clear();
    w_->click("ok_button");
    QListWidgetItem* stopped = w_->widget<QListWidget>("close_shape_path_listbox")->item(3);
    QCOMPARE(stopped->foreground().color(), red());
    QVERIFY(stopped->toolTip().contains("lineto(1e3, 5)"));
    QVERIFY2(status(*w_).startsWith("Line 4 does not parse"), qPrintable(status(*w_)));
    QVERIFY(w_->out().contains(
        QString::fromUtf8("解析命令 lineto(1e3, 5) 时出错: 无法解析命令: lineto(1e3, 5)")));
    // Lines before the refused one were read and carry no mark.
    QVERIFY(w_->widget<QListWidget>("close_shape_path_listbox")->item(0)->toolTip().isEmpty());
    // Taking the line out ends the mark.
    w_->widget<QListWidget>("close_shape_path_listbox")->setCurrentRow(3);
    w_->click("delete_button");
    w_->click("ok_button");
    QVERIFY(w_->app->close_shape.close_shape_glass);
    // With row 3 gone, item(2) is the last line, and no mark has moved on to it.
    QVERIFY(w_->widget<QListWidget>("close_shape_path_listbox")->item(2)->toolTip().isEmpty());
}

// Save Recipe... and Open Recipe... open in the working folder (once named
// as a file, it opened its parent with the folder's name as the name); Save
// Recipe suggests a name after the glass.
void RecipeWindowTest::recipe_dialogs_open_in_the_working_folder() {
    // An empty answer stands for a cancelled dialog: no file is saved or opened, but the request
    // with its initial path is still recorded.
    w_->dialogs.queue_file(std::nullopt);
    w_->app->save_recipe_action->trigger();
    QCOMPARE(w_->dialogs.asked.back().request.initial_path, QDir::current().filePath("glass_data.json"));
    w_->dialogs.queue_file(std::nullopt);
    w_->app->open_recipe_action->trigger();
    QCOMPARE(w_->dialogs.asked.back().request.initial_path, QDir::currentPath());
    // The path has to be an existing folder, since a dialog would treat the last part of anything
    // else as a file name.
    QVERIFY(QFileInfo(w_->dialogs.asked.back().request.initial_path).isDir());
}

// Makes the QApplication that widgets need and runs the slots. The moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(RecipeWindowTest)
#include "recipe_window_test.moc"
