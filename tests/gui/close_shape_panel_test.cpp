/*
 * Drives the Close Shape panel through its widgets and checks the glass it stores, the composed
 * preview, the console lines and the file it saves. Each test chooses the shape first, which opens
 * the panel and previews its example lines. Results are compared with ones made outside the panel:
 * expected_preview for the picture, and the glassgen program run on the same commands for the
 * file. Several tests empty w_->lines just before the step they check, so that out() holds only
 * what that step printed.
 */
#include <QListWidget>
#include <QtTest>

#include "fields/glass_generator.h"
#include "window_fixture.h"

class CloseShapePanelTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before every test function and every data row, so no row inherits the list
    // or glass of the one before.
    void init() { w_ = std::make_unique<WindowFixture>(); }
    void cleanup() { w_.reset(); }

    void entering_previews_the_example_triangle();
    void preview_stops_data();
    void preview_stops();
    void save_equals_glassgen();
    void save_without_lines_asks_for_commands();
    void drag_uses_the_stored_glass_not_the_lines();

private:
    CloseShapePanel& panel() { return w_->app->close_shape; }
    std::unique_ptr<WindowFixture> w_;
};

void CloseShapePanelTest::entering_previews_the_example_triangle() {
    w_->choose_shape("Close Shape");
    QCOMPARE(w_->list_lines("close_shape_path_listbox"),
             (QStringList{"move(100, 100)", "lineto(200, 200)", "lineto(100, 200)"}));
    QVERIFY(w_->out().contains(QString::fromUtf8("自动添加end命令以闭合路径")));
    QVERIFY(panel().close_shape_glass);
    // The points run from 100 to 200 on both axes, so the glass measures 200 - 100 = 100 pixels
    // each way.
    QCOMPARE(panel().close_shape_glass->width(), 100);
    QCOMPARE(panel().close_shape_glass->height(), 100);
    QCOMPARE(w_->preview(), w_->expected_preview(*panel().close_shape_glass));
    QVERIFY(w_->widget("line_width_entry") == nullptr);
}

void CloseShapePanelTest::preview_stops_data() {
    QTest::addColumn<QStringList>("lines");  // the list after Clear; OK is pressed
    QTest::addColumn<QString>("console");    // the line that says why; empty: a glass is made
    QTest::addColumn<int>("side");           // side of the glass made
    QTest::newRow("empty list") << QStringList{} << QString::fromUtf8("没有路径命令") << 0;
    // An end command may only be the last line, and writing it in capitals does not hide it from
    // that check.
    QTest::newRow("end not last") << QStringList{"move(0, 0)", "lineto(10, 0)", "END ", "lineto(10, 10)"}
                                  << QString::fromUtf8("路径验证失败: ") << 0;
    // Add accepts the number 1e2; the refusal comes when OK parses the list, and the console line
    // names the command.
    QTest::newRow("exponent passes Add but stops the preview")
        << QStringList{"move(0, 0)", "lineto(1e2, 0)", "lineto(0, 50)"}
        << QString::fromUtf8("解析命令 lineto(1e2, 0) 时出错: ") << 0;
    // The side proves the odd spelling was used: with (60, 0) the outline is 60 wide, without it x
    // would stay at 0.
    QTest::newRow("lineto as two words is used")
        << QStringList{"move(0, 0)", "line to(60, 0)", "lineto(0, 60)"} << QString() << 60;
    QTest::newRow("a single move gives the bare header") << QStringList{"move(5, 5)"} << QString() << 0;
}

void CloseShapePanelTest::preview_stops() {
    QFETCH(QStringList, lines);
    QFETCH(QString, console);
    QFETCH(int, side);
    w_->choose_shape("Close Shape");
    w_->click("clear_button");
    for (const QString& line : lines) {
        w_->add_line("close_shape_path_command_entry", line);
    }
    // Opening the panel has already composed a preview, so an equal key after OK means the picture
    // was left alone.
    const qint64 key = w_->preview_key();
    w_->lines.clear();
    w_->click("ok_button");
    if (!console.isEmpty()) {
        // A list that cannot be used drops the stored glass but keeps the last picture on screen.
        QVERIFY(!panel().close_shape_glass);
        QCOMPARE(w_->preview_key(), key);
        QVERIFY(w_->out().last().startsWith(console));
        return;
    }
    QVERIFY(panel().close_shape_glass);
    QCOMPARE(panel().close_shape_glass->width(), side);
    if (side == 0) {
        // The same words the SVG panel uses for a drawing without area.
        QCOMPARE(panel().close_shape_glass->size(), std::size_t{14});
        QCOMPARE(
            w_->widget<QLabel>("status_label")->text(),
            QStringLiteral("the outline encloses no area, so its glass is the 14-byte header alone (0 x 0)"));
    }
    QCOMPARE(w_->preview(), w_->expected_preview(*panel().close_shape_glass));
}

void CloseShapePanelTest::save_equals_glassgen() {
    w_->choose_shape("Close Shape");
    // The curve leaves (100, 200), passes x = 60 halfway and ends on the start point (100, 100).
    // OK is not pressed before Save, yet the file must contain it.
    w_->add_line("close_shape_path_command_entry", "quadto(20, 150, 100, 100)");
    w_->lines.clear();
    w_->click("save_button");
    QVERIFY(w_->dialogs.asked.empty());
    QCOMPARE(w_->out().back(), QString::fromUtf8("闭合形状玻璃数据已保存为二进制文件到: glass_data.bin"));
    w_->write_text("outline.txt",
                   "move(100, 100)\nlineto(200, 200)\nlineto(100, 200)\nquadto(20, 150, 100, 100)\n");
    const QByteArray cli = w_->glassgen({"close-shape", "--commands", "outline.txt"}, "cli.bin");
    QVERIFY(!cli.isEmpty());
    QCOMPARE(w_->read_file(w_->path("glass_data.bin")), cli);
}

void CloseShapePanelTest::save_without_lines_asks_for_commands() {
    w_->choose_shape("Close Shape");
    w_->click("clear_button");
    w_->click("save_button");
    // Clear leaves the glass made on entering in place, but Save still refuses, because the list
    // has no lines.
    QCOMPARE(w_->dialogs.asked.size(), std::size_t{1});
    QCOMPARE(w_->dialogs.asked[0].title, QString("Error"));
    QCOMPARE(w_->dialogs.asked[0].text, QString("Please enter path commands"));
    QVERIFY(!QFile::exists(w_->path("glass_data.bin")));
}

void CloseShapePanelTest::drag_uses_the_stored_glass_not_the_lines() {
    w_->choose_shape("Close Shape");
    // A copy, so the comparison after the drag is not the panel's glass against itself.
    const glass::GlassBuffer stored = *panel().close_shape_glass;
    w_->click("clear_button");
    w_->lines.clear();
    w_->drag({200, 200}, {230, 240});
    QCOMPARE(w_->app->preview.shape_centerX, 230);
    QCOMPARE(w_->app->preview.shape_centerY, 240);
    QVERIFY(*panel().close_shape_glass == stored);
    QCOMPARE(w_->preview(), w_->expected_preview(stored));
    // This is the line OK prints for an empty list; its absence shows that dragging does not build
    // the glass again from the lines.
    QVERIFY(!w_->out().contains(QString::fromUtf8("没有路径命令")));
}

QTEST_MAIN(CloseShapePanelTest)
#include "close_shape_panel_test.moc"
