// The design tools' labels are Chinese. Without a font that covers Chinese,
// Qt draws every character as the same empty box; these tests grab the real
// labels of both windows, as the offscreen platform paints them with the
// installed fonts, and check that each character is a glyph of its own.
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "glass_path_drawer_window.h"
#include "glass_shape_designer.h"
#include "glass_ui/dialogs.h"

namespace {

// The label of `root` that shows exactly `text`.
QLabel* label_with_text(QWidget& root, const QString& text) {
    for (QLabel* label : root.findChildren<QLabel*>()) {
        if (label->text() == text) {
            return label;
        }
    }
    return nullptr;
}

// How dark each pixel of the cell is: 0 for the label's background.
std::vector<int> cell_ink(const QImage& picture, int left, int right) {
    const QRgb background = picture.pixel(picture.width() - 1, 0);
    std::vector<int> ink;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = left; x < right; ++x) {
            const QRgb p = picture.pixel(x, y);
            ink.push_back(std::abs(qGray(p) - qGray(background)));
        }
    }
    return ink;
}

long long total(const std::vector<int>& ink) {
    long long sum = 0;
    for (int v : ink) {
        sum += v;
    }
    return sum;
}

long long difference(const std::vector<int>& a, const std::vector<int>& b) {
    long long sum = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        sum += std::abs(a[i] - b[i]);
    }
    return sum;
}

// Grabs the label and cuts its picture into one cell per character (the
// texts' characters are all different, each a glyph of its own in a font
// that has them). Every cell must hold ink, and no two cells may look
// alike: boxes for missing glyphs are all the same.
void check_drawn_as_glyphs(QLabel* label) {
    QVERIFY(label != nullptr);
    const QString text = label->text();
    const QImage picture = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QFontMetrics metrics(label->font());
    const int origin = label->contentsRect().left() + label->margin();
    std::vector<std::vector<int>> cells;
    for (int i = 0; i < text.size(); ++i) {
        const int left = origin + metrics.horizontalAdvance(text.left(i));
        const int right = origin + metrics.horizontalAdvance(text.left(i + 1));
        QVERIFY2(right <= picture.width(), qPrintable(QStringLiteral("label '%1' is cut off").arg(text)));
        cells.push_back(cell_ink(picture, left, right));
        QVERIFY2(total(cells.back()) > 0,
                 qPrintable(QStringLiteral("character %1 of '%2' has no ink").arg(i).arg(text)));
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        for (std::size_t j = i + 1; j < cells.size(); ++j) {
            // Glyphs of different characters differ in a good part of their
            // ink; boxes differ by a pixel's shading at most.
            const long long smaller = std::min(total(cells[i]), total(cells[j]));
            QVERIFY2(
                difference(cells[i], cells[j]) * 5 > smaller,
                qPrintable(QStringLiteral("characters %1 and %2 of '%3' are drawn alike: boxes, no "
                                          "font with Chinese glyphs (bash scripts/setup.sh installs one)")
                               .arg(i)
                               .arg(j)
                               .arg(text)));
        }
    }
}

}  // namespace

class ChineseTextTest : public QObject {
    Q_OBJECT

private slots:
    void a_font_covers_chinese() {
        QVERIFY2(!QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty(),
                 "no installed font covers Chinese (bash scripts/setup.sh installs one)");
    }

    void labels_are_glyphs_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("text");
        QTest::newRow("designer heading") << "designer" << QStringLiteral("路径命令");
        QTest::newRow("designer label") << "designer" << QStringLiteral("或手动输入:");
        QTest::newRow("drawer label") << "drawer" << QStringLiteral("选择路径命令:");
    }

    void labels_are_glyphs() {
        QFETCH(QString, window);
        QFETCH(QString, text);
        QWidget root;
        glass::ui::ScriptedDialogs dialogs;
        std::unique_ptr<GlassShapeDesignerDistance> designer;
        std::unique_ptr<GlassPathDrawer> drawer;
        if (window == QLatin1String("designer")) {
            designer = std::make_unique<GlassShapeDesignerDistance>(&root, dialogs);
        } else {
            drawer = std::make_unique<GlassPathDrawer>(&root, dialogs);
        }
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        QLabel* label = label_with_text(root, text);
        check_drawn_as_glyphs(label);
    }
};

QTEST_MAIN(ChineseTextTest)
#include "chinese_text_test.moc"
