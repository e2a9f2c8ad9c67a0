/*
 * Drives the main window with synthetic keys, clicks and drags, then checks what a user would see
 * or get: labels, preview pixels, saved bytes, dialogs and console lines. init() builds a fresh
 * window on a wrapped glass maker, which logs the generator arguments of circles, rectangles and
 * rings in calls_, and on dialogs answered from a script. The window runs inside a temporary
 * working folder, so a relative save path such as glass_data.bin lands there and goes with it. A
 * test typically sets up a state, clears calls_ and lines_, notes preview_key(), acts, and
 * compares, so that leftovers of the setup do not count.
 */
#include "image_generator.h"

#include <sys/resource.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>
#include <optional>

#include "console_capture.h"
#include "data/compositor.h"
#include "data/pattern_data.h"
#include "data/resample.h"
#include "fields/glass_generator.h"
#include "glass_ui/dialogs.h"
#include "glass_ui/image_convert.h"
#include "preview_label.h"

using glass::GlassBuffer;
using glass::GlassGenerator;
using glass::ui::ScriptedDialogs;

namespace {

// Arguments are compared as text because QString::number keeps six significant digits, which hides
// floating point noise: strength 50 / 500.0 prints as "0.1". call_text("circle", {100, 0.2, 0})
// gives "circle 100 0.2 0". A difference beyond the sixth digit goes unnoticed.
QString call_text(const char* shape, std::initializer_list<double> args) {
    QStringList parts;
    for (double a : args) {
        parts << QString::number(a);
    }
    return QString::fromLatin1(shape) + " " + parts.join(' ');
}

// The bare background that expected previews start from. The optional is dereferenced without a
// check here; initTestCase() has verified that the pattern loaded.
glass::RgbaImage pattern_picture() {
    return glass::prepare_pattern(*glass::PATTERN_RGBA_DATA(), glass::pattern_width, glass::pattern_height);
}

// A picture as the preview label shows it.
QImage as_shown(const glass::RgbaImage& picture) {
    // The detour through QPixmap puts the expected picture through the same conversion as the one
    // read back by preview(). Both end in RGBA8888, because QImage counts pictures of different
    // formats as unequal.
    return QPixmap::fromImage(glass::ui::to_qimage(picture))
        .toImage()
        .convertToFormat(QImage::Format_RGBA8888);
}

// The byte array is a deep copy, so it may be built from a temporary glass, as the data tables
// below do.
QByteArray bytes_of(const GlassBuffer& glass) {
    return QByteArray(reinterpret_cast<const char*>(glass.bytes().data()),
                      static_cast<qsizetype>(glass.size()));
}

// A file that cannot be opened reads as empty, so a comparison with expected bytes fails instead
// of crashing. The result does not tell such a file from an empty one.
QByteArray read_file(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// As a QStringList the lines compare with QCOMPARE, which reports the first entry that differs.
QStringList to_qt(const std::vector<std::string>& lines) {
    QStringList list;
    for (const auto& l : lines) {
        list << QString::fromStdString(l);
    }
    return list;
}

}  // namespace

// The fixture. QtTest runs the private slots in the order they are declared and calls init() and
// cleanup() around each data row, so a row does not inherit the window, folder or logs of the one
// before. A slot ending in _data fills the table for the slot of the same name without the ending.
class ImageGeneratorTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void start_state();
    void a_long_status_message_keeps_the_window_as_it_is();
    void typing_radius_regenerates_per_keystroke();
    void text_not_whole_number_changes_nothing_data();
    void text_not_whole_number_changes_nothing();
    void slider_value_labels_data();
    void slider_value_labels();
    void generator_error_ends_the_write_only_data();
    void generator_error_ends_the_write_only();
    void reset_restores_defaults();
    void shape_change_data();
    void shape_change();
    void every_panel_joins_the_tab_chain_quietly();
    void demo_foreground_overlays_fg_picture();
    void fg_picture_problems_data();
    void fg_picture_problems();

    void save_writes_generator_bytes_data();
    void save_writes_generator_bytes();
    void save_check_errors_data();
    void save_check_errors();
    void save_with_empty_path_writes_nothing();
    void save_into_missing_folder();
    void failed_save_keeps_earlier_file();
    void browse_data();
    void browse();

    void drag_clamps_data();
    void drag_clamps();
    void drag_recomposes_stored_buffer();
    void zero_move_does_not_recompose();

private:
    // Searches the shown panel, not the whole window, because names such as radius_entry and
    // distortion_slider are used by several shapes.
    QWidget* panel_widget(const char* name) const;
    // This and the two getters below return null both for an unknown name and for a widget of
    // another type, since qobject_cast passes null through.
    QLineEdit* field(const char* name) const { return qobject_cast<QLineEdit*>(panel_widget(name)); }
    QSlider* slider(const char* name) const { return qobject_cast<QSlider*>(panel_widget(name)); }
    QLabel* label(const char* name) const { return qobject_cast<QLabel*>(panel_widget(name)); }
    template <class W>
    W* window_widget(const char* name) const {
        // Searches the whole window at any depth, for the widgets outside the shape panels. The
        // result is null when nothing of that type has the name.
        return root_->findChild<W*>(QString::fromLatin1(name));
    }
    void retype(QLineEdit* edit, const QString& text);
    void choose_shape(const QString& shape);
    void click(const char* button_name);
    QImage preview() const;
    // Tells whether the label was given a new pixmap, not whether it looks different. An equal key
    // means that it still holds the same pixmap; a new key can come with identical pixels, as when
    // a glass of strength 0 is moved.
    qint64 preview_key() const { return app_->preview.image_label->pixmap().cacheKey(); }
    // Turns a point in the 400×400 picture into one on the label, whose frame or margin shifts the
    // contents. With an inset of 1 pixel, (200, 200) becomes (201, 201).
    QPoint on_label(QPoint picture) const {
        return picture + app_->preview.image_label->contentsRect().topLeft();
    }
    void drag(QPoint from, const QList<QPoint>& moves);

    // The members are declared so that each comes after what it depends on. The window is given
    // root_ and *dialogs_, and its glass maker writes to calls_, so app_ stands last and is
    // destroyed first.
    std::unique_ptr<QTemporaryDir> tmp_;
    // The working folder before the test, restored by cleanup(). The folder is a property of the
    // process and would otherwise carry over to the next row.
    QString old_cwd_;
    std::unique_ptr<glass::testing::ConsoleLines> lines_;
    // One entry per circle, rectangle or ring requested, oldest first. The other shapes leave no
    // entry, so an empty list says nothing about them.
    QStringList calls_;
    // Answers dialogs from a queue and keeps a record of them in asked, so no test waits for a
    // person.
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<QWidget> root_;
    std::unique_ptr<ImageGeneratorApp> app_;
};

// ------------------------------------------------------------- helpers

void ImageGeneratorTest::initTestCase() {
    // The pattern loads once per process, before any window (and its line).
    QVERIFY(glass::PATTERN_RGBA_DATA().has_value());
}

// The order matters: the working folder, the console capture and the dialogs must be in place
// before the window is built. The constructor already prints lines, which start_state() compares.
void ImageGeneratorTest::init() {
    tmp_ = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp_->isValid());
    old_cwd_ = QDir::currentPath();
    // Relative paths now resolve inside the temporary folder. The save field starts as
    // glass_data.bin, so without this a test that saves could write into the folder it was started
    // from.
    QDir::setCurrent(tmp_->path());
    lines_ = std::make_unique<glass::testing::ConsoleLines>();
    calls_.clear();
    dialogs_ = std::make_unique<ScriptedDialogs>();

    // make_glass, watched: every glass made is recorded with the generator's
    // arguments its recipe gives (sliders / 500.0 and / 100.0).
    const GlassMaker real = standard_glass_maker();
    // The call is logged before it is passed on, so a recipe that the generator refuses is logged
    // too. The real maker is captured by value because the wrapper outlives this function.
    const GlassMaker watched = [this, real](const glass::GlassRecipe& recipe) {
        if (const auto* c = std::get_if<glass::CircleRecipe>(&recipe)) {
            // The casts to double are required: a braced list does not allow a whole-number
            // variable to narrow to double. At radius 100, strength 30 and area 40 this logs
            // "circle 100 0.06 0.4".
            calls_ << call_text("circle", {double(c->radius), c->strength / 500.0, c->area / 100.0});
        } else if (const auto* r = std::get_if<glass::RoundedRectRecipe>(&recipe)) {
            calls_ << call_text("rect", {double(r->radius), double(r->width), double(r->height),
                                         r->strength / 500.0, r->area / 100.0});
        } else if (const auto* g = std::get_if<glass::RingRecipe>(&recipe)) {
            calls_ << call_text(
                "ring", {double(g->radius), double(g->ring_width), g->strength / 500.0, g->area / 100.0});
        }
        // Recipes of the other kinds reach the real maker too, without an entry in calls_.
        return real(recipe);
    };
    root_ = std::make_unique<QWidget>();
    app_ = std::make_unique<ImageGeneratorApp>(root_.get(), *dialogs_, watched);
}

// Takes things down in the reverse order of init(). The window goes first because it refers to
// root_ and the dialogs, and the capture outlives it, so lines printed while it closes stay out of
// the test log.
void ImageGeneratorTest::cleanup() {
    app_.reset();
    root_.reset();
    dialogs_.reset();
    lines_.reset();
    // Clears the folder that fg_picture_problems() sets. It is global state and would make later
    // tests look for fg.png in a folder that no longer exists.
    glass::set_data_folder({});
    // The process leaves the temporary folder before it is deleted, since some systems refuse to
    // remove a current folder.
    QDir::setCurrent(old_cwd_);
    tmp_.reset();
}

// Warns by name, because several callers use the result straight away and a bare null pointer
// would not say which widget was meant.
QWidget* ImageGeneratorTest::panel_widget(const char* name) const {
    QWidget* w = app_->dynamic_frame->findChild<QWidget*>(QString::fromLatin1(name));
    if (w == nullptr) {
        qWarning("no panel widget %s", name);
    }
    return w;
}

// Replaces the text through key events, so the window reacts to every step as it does for a user.
// Typing "150" over "100" passes through the empty text, "1", "15" and "150". An empty text
// argument leaves the field empty. A failed QVERIFY here returns from this helper and not from the
// calling test.
void ImageGeneratorTest::retype(QLineEdit* edit, const QString& text) {
    QVERIFY(edit != nullptr);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Picks the entry from the opened list instead of setting the index. A combo box reports a user's
// choice even when the same entry is chosen again, and the "Circle again" rows rely on that.
void ImageGeneratorTest::choose_shape(const QString& shape) {
    auto* combo = window_widget<QComboBox>("shape_selector");
    const int index = combo->findText(shape);
    // findText() gives -1 for an unknown shape, which would otherwise be passed on to the list as
    // a row.
    QVERIFY(index >= 0);
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    view->setCurrentIndex(view->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(combo->currentText(), shape);
}

void ImageGeneratorTest::click(const char* button_name) {
    auto* b = window_widget<QPushButton>(button_name);
    QVERIFY(b != nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Converted to the same format as as_shown(), so that the two can be compared directly.
QImage ImageGeneratorTest::preview() const {
    return app_->preview.image_label->pixmap().toImage().convertToFormat(QImage::Format_RGBA8888);
}

// Points are in picture coordinates. Each move is sent as its own event, so the window works out
// the centre step by step, as in a real drag.
void ImageGeneratorTest::drag(QPoint from, const QList<QPoint>& moves) {
    QTest::mousePress(app_->preview.image_label, Qt::LeftButton, {}, on_label(from));
    for (const QPoint& p : moves) {
        QTest::mouseMove(app_->preview.image_label, on_label(p));
    }
    // The button is released where the last move ended, or at the start when there were no moves,
    // so the release itself adds no movement.
    QTest::mouseRelease(app_->preview.image_label, Qt::LeftButton, {},
                        on_label(moves.isEmpty() ? from : moves.back()));
}

// --------------------------------------------------------- start, panels

void ImageGeneratorTest::start_state() {
    // Everything here is read before any input, so it fixes the state the other tests start from.
    QCOMPARE(root_->windowTitle(), QString("Velmora Glass Generator"));
    QVERIFY(root_->windowState() & Qt::WindowMaximized);
    auto* combo = window_widget<QComboBox>("shape_selector");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items << combo->itemText(i);
    }
    QCOMPARE(items,
             (QStringList{"Circle", "Rounded Rectangle", "Ring", "Custom Path", "Close Shape", "Load SVG"}));
    QCOMPARE(combo->currentText(), QString("Circle"));
    QCOMPARE(window_widget<QLineEdit>("save_path_entry")->text(), QString("glass_data.bin"));

    QList<QLabel*> headings;
    for (QLabel* l : app_->dynamic_frame->findChildren<QLabel*>()) {
        if (l->text() == "Circle Parameters:") {
            headings << l;
        }
    }
    // Exactly one heading shows that a single circle panel was built at start.
    QCOMPARE(headings.size(), 1);
    QCOMPARE(headings[0]->font().family(), QString("Arial"));
    QCOMPARE(headings[0]->font().pointSize(), 12);
    QVERIFY(headings[0]->font().bold());
    QCOMPARE(field("radius_entry")->text(), QString("100"));
    QCOMPARE(label("distortion_display")->text(), QString("0"));
    QCOMPARE(label("region_display")->text(), QString("0"));
    QCOMPARE(slider("distortion_slider")->width(), 120);
    QVERIFY(!app_->dynamic_frame->findChild<QCheckBox*>("show_fg_check")->isChecked());

    // No glass exists until a field, slider, shape choice or Save asks for one. That is why the
    // preview below is the bare pattern although the radius field already says 100.
    QVERIFY(!app_->circle.circle_glass && !app_->rounded_rect.rounded_rect_glass && !app_->ring.ring_glass &&
            !app_->custom_path.custom_glass && !app_->close_shape.close_shape_glass &&
            !app_->load_svg.load_svg_glass);
    QCOMPARE(app_->preview.shape_centerX, 200);
    QCOMPARE(app_->preview.shape_centerY, 200);
    QVERIFY(calls_.isEmpty());
    QCOMPARE(preview(), as_shown(pattern_picture()));
    QCOMPARE(app_->preview.photo->size(), QSize(400, 400));
    QCOMPARE(to_qt(lines_->out()),
             (QStringList{QString::fromUtf8("自动显示BG图像: 400×400 像素"),
                          QString::fromUtf8("BG图像自动显示成功: 400×400 -> (400, 400)")}));
}

void ImageGeneratorTest::typing_radius_regenerates_per_keystroke() {
    // Emptying the field makes no glass, so the log starts with "circle 1". The final width is 2 *
    // 150 + 1 = 301.
    retype(field("radius_entry"), "150");
    QCOMPARE(calls_, (QStringList{"circle 1 0 0", "circle 15 0 0", "circle 150 0 0"}));
    QVERIFY(app_->circle.circle_glass);
    QCOMPARE(app_->circle.circle_glass->width(), 301);
}

// The typed text is appended to the default, giving "100.5", "100px", "200e3", "150+1", "40abc"
// and "80.0". The texts on the way, such as "100." or "200e", must not be whole numbers either,
// because the test allows no glass after any of the keys. "80.0" shows that a fraction of zero is
// refused as well.
void ImageGeneratorTest::text_not_whole_number_changes_nothing_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("field_name");
    QTest::addColumn<QString>("typed");  // typed after the field's default text
    QTest::newRow("circle fraction") << "Circle"
                                     << "radius_entry"
                                     << ".5";
    QTest::newRow("circle letters") << "Circle"
                                    << "radius_entry"
                                    << "px";
    QTest::newRow("rect exponent") << "Rounded Rectangle"
                                   << "width_entry"
                                   << "e3";
    QTest::newRow("rect sign inside") << "Rounded Rectangle"
                                      << "height_entry"
                                      << "+1";
    QTest::newRow("ring letters") << "Ring"
                                  << "width_entry"
                                  << "abc";
    QTest::newRow("ring fraction") << "Ring"
                                   << "radius_entry"
                                   << ".0";
}

void ImageGeneratorTest::text_not_whole_number_changes_nothing() {
    QFETCH(QString, shape);
    QFETCH(QString, field_name);
    QFETCH(QString, typed);
    // Every row needs a stored glass that could be lost. Choosing another shape makes one at once,
    // while the circle shown at start has none until a slider moves.
    if (shape != "Circle") {
        choose_shape(shape);
    } else {
        slider("distortion_slider")->setValue(40);  // leaves a stored circle
    }
    // These are copies, so the later comparison is between contents and would notice a glass that
    // was remade differently.
    const auto circle = app_->circle.circle_glass;
    const auto rect = app_->rounded_rect.rounded_rect_glass;
    const auto ring = app_->ring.ring_glass;
    const qint64 key = preview_key();
    calls_.clear();
    lines_->clear();

    QLineEdit* edit = field(field_name.toLatin1().constData());
    // Puts the cursor at the end without selecting, so the keys extend the default text instead of
    // replacing it.
    edit->end(false);
    QTest::keyClicks(edit, typed);

    QVERIFY(calls_.isEmpty());
    QCOMPARE(preview_key(), key);
    QVERIFY(app_->circle.circle_glass == circle && app_->rounded_rect.rounded_rect_glass == rect &&
            app_->ring.ring_glass == ring);
    QVERIFY(lines_->out().empty());
    QVERIFY(lines_->err().empty());
    QVERIFY(dialogs_->asked.empty());
}

// The expected calls follow from the slider scales: 100 / 500.0 = 0.2 and 50 / 500.0 = 0.1 for
// strength, 37 / 100.0 = 0.37 for area. In the rows with an emptied field the label must still
// follow the slider, although no glass can be made.
void ImageGeneratorTest::slider_value_labels_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("slider_name");
    QTest::addColumn<QString>("move");  // "end", "home" or a position
    QTest::addColumn<QString>("emptied_field");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("last_call");  // empty: no regeneration
    QTest::newRow("circle strength right end") << "Circle"
                                               << "distortion_slider"
                                               << "end"
                                               << ""
                                               << "100"
                                               << "circle 100 0.2 0";
    QTest::newRow("circle area 37") << "Circle"
                                    << "region_slider"
                                    << "37"
                                    << ""
                                    << "37"
                                    << "circle 100 0 0.37";
    QTest::newRow("circle strength left end") << "Circle"
                                              << "distortion_slider"
                                              << "home"
                                              << ""
                                              << "0"
                                              << "circle 100 0 0";
    QTest::newRow("rect strength 50") << "Rounded Rectangle"
                                      << "distortion_slider"
                                      << "50"
                                      << ""
                                      << "50"
                                      << "rect 20 200 150 0.1 0";
    QTest::newRow("ring area right end") << "Ring"
                                         << "region_slider"
                                         << "end"
                                         << ""
                                         << "100"
                                         << "ring 80 40 0 1";
    QTest::newRow("rect width emptied") << "Rounded Rectangle"
                                        << "distortion_slider"
                                        << "63"
                                        << "width_entry"
                                        << "63"
                                        << "";
    QTest::newRow("circle radius emptied") << "Circle"
                                           << "region_slider"
                                           << "end"
                                           << "radius_entry"
                                           << "100"
                                           << "";
}

void ImageGeneratorTest::slider_value_labels() {
    QFETCH(QString, shape);
    QFETCH(QString, slider_name);
    QFETCH(QString, move);
    QFETCH(QString, emptied_field);
    QFETCH(QString, shown);
    QFETCH(QString, last_call);
    if (shape != "Circle") {
        choose_shape(shape);
    }
    if (!emptied_field.isEmpty()) {
        retype(field(emptied_field.toLatin1().constData()), "");
    }
    // Taken after the shape change and the emptied field, so that what follows is due to the
    // slider alone.
    const qint64 key = preview_key();
    calls_.clear();

    QSlider* s = slider(slider_name.toLatin1().constData());
    if (move == "home") {
        // The slider starts at 0, where the Home key would change nothing. Moving it to 30 first
        // gives the key something to do; it also logs "circle 100 0.06 0", which is why the last
        // call is compared and not the whole list.
        s->setValue(30);
        QTest::keyClick(s, Qt::Key_Home);
    } else if (move == "end") {
        QTest::keyClick(s, Qt::Key_End);
    } else {
        s->setValue(move.toInt());
    }
    const char* display = slider_name == "distortion_slider" ? "distortion_display" : "region_display";
    QCOMPARE(label(display)->text(), shown);
    if (last_call.isEmpty()) {
        QVERIFY(calls_.isEmpty());
        QCOMPARE(preview_key(), key);
    } else {
        QVERIFY(!calls_.isEmpty());
        QCOMPARE(calls_.back(), last_call);
    }
}

// With both sliders at 100, radius 182 works and 183 is refused, so the first row sits right on
// the border. The second row is refused for its sign alone, with the sliders at 0.
void ImageGeneratorTest::generator_error_ends_the_write_only_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("sliders");
    QTest::addColumn<QString>("working");
    QTest::newRow("offset beyond a signed byte") << "183" << 100 << "182";
    QTest::newRow("negative radius") << "-5" << 0 << "5";
}

void ImageGeneratorTest::generator_error_ends_the_write_only() {
    QFETCH(QString, typed);
    QFETCH(int, sliders);
    QFETCH(QString, working);
    slider("distortion_slider")->setValue(sliders);
    slider("region_slider")->setValue(sliders);
    QLineEdit* radius = field("radius_entry");
    // Written out instead of using retype(), because the typing has to stop one key short. "18"
    // still gives a good glass and its preview key is noted; the "3" that follows must be what
    // causes the refusal.
    radius->selectAll();
    QTest::keyClick(radius, Qt::Key_Backspace);
    QTest::keyClicks(radius, typed.chopped(1));
    const qint64 key = preview_key();
    lines_->clear();

    QTest::keyClicks(radius, typed.right(1));
    // A refusal drops the stored glass but leaves the last picture on the label, so for a while
    // the preview shows a glass that the panel no longer holds.
    QVERIFY(!app_->circle.circle_glass);
    QCOMPARE(preview_key(), key);
    // A value the generator refuses is the designer's to mend: the status
    // bar names it, and nothing reaches the error stream.
    QVERIFY(lines_->err().empty());
    QVERIFY(window_widget<QLabel>("status_label")->text().startsWith("Radius " + typed));
    QVERIFY(lines_->out().empty());
    QVERIFY(dialogs_->asked.empty());

    retype(radius, working);
    QVERIFY(app_->circle.circle_glass);
    // 182 gives 365 and 5 gives 11. The window must recover as soon as the text is valid again,
    // without a reset.
    QCOMPARE(app_->circle.circle_glass->width(), 2 * working.toInt() + 1);
    QVERIFY(preview_key() != key);
}

// Moves the radius, both sliders and the centre away from their defaults, so that each has
// something to be reset.
void ImageGeneratorTest::reset_restores_defaults() {
    retype(field("radius_entry"), "50");
    slider("distortion_slider")->setValue(30);
    slider("region_slider")->setValue(40);
    drag({200, 200}, {{150, 160}});
    QCOMPARE(QPoint(app_->preview.shape_centerX, app_->preview.shape_centerY), QPoint(150, 160));
    calls_.clear();

    click("reset_button");

    // Reset sets one value at a time and each set makes a glass, even where the value stays the
    // same. The circle's radius goes first, while the sliders are still at 30 and 40, hence 0.06
    // and 0.4; then strength and area drop to 0. The rectangle has five values and the ring four,
    // which gives their repeated entries.
    const QString rect = "rect 20 200 150 0 0";
    const QString ring = "ring 80 40 0 0";
    QCOMPARE(calls_, (QStringList{"circle 100 0.06 0.4", "circle 100 0 0.4", "circle 100 0 0", rect, rect,
                                  rect, rect, rect, ring, ring, ring, ring}));
    // Reset leaves the foreground box ticked, unlike at start, where start_state() finds it clear.
    QVERIFY(app_->dynamic_frame->findChild<QCheckBox*>("show_fg_check")->isChecked());
    QVERIFY(app_->circle.circle_params.show_fg.get());
    // The glasses made on the way are dropped again at the end, so the preview returns to the bare
    // pattern.
    QVERIFY(!app_->circle.circle_glass && !app_->rounded_rect.rounded_rect_glass && !app_->ring.ring_glass &&
            !app_->custom_path.custom_glass && !app_->close_shape.close_shape_glass);
    QCOMPARE(QPoint(app_->preview.shape_centerX, app_->preview.shape_centerY), QPoint(200, 200));
    QCOMPARE(preview(), as_shown(pattern_picture()));
    QCOMPARE(field("radius_entry")->text(), QString("100"));
    QCOMPARE(slider("distortion_slider")->value(), 0);
    QCOMPARE(slider("region_slider")->value(), 0);
    QCOMPARE(label("distortion_display")->text(), QString("0"));
    QCOMPARE(label("region_display")->text(), QString("0"));

    // With no stored buffer dragging does nothing.
    const qint64 key = preview_key();
    drag({200, 200}, {{180, 180}});
    QCOMPARE(QPoint(app_->preview.shape_centerX, app_->preview.shape_centerY), QPoint(200, 200));
    QCOMPARE(preview_key(), key);
}

// The stored sizes follow from the defaults: the rectangle is its own 200 by 150, the ring's 201
// fits 2 * 80 + 40 + 1, and the circle's 121 is 2 * 60 + 1.
void ImageGeneratorTest::shape_change_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("first_preview");
    QTest::addColumn<QSize>("stored");
    QTest::newRow("rounded rectangle") << "Rounded Rectangle"
                                       << "Rounded Rectangle Parameters:"
                                       << "rect 20 200 150 0 0" << QSize(200, 150);
    QTest::newRow("ring") << "Ring"
                          << "Ring Parameters:"
                          << "ring 80 40 0 0" << QSize(201, 201);
    // The circle's radius typed before the change is kept: its glass is shown.
    QTest::newRow("circle again") << "Circle"
                                  << "Circle Parameters:"
                                  << "circle 60 0 0" << QSize(121, 121);
}

void ImageGeneratorTest::shape_change() {
    QFETCH(QString, shape);
    QFETCH(QString, heading);
    QFETCH(QString, first_preview);
    QFETCH(QSize, stored);
    // Typing "60" logs two calls, for "6" and "60", so the log is cleared before the change of
    // shape.
    retype(field("radius_entry"), "60");
    calls_.clear();

    choose_shape(shape);

    // No Reset: only the chosen shape's first preview is made.
    QCOMPARE(calls_.size(), 1);
    QCOMPARE(calls_.back(), first_preview);
    QCOMPARE(app_->current_shape.get(), shape.toStdString());
    // The former panel must be gone by the time the choice returns. If it lingered, a search by
    // name could find its radius_entry instead of the new one.
    QCOMPARE(app_->dynamic_frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    QStringList texts;
    for (QLabel* l : app_->dynamic_frame->findChildren<QLabel*>()) {
        texts << l->text();
    }
    QVERIFY2(texts.contains(heading), qPrintable(texts.join('|')));

    // A reference to the chosen shape's own buffer, picked without copying it.
    const std::optional<GlassBuffer>& shown = shape == "Circle" ? app_->circle.circle_glass
                                              : shape == "Ring" ? app_->ring.ring_glass
                                                                : app_->rounded_rect.rounded_rect_glass;
    QVERIFY(shown.has_value());
    QCOMPARE(QSize(shown->width(), shown->height()), stored);
    // The circle keeps the glass of its typed radius whatever is shown.
    QVERIFY(app_->circle.circle_glass.has_value());
    QCOMPARE(app_->circle.circle_glass->width(), 121);
    // 60 is the typed radius, while 80 and 20 are the defaults of panels that have not been
    // touched.
    QCOMPARE(field("radius_entry")->text(), QString::fromStdString(shape == "Circle" ? "60"
                                                                   : shape == "Ring" ? "80"
                                                                                     : "20"));
}

// Rebuilds the expected picture from the library calls, in the order the window must follow: the
// glass over the pattern first, then the foreground on top of it.
void ImageGeneratorTest::demo_foreground_overlays_fg_picture() {
    slider("distortion_slider")->setValue(100);
    slider("region_slider")->setValue(100);
    calls_.clear();

    QTest::mouseClick(app_->dynamic_frame->findChild<QCheckBox*>("show_fg_check"), Qt::LeftButton);

    QCOMPARE(calls_, (QStringList{"circle 100 0.2 1"}));
    glass::RgbaImage expected = glass::compose(
        pattern_picture(), GlassGenerator::generate_round_glass(100, 0.2, 1.0), 201, 201, 200, 200);
    QImage fg(QString::fromStdString((glass::data_folder() / "fg.png").string()));
    QVERIFY(!fg.isNull());
    // The foreground is scaled to the glass, 2 * 100 + 1 = 201 pixels each way. A square of that
    // size centred on (200, 200) has its corner at 200 - 100 = 100.
    glass::apply_foreground(expected, glass::resize_lanczos(glass::ui::from_qimage(fg), 201, 201), 100, 100);
    QCOMPARE(preview(), as_shown(expected));
    // Guards against an empty success: if glass and foreground changed nothing, the comparison
    // above would pass without proving anything.
    QVERIFY(preview() != as_shown(pattern_picture()));
    QVERIFY(lines_->err().empty());
}

// Both lines are compared as prefixes, since the reason after the second one depends on the
// picture reader.
void ImageGeneratorTest::fg_picture_problems_data() {
    QTest::addColumn<QByteArray>("fg_bytes");  // empty: no fg.png at all
    QTest::addColumn<QString>("line");
    QTest::newRow("missing") << QByteArray() << QString::fromUtf8("警告: 未找到fg.png文件，跳过fg图片渲染");
    QTest::newRow("not a picture") << QByteArray("not a png") << QString::fromUtf8("渲染fg.png时出错: ");
}

void ImageGeneratorTest::fg_picture_problems() {
    QFETCH(QByteArray, fg_bytes);
    QFETCH(QString, line);
    const QString folder = tmp_->filePath("data");
    QVERIFY(QDir().mkpath(folder));
    // The block also closes the file when it ends, so its bytes are written before the click makes
    // the window read them.
    if (!fg_bytes.isEmpty()) {
        QFile file(folder + "/fg.png");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fg_bytes);
    }
    glass::set_data_folder(folder.toStdString());
    lines_->clear();

    QTest::mouseClick(app_->dynamic_frame->findChild<QCheckBox*>("show_fg_check"), Qt::LeftButton);

    QCOMPARE(lines_->out().size(), std::size_t{1});
    QVERIFY2(QString::fromStdString(lines_->out()[0]).startsWith(line), lines_->out()[0].c_str());
    QVERIFY(app_->circle.circle_glass);
    // The glass is there, but at strength 0 and area 0 it leaves the pattern as it is. An
    // unchanged picture therefore shows that no foreground was drawn.
    QCOMPARE(preview(), as_shown(pattern_picture()));
}

// ------------------------------------------------------------------ Save

void ImageGeneratorTest::save_writes_generator_bytes_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QStringList>("fields");  // name=text pairs
    QTest::addColumn<int>("strength");
    QTest::addColumn<int>("area");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("line");
    QTest::newRow("circle") << "Circle" << QStringList{"radius_entry=120"} << 50 << 80
                            << bytes_of(GlassGenerator::generate_round_glass(120, 0.1, 0.8))
                            << QString::fromUtf8("圆形玻璃数据已保存为二进制文件到: ");
    QTest::newRow("circle radius 0") << "Circle" << QStringList{"radius_entry=0"} << 100 << 100
                                     << bytes_of(GlassGenerator::generate_round_glass(0, 0.2, 1.0))
                                     << QString::fromUtf8("圆形玻璃数据已保存为二进制文件到: ");
    QTest::newRow("rounded rectangle")
        << "Rounded Rectangle" << QStringList{"radius_entry=30", "height_entry=120", "width_entry=180"} << 100
        << 60 << bytes_of(GlassGenerator::generate_round_rect_glass(30, 180, 120, 0.2, 0.6))
        << QString::fromUtf8("圆角矩形玻璃数据已保存为二进制文件到: ");
    QTest::newRow("ring odd width") << "Ring" << QStringList{"radius_entry=70", "width_entry=41"} << 75 << 100
                                    << bytes_of(GlassGenerator::generate_ring_glass(70, 41, 0.15, 1.0))
                                    << QString::fromUtf8("环形玻璃数据已保存为二进制文件到: ");
}

void ImageGeneratorTest::save_writes_generator_bytes() {
    QFETCH(QString, shape);
    QFETCH(QStringList, fields);
    QFETCH(int, strength);
    QFETCH(int, area);
    QFETCH(QByteArray, expected);
    QFETCH(QString, line);
    if (shape != "Circle") {
        choose_shape(shape);
    }
    for (const QString& f : fields) {
        const QStringList parts = f.split('=');
        retype(field(parts[0].toLatin1().constData()), parts[1]);
    }
    slider("distortion_slider")->setValue(strength);
    slider("region_slider")->setValue(area);
    const QString path = tmp_->filePath("out.bin");
    retype(window_widget<QLineEdit>("save_path_entry"), path);
    // Typing and moving sliders may print lines of their own. After this the list must hold
    // exactly one, the report of the save with the full path.
    lines_->clear();

    click("save_button");

    QVERIFY(dialogs_->asked.empty());
    QCOMPARE(read_file(path), expected);
    QCOMPARE(to_qt(lines_->out()), QStringList{line + path});
}

// The wording depends on the shape and the field: a bad rectangle width gives "Error: " and a
// reason, a bad radius gives a fixed sentence. The rows with sliders at 100 hold whole numbers
// that the generator itself refuses.
void ImageGeneratorTest::save_check_errors_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("field_name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("sliders");
    QTest::addColumn<QString>("message");  // a prefix when it ends in ": "
    QTest::newRow("circle letters") << "Circle"
                                    << "radius_entry"
                                    << "abc" << 0 << "Please enter a valid radius value";
    QTest::newRow("circle empty") << "Circle"
                                  << "radius_entry"
                                  << "" << 0 << "Please enter a valid radius value";
    QTest::newRow("rect radius fraction") << "Rounded Rectangle"
                                          << "radius_entry"
                                          << "1.5" << 0 << "Please enter a valid radius value";
    QTest::newRow("rect width letters") << "Rounded Rectangle"
                                        << "width_entry"
                                        << "wide" << 0 << "Error: ";
    QTest::newRow("ring radius letters") << "Ring"
                                         << "radius_entry"
                                         << "x" << 0 << "Please enter a valid value";
    QTest::newRow("ring width blank inside") << "Ring"
                                             << "width_entry"
                                             << "4 0" << 0 << "Please enter a valid value";
    QTest::newRow("circle offset too large") << "Circle"
                                             << "radius_entry"
                                             << "183" << 100 << "Error: ";
    QTest::newRow("ring radius 0") << "Ring"
                                   << "radius_entry"
                                   << "0" << 100 << "Error: ";
}

// Save reports bad input in a dialog, while typing the same text shows none.
void ImageGeneratorTest::save_check_errors() {
    QFETCH(QString, shape);
    QFETCH(QString, field_name);
    QFETCH(QString, text);
    QFETCH(int, sliders);
    QFETCH(QString, message);
    if (shape != "Circle") {
        choose_shape(shape);
    }
    slider("distortion_slider")->setValue(sliders);
    slider("region_slider")->setValue(sliders);
    retype(field(field_name.toLatin1().constData()), text);
    lines_->clear();

    click("save_button");

    QCOMPARE(dialogs_->asked.size(), std::size_t{1});
    const auto& box = dialogs_->asked[0];
    QVERIFY(box.kind == ScriptedDialogs::Kind::error);
    QCOMPARE(box.title, QString("Error"));
    // For a prefix the text must also be longer than the message, so that an error without a
    // reason fails the test.
    if (message.endsWith(": ")) {
        QVERIFY2(box.text.startsWith(message) && box.text.size() > message.size(), qPrintable(box.text));
    } else {
        QCOMPARE(box.text, message);
    }
    // The relative name resolves in the temporary folder because init() made it the current one.
    QVERIFY(!QFile::exists("glass_data.bin"));
    QVERIFY(lines_->out().empty());
}

// Save without a path still makes the glass and shows it, and then stops quietly: no file, no line
// and no dialog.
void ImageGeneratorTest::save_with_empty_path_writes_nothing() {
    retype(window_widget<QLineEdit>("save_path_entry"), "");
    const qint64 key = preview_key();
    calls_.clear();
    lines_->clear();

    click("save_button");

    // The log was cleared after the setup, so this single call comes from Save itself, which makes
    // the glass anew from the panel's values.
    QCOMPARE(calls_, QStringList{"circle 100 0 0"});
    QVERIFY(app_->circle.circle_glass);
    QVERIFY(preview_key() != key);
    QVERIFY(lines_->out().empty() && lines_->err().empty());
    QVERIFY(dialogs_->asked.empty());
    QCOMPARE(QDir(tmp_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
}

// A write that fails is printed as a line and not shown in a dialog, and Save does not create the
// folder on its own.
void ImageGeneratorTest::save_into_missing_folder() {
    retype(window_widget<QLineEdit>("save_path_entry"), tmp_->filePath("missing/out.bin"));
    lines_->clear();

    click("save_button");

    QCOMPARE(lines_->out().size(), std::size_t{1});
    QVERIFY(QString::fromStdString(lines_->out()[0]).startsWith(QString::fromUtf8("保存二进制数据时出错: ")));
    QVERIFY(dialogs_->asked.empty());
    QVERIFY(!QDir(tmp_->filePath("missing")).exists());
}

void ImageGeneratorTest::failed_save_keeps_earlier_file() {
    const QString path = tmp_->filePath("out.bin");
    retype(window_widget<QLineEdit>("save_path_entry"), path);
    retype(field("radius_entry"), "0");
    click("save_button");
    const QByteArray earlier = read_file(path);
    // Radius 0 gives a file of 16 bytes, small and quite unlike the next glass, so a partly
    // replaced file would be noticed.
    QCOMPARE(earlier.size(), 16);

    retype(field("radius_entry"), "100");
    lines_->clear();
    // Writes beyond 4 KiB fail (EFBIG) while the limit holds: the 81,620
    // bytes of the new glass cannot be written.
    rlimit old_limit{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &old_limit) == 0);
    // Going past the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write returns an error that the window can handle.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_limit;
    // Only the soft limit is lowered. A process may raise it again up to the hard limit, so the
    // old value can be restored without special rights.
    small.rlim_cur = 4096;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    click("save_button");
    // Restored before the checks below, because a failing check returns at once and would leave
    // the limit in force for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    QCOMPARE(lines_->out().size(), std::size_t{1});
    QVERIFY(QString::fromStdString(lines_->out()[0]).startsWith(QString::fromUtf8("保存二进制数据时出错: ")));
    QVERIFY(dialogs_->asked.empty());
    QCOMPARE(read_file(path), earlier);
    // Hidden files are listed too, so a temporary file left behind by the failed save would show
    // up.
    QCOMPARE(QDir(tmp_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.bin"});
}

void ImageGeneratorTest::browse_data() {
    QTest::addColumn<bool>("chosen");
    QTest::newRow("file chosen") << true;
    QTest::newRow("cancelled") << false;
}

// An empty optional in the queue plays the part of a cancelled dialog.
void ImageGeneratorTest::browse() {
    QFETCH(bool, chosen);
    const QString path = tmp_->filePath("chosen.bin");
    dialogs_->queue_file(chosen ? std::optional<QString>(path) : std::nullopt);
    calls_.clear();

    click("browse_button");

    QCOMPARE(dialogs_->asked.size(), std::size_t{1});
    const auto& asked = dialogs_->asked[0];
    QVERIFY(asked.kind == ScriptedDialogs::Kind::save_file);
    QCOMPARE(asked.request.title, QString("Select Save Path"));
    QCOMPARE(asked.request.default_suffix, QString(".bin"));
    QCOMPARE(asked.request.filters, (QStringList{"Binary files (*.bin)", "C source (*.c)", "All files (*)"}));
    QCOMPARE(window_widget<QLineEdit>("save_path_entry")->text(), chosen ? path : QString("glass_data.bin"));
    if (chosen) {
        // Choosing a file also saves to it at once, without a click on Save: the glass of the
        // untouched panel, radius 100 with both sliders at 0.
        QCOMPARE(read_file(path), bytes_of(GlassGenerator::generate_round_glass(100, 0, 0)));
    } else {
        QVERIFY(calls_.isEmpty());
        QCOMPARE(QDir(tmp_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
    }
}

// -------------------------------------------------------------- dragging

void ImageGeneratorTest::drag_clamps_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("radius");  // typed into the radius field; empty: leave it
    QTest::addColumn<QList<QPoint>>("moves");
    QTest::addColumn<QPoint>("centre");
    const QList<QPoint> left{{150, 200}, {100, 200}, {50, 200}, {0, 200}};
    const QList<QPoint> right{{250, 200}, {300, 200}, {350, 200}, {399, 200}};
    const QList<QPoint> up_left{{150, 150}, {100, 100}, {50, 50}, {0, 0}};
    const QList<QPoint> down_right{{250, 250}, {300, 300}, {350, 350}, {399, 399}};
    QTest::newRow("circle 100 far left") << "Circle"
                                         << "100" << left << QPoint(100, 200);
    QTest::newRow("circle 100 far right") << "Circle"
                                          << "100" << right << QPoint(299, 200);
    QTest::newRow("circle 250") << "Circle"
                                << "250" << QList<QPoint>{{201, 201}, {100, 100}, {399, 0}}
                                << QPoint(149, 149);
    QTest::newRow("rect up left") << "Rounded Rectangle"
                                  << "" << up_left << QPoint(100, 75);
    QTest::newRow("rect down right") << "Rounded Rectangle"
                                     << "" << down_right << QPoint(299, 324);
    QTest::newRow("ring up left") << "Ring"
                                  << "" << up_left << QPoint(100, 100);
    QTest::newRow("ring down right") << "Ring"
                                     << "" << down_right << QPoint(299, 299);
    // Choosing Circle again shows the glass of the kept radius 100, which the
    // pointer keeps hold of all the way.
    QTest::newRow("circle after shape change")
        << "Circle again"
        << "" << QList<QPoint>{{150, 150}, {250, 200}} << QPoint(250, 200);
}

void ImageGeneratorTest::drag_clamps() {
    QFETCH(QString, shape);
    QFETCH(QString, radius);
    QFETCH(QList<QPoint>, moves);
    QFETCH(QPoint, centre);
    // "Circle again" chooses the shape already shown, which makes its glass. Plain "Circle" rows
    // get theirs by typing a radius. Without a stored glass the drag would have no effect.
    if (shape == "Circle again") {
        choose_shape("Circle");
    } else if (shape != "Circle") {
        choose_shape(shape);
    }
    if (!radius.isEmpty()) {
        retype(field("radius_entry"), radius);
    }
    const auto stored = app_->circle.circle_glass;
    calls_.clear();

    drag({200, 200}, moves);

    QCOMPARE(QPoint(app_->preview.shape_centerX, app_->preview.shape_centerY), centre);
    // A drag moves the glass that is already stored, so no new one may be requested on the way.
    QVERIFY(calls_.isEmpty());
    QVERIFY(app_->circle.circle_glass == stored);
}

void ImageGeneratorTest::drag_recomposes_stored_buffer() {
    retype(field("radius_entry"), "50");
    slider("distortion_slider")->setValue(100);
    slider("region_slider")->setValue(100);
    calls_.clear();
    lines_->clear();

    drag({200, 200}, {{170, 190}, {150, 160}});

    QCOMPARE(QPoint(app_->preview.shape_centerX, app_->preview.shape_centerY), QPoint(150, 160));
    QVERIFY(calls_.isEmpty());
    // The pointer moves by (-50, -40), which takes the centre from (200, 200) to (150, 160). The
    // glass of radius 50 is 101 pixels wide. The picture is composed on a fresh pattern, so the
    // stop at (170, 190) must leave no trace.
    const glass::RgbaImage expected =
        glass::compose(pattern_picture(), *app_->circle.circle_glass, 101, 101, 150, 160);
    QCOMPARE(preview(), as_shown(expected));
    // The press prints its position once; the moves and the release add no lines.
    QCOMPARE(to_qt(lines_->out()), QStringList{QString::fromUtf8("点击位置: x=200, y=200 (相对于显示区域)")});
}

void ImageGeneratorTest::zero_move_does_not_recompose() {
    retype(field("radius_entry"), "100");
    const qint64 key = preview_key();

    // A move back to the pressed point is an event without distance and must not cause a new
    // picture. The keys are compared instead of pixels because at strength 0 the glass looks the
    // same wherever it stands.
    drag({200, 200}, {{200, 200}});
    QCOMPARE(preview_key(), key);

    drag({200, 200}, {{201, 200}});
    QVERIFY(preview_key() != key);
    QCOMPARE(app_->preview.shape_centerX, 201);
}

// Radius 183 at full strength or an SVG at a large scale once gave a status
// line of 1,600 pixels that pushed the window off the screen.
void ImageGeneratorTest::a_long_status_message_keeps_the_window_as_it_is() {
    // The window has to be on screen, since its layout and maximized size are what the test
    // measures.
    root_->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(root_.get()));
    const int minimum = root_->minimumSizeHint().width();
    const QSize size = root_->size();
    // The phrase has 15 characters, so 134 copies make 2,010, well past the width of a window.
    const QString message = QStringLiteral("A long reason, ").repeated(134);
    QVERIFY(message.size() > 2000);
    app_->feedback.regeneration_failed("radius_entry", message);
    // A layout reacts to a changed label through posted events. Without this the sizes would be
    // compared before the text could have any effect.
    QCoreApplication::processEvents();
    // A minimum width that grew with the text is what would force the window wider.
    QCOMPARE(root_->minimumSizeHint().width(), minimum);
    QCOMPARE(root_->size(), size);
    QVERIFY(root_->isMaximized());
    auto* status = window_widget<QLabel>("status_label");
    // The label and its tooltip keep the whole reason even when there is no room to draw it.
    QVERIFY(status->text().startsWith(message));
    QVERIFY(status->toolTip().startsWith(message));
}

// A panel's widgets join the window's tab chain; a combo box's list, a popup
// window of its own, does not (Qt warns of a tab order across windows).
void ImageGeneratorTest::every_panel_joins_the_tab_chain_quietly() {
    // Turns a matching Qt warning into a failure of this test. It has to be set before the panels
    // are changed.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("setTabOrder")));
    // Takes the names from the window itself, so a shape added later is covered without a change
    // here.
    for (const std::string& shape : ImageGeneratorApp::shape_names()) {
        choose_shape(QString::fromStdString(shape));
        auto* selector = window_widget<QComboBox>("shape_selector");
        // A widget outside any tab chain is its own successor. The next check makes sure that the
        // successor belongs to the same window and not to a popup.
        QVERIFY(selector->nextInFocusChain() != selector);
        QCOMPARE(selector->nextInFocusChain()->window(), selector->window());
    }
}

// Provides main() with the application object that widgets need. Because the class is declared in
// a .cpp, its moc output has to be included below, or the Q_OBJECT parts would not link.
QTEST_MAIN(ImageGeneratorTest)
#include "image_generator_test.moc"
