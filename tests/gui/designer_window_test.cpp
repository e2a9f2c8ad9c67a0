// What the main window adds for the designer: the status bar, marked fields,
// a steady layout, tab order, shortcuts, zoom, the glass outline and C export.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSlider>
#include <QtTest>
#include <array>
#include <cstdlib>

#include "fields/glass_generator.h"
#include "window_fixture.h"

using glass::GlassGenerator;
using glass::ui::ScriptedDialogs;

// Each test works on a new window that starts on the circle with radius 100 and both sliders at 0,
// which is why many tests set a slider before anything else. Expected values come from the
// generator, from glassgen or from the fixture's own composition, not from what the window showed
// earlier.
class DesignerWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { w_ = std::make_unique<WindowFixture>(); }
    void cleanup() { w_.reset(); }

    void save_result_in_the_status_bar();
    void failed_value_is_marked_until_one_works();
    void save_box_speaks_the_designers_words();
    void path_stop_reason_in_the_status_bar();
    void rows_keep_their_place();
    void slider_rows_look_alike_in_every_panel();
    void status_bar_keeps_the_window_margin();
    void tab_order_follows_the_eye_data();
    void tab_order_follows_the_eye();
    void shortcuts();
    void browse_starts_at_the_save_path();
    void zoom_maps_drags_to_picture_pixels_data();
    void zoom_maps_drags_to_picture_pixels();
    void outline_over_the_preview_not_in_it();
    void c_export_equals_glassgen();
    void every_writer_writes_the_same_files_data();
    void every_writer_writes_the_same_files();

private:
    QString status() const { return w_->widget<QLabel>("status_label")->text(); }
    // Tab and shortcut keys need an active window. A failed QVERIFY only leaves this helper: the
    // test is marked as failed, but its caller carries on.
    void activate() {
        w_->root.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w_->root));
    }
    std::unique_ptr<WindowFixture> w_;
};

void DesignerWindowTest::save_result_in_the_status_bar() {
    w_->click("save_button");
    // The circle of radius 100 is 201 pixels wide and high, at two bytes a pixel after the 14-byte
    // header: 14 + 2 * 201 * 201 = 80,816.
    QCOMPARE(status(), QString("Saved 80,816 bytes to glass_data.bin"));
    // The text shows the path as typed; the tooltip resolves it to the full one.
    QCOMPARE(w_->widget<QLabel>("status_label")->toolTip(), w_->path("glass_data.bin"));

    // Save does not create the missing folder, so the write fails and the reason has to name the
    // path.
    w_->retype("save_path_entry", w_->path("missing/out.bin"));
    w_->click("save_button");
    QVERIFY(status().startsWith("Not saved: "));
    QVERIFY(status().contains("missing"));
}

void DesignerWindowTest::failed_value_is_marked_until_one_works() {
    w_->widget<QSlider>("distortion_slider")->setValue(100);
    w_->widget<QSlider>("region_slider")->setValue(100);
    const qint64 key = w_->preview_key();
    // The text arrives key by key, so the window passes through radius 18 before it reaches 183,
    // whose offset of 128 is just one beyond the limit of 127.
    w_->retype("radius_entry", "183");
    const QString reason =
        "Radius 183 at strength 100 needs an offset of 128; the glass format allows -128..127. Lower Effect "
        "Strength or the radius.";
    QCOMPARE(status(), reason + " The preview shows the last valid glass.");
    auto* radius = w_->widget<QLineEdit>("radius_entry");
    QVERIFY(radius->styleSheet().contains("border"));
    QCOMPARE(radius->toolTip(), reason);
    // The circle's glass is dropped at once although the picture keeps showing the last one that
    // worked.
    QVERIFY(!w_->app->circle.circle_glass);
    QVERIFY(w_->preview_key() != key);  // the radius 18 glass of the keystroke before
    const qint64 last_valid = w_->preview_key();

    // A slider move that still cannot make the glass marks the slider.
    w_->widget<QSlider>("region_slider")->setValue(99);
    // The mark moves to the control touched last: the slider gets it, and the radius loses it
    // although its value has not changed.
    QCOMPARE(w_->preview_key(), last_valid);
    QVERIFY(w_->widget<QSlider>("region_slider")->styleSheet().contains("border"));
    QVERIFY(radius->styleSheet().isEmpty());

    // One value that works clears the message and every mark, including the one on the slider that
    // was not touched again.
    w_->retype("radius_entry", "150");
    QVERIFY(status().isEmpty());
    QVERIFY(radius->styleSheet().isEmpty() && radius->toolTip().isEmpty());
    QVERIFY(w_->widget<QSlider>("region_slider")->styleSheet().isEmpty());

    w_->retype("radius_entry", "1a");
    QCOMPARE(status(),
             QString("Radius '1a' is not a whole number of pixels. The preview shows the last valid glass."));
}

void DesignerWindowTest::save_box_speaks_the_designers_words() {
    w_->choose_shape("Ring");
    w_->widget<QSlider>("distortion_slider")->setValue(100);
    w_->widget<QSlider>("region_slider")->setValue(100);
    w_->retype("width_entry", "400");
    // Boxes already on record would upset the count; from here on only the one from Save is
    // expected.
    w_->dialogs.asked.clear();
    w_->click("save_button");
    QCOMPARE(w_->dialogs.asked.size(), std::size_t{1});
    QCOMPARE(w_->dialogs.asked[0].title, QString("Error"));
    // The text is compared in two parts, which leaves the exact negative offset open between them.
    QVERIFY(w_->dialogs.asked[0].text.startsWith(
        "Error: Ring radius 80 and width 400 at strength 100 needs an offset of -"));
    QVERIFY(w_->dialogs.asked[0].text.endsWith("Lower Effect Strength or the ring's size."));
    QVERIFY(status().startsWith("Not saved: Ring radius 80 and width 400"));
}

void DesignerWindowTest::path_stop_reason_in_the_status_bar() {
    w_->choose_shape("Close Shape");
    // Entering the panel previews its example outline, so there is nothing to report yet.
    QVERIFY(status().isEmpty());
    w_->click("clear_button");
    w_->click("ok_button");
    // The console's own Chinese reason is set inside the status bar's English sentence.
    QCOMPARE(
        status(),
        QString::fromUtf8("The outline made no glass: 没有路径命令 The preview shows the last valid glass."));
    QVERIFY(w_->widget<QWidget>("close_shape_path_listbox")->styleSheet().contains("border"));
}

void DesignerWindowTest::rows_keep_their_place() {
    // Controls that belong to no single panel. Panels differ in their number of rows, and none of
    // these may shift when another is shown.
    const char* fixed[] = {"shape_selector", "save_path_entry", "browse_button",
                           "save_button",    "reset_button",    "image_label"};
    // Positions are mapped to the window, because a position relative to the parent would not
    // change if the parent itself moved.
    auto places = [this, &fixed] {
        QList<QPoint> result;
        for (const char* name : fixed) {
            QWidget* widget = w_->widget(name);
            result << widget->mapTo(&w_->root, QPoint(0, 0));
        }
        return result;
    };
    // The layout is settled by events; without this the first positions could be read before it
    // has run.
    QApplication::processEvents();
    const QList<QPoint> first = places();
    for (const auto& shape : ImageGeneratorApp::shape_names()) {
        w_->choose_shape(QString::fromStdString(shape));
        QApplication::processEvents();
        QCOMPARE(places(), first);
    }
}

// What a designer compares between panels: an Effect Strength or Effect Area
// row is laid out the same on every panel that has one, with its caption, the
// number alone in its label and the "%" after it at the same gaps.
struct SliderRowLook {
    int caption_gap = 0;
    int slider_width = 0;
    int slider_gap = 0;
    int number_width = 0;
    int number_gap = 0;
    bool number_right_aligned = false;
    QString number_at_100, number_at_7, unit;
    bool centred_on_one_line = false;

    // Compares every field, so a field added later is checked without further work, but describe
    // has to be extended by hand to show it in a failure.
    bool operator==(const SliderRowLook&) const = default;
};

namespace {

// Each arg call fills the lowest-numbered place left, so the calls must follow the numbers. The
// three texts go in together, because a percent sign in one, such as the unit, must not be read as
// a place by the next call.
QString describe(const SliderRowLook& look) {
    return QStringLiteral("gaps %1/%2/%3, slider %4, number %5 wide%6, shows '%7' and '%8', unit '%9'%10")
        .arg(look.caption_gap)
        .arg(look.slider_gap)
        .arg(look.number_gap)
        .arg(look.slider_width)
        .arg(look.number_width)
        .arg(look.number_right_aligned ? ", right-aligned" : "")
        .arg(look.number_at_100, look.number_at_7, look.unit)
        .arg(look.centred_on_one_line ? ", on one line" : ", not on one line");
}

// The row of `slider_name` in the panel shown: the caption is the label
// `caption` nearest to the slider's left, the unit the label nearest to the
// number's right.
SliderRowLook look_of_row(QWidget& root, const char* slider_name, const char* number_name,
                          const QString& caption) {
    // A row that is missing, hidden or incomplete comes back in this default state. Its slider
    // width of 0 then fails the caller's first comparison.
    SliderRowLook look;
    auto* slider = root.findChild<QSlider*>(QString::fromLatin1(slider_name));
    auto* number = root.findChild<QLabel*>(QString::fromLatin1(number_name));
    if (slider == nullptr || number == nullptr || !slider->isVisible() || !number->isVisible()) {
        return look;
    }
    // All rectangles are in window coordinates, so widgets with different parents can be compared.
    const auto rect = [&root](const QWidget* w) { return QRect(w->mapTo(&root, QPoint(0, 0)), w->size()); };
    const QRect at_slider = rect(slider);
    const QRect at_number = rect(number);
    const QLabel* before = nullptr;
    const QLabel* after = nullptr;
    for (const QLabel* label : slider->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const QRect at = rect(label);
        // Keeps the labels that share at least one pixel row with the slider. For a slider
        // covering rows 50 to 69, a label starting at 70 belongs to the next row.
        if (!label->isVisible() || at.bottom() < at_slider.top() || at.top() > at_slider.bottom()) {
            continue;
        }
        // Of the captions left of the slider, the one that starts furthest right is the nearest.
        if (label->text() == caption && at.right() < at_slider.left() &&
            (before == nullptr || at.left() > rect(before).left())) {
            before = label;
        }
        // The mirror case: among the labels beyond the number, the one that starts furthest left
        // is the unit.
        if (label != number && at.left() > at_number.right() &&
            (after == nullptr || at.left() < rect(after).left())) {
            after = label;
        }
    }
    if (before == nullptr || after == nullptr) {
        return look;
    }
    const QRect at_caption = rect(before);
    const QRect at_unit = rect(after);
    // In Load SVG's grid the caption's cell is as wide as the wider caption,
    // so both sliders start at one place.
    look.caption_gap = at_slider.left() - (at_caption.right() + 1);
    look.slider_width = at_slider.width();
    // QRect::right() is the last column inside, hence the + 1. A slider at 100 that is 120 wide
    // has right() 219; with the number at 225 the gap is 225 - 220 = 5.
    look.slider_gap = at_number.left() - (at_slider.right() + 1);
    look.number_width = at_number.width();
    look.number_gap = at_unit.left() - (at_number.right() + 1);
    look.number_right_aligned = (number->alignment() & Qt::AlignRight) != 0;
    // The slider moves only after everything is measured. 100 is the widest text and 7 a short
    // one, and neither may carry the percent sign. The slider is left at 7.
    slider->setValue(100);
    look.number_at_100 = number->text();
    slider->setValue(7);
    look.number_at_7 = number->text();
    look.unit = after->text();
    const int centre = at_slider.center().y();
    // One pixel of slack, because centres round down: in the same place, heights of 20 and 21 have
    // their centres at 9 and 10.
    look.centred_on_one_line = std::abs(at_caption.center().y() - centre) <= 1 &&
                               std::abs(at_number.center().y() - centre) <= 1 &&
                               std::abs(at_unit.center().y() - centre) <= 1;
    return look;
}

}  // namespace

void DesignerWindowTest::slider_rows_look_alike_in_every_panel() {
    struct Case {
        const char* shape;
        int slider_width;
    };
    // Load SVG's sliders are longer; everything else about the rows is alike.
    constexpr std::array cases{Case{"Circle", 120}, Case{"Rounded Rectangle", 120}, Case{"Ring", 120},
                               Case{"Close Shape", 120}, Case{"Load SVG", 150}};
    // The order must match captions below, since one index picks both the widgets and the caption.
    constexpr std::array rows{std::pair{"distortion_slider", "distortion_display"},
                              std::pair{"region_slider", "region_display"}};
    const QString captions[] = {QStringLiteral("Effect Strength:"), QStringLiteral("Effect Area:")};
    // The look every row must have. The slider width stays 0, as it differs by panel, and the
    // number's width is filled in from the first row measured.
    SliderRowLook first;
    first.caption_gap = 5;
    first.slider_gap = 5;
    first.number_gap = 2;
    first.number_right_aligned = true;
    first.number_at_100 = QStringLiteral("100");
    first.number_at_7 = QStringLiteral("7");
    first.unit = QStringLiteral("%");
    first.centred_on_one_line = true;
    for (const Case& c : cases) {
        w_->choose_shape(QString::fromLatin1(c.shape));
        QApplication::processEvents();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SliderRowLook look = look_of_row(w_->root, rows[i].first, rows[i].second, captions[i]);
            QCOMPARE(look.slider_width, c.slider_width);
            // The slider's width has just been checked against its panel, so it is set to the 0
            // that the common look holds.
            look.slider_width = 0;
            // The width depends on the installed font, so no value is written down; the circle's
            // Effect Strength row sets it for all later rows.
            if (first.number_width == 0) {
                first.number_width = look.number_width;
            }
            QVERIFY2(look == first, qPrintable(QStringLiteral("%1, %2: %3, not %4")
                                                   .arg(QString::fromLatin1(c.shape), captions[i],
                                                        describe(look), describe(first))));
        }
    }
}

// The status bar's texts start and end where the controls above them do,
// 10 pixels inside the window, never at the screen's edge.
void DesignerWindowTest::status_bar_keeps_the_window_margin() {
    QApplication::processEvents();
    // Sets the text directly, so the test needs no save; the second round of events lets the bar
    // lay itself out again.
    w_->widget<QLabel>("status_label")->setText(QStringLiteral("Saved"));
    QApplication::processEvents();
    const auto left_of = [this](const char* name) {
        return w_->widget(name)->mapTo(&w_->root, QPoint(0, 0)).x();
    };
    auto* hint = w_->widget("shortcut_hint");
    // The hint must get its full preferred width, or its text would be cut even with its right
    // edge in place.
    QVERIFY(hint->width() >= hint->sizeHint().width());
    QCOMPARE(left_of("shortcut_hint") + hint->width(), w_->root.width() - 10);
    QVERIFY(left_of("status_label") >= 10);
}

void DesignerWindowTest::tab_order_follows_the_eye_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QStringList>("order");
    // "Pattern" is off while the pattern is shown, so Tab passes it by.
    const QStringList tail{"save_path_entry",   "browse_button", "save_button",   "reset_button",
                           "open_glass_button", "zoom_selector", "outline_check", "background_button"};
    QTest::newRow("circle") << "Circle"
                            << QStringList{"shape_selector", "radius_entry",  "distortion_slider",
                                           "region_slider",  "profile_combo", "show_fg_check"} +
                                   tail;
    // This panel has width and height fields and no show_fg_check, so only the part before the
    // common tail differs.
    QTest::newRow("rounded rectangle")
        << "Rounded Rectangle"
        << QStringList{"shape_selector",    "radius_entry",  "width_entry",  "height_entry",
                       "distortion_slider", "region_slider", "profile_combo"} +
               tail;
}

void DesignerWindowTest::tab_order_follows_the_eye() {
    QFETCH(QString, shape);
    QFETCH(QStringList, order);
    // The circle is already shown in a new window.
    if (shape != "Circle") {
        w_->choose_shape(shape);
    }
    activate();
    w_->widget("shape_selector")->setFocus();
    // The walk starts on the selector, which is entry 0, so the loop begins at 1. Without an
    // active window there would be no focus widget to ask.
    QStringList seen{QApplication::focusWidget()->objectName()};
    for (int i = 1; i < order.size(); ++i) {
        // The key goes to whichever widget has the focus by then, so one wrong step shows in the
        // rest of the list as well.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(seen, order);
}

void DesignerWindowTest::shortcuts() {
    activate();
    QVERIFY(w_->widget<QPushButton>("save_button")->toolTip().contains("Ctrl+S"));
    QVERIFY(w_->widget<QPushButton>("browse_button")->toolTip().contains("Ctrl+Shift+S"));
    QVERIFY(w_->widget<QPushButton>("reset_button")->toolTip().contains("Ctrl+R"));
    QVERIFY(w_->widget<QLabel>("shortcut_hint")->text().contains("Ctrl+Q"));

    QTest::keyClick(&w_->root, Qt::Key_S, Qt::ControlModifier);
    // Nothing has been touched yet, so the file is the starting glass: radius 100, strength 0,
    // area 0.
    QCOMPARE(w_->read_file(w_->path("glass_data.bin")),
             WindowFixture::bytes_of(GlassGenerator::generate_round_glass(100, 0, 0)));

    w_->widget<QSlider>("distortion_slider")->setValue(30);
    QTest::keyClick(&w_->root, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(w_->widget<QSlider>("distortion_slider")->value(), 0);

    // An empty answer stands for a cancelled dialog. The test only needs to see that the shortcut
    // opened it.
    w_->dialogs.queue_file(std::nullopt);
    QTest::keyClick(&w_->root, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // A count of one also shows that Ctrl+S saved earlier without asking anything.
    QCOMPARE(w_->dialogs.asked.size(), std::size_t{1});
    QVERIFY(w_->dialogs.asked[0].kind == ScriptedDialogs::Kind::save_file);

    // Has to come last, since it closes the window.
    QTest::keyClick(&w_->root, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!w_->root.isVisible());
}

void DesignerWindowTest::browse_starts_at_the_save_path() {
    QDir(w_->tmp.path()).mkdir("out");
    w_->retype("save_path_entry", "out/lens.bin");
    w_->click("browse_button");
    // The typed path is relative; the dialog receives it resolved against the fixture's folder.
    QCOMPARE(w_->dialogs.asked.back().request.initial_path, w_->path("out/lens.bin"));
}

void DesignerWindowTest::zoom_maps_drags_to_picture_pixels_data() {
    QTest::addColumn<int>("zoom");
    QTest::newRow("1x") << 1;
    QTest::newRow("2x") << 2;
    QTest::newRow("4x") << 4;
}

void DesignerWindowTest::zoom_maps_drags_to_picture_pixels() {
    QFETCH(int, zoom);
    w_->widget<QSlider>("distortion_slider")->setValue(50);
    const QImage at_1x = w_->preview();
    // The selector starts at 1x, so a zoom of n sits at index n - 1; the width check below would
    // catch a wrong entry.
    w_->widget<QComboBox>("zoom_selector")->setCurrentIndex(zoom - 1);
    PreviewLabel* label = w_->app->preview.image_label;
    // The picture is 400 pixels wide and the frame adds one on each side: 1602 in all at 4x.
    QCOMPARE(label->width(), 400 * zoom + 2);
    QCOMPARE(w_->preview(), at_1x);  // the composed pixels stay at 1x

    // Label coordinates include the frame, so each picture position is counted from the corner
    // inside it.
    const QPoint inside = label->contentsRect().topLeft();
    QTest::mousePress(label, Qt::LeftButton, {}, inside + QPoint(200, 200) * zoom);
    // Aims at the last screen pixel of the block for picture pixel (230, 190). At 4x that is (923,
    // 763), and dividing by 4 and rounding down gives (230, 190) again.
    QTest::mouseMove(label, inside + QPoint(230, 190) * zoom + QPoint(zoom - 1, zoom - 1));
    QTest::mouseRelease(label, Qt::LeftButton, {}, inside + QPoint(230, 190) * zoom);
    QCOMPARE(w_->app->preview.shape_centerX, 230);
    QCOMPARE(w_->app->preview.shape_centerY, 190);

    // Single pixels are magnified as blocks.
    const QImage shown = label->grab().toImage().convertToFormat(QImage::Format_RGBA8888);
    const QImage picture = w_->preview();
    // Both points lie outside the dragged glass, which covers 130 to 330 across and 90 to 290
    // down, so the outline cannot paint over them.
    for (const QPoint p : {QPoint(5, 7), QPoint(390, 13)}) {
        // Walks the block's diagonal, at 4x (0, 3), (1, 2), (2, 1) and (3, 0). Smoothing between
        // neighbours would change some of these.
        for (int d = 0; d < zoom; ++d) {
            QCOMPARE(shown.pixel(inside + p * zoom + QPoint(d, zoom - 1 - d)), picture.pixel(p));
        }
    }
}

void DesignerWindowTest::outline_over_the_preview_not_in_it() {
    w_->widget<QSlider>("distortion_slider")->setValue(50);
    // Radius 100 around the centre at 200 covers 100 to 300 inclusive, which is 201 pixels.
    QCOMPARE(w_->app->glass_extent(), QRect(100, 100, 201, 201));
    PreviewLabel* label = w_->app->preview.image_label;
    const QPoint inside = label->contentsRect().topLeft();
    const QImage picture = w_->preview();
    // The composed picture must match one made without any outline, while the outline is switched
    // on.
    QCOMPARE(picture, w_->expected_preview(*w_->app->circle.circle_glass).copy(0, 0, 400, 400));
    // Counts the pixels on the glass's left edge, column 100, where the label shows something
    // other than the picture. It relies on the 1x zoom, where one screen pixel is one picture
    // pixel.
    auto edge_differs = [&] {
        const QImage shown = label->grab().toImage().convertToFormat(QImage::Format_RGBA8888);
        int differing = 0;
        for (int y = 100; y <= 300; ++y) {
            differing += shown.pixel(inside + QPoint(100, y)) != picture.pixel(100, y);
        }
        return differing;
    };
    // Well over half of the 201 edge pixels, but not all, since an outline pixel may happen to
    // match the pattern under it.
    QVERIFY(edge_differs() > 150);
    w_->widget<QCheckBox>("outline_check")->setChecked(false);
    QCOMPARE(edge_differs(), 0);

    // The open hand offers the drag over the glass and closes while the button is down; (20, 20)
    // is outside the glass and gets the plain arrow.
    QTest::mouseMove(label, inside + QPoint(200, 200));
    QCOMPARE(label->cursor().shape(), Qt::OpenHandCursor);
    QTest::mousePress(label, Qt::LeftButton, {}, inside + QPoint(200, 200));
    QCOMPARE(label->cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseRelease(label, Qt::LeftButton, {}, inside + QPoint(200, 200));
    QTest::mouseMove(label, inside + QPoint(20, 20));
    QCOMPARE(label->cursor().shape(), Qt::ArrowCursor);
}

void DesignerWindowTest::c_export_equals_glassgen() {
    w_->widget<QSlider>("distortion_slider")->setValue(50);
    w_->widget<QSlider>("region_slider")->setValue(80);
    // The answer must be queued before the click: Browse asks for the file and then saves to it
    // straight away.
    w_->dialogs.queue_file(w_->path("lens.c"));
    w_->lines.clear();
    w_->click("browse_button");
    QCOMPARE(w_->out().back(), QString::fromUtf8("圆形玻璃数据已保存为二进制文件到: ") + w_->path("lens.c"));
    // glassgen writes the same source and header for a file of the same name.
    QVERIFY(QDir(w_->path("")).mkpath("cli"));
    // The file goes into a folder of its own but keeps the name lens.c, because the names inside
    // the source follow the file's name.
    const QByteArray cli =
        w_->glassgen({"circle", "--radius", "100", "--strength", "50", "--area", "80"}, "cli/lens.c");
    QVERIFY(!cli.isEmpty());
    QCOMPARE(w_->read_file(w_->path("lens.c")), cli);
    // The header is written beside the source without being asked for. Its array and its size
    // macro are both named after lens.
    const QByteArray header = w_->read_file(w_->path("lens.h"));
    QVERIFY(header.contains("extern const uint8_t lens[VELMORA_GLASS_LENS_SIZE];"));
    QCOMPARE(header, w_->read_file(w_->path("cli/lens.h")));
    QVERIFY(status().startsWith("Saved "));
}

void DesignerWindowTest::every_writer_writes_the_same_files_data() {
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("files");
    // A binary output is one file, while a C source brings its header along, so both have to be
    // compared.
    QTest::newRow("binary") << "lens.bin" << QStringList{"lens.bin"};
    QTest::newRow("C source") << "lens.c" << QStringList{"lens.c", "lens.h"};
}

// Save, glassgen and a manifest's build write the same files, byte for byte,
// for the same glass and output name.
void DesignerWindowTest::every_writer_writes_the_same_files() {
    QFETCH(QString, output);
    QFETCH(QStringList, files);
    w_->widget<QSlider>("distortion_slider")->setValue(50);
    w_->widget<QSlider>("region_slider")->setValue(80);
    // One folder for each writer, so that equal file names do not overwrite each other.
    QVERIFY(QDir(w_->path("")).mkpath("window"));
    w_->dialogs.queue_file(w_->path("window/" + output));
    w_->click("browse_button");
    QVERIFY(status().startsWith("Saved "));

    QVERIFY(QDir(w_->path("")).mkpath("cli"));
    QVERIFY(!w_->glassgen({"circle", "--radius", "100", "--strength", "50", "--area", "80"}, "cli/" + output)
                 .isEmpty());

    QVERIFY(QDir(w_->path("")).mkpath("manifest"));
    QFile manifest(w_->path("manifest/glasses.json"));
    QVERIFY(manifest.open(QIODevice::WriteOnly));
    // The recipe repeats the window's settings: radius 100, strength 50, area 80. The output name
    // has no folder, and the build places it next to the manifest, not in the working directory.
    manifest.write(R"({"glasses": [{"recipe": {"shape": "circle", "radius": 100, "strength": 50, "area": 80},
                       "output": ")" +
                   output.toUtf8() + R"("}]})");
    // Closing writes out what is still buffered, before another process reads the file.
    manifest.close();
    QProcess build;
    build.setWorkingDirectory(w_->path(""));
    build.start(QStringLiteral(GLASSGEN_PATH), {"build", "manifest/glasses.json"});
    // Gives up after 30 seconds, so a hanging build fails the test and does not block it.
    QVERIFY(build.waitForFinished(30000));
    QCOMPARE(build.exitCode(), 0);

    for (const QString& file : files) {
        const QByteArray saved = w_->read_file(w_->path("window/" + file));
        // Checked first, so that empty contents on both sides cannot pass as equal files.
        QVERIFY2(!saved.isEmpty(), qPrintable(file));
        QCOMPARE(w_->read_file(w_->path("cli/" + file)), saved);
        QCOMPARE(w_->read_file(w_->path("manifest/" + file)), saved);
    }
}

QTEST_MAIN(DesignerWindowTest)
#include "designer_window_test.moc"
