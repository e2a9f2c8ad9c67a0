/*
 * Drives the designer's whole window with backgrounds, opened glass files, dropped files and
 * remembered settings, and checks the pixels, the saved bytes and the messages. A typical test
 * writes a file into the fixture's folder, queues it as the dialog's answer, clicks the button
 * that asks for it, and compares the result with a picture worked out here pixel by pixel. Every
 * test and every data row gets its own window in w_, made by init and dropped by cleanup. The
 * tests of remembered settings build further windows on a settings file in that same folder.
 * Refused input is checked for its message and for leaving the earlier state as it was.
 */
#include <sys/stat.h>

#include <QCheckBox>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QSettings>
#include <QSlider>
#include <QUrl>
#include <QtTest>
#include <algorithm>
#include <cstdint>
#include <random>

#include "fields/glass_generator.h"
#include "files/png_file.h"
#include "png_bomb.h"
#include "window_fixture.h"

using glass::GlassBuffer;
using glass::RgbaImage;

namespace {

// A picture of noise, so that any pixel taken from the wrong place shows.
RgbaImage noise(int width, int height, unsigned seed) {
    // Starting from a filled picture gives the pixel array its full size; each byte is then
    // overwritten.
    RgbaImage picture = RgbaImage::filled(width, height, 0, 0, 0, 255);
    // The C++ standard fixes the sequence of mt19937 for a given seed, so one seed gives the same
    // picture on every run and platform.
    std::mt19937 random(seed);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        // Each fourth byte is alpha and stays within 128 to 255, so no pixel is fully transparent;
        // the colour bytes take the whole range from 0 to 255.
        picture.pixels[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 128 + random() % 128 : random() % 256);
    }
    return picture;
}

// The glass applied by hand, pixel by pixel: glass pixel (x, y) lands on
// (x + cx - W div 2, y + cy - H div 2) and takes the background's pixel at
// that target plus its pair, when both lie inside the background.
QImage applied_by_hand(const RgbaImage& background, const QByteArray& glass, int cx, int cy) {
    // Header numbers are 16 bits with the low byte first: the bytes 0x01, 0x10 make 0x1001, or
    // 4097. Without the casts a byte from 0x80 upward could be taken as negative where char is
    // signed.
    const auto word = [&glass](int at) {
        return static_cast<std::uint8_t>(glass[at]) | static_cast<std::uint8_t>(glass[at + 1]) << 8;
    };
    const int width = word(2);
    const int height = word(4);
    // The result starts as a copy, so pixels that the glass does not reach keep the background.
    // Sources are read from the untouched background and never from this copy, which keeps the
    // order of the loops from mattering.
    RgbaImage out = background;
    const auto inside = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < background.width && y < background.height;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Pairs follow the 14-byte header row by row, two bytes each. In a glass 3 wide, pixel
            // (1, 1) starts at 14 + 2 * (1 * 3 + 1) = 22.
            const int at = 14 + 2 * (y * width + x);
            const int tx = x + cx - width / 2;
            const int ty = y + cy - height / 2;
            // The offsets are signed bytes, so 0xFF means one pixel to the left and not 255 to the
            // right.
            const int sx = tx + static_cast<std::int8_t>(glass[at]);
            const int sy = ty + static_cast<std::int8_t>(glass[at + 1]);
            if (inside(tx, ty) && inside(sx, sy)) {
                std::copy_n(background.pixel(sx, sy), 4, out.pixel(tx, ty));
            }
        }
    }
    // A pixmap may hold its colours multiplied by alpha. Sending the expected picture through one
    // as well gives half-transparent pixels the same rounding as those on the screen, and the
    // comparison can then be exact.
    return QPixmap::fromImage(glass::ui::to_qimage(out)).toImage().convertToFormat(QImage::Format_RGBA8888);
}

}  // namespace

// The designer's own background, glass files opened onto the preview, and
// what the window remembers between runs.
class WindowBackgroundTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function and each of its data rows, so nothing that one
    // row does to the window reaches the next.
    void init() { w_ = std::make_unique<WindowFixture>(); }
    // Called after a failed test too. Resetting here destroys the old window before init builds
    // the next, so that two fixtures never exist at once.
    void cleanup() { w_.reset(); }
    void dropped_files_open_where_they_belong();

    void background_composes_as_by_hand_data();
    void background_composes_as_by_hand();
    void drag_clamps_follow_the_background_data();
    void drag_clamps_follow_the_background();
    void refused_background_changes_nothing_data();
    void refused_background_changes_nothing();
    void pattern_gives_back_the_same_pixels();
    void zoom_magnifies_a_large_background();

    void opened_glass_saves_unchanged_until_a_value_moves();
    void what_closes_the_opened_glass_data();
    void what_closes_the_opened_glass();
    void broken_glass_file_changes_nothing_data();
    void broken_glass_file_changes_nothing();
    void opened_glass_drags();
    void tiny_glass_opens_drags_and_saves_unchanged_data();
    void tiny_glass_opens_drags_and_saves_unchanged();

    void second_window_starts_where_the_first_left();
    void vanished_background_falls_back_to_the_pattern();
    void fifo_background_falls_back_to_the_pattern();

private:
    // Returns the full path, ready to be queued as a dialog's answer.
    QString write_png(const QString& name, const RgbaImage& picture) const {
        const QString file = w_->path(name);
        glass::write_png_file(file.toStdString(), picture);
        return file;
    }
    QString write_glass(const QString& name, const GlassBuffer& glass) const {
        w_->write_text(name, WindowFixture::bytes_of(glass));
        return w_->path(name);
    }
    // The file is queued first, because the click asks the dialog straight away.
    void choose_background(const QString& file) {
        w_->dialogs.queue_file(file);
        w_->click("background_button");
    }
    void open_glass(const QString& file) {
        w_->dialogs.queue_file(file);
        w_->click("open_glass_button");
    }
    // The sliders hold whole positions and not the generator's numbers: a strength of 60 stands
    // for 60 / 500 = 0.12, and an area of 40 for 40 / 100 = 0.4.
    void set_circle(const QString& radius, int strength, int area) {
        w_->retype("radius_entry", radius);
        w_->widget<QSlider>("distortion_slider")->setValue(strength);
        w_->widget<QSlider>("region_slider")->setValue(area);
    }
    // Drags in steps a pointer can take while it stays on the glass, until
    // the glass reaches `target` or a clamp holds it.
    void drag_to(QPoint target, int step) {
        // The limit of 400 rounds ends the loop even if the glass neither arrives nor comes to
        // rest.
        for (int i = 0; i < 400 && centre() != target; ++i) {
            const QPoint at = centre();
            // Each round presses on the glass's centre and moves at most `step` pixels along each
            // axis. With a step of 40 and 100 pixels still to go, the moves are 40, 40 and 20.
            w_->drag(at, at + QPoint(std::clamp(target.x() - at.x(), -step, step),
                                     std::clamp(target.y() - at.y(), -step, step)));
            // The glass has to stand still on both axes before the drag gives up. Held by a clamp
            // on one axis, it goes on along the other.
            if (centre() == at) {
                return;
            }
        }
    }
    QPoint centre() const { return {w_->app->preview.shape_centerX, w_->app->preview.shape_centerY}; }

    std::unique_ptr<WindowFixture> w_;
};

void WindowBackgroundTest::background_composes_as_by_hand_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("radius");
    QTest::newRow("wide, smaller than the glass's rows") << QSize(600, 300) << "60";
    // A radius of 80 spans about 160 pixels against 90 x 70, so the glass hangs over all four
    // sides and both tests for "inside" come into play.
    QTest::newRow("smaller than the glass") << QSize(90, 70) << "80";
    // This size is still accepted; the table of refused files tries one pixel more on each side.
    QTest::newRow("the largest") << QSize(1600, 1200) << "150";
}

void WindowBackgroundTest::background_composes_as_by_hand() {
    QFETCH(QSize, size);
    QFETCH(QString, radius);
    // The picture is kept in memory as well as written out, since the expected result is worked
    // out from it.
    const RgbaImage background = noise(size.width(), size.height(), 7);
    choose_background(write_png("screen.png", background));
    QCOMPARE(w_->app->preview.box_size(), size);
    set_circle(radius, 100, 80);

    // A new background puts the glass in its middle, here by whole-number division: 600 x 300
    // gives (300, 150).
    QCOMPARE(centre(), QPoint(size.width() / 2, size.height() / 2));
    const QImage shown = w_->preview();
    QCOMPARE(shown.size(), size);
    // The glass bytes come from the window itself, so this checks how the glass is applied and not
    // how it is generated.
    QCOMPARE(shown, applied_by_hand(background, WindowFixture::bytes_of(*w_->app->circle.circle_glass),
                                    centre().x(), centre().y()));
    // The label is two pixels larger than the picture each way, for a border one pixel wide on
    // every side.
    QCOMPARE(w_->app->preview.image_label->size(), size + QSize(2, 2));
}

void WindowBackgroundTest::drag_clamps_follow_the_background_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("target");
    QTest::addColumn<QPoint>("expected");
    // A circle of radius 50: its centre stays within 50 .. side - 51.
    QTest::newRow("far right and down") << QSize(600, 300) << QPoint(700, 400) << QPoint(549, 249);
    QTest::newRow("far left and up") << QSize(600, 300) << QPoint(-50, -50) << QPoint(50, 50);
    // The target lies past the pattern's 400 pixels but within 1000 - 51 = 949 and 800 - 51 = 749,
    // so nothing may hold the glass back.
    QTest::newRow("beyond the pattern's side") << QSize(1000, 800) << QPoint(700, 650) << QPoint(700, 650);
}

void WindowBackgroundTest::drag_clamps_follow_the_background() {
    QFETCH(QSize, size);
    QFETCH(QPoint, target);
    QFETCH(QPoint, expected);
    const RgbaImage background = noise(size.width(), size.height(), 3);
    choose_background(write_png("screen.png", background));
    set_circle("50", 100, 100);
    // In the first row the glass starts at (300, 150). Six drags of 40 bring x to 540, the seventh
    // is held at 549, and the eighth moves nothing and ends the loop; y has stood at 249 since the
    // third.
    drag_to(target, 40);
    QCOMPARE(centre(), expected);
    QCOMPARE(w_->preview(),
             applied_by_hand(background, WindowFixture::bytes_of(*w_->app->circle.circle_glass), expected.x(),
                             expected.y()));
}

// The second column is a part of the status text that tells the causes apart, not the whole
// message.
void WindowBackgroundTest::refused_background_changes_nothing_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("too wide") << "wide.png"
                              << "larger than 1600 x 1200";
    QTest::newRow("too tall") << "tall.png"
                              << "larger than 1600 x 1200";
    QTest::newRow("not a PNG") << "notes.png"
                               << "not a PNG picture";
    QTest::newRow("cut short") << "cut.png"
                               << "cannot decode";
    QTest::newRow("missing") << "missing.png"
                             << "missing.png";
    // In QString::arg a "%2" is a place marker. This name must come through whole in the message
    // and not be filled in with another argument.
    QTest::newRow("missing, a % in its name") << "50%2.png"
                                              << "50%2.png";
    QTest::newRow("empty") << "empty.png"
                           << "not a PNG picture: the file is empty";
    // One RGBA pixel needs 4 bytes and its row a filter byte in front, hence the 5 in the message.
    QTest::newRow("decompression bomb") << "bomb.png"
                                        << "inflates to more than the 5 bytes a 1 x 1 picture needs";
    // Nothing writes into it: the window must answer without waiting.
    QTest::newRow("FIFO") << "fifo.png"
                          << "it is a FIFO, not a regular file";
}

void WindowBackgroundTest::refused_background_changes_nothing() {
    QFETCH(QString, file);
    QFETCH(QString, reason);
    // Only one side is over its limit, and by a single pixel; the other side is 4, so a check on
    // area alone would let both pictures through.
    write_png("wide.png", noise(1601, 4, 1));
    write_png("tall.png", noise(4, 1201, 1));
    w_->write_text("notes.png", "glass notes, not a picture\n");
    const QByteArray whole = WindowFixture::read_file(write_png("whole.png", noise(64, 64, 1)));
    // Cutting the end leaves the PNG signature and header whole, so the file is recognised as a
    // PNG and fails at decoding.
    w_->write_text("cut.png", whole.left(whole.size() - 100));
    w_->write_text("empty.png", QByteArray());
    // The picture's data inflates to 64 MiB, although its header announces a single pixel.
    const std::vector<std::uint8_t> bomb = glass::testing::one_pixel_png(std::size_t{64} << 20);
    w_->write_text("bomb.png", QByteArray(reinterpret_cast<const char*>(bomb.data()),
                                          static_cast<qsizetype>(bomb.size())));
    // Opening a FIFO for reading normally waits until somebody opens it for writing, which never
    // happens here. A window that opened it that way would hang the test. mkfifo returns 0 on
    // success.
    QCOMPARE(::mkfifo(QFile::encodeName(w_->path("fifo.png")).constData(), 0600), 0);

    // A picture is already in use when the bad file arrives, so falling back to the pattern would
    // also count as a change.
    const QString earlier = write_png("screen.png", noise(300, 200, 9));
    choose_background(earlier);
    set_circle("40", 100, 100);
    const QImage before = w_->preview();
    const QPoint centre_before = centre();

    // The name missing.png is written by none of the lines above, so that row asks for a file that
    // does not exist.
    choose_background(w_->path(file));
    const QString status = w_->app->feedback.status_text();
    QVERIFY2(status.startsWith("Background not changed: ") && status.contains(reason), qPrintable(status));
    QCOMPARE(QString::fromStdString(w_->app->preview.background_path), earlier);
    QCOMPARE(w_->app->preview.box_size(), QSize(300, 200));
    QCOMPARE(centre(), centre_before);
    QCOMPARE(w_->preview(), before);
    // The button stays enabled because the earlier picture, and not the pattern, is still the
    // background.
    QVERIFY(w_->widget<QPushButton>("pattern_button")->isEnabled());
}

void WindowBackgroundTest::pattern_gives_back_the_same_pixels() {
    set_circle("90", 100, 70);
    const QImage on_pattern = w_->preview();
    QCOMPARE(on_pattern, w_->expected_preview(*w_->app->circle.circle_glass));
    // With the pattern already showing there is nothing to go back to, so the button is disabled
    // until a picture is chosen.
    QVERIFY(!w_->widget<QPushButton>("pattern_button")->isEnabled());

    choose_background(write_png("screen.png", noise(640, 480, 5)));
    QCOMPARE(w_->preview().size(), QSize(640, 480));
    QCOMPARE(centre(), QPoint(320, 240));

    w_->click("pattern_button");
    // The pattern is 400 x 400, so its middle is (200, 200). The glass has to return there,
    // because the comparison with the first preview is exact.
    QCOMPARE(centre(), QPoint(200, 200));
    QCOMPARE(w_->preview(), on_pattern);
    QCOMPARE(w_->app->preview.image_label->size(), QSize(402, 402));
    QVERIFY(!w_->widget<QPushButton>("pattern_button")->isEnabled());
}

void WindowBackgroundTest::zoom_magnifies_a_large_background() {
    // Opaque, so that the painted pixels do not blend with the window behind.
    RgbaImage background = noise(1600, 1200, 2);
    // Alpha is the fourth byte of each pixel, at index 3, 7, 11 and so on.
    for (std::size_t i = 3; i < background.pixels.size(); i += 4) {
        background.pixels[i] = 255;
    }
    choose_background(write_png("screen.png", background));
    set_circle("100", 100, 100);
    // The entries start at 1x, so index 3 is 4x.
    w_->widget<QComboBox>("zoom_selector")->setCurrentIndex(3);
    PreviewLabel* label = w_->app->preview.image_label;
    // 1600 * 4 + 2 = 6402 and 1200 * 4 + 2 = 4802: the picture is magnified, but the border of one
    // pixel on each side is not.
    QCOMPARE(label->size(), QSize(6402, 4802));

    // A drag at 4x moves the glass by picture pixels: 40 label pixels are 10.
    const QPoint inside = label->contentsRect().topLeft();
    // The point is counted from inside the border. Divided by the zoom of 4 it is picture pixel
    // (800, 600), the centre of the glass.
    QTest::mousePress(label, Qt::LeftButton, {}, inside + QPoint(3200, 2400));
    QTest::mouseMove(label, inside + QPoint(3240, 2360));
    QTest::mouseRelease(label, Qt::LeftButton, {}, inside + QPoint(3240, 2360));
    // The pointer went 40 label pixels right and 40 up, which is 10 picture pixels each way from
    // (800, 600).
    QCOMPARE(centre(), QPoint(810, 590));

    // What the label paints of the visible corner is the picture, magnified.
    const QImage painted = label->grab(QRect(inside + QPoint(1600, 1200), QSize(400, 400))).toImage();
    // The grabbed square starts at (1600, 1200) and measures 400 label pixels; divided by 4 that
    // is a square of 100 picture pixels starting at (400, 300).
    const QImage picture = w_->preview().copy(400, 300, 100, 100);
    // FastTransformation takes the nearest pixel, so each picture pixel must appear as a plain
    // block of 4 x 4 with no blending between neighbours.
    QCOMPARE(painted.convertToFormat(QImage::Format_RGBA8888),
             picture.scaled(400, 400, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void WindowBackgroundTest::opened_glass_saves_unchanged_until_a_value_moves() {
    // An odd side and an even one; no panel makes this glass.
    const GlassBuffer glass = glass::GlassGenerator::generate_round_rect_glass(17, 151, 78, 0.15, 0.6);
    const QString file = write_glass("from_device.bin", glass);
    // The panel is set to a circle first, so the comparisons below can tell the opened glass from
    // what the panel would make.
    set_circle("60", 40, 40);

    open_glass(file);
    QCOMPARE(w_->dialogs.asked.back().title, QString("Open Glass"));
    QCOMPARE(w_->preview(), w_->expected_preview(glass));
    QVERIFY(w_->app->feedback.status_text().startsWith("Opened "));

    w_->click("save_button");
    // The saved file must equal the opened one byte for byte, though the panel still describes the
    // circle.
    QCOMPARE(WindowFixture::read_file(w_->path("glass_data.bin")), WindowFixture::read_file(file));

    // Moving a slider goes back to the panel: the preview and Save follow the circle.
    w_->widget<QSlider>("distortion_slider")->setValue(60);
    QVERIFY(!w_->app->preview.opened_glass);
    w_->click("save_button");
    // These are the panel's values after the slider moved: radius 60, strength 60 and area 40. The
    // decimal points matter, as 60 / 500 in whole numbers would be 0.
    const GlassBuffer circle = glass::GlassGenerator::generate_round_glass(60, 60 / 500.0, 40 / 100.0);
    QCOMPARE(WindowFixture::read_file(w_->path("glass_data.bin")), WindowFixture::bytes_of(circle));
    QCOMPARE(w_->preview(), w_->expected_preview(circle));
}

void WindowBackgroundTest::what_closes_the_opened_glass_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("closes");
    QTest::newRow("radius typed") << "radius 70" << true;
    // This radius is a valid number, and that is enough to close the opened glass even though no
    // glass comes of it; text that is no number leaves the glass open.
    QTest::newRow("radius that cannot make a glass") << "radius 183" << true;
    QTest::newRow("radius not a number") << "radius 7x" << false;
    QTest::newRow("Demo Foreground") << "fg" << true;
    QTest::newRow("Reset") << "reset" << true;
    QTest::newRow("another shape") << "ring" << true;
    // Zoom and background change how the glass is shown and not what it is, so the opened glass
    // stays.
    QTest::newRow("zoom") << "zoom" << false;
    QTest::newRow("another background") << "background" << false;
}

void WindowBackgroundTest::what_closes_the_opened_glass() {
    QFETCH(QString, action);
    QFETCH(bool, closes);
    // A circle is set up before the ring is opened, so a save that has gone back to the panel
    // gives other bytes than the ring's file.
    set_circle("60", 100, 100);
    const GlassBuffer glass = glass::GlassGenerator::generate_ring_glass(30, 10, 0.1, 1.0);
    const QString file = write_glass("ring.bin", glass);
    const QString screen = write_png("screen.png", noise(300, 300, 8));
    open_glass(file);

    if (action.startsWith("radius ")) {
        // Pasted over the old text: one write of the whole text.
        QApplication::clipboard()->setText(action.mid(7));
        auto* radius = w_->widget<QLineEdit>("radius_entry");
        radius->selectAll();
        // Typing would write once per key: "7x" would pass through the valid number 7 on its way
        // and close the glass. "radius " has 7 characters, so mid(7) is the text to paste.
        QTest::keyClick(radius, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(radius->text(), action.mid(7));
    } else if (action == "fg") {
        QTest::mouseClick(w_->widget<QCheckBox>("show_fg_check"), Qt::LeftButton);
    } else if (action == "reset") {
        w_->click("reset_button");
    } else if (action == "ring") {
        w_->choose_shape("Ring");
    } else if (action == "zoom") {
        w_->widget<QComboBox>("zoom_selector")->setCurrentIndex(1);
    } else {
        choose_background(screen);
    }
    QCOMPARE(w_->app->preview.opened_glass.has_value(), !closes);
    w_->click("save_button");
    const QByteArray saved = WindowFixture::read_file(w_->path("glass_data.bin"));
    // The save shows which source is in use: the bytes equal the opened file's exactly when the
    // glass is still open.
    QCOMPARE(saved == WindowFixture::read_file(file), !closes);
    if (!closes) {
        // The other background is 300 x 300 and moves the centre to its own middle, so the
        // expected picture is built from the window's present background and centre.
        QCOMPARE(w_->preview(), applied_by_hand(w_->app->preview.bare(), saved, centre().x(), centre().y()));
    }
}

void WindowBackgroundTest::broken_glass_file_changes_nothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // A sound 3 x 3 glass takes 14 + 2 * 9 = 32 bytes. The rows that start from it damage one
    // thing each, so that a single check is answerable for the refusal.
    const GlassBuffer good = GlassBuffer::zeroed(3, 3);
    QByteArray magic = WindowFixture::bytes_of(good);
    magic[1] = 0x77;
    QByteArray centre = WindowFixture::bytes_of(good);
    // Offset 10 holds the centre column, which for a width of 3 must be 3 div 2 = 1.
    centre[10] = 2;
    // The length is given because the data begins with a zero byte, which would otherwise end the
    // text at once.
    QTest::newRow("shorter than a header") << QByteArray("\x00\x88\x03", 3) << "14-byte header";
    QTest::newRow("wrong magic") << magic << "magic bytes";
    // Chopping one pair leaves 30 bytes, while the header still calls for 32.
    QTest::newRow("one pair short") << WindowFixture::bytes_of(good).chopped(2) << "expected 32";
    QTest::newRow("centre off") << centre << "centre column at offset 10 is 2";
    // Empty bytes are a mark for the test, which then writes no file and asks for a name that does
    // not exist.
    QTest::newRow("missing") << QByteArray() << "cannot open";
    // 28 bytes that claim a glass of 4097 x 4096: refused from the header.
    QByteArray wide = WindowFixture::bytes_of(GlassBuffer::zeroed(3, 7));
    // With the low byte first, the width becomes 0x1001 = 4097 and the height 0x1000 = 4096:
    // 16,781,312 pairs, one row of 4096 over the limit.
    wide[2] = 0x01;
    wide[3] = 0x10;
    wide[4] = 0x00;
    wide[5] = 0x10;
    // Centre column and row both become 0x0800 = 2048, which agrees with 4097 div 2 and 4096 div
    // 2. That leaves the size as the thing to refuse and keeps the centre check out of it.
    wide[10] = 0x00;
    wide[11] = 0x08;
    wide[12] = 0x00;
    wide[13] = 0x08;
    QTest::newRow("beyond the largest glass") << wide << "at most 16,777,216 (4096 x 4096) are read";
    // The word "fifo" is likewise a mark and never file content: the test makes a FIFO when it
    // sees it.
    QTest::newRow("FIFO") << QByteArray("fifo") << "it is a FIFO, not a regular file";
}

void WindowBackgroundTest::broken_glass_file_changes_nothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    // An opened glass is in place beforehand, so the test can see that a failed opening neither
    // replaces nor closes it.
    const GlassBuffer earlier = glass::GlassGenerator::generate_round_glass(30, 0.2, 1.0);
    open_glass(write_glass("earlier.bin", earlier));
    const QImage before = w_->preview();
    QString file = w_->path("no_such.bin");
    if (bytes == "fifo") {
        file = w_->path("fifo.bin");
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else if (!bytes.isEmpty()) {
        w_->write_text("broken.bin", bytes);
        file = w_->path("broken.bin");
    }

    open_glass(file);
    // The error box is the last dialog asked, after the file dialog that named the file.
    const auto& box = w_->dialogs.asked.back();
    QCOMPARE(box.kind, glass::ui::ScriptedDialogs::Kind::error);
    QCOMPARE(box.title, QString("Error"));
    QVERIFY2(box.text.startsWith("Cannot open '" + file + "' as a glass: ") && box.text.contains(reason),
             qPrintable(box.text));
    QVERIFY(w_->app->feedback.status_text().startsWith("Not opened: "));
    QCOMPARE(*w_->app->preview.opened_glass, earlier);
    QCOMPARE(w_->preview(), before);
}

void WindowBackgroundTest::opened_glass_drags() {
    const GlassBuffer glass = glass::GlassGenerator::generate_ring_glass(40, 21, 0.2, 1.0);
    const QString file = write_glass("ring.bin", glass);
    open_glass(file);
    // From the pattern's middle at (200, 200), x takes four drags of 20 to reach 120 and y five to
    // reach 290, the last of them 10.
    drag_to(QPoint(120, 290), 20);
    QCOMPARE(centre(), QPoint(120, 290));
    QCOMPARE(w_->preview(), w_->expected_preview(glass));
    // Far right: the header's half width (51 of 102) clamps the centre at 400 - 51 - 1.
    drag_to(QPoint(420, 290), 20);
    // 228 pixels at 20 a drag take twelve drags, the last one cut short by the clamp; a further
    // drag moves nothing and ends the loop before the target of 420.
    QCOMPARE(centre(), QPoint(348, 290));
    w_->click("save_button");
    // Dragging changes where the glass lies on the preview and not the glass itself, so the saved
    // bytes are still those of the file.
    QCOMPARE(WindowFixture::read_file(w_->path("glass_data.bin")), WindowFixture::read_file(file));
}

void WindowBackgroundTest::tiny_glass_opens_drags_and_saves_unchanged_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // Such a file is just the 14 header bytes with no pair after them, and it counts as a glass
    // all the same.
    QTest::newRow("0 x 0, the header alone") << 0 << 0;
    QTest::newRow("1 x 1") << 1 << 1;
    // 450 rows on a pattern of 400 leave rows above and below it, which have to be skipped rather
    // than drawn.
    QTest::newRow("one column taller than the pattern") << 1 << 450;
}

void WindowBackgroundTest::tiny_glass_opens_drags_and_saves_unchanged() {
    QFETCH(int, width);
    QFETCH(int, height);
    GlassBuffer glass = GlassBuffer::zeroed(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The offsets stay small, from -3 to 3 across and -2 to 2 down. The single pixel of
            // the 1 x 1 glass gets (-3, -2).
            glass.set_pair(x, y, (x + y) % 7 - 3, (x * y) % 5 - 2);
        }
    }
    const QString file = write_glass("tiny.bin", glass);
    open_glass(file);
    QVERIFY(w_->app->preview.opened_glass);
    QCOMPARE(w_->preview(), w_->expected_preview(glass));

    const QPoint before = centre();
    // Where the glass lands is left open, since a glass this small or this tall may be held by its
    // clamp. What counts is that the preview still matches the glass at its present place.
    w_->drag(before, before + QPoint(3, 4));
    QCOMPARE(w_->preview(), w_->expected_preview(glass));

    w_->click("save_button");
    QCOMPARE(WindowFixture::read_file(w_->path("glass_data.bin")), WindowFixture::read_file(file));
}

void WindowBackgroundTest::second_window_starts_where_the_first_left() {
    // A settings file of its own in the fixture's folder keeps the test away from the user's real
    // settings.
    const QString ini = w_->path("settings.ini");
    const QString screen = write_png("screen.png", noise(500, 320, 4));
    // The folder has to exist before the save. It differs from the folder of the background, so
    // the two remembered places cannot be confused.
    QVERIFY(QDir(w_->tmp.path()).mkdir("out"));
    const QString saved = w_->path("out/first.bin");
    {
        // Leaving this scope destroys the window first and the settings last. A QSettings object
        // writes what is still pending when it is destroyed, so the second window reads it back
        // from the file.
        QSettings settings(ini, QSettings::IniFormat);
        QWidget root;
        ImageGeneratorApp first(&root, w_->dialogs, &settings);
        w_->dialogs.queue_file(screen);
        QTest::mouseClick(root.findChild<QPushButton*>("background_button"), Qt::LeftButton);
        root.findChild<QComboBox*>("zoom_selector")->setCurrentIndex(2);
        w_->dialogs.queue_file(saved);
        QTest::mouseClick(root.findChild<QPushButton*>("browse_button"), Qt::LeftButton);
        // The browse button chooses the path and saves in one go: the file exists with no click on
        // Save.
        QVERIFY(QFile::exists(saved));
    }
    QSettings settings(ini, QSettings::IniFormat);
    QWidget root;
    ImageGeneratorApp second(&root, w_->dialogs, &settings);
    QCOMPARE(QString::fromStdString(second.preview.background_path), screen);
    QCOMPARE(second.preview.image_label->pixmap().size(), QSize(500, 320));
    // Index 2 in the selector was chosen, which is the zoom of 3. Both the label and the selector
    // have to come back with it.
    QCOMPARE(second.preview.image_label->zoom(), 3);
    QCOMPARE(root.findChild<QComboBox*>("zoom_selector")->currentText(), QString("3x"));
    // Save Path starts as every run starts; the dialogs open where the last
    // save went.
    QCOMPARE(QString::fromStdString(second.save_path.get()), QString("glass_data.bin"));
    // An empty answer stands for a cancelled dialog. Only the request is of interest here, so
    // nothing is saved.
    w_->dialogs.queue_file(std::nullopt);
    QTest::mouseClick(root.findChild<QPushButton*>("browse_button"), Qt::LeftButton);
    // The remembered folder "out" is joined with the default file name; the name first.bin of the
    // last save is not carried over.
    QCOMPARE(w_->dialogs.asked.back().request.initial_path, w_->path("out/glass_data.bin"));

    // The pattern, chosen again, is remembered too.
    QTest::mouseClick(root.findChild<QPushButton*>("pattern_button"), Qt::LeftButton);
    // The third window shares the QSettings object with the second, so it sees the change without
    // the file being read anew.
    QWidget root3;
    ImageGeneratorApp third(&root3, w_->dialogs, &settings);
    QVERIFY(!third.preview.background);
    QCOMPARE(third.preview.image_label->pixmap().size(), QSize(400, 400));
}

void WindowBackgroundTest::vanished_background_falls_back_to_the_pattern() {
    const QString ini = w_->path("settings.ini");
    QSettings settings(ini, QSettings::IniFormat);
    // No file of this name is ever written, as if the picture had been deleted between two runs.
    settings.setValue("background", w_->path("gone.png"));
    QWidget root;
    ImageGeneratorApp window(&root, w_->dialogs, &settings);
    QVERIFY(!window.preview.background);
    // A glass of 0 x 0 moves no pixel, so the expected picture is the bare pattern.
    QCOMPARE(window.preview.image_label->pixmap().toImage().convertToFormat(QImage::Format_RGBA8888),
             w_->expected_preview(GlassBuffer::zeroed(0, 0)));
    QVERIFY2(window.feedback.status_text().contains("no longer there"),
             qPrintable(window.feedback.status_text()));
    // The lost picture is reported in the status line alone: no dialog may stand in the way of the
    // window's start.
    QVERIFY(w_->dialogs.asked.empty());
}

// A remembered background that has become a FIFO: the window still starts,
// without waiting for a writer, and shows the pattern.
void WindowBackgroundTest::fifo_background_falls_back_to_the_pattern() {
    const QString ini = w_->path("settings.ini");
    const QString fifo = w_->path("screen.png");
    // The FIFO has to exist before the window is built, because the remembered background is
    // loaded while the window is being constructed.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QSettings settings(ini, QSettings::IniFormat);
    settings.setValue("background", fifo);
    QWidget root;
    ImageGeneratorApp window(&root, w_->dialogs, &settings);
    QVERIFY(!window.preview.background);
    QCOMPARE(window.preview.image_label->pixmap().toImage().convertToFormat(QImage::Format_RGBA8888),
             w_->expected_preview(GlassBuffer::zeroed(0, 0)));
    QVERIFY2(window.feedback.status_text().contains("not a regular file"),
             qPrintable(window.feedback.status_text()));
}

// Files dropped on the window: an SVG opens in Load SVG with its glass, a
// recipe as Open Recipe..., a glass file as Open Glass..., a PNG becomes the
// background; anything else is named and opens nothing.
void WindowBackgroundTest::dropped_files_open_where_they_belong() {
    // Plays a drop in its two steps, entering and dropping. sendEvent delivers each event before
    // it returns, so the events and the data they point to can live on the stack.
    const auto drop = [&](const QString& file) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w_->root, &enter);
        // Inside the lambda a failed check returns from the lambda alone, and the drop is then not
        // sent. A widget that does not accept the entering drag would get no drop from Qt either.
        QVERIFY(enter.isAccepted());
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w_->root, &dropped);
    };
    w_->write_text("art.svg", "<svg><rect x='0' y='0' width='60' height='40'/></svg>");
    drop(w_->path("art.svg"));
    QCOMPARE(w_->app->current_shape.get(), std::string("Load SVG"));
    QVERIFY(w_->app->load_svg.load_svg_glass);
    // The rectangle in the SVG is 60 wide, and the glass made from it must have the same width.
    QCOMPARE(w_->app->load_svg.load_svg_glass->width(), 60);

    w_->write_text("lens.json",
                   R"({"format": "velmora-glass-recipe", "version": 1, "shape": "circle", "radius": 37})");
    drop(w_->path("lens.json"));
    // The recipe also moves the selector, which the SVG before it had left on Load SVG.
    QCOMPARE(w_->app->current_shape.get(), std::string("Circle"));
    QCOMPARE(w_->widget<QLineEdit>("radius_entry")->text(), QString("37"));

    const QString screen = write_png("screen.png", noise(300, 200, 3));
    drop(screen);
    QCOMPARE(QString::fromStdString(w_->app->preview.background_path), screen);

    const glass::GlassBuffer glass = glass::GlassGenerator::generate_round_glass(12, 0.1, 1.0);
    {
        QFile file(w_->path("saved.bin"));
        // The inner scope closes the file, and so writes out its buffer, before the window reads
        // it.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(glass.bytes().data()), static_cast<qint64>(glass.size()));
    }
    drop(w_->path("saved.bin"));
    QVERIFY(w_->app->preview.opened_glass);
    QVERIFY(*w_->app->preview.opened_glass == glass);

    w_->write_text("notes.txt", "hello");
    drop(w_->path("notes.txt"));
    QVERIFY(w_->widget<QLabel>("status_label")->text().startsWith("Not opened: notes.txt"));
    // The glass opened by the drop before this one must still be there: a file of an unknown kind
    // is named in the status line and changes nothing else.
    QVERIFY(w_->app->preview.opened_glass);
}

QTEST_MAIN(WindowBackgroundTest)
#include "window_background_test.moc"
