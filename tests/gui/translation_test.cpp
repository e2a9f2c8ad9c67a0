// The programs' language: the design tools' texts and the main window's
// console lines in English for an English locale, and as written otherwise.
#include "translation.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QTranslator>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "glass_path_drawer_window.h"
#include "glass_shape_designer.h"
#include "glass_ui/dialogs.h"
#include "window_fixture.h"

namespace {

// One of the design tools, built into `root` as its program builds it.
struct DesignTool {
    // Null means the locale keeps the texts as written. A non-null translator belongs to the
    // caller, which here holds it in a unique_ptr.
    std::function<QTranslator*(const QLocale&)> install_translation;
    // The two tools have no common base here, so the window comes back as a shared_ptr<void>. The
    // pointer made by make_shared still runs the destructor of the real class.
    std::function<std::shared_ptr<void>(QWidget*, glass::ui::Dialogs&)> build;
};

// A name other than "glass_distance_field" selects GlassPathDrawer, so a further tool needs its
// own branch here before rows for it are added to the data table.
DesignTool design_tool(const QString& name) {
    if (name == QStringLiteral("glass_distance_field")) {
        return {GlassShapeDesignerDistance::install_translation,
                [](QWidget* root, glass::ui::Dialogs& dialogs) {
                    return std::make_shared<GlassShapeDesignerDistance>(root, dialogs);
                }};
    }
    return {GlassPathDrawer::install_translation, [](QWidget* root, glass::ui::Dialogs& dialogs) {
                return std::make_shared<GlassPathDrawer>(root, dialogs);
            }};
}

// Every text the window shows or can show: its title, labels, buttons, group
// titles, menus with their entries, and tooltips.
QStringList visible_texts(QWidget& root) {
    // The list follows the order in which findChildren walks the widget tree. Two windows built by
    // the same steps therefore give lists that can be compared entry by entry.
    QStringList texts{root.windowTitle()};
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        texts << widget->toolTip();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            texts << label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            texts << button->text();
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            texts << group->title();
        } else if (auto* menu = qobject_cast<QMenu*>(widget)) {
            // Menu entries are QAction objects, not widgets, so findChildren<QWidget*> does not
            // reach them and they are read through their menu.
            texts << menu->title();
            for (QAction* action : menu->actions()) {
                texts << action->text() << action->toolTip();
            }
        }
    }
    // Widgets without a tooltip or text have added empty strings; an empty QString compares equal
    // to a null one, so this drops both kinds.
    texts.removeAll(QString());
    return texts;
}

bool is_ascii(const QString& text) {
    // One character at or above 0x80 is enough to fail, so an English text with a typographic dash
    // or ellipsis fails as a Chinese one does. An empty text passes.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// QVERIFY2 returns from the function it stands in, so this helper must return void, and a missing
// action ends the helper but not the calling test. The caller then fails at its own count of the
// dialogs asked.
void trigger(QWidget& root, const char* action_name) {
    auto* action = root.findChild<QAction*>(QString::fromLatin1(action_name));
    QVERIFY2(action != nullptr, action_name);
    action->trigger();
}

}  // namespace

// Qt Test pairs each slot ending in _data with the slot of the same name without it: the first
// fills a table, and the second runs once for each row.
class TranslationTest : public QObject {
    Q_OBJECT

private slots:
    void design_tools_speak_the_locales_language_data();
    void design_tools_speak_the_locales_language();
    void save_line_speaks_the_locales_language_data();
    void save_line_speaks_the_locales_language();
};

void TranslationTest::design_tools_speak_the_locales_language_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("draw_button");
    QTest::addColumn<QString>("help_menu");
    QTest::addColumn<QString>("about_title");
    QTest::addColumn<QString>("about_opening");  // the About box's first line

    const QString designer = QStringLiteral("glass_distance_field");
    const QString drawer = QStringLiteral("glass_path_drawer");
    // Two English locales of different countries show that the choice goes by language and not by
    // the full locale name.
    for (const char* locale : {"en_US", "en_GB"}) {
        QTest::addRow("designer %s", locale)
            << designer << locale << true << "Vector Shape Drawing Tool - Distance Field Edition"
            << "Draw Shape"
            << "Help"
            << "About Vector Shape Drawing Tool"
            << "Vector Shape Drawing Tool - Distance Field Edition";
        QTest::addRow("drawer %s", locale) << drawer << locale << true << "Glass Path Drawer"
                                           << "Draw Glass"
                                           << "Help"
                                           << "About Glass Path Drawer"
                                           << "Glass Path Drawer";
    }
    // The German and "C" rows cover locales that are neither English nor Chinese: they also get
    // the texts as written, with no translator made.
    for (const char* locale : {"zh_CN", "C", "de_DE"}) {
        QTest::addRow("designer %s", locale)
            << designer << locale << false << QString::fromUtf8("矢量图形绘制工具 - 距离场版")
            << QString::fromUtf8("绘制图形") << QString::fromUtf8("帮助")
            << QString::fromUtf8("关于 矢量图形绘制工具") << QString::fromUtf8("矢量图形绘制工具 - 距离场版");
        QTest::addRow("drawer %s", locale)
            << drawer << locale << false << QString::fromUtf8("玻璃路径绘制器")
            << QString::fromUtf8("绘制玻璃") << QString::fromUtf8("帮助")
            << QString::fromUtf8("关于 玻璃路径绘制器") << QString::fromUtf8("玻璃路径绘制器");
    }
}

void TranslationTest::design_tools_speak_the_locales_language() {
    QFETCH(QString, tool);
    QFETCH(QString, locale);
    QFETCH(bool, english);
    QFETCH(QString, title);
    QFETCH(QString, draw_button);
    QFETCH(QString, help_menu);
    QFETCH(QString, about_title);
    QFETCH(QString, about_opening);
    const DesignTool program = design_tool(tool);

    // The window as written, before any translation is installed.
    QStringList as_written;
    {
        // The inner scope destroys this first window before the translated one is built. The list
        // has to be taken now, because an installed translator would change what a new window
        // says.
        QWidget root;
        glass::ui::ScriptedDialogs dialogs;
        const auto window = program.build(&root, dialogs);
        as_written = visible_texts(root);
    }

    // Declared before the window, the translator is destroyed after it. A QTranslator takes itself
    // off the application when destroyed, so the next row starts again with the texts as written.
    const std::unique_ptr<QTranslator> translator(program.install_translation(QLocale(locale)));
    QCOMPARE(translator != nullptr, english);
    QWidget root;
    glass::ui::ScriptedDialogs dialogs;
    // The tool gets the root widget and the dialogs from outside, so both are declared first and
    // outlive it.
    const auto window = program.build(&root, dialogs);

    QCOMPARE(root.windowTitle(), title);
    QCOMPARE(root.findChild<QAbstractButton*>(QStringLiteral("draw_button"))->text(), draw_button);
    QCOMPARE(root.findChild<QMenu*>(QStringLiteral("help_menu"))->title(), help_menu);
    trigger(root, "about_action");
    // Exactly one dialog may have been asked, which makes asked[0] below the About box. The braces
    // give the literal the type of size(), since QCOMPARE wants the same type on both sides.
    QCOMPARE(dialogs.asked.size(), std::size_t{1});
    QCOMPARE(dialogs.asked[0].title, about_title);
    // Section 0 to 0 is the text before the first line break, so the rest of the About box is not
    // compared here.
    QCOMPARE(dialogs.asked[0].text.section(QLatin1Char('\n'), 0, 0), about_opening);

    const QStringList texts = visible_texts(root);
    if (english) {
        for (const QString& text : texts) {
            QVERIFY2(is_ascii(text), qPrintable(text));
        }
        // ASCII texts alone would not prove a translation, as a tool written in ASCII would pass
        // the loop too; the list must also differ from the one taken before.
        QVERIFY(texts != as_written);
    } else {
        // Compared as whole lists, so one changed, added or reordered text fails the row.
        QCOMPARE(texts, as_written);
    }
}

void TranslationTest::save_line_speaks_the_locales_language_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("shape");  // the selector's value, or "opened glass"
    QTest::addColumn<QString>("line");   // the console line, before the save path

    // The opening words of the line are not simply the selector's value: "Rounded Rectangle" loses
    // its second capital, and "Load SVG" becomes "SVG". That is why each row spells out its full
    // line.
    const QString english = QStringLiteral("en_US");
    QTest::newRow("circle") << english << "Circle"
                            << "Circle glass data saved as a binary file to: ";
    QTest::newRow("rounded rectangle") << english << "Rounded Rectangle"
                                       << "Rounded rectangle glass data saved as a binary file to: ";
    QTest::newRow("ring") << english << "Ring"
                          << "Ring glass data saved as a binary file to: ";
    QTest::newRow("custom path") << english << "Custom Path"
                                 << "Custom path glass data saved as a binary file to: ";
    QTest::newRow("close shape") << english << "Close Shape"
                                 << "Close shape glass data saved as a binary file to: ";
    QTest::newRow("svg") << english << "Load SVG"
                         << "SVG glass data saved as a binary file to: ";
    QTest::newRow("opened glass") << english << "opened glass"
                                  << "Opened glass data saved as a binary file to: ";
    QTest::newRow("british circle") << "en_GB"
                                    << "Circle"
                                    << "Circle glass data saved as a binary file to: ";
    QTest::newRow("chinese circle") << "zh_CN"
                                    << "Circle" << QString::fromUtf8("圆形玻璃数据已保存为二进制文件到: ");
    // The "C" locale has to give the Chinese line, as zh_CN does.
    QTest::newRow("C close shape") << "C"
                                   << "Close Shape"
                                   << QString::fromUtf8("闭合形状玻璃数据已保存为二进制文件到: ");
    QTest::newRow("chinese opened glass")
        << "zh_CN"
        << "opened glass" << QString::fromUtf8("打开的玻璃数据已保存为二进制文件到: ");
}

void TranslationTest::save_line_speaks_the_locales_language() {
    QFETCH(QString, locale);
    QFETCH(QString, shape);
    QFETCH(QString, line);
    // As the program's main installs it.
    const std::unique_ptr<QTranslator> english = image_generator_english(QLocale(locale));
    // A locale that is not English gives null and nothing is installed. Installing does not hand
    // over ownership: the unique_ptr keeps the translator alive past the window and removes it
    // from the application at the end of the row.
    if (english) {
        QVERIFY(QCoreApplication::installTranslator(english.get()));
    }
    // Built after the translator is in place, so that the window's first texts are already looked
    // up through it.
    WindowFixture w;
    if (shape == QStringLiteral("opened glass")) {
        // The first save writes the default shape's glass, which then serves as a valid file to
        // open.
        w.click("save_button");
        QVERIFY(w.app->open_glass_file(w.path("glass_data.bin").toStdString()));
    } else if (shape == QStringLiteral("Load SVG")) {
        w.write_text(
            "shape.svg",
            "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M 10 10 L 90 10 L 50 80 Z\"/></svg>");
        w.choose_shape(shape);
        // The answer is queued before the click, because the dialog is asked while the click is
        // being handled.
        w.dialogs.queue_file(w.path("shape.svg"));
        w.click("svg_browse_button");
    } else if (shape != QStringLiteral("Circle")) {
        // A new window already stands on Circle, so that row needs no step. Of the other shapes,
        // Close Shape also gets a path command before it is saved.
        w.choose_shape(shape);
        if (shape == QStringLiteral("Close Shape")) {
            w.add_line("close_shape_path_command_entry", "quadto(20, 150, 100, 100)");
        }
    }
    // The "opened glass" row has already written this file. Removing it makes the existence check
    // below prove the save under test.
    QFile::remove(w.path("glass_data.bin"));
    // The SVG row has asked for a file by now, so the count is compared with this value and not
    // with zero: saving must ask nothing more.
    const std::size_t asked = w.dialogs.asked.size();
    w.lines.clear();

    w.click("save_button");

    QCOMPARE(w.dialogs.asked.size(), asked);
    QVERIFY(QFile::exists(w.path("glass_data.bin")));
    // The line carries the relative name "glass_data.bin", though the file itself is looked up in
    // the fixture's folder.
    QCOMPARE(w.out().back(), line + QStringLiteral("glass_data.bin"));
}

// QTEST_MAIN creates the application object the widgets need. The moc file is included because the
// Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TranslationTest)
#include "translation_test.moc"
