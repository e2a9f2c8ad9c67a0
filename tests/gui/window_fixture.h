/*
 * Builds the real main window inside a temporary working directory and wraps Qt's event simulation
 * in short steps. Tests reach widgets by object name, send them key and mouse events, and read
 * results back from the preview, the console lines or files in the folder. The directory is
 * switched before the window is created, and the window is destroyed before the directory is
 * switched back. By default a failed check inside a helper returns from that helper only, and the
 * calling test carries on.
 */
#pragma once

// A main window built for one test, with its console lines, scripted dialogs
// and a temporary working folder, plus the steps a user takes in it.

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "console_capture.h"
#include "data/compositor.h"
#include "data/pattern_data.h"
#include "glass_ui/dialogs.h"
#include "glass_ui/image_convert.h"
#include "image_generator.h"
#include "preview_label.h"

struct WindowFixture {
    WindowFixture() {
        QVERIFY(tmp.isValid());
        old_cwd = QDir::currentPath();
        QDir::setCurrent(tmp.path());
        app = std::make_unique<ImageGeneratorApp>(&root, dialogs);
        // Drops what was printed while the window was being built, so out() starts with the lines
        // the test itself causes.
        lines.clear();
    }
    ~WindowFixture() {
        app.reset();
        QDir::setCurrent(old_cwd);
    }

    template <class W = QWidget>
    W* widget(const char* name) const {
        // Searches all descendants of root and gives null when no child has both this name and
        // type W.
        return root.findChild<W*>(QString::fromLatin1(name));
    }

    void choose_shape(const QString& shape) {
        auto* combo = widget<QComboBox>("shape_selector");
        const int index = combo->findText(shape);
        QVERIFY(index >= 0);
        combo->showPopup();
        // Picks the row in the popup and confirms it with Return, because setting the index on the
        // combo itself would not emit activated as a user's choice does.
        QAbstractItemView* view = combo->view();
        view->setCurrentIndex(view->model()->index(index, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(combo->currentText(), shape);
    }

    void click(const char* name) {
        auto* b = widget<QPushButton>(name);
        QVERIFY2(b != nullptr, name);
        QTest::mouseClick(b, Qt::LeftButton);
    }

    void retype(const char* name, const QString& text) {
        auto* edit = widget<QLineEdit>(name);
        QVERIFY2(edit != nullptr, name);
        // Clears and types through key events, so the edit reports user edits, which setText()
        // would not.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // Types a line into the command entry and presses Add.
    void add_line(const char* entry_name, const QString& text) {
        retype(entry_name, text);
        click("add_button");
    }

    void choose_insert(const QString& label) {
        auto* menu = widget<QMenu>("insert_menu");
        QVERIFY(menu != nullptr);
        for (QAction* action : menu->actions()) {
            if (action->text() == label) {
                action->trigger();
                return;
            }
        }
        QFAIL("no such menu item");
    }

    QStringList list_lines(const char* list_name) const {
        QStringList result;
        auto* list = widget<QListWidget>(list_name);
        // A missing list gives the same empty result as a list without rows.
        for (int i = 0; list && i < list->count(); ++i) {
            result << list->item(i)->text();
        }
        return result;
    }

    QStringList out() const {
        QStringList result;
        for (const auto& l : lines.out()) {
            result << QString::fromStdString(l);
        }
        return result;
    }

    QImage preview() const {
        // Both this and expected_preview() end in RGBA8888, since QImage's comparison also
        // compares formats.
        return app->preview.image_label->pixmap().toImage().convertToFormat(QImage::Format_RGBA8888);
    }
    // Changes when the label gets a new or altered pixmap, so it can reveal a redraw even where
    // the pixels come out equal.
    qint64 preview_key() const { return app->preview.image_label->pixmap().cacheKey(); }

    // The preview the window should show for `glass` at the shape centre.
    QImage expected_preview(const glass::GlassBuffer& glass) const {
        const glass::RgbaImage base =
            glass::prepare_pattern(*glass::PATTERN_RGBA_DATA(), glass::pattern_width, glass::pattern_height);
        const glass::RgbaImage composed =
            glass::compose(base, glass, glass.width(), glass.height(), app->preview.shape_centerX,
                           app->preview.shape_centerY);
        // The detour through QPixmap applies the same pixel conversion that the shown preview went
        // through.
        return QPixmap::fromImage(glass::ui::to_qimage(composed))
            .toImage()
            .convertToFormat(QImage::Format_RGBA8888);
    }

    void drag(QPoint from, QPoint to) {
        PreviewLabel* label = app->preview.image_label;
        // Points count from inside the label's frame, so they equal pattern pixels only at zoom 1.
        const QPoint inside = label->contentsRect().topLeft();
        QTest::mousePress(label, Qt::LeftButton, {}, from + inside);
        QTest::mouseMove(label, to + inside);
        QTest::mouseRelease(label, Qt::LeftButton, {}, to + inside);
    }

    QString path(const QString& name) const { return tmp.filePath(name); }

    void write_text(const QString& name, const QByteArray& text) const {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    static QByteArray read_file(const QString& file_path) {
        QFile file(file_path);
        // A file that cannot be opened reads as empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Runs glassgen with the arguments in the test folder; its output file.
    QByteArray glassgen(const QStringList& arguments, const QString& output) const {
        QProcess process;
        process.setWorkingDirectory(tmp.path());
        process.start(QStringLiteral(GLASSGEN_PATH), arguments + QStringList{"-o", output});
        // A program that fails to start, runs past 30 seconds or exits with a nonzero code yields
        // an empty array and a warning with its error output.
        if (!process.waitForFinished(30000) || process.exitCode() != 0) {
            qWarning() << "glassgen failed:" << process.readAllStandardError();
            return {};
        }
        return read_file(path(output));
    }

    static QByteArray bytes_of(const glass::GlassBuffer& glass) {
        // This constructor copies the bytes, so the argument may be a temporary.
        return QByteArray(reinterpret_cast<const char*>(glass.bytes().data()),
                          static_cast<qsizetype>(glass.size()));
    }

    // Members are destroyed in reverse order: the window goes before the root and dialogs it was
    // given, and the folder is removed last.
    QTemporaryDir tmp;
    QString old_cwd;
    glass::testing::ConsoleLines lines;
    glass::ui::ScriptedDialogs dialogs;
    QWidget root;
    std::unique_ptr<ImageGeneratorApp> app;
};
