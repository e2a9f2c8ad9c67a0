/*
 * Checks the building blocks under the windows: whole numbers read from text, values with one
 * observer and bound widgets, guarded handlers, the setup of file dialogs, and picture conversion.
 * A write to a value stores it and then runs its observer, while bound widgets are refreshed
 * without writing back; an edit in a widget takes the other direction and writes the value. The
 * binding tests therefore count observer runs, since an echo would show up as an extra run. Tests
 * that expect console output create a ConsoleLines object before the code that prints. No state is
 * shared between the tests.
 */
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console_capture.h"
#include "glass_ui/bindings.h"
#include "glass_ui/dialogs.h"
#include "glass_ui/guard.h"
#include "glass_ui/image_convert.h"
#include "glass_ui/param_value.h"
#include "glass_ui/whole_number.h"

using glass::ui::FlagValue;
using glass::ui::TextValue;
using glass::ui::WholeValue;

// QFETCH and addColumn pass values through Qt's meta-type system, which has to know this type. The
// macro must stand at global scope, ahead of the first use as a column.
Q_DECLARE_METATYPE(std::optional<long long>)

class UiTest : public QObject {
    Q_OBJECT

private slots:
    void whole_number_reading_data();
    void whole_number_reading();

    void observer_runs_on_every_write_also_unchanged();
    void observer_error_ends_observer_only();
    void guarded_handler_reports_one_line();
    void only_save_dialogs_add_the_suffix();
    void slider_value_reads_truncated_data();
    void slider_value_reads_truncated();

    void typing_writes_once_per_keystroke();
    void program_write_refreshes_entry_without_echo();
    void slider_binding_both_ways();
    void check_box_binding_both_ways();
    void binding_outlived_by_either_side();

    void picture_round_trip_keeps_straight_alpha();
};

// An empty R() means that the text is refused. A refusal is thus told apart from a number that
// happens to be zero, as in the "minus zero" row.
void UiTest::whole_number_reading_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<long long>>("expected");
    using R = std::optional<long long>;
    QTest::newRow("plain") << "150" << R(150);
    QTest::newRow("negative") << "-20" << R(-20);
    QTest::newRow("plus sign") << "+7" << R(7);
    QTest::newRow("blanks around") << " \t42 \n" << R(42);
    // Leading zeros do not switch to octal; the text is read as decimal throughout.
    QTest::newRow("leading zeros") << "007" << R(7);
    QTest::newRow("minus zero") << "-0" << R(0);
    QTest::newRow("largest 64-bit") << "9223372036854775807" << R(9223372036854775807LL);
    // C++ has no negative literals: 9223372036854775808 would be read first and does not fit a
    // long long, so the smallest value is written as one less than -9223372036854775807.
    QTest::newRow("smallest 64-bit") << "-9223372036854775808" << R(-9223372036854775807LL - 1);
    QTest::newRow("empty") << "" << R();
    QTest::newRow("blanks only") << "   " << R();
    QTest::newRow("sign only") << "-" << R();
    QTest::newRow("fraction") << "12.5" << R();
    QTest::newRow("exponent") << "1e3" << R();
    QTest::newRow("letters") << "abc" << R();
    QTest::newRow("trailing letter") << "12px" << R();
    // Blanks are accepted around the number, but not between the sign and the digits or among the
    // digits.
    QTest::newRow("blank after sign") << "- 5" << R();
    QTest::newRow("blank inside") << "1 0" << R();
    QTest::newRow("two signs") << "+-3" << R();
    QTest::newRow("hex") << "0x10" << R();
    QTest::newRow("underscore") << "1_000" << R();
    // Unicode counts this character as a digit, but the reader takes ASCII digits only.
    QTest::newRow("full-width digit") << QString::fromUtf8("\xef\xbc\x95") << R();
    // One step past either end of the 64-bit range is refused, neither wrapped round nor held at
    // the limit.
    QTest::newRow("one past 64-bit") << "9223372036854775808" << R();
    QTest::newRow("one below 64-bit") << "-9223372036854775809" << R();
    QTest::newRow("huge") << "99999999999999999999999999" << R();
}

void UiTest::whole_number_reading() {
    QFETCH(QString, text);
    QFETCH(std::optional<long long>, expected);
    QCOMPARE(glass::ui::read_whole_number(text.toStdString()), expected);
}

void UiTest::observer_runs_on_every_write_also_unchanged() {
    TextValue value("100");
    std::vector<std::string> seen;
    // The observer reads the value itself, so the expected list also proves that the new text is
    // stored before the observer runs.
    value.set_observer([&] { seen.push_back(value.get()); });
    value.set("100");
    value.set("100");
    value.set("7");
    // Three writes give three runs, though the first two repeat the text already there. The outer
    // parentheses keep the macro from splitting the list at its commas.
    QCOMPARE(seen, (std::vector<std::string>{"100", "100", "7"}));

    // A second observer replaces the first: there is only ever one.
    int second = 0;
    value.set_observer([&] { ++second; });
    value.set("8");
    QCOMPARE(seen.size(), std::size_t{3});
    QCOMPARE(second, 1);
}

void UiTest::observer_error_ends_observer_only() {
    // The capture has to exist before the failing write, or the error line would go uncounted.
    glass::testing::ConsoleLines lines;
    WholeValue value;
    int runs = 0;
    value.set_observer([&] {
        ++runs;
        if (value.whole() == 13) {
            throw std::runtime_error("unlucky");
        }
    });
    value.set(13);
    // The exception does not undo the write and does not reach the caller of set().
    QCOMPARE(value.whole(), 13LL);
    QCOMPARE(lines.err().size(), std::size_t{1});
    QVERIFY(QString::fromStdString(lines.err()[0]).contains("unlucky"));
    QVERIFY(lines.out().empty());
    value.set(14);
    // The second run shows that the observer stays in place after throwing; 14 does not throw, so
    // the count of error lines stays at one.
    QCOMPARE(runs, 2);
    QCOMPARE(lines.err().size(), std::size_t{1});
}

// Whatever a handler throws ends the handler with one line in the user's
// words; running out of memory says so instead of "std::bad_alloc".
void UiTest::guarded_handler_reports_one_line() {
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[] { throw std::runtime_error("unlucky"); }, "Error in Draw: unlucky"},
        {[] { throw std::bad_alloc(); }, "Error in Draw: not enough memory"},
        {[] { throw 7; }, "Error in Draw: unknown error"},
    };
    for (const auto& [handler, line] : cases) {
        // A new capture for each case, so that a line from the case before cannot be counted
        // again.
        glass::testing::ConsoleLines lines;
        glass::ui::run_guarded("Error in Draw", handler);
        QCOMPARE(lines.err(), std::vector<std::string>{line});
        QVERIFY(lines.out().empty());
    }
}

// Open Glass... and Background... take an existing file without an
// extension: only a dialog that saves adds the suffix to a typed name.
void UiTest::only_save_dialogs_add_the_suffix() {
    // One request serves both kinds of dialog; the last argument of prepare_file_dialog tells
    // whether the dialog saves.
    const glass::ui::FileRequest request{
        QStringLiteral("Open Glass"), QStringLiteral(".bin"), {QStringLiteral("Binary files (*.bin)")}};
    QFileDialog open;
    glass::ui::prepare_file_dialog(open, request, false);
    QCOMPARE(open.defaultSuffix(), QString());
    QCOMPARE(open.fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(open.acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(open.windowTitle(), QStringLiteral("Open Glass"));
    QFileDialog save;
    glass::ui::prepare_file_dialog(save, request, true);
    // The request says ".bin" and the dialog answers "bin", because QFileDialog drops a leading
    // dot from its default suffix.
    QCOMPARE(save.defaultSuffix(), QStringLiteral("bin"));
    QCOMPARE(save.acceptMode(), QFileDialog::AcceptSave);

    // A folder to start in opens as that folder (not its parent, with the
    // folder's name typed in); a file opens its folder.
    QTemporaryDir tmp;
    QVERIFY(QDir(tmp.path()).mkdir("work"));
    const QString folder = tmp.path() + "/work";
    for (const bool saving : {false, true}) {
        glass::ui::FileRequest in_folder = request;
        in_folder.initial_path = folder;
        QFileDialog dialog;
        glass::ui::prepare_file_dialog(dialog, in_folder, saving);
        // The temporary folder may be reached through a symbolic link, so both sides are resolved
        // to their canonical path before they are compared.
        QCOMPARE(QFileInfo(dialog.directory().absolutePath()).canonicalFilePath(),
                 QFileInfo(folder).canonicalFilePath());
    }
    glass::ui::FileRequest named = request;
    // The file lens.bin does not exist; its folder must still be taken from the path.
    named.initial_path = folder + "/lens.bin";
    QFileDialog dialog;
    glass::ui::prepare_file_dialog(dialog, named, true);
    QCOMPARE(QFileInfo(dialog.directory().absolutePath()).canonicalFilePath(),
             QFileInfo(folder).canonicalFilePath());
}

void UiTest::slider_value_reads_truncated_data() {
    QTest::addColumn<double>("position");
    QTest::addColumn<long long>("reading");
    QTest::newRow("between whole values") << 37.8 << 37LL;
    // Rounding to the nearest would give 1 here; dropping the fraction gives 0.
    QTest::newRow("just below one") << 0.99 << 0LL;
    QTest::newRow("right end") << 100.0 << 100LL;
    // The fraction is cut toward zero, so -2.5 reads as -2, where rounding down would give -3.
    QTest::newRow("negative toward zero") << -2.5 << -2LL;
}

void UiTest::slider_value_reads_truncated() {
    QFETCH(double, position);
    QFETCH(long long, reading);
    WholeValue value;
    value.set(position);
    QCOMPARE(value.whole(), reading);
}

void UiTest::typing_writes_once_per_keystroke() {
    TextValue value("100");
    QLineEdit edit;
    glass::ui::bind(&edit, value);
    // Binding copies the present value into the widget at once, before anything is written.
    QCOMPARE(edit.text(), QString("100"));
    std::vector<std::string> seen;
    value.set_observer([&] { seen.push_back(value.get()); });

    edit.selectAll();
    // With all the text selected, one Backspace is a single edit to the empty text. It is the
    // first of four writes: "", "1", "15" and "150".
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, "150");
    QCOMPARE(seen, (std::vector<std::string>{"", "1", "15", "150"}));
    QCOMPARE(edit.text(), QString("150"));
    // The cursor stays where the typing left it: the edit was not echoed back.
    QCOMPARE(edit.cursorPosition(), 3);
}

void UiTest::program_write_refreshes_entry_without_echo() {
    TextValue value("20");
    QLineEdit edit;
    glass::ui::bind(&edit, value);
    int runs = 0;
    value.set_observer([&] { ++runs; });
    value.set("abc");
    QCOMPARE(edit.text(), QString("abc"));
    // Setting the entry's text from the value must not count as an edit; an echo would make this
    // 2.
    QCOMPARE(runs, 1);

    QLabel label;
    TextValue shown("0");
    glass::ui::bind(&label, shown);
    QCOMPARE(label.text(), QString("0"));
    shown.set("37");
    QCOMPARE(label.text(), QString("37"));
}

void UiTest::slider_binding_both_ways() {
    WholeValue value;
    QSlider slider(Qt::Horizontal);
    // A new QSlider ends at 99, so without this range the End key could not reach the 100 expected
    // below.
    slider.setRange(0, 100);
    glass::ui::bind(&slider, value);
    std::vector<long long> seen;
    value.set_observer([&] { seen.push_back(value.whole()); });

    QTest::keyClick(&slider, Qt::Key_End);
    QTest::keyClick(&slider, Qt::Key_Left);
    // A change made on the slider by code reaches the value just as a key press does.
    slider.setValue(37);
    QCOMPARE(seen, (std::vector<long long>{100, 99, 37}));

    value.set(55.9);
    QCOMPARE(slider.value(), 55);
    // The slider can show only 55 of 55.9. A fifth entry would mean that it had written its cut
    // position back into the value.
    QCOMPARE(seen.size(), std::size_t{4});
}

void UiTest::check_box_binding_both_ways() {
    FlagValue value(false);
    QCheckBox box("Demo Foreground");
    // mouseClick aims at the middle of the widget. At its size hint that point lies on the box or
    // its text, which is where a check box takes a click.
    box.resize(box.sizeHint());
    glass::ui::bind(&box, value);
    int runs = 0;
    value.set_observer([&] { ++runs; });

    QTest::mouseClick(&box, Qt::LeftButton);
    QVERIFY(value.get());
    QCOMPARE(runs, 1);

    value.set(false);
    QVERIFY(!box.isChecked());
    QCOMPARE(runs, 2);
}

void UiTest::binding_outlived_by_either_side() {
    TextValue value("1");
    {
        QLineEdit edit;
        glass::ui::bind(&edit, value);
        // view_count tells how many widgets are bound. Destroying the entry must take it off the
        // list, so that the write after the scope does not reach a dead widget.
        QCOMPARE(value.view_count(), std::size_t{1});
    }
    QCOMPARE(value.view_count(), std::size_t{0});
    value.set("2");

    // The value dies first: the widget's later edits must not reach it.
    QLineEdit edit;
    {
        TextValue short_lived("x");
        glass::ui::bind(&edit, short_lived);
    }
    QTest::keyClicks(&edit, "yz");
    // The entry keeps the "x" it got when it was bound and goes on taking keys, though its value
    // is gone.
    QCOMPARE(edit.text(), QString("xyz"));
}

void UiTest::picture_round_trip_keeps_straight_alpha() {
    glass::RgbaImage picture;
    picture.width = 3;
    picture.height = 2;
    // Six pixels of four bytes each, among them coloured pixels with alpha 0, 1 and 6. A format
    // that multiplies colour by alpha would lose those colours, for example turning 1, 2, 3, 0
    // into zeros.
    picture.pixels = {10, 20, 30, 255, 200, 100, 50,  128, 1, 2, 3, 0,
                      0,  0,  0,  255, 255, 255, 255, 1,   9, 8, 7, 6};
    const QImage image = glass::ui::to_qimage(picture);
    QCOMPARE(image.size(), QSize(3, 2));
    QCOMPARE(image.pixelColor(1, 0), QColor(200, 100, 50, 128));
    QVERIFY(glass::ui::from_qimage(image) == picture);

    QImage argb(2, 1, QImage::Format_ARGB32);
    argb.setPixel(0, 0, 0xFF102030u);
    // Format_ARGB32 holds alpha in the top byte, so 0x80FF0000 has to come out in RGBA order as
    // FF, 00, 00, 80.
    argb.setPixel(1, 0, 0x80FF0000u);
    const glass::RgbaImage converted = glass::ui::from_qimage(argb);
    QCOMPARE(converted.pixels, (std::vector<std::uint8_t>{0x10, 0x20, 0x30, 0xFF, 0xFF, 0x00, 0x00, 0x80}));

    // Empty input is valid both ways: a null image gives an empty picture, and an empty picture a
    // null image.
    QVERIFY(glass::ui::from_qimage(QImage()).empty());
    QVERIFY(glass::ui::to_qimage(glass::RgbaImage{}).isNull());
}

QTEST_MAIN(UiTest)
#include "ui_test.moc"
