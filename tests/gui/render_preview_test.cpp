#include <QSlider>
#include <QtTest>
#include <algorithm>

#include "window_fixture.h"

// glassgen render of the file the window saved, at the position the glass was
// dragged to, gives the pixels the window's preview shows.
class RenderPreviewTest : public QObject {
    Q_OBJECT

private slots:
    void init() { w_ = std::make_unique<WindowFixture>(); }
    void cleanup() { w_.reset(); }

    void render_equals_the_preview_data();
    void render_equals_the_preview();

private:
    std::unique_ptr<WindowFixture> w_;
};

void RenderPreviewTest::render_equals_the_preview_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("radius");
    QTest::addColumn<QString>("width");  // empty for the circle
    QTest::addColumn<QPoint>("drag_to");
    QTest::newRow("circle") << "Circle"
                            << "60" << QString() << QPoint(130, 250);
    QTest::newRow("ring of even side") << "Ring"
                                       << "70"
                                       << "41" << QPoint(300, 120);
    QTest::newRow("rounded rectangle") << "Rounded Rectangle"
                                       << "20"
                                       << "220" << QPoint(280, 310);
}

void RenderPreviewTest::render_equals_the_preview() {
    QFETCH(QString, shape);
    QFETCH(QString, radius);
    QFETCH(QString, width);
    QFETCH(QPoint, drag_to);

    if (shape != "Circle") {
        w_->choose_shape(shape);
    }
    w_->retype("radius_entry", radius);
    if (!width.isEmpty()) {
        w_->retype("width_entry", width);
    }
    w_->widget<QSlider>("distortion_slider")->setValue(100);
    w_->widget<QSlider>("region_slider")->setValue(80);
    // In steps a pointer can take while it stays on the glass.
    QPoint at(200, 200);
    while (at != drag_to) {
        const QPoint step(std::clamp(drag_to.x() - at.x(), -15, 15),
                          std::clamp(drag_to.y() - at.y(), -15, 15));
        w_->drag(at, at + step);
        at += step;
    }
    // Save regenerates the glass and shows it again at the dragged centre.
    w_->click("save_button");
    const int cx = w_->app->preview.shape_centerX;
    const int cy = w_->app->preview.shape_centerY;
    QCOMPARE(QPoint(cx, cy), drag_to);

    const QByteArray png =
        w_->glassgen({"render", "glass_data.bin", "--at", QString("%1,%2").arg(cx).arg(cy)}, "render.png");
    QVERIFY(!png.isEmpty());
    const QImage rendered = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGBA8888);
    QCOMPARE(rendered.size(), QSize(400, 400));
    QCOMPARE(rendered, w_->preview());
}

QTEST_MAIN(RenderPreviewTest)
#include "render_preview_test.moc"
