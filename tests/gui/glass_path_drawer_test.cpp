// The glass path drawer through its real widgets.
#include "fields/glass_path_drawer.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "console_capture.h"
#include "english.h"
#include "files/png_file.h"
#include "glass_path_drawer_window.h"
#include "glass_ui/dialogs.h"

using Kind = glass::ui::ScriptedDialogs::Kind;

// Operates a GlassPathDrawer window by simulated input: a command kind is chosen, its fields are
// filled in, the command is added, and the list is drawn. Each test function and data row gets a
// new window from init(), which waits until it is on screen because the picture takes the canvas's
// current size. Results are checked in three places: the window's own state, the requests recorded
// in dialogs, and the painter's lines caught by console. The last test repeats a drawing with
// glassgen and expects the same pixels and the same trace.
class GlassPathDrawerTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void starts_with_moveto();
    void kinds_show_their_fields_data();
    void kinds_show_their_fields();
    void add_stores_command_texts();
    void unreadable_fields_are_refused_data();
    void unreadable_fields_are_refused();
    void draw_paints_the_canvas_sized_picture();
    void draw_refusals_data();
    void draw_refusals();
    void unpaintable_drawing_shows_an_error_and_the_window_stays_usable();
    void far_segment_paints_nothing();
    void clear_empties_list_and_canvas();
    void glassgen_path_image_equals_the_window();

private:
    template <class W>
    W* widget(const QString& name) const {
        return root->findChild<W*>(name);
    }
    void click(const char* name) {
        QTest::mouseClick(widget<QPushButton>(QString::fromLatin1(name)), Qt::LeftButton);
    }
    void choose_kind(const QString& kind) {
        QComboBox* combo = window->command_combo;
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        // An unknown kind makes findText() return -1, which gives an invalid index and no choice;
        // the comparison below then reports it.
        view->setCurrentIndex(view->model()->index(combo->findText(kind), 0));
        QTest::keyClick(view, Qt::Key_Return);
        // A failed check returns from this helper only. The test is marked as failed, but its
        // caller carries on with the next statement.
        QCOMPARE(combo->currentText(), kind);
    }
    void retype(QLineEdit* entry, const QString& text) {
        QVERIFY(entry != nullptr);
        // Emptying the field by keys matters when the new text is empty: keyClicks() would then
        // send nothing and the old value would remain.
        entry->selectAll();
        QTest::keyClick(entry, Qt::Key_Backspace);
        QTest::keyClicks(entry, text);
    }
    // Chooses the kind, types the values into its fields and adds it.
    void add(const QString& kind, const QStringList& values = {}) {
        choose_kind(kind);
        // Choosing a kind rebuilds param_entries, so the entries are looked up only after the
        // choice. If the number of values does not fit the kind, this check leaves before anything
        // is typed or added.
        QCOMPARE(window->param_entries.size(), static_cast<std::size_t>(values.size()));
        for (int i = 0; i < values.size(); ++i) {
            // Values are matched to fields by position; the second member of each pair is the line
            // edit.
            retype(window->param_entries[static_cast<std::size_t>(i)].second, values[i]);
        }
        click("add_button");
    }
    void set_width(const QString& text) { retype(widget<QLineEdit>(QStringLiteral("width_entry")), text); }
    const glass::ui::ScriptedDialogs::Asked& last_asked() const { return dialogs.asked.back(); }

    std::unique_ptr<QWidget> root;
    glass::ui::ScriptedDialogs dialogs;
    std::unique_ptr<GlassPathDrawer> window;
    std::unique_ptr<glass::testing::ConsoleLines> console;
};

void GlassPathDrawerTest::init() {
    dialogs = {};
    console = std::make_unique<glass::testing::ConsoleLines>();
    root = std::make_unique<QWidget>();
    window = std::make_unique<GlassPathDrawer>(root.get(), dialogs);
    // Drawing uses the size the canvas has on screen, so the tests must not start before the
    // window has been laid out and exposed.
    QVERIFY(QTest::qWaitForWindowExposed(root.get()));
}

void GlassPathDrawerTest::cleanup() {
    // Taken down in the reverse order of init(): the window was built on root, and the console
    // capture was there before either of them.
    window.reset();
    root.reset();
    console.reset();
}

void GlassPathDrawerTest::starts_with_moveto() {
    QCOMPARE(root->windowTitle(), QStringLiteral("玻璃路径绘制器"));
    QCOMPARE(root->size(), QSize(900, 700));
    QCOMPARE(window->command_combo->currentText(), QStringLiteral("moveto"));
    QCOMPARE(window->command_combo->count(), 6);
    QCOMPARE(window->param_entries.size(), std::size_t{2});
    QCOMPARE(widget<QLineEdit>(QStringLiteral("width_entry"))->text(), QStringLiteral("40"));
    QCOMPARE(window->commands_text->toPlainText(), QString());
    QVERIFY(window->canvas->picture().isNull());
}

// The captions are listed in the order of the fields. bezierto and cubicto take the same six
// values, and end takes none, which leaves the frame without labels.
void GlassPathDrawerTest::kinds_show_their_fields_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("moveto") << "moveto" << QStringList{"x:", "y:"};
    QTest::newRow("lineto") << "lineto" << QStringList{"x:", "y:"};
    QTest::newRow("bezierto") << "bezierto" << QStringList{"x1:", "y1:", "x2:", "y2:", "x:", "y:"};
    QTest::newRow("quadto") << "quadto" << QStringList{"x1:", "y1:", "x:", "y:"};
    QTest::newRow("cubicto") << "cubicto" << QStringList{"x1:", "y1:", "x2:", "y2:", "x:", "y:"};
    QTest::newRow("end") << "end" << QStringList{};
}

void GlassPathDrawerTest::kinds_show_their_fields() {
    QFETCH(QString, kind);
    QFETCH(QStringList, captions);
    // A value is typed into the starting moveto form so that there is something to lose. In the
    // "moveto" row the same kind is chosen again, and even that must empty the fields.
    retype(window->param_entries[0].second, QStringLiteral("12"));
    choose_kind(kind);
    QStringList shown;
    // This finds every label below the frame, including one that only waits for a deferred
    // deletion. The comparison therefore also requires the old captions to be gone at once.
    for (QLabel* label : window->parameter_frame->findChildren<QLabel*>()) {
        shown << label->text();
    }
    QCOMPARE(shown, captions);
    QCOMPARE(window->param_entries.size(), static_cast<std::size_t>(captions.size()));
    // Typed values are lost when the kind changes.
    for (const auto& [name, entry] : window->param_entries) {
        QCOMPARE(entry->text(), QString());
    }
}

void GlassPathDrawerTest::add_stores_command_texts() {
    add(QStringLiteral("moveto"), {QStringLiteral("100"), QStringLiteral("50")});
    // Numbers are stored in a normalised form: " 1e2 " becomes 100.0 and "-.5" becomes -0.5. The
    // commands after it cover the ends of the range, where 1e16 turns into 1e+16 and 0.00001 into
    // 1e-05.
    add(QStringLiteral("lineto"), {QStringLiteral(" 1e2 "), QStringLiteral("-.5")});
    add(QStringLiteral("quadto"),
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("12.5"), QStringLiteral("1e16")});
    // end does not close the list: the bezierto added after it is stored and numbered like the
    // others.
    add(QStringLiteral("end"));
    add(QStringLiteral("bezierto"), {QStringLiteral("0.00001"), QStringLiteral("2"), QStringLiteral("3"),
                                     QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")});
    QCOMPARE(window->commands, (std::vector<std::string>{"moveto(100.0, 50.0)", "lineto(100.0, -0.5)",
                                                         "quadto(1.0, 2.0, 12.5, 1e+16)", "end",
                                                         "bezierto(1e-05, 2.0, 3.0, 4.0, 5.0, 6.0)"}));
    // The text view counts from 1 and ends each command with a line break, the last one included.
    QCOMPARE(
        window->commands_text->toPlainText(),
        QStringLiteral("1. moveto(100.0, 50.0)\n2. lineto(100.0, -0.5)\n3. quadto(1.0, 2.0, 12.5, 1e+16)\n4. "
                       "end\n5. bezierto(1e-05, 2.0, 3.0, 4.0, 5.0, 6.0)\n"));
    // The fields are emptied after an add.
    for (const auto& [name, entry] : window->param_entries) {
        QCOMPARE(entry->text(), QString());
    }
    QVERIFY(dialogs.asked.empty());
}

// Each row has one bad field and a readable 5 in the other; "infinity" puts the bad one in y, so
// both fields are covered. 1e999 has the form of a number but exceeds the largest double, about
// 1.8e308.
void GlassPathDrawerTest::unreadable_fields_are_refused_data() {
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::newRow("empty") << ""
                           << "5";
    QTest::newRow("letters") << "abc"
                             << "5";
    QTest::newRow("infinity") << "5"
                              << "inf";
    QTest::newRow("not a number") << "nan"
                                  << "5";
    QTest::newRow("beyond doubles") << "1e999"
                                    << "5";
    QTest::newRow("two numbers") << "1 2"
                                 << "5";
}

void GlassPathDrawerTest::unreadable_fields_are_refused() {
    QFETCH(QString, x);
    QFETCH(QString, y);
    retype(window->param_entries[0].second, x);
    retype(window->param_entries[1].second, y);
    click("add_button");
    QVERIFY(window->commands.empty());
    QCOMPARE(dialogs.asked.size(), std::size_t{1});
    QCOMPARE(last_asked().kind, Kind::error);
    QCOMPARE(last_asked().title, QStringLiteral("Error"));
    QCOMPARE(last_asked().text, QStringLiteral("Please enter valid parameter values"));
    // A refused add keeps what was typed so that it can be corrected, while a successful add
    // empties the fields.
    QCOMPARE(window->param_entries[0].second->text(), x);
    QCOMPARE(window->param_entries[1].second->text(), y);
}

void GlassPathDrawerTest::draw_paints_the_canvas_sized_picture() {
    add(QStringLiteral("moveto"), {QStringLiteral("100"), QStringLiteral("100")});
    add(QStringLiteral("lineto"), {QStringLiteral("300"), QStringLiteral("100")});
    add(QStringLiteral("quadto"),
        {QStringLiteral("400"), QStringLiteral("100"), QStringLiteral("400"), QStringLiteral("300")});
    // Forgets what was written while the commands were added, so that the first captured line
    // below belongs to this drawing.
    console->clear();
    click("draw_button");
    QVERIFY(dialogs.asked.empty());
    QVERIFY(window->picture);
    const QSize size = window->canvas->size();
    QVERIFY2(size.width() > 300 && size.height() > 300,
             qPrintable(QString::number(size.width()) + "x" + QString::number(size.height())));
    QCOMPARE(window->picture->width, size.width());
    QCOMPARE(window->picture->height, size.height());
    // The expected picture is painted directly from the stored command texts, with the window's
    // starting width of 40 and the size the canvas had.
    QVERIFY(*window->picture ==
            glass::paint_glass_path_picture(window->commands, 40, size.width(), size.height()));
    const QImage shown = window->canvas->picture();
    QCOMPARE(shown.size(), size);
    QCOMPARE(shown.pixelColor(200, 100).alpha(), 255);
    // The line runs along y = 100 and is 40 wide, so its edge is 20 away. At y = 120 alpha is 128,
    // on the line it is 255, and one pixel further out it is 0.
    QCOMPARE(shown.pixelColor(200, 120).alpha(), 128);
    QCOMPARE(shown.pixelColor(200, 121).alpha(), 0);
    QVERIFY(!console->out().empty());
    // The first trace line describes the start cap. Its direction is the first segment, (300 -
    // 100, 100 - 100) = (200, 0), which has the unit vector (1, 0).
    QCOMPARE(
        QString::fromStdString(console->out()[0]),
        QStringLiteral("DEBUG: 起点cap at (100.0, 100.0), 方向向量: (200.0, 0.0), 单位向量: (1.00, 0.00)"));

    // The canvas as it is on screen when drawing starts.
    root->resize(1000, 800);
    // Runs the event loop so that the new window size reaches the canvas. The check after it makes
    // sure that the canvas did change, as otherwise the second drawing would prove nothing.
    QTest::qWait(20);
    QVERIFY(window->canvas->size() != size);
    click("draw_button");
    QCOMPARE(window->picture->width, window->canvas->width());
    QCOMPARE(window->picture->height, window->canvas->height());
}

void GlassPathDrawerTest::draw_refusals_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<bool>("with_commands");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // One message covers all bad widths. 40.5 is among them because this window accepts only a
    // whole number above zero.
    const QString bad_width = QStringLiteral("Please enter a valid line width (positive integer)");
    QTest::newRow("not whole") << "40.5" << true << int(Kind::error) << "Error" << bad_width;
    QTest::newRow("zero") << "0" << true << int(Kind::error) << "Error" << bad_width;
    QTest::newRow("negative") << "-3" << true << int(Kind::error) << "Error" << bad_width;
    QTest::newRow("letters") << "wide" << true << int(Kind::error) << "Error" << bad_width;
    QTest::newRow("no commands") << "40" << false << int(Kind::warning) << "Warning"
                                 << "No commands to draw";
}

void GlassPathDrawerTest::draw_refusals() {
    QFETCH(QString, width);
    QFETCH(bool, with_commands);
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QString, text);
    add(QStringLiteral("moveto"), {QStringLiteral("10"), QStringLiteral("10")});
    add(QStringLiteral("lineto"), {QStringLiteral("90"), QStringLiteral("10")});
    click("draw_button");
    // Taken after a successful drawing, to show below that a refusal leaves the canvas untouched.
    const QImage before = window->canvas->picture();
    QVERIFY(!before.isNull());
    if (!with_commands) {
        // Only the stored commands are emptied. clear_button would also remove the picture that
        // the last comparison needs.
        window->commands.clear();
    }
    set_width(width);
    click("draw_button");
    QCOMPARE(dialogs.asked.size(), std::size_t{1});
    QCOMPARE(int(last_asked().kind), kind);
    QCOMPARE(last_asked().title, title);
    QCOMPARE(last_asked().text, text);
    QCOMPARE(window->canvas->picture(), before);
}

void GlassPathDrawerTest::unpaintable_drawing_shows_an_error_and_the_window_stays_usable() {
    add(QStringLiteral("moveto"), {QStringLiteral("0"), QStringLiteral("0")});
    // 1e300 is a finite double, so the fields accept it and the refusal comes only when the path
    // is drawn.
    add(QStringLiteral("lineto"), {QStringLiteral("1e300"), QStringLiteral("1e300")});
    click("draw_button");
    QCOMPARE(dialogs.asked.size(), std::size_t{1});
    QCOMPARE(last_asked().kind, Kind::error);
    // The box speaks the window's Chinese; the painter's reason is on the console.
    QCOMPARE(last_asked().title, QStringLiteral("绘制错误"));
    QCOMPARE(last_asked().text, QStringLiteral("无法绘制玻璃: 路径太长或坐标太大, 请改小坐标后再绘制"));
    // Exactly one line goes to the error output. It carries the painter's own reason, which the
    // box does not repeat.
    QCOMPARE(console->err().size(), std::size_t{1});
    QVERIFY2(QString::fromStdString(console->err().front()).contains(QStringLiteral("too long")),
             console->err().front().c_str());
    QVERIFY(window->canvas->picture().isNull());

    // Without this the far segment would stay in the list and make the next drawing fail as well.
    click("clear_button");
    add(QStringLiteral("moveto"), {QStringLiteral("50"), QStringLiteral("50")});
    add(QStringLiteral("lineto"), {QStringLiteral("150"), QStringLiteral("50")});
    click("draw_button");
    // Still one dialog in total, the one from the failed drawing, so the second drawing raised
    // none. The probed pixel is the middle of the line from x = 50 to 150.
    QCOMPARE(dialogs.asked.size(), std::size_t{1});
    QCOMPARE(window->canvas->picture().pixelColor(100, 50).alpha(), 255);
}

// A segment beyond any int pixel index is clipped away at once (it once
// made the painter loop without end) and the canvas shows an empty picture.
void GlassPathDrawerTest::far_segment_paints_nothing() {
    // 3000000000 is above 2147483647, the largest 32-bit int. Unlike the 1e300 case, this is no
    // error: the drawing succeeds without a dialog.
    add(QStringLiteral("moveto"), {QStringLiteral("3000000000"), QStringLiteral("50")});
    add(QStringLiteral("lineto"), {QStringLiteral("3000000000"), QStringLiteral("0")});
    set_width(QStringLiteral("5"));
    click("draw_button");
    QVERIFY(dialogs.asked.empty());
    QVERIFY(window->picture);
    // The picture exists at its full size with all four channels zero, which differs from having
    // no picture at all.
    QVERIFY(*window->picture ==
            glass::RgbaImage::filled(window->picture->width, window->picture->height, 0, 0, 0, 0));
    QVERIFY(!window->canvas->picture().isNull());
}

void GlassPathDrawerTest::clear_empties_list_and_canvas() {
    add(QStringLiteral("moveto"), {QStringLiteral("50"), QStringLiteral("50")});
    add(QStringLiteral("lineto"), {QStringLiteral("150"), QStringLiteral("50")});
    click("draw_button");
    QVERIFY(!window->canvas->picture().isNull());
    click("clear_button");
    QVERIFY(window->commands.empty());
    QCOMPARE(window->commands_text->toPlainText(), QString());
    QVERIFY(window->canvas->picture().isNull());
    // Clearing is done at once, without a question to confirm it.
    QVERIFY(dialogs.asked.empty());
}

void GlassPathDrawerTest::glassgen_path_image_equals_the_window() {
    add(QStringLiteral("moveto"), {QStringLiteral("60"), QStringLiteral("400")});
    add(QStringLiteral("lineto"), {QStringLiteral("200"), QStringLiteral("120")});
    add(QStringLiteral("cubicto"), {QStringLiteral("260"), QStringLiteral("20"), QStringLiteral("420"),
                                    QStringLiteral("60"), QStringLiteral("380"), QStringLiteral("250")});
    add(QStringLiteral("quadto"),
        {QStringLiteral("300"), QStringLiteral("420"), QStringLiteral("520"), QStringLiteral("430")});
    add(QStringLiteral("lineto"), {QStringLiteral("540"), QStringLiteral("200")});
    add(QStringLiteral("end"));
    // Placed after end on purpose: whatever the painter does with later commands, the window and
    // glassgen must do the same.
    add(QStringLiteral("lineto"), {QStringLiteral("0"), QStringLiteral("0")});
    set_width(QStringLiteral("33"));
    console->clear();
    click("draw_button");
    QVERIFY(window->picture);
    // Copied right after drawing, so the trace holds the lines of this one drawing and can be
    // compared as a whole.
    const std::vector<std::string> trace = console->out();

    QTemporaryDir tmp;
    const QString commands = tmp.filePath(QStringLiteral("commands.txt"));
    QFile file(commands);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Writes the stored texts, such as "moveto(60.0, 400.0)", not the typed values, so glassgen
    // reads exactly the commands the window painted.
    for (const std::string& command : window->commands) {
        file.write(QByteArray::fromStdString(command + "\n"));
    }
    file.close();
    const QString png = tmp.filePath(QStringLiteral("cli.png"));
    // The canvas size depends on the layout, so glassgen is told the size of the picture just
    // drawn, as width x height.
    const QString size =
        QString::number(window->picture->width) + QLatin1Char('x') + QString::number(window->picture->height);
    QProcess glassgen;
    glassgen.start(
        QStringLiteral(GLASSGEN_PATH),
        {QStringLiteral("path-image"), QStringLiteral("--line-width"), QStringLiteral("33"),
         QStringLiteral("--commands"), commands, QStringLiteral("--size"), size, QStringLiteral("-o"), png});
    QVERIFY(glassgen.waitForFinished(60000));
    const QString errors = QString::fromUtf8(glassgen.readAllStandardError());
    QCOMPARE(glassgen.exitCode(), 0);
    // The window's trace, as glassgen says it: in English.
    QStringList expected_errors;
    for (const std::string& line : trace) {
        expected_errors << QString::fromStdString(glass::console::in_english(line));
    }
    // The whole error output is compared, so glassgen may print nothing beyond the translated
    // trace. Trimming removes the line break at the end.
    QCOMPARE(errors.trimmed(), expected_errors.join(QLatin1Char('\n')));
    // Here 4096 is only an upper limit for either side; the comparison itself also covers the
    // size.
    QVERIFY(glass::read_png_file(png.toStdString(), 4096, 4096) == *window->picture);
}

QTEST_MAIN(GlassPathDrawerTest)
#include "glass_path_drawer_test.moc"
