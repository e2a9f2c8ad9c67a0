// What each panel shows when its values make no glass: the status bar's
// reason, the console lines and the boxes of Confirm and Save, with nothing
// on the error stream, which is kept for the program's own faults.
#include <QLabel>
#include <QSlider>
#include <QtTest>

#include "window_fixture.h"

using glass::ui::ScriptedDialogs;

namespace {

// The leading space is part of the constant: it follows the reason directly in the status bar, and
// a test cuts off exactly this many characters to get the bare reason back.
const QString kept = QStringLiteral(" The preview shows the last valid glass.");

}  // namespace

// Brings panels into states that make no glass and compares the places where the user is told: the
// status label, the console lines in w_->lines and the dialogs recorded in w_->dialogs.asked. Both
// records grow until they are cleared, so a test clears them just before the action it measures,
// and a missing clear would change the expected counts. The helpers work the controls by key and
// click as a user would. The last two tests cover the opposite duty, that a message is not
// repeated when a slider moves.
class PanelStopsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { w_ = std::make_unique<WindowFixture>(); }
    void cleanup() { w_.reset(); }

    void a_value_that_does_not_fit_data();
    void a_value_that_does_not_fit();
    void svg_confirm_and_save_report_a_glass_that_does_not_fit();
    void close_shape_notes_come_before_the_refusal();
    void svg_validation_prints_the_close_shape_line();
    void custom_path_prints_the_stroke_field_failure();
    void svg_sliders_are_quiet_before_a_load();
    void svg_drawing_note_once_per_load_or_choice();

private:
    QString status() const { return w_->widget<QLabel>("status_label")->text(); }
    // Joins the error lines into one text for failure messages; the checks themselves look at
    // whether the list is empty.
    QString errors() const {
        QStringList lines;
        for (const std::string& line : w_->lines.err()) {
            lines << QString::fromStdString(line);
        }
        return lines.join('\n');
    }
    // Focuses each slider and presses End, which takes it to its maximum, 100. It needs a panel
    // that has both sliders, so the Custom Path row does without this step.
    void strongest() {
        for (const char* name : {"distortion_slider", "region_slider"}) {
            auto* slider = w_->widget<QSlider>(name);
            QVERIFY2(slider != nullptr, name);
            slider->setFocus();
            QTest::keyClick(slider, Qt::Key_End);
            QCOMPARE(slider->value(), 100);
        }
    }
    // The file and the queued answer must be in place before the click, for Browse asks straight
    // away. That dialog stays in the record as an open_file entry, which later counts have to
    // allow for.
    void load_svg(const QString& name, const QByteArray& text) {
        w_->write_text(name, text);
        w_->dialogs.queue_file(w_->path(name));
        w_->click("svg_browse_button");
    }
    std::unique_ptr<WindowFixture> w_;
};

void PanelStopsTest::a_value_that_does_not_fit_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QStringList>("steps");  // "field=text", "+line" (Add), "strongest", "ok"
    QTest::addColumn<QString>("advice");     // how the status bar and Save's box begin
    // The offset of 128 is one more than the upper limit of 127. This row gives the whole advice,
    // while the others stop before the number and so leave it free; Ring's ends in a minus sign,
    // which fixes the sign of the offset.
    QTest::newRow("Circle") << "Circle" << QStringList{"strongest", "radius_entry=183"}
                            << "Radius 183 at strength 100 needs an offset of 128; the glass format allows "
                               "-128..127. Lower Effect Strength or the radius.";
    QTest::newRow("Rounded Rectangle")
        << "Rounded Rectangle"
        << QStringList{"strongest", "width_entry=400", "height_entry=400", "radius_entry=190"}
        << "Width 400 x height 400 at strength 100 needs an offset of ";
    QTest::newRow("Ring") << "Ring" << QStringList{"strongest", "width_entry=400"}
                          << "Ring radius 80 and width 400 at strength 100 needs an offset of -";
    // The stroke of 30 is the panel's starting value, as no step types it.
    QTest::newRow("Custom Path") << "Custom Path" << QStringList{"+lineto(1800, 200)", "ok"}
                                 << "Stroke 30 on this path needs an offset of ";
    QTest::newRow("Close Shape") << "Close Shape"
                                 << QStringList{"+lineto(900, 200)", "+lineto(900, 900)", "strongest", "ok"}
                                 << "This outline needs an offset of ";
}

void PanelStopsTest::a_value_that_does_not_fit() {
    QFETCH(QString, shape);
    QFETCH(QStringList, steps);
    QFETCH(QString, advice);
    if (shape != "Circle") {
        w_->choose_shape(shape);
    }
    // Used by the "+" steps alone, which occur just in the two rows whose panels have a command
    // editor.
    const char* entry = shape == "Close Shape" ? "close_shape_path_command_entry" : "path_command_entry";
    // The two fixed words are tested first, then the plus sign, and what is left is split at "=".
    // For example, "radius_entry=183" types 183 into radius_entry, and "+lineto(900, 200)" adds
    // the line without its plus.
    for (const QString& step : steps) {
        if (step == "strongest") {
            strongest();
        } else if (step == "ok") {
            w_->click("ok_button");
        } else if (step.startsWith('+')) {
            w_->add_line(entry, step.mid(1));
        } else {
            // Held in a named variable because constData() points into the byte array, which has
            // to outlive its use in the next line.
            const auto field = step.section('=', 0, 0).toLatin1();
            w_->retype(field.constData(), step.section('=', 1));
        }
    }
    QVERIFY2(status().startsWith(advice) && status().endsWith(kept), qPrintable(status()));
    QVERIFY2(w_->lines.err().empty(), qPrintable(errors()));

    // Drops what the steps recorded, so that the single box counted below is the one from Save.
    w_->lines.clear();
    w_->dialogs.asked.clear();
    w_->click("save_button");
    QCOMPARE(w_->dialogs.asked.size(), std::size_t{1});
    const auto& box = w_->dialogs.asked[0];
    QVERIFY(box.kind == ScriptedDialogs::Kind::error);
    QCOMPARE(box.title, QString("Error"));
    QVERIFY2(box.text.startsWith("Error: " + advice), qPrintable(box.text));
    // Save puts its own words in front of the same advice, so this status no longer begins as the
    // one checked above did.
    QVERIFY2(status().startsWith("Not saved: " + advice), qPrintable(status()));
    QVERIFY(!QFile::exists(w_->path("glass_data.bin")));
    QVERIFY2(w_->lines.err().empty(), qPrintable(errors()));
}

// A 400 x 400 square at strength 100 and area 100: Confirm prints its four
// lines and the error line and shows its box; Save shows the catch-all box.
// The advice, with the strength that fits, stays in the status bar.
void PanelStopsTest::svg_confirm_and_save_report_a_glass_that_does_not_fit() {
    w_->choose_shape("Load SVG");
    load_svg("square.svg", "<svg><rect x='0' y='0' width='400' height='400'/></svg>");
    strongest();
    QVERIFY(!w_->app->load_svg.load_svg_glass);
    QVERIFY2(status().endsWith(kept), qPrintable(status()));
    // The ending was checked just before, so cutting its length leaves exactly the reason. The
    // text is then expected word for word in the console line, in both boxes and in the status
    // bar, which shows that they all report the same failure.
    const QString advice = status().chopped(kept.size());
    QVERIFY2(advice.contains("too large for the glass format at strength 100") &&
                 advice.contains("fits at this scale"),
             qPrintable(advice));
    QVERIFY(w_->widget<QWidget>("distortion_slider")->styleSheet().contains("border"));

    w_->lines.clear();
    w_->dialogs.asked.clear();
    w_->click("confirm_button");
    QCOMPARE(w_->out(), (QStringList{"Confirming SVG settings:", "  File: " + w_->path("square.svg"),
                                     "  Effect Strength: 100%", "  Effect Area: 100%",
                                     "Error confirming SVG settings: " + advice}));
    QCOMPARE(w_->dialogs.asked.size(), std::size_t{1});
    QVERIFY(w_->dialogs.asked[0].kind == ScriptedDialogs::Kind::error);
    QCOMPARE(w_->dialogs.asked[0].title, QString("Error"));
    QCOMPARE(w_->dialogs.asked[0].text, "Failed to confirm SVG settings: " + advice);
    // Confirm leaves the status as the preview had set it, where Save in the other panels begins
    // it with "Not saved: ".
    QCOMPARE(status(), advice + kept);

    w_->dialogs.asked.clear();
    w_->click("save_button");
    QCOMPARE(w_->dialogs.asked.size(), std::size_t{1});
    QCOMPARE(w_->dialogs.asked[0].title, QString("Error"));
    QCOMPARE(w_->dialogs.asked[0].text, "Error: " + advice);
    QVERIFY(!QFile::exists(w_->path("glass_data.bin")));
    QVERIFY(w_->lines.err().empty());
}

// An 800 x 800 square without "end": the closing line is printed first, then
// the glass is refused, under OK and under Save alike.
void PanelStopsTest::close_shape_notes_come_before_the_refusal() {
    w_->choose_shape("Close Shape");
    // The editor starts with lines of its own, which would otherwise become part of the square.
    w_->click("clear_button");
    for (const char* line : {"move(0, 0)", "lineto(800, 0)", "lineto(800, 800)", "lineto(0, 800)"}) {
        w_->add_line("close_shape_path_command_entry", line);
    }
    // Each action has to print the closing line by itself. Since Save prints it again after OK has
    // run, the added end cannot have stayed in the editor's lines.
    for (const char* action : {"ok_button", "save_button"}) {
        w_->lines.clear();
        w_->dialogs.asked.clear();
        w_->click(action);
        QCOMPARE(w_->out(), QStringList{QString::fromUtf8("自动添加end命令以闭合路径")});
        QVERIFY(!w_->app->close_shape.close_shape_glass);
        // Looks anywhere in the status, because Save sets words before the reason and OK need not.
        QVERIFY2(status().contains("This outline needs an offset of "), qPrintable(status()));
        QVERIFY(w_->lines.err().empty());
    }
    // The record was cleared at the start of each turn, so this is the box from Save alone.
    QCOMPARE(w_->dialogs.asked.size(), std::size_t{1});
    QVERIFY(w_->dialogs.asked[0].text.startsWith("Error: This outline needs an offset of "));
}

// The console line is the Close Shape panel's; the file and the path are
// named in the status bar.
void PanelStopsTest::svg_validation_prints_the_close_shape_line() {
    w_->choose_shape("Load SVG");
    // The path begins with a line command instead of a move, which is the rule the message names.
    load_svg("nomove.svg", "<svg><path d='L 5 5 L 90 9 L 50 80 Z'/></svg>");
    w_->lines.clear();
    w_->click("confirm_button");
    QCOMPARE(w_->out().last(), QString::fromUtf8("路径验证失败: 路径必须以move命令开始"));
    // The console gets the general line without the file's name; the status bar below puts the
    // file and the path number before the same words.
    QVERIFY(!w_->out().join('\n').contains("nomove.svg' path"));
    QVERIFY2(status().startsWith("'" + w_->path("nomove.svg") + "' path 1 <path>: " +
                                 QString::fromUtf8("路径验证失败: 路径必须以move命令开始")),
             qPrintable(status()));
    // Browse's file dialog alone: a path that does not validate shows no box.
    QCOMPARE(w_->dialogs.asked.size(), std::size_t{1});
    QVERIFY(w_->dialogs.asked[0].kind == ScriptedDialogs::Kind::open_file);
    QVERIFY(w_->lines.err().empty());
}

void PanelStopsTest::custom_path_prints_the_stroke_field_failure() {
    // The field takes -5 as a number, so the refusal comes from the rule that a stroke must be
    // above 0, and the value is shown as -5.0. The console line has a prefix about the rendering
    // that the status bar and Save's box leave out. Save has to print the line again after the
    // clear, so the failure is reported for each action.
    w_->choose_shape("Custom Path");
    w_->retype("line_width_entry", "-5");
    w_->lines.clear();
    w_->click("ok_button");
    QCOMPARE(w_->out(), QStringList{QString::fromUtf8("距离场渲染失败: 描边宽度必须是大于0的有限数: -5.0")});
    QVERIFY(!w_->app->custom_path.custom_glass);
    QVERIFY2(status().startsWith(QString::fromUtf8("描边宽度必须是大于0的有限数: -5.0")),
             qPrintable(status()));
    QVERIFY(w_->lines.err().empty());

    w_->lines.clear();
    w_->click("save_button");
    QCOMPARE(w_->out(), QStringList{QString::fromUtf8("距离场渲染失败: 描边宽度必须是大于0的有限数: -5.0")});
    QCOMPARE(w_->dialogs.asked.back().text, QString::fromUtf8("Error: 描边宽度必须是大于0的有限数: -5.0"));
    QVERIFY(!QFile::exists(w_->path("glass_data.bin")));
}

// Entering the panel says there is nothing to preview; moving a slider
// before anything is loaded says nothing more.
void PanelStopsTest::svg_sliders_are_quiet_before_a_load() {
    w_->choose_shape("Load SVG");
    QCOMPARE(w_->out().count(QString::fromUtf8("没有路径命令")), 1);
    w_->lines.clear();
    auto* slider = w_->widget<QSlider>("distortion_slider");
    slider->setFocus();
    // Five presses of one step each take the slider from 0 to 5, which the display has to follow
    // even though there is nothing to draw.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(slider, Qt::Key_Right);
    }
    w_->retype("svg_scale_entry", "150");
    QCOMPARE(slider->value(), 5);
    QCOMPARE(w_->widget<QLabel>("distortion_display")->text(), QString("5"));
    QVERIFY2(w_->out().isEmpty(), qPrintable(w_->out().join('\n')));
    QVERIFY(w_->lines.err().empty());
}

void PanelStopsTest::svg_drawing_note_once_per_load_or_choice() {
    const QString note = "The drawing has 3 drawable elements; this glass is of path 1 alone";
    // Counts the console lines that begin with the note for path 1. A note about path 2 has other
    // words and is not counted.
    const auto told = [&] {
        int count = 0;
        for (const QString& line : w_->out()) {
            count += line.startsWith(note) ? 1 : 0;
        }
        return count;
    };
    w_->choose_shape("Load SVG");
    const QByteArray three =
        "<svg><rect x='0' y='0' width='40' height='40'/>"
        "<circle cx='100' cy='50' r='20'/><rect x='0' y='80' width='9' height='9'/></svg>";
    w_->lines.clear();
    load_svg("three.svg", three);
    QCOMPARE(told(), 1);
    auto* slider = w_->widget<QSlider>("distortion_slider");
    slider->setFocus();
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(slider, Qt::Key_Right);
    }
    // Confirm and the four slider moves before it make the glass again. The console has not been
    // cleared since the load, so a count still at 1 means none of them repeated the note.
    w_->click("confirm_button");
    QVERIFY(w_->app->load_svg.load_svg_glass);
    QCOMPARE(told(), 1);
    // The note's words stay in the status bar after each preview.
    QVERIFY2(status().startsWith(note), qPrintable(status()));

    // Choosing path 2 and then path 1 again tells it once more.
    auto* combo = w_->widget<QComboBox>("svg_path_combo");
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Up);
    // The index counts from 0, so 0 here is the path the note calls 1. The total of 2 is one note
    // from the load and one from coming back to path 1.
    QCOMPARE(w_->app->load_svg.chosen_svg_path(), std::size_t{0});
    QCOMPARE(told(), 2);

    // A second load tells it again.
    w_->lines.clear();
    // Loads the same file with the same text, so the note depends on the act of loading and not on
    // the drawing being different.
    load_svg("three.svg", three);
    QCOMPARE(told(), 1);
    QVERIFY(w_->lines.err().empty());
}

QTEST_MAIN(PanelStopsTest)
#include "panel_stops_test.moc"
