// The distance-field designer through its real widgets.
#include "fields/glass_distance_field.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "console_capture.h"
#include "english.h"
#include "fields/stroke_picture.h"
#include "files/png_file.h"
#include "glass_shape_designer.h"
#include "glass_ui/dialogs.h"
#include "glass_ui/image_convert.h"

using Kind = glass::ui::ScriptedDialogs::Kind;

// Drives a GlassShapeDesignerDistance window with simulated mouse and key events, then checks its
// widgets and its public state. Qt Test runs init() before and cleanup() after each test function
// and each data row, so a row starts on a new window with an empty dialog record. Answers to
// dialogs are queued before the click that needs them, and what the window asked is read back from
// dialogs.asked. Expected pictures come from the renderer called directly or from the glassgen
// program, so two routes to the same picture are compared.
class GlassDistanceFieldTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void starts_empty();
    void manual_entry_adds_parsed_commands_data();
    void manual_entry_adds_parsed_commands();
    void preset_box_adds_typed_or_chosen_text();
    void delete_and_clear_change_only_the_list();
    void draw_shows_the_picture_and_statistics();
    void canvas_keeps_its_top_left_in_view();
    void presets_show_whole_in_the_drop_down();
    void draw_refusals_data();
    void draw_refusals();
    void failed_drawing_leaves_nothing_to_save();
    void save_writes_the_picture_atomically();
    void glassgen_stroke_image_equals_the_window();

private:
    template <class W>
    W* widget(const char* name) const {
        // Searches the descendants of root by object name and type together. A mismatch in either
        // gives null, and the helpers below use the result directly, so the names passed here must
        // stay equal to the object names in the window.
        return root->findChild<W*>(QString::fromLatin1(name));
    }
    void click(const char* name) { QTest::mouseClick(widget<QPushButton>(name), Qt::LeftButton); }
    // Selecting everything and pressing Backspace empties the entry first, whatever an earlier
    // step left there, so exactly the given text is submitted by the click.
    void type_command(const QString& text) {
        auto* entry = widget<QLineEdit>("manual_entry");
        entry->selectAll();
        QTest::keyClick(entry, Qt::Key_Backspace);
        QTest::keyClicks(entry, text);
        click("add_manual_button");
    }
    // Fills in the width without drawing; the picture changes at the next click on draw_button.
    void set_width(const QString& text) {
        auto* entry = widget<QLineEdit>("width_entry");
        entry->selectAll();
        QTest::keyClick(entry, Qt::Key_Backspace);
        QTest::keyClicks(entry, text);
    }
    // Reads the rows from the list widget, not from window->commands. Tests check both, because a
    // row and the command at the same index must stay in step.
    QStringList listed() const {
        QStringList rows;
        for (int i = 0; i < window->command_listbox->count(); ++i) {
            rows << window->command_listbox->item(i)->text();
        }
        return rows;
    }
    // Needs at least one recorded dialog, since back() on an empty container is undefined. Where a
    // test must prove that a step asked something, it compares asked.size() as well.
    const glass::ui::ScriptedDialogs::Asked& last_asked() const { return dialogs.asked.back(); }

    std::unique_ptr<QWidget> root;
    // Shared with the window: the test queues answers in this object and the window's requests
    // appear in it, so it has to outlive the window.
    glass::ui::ScriptedDialogs dialogs;
    std::unique_ptr<GlassShapeDesignerDistance> window;
    std::unique_ptr<glass::testing::ConsoleLines> console;
    std::unique_ptr<QTemporaryDir> tmp;
};

void GlassDistanceFieldTest::init() {
    // Assigning a fresh value drops recorded requests and unused answers of the row before. It
    // comes ahead of the window's construction, which receives this same object.
    dialogs = {};
    console = std::make_unique<glass::testing::ConsoleLines>();
    root = std::make_unique<QWidget>();
    window = std::make_unique<GlassShapeDesignerDistance>(root.get(), dialogs);
    tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp->isValid());
}

void GlassDistanceFieldTest::cleanup() {
    // The window was built on root, so it goes first and root after it. The temporary directory is
    // left alone here; the next init() replaces it, which removes the old one from disk.
    window.reset();
    root.reset();
    console.reset();
}

void GlassDistanceFieldTest::starts_empty() {
    QCOMPARE(root->windowTitle(), QStringLiteral("矢量图形绘制工具 - 距离场版"));
    QCOMPARE(root->size(), QSize(1100, 750));
    QCOMPARE(widget<QLineEdit>("width_entry")->text(), QStringLiteral("30"));
    QCOMPARE(window->cmd_combo->currentText(), QString());
    QCOMPARE(window->cmd_combo->count(), 5);
    QVERIFY(window->commands.empty());
    QCOMPARE(window->command_listbox->count(), 0);
    QVERIFY(window->canvas->pixmap().isNull());
    // The canvas has its full size before anything is drawn. The same 700 by 550 is what the tests
    // below pass to the renderer and to the PNG reader.
    QCOMPARE(window->canvas->size(), QSize(700, 550));
    QCOMPARE(window->alpha_info_label->text(), QString());
}

// An empty error column marks a row that must be accepted. The row column holds the normalised
// text: blanks are dropped, commas get one space after them, and whole numbers stay whole, so
// "lineto( 200 ,200 )" lists as "lineto(200, 200)".
void GlassDistanceFieldTest::manual_entry_adds_parsed_commands_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("error");
    QTest::newRow("move") << "move(100, 100.5)"
                          << "move(100, 100.5)"
                          << "";
    QTest::newRow("blanks around") << "  lineto( 200 ,200 )  "
                                   << "lineto(200, 200)"
                                   << "";
    QTest::newRow("bezierto lists as cubicto") << "bezierto(0,0, 1,1, 2,2)"
                                               << "cubicto(0, 0, 1, 1, 2, 2)"
                                               << "";
    QTest::newRow("end") << "end"
                         << "end()"
                         << "";
    // The capital letter is the point of this row: command names are matched with their case, so
    // "Move" is unknown although "move" is accepted.
    QTest::newRow("unknown form") << "Move(1, 2)"
                                  << ""
                                  << "命令格式错误: 解析命令失败: 未知命令格式: Move(1, 2)";
    QTest::newRow("wrong count") << "move(1)"
                                 << ""
                                 << "命令格式错误: 解析命令失败: move命令需要2个参数: x, y";
}

void GlassDistanceFieldTest::manual_entry_adds_parsed_commands() {
    QFETCH(QString, typed);
    QFETCH(QString, row);
    QFETCH(QString, error);
    type_command(typed);
    // The entry is emptied whether the command was accepted or not.
    QCOMPARE(widget<QLineEdit>("manual_entry")->text(), QString());
    if (error.isEmpty()) {
        QCOMPARE(listed(), QStringList{row});
        QCOMPARE(window->commands.size(), std::size_t{1});
        QVERIFY(dialogs.asked.empty());
    } else {
        QCOMPARE(listed(), QStringList{});
        QVERIFY(window->commands.empty());
        QCOMPARE(dialogs.asked.size(), std::size_t{1});
        QCOMPARE(last_asked().kind, Kind::error);
        QCOMPARE(last_asked().title, QStringLiteral("错误"));
        QCOMPARE(last_asked().text, error);
    }
    // A blank entry does nothing.
    type_command(QStringLiteral("   "));
    QCOMPARE(window->command_listbox->count(), error.isEmpty() ? 1 : 0);
}

void GlassDistanceFieldTest::preset_box_adds_typed_or_chosen_text() {
    QComboBox* combo = window->cmd_combo;
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    // Index 2 is the third preset. Return is sent to the popup's view, not to the combo box, so
    // the choice travels the same way as a user's choice in the open list.
    view->setCurrentIndex(view->model()->index(2, 0));
    QTest::keyClick(view, Qt::Key_Return);
    // Choosing a preset copies it into the manual entry.
    QCOMPARE(widget<QLineEdit>("manual_entry")->text(), QStringLiteral("quadto(150, 50, 200, 100)"));
    click("add_button");
    QCOMPARE(listed(), QStringList{QStringLiteral("quadto(150, 50, 200, 100)")});

    // No Backspace is needed here, because the first typed character replaces the selection. That
    // holds only while the typed text is not empty.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("lineto(1.5e1, -2)"));
    click("add_button");
    // A number written with an exponent is listed as a decimal, so 1.5e1 becomes 15.0, while -2
    // keeps its whole form.
    QCOMPARE(listed().back(), QStringLiteral("lineto(15.0, -2)"));

    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("oops"));
    click("add_button");
    QCOMPARE(window->command_listbox->count(), 2);
    QCOMPARE(last_asked().text, QStringLiteral("命令格式错误: 解析命令失败: 未知命令格式: oops"));
}

void GlassDistanceFieldTest::delete_and_clear_change_only_the_list() {
    type_command(QStringLiteral("move(100, 100)"));
    type_command(QStringLiteral("lineto(200, 200)"));
    type_command(QStringLiteral("lineto(100, 200)"));
    click("draw_button");
    // Kept so that the end of the test can show that neither deleting rows nor clearing the list
    // repaints the canvas.
    const QImage drawn = window->canvas->pixmap().toImage();

    click("delete_button");  // nothing selected
    QCOMPARE(window->command_listbox->count(), 3);
    QListWidget* list = window->command_listbox;
    // visualItemRect() gives viewport coordinates, so the click has to go to the viewport; sent to
    // the list itself, it would be off by the frame.
    const QRect chosen = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, chosen.center());
    QCOMPARE(list->selectedItems().size(), 1);
    click("delete_button");
    QCOMPARE(listed(), (QStringList{QStringLiteral("move(100, 100)"), QStringLiteral("lineto(100, 200)")}));
    QCOMPARE(window->commands.size(), std::size_t{2});
    QCOMPARE(window->commands[1].text(), std::string("lineto(100, 200)"));
    // The row that moved up is not chosen for the next Delete.
    QVERIFY(list->selectedItems().isEmpty());
    // A list view can make a neighbour current when the current row is removed. With no current
    // row and no selection, the two further Delete clicks below must leave both remaining commands
    // in place.
    QCOMPARE(list->currentRow(), -1);
    click("delete_button");
    click("delete_button");
    QCOMPARE(listed(), (QStringList{QStringLiteral("move(100, 100)"), QStringLiteral("lineto(100, 200)")}));
    QCOMPARE(window->commands.size(), std::size_t{2});

    // The answer must be queued before the click, since the question is asked and answered inside
    // it. First the refusal keeps the two rows, then the agreement empties the list and the
    // commands together.
    dialogs.queue_answer(false);
    click("clear_button");
    QCOMPARE(last_asked().kind, Kind::question);
    QCOMPARE(last_asked().title, QStringLiteral("确认"));
    QCOMPARE(last_asked().text, QStringLiteral("确定要清空所有命令吗?"));
    QCOMPARE(window->command_listbox->count(), 2);
    dialogs.queue_answer(true);
    click("clear_button");
    QCOMPARE(window->command_listbox->count(), 0);
    QVERIFY(window->commands.empty());
    // The last picture stays.
    QCOMPARE(window->canvas->pixmap().toImage(), drawn);
    QVERIFY(window->current_image);
}

void GlassDistanceFieldTest::draw_shows_the_picture_and_statistics() {
    type_command(QStringLiteral("move(100, 100)"));
    type_command(QStringLiteral("lineto(200, 200)"));
    click("draw_button");
    QVERIFY(dialogs.asked.empty());
    glass::DistanceFieldRenderer renderer;
    // A separate renderer gets the same commands with the window's starting width of 30 and the
    // canvas size. The result is optional, so it is checked before it is dereferenced.
    const auto expected = renderer.render_with_distance_field(window->commands, 30, 700, 550);
    QVERIFY(expected);
    QVERIFY(window->current_image);
    QVERIFY(*window->current_image == *expected);
    QCOMPARE(*window->photo_image, glass::ui::to_qimage(*expected));
    // The canvas shows it premultiplied: the same alpha everywhere.
    const QImage shown = window->canvas->pixmap().toImage().convertToFormat(QImage::Format_RGBA8888);
    QCOMPARE(shown.size(), QSize(700, 550));
    for (int y = 0; y < 550; ++y) {
        for (int x = 0; x < 700; ++x) {
            // Only alpha is compared: premultiplying can round the colour channels, but it leaves
            // alpha as it was. The exact colours were already compared through photo_image above.
            QCOMPARE(shown.pixelColor(x, y).alpha(), int(expected->pixel(x, y)[3]));
        }
    }
    QCOMPARE(window->alpha_info_label->text().toStdString(), *glass::stroke_picture_statistics(*expected));
    // 700 times 550 is 385,000, so the total counts every pixel of the canvas, including the fully
    // transparent ones.
    QVERIFY(window->alpha_info_label->text().contains(QStringLiteral("  总像素: 385,000\n")));
    QCOMPARE(window->render_info_label->text(), QString());

    // A wider stroke replaces the picture.
    set_width(QStringLiteral(" 6e1 "));
    click("draw_button");
    // Padding 60: the line starts at (60, 60); half the width is 30.
    QCOMPARE(window->current_image->pixel(60, 60)[3], 255);
    // This pixel lies 30 to the left of the line's start, exactly on the edge, so alpha is 0. The
    // next one, at distance 29, has 8, against 255 on the line itself: the stroke fades towards
    // its edge instead of ending sharply.
    QCOMPARE(window->current_image->pixel(30, 60)[3], 0);
    QCOMPARE(window->current_image->pixel(31, 60)[3], 8);

    // Unlike clear_button, which keeps the picture, this one drops the shown pixmap, the stored
    // image and the statistics.
    click("clear_canvas_button");
    QVERIFY(window->canvas->pixmap().isNull());
    QVERIFY(!window->current_image);
    QCOMPARE(window->alpha_info_label->text(), QString());
}

// The statistics appearing below the canvas neither move the layout nor
// scroll the picture's top out of view.
void GlassDistanceFieldTest::canvas_keeps_its_top_left_in_view() {
    QVERIFY(QTest::qWaitForWindowExposed(root.get()));
    // Measured while the statistics label is still empty; this is the size that must not change
    // once the label has text.
    const QSize viewport = window->canvas_scroll->viewport()->size();
    type_command(QStringLiteral("move(100, 100)"));
    type_command(QStringLiteral("lineto(600, 500)"));
    // The first round fills an empty label, the second redraws with the label already filled. Both
    // cases must leave the layout as it was.
    for (int round = 0; round < 2; ++round) {
        click("draw_button");
        QVERIFY(!window->alpha_info_label->text().isEmpty());
        // New label text only posts a layout request. Delivering it here makes the checks below
        // see the finished layout and not the one from before the drawing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        QCOMPARE(window->canvas_scroll->viewport()->size(), viewport);
        // A scroll area scrolls by moving its child, which gives the child negative coordinates.
        // Position (0, 0) therefore means that the top left corner is in view.
        QCOMPARE(window->canvas->pos(), QPoint(0, 0));
        QCOMPARE(window->canvas_scroll->verticalScrollBar()->value(), 0);
        QCOMPARE(window->canvas_scroll->horizontalScrollBar()->value(), 0);
    }
    // Scrolled away by the user, a new drawing starts at its top left again.
    window->canvas_scroll->verticalScrollBar()->setValue(
        window->canvas_scroll->verticalScrollBar()->maximum());
    click("draw_button");
    QCoreApplication::processEvents();
    QCOMPARE(window->canvas->pos(), QPoint(0, 0));
}

// Every preset is shown whole in the open drop-down, none cut with "...".
void GlassDistanceFieldTest::presets_show_whole_in_the_drop_down() {
    QVERIFY(QTest::qWaitForWindowExposed(root.get()));
    QComboBox* combo = window->cmd_combo;
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    // The popup is a window of its own, so its width is compared only after it is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    for (int row = 0; row < combo->count(); ++row) {
        const QModelIndex index = view->model()->index(row, 0);
        // sizeHintForIndex() is the width the row asks for; a narrower viewport would cut the
        // text. On failure the preset's text names the row.
        QVERIFY2(view->viewport()->width() >= view->sizeHintForIndex(index).width(),
                 qPrintable(combo->itemText(row)));
    }
    combo->hidePopup();
}

// The first three rows use a drawable line, so only the width can be the reason for refusal. "only
// end" passes the width and the empty-list checks and fails in the renderer. The dialog kind is
// carried as an int, a type the data table already handles.
void GlassDistanceFieldTest::draw_refusals_data() {
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("width");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    const QStringList line{QStringLiteral("move(1, 1)"), QStringLiteral("lineto(5, 5)")};
    QTest::newRow("zero width") << line << "0" << int(Kind::error) << "错误"
                                << "线宽设置错误: 线宽必须大于0";
    QTest::newRow("negative width") << line << "-5" << int(Kind::error) << "错误"
                                    << "线宽设置错误: 线宽必须大于0";
    QTest::newRow("text width") << line << "abc" << int(Kind::error) << "错误"
                                << "线宽设置错误: 不是有效的数字: 'abc'";
    QTest::newRow("no commands") << QStringList{} << "30" << int(Kind::warning) << "警告"
                                 << "没有可用的命令";
    QTest::newRow("only end") << QStringList{QStringLiteral("end")} << "30" << int(Kind::warning) << "警告"
                              << "渲染失败";
}

void GlassDistanceFieldTest::draw_refusals() {
    QFETCH(QStringList, typed);
    QFETCH(QString, width);
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QString, text);
    // A picture from before: the width checks leave it, the renderer's
    // failure has cleared it.
    type_command(QStringLiteral("move(50, 50)"));
    click("draw_button");
    // Emptied directly, both containers together, because clear_button would ask a question and
    // upset the count of exactly one dialog below.
    window->commands.clear();
    window->command_listbox->clear();
    for (const QString& t : typed) {
        type_command(t);
    }
    set_width(width);
    click("draw_button");
    QCOMPARE(dialogs.asked.size(), std::size_t{1});
    QCOMPARE(int(last_asked().kind), kind);
    QCOMPARE(last_asked().title, title);
    QCOMPARE(last_asked().text, text);
    // Only the renderer's failure clears the canvas and the stored image. The other refusals come
    // before any rendering, so the picture of the lone move is still there.
    const bool cleared = text == QStringLiteral("渲染失败");
    QCOMPARE(window->canvas->pixmap().isNull(), cleared);
    QCOMPARE(window->current_image.has_value(), !cleared);
}

void GlassDistanceFieldTest::failed_drawing_leaves_nothing_to_save() {
    click("save_button");
    QCOMPARE(last_asked().kind, Kind::warning);
    QCOMPARE(last_asked().title, QStringLiteral("提示"));
    QCOMPARE(last_asked().text, QStringLiteral("没有可保存的图像"));
    // "end" is accepted as a command but gives the renderer nothing to paint, so there is still no
    // image and the second save gets the same hint as the first.
    type_command(QStringLiteral("end"));
    click("draw_button");
    QCOMPARE(last_asked().text, QStringLiteral("渲染失败"));
    click("save_button");
    QCOMPARE(last_asked().text, QStringLiteral("没有可保存的图像"));
}

void GlassDistanceFieldTest::save_writes_the_picture_atomically() {
    type_command(QStringLiteral("move(100, 100)"));
    type_command(QStringLiteral("quadto(150, 0, 300, 200)"));
    click("draw_button");
    const QString path = tmp->filePath(QStringLiteral("stroke.png"));
    dialogs.queue_file(path);
    click("save_button");
    // A successful save records two dialogs, the file request and then the message, so the request
    // is the last but one.
    const auto& request = dialogs.asked[dialogs.asked.size() - 2];
    QCOMPARE(request.kind, Kind::save_file);
    QCOMPARE(request.request.default_suffix, QStringLiteral(".png"));
    QCOMPARE(last_asked().kind, Kind::info);
    QCOMPARE(last_asked().title, QStringLiteral("成功"));
    QCOMPARE(last_asked().text, QStringLiteral("图像已保存到:\n") + path);
    // PNG is lossless, so the file read back can be compared with the window's image exactly. The
    // two numbers are the largest width and height to accept.
    const glass::RgbaImage saved = glass::read_png_file(path.toStdString(), 700, 550);
    QVERIFY(saved == *window->current_image);

    // The extension names the format.
    const QString bmp = tmp->filePath(QStringLiteral("stroke.bmp"));
    dialogs.queue_file(bmp);
    click("save_button");
    QCOMPARE(last_asked().kind, Kind::info);
    QVERIFY(QImage(bmp).format() != QImage::Format_Invalid);
    // The default suffix .png is for names without an extension; "stroke.bmp" must not turn into
    // "stroke.bmp.png".
    QVERIFY(!QFile::exists(bmp + QStringLiteral(".png")));

    // Failures keep the earlier file.
    QFile before(path);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray old_bytes = before.readAll();
    before.close();
    // The picture now differs from the saved one. Unchanged bytes at the end therefore mean that
    // the file was left alone, not that the same picture was written again.
    type_command(QStringLiteral("lineto(0, 0)"));
    click("draw_button");
    // Three ways to fail: an extension that names no image format, a folder that does not exist,
    // and a path that is itself a directory.
    for (const QString& bad : {tmp->filePath(QStringLiteral("stroke.unknownformat")),
                               tmp->filePath(QStringLiteral("missing/stroke.png")), tmp->path()}) {
        dialogs.queue_file(bad);
        click("save_button");
        QCOMPARE(last_asked().kind, Kind::error);
        QCOMPARE(last_asked().title, QStringLiteral("错误"));
        QVERIFY2(last_asked().text.startsWith(QStringLiteral("保存图像失败: ")),
                 qPrintable(last_asked().text));
    }
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), old_bytes);

    // Cancelling asks nothing more.
    const std::size_t asked = dialogs.asked.size();
    // With no file queued, the scripted dialog counts as cancelled. The count grows by one for the
    // request itself, with no message after it.
    click("save_button");
    QCOMPARE(dialogs.asked.size(), asked + 1);
}

void GlassDistanceFieldTest::glassgen_stroke_image_equals_the_window() {
    const QStringList lines{QStringLiteral("move(100, 100)"),
                            QStringLiteral("cubicto(120, 150, 480, 20, 500, 400)"),
                            QStringLiteral("lineto(-50, 300)"), QStringLiteral("end")};
    for (const QString& line : lines) {
        type_command(line);
    }
    set_width(QStringLiteral("42.5"));
    click("draw_button");
    QVERIFY(window->current_image);

    const QString commands = tmp->filePath(QStringLiteral("commands.txt"));
    QFile file(commands);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file holds the typed commands plus one bad line. glassgen must report that line, go on,
    // exit with 0 and still give the window's picture.
    file.write((lines.join(QLatin1Char('\n')) + QStringLiteral("\nnot a command\n")).toUtf8());
    file.close();
    const QString png = tmp->filePath(QStringLiteral("cli.png"));
    QProcess glassgen;
    glassgen.start(QStringLiteral(GLASSGEN_PATH),
                   {QStringLiteral("stroke-image"), QStringLiteral("--stroke"), QStringLiteral("42.5"),
                    QStringLiteral("--commands"), commands, QStringLiteral("-o"), png});
    // The error output and the exit code are complete only once the process has ended, so the wait
    // comes before both are read.
    QVERIFY(glassgen.waitForFinished(60000));
    const QString errors = QString::fromUtf8(glassgen.readAllStandardError());
    QCOMPARE(glassgen.exitCode(), 0);
    // The window's statistics and the core's reason, as glassgen says them:
    // in English.
    QVERIFY2(errors.contains(QStringLiteral("unknown command form: not a command")), qPrintable(errors));
    QVERIFY2(errors.contains(QString::fromStdString(
                 glass::console::in_english(window->alpha_info_label->text().toStdString()))),
             qPrintable(errors));
    QVERIFY(glass::read_png_file(png.toStdString(), 700, 550) == *window->current_image);
}

// The class is declared in a .cpp file, so its moc output has to be included here, after the
// declaration.
QTEST_MAIN(GlassDistanceFieldTest)
#include "glass_distance_field_test.moc"
