/*
 * Drives the Load SVG panel through its real widgets and checks that the panel's glass, the
 * preview, the saved glass file and the saved recipe agree with one another. The expected glass
 * comes either from the path and field classes called directly or from glassgen given the same
 * options, so the panel is not compared with itself. A typical test writes an SVG, queues its path
 * as the answer to the file dialog, clicks Browse, moves widgets and then compares bytes and
 * pixels. The window fixture is the state the helpers share. A dialog's answer has to be queued
 * before the click that asks for it.
 */
#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSlider>
#include <QtTest>
#include <array>

#include "fields/glass_generator.h"
#include "outlines/shape_renderer.h"
#include "outlines/vector_path.h"
#include "svg/svg_import.h"
#include "window_fixture.h"

using glass::ui::ScriptedDialogs;

namespace {

// Three outlines, of which the third starts with L instead of M. The reader still counts it as a
// path, so tests expect three entries, although an outline without a starting move makes no glass
// when it is chosen. The first one, a closed shape with a curve, is what a plain load previews.
const QByteArray three_paths =
    "<svg xmlns=\"http://www.w3.org/2000/svg\">\n"
    "  <path d=\"M 50 50 L 250 60 Q 300 200 150 250 Z\"/>\n"
    "  <path d=\"M 0 0 L 10 0 L 10 10 Z\"/>\n"
    "  <path d=\"L 5 5 L 9 9\"/>\n"
    "</svg>\n";

// The glass of outline lines, straight from the path model and the field.
std::optional<glass::GlassBuffer> outline_glass(const std::vector<std::string>& lines, double max_ratio,
                                                double region) {
    // Callers pass the panel's values already converted: strength divided by 500 and area divided
    // by 100. Strength 40 with area 70 becomes a max_ratio of 0.08 and a region of 0.7. A change
    // of either conversion in the panel shows up as different bytes in the tests that use this
    // helper.
    glass::VectorPath path;
    for (const std::string& line : lines) {
        path.add_command(glass::VectorPath::parse_command_string(line));
    }
    // The result is optional, so callers test it before they dereference it. Besides the outline
    // and the two values, the field gets a fixed 400 by 400 canvas and a zero third argument.
    return glass::GlassGenerator::generate_close_shape_glass(
        glass::GlassRenderer(400, 400).get_close_shape_alpha(path, max_ratio, 0, region));
}

}  // namespace

// Qt Test runs init and cleanup around each test function, and around each row when a slot of the
// same name ending in _data supplies rows. No row therefore sees the files, the undo history or
// the widget values another one left.
class SvgPanelTest : public QObject {
    Q_OBJECT

private slots:
    // The file is written first and the panel chosen second, but nothing is loaded. Tests begin
    // with an empty file entry, and the first load they make is also the first value step that
    // Undo can take back.
    void init() {
        w_ = std::make_unique<WindowFixture>();
        w_->write_text("shape.svg", three_paths);
        w_->choose_shape("Load SVG");
    }
    void cleanup() { w_.reset(); }

    void entering_without_a_load_makes_no_glass();
    void browse_loads_and_confirm_previews_with_the_sliders();
    void confirm_needs_an_existing_file_data();
    void confirm_needs_an_existing_file();
    void show_path_and_copy();
    void save_equals_glassgen();
    void sliders_survive_a_shape_change_and_regenerate();
    void a_load_without_a_drawing_leaves_nothing_of_the_previous_file_data();
    void a_load_without_a_drawing_leaves_nothing_of_the_previous_file();
    void a_stop_shows_the_plain_pattern();
    void save_and_save_recipe_write_the_named_file();
    void a_file_deleted_and_written_again_is_followed_data();
    void a_file_deleted_and_written_again_is_followed();
    void undo_and_redo_cover_each_svg_value_data();
    void undo_and_redo_cover_each_svg_value();
    void undo_and_redo_cover_the_lens_and_crop_data();
    void undo_and_redo_cover_the_lens_and_crop();
    void a_drag_of_a_slider_is_one_step();
    void two_drags_of_a_slider_are_two_steps();
    void crop_to_page_cuts_what_lies_past_the_page();
    void scale_regenerates_once_the_typing_pauses();
    void strokes_take_what_the_drawing_strokes();
    void ticked_elements_and_a_layer_are_the_glass_together();
    void slider_steps_reuse_the_pieces();
    void outline_that_makes_no_glass_is_named_in_the_status_bar_data();
    void outline_that_makes_no_glass_is_named_in_the_status_bar();
    void path_and_scale_choose_the_glass_that_save_writes();
    void a_bad_scale_is_named_and_keeps_the_preview();
    void many_paths_are_listed_up_to_a_bound();
    void the_row_keeps_its_natural_width();
    void all_paths_saves_what_glassgen_makes_of_the_whole_drawing();
    void a_glass_too_strong_names_and_fits_its_strength();
    void a_changed_artwork_file_is_followed();
    void an_outline_without_area_is_the_header_alone_as_in_close_shape();

private:
    // Gives the panel inside the window, so that tests can compare its own state with what the
    // widgets show. The reference belongs to the window of the current test and must not be kept
    // past cleanup.
    SvgPanel& panel() { return w_->app->load_svg; }
    // The answer is queued before the click because the click itself opens the scripted dialog,
    // which takes the queued path. The panel has finished reading when this returns, so callers
    // check the glass on the next line without waiting.
    void load(const QString& name) {
        w_->dialogs.queue_file(w_->path(name));
        w_->click("svg_browse_button");
    }
    // The preview of a glass 0 wide and 0 high, which is the pattern with nothing bent. Tests
    // compare with it to show that no glass is left on screen, which is stronger than finding the
    // panel's glass gone.
    QImage plain() const { return w_->expected_preview(glass::GlassBuffer::zeroed(0, 0)); }
    QString status() const { return w_->widget<QLabel>("status_label")->text(); }
    // Queues the target file and then triggers the menu action, in the same order as load. Tests
    // look at the disk afterwards: when the panel has no recipe to give, they expect no file of
    // that name.
    void save_recipe(const QString& file) {
        w_->dialogs.queue_file(file);
        w_->app->save_recipe_action->trigger();
    }
    // Owned by the test and replaced in init. Destroying it in cleanup ends the window before the
    // next row builds its own.
    std::unique_ptr<WindowFixture> w_;
};

// There is nothing to do in this test, since init has already shown the panel. The Chinese text
// says that there are no path commands, and it is printed instead of making a glass while the file
// entry is empty.
void SvgPanelTest::entering_without_a_load_makes_no_glass() {
    QVERIFY(w_->out().contains(QString::fromUtf8("没有路径命令")));
    QVERIFY(!panel().load_svg_glass);
    QVERIFY(w_->widget<QLineEdit>("svg_file_entry")->text().isEmpty());
}

void SvgPanelTest::browse_loads_and_confirm_previews_with_the_sliders() {
    w_->widget<QSlider>("distortion_slider")->setValue(20);
    // The key is taken after the slider moved and before the load, so a different key afterwards
    // can come from the load alone and not from the strength step.
    const qint64 key = w_->preview_key();
    load("shape.svg");
    const auto& asked = w_->dialogs.asked.back();
    QVERIFY(asked.kind == ScriptedDialogs::Kind::open_file);
    QCOMPARE(asked.request.title, QString("Select SVG File"));
    QCOMPARE(asked.request.filters, (QStringList{"SVG files (*.svg)", "All files (*)"}));
    QCOMPARE(w_->widget<QLineEdit>("svg_file_entry")->text(), w_->path("shape.svg"));
    QCOMPARE(panel().parsed_svg->paths.size(), std::size_t{3});
    // Browse previews what Save would write, with the panel's values.
    const auto browsed = outline_glass(panel().commands, 20 / 500.0, 0.0);
    QVERIFY(browsed && panel().load_svg_glass && *panel().load_svg_glass == *browsed);
    QVERIFY(w_->preview_key() != key);
    QCOMPARE(w_->preview(), w_->expected_preview(*browsed));

    // The sliders preview as they move, without Confirm.
    w_->widget<QSlider>("distortion_slider")->setValue(40);
    // Two moves lead to one state, and the expected glass uses both new values: 40 / 500 = 0.08
    // and 70 / 100 = 0.7. Nothing was confirmed in between, so a panel that waited for Confirm
    // would still hold the glass of strength 20 and area 0.
    w_->widget<QSlider>("region_slider")->setValue(70);
    QCOMPARE(w_->widget<QLabel>("distortion_display")->text(), QString("40"));
    const auto moved = outline_glass(panel().commands, 40 / 500.0, 70 / 100.0);
    QVERIFY(moved && panel().load_svg_glass && *panel().load_svg_glass == *moved);
    QCOMPARE(w_->preview(), w_->expected_preview(*moved));
    // Cleared so that the first four lines of output are those of Confirm. Without this the lines
    // printed by the load and the slider moves would come first, and the comparison of the first
    // four would fail.
    w_->lines.clear();
    w_->click("confirm_button");

    QCOMPARE(w_->out().mid(0, 4), (QStringList{"Confirming SVG settings:", "  File: " + w_->path("shape.svg"),
                                               "  Effect Strength: 40%", "  Effect Area: 70%"}));
    // Confirm makes the glass again from unchanged values, so the expected bytes are those of the
    // slider moves above. It adds the printed summary and must not alter the result.
    const auto expected = outline_glass(panel().commands, 40 / 500.0, 70 / 100.0);
    QVERIFY(expected && panel().load_svg_glass);
    QVERIFY(*panel().load_svg_glass == *expected);
    QCOMPARE(w_->preview(), w_->expected_preview(*expected));
}

void SvgPanelTest::confirm_needs_an_existing_file_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("warned");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("missing") << "missing.svg" << true;
    // The dot names a folder that exists, so it gets past the check that turns away the empty and
    // the missing name. The read then fails, which gives an Error box in place of the Warning box.
    QTest::newRow("a folder is read, and fails") << "." << false;
}

void SvgPanelTest::confirm_needs_an_existing_file() {
    QFETCH(QString, typed);
    QFETCH(bool, warned);
    w_->retype("svg_file_entry", typed);
    // The typing may print lines of its own. Clearing them here makes the empty output below mean
    // that the warning came before Confirm printed anything about its settings.
    w_->lines.clear();
    w_->click("confirm_button");
    if (warned) {
        QCOMPARE(w_->dialogs.asked.size(), std::size_t{1});
        QCOMPARE(w_->dialogs.asked[0].title, QString("Warning"));
        QCOMPARE(w_->dialogs.asked[0].text, QString("Please select a valid SVG file first"));
        QVERIFY(w_->out().isEmpty());
    } else {
        // Confirm reads the file named, as Enter does.
        QCOMPARE(w_->dialogs.asked.size(), std::size_t{1});
        QCOMPARE(w_->dialogs.asked[0].title, QString("Error"));
        QVERIFY(w_->dialogs.asked[0].text.startsWith("Failed to load SVG file: "));
        // A failed read must leave no glass behind, although the name passed the test for
        // existence.
        QVERIFY(!panel().load_svg_glass);
    }
}

void SvgPanelTest::show_path_and_copy() {
    w_->click("show_path_button");
    // Before a load the button answers with a message box and opens no window, so the two windows
    // counted below come from the two presses after the load.
    QCOMPARE(w_->dialogs.asked.back().text, QString("No SVG file loaded. Please select an SVG file first."));
    load("shape.svg");
    w_->click("show_path_button");
    w_->click("show_path_button");
    const auto windows = w_->root.findChildren<QDialog*>("svg_paths_window");
    QCOMPARE(windows.size(), 2);  // a new window per press
    QDialog* window = windows.front();
    QCOMPARE(window->windowTitle(), QString("SVG Vector Paths"));
    QCOMPARE(window->findChild<QLabel*>("svg_paths_heading")->text(), QString("Found 3 VectorPath(s)"));
    auto* text = window->findChild<QPlainTextEdit*>("svg_paths_text");
    QVERIFY(text->isReadOnly());
    // The expected report is built from the paths and elements the panel parsed, so the window is
    // checked against the same data the Path list uses. Three rules of 60 dashes are expected, one
    // for each path.
    QCOMPARE(text->toPlainText(), QString::fromStdString(glass::svg_paths_report(
                                      panel().parsed_svg->paths, panel().parsed_svg->elements)));
    QVERIFY(text->toPlainText().startsWith("VectorPath 1:\n  Element: <path>\n"));
    QCOMPARE(text->toPlainText().count(QString(60, '-')), 3);

    QTest::mouseClick(window->findChild<QPushButton*>("copy_button"), Qt::LeftButton);
    // The copied text comes from a different function than the report in the window: it is given
    // the paths without their elements. Comparing the clipboard with the visible text would
    // therefore be the wrong check.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QString::fromStdString(glass::svg_paths_copy_text(panel().parsed_svg->paths)));
    QCOMPARE(w_->dialogs.asked.back().title, QString("Info"));
    QCOMPARE(w_->dialogs.asked.back().text, QString("VectorPath information copied to clipboard!"));
}

void SvgPanelTest::save_equals_glassgen() {
    // Save without a loaded file asks for one. This comes before the load so that the refusal is
    // seen in a window that never held a glass.
    w_->click("save_button");
    QCOMPARE(w_->dialogs.asked.back().text, QString("Please load or enter SVG path commands"));
    load("shape.svg");
    w_->widget<QSlider>("distortion_slider")->setValue(60);
    w_->widget<QSlider>("region_slider")->setValue(50);
    w_->lines.clear();
    w_->click("save_button");
    QCOMPARE(w_->out().back(), QString::fromUtf8("SVG玻璃数据已保存为二进制文件到: glass_data.bin"));
    // No path is named here, and the panel has not been asked for one either, so the default
    // choice of both sides is compared as well. The strength and area are passed as the slider
    // numbers, without the division the direct field call needs.
    const QByteArray cli = w_->glassgen({"svg", "shape.svg", "--strength", "60", "--area", "50"}, "cli.bin");
    QVERIFY(!cli.isEmpty());
    QCOMPARE(w_->read_file(w_->path("glass_data.bin")), cli);
}

void SvgPanelTest::sliders_survive_a_shape_change_and_regenerate() {
    load("shape.svg");
    w_->widget<QSlider>("distortion_slider")->setValue(25);
    w_->choose_shape("Ring");
    // The reset is called while Ring is shown, so it is expected to leave the values of the hidden
    // SVG panel alone. Back in Load SVG the strength is still 25, and the glass made on entry uses
    // 25 / 500 = 0.05.
    w_->app->reset_values();
    w_->choose_shape("Load SVG");
    QCOMPARE(w_->widget<QSlider>("distortion_slider")->value(), 25);
    QCOMPARE(w_->widget<QLabel>("distortion_display")->text(), QString("25"));
    const auto expected = outline_glass(panel().commands, 25 / 500.0, 0.0);
    QVERIFY(panel().load_svg_glass && *panel().load_svg_glass == *expected);
    QCOMPARE(w_->preview(), w_->expected_preview(*expected));
}

// Browse to a file that cannot be read, or holds nothing to draw: the
// glass, the Path list and the preview of the previous file go, the status
// bar says why, and Save and Save Recipe write nothing.
void SvgPanelTest::a_load_without_a_drawing_leaves_nothing_of_the_previous_file_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("status");
    // Tells the two kinds of failure apart. A drawing that parses but holds nothing to draw is
    // explained in the status bar alone, while a file that cannot be read also raises an Error
    // box.
    QTest::addColumn<bool>("boxed");
    QTest::newRow("text alone") << QByteArray("<svg><text x='5' y='20'>Velmora</text></svg>")
                                << "next.svg: nothing to draw as glass: 1 <text>; turn text into paths "
                                   "in the editor"
                                << false;
    QTest::newRow("a picture alone") << QByteArray("<svg><image href='a.png' width='9' height='9'/></svg>")
                                     << "next.svg: nothing to draw as glass: 1 <image>" << false;
    QTest::newRow("empty drawing")
        << QByteArray("<svg/>")
        << "'next.svg' holds no path, rect, circle, ellipse, line, polyline or polygon to draw, so it "
           "makes no glass"
        << false;
    // The length is given because the bytes contain zeros: a constructor that reads up to the
    // first zero would keep three of the six. The first two bytes are the little-endian UTF-16
    // byte order mark and cannot occur in UTF-8.
    QTest::newRow("not UTF-8") << QByteArray("\xff\xfe<\0s\0", 6) << "Failed to load SVG file: " << true;
}

void SvgPanelTest::a_load_without_a_drawing_leaves_nothing_of_the_previous_file() {
    QFETCH(QByteArray, text);
    QFETCH(QString, status);
    QFETCH(bool, boxed);
    load("shape.svg");
    QVERIFY(panel().load_svg_glass);
    w_->write_text("next.svg", text);
    // Forgets the dialogs of the first load, so that the last one asked, if there is one, belongs
    // to next.svg.
    w_->dialogs.asked.clear();
    load("next.svg");
    // The fetched text is a local named status that hides the helper method, hence the explicit
    // this.
    QVERIFY2(this->status().startsWith(status), qPrintable(this->status()));
    // The emptiness test stands first because asking for the last dialog of an empty list is not
    // allowed. For the rows without a box the list may well be empty at this point.
    QCOMPARE(!w_->dialogs.asked.empty() && w_->dialogs.asked.back().title == "Error", boxed);
    QVERIFY(!panel().load_svg_glass);
    QVERIFY(panel().get_svg_commands().empty());
    auto* combo = w_->widget<QComboBox>("svg_path_combo");
    // One row stays in the list even without paths, and the list is disabled so that it cannot be
    // chosen.
    QCOMPARE(combo->count(), 1);
    QVERIFY(!combo->isEnabled());
    QCOMPARE(w_->preview(), plain());

    w_->click("save_button");
    QCOMPARE(w_->dialogs.asked.back().text, QString("Please load or enter SVG path commands"));
    // Nothing was saved earlier in this test, so a file here could come only from the refused
    // Save.
    QVERIFY(!QFile::exists(w_->path("glass_data.bin")));
    save_recipe(w_->path("next.json"));
    QVERIFY(!QFile::exists(w_->path("next.json")));
    QVERIFY(!panel().recipe());
}

// A glass the file cannot make (too large at this scale, too strong): the
// preview shows the plain pattern, not the glass of the values before.
void SvgPanelTest::a_stop_shows_the_plain_pattern() {
    w_->widget<QSlider>("distortion_slider")->setValue(40);
    load("shape.svg");
    QVERIFY(panel().load_svg_glass);
    QVERIFY(w_->preview() != plain());
    // 100000 percent is a scale of 1000, which turns an outline about 200 units wide into one of
    // some 200000 pixels. Enter applies the value at once, so the glass can be checked without
    // waiting for the typing pause.
    w_->retype("svg_scale_entry", "100000");
    QTest::keyClick(w_->widget<QLineEdit>("svg_scale_entry"), Qt::Key_Return);
    QVERIFY(!panel().load_svg_glass);
    QVERIFY2(!status().isEmpty(), "the stop is named");
    QCOMPARE(w_->preview(), plain());
    // Going back to 100 brings the glass again without a new load, so a stop must not discard the
    // parsed drawing.
    w_->retype("svg_scale_entry", "100");
    QTest::keyClick(w_->widget<QLineEdit>("svg_scale_entry"), Qt::Key_Return);
    QVERIFY(panel().load_svg_glass);

    // The second kind of stop. The large rectangle still makes a glass at the strength of 40 set
    // above with the area at 0, and loses it once both sliders stand at 100.
    w_->write_text("big.svg", "<svg><rect x='0' y='0' width='600' height='500'/></svg>");
    load("big.svg");
    QVERIFY(panel().load_svg_glass);
    w_->widget<QSlider>("distortion_slider")->setValue(100);
    w_->widget<QSlider>("region_slider")->setValue(100);
    QVERIFY(!panel().load_svg_glass);
    QCOMPARE(w_->preview(), plain());
}

// Save and Save Recipe are of the file "SVG File:" names: after Browse to
// another file its glass and recipe; a name typed and not yet read, or a
// file that failed, writes nothing and keeps the earlier files.
void SvgPanelTest::save_and_save_recipe_write_the_named_file() {
    w_->write_text("other.svg", "<svg><circle cx='40' cy='40' r='30'/></svg>");
    load("shape.svg");
    // The second load comes without a save in between. Whatever Save and the recipe write from
    // here on has to name other.svg, and a leftover of the first load would show in the bytes or
    // in the recipe text.
    load("other.svg");
    w_->click("save_button");
    const QByteArray cli = w_->glassgen({"svg", "other.svg"}, "cli.bin");
    QVERIFY(!cli.isEmpty());
    QCOMPARE(w_->read_file(w_->path("glass_data.bin")), cli);
    save_recipe(w_->path("other.json"));
    const QByteArray recipe = w_->read_file(w_->path("other.json"));
    QVERIFY2(recipe.contains("other.svg") && !recipe.contains("shape.svg"), recipe.constData());

    // Typed, not read: the preview and Save have no glass of it.
    w_->retype("svg_file_entry", w_->path("shape.svg"));
    // Typing a name drops the glass straight away. Otherwise the entry would name one file while
    // the preview and Save still held the glass of another.
    QVERIFY(!panel().load_svg_glass);
    QCOMPARE(w_->preview(), plain());
    QVERIFY(status().contains("press Enter or Confirm"));
    w_->click("save_button");
    QVERIFY(w_->dialogs.asked.back().text.contains("is not read yet"));
    // The bytes are still those of other.svg: a refused Save leaves the file on disk as it was,
    // neither emptied nor removed.
    QCOMPARE(w_->read_file(w_->path("glass_data.bin")), cli);
    save_recipe(w_->path("typed.json"));
    QVERIFY(!QFile::exists(w_->path("typed.json")));
    // Enter reads it, and Save writes its glass.
    QTest::keyClick(w_->widget<QLineEdit>("svg_file_entry"), Qt::Key_Return);
    QVERIFY(panel().load_svg_glass);
    w_->click("save_button");
    QCOMPARE(w_->read_file(w_->path("glass_data.bin")), w_->glassgen({"svg", "shape.svg"}, "shape.bin"));

    // A file that fails: nothing is written over the last save.
    const QByteArray saved = w_->read_file(w_->path("glass_data.bin"));
    w_->write_text("broken.svg", "<svg><rect");
    load("broken.svg");
    w_->click("save_button");
    QCOMPARE(w_->read_file(w_->path("glass_data.bin")), saved);
    save_recipe(w_->path("broken.json"));
    QVERIFY(!QFile::exists(w_->path("broken.json")));
}

void SvgPanelTest::outline_that_makes_no_glass_is_named_in_the_status_bar_data() {
    QTest::addColumn<QByteArray>("d");
    QTest::addColumn<QString>("reason");
    // 5000 digits make a number far beyond the largest double, which is about 1.8e308. The message
    // quotes 40 of them and then dots, so the status line stays readable.
    QTest::newRow("number too large for a coordinate")
        << "M 0 0 L " + QByteArray(5000, '7') + " 0 L 50 50 Z"
        << "path 1 <path> holds a number too large for a coordinate: '" + QString(40, '7') + "...'";
    // The Chinese part comes from the path check and says that validation failed because a path
    // must begin with a move command. The panel adds the number and the element in front of it.
    QTest::newRow("no starting move")
        << QByteArray("L 5 5 L 9 9 Z")
        << QString::fromUtf8("path 1 <path>: 路径验证失败: 路径必须以move命令开始");
    // The value closes the d attribute itself and opens another one. Put between the quotes of the
    // test's template, it becomes a path with d="M 5 5 H 90 V 90 Z" and fill="none".
    QTest::newRow("no fill")
        << QByteArray("M 5 5 H 90 V 90 Z\" fill=\"none")
        << "path 1 <path> shows no fill (none, transparent or hidden; strokes are not glass)";
}

void SvgPanelTest::outline_that_makes_no_glass_is_named_in_the_status_bar() {
    QFETCH(QByteArray, d);
    QFETCH(QString, reason);
    // The row's text is pasted into the attribute as it is, without escaping, which the row for a
    // path without fill depends on.
    w_->write_text("bad.svg", "<svg><path d=\"" + d + "\"/></svg>");
    load("bad.svg");
    w_->click("confirm_button");
    QVERIFY(!panel().load_svg_glass);
    const QString status = w_->widget<QLabel>("status_label")->text();
    QVERIFY2(status.startsWith("'" + w_->path("bad.svg") + "' " + reason), qPrintable(status));
    // The bound matters for the row with 5000 digits, where a message quoting the whole number
    // would flood the status bar.
    QVERIFY(status.size() < 300);
    QVERIFY(w_->widget<QWidget>("svg_file_entry")->styleSheet().contains("border"));

    // A good file afterwards has to take the red flag back: the border on the file entry must go
    // together with the error that caused it.
    load("shape.svg");
    w_->click("confirm_button");
    QVERIFY(panel().load_svg_glass);
    QVERIFY(!w_->widget<QWidget>("svg_file_entry")->styleSheet().contains("border"));
}

void SvgPanelTest::path_and_scale_choose_the_glass_that_save_writes() {
    w_->write_text("two.svg",
                   "<svg><circle cx='50' cy='50' r='40'/><g transform='rotate(30)'>"
                   "<rect id='frame' x='40' y='10' width='60' height='30' rx='6'/></g></svg>");
    load("two.svg");
    auto* combo = w_->widget<QComboBox>("svg_path_combo");
    // Row 0 is All paths, so row n of the list stands for path n counted from 1, and for index n -
    // 1 inside the panel. After a load row 1 is current, which is the first path.
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->itemText(0), QString("All paths"));
    QCOMPARE(combo->itemText(2), QString("2: <rect id=\"frame\">"));
    QCOMPARE(combo->currentIndex(), 1);
    w_->widget<QSlider>("distortion_slider")->setValue(30);
    w_->widget<QSlider>("region_slider")->setValue(90);
    w_->lines.clear();
    combo->setFocus();
    // Down moves from row 1 to row 2, which the panel reports as path index 1. The key goes to the
    // focused list, so the choice takes the same way as a user's.
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(panel().chosen_svg_path(), std::size_t{1});
    QCOMPARE(w_->out().first(), QString("Chosen path: 2 of 2, <rect id=\"frame\">"));
    // Choosing a path previews it at once.
    QVERIFY(panel().load_svg_glass);
    QCOMPARE(w_->preview(), w_->expected_preview(*panel().load_svg_glass));
    // The outline lines are those of the path and scale chosen last, kept
    // over slider steps and made again for another path or scale.
    const auto lines_at = [this](std::size_t path, double scale) {
        return glass::choose_svg_path(panel().parsed_svg->paths, panel().parsed_svg->elements, {path, scale})
            .lines;
    };
    QVERIFY(!panel().commands.empty());
    QCOMPARE(panel().commands, lines_at(1, 1.0));
    w_->widget<QSlider>("distortion_slider")->setValue(31);
    QCOMPARE(panel().commands, lines_at(1, 1.0));

    // There is no Enter and no pause between the typing and the click, so Save itself has to take
    // up the typed scale. A Save that used the last glass made would write the one of scale 1.0.
    w_->retype("svg_scale_entry", "250");
    w_->click("save_button");
    QCOMPARE(panel().commands, lines_at(1, 2.5));
    QVERIFY(panel().commands != lines_at(1, 1.0));
    // The same choice in the terms of glassgen: paths count from 1, and the scale is a factor.
    // Path index 1 at 250 percent is written as path 2 and scale 2.5.
    const QByteArray cli = w_->glassgen(
        {"svg", "two.svg", "--path", "2", "--scale", "2.5", "--strength", "31", "--area", "90"}, "cli.bin");
    QVERIFY(!cli.isEmpty());
    QCOMPARE(w_->read_file(w_->path("glass_data.bin")), cli);
    QCOMPARE(w_->preview(), w_->expected_preview(*panel().load_svg_glass));

    // The choice and the scale survive a shape change.
    w_->choose_shape("Circle");
    w_->choose_shape("Load SVG");
    QCOMPARE(w_->widget<QComboBox>("svg_path_combo")->currentIndex(), 2);
    QCOMPARE(w_->widget<QLineEdit>("svg_scale_entry")->text(), QString("250"));
    // Entering the panel again makes the glass from the kept choice, and its bytes must equal
    // those saved before the change of shape.
    QVERIFY(panel().load_svg_glass);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(panel().load_svg_glass->bytes().data()),
                        static_cast<qsizetype>(panel().load_svg_glass->size())),
             cli);
    QCOMPARE(panel().commands, lines_at(1, 2.5));
    // Asks the panel directly, without the list. The outline changes to that of the first path
    // while the scale stays at 2.5.
    panel().choose_svg_path(0);
    QCOMPARE(panel().commands, lines_at(0, 2.5));
}

void SvgPanelTest::a_bad_scale_is_named_and_keeps_the_preview() {
    load("shape.svg");
    w_->click("confirm_button");
    QVERIFY(panel().load_svg_glass);
    const qint64 key = w_->preview_key();
    // The key is taken once before the loop, so the preview may not be redrawn by any of the four
    // texts. The glass itself goes, which means Save has nothing to write, while the picture of
    // the last good scale stays on screen, unlike a stop, which shows the plain pattern.
    for (const char* scale : {"abc", "0", "-5", ""}) {
        w_->retype("svg_scale_entry", scale);
        w_->click("confirm_button");
        QVERIFY(!panel().load_svg_glass);
        QCOMPARE(w_->preview_key(), key);
        QVERIFY(w_->widget<QLabel>("status_label")->text().startsWith("Scale must be a percentage above 0"));
        QVERIFY(w_->widget<QWidget>("svg_scale_entry")->styleSheet().contains("border"));
    }
    w_->retype("svg_scale_entry", "50");
    w_->click("confirm_button");
    QVERIFY(panel().load_svg_glass);
    QVERIFY(!w_->widget<QWidget>("svg_scale_entry")->styleSheet().contains("border"));
}

void SvgPanelTest::many_paths_are_listed_up_to_a_bound() {
    QByteArray many = "<svg>";
    // The widths run from 1 to 1200, so no two of the paths have the same outline.
    for (int i = 0; i < 1200; ++i) {
        many += "<path d='M0 0 h" + QByteArray::number(i + 1) + " v5 z'/>";
    }
    w_->write_text("many.svg", many + "</svg>");
    load("many.svg");
    auto* combo = w_->widget<QComboBox>("svg_path_combo");
    // 1002 rows are All paths, the first 1000 paths and one closing row that says how many are
    // left: 1200 - 1000 = 200. The report window stops at the same bound, though its heading gives
    // the full count.
    QCOMPARE(combo->count(), 1002);
    QVERIFY(combo->itemText(1001).contains("200 more"));
    w_->click("show_path_button");
    auto* window = w_->root.findChild<QDialog*>("svg_paths_window");
    QVERIFY(window);
    QCOMPARE(window->findChild<QLabel*>("svg_paths_heading")->text(), QString("Found 1200 VectorPath(s)"));
    const QString text = window->findChild<QPlainTextEdit*>("svg_paths_text")->toPlainText();
    QVERIFY(text.contains("VectorPath 1000:"));
    QVERIFY(!text.contains("VectorPath 1001:"));
    QVERIFY(text.endsWith("... and 200 more paths\n"));
}

void SvgPanelTest::the_row_keeps_its_natural_width() {
    w_->root.resize(2400, 900);
    // The new size reaches the widgets through events. Without handling them here, the widths and
    // positions read below could still be those from before the resize.
    QCoreApplication::processEvents();
    auto* entry = w_->widget<QLineEdit>("svg_file_entry");
    auto* browse = w_->widget<QWidget>("svg_browse_button");
    // The entry keeps its 35 characters and Browse sits right beside it.
    QVERIFY(entry->width() < 600);
    // Both edges are mapped to the window so that they can be subtracted: the left edge of Browse
    // minus the right edge of the entry is the gap. A layout that spread the spare width of the
    // 2400 pixel window between them would make it far larger than 40.
    QVERIFY(browse->mapTo(&w_->root, QPoint(0, 0)).x() -
                entry->mapTo(&w_->root, QPoint(entry->width(), 0)).x() <
            40);
    auto* slider = w_->widget<QWidget>("distortion_slider");
    auto* shown = w_->widget<QWidget>("distortion_display");
    QVERIFY(shown->mapTo(&w_->root, QPoint(0, 0)).x() -
                slider->mapTo(&w_->root, QPoint(slider->width(), 0)).x() <
            60);
}

// "All paths" takes every element a viewer fills: two pieces here, each its
// own lens, and Save writes what glassgen makes of the whole drawing.
void SvgPanelTest::all_paths_saves_what_glassgen_makes_of_the_whole_drawing() {
    w_->write_text("pieces.svg",
                   "<svg><path d='M10 10H40V50H10Z M60 10H90V50H60Z'/>"
                   "<circle cx='130' cy='30' r='18' fill-opacity='0.3'/>"
                   "<rect x='0' y='0' width='5' height='5' fill='none' stroke='black'/></svg>");
    load("pieces.svg");
    w_->widget<QSlider>("distortion_slider")->setValue(60);
    w_->widget<QSlider>("region_slider")->setValue(100);
    auto* combo = w_->widget<QComboBox>("svg_path_combo");
    combo->setFocus();
    // Home picks row 0, All paths, whichever row was current.
    QTest::keyClick(combo, Qt::Key_Home);
    QVERIFY(panel().all_paths_chosen());
    QVERIFY(panel().load_svg_glass);
    // The path starts at x = 10 and the circle ends at 130 + 18 = 148, which gives 138. The
    // unfilled rectangle starts at 0, so counting it would widen the glass. The circle is taken
    // although its fill is mostly transparent.
    QCOMPARE(panel().load_svg_glass->width(), 138);
    QCOMPARE(w_->preview(), w_->expected_preview(*panel().load_svg_glass));
    w_->click("save_button");
    // With all paths glassgen takes strokes unless told otherwise, while the Strokes box of the
    // panel starts unticked. The option brings both to the same drawing, in which the stroked
    // rectangle has no part.
    const QByteArray cli = w_->glassgen(
        {"svg", "pieces.svg", "--path", "all", "--no-strokes", "--strength", "60", "--area", "100"},
        "cli.bin");
    QVERIFY(!cli.isEmpty());
    QCOMPARE(w_->read_file(w_->path("glass_data.bin")), cli);
}

// A glass whose offsets leave the signed byte names the strength that fits,
// frames Strength, and "Fit strength" sets it.
void SvgPanelTest::a_glass_too_strong_names_and_fits_its_strength() {
    w_->write_text("big.svg", "<svg><rect x='0' y='0' width='600' height='500'/></svg>");
    load("big.svg");
    w_->widget<QSlider>("distortion_slider")->setValue(100);
    w_->widget<QSlider>("region_slider")->setValue(100);
    QVERIFY(!panel().load_svg_glass);
    const QString status = w_->widget<QLabel>("status_label")->text();
    QVERIFY2(status.contains("fits at this scale"), qPrintable(status));
    QVERIFY(w_->widget<QWidget>("distortion_slider")->styleSheet().contains("border"));
    QVERIFY(panel().fitting_strength);
    // Copied before the button is pressed, because the press makes the glass again and the panel's
    // value may change with it. The range from 1 to 99 says that the offer is a usable strength
    // and lower than the 100 that failed.
    const int fitting = *panel().fitting_strength;
    QVERIFY(fitting > 0 && fitting < 100);
    QVERIFY2(status.contains(QString("strength %1 fits").arg(fitting)), qPrintable(status));

    // One press must be enough: the slider stands at the strength named, the glass exists, and the
    // frame around the slider is gone.
    w_->click("fit_strength_button");
    QCOMPARE(w_->widget<QSlider>("distortion_slider")->value(), fitting);
    QVERIFY(panel().load_svg_glass);
    QVERIFY(!w_->widget<QWidget>("distortion_slider")->styleSheet().contains("border"));
}

// The file saved again from the vector editor: the panel reads it again,
// keeps the chosen path by its id and previews the new glass; a file that
// breaks or goes keeps the last good glass and says why.
void SvgPanelTest::a_changed_artwork_file_is_followed() {
    w_->write_text("art.svg",
                   "<svg><rect x='5' y='5' width='40' height='30'/>"
                   "<circle id='lens' cx='100' cy='60' r='30'/></svg>");
    load("art.svg");
    w_->widget<QSlider>("distortion_slider")->setValue(40);
    w_->widget<QSlider>("region_slider")->setValue(80);
    panel().choose_svg_path(1);
    QVERIFY(panel().load_svg_glass);
    // A copy, since the reload replaces the panel's own buffer and the comparison below needs the
    // glass from before.
    const glass::GlassBuffer before = *panel().load_svg_glass;

    // Saved again: a new element before the lens, and the lens larger.
    {
        // The block ends the file's life before the wait starts, so its contents are written out
        // and the file is closed by the time the panel reads it.
        QFile file(w_->path("art.svg"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(
            "<svg><rect x='5' y='5' width='40' height='30'/><rect x='0' y='80' width='9' height='9'/>"
            "<circle id='lens' cx='100' cy='60' r='45'/></svg>");
    }
    // The lens was the second element and becomes the third, because a rectangle now stands before
    // it, so its index goes from 1 to 2. A panel that kept the number would show the new
    // rectangle. The wait handles events, which lets the notice of the change arrive.
    QTRY_COMPARE_WITH_TIMEOUT(panel().chosen_svg_path(), std::size_t{2}, 5000);
    QVERIFY(panel().load_svg_glass);
    QVERIFY(!(*panel().load_svg_glass == before));
    const QByteArray cli =
        w_->glassgen({"svg", "art.svg", "--path", "3", "--strength", "40", "--area", "80"}, "cli.bin");
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(panel().load_svg_glass->bytes().data()),
                        static_cast<qsizetype>(panel().load_svg_glass->size())),
             cli);
    QVERIFY(w_->widget<QLabel>("status_label")->text().startsWith("Reloaded art.svg"));
    QCOMPARE(w_->preview(), w_->expected_preview(*panel().load_svg_glass));
    // Following a file renews the preview and nothing else: the glass file is written by Save, not
    // by a reload.
    QVERIFY(!QFile::exists(w_->path("glass_data.bin")));

    // Broken, then gone: the last good glass stays.
    const glass::GlassBuffer good = *panel().load_svg_glass;
    {
        QFile file(w_->path("art.svg"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("<svg><rect");
    }
    // The rewritten file ends inside a tag. Unlike Browse to a broken file, which drops the glass,
    // a reload that fails keeps it, since the file named is still the one the glass was made from.
    QTRY_VERIFY_WITH_TIMEOUT(w_->widget<QLabel>("status_label")->text().contains("cannot be read"), 5000);
    QVERIFY(panel().load_svg_glass && *panel().load_svg_glass == good);
    QVERIFY(QFile::remove(w_->path("art.svg")));
    QTRY_VERIFY_WITH_TIMEOUT(w_->widget<QLabel>("status_label")->text().contains("cannot be read"), 5000);
    QVERIFY(panel().load_svg_glass && *panel().load_svg_glass == good);
    // Save stays possible with the file gone, and it writes the kept glass without reading the
    // artwork again.
    w_->click("save_button");
    QCOMPARE(
        w_->read_file(w_->path("glass_data.bin")),
        QByteArray(reinterpret_cast<const char*>(good.bytes().data()), static_cast<qsizetype>(good.size())));
}

// Editors, exporters and git checkout delete the file and write it again,
// or write another and rename it over: the panel reads it again each time.
void SvgPanelTest::a_file_deleted_and_written_again_is_followed_data() {
    QTest::addColumn<bool>("renamed");
    QTest::newRow("deleted, then written") << false;
    QTest::newRow("written beside, renamed over") << true;
}

void SvgPanelTest::a_file_deleted_and_written_again_is_followed() {
    QFETCH(bool, renamed);
    w_->write_text("art.svg", "<svg><rect x='5' y='5' width='40' height='30'/></svg>");
    load("art.svg");
    QVERIFY(panel().load_svg_glass);
    // Each radius differs from the one before, so a round passes only when the new file was really
    // read. Three rounds show that the panel goes on following after the first replacement and
    // does not stop with the file it first opened.
    const QByteArray radii[] = {"20", "35", "28"};
    for (const QByteArray& r : radii) {
        const QByteArray text = "<svg><circle cx='60' cy='60' r='" + r + "'/></svg>";
        if (renamed) {
            w_->write_text("art.svg.tmp", text);
            // The old file is removed first because QFile::rename does not overwrite an existing
            // one. The finished text then appears under the name in a single step.
            QFile::remove(w_->path("art.svg"));
            QVERIFY(QFile::rename(w_->path("art.svg.tmp"), w_->path("art.svg")));
        } else {
            QVERIFY(QFile::remove(w_->path("art.svg")));
            // Waiting for the message makes sure that the panel has noticed the deletion before
            // the file comes back. In the meantime the last glass has to stay.
            QTRY_VERIFY_WITH_TIMEOUT(status().contains("cannot be read"), 5000);
            QVERIFY(panel().load_svg_glass);
            w_->write_text("art.svg", text);
        }
        const QByteArray cli = w_->glassgen({"svg", "art.svg"}, "cli.bin");
        QVERIFY(!cli.isEmpty());
        // The glass may be absent or still the old one while the reload is under way, so the
        // condition tests that it exists before it reads the bytes, and it is tried again until
        // they match or five seconds pass.
        QTRY_VERIFY_WITH_TIMEOUT(
            panel().load_svg_glass && WindowFixture::bytes_of(*panel().load_svg_glass) == cli, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(status().startsWith("Reloaded art.svg"), 5000);
        QCOMPARE(w_->preview(), w_->expected_preview(*panel().load_svg_glass));
    }
}

// Each value of the panel is a step of Undo and Redo: the widgets, the
// glass and the preview go back and forth with it.
void SvgPanelTest::undo_and_redo_cover_each_svg_value_data() {
    // Holds the caption expected in the menu text. The rows for one path and for all paths share
    // the caption Path, so the test picks its action by the row's name and not by this column.
    QTest::addColumn<QString>("what");
    QTest::newRow("file") << "SVG File";
    QTest::newRow("path") << "Path";
    QTest::newRow("all paths") << "Path";
    QTest::newRow("scale") << "Scale";
    QTest::newRow("strokes") << "Strokes";
    QTest::newRow("strength") << "Effect Strength";
    QTest::newRow("area") << "Effect Area";
}

void SvgPanelTest::undo_and_redo_cover_each_svg_value() {
    QFETCH(QString, what);
    w_->write_text("two.svg",
                   "<svg><circle cx='50' cy='50' r='40' stroke='black' stroke-width='6'/><rect id='frame' "
                   "x='40' y='10' width='60' height='30'/></svg>");
    w_->write_text("other.svg", "<svg><ellipse cx='50' cy='50' rx='45' ry='20'/></svg>");
    load("two.svg");
    // Both sliders are set away from their ends, so that a page step in either direction changes
    // the value in the strength and area rows.
    w_->widget<QSlider>("distortion_slider")->setValue(30);
    w_->widget<QSlider>("region_slider")->setValue(60);
    auto* combo = w_->widget<QComboBox>("svg_path_combo");
    // Reads seven widgets into one list, so one comparison covers the changed value and also shows
    // that no other value moved with it. The strength's label is included because it must follow
    // its slider through Undo and Redo.
    const auto shown = [&] {
        return QStringList{w_->widget<QLineEdit>("svg_file_entry")->text(),
                           combo->currentText(),
                           w_->widget<QLineEdit>("svg_scale_entry")->text(),
                           QString::number(w_->widget<QSlider>("distortion_slider")->value()),
                           w_->widget<QCheckBox>("svg_strokes_check")->isChecked() ? "strokes" : "fills",
                           QString::number(w_->widget<QSlider>("region_slider")->value()),
                           w_->widget<QLabel>("distortion_display")->text()};
    };
    const QStringList before = shown();
    QVERIFY(panel().load_svg_glass);
    const QByteArray glass_before = WindowFixture::bytes_of(*panel().load_svg_glass);

    const QString tag = QTest::currentDataTag();
    if (tag == "file") {
        load("other.svg");
    } else if (tag == "path" || tag == "all paths") {
        combo->setFocus();
        // A load leaves row 1 current. Down goes to the framed rectangle in row 2, and Home goes
        // to All paths in row 0.
        QTest::keyClick(combo, tag == "path" ? Qt::Key_Down : Qt::Key_Home);
    } else if (tag == "scale") {
        // Typed, then a pause: one step.
        w_->retype("svg_scale_entry", "150");
        // The step for Scale is recorded once the typing has paused, so the menu text is awaited
        // here. Reading the glass at once would still find the one at 100 percent.
        QTRY_COMPARE_WITH_TIMEOUT(w_->app->undo_action->text(), QString("Undo Scale in Load SVG"), 5000);
    } else if (tag == "strokes") {
        // The circle in the file carries a stroke 6 wide, which is why ticking the box changes the
        // glass.
        QTest::mouseClick(w_->widget<QCheckBox>("svg_strokes_check"), Qt::LeftButton);
    } else if (tag == "strength") {
        w_->widget<QSlider>("distortion_slider")->setFocus();
        QTest::keyClick(w_->widget<QSlider>("distortion_slider"), Qt::Key_PageUp);
    } else {
        w_->widget<QSlider>("region_slider")->setFocus();
        QTest::keyClick(w_->widget<QSlider>("region_slider"), Qt::Key_PageDown);
    }
    const QStringList after = shown();
    QVERIFY(after != before);
    QVERIFY(panel().load_svg_glass);
    const QByteArray glass_after = WindowFixture::bytes_of(*panel().load_svg_glass);
    // Without this check a step that changed a widget but not the glass would pass the comparisons
    // after Undo and Redo.
    QVERIFY(glass_after != glass_before);
    QCOMPARE(w_->app->undo_action->text(), "Undo " + what + " in Load SVG");

    w_->app->undo_action->trigger();
    QCOMPARE(shown(), before);
    QVERIFY(panel().load_svg_glass);
    QCOMPARE(WindowFixture::bytes_of(*panel().load_svg_glass), glass_before);
    QCOMPARE(w_->preview(), w_->expected_preview(*panel().load_svg_glass));
    w_->app->redo_action->trigger();
    QCOMPARE(shown(), after);
    QVERIFY(panel().load_svg_glass);
    QCOMPARE(WindowFixture::bytes_of(*panel().load_svg_glass), glass_after);
    QCOMPARE(w_->preview(), w_->expected_preview(*panel().load_svg_glass));
    // Save writes what the preview shows after Redo.
    w_->click("save_button");
    QCOMPARE(w_->read_file(w_->path("glass_data.bin")), glass_after);
}

// The lens values and Crop to page are steps of Undo and Redo too, one for
// each change (a value typed key by key, a drag of Highlight): the glass
// Undo brings back is glassgen's for the values it shows, and so is Redo's.
void SvgPanelTest::undo_and_redo_cover_the_lens_and_crop_data() {
    // The options in the before and after columns describe the whole lens and crop state, not just
    // the change. An empty before stands for the panel's defaults, and a before naming squircle
    // makes the test set up the profile, a bezel of 6 and a thickness of 9 first. Cropping is on
    // by default on both sides, so its row starts empty and ends with --no-crop.
    QTest::addColumn<QString>("what");
    QTest::addColumn<QStringList>("before");  // glassgen's lens and crop options
    QTest::addColumn<QStringList>("after");
    const QStringList lens{"--profile", "squircle", "--bezel", "6", "--thickness", "9"};
    QTest::newRow("profile") << "Profile" << QStringList{} << QStringList{"--profile", "circle"};
    QTest::newRow("bezel") << "Bezel" << lens
                           << QStringList{"--profile", "squircle", "--bezel", "12", "--thickness", "9"};
    QTest::newRow("thickness") << "Thickness" << lens
                               << QStringList{"--profile", "squircle", "--bezel", "6", "--thickness", "14"};
    QTest::newRow("index") << "Index" << lens << lens + QStringList{"--index", "2.25"};
    QTest::newRow("highlight") << "Highlight" << lens << lens + QStringList{"--highlight", "60"};
    QTest::newRow("light") << "Light" << lens + QStringList{"--highlight", "50"}
                           << lens + QStringList{"--highlight", "50", "--light", "30"};
    QTest::newRow("crop") << "Crop to page" << QStringList{} << QStringList{"--no-crop"};
}

void SvgPanelTest::undo_and_redo_cover_the_lens_and_crop() {
    QFETCH(QString, what);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    // The circle runs past the page's right edge.
    w_->write_text("past.svg",
                   "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='80'>"
                   "<circle cx='85' cy='40' r='30'/></svg>");
    load("past.svg");
    w_->widget<QSlider>("distortion_slider")->setValue(30);
    auto* profile = w_->widget<QComboBox>("profile_combo");
    if (before.contains("squircle")) {
        // The profile is picked in the opened list, with its row made current and Return pressed,
        // so the choice goes through the same signals as a user's. Setting the index from code
        // could skip them.
        profile->showPopup();
        profile->view()->setCurrentIndex(profile->view()->model()->index(profile->findText("Squircle"), 0));
        QTest::keyClick(profile->view(), Qt::Key_Return);
        QCOMPARE(profile->currentText(), QString("Squircle"));
        // Each typed, then Enter: the edit of that field ends there.
        for (const auto& [name, text] : {std::pair{"bezel_entry", "6"}, std::pair{"thickness_entry", "9"}}) {
            w_->retype(name, text);
            QTest::keyClick(w_->widget<QLineEdit>(name), Qt::Key_Return);
        }
        if (before.contains("--highlight")) {
            w_->widget<QSlider>("highlight_slider")->setValue(50);
        }
    }
    // The file and strength are the same for each row, so the rows name just their lens and crop
    // options. The strength matches the slider set after the load.
    const auto glassgen = [this](const QStringList& lens) {
        return w_->glassgen(QStringList{"svg", "past.svg", "--strength", "30"} + lens, "made.bin");
    };
    const auto shown = [&] {
        return QStringList{profile->currentText(),
                           w_->widget<QLineEdit>("bezel_entry")->text(),
                           w_->widget<QLineEdit>("thickness_entry")->text(),
                           w_->widget<QLineEdit>("index_entry")->text(),
                           QString::number(w_->widget<QSlider>("highlight_slider")->value()),
                           w_->widget<QLineEdit>("light_entry")->text(),
                           w_->widget<QCheckBox>("svg_crop_check")->isChecked() ? "crop" : "no crop"};
    };
    // Compares the panel's glass with glassgen's for the given options. Bytes that came out empty
    // are refused first, so a failed run is reported as such.
    const auto glass_is = [&](const QStringList& lens) {
        QVERIFY(panel().load_svg_glass);
        const QByteArray made = glassgen(lens);
        QVERIFY(!made.isEmpty());
        QCOMPARE(WindowFixture::bytes_of(*panel().load_svg_glass), made);
    };
    glass_is(before);
    const QStringList shown_before = shown();
    const QImage preview_before = w_->preview();

    const QString tag = QTest::currentDataTag();
    if (tag == "profile") {
        profile->setFocus();
        QTest::keyClick(profile, Qt::Key_Down);
    } else if (tag == "bezel") {
        // No Enter follows, and the glass is checked right after. The lens fields therefore act as
        // they are typed in, while Scale waits for a pause.
        w_->retype("bezel_entry", "12");
    } else if (tag == "thickness") {
        w_->retype("thickness_entry", "14");
    } else if (tag == "index") {
        w_->retype("index_entry", "2.25");
    } else if (tag == "highlight") {
        auto* highlight = w_->widget<QSlider>("highlight_slider");
        // Three values pass while the handle is held, and the menu must offer the whole drag as
        // one step. The options after it name the last value, 60, and Undo has to go back past 20
        // and 40.
        highlight->setSliderDown(true);
        for (int value : {20, 40, 60}) {
            highlight->setValue(value);
        }
        highlight->setSliderDown(false);
    } else if (tag == "light") {
        w_->retype("light_entry", "30");
    } else {
        QTest::mouseClick(w_->widget<QCheckBox>("svg_crop_check"), Qt::LeftButton);
    }
    glass_is(after);
    const QStringList shown_after = shown();
    const QImage preview_after = w_->preview();
    QVERIFY(shown_after != shown_before);
    QVERIFY(preview_after != preview_before);
    QCOMPARE(w_->app->undo_action->text(), "Undo " + what + " in Load SVG");

    w_->app->undo_action->trigger();
    QCOMPARE(shown(), shown_before);
    glass_is(before);
    QCOMPARE(w_->preview(), preview_before);
    // The step before is the strength's, not a key of the same value.
    QCOMPARE(w_->app->undo_action->text(), before.isEmpty() ? QString("Undo Effect Strength in Load SVG")
                                           : before.contains("--highlight")
                                               ? QString("Undo Highlight in Load SVG")
                                               : QString("Undo Thickness in Load SVG"));
    w_->app->redo_action->trigger();
    QCOMPARE(shown(), shown_after);
    glass_is(after);
    QCOMPARE(w_->preview(), preview_after);
    w_->click("save_button");
    QCOMPARE(w_->read_file(w_->path("glass_data.bin")), glassgen(after));
}

// A drag of a slider, or Scale typed key by key, is one step of Undo, and
// steps of other values stay apart.
void SvgPanelTest::a_drag_of_a_slider_is_one_step() {
    load("shape.svg");
    auto* strength = w_->widget<QSlider>("distortion_slider");
    // Set without holding the handle, so it is a step of its own and must not be joined to the
    // drag that follows. The history is then load, 10, the drag to 50, and Scale 150.
    strength->setValue(10);
    strength->setSliderDown(true);
    for (int value : {20, 30, 40, 50}) {
        strength->setValue(value);
    }
    strength->setSliderDown(false);
    w_->retype("svg_scale_entry", "150");
    QTest::keyClick(w_->widget<QLineEdit>("svg_scale_entry"), Qt::Key_Return);
    // Four undos walk back through that history. Scale returns to 100 with the strength still at
    // 50, then the strength goes to 10, then to 0, and the last one takes back the load itself and
    // leaves an empty entry and the plain pattern.
    w_->app->undo_action->trigger();
    QCOMPARE(w_->widget<QLineEdit>("svg_scale_entry")->text(), QString("100"));
    QCOMPARE(strength->value(), 50);
    w_->app->undo_action->trigger();
    QCOMPARE(strength->value(), 10);
    w_->app->undo_action->trigger();
    QCOMPARE(strength->value(), 0);
    QCOMPARE(w_->widget<QLineEdit>("svg_file_entry")->text(), w_->path("shape.svg"));
    w_->app->undo_action->trigger();
    QVERIFY(w_->widget<QLineEdit>("svg_file_entry")->text().isEmpty());
    QVERIFY(!panel().load_svg_glass);
    QCOMPARE(w_->preview(), plain());
}

// A slider let go and dragged again: each drag is taken back on its own.
void SvgPanelTest::two_drags_of_a_slider_are_two_steps() {
    load("shape.svg");
    auto* area = w_->widget<QSlider>("region_slider");
    const int first = area->value();
    // The first drag ends at 50 and the second at 30. One undo gives 50 and not 40, so a value
    // passed during a drag is no step, and the next gives the value from before both drags. The
    // step left after that is the load.
    for (const std::array<int, 2>& drag : {std::array{60, 50}, std::array{40, 30}}) {
        area->setSliderDown(true);
        for (int value : drag) {
            area->setValue(value);
        }
        area->setSliderDown(false);
    }
    w_->app->undo_action->trigger();
    QCOMPARE(area->value(), 50);
    QCOMPARE(w_->app->undo_action->text(), QString("Undo Effect Area in Load SVG"));
    w_->app->undo_action->trigger();
    QCOMPARE(area->value(), first);
    QCOMPARE(w_->app->undo_action->text(), QString("Undo SVG File in Load SVG"));
}

// "Crop to page", on at first, keeps the glass to the file's page as
// glassgen does by default; off, it takes the artwork past the page's edge
// as --no-crop does. The recipe records it, and opens with it.
void SvgPanelTest::crop_to_page_cuts_what_lies_past_the_page() {
    // The circle spans x from 55 to 115 on a page 100 wide, so 15 units lie past the right edge.
    // Vertically it runs from 10 to 70 and stays on the page, which leaves the width as the
    // measure that changes.
    w_->write_text("past.svg",
                   "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='80'>"
                   "<circle cx='85' cy='40' r='30'/></svg>");
    load("past.svg");
    auto* crop = w_->widget<QCheckBox>("svg_crop_check");
    QVERIFY(crop && crop->isChecked());
    w_->widget<QSlider>("distortion_slider")->setValue(30);
    QVERIFY(panel().load_svg_glass);
    const QByteArray cropped = WindowFixture::bytes_of(*panel().load_svg_glass);
    QCOMPARE(cropped, w_->glassgen({"svg", "past.svg", "--strength", "30"}, "crop.bin"));
    QTest::mouseClick(crop, Qt::LeftButton);
    QVERIFY(!panel().svg_crop.get());
    QVERIFY(panel().load_svg_glass);
    const QByteArray whole = WindowFixture::bytes_of(*panel().load_svg_glass);
    QCOMPARE(whole, w_->glassgen({"svg", "past.svg", "--no-crop", "--strength", "30"}, "whole.bin"));
    // The whole circle is wider than what lies on the page.
    QVERIFY(
        panel().load_svg_glass->width() >
        glass::GlassBuffer::from_bytes(std::vector<std::uint8_t>(cropped.begin(), cropped.end())).width());
    QCOMPARE(w_->preview(), w_->expected_preview(*panel().load_svg_glass));

    // One recipe is saved with the box off and one with it on. Both are then made by glassgen and
    // must give the two glasses from above, so the recipe has to carry the crop setting in either
    // state.
    save_recipe(w_->path("whole.json"));
    QTest::mouseClick(crop, Qt::LeftButton);
    save_recipe(w_->path("crop.json"));
    QCOMPARE(w_->glassgen({"make", "whole.json"}, "whole_made.bin"), whole);
    QCOMPARE(w_->glassgen({"make", "crop.json"}, "crop_made.bin"), cropped);
    // The box is ticked at this point, because the second recipe was saved that way. Opening the
    // first one has to untick it again and bring back the wider glass.
    QVERIFY(w_->app->open_recipe_file(w_->path("whole.json").toStdString()));
    QVERIFY(!w_->widget<QCheckBox>("svg_crop_check")->isChecked());
    QCOMPARE(WindowFixture::bytes_of(*panel().load_svg_glass), whole);
}

// "Strokes" takes what a viewer strokes as glass, as glassgen's --strokes
// does, and the recipe records it.
void SvgPanelTest::strokes_take_what_the_drawing_strokes() {
    // The first element is a curve with a stroke and no fill, the second a filled circle. Together
    // they give different glasses for the strokes alone, the fills alone and both.
    w_->write_text("lines.svg",
                   "<svg><path d='M10 50 Q 60 0 110 50' fill='none' stroke='black' stroke-width='8'/>"
                   "<circle cx='150' cy='40' r='20'/></svg>");
    load("lines.svg");
    auto* strokes = w_->widget<QCheckBox>("svg_strokes_check");
    QVERIFY(strokes && !strokes->isChecked());
    // The first element is a stroke alone: no glass of its fill.
    QVERIFY(!panel().load_svg_glass);
    QVERIFY(status().contains("shows no fill"));
    QTest::mouseClick(strokes, Qt::LeftButton);
    QVERIFY(panel().svg_strokes.get());
    QVERIFY(panel().load_svg_glass);
    w_->widget<QSlider>("distortion_slider")->setValue(30);
    QCOMPARE(WindowFixture::bytes_of(*panel().load_svg_glass),
             w_->glassgen({"svg", "lines.svg", "--strokes", "--no-crop", "--strength", "30"}, "one.bin"));
    panel().choose_all_paths();
    // Neither strokes option is given here: for all paths glassgen takes strokes by default, which
    // equals the ticked box. For a single path above, the option had to be named.
    const QByteArray all =
        w_->glassgen({"svg", "lines.svg", "--path", "all", "--no-crop", "--strength", "30"}, "all.bin");
    QVERIFY(!all.isEmpty());
    QCOMPARE(WindowFixture::bytes_of(*panel().load_svg_glass), all);
    QCOMPARE(w_->preview(), w_->expected_preview(*panel().load_svg_glass));
    // Without strokes, the circle alone.
    QTest::mouseClick(strokes, Qt::LeftButton);
    QCOMPARE(
        WindowFixture::bytes_of(*panel().load_svg_glass),
        w_->glassgen({"svg", "lines.svg", "--path", "all", "--no-strokes", "--no-crop", "--strength", "30"},
                     "fills.bin"));

    QTest::mouseClick(strokes, Qt::LeftButton);
    save_recipe(w_->path("lines.json"));
    QVERIFY(w_->read_file(w_->path("lines.json")).contains("\"strokes\": true"));
    // Unticked again after saving, so that the box can be ticked at the end only if opening the
    // recipe set it.
    QTest::mouseClick(strokes, Qt::LeftButton);
    QVERIFY(!strokes->isChecked());
    w_->dialogs.queue_file(w_->path("lines.json"));
    w_->app->open_recipe_action->trigger();
    QVERIFY(w_->widget<QCheckBox>("svg_strokes_check")->isChecked());
    QVERIFY(panel().load_svg_glass);
    QCOMPARE(WindowFixture::bytes_of(*panel().load_svg_glass), all);
}

// Several elements ticked in "Elements:", and a layer chosen in "Layer:",
// are the glass together, as glassgen's --path LIST and --layer make it;
// the recipe keeps the choice and Undo takes it back.
void SvgPanelTest::ticked_elements_and_a_layer_are_the_glass_together() {
    // Two layers hold four elements: the background has one, and the symbol has three. The ticks
    // and the layer can therefore be told apart, since ticking each element and then choosing a
    // layer still leaves out the background.
    w_->write_text("sign.svg",
                   "<svg xmlns='http://www.w3.org/2000/svg' "
                   "xmlns:inkscape='http://www.inkscape.org/namespaces/inkscape'>"
                   "<g inkscape:groupmode='layer' inkscape:label='Background'>"
                   "<rect id='back' x='0' y='0' width='120' height='100' fill='#ffcc00'/></g>"
                   "<g inkscape:groupmode='layer' inkscape:label='Symbol'>"
                   "<circle id='dot' cx='30' cy='30' r='15'/><circle cx='80' cy='30' r='15'/>"
                   "<rect x='20' y='60' width='80' height='20'/></g></svg>");
    load("sign.svg");
    w_->widget<QSlider>("distortion_slider")->setValue(30);
    auto* list = w_->widget<QListWidget>("svg_elements_list");
    QVERIFY(list);
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->item(1)->text(), QString("2: <circle id=\"dot\">"));
    // Each row shows a picture of its element: the square filled to its
    // corners, the circle not.
    const QImage back = list->item(0)->icon().pixmap(20, 20).toImage();
    const QImage dot = list->item(1)->icon().pixmap(20, 20).toImage();
    QVERIFY(qAlpha(back.pixel(10, 10)) > 200 && qAlpha(dot.pixel(10, 10)) > 200);
    QVERIFY(qAlpha(back.pixel(2, 10)) > 200);
    QCOMPARE(qAlpha(dot.pixel(2, 2)), 0);
    // Clicks the check box of a row as a user would. The row is scrolled into view first, and its
    // place is asked for again afterwards because scrolling moves it. The earlier rectangle is
    // used for its height alone.
    const auto tick = [&](int row) {
        QListWidgetItem* item = list->item(row);
        const QRect box = list->visualItemRect(item);
        list->scrollToItem(item);
        // The check box sits at the start of the row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(item).topLeft() + QPoint(10, box.height() / 2));
    };
    tick(1);
    tick(2);
    // Rows count from 0 and the choice from 1, so rows 1 and 2 become elements 2 and 3, and
    // neighbours are written as a range.
    QCOMPARE(panel().chosen_elements(), std::string("2-3"));
    QVERIFY(panel().load_svg_glass);
    QCOMPARE(
        WindowFixture::bytes_of(*panel().load_svg_glass),
        w_->glassgen({"svg", "sign.svg", "--path", "2-3", "--no-strokes", "--no-crop", "--strength", "30"},
                     "two.bin"));
    QCOMPARE(w_->preview(), w_->expected_preview(*panel().load_svg_glass));
    QCOMPARE(w_->app->undo_action->text(), QString("Undo Elements in Load SVG"));

    // The layer Symbol, every element ticked: the symbol without its background.
    tick(0);
    tick(3);
    QCOMPARE(panel().chosen_elements(), std::string("1-4"));
    auto* layers = w_->widget<QComboBox>("svg_layer_combo");
    // Two layers and a first row that stands for no layer. End goes to the last row, which is
    // Symbol.
    QCOMPARE(layers->count(), 3);
    layers->setFocus();
    QTest::keyClick(layers, Qt::Key_End);
    QCOMPARE(panel().chosen_layer(), std::string("Symbol"));
    const QByteArray symbol = w_->glassgen({"svg", "sign.svg", "--layer", "Symbol", "--path", "1-4",
                                            "--no-strokes", "--no-crop", "--strength", "30"},
                                           "symbol.bin");
    QVERIFY(!symbol.isEmpty());
    QCOMPARE(WindowFixture::bytes_of(*panel().load_svg_glass), symbol);
    save_recipe(w_->path("symbol.json"));
    const QByteArray recipe = w_->read_file(w_->path("symbol.json"));
    QVERIFY2(recipe.contains("\"layer\": \"Symbol\"") && recipe.contains("1-4"), recipe.constData());

    // The choice of the layer and each tick are steps of their own. The first undo clears the
    // layer and keeps the ticks, and the second takes back the tick of row 3, the last one made,
    // which turns 1-4 into 1-3.
    w_->app->undo_action->trigger();
    QVERIFY(panel().chosen_layer().empty());
    QCOMPARE(layers->currentIndex(), 0);
    w_->app->undo_action->trigger();
    QCOMPARE(panel().chosen_elements(), std::string("1-3"));
    QCOMPARE(list->item(3)->checkState(), Qt::Unchecked);

    // A path chosen in "Path:" is the glass again, without the ticks.
    auto* combo = w_->widget<QComboBox>("svg_path_combo");
    combo->setFocus();
    // The Path list still stands on its first path, so Down chooses path 2. Choosing there
    // replaces the ticks, which must go from the list as well as from the panel.
    QTest::keyClick(combo, Qt::Key_Down);
    QVERIFY(panel().chosen_elements().empty());
    QCOMPARE(list->item(1)->checkState(), Qt::Unchecked);
    QCOMPARE(WindowFixture::bytes_of(*panel().load_svg_glass),
             w_->glassgen({"svg", "sign.svg", "--path", "2", "--no-crop", "--strength", "30"}, "path.bin"));

    // The recipe brings the choice back.
    load("shape.svg");
    w_->dialogs.queue_file(w_->path("symbol.json"));
    w_->app->open_recipe_action->trigger();
    QCOMPARE(panel().chosen_layer(), std::string("Symbol"));
    QCOMPARE(w_->widget<QListWidget>("svg_elements_list")->item(3)->checkState(), Qt::Checked);
    QVERIFY(panel().load_svg_glass);
    QCOMPARE(WindowFixture::bytes_of(*panel().load_svg_glass), symbol);
}

// Keys in Scale make nothing until the typing pauses; then the glass of the
// whole number typed is made once.
void SvgPanelTest::scale_regenerates_once_the_typing_pauses() {
    w_->write_text("dots.svg",
                   "<svg><circle cx='20' cy='20' r='12'/><circle cx='60' cy='20' r='12'/>"
                   "<rect x='10' y='50' width='60' height='20'/></svg>");
    load("dots.svg");
    panel().choose_all_paths();
    w_->widget<QSlider>("distortion_slider")->setValue(30);
    QVERIFY(panel().load_svg_glass);
    const QByteArray at_100 = WindowFixture::bytes_of(*panel().load_svg_glass);
    // The counter is read after the strength was set, so that later differences come from the
    // scale alone. Typing must leave both the counter and the glass as they are until the pause is
    // over.
    const std::size_t made = panel().drawings_made();
    w_->retype("svg_scale_entry", "150");
    QCOMPARE(panel().drawings_made(), made);
    QVERIFY(panel().load_svg_glass && WindowFixture::bytes_of(*panel().load_svg_glass) == at_100);
    QTRY_COMPARE_WITH_TIMEOUT(panel().drawings_made(), made + 1, 5000);
    const QByteArray cli =
        w_->glassgen({"svg", "dots.svg", "--path", "all", "--scale", "1.5", "--strength", "30"}, "cli.bin");
    QVERIFY(!cli.isEmpty());
    QVERIFY(panel().load_svg_glass);
    QCOMPARE(WindowFixture::bytes_of(*panel().load_svg_glass), cli);
    QCOMPARE(w_->preview(), w_->expected_preview(*panel().load_svg_glass));
    // Waiting twice the pause gives a second run time to appear. A timer left running by one of
    // the earlier keys would raise the count past made + 1.
    QTest::qWait(2 * SvgPanel::scale_pause_ms);
    QCOMPARE(panel().drawings_made(), made + 1);

    // Enter makes it at once, without waiting.
    w_->retype("svg_scale_entry", "80");
    QTest::keyClick(w_->widget<QLineEdit>("svg_scale_entry"), Qt::Key_Return);
    // Read directly after Enter, without a wait: the count is already one higher, so Enter does
    // not go through the pause.
    QCOMPARE(panel().drawings_made(), made + 2);
    QCOMPARE(
        WindowFixture::bytes_of(*panel().load_svg_glass),
        w_->glassgen({"svg", "dots.svg", "--path", "all", "--scale", "0.8", "--strength", "30"}, "cli.bin"));
}

// Strength and area steps make the glass from the pieces already made, and
// the bytes are still what glassgen makes.
void SvgPanelTest::slider_steps_reuse_the_pieces() {
    w_->write_text("dots.svg",
                   "<svg><circle cx='20' cy='20' r='12'/><circle cx='60' cy='20' r='12'/>"
                   "<path d='M10 50h60v20h-60z M30 55h20v10h-20z'/></svg>");
    load("dots.svg");
    panel().choose_all_paths();
    // Taken after All paths was chosen, because that choice makes the pieces. The six slider moves
    // below must not raise the count, while the bytes still have to change with each pair of
    // values.
    const std::size_t made = panel().drawings_made();
    for (const auto& [strength, area] : {std::pair{10, 20}, std::pair{55, 100}, std::pair{100, 0}}) {
        w_->widget<QSlider>("distortion_slider")->setValue(strength);
        w_->widget<QSlider>("region_slider")->setValue(area);
        const QByteArray cli = w_->glassgen({"svg", "dots.svg", "--path", "all", "--strength",
                                             QString::number(strength), "--area", QString::number(area)},
                                            "cli.bin");
        QVERIFY(!cli.isEmpty() && panel().load_svg_glass);
        QCOMPARE(WindowFixture::bytes_of(*panel().load_svg_glass), cli);
    }
    QCOMPARE(panel().drawings_made(), made);
    // The opposite case: another path needs other pieces, so the count goes up by one. This shows
    // that the counter does move, and that the reuse ends where the drawing changes.
    panel().choose_svg_path(1);
    QCOMPARE(panel().drawings_made(), made + 1);
}

void SvgPanelTest::an_outline_without_area_is_the_header_alone_as_in_close_shape() {
    w_->write_text("flat.svg", "<svg><path d=\"M 5 5 L 90 90\"/></svg>");
    load("flat.svg");
    w_->click("confirm_button");
    QVERIFY(panel().load_svg_glass);
    // The line has two points and encloses nothing. That counts as a glass and not as an error:
    // the panel holds a buffer of 14 bytes, just the header with a size of 0 by 0, and the status
    // bar explains why it is empty.
    QCOMPARE(panel().load_svg_glass->size(), std::size_t{14});
    QCOMPARE(w_->widget<QLabel>("status_label")->text(),
             "'" + w_->path("flat.svg") +
                 "' path 1 <path> encloses no area, so its glass is the 14-byte header alone (0 x 0)");
}

// Provides main with an application object for the widgets. The generated moc file is included
// after it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(SvgPanelTest)
#include "svg_panel_test.moc"
