/*
 * Drives the Custom Path panel through its widgets: editing the command list, previewing with OK,
 * saving, dragging and the text windows. The panel keeps the typed lines in a list widget and the
 * parsed commands beside them, and the tests check both, since a refused line enters only the
 * first. OK turns the commands and the Stroke field into the stored glass, which the preview, the
 * drag and the saved file are then compared with. The fixture opens the panel and empties the
 * console before each test, so out() starts with the test's own actions.
 */
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSlider>
#include <QtTest>

#include "fields/glass_generator.h"
#include "window_fixture.h"

using glass::GlassGenerator;
using glass::PathParser;
using glass::ui::ScriptedDialogs;

namespace {

// Runs the lines through the parser directly and in order, giving the commands the panel should
// hold. A line the parser refuses throws out of here and is not skipped.
std::vector<glass::PathCommand> parsed(std::initializer_list<const char*> lines) {
    std::vector<glass::PathCommand> commands;
    for (const char* line : lines) {
        commands.push_back(PathParser::parse_command(line));
    }
    return commands;
}

// The lines a new panel starts with. Tests append to them to state the expected list, while the
// parsed commands and glassgen inputs below spell the same lines out, so a change here must be
// made there too.
const QStringList example_lines{"move(100, 100)", "lineto(200, 200)", "lineto(100, 200)"};

}  // namespace

class CustomPathPanelTest : public QObject {
    Q_OBJECT

private slots:
    // Choosing the shape can print lines of its own, so the console is emptied after it.
    void init() {
        w_ = std::make_unique<WindowFixture>();
        w_->choose_shape("Custom Path");
        w_->lines.clear();
    }
    void cleanup() { w_.reset(); }

    void new_panel_holds_the_examples_and_keeps_the_preview();
    void editing_data();
    void editing();
    void ok_previews_with_the_stroke_field_data();
    void ok_previews_with_the_stroke_field();
    void ok_without_points_makes_no_glass();
    void save_data();
    void save();
    void save_equals_glassgen();
    void c_comment_names_the_stroke_of_the_glass_saved();
    void drag_moves_the_stored_glass();
    void text_windows_share_one_slot();

private:
    CustomPathPanel& panel() { return w_->app->custom_path; }
    std::unique_ptr<WindowFixture> w_;
};

void CustomPathPanelTest::new_panel_holds_the_examples_and_keeps_the_preview() {
    // The first time the panel opens it holds the example lines.
    QCOMPARE(w_->list_lines("path_listbox"), example_lines);
    // The parsed commands are stored apart from the list's texts and have to match them line for
    // line here.
    QVERIFY(panel().commands == parsed({"move(100, 100)", "lineto(200, 200)", "lineto(100, 200)"}));
    QCOMPARE(w_->widget<QLineEdit>("line_width_entry")->text(), QString("30"));
    QVERIFY(w_->widget<QLineEdit>("path_command_entry")->text().isEmpty());
    // Opening this panel makes no glass; it takes OK to make one.
    QVERIFY(!panel().custom_glass);
    QVERIFY(w_->widget("insert_button") != nullptr);
    // With no glass of its own the panel shows the plain pattern, not the
    // circle it came from.
    w_->choose_shape("Circle");
    // At full strength and area the circle visibly distorts the pattern, which the comparison of
    // the two pictures below depends on.
    w_->widget<QSlider>("distortion_slider")->setValue(100);
    w_->widget<QSlider>("region_slider")->setValue(100);
    const QImage circle = w_->preview();
    w_->choose_shape("Custom Path");
    QVERIFY(w_->preview() != circle);
    // A glass of 0 x 0 covers no pixel, so the expected picture is the bare pattern.
    QCOMPARE(w_->preview(), w_->expected_preview(glass::GlassBuffer::zeroed(0, 0)));

    // Edit, preview, then leave and come back: the work is still there,
    // glass and preview included.
    w_->add_line("path_command_entry", "lineto(300, 100)");
    w_->retype("line_width_entry", "18");
    w_->click("ok_button");
    QVERIFY(panel().custom_glass);
    // Copied before the panel is left, so the glass found on return is compared with the earlier
    // state.
    const glass::GlassBuffer made = *panel().custom_glass;
    w_->choose_shape("Circle");
    w_->choose_shape("Custom Path");

    QCOMPARE(w_->list_lines("path_listbox"), example_lines + QStringList{"lineto(300, 100)"});
    QCOMPARE(int(panel().commands.size()), 4);
    QCOMPARE(w_->widget<QLineEdit>("line_width_entry")->text(), QString("18"));
    // The first half guards the second: without a glass there is nothing to dereference.
    QVERIFY(panel().custom_glass && *panel().custom_glass == made);
    QCOMPARE(w_->preview(), w_->expected_preview(made));
}

void CustomPathPanelTest::editing_data() {
    QTest::addColumn<QString>("action");  // add:TEXT, insert:LABEL, delete:ROW (-1 none), clear
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<int>("parsed_count");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("console");

    QTest::newRow("add a line") << "add:quadto(150, 50, 200, 100)"
                                << (example_lines + QStringList{"quadto(150, 50, 200, 100)"}) << 4 << ""
                                << QStringList{
                                       QString::fromUtf8("已添加路径命令: quadto(150, 50, 200, 100)"),
                                       QString::fromUtf8("cmd_str变量内容: quadto(150, 50, 200, 100)")};
    // The outer blanks are removed before the line is stored, and the console shows the trimmed
    // text as well.
    QTest::newRow("add trims blanks")
        << "add:  end  " << (example_lines + QStringList{"end"}) << 4 << ""
        << QStringList{QString::fromUtf8("已添加路径命令: end"), QString::fromUtf8("cmd_str变量内容: end")};
    // A blank line is turned down before anything is stored, so the entry keeps its three blanks,
    // whereas an accepted line empties it.
    QTest::newRow("add blank") << "add:   " << example_lines << 3 << "   "
                               << QStringList{QString::fromUtf8("请输入路径命令")};
    // The blank before the parenthesis makes the parser refuse the line. The text still joins the
    // list, giving four lines, while the parsed commands stay at three.
    QTest::newRow("add a line the parser refuses")
        << "add:move (1, 2)" << (example_lines + QStringList{"move (1, 2)"}) << 3 << ""
        << QStringList{QString::fromUtf8("已添加路径命令: move (1, 2)"),
                       QString::fromUtf8("添加路径命令时出错: ") + QString::fromStdString([] {
                           // The expected reason is fetched from the parser itself, so a change of
                           // its wording does not break this row. The empty string is returned
                           // only if the parser accepts the line.
                           try {
                               PathParser::parse_command("move (1, 2)");
                           } catch (const std::exception& e) {
                               return std::string(e.what());
                           }
                           return std::string();
                       }())};
    // The menu label carries placeholder names; what reaches the entry is the same command with
    // sample coordinates. Neither the list nor the commands change until Add.
    QTest::newRow("insert replaces the entry")
        << "insert:bezierto(x1,y1,x2,y2,x,y)" << example_lines << 3 << "bezierto(150, 50, 250, 50, 200, 100)"
        << QStringList{QString::fromUtf8("已插入路径命令: bezierto(150, 50, 250, 50, 200, 100)")};
    QTest::newRow("delete without selection") << "delete:-1" << example_lines << 3 << ""
                                              << QStringList{QString::fromUtf8("请先选择要删除的路径命令")};
    // The middle row is used because it shows that the list and the commands lose the same one and
    // keep their order; the first or last would leave the neighbours untested.
    QTest::newRow("delete the middle line")
        << "delete:1" << QStringList{"move(100, 100)", "lineto(100, 200)"} << 2 << ""
        << QStringList{QString::fromUtf8("已删除选中的路径命令")};
    QTest::newRow("clear") << "clear" << QStringList{} << 0 << ""
                           << QStringList{QString::fromUtf8("路径命令列表已清空")};
}

void CustomPathPanelTest::editing() {
    QFETCH(QString, action);
    QFETCH(QStringList, list);
    QFETCH(int, parsed_count);
    QFETCH(QString, entry);
    QFETCH(QStringList, console);
    // Gives insert something to replace: were the command appended, the entry would read "typed"
    // plus the command. The other actions overwrite or empty this text.
    w_->retype("path_command_entry", "typed");
    if (action.startsWith("add:")) {
        // The numbers cut off the action's prefix: "add:" has 4 characters, "insert:" and
        // "delete:" have 7.
        w_->add_line("path_command_entry", action.mid(4));
    } else if (action.startsWith("insert:")) {
        w_->choose_insert(action.mid(7));
    } else if (action.startsWith("delete:")) {
        w_->retype("path_command_entry", "");
        const int row = action.mid(7).toInt();
        auto* list_widget = w_->widget<QListWidget>("path_listbox");
        // Any row left selected would be deleted in the case that expects a request to select one.
        list_widget->clearSelection();
        if (row >= 0) {
            list_widget->item(row)->setSelected(true);
        }
        w_->click("delete_button");
    } else {
        w_->retype("path_command_entry", "");
        w_->click("clear_button");
    }
    QCOMPARE(w_->list_lines("path_listbox"), list);
    QCOMPARE(int(panel().commands.size()), parsed_count);
    QCOMPARE(w_->widget<QLineEdit>("path_command_entry")->text(), entry);
    QCOMPARE(w_->out(), console);
    // Editing the list alone never produces a glass in these rows, whichever action was taken.
    QVERIFY(!panel().custom_glass);
}

void CustomPathPanelTest::ok_previews_with_the_stroke_field_data() {
    QTest::addColumn<QString>("stroke");
    QTest::addColumn<double>("used");
    QTest::addColumn<bool>("enter");  // Enter in Stroke in place of OK
    QTest::newRow("a width") << "10" << 10.0 << false;
    // Text that is no number falls back to 30, the value the field shows in a new panel.
    QTest::newRow("empty reads as 30") << "" << 30.0 << false;
    QTest::newRow("letters read as 30") << "abc" << 30.0 << false;
    QTest::newRow("a width, Enter") << "12" << 12.0 << true;
}

void CustomPathPanelTest::ok_previews_with_the_stroke_field() {
    // OK previews with the width Save writes, so the preview is the saved
    // glass; Enter in the Stroke field is OK.
    QFETCH(QString, stroke);
    QFETCH(double, used);
    QFETCH(bool, enter);
    w_->retype("line_width_entry", stroke);
    if (enter) {
        QTest::keyClick(w_->widget<QLineEdit>("line_width_entry"), Qt::Key_Return);
    } else {
        w_->click("ok_button");
    }
    // The expected glass uses the panel's own commands, so this test depends on the stroke width
    // alone; the parsing is checked elsewhere.
    const auto expected = GlassGenerator::generate_custom_glass(panel().commands, used);
    QVERIFY(panel().custom_glass);
    QVERIFY(*panel().custom_glass == expected);
    QCOMPARE(w_->preview(), w_->expected_preview(expected));
    // Save follows OK with nothing changed between, so the file must hold the very glass on
    // screen.
    w_->click("save_button");
    QCOMPARE(w_->read_file(w_->path("glass_data.bin")), WindowFixture::bytes_of(expected));
}

void CustomPathPanelTest::ok_without_points_makes_no_glass() {
    // Makes a glass first, so the check below shows that a failing OK drops it and not merely that
    // none ever existed.
    w_->click("ok_button");
    const qint64 key = w_->preview_key();
    w_->click("clear_button");
    w_->lines.clear();
    w_->click("ok_button");
    QVERIFY(!panel().custom_glass);
    // The picture of the dropped glass stays on screen.
    QCOMPARE(w_->preview_key(), key);
    QCOMPARE(w_->out().size(), 1);
    QVERIFY(w_->out()[0].contains(QString::fromUtf8("没有生成任何路径点")));
}

void CustomPathPanelTest::save_data() {
    QTest::addColumn<QString>("stroke");
    QTest::addColumn<bool>("clear_first");
    QTest::addColumn<double>("used");  // stroke of the saved glass; 0: nothing saved
    QTest::newRow("stroke field") << "12" << false << 12.0;
    QTest::newRow("letters read as 30") << "abc" << false << 30.0;
    QTest::newRow("no commands") << "12" << true << 0.0;
}

void CustomPathPanelTest::save() {
    QFETCH(QString, stroke);
    QFETCH(bool, clear_first);
    QFETCH(double, used);
    if (clear_first) {
        // Clearing leaves Save with nothing to make a glass from, which it reports in a box.
        w_->click("clear_button");
    }
    w_->retype("line_width_entry", stroke);
    w_->lines.clear();
    w_->click("save_button");
    const QString saved = w_->path("glass_data.bin");
    // An exact comparison is fine here: 0 is a literal marker from the data table, not a computed
    // width.
    if (used == 0) {
        QCOMPARE(w_->dialogs.asked.size(), std::size_t{1});
        QCOMPARE(w_->dialogs.asked[0].text, QString("Please enter path commands"));
        QVERIFY(!QFile::exists(saved));
        return;
    }
    QVERIFY(w_->dialogs.asked.empty());
    // OK was not pressed, so Save has to make the glass itself from the commands and the Stroke
    // field.
    QCOMPARE(w_->read_file(saved),
             WindowFixture::bytes_of(GlassGenerator::generate_custom_glass(panel().commands, used)));
    QCOMPARE(w_->out().back(), QString::fromUtf8("自定义路径玻璃数据已保存为二进制文件到: glass_data.bin"));
}

void CustomPathPanelTest::save_equals_glassgen() {
    w_->add_line("path_command_entry", "quadto(250, 50, 300, 200)");
    w_->add_line("path_command_entry", "end");
    // A width other than the default of 30, so a Save that ignored the field would differ from the
    // glassgen file.
    w_->retype("line_width_entry", "24");
    w_->click("save_button");
    w_->write_text("commands.txt",
                   "move(100, 100)\nlineto(200, 200)\nlineto(100, 200)\n"
                   "quadto(250, 50, 300, 200)\nend\n");
    const QByteArray cli =
        w_->glassgen({"custom-path", "--stroke", "24", "--commands", "commands.txt"}, "cli.bin");
    QVERIFY(!cli.isEmpty());
    QCOMPARE(w_->read_file(w_->path("glass_data.bin")), cli);
}

// OK at 30, then Stroke "0": Save writes the glass made at 30, and its C
// comment must say so.
void CustomPathPanelTest::c_comment_names_the_stroke_of_the_glass_saved() {
    w_->retype("line_width_entry", "30");
    w_->click("ok_button");
    const glass::GlassBuffer made = *panel().custom_glass;
    // A stroke of 0 does not replace the stored glass, so the field and the glass now disagree.
    w_->retype("line_width_entry", "0");
    // The .c ending makes Save write C source in place of the binary file.
    w_->retype("save_path_entry", "lens.c");
    w_->click("save_button");
    const QString source = QString::fromUtf8(w_->read_file(w_->path("lens.c")));
    // The blank after the number belongs to the check: without it "stroke=300" would match too.
    QVERIFY2(source.contains("custom-path stroke=30 "), qPrintable(source.left(400)));
    // This cannot match inside "stroke=30 ", because there the 0 does not directly follow the
    // equals sign.
    QVERIFY(!source.contains("stroke=0 "));
    QVERIFY(*panel().custom_glass == made);
}

void CustomPathPanelTest::drag_moves_the_stored_glass() {
    w_->click("ok_button");
    const glass::GlassBuffer stored = *panel().custom_glass;
    const int half_w = stored.width() / 2;
    // The pointer starts on the glass's centre, so the centre ends where the pointer does: 50 left
    // and 20 up.
    w_->drag({200, 200}, {150, 180});
    QCOMPARE(w_->app->preview.shape_centerX, 150);
    QCOMPARE(w_->app->preview.shape_centerY, 180);
    QVERIFY(*panel().custom_glass == stored);
    QCOMPARE(w_->preview(), w_->expected_preview(stored));
    // Far left: the glass stops with its left edge on the picture's.
    w_->drag({150, 180}, {90, 180});
    // The path's points alone span 100 pixels, so half the glass is at least 50. A centre at 30
    // would push it over the left edge, and it stops at half_w.
    w_->drag({90, 180}, {30, 180});
    QCOMPARE(w_->app->preview.shape_centerX, half_w);
}

void CustomPathPanelTest::text_windows_share_one_slot() {
    w_->click("show_all_button");
    // A QPointer turns null when its dialog is destroyed, which is how the checks below tell a
    // closed window from a replaced one.
    QPointer<QDialog> first = w_->app->text_window.help_window;
    QVERIFY(first);
    QCOMPARE(first->windowTitle(), QString("Show All Path Commands"));
    QCOMPARE(first->size(), QSize(400, 300));
    QCOMPARE(
        first->findChild<QPlainTextEdit*>("text_area")->toPlainText(),
        QString(
            "Current Path Command List:\n\n1. move(100, 100)\n2. lineto(200, 200)\n3. lineto(100, 200)\n"));

    w_->click("help_button");
    // Opening the second window has to destroy the first one, not just hide it or leave it behind.
    QVERIFY(!first);
    QPointer<QDialog> help = w_->app->text_window.help_window;
    QCOMPARE(help->windowTitle(), QString("Custom Path Command Help"));
    const QString text = help->findChild<QPlainTextEdit*>("text_area")->toPlainText();
    QCOMPARE(text.split('\n').size(), 7);
    // The two blanks at the end of the third line are part of the text and must survive editing.
    QVERIFY(text.split('\n')[2].endsWith("position  "));

    // The Close Shape editor's window takes the same slot; a text window
    // outlives the panel switch.
    w_->choose_shape("Close Shape");
    QVERIFY(help);
    w_->click("clear_button");
    w_->click("show_all_button");
    QVERIFY(!help);
    // Both editors use the one slot in text_window, so the title tells whose window holds it now.
    QCOMPARE(w_->app->text_window.help_window->windowTitle(), QString("Show All Close Shape Commands"));
    QCOMPARE(w_->app->text_window.help_window->findChild<QPlainTextEdit*>("text_area")->toPlainText(),
             QString("No path commands currently"));
}

QTEST_MAIN(CustomPathPanelTest)
#include "custom_path_panel_test.moc"
