// The programs' language: the design tools' texts and the main window's
// console lines in English for an English locale, and as written otherwise.
#include "translation.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QSlider>
#include <QTranslator>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "console.h"
#include "console_capture.h"
#include "glass_path_drawer_window.h"
#include "glass_shape_designer.h"
#include "glass_ui/dialogs.h"
#include "window_fixture.h"

namespace {

// One of the design tools, built into `root` as its program builds it.
struct DesignTool {
    // The returned translator belongs to the caller, which holds it in a unique_ptr. For a locale
    // that is not English the tests expect null.
    std::function<QTranslator*(const QLocale&)> install_translation;
    // The result is a shared_ptr to void so that one signature fits both window classes; made by
    // make_shared, it still destroys the object as its real type. Callers declare it after the
    // root widget and the dialogs, so it is destroyed before them.
    std::function<std::shared_ptr<void>(QWidget*, glass::ui::Dialogs&)> build;
};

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
    QStringList texts{root.windowTitle()};
    // findChildren searches the whole tree below root but leaves out root itself, which is why the
    // window title is added separately.
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        texts << widget->toolTip();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            texts << label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            texts << button->text();
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            texts << group->title();
        } else if (auto* menu = qobject_cast<QMenu*>(widget)) {
            texts << menu->title();
            for (QAction* action : menu->actions()) {
                texts << action->text() << action->toolTip();
            }
        }
    }
    texts.removeAll(QString());
    return texts;
}

// The tests use this as their sign of English: a text left in Chinese has characters at or above
// 0x80 and fails, while an empty text passes.
bool is_ascii(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Names of files the tests give, which hold letters that are not ASCII and
// read like the core's messages; they are shown as they are.
const QStringList given_names = {QString::fromUtf8("未知错误"), QString::fromUtf8("没有路径命令")};

// Each text is ASCII once the given names are taken out of it.
void check_english(const QStringList& texts) {
    // Each text is copied, because the loop cuts the names out of it. For example 未知错误.svg becomes
    // .svg and passes, while other Chinese letters around it would stay and fail.
    for (QString text : texts) {
        for (const QString& name : given_names) {
            text.remove(name);
        }
        // On failure QVERIFY2 returns from this helper only, not from the test that called it. A
        // caller that must stop has to ask QTest::currentTestFailed().
        QVERIFY2(is_ascii(text), qPrintable(text));
    }
}

// Text typed into an entry as a paste puts it there: QTest types Latin-1 only.
void type_text(QLineEdit* entry, const QString& text) {
    QVERIFY(entry != nullptr);
    entry->setText(text);
    // setText sends textChanged but not textEdited, which Qt keeps for edits by the user, so code
    // listening for an edit would miss the new text without this line.
    emit entry->textEdited(text);
}

QStringList console_texts(const glass::testing::ConsoleLines& lines) {
    QStringList texts;
    // The whole output stream comes first and the error stream after it, so the list does not tell
    // in which order lines of different streams were printed.
    for (const auto* stream : {&lines.out(), &lines.err()}) {
        for (const std::string& line : *stream) {
            texts << QString::fromStdString(line);
        }
    }
    return texts;
}

QStringList asked_texts(const glass::ui::ScriptedDialogs& dialogs) {
    QStringList texts;
    for (const auto& asked : dialogs.asked) {
        texts << asked.title << asked.text;
    }
    return texts;
}

// Finds the action by object name anywhere below root. An unknown name fails the test here, but
// the calling test still goes on to its next statement.
void trigger(QWidget& root, const char* action_name) {
    auto* action = root.findChild<QAction*>(QString::fromLatin1(action_name));
    QVERIFY2(action != nullptr, action_name);
    action->trigger();
}

}  // namespace

// QTest calls a slot ending in _data once to fill a table, then runs the slot of the same name
// without that ending for each row. The last two slots have no table and run once. An installed
// translator affects the whole application, so each test ties it to a unique_ptr, whose end also
// takes it out of use before the next test.
class TranslationTest : public QObject {
    Q_OBJECT

private slots:
    void design_tools_speak_the_locales_language_data();
    void design_tools_speak_the_locales_language();
    void save_line_speaks_the_locales_language_data();
    void save_line_speaks_the_locales_language();
    void main_window_speaks_english_throughout();
    void design_tools_speak_english_throughout();
};

// Two tools times five locales give ten rows. The values of a row must follow the order of the
// columns declared here; plain literals work for QString columns because QTest converts them.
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
    // The texts in the source are Chinese, so these locales get Chinese, German and the C locale
    // included. English is not a fallback.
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

// Builds the tool twice, before and after the translation is requested. For English the second
// window's texts must be ASCII and differ from the first's; for other locales the two lists must
// match entry by entry.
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
        QWidget root;
        glass::ui::ScriptedDialogs dialogs;
        const auto window = program.build(&root, dialogs);
        as_written = visible_texts(root);
    }

    // The translation is requested before the second window is built, so texts set during
    // construction pass through it. Declared first, the translator outlives the window; its
    // destructor then removes it from the application, after an early return from a failed check
    // too.
    const std::unique_ptr<QTranslator> translator(program.install_translation(QLocale(locale)));
    QCOMPARE(translator != nullptr, english);
    QWidget root;
    glass::ui::ScriptedDialogs dialogs;
    const auto window = program.build(&root, dialogs);

    QCOMPARE(root.windowTitle(), title);
    QCOMPARE(root.findChild<QAbstractButton*>(QStringLiteral("draw_button"))->text(), draw_button);
    QCOMPARE(root.findChild<QMenu*>(QStringLiteral("help_menu"))->title(), help_menu);
    trigger(root, "about_action");
    // Opening the About box must record exactly one entry, which also makes index 0 valid in the
    // checks that follow.
    QCOMPARE(dialogs.asked.size(), std::size_t{1});
    QCOMPARE(dialogs.asked[0].title, about_title);
    QCOMPARE(dialogs.asked[0].text.section(QLatin1Char('\n'), 0, 0), about_opening);

    const QStringList texts = visible_texts(root);
    if (english) {
        for (const QString& text : texts) {
            QVERIFY2(is_ascii(text), qPrintable(text));
        }
        QVERIFY(texts != as_written);
    } else {
        QCOMPARE(texts, as_written);
    }
}

// Each expected line ends with a colon and a space, since the test appends the file name to it.
// The en_US rows cover each way the test has of preparing a shape; the others sample the remaining
// locales.
void TranslationTest::save_line_speaks_the_locales_language_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("shape");  // the selector's value, or "opened glass"
    QTest::addColumn<QString>("line");   // the console line, before the save path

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
    // Unlike the design tools' install_translation, image_generator_english hands back a
    // translator that the caller installs. It is null when the locale is not English, and the
    // texts then stay as written.
    if (english) {
        QVERIFY(QCoreApplication::installTranslator(english.get()));
    }
    WindowFixture w;
    if (shape == QStringLiteral("opened glass")) {
        // This first save writes the file that is opened next, so the later save has an opened
        // glass to name.
        w.click("save_button");
        QVERIFY(w.app->open_glass_file(w.path("glass_data.bin").toStdString()));
    } else if (shape == QStringLiteral("Load SVG")) {
        w.write_text(
            "shape.svg",
            "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M 10 10 L 90 10 L 50 80 Z\"/></svg>");
        w.choose_shape(shape);
        // The answer is queued before the click, so that the scripted dialog has it ready when the
        // browse button asks for a file.
        w.dialogs.queue_file(w.path("shape.svg"));
        w.click("svg_browse_button");
    } else if (shape != QStringLiteral("Circle")) {
        // Circle needs no step, as the test counts on the window starting with it. Close Shape is
        // also given a path line before it is saved.
        w.choose_shape(shape);
        if (shape == QStringLiteral("Close Shape")) {
            w.add_line("close_shape_path_command_entry", "quadto(20, 150, 100, 100)");
        }
    }
    // The preparation may have written this file already, as the opened glass case does. Removing
    // it makes the later existence check prove that the click under test wrote it.
    QFile::remove(w.path("glass_data.bin"));
    // Boxes asked during preparation are counted, so the check after the click only demands that
    // saving asked nothing new.
    const std::size_t asked = w.dialogs.asked.size();
    w.lines.clear();

    w.click("save_button");

    QCOMPARE(w.dialogs.asked.size(), asked);
    QVERIFY(QFile::exists(w.path("glass_data.bin")));
    // The save line has to be the last one printed and to name the bare file, not its full path:
    // for Circle under en_US it is "Circle glass data saved as a binary file to: glass_data.bin".
    QCOMPARE(w.out().back(), line + QStringLiteral("glass_data.bin"));
}

// Under English every line the main window shows, the core's messages
// inside them included, is English: console, status bar and boxes. File
// names are shown as they were given.
void TranslationTest::main_window_speaks_english_throughout() {
    // One way of using the window. The shown text proves that the steps reached the message they
    // are meant to cause; without it, a case that said nothing would pass the language check.
    struct Case {
        const char* name;
        std::function<void(WindowFixture&)> steps;
        QString shown;  // a text that some line must hold as it is
    };
    // These names contain the texts in given_names, so check_english can take them out and judge
    // only the words around them.
    const QString nomove = QString::fromUtf8("未知错误.svg");
    const QString saved = QString::fromUtf8("未知错误.bin");
    const QString missing_folder = QString::fromUtf8("没有路径命令/a.bin");
    const std::vector<Case> cases = {
        {"custom path stroke -5, OK and Save",
         [](WindowFixture& w) {
             w.choose_shape(QStringLiteral("Custom Path"));
             w.retype("line_width_entry", QStringLiteral("-5"));
             w.click("ok_button");
             w.click("save_button");
         },
         QStringLiteral("-5")},
        {"close shape line that does not parse",
         [](WindowFixture& w) {
             w.choose_shape(QStringLiteral("Close Shape"));
             w.add_line("close_shape_path_command_entry", QStringLiteral("foo(1)"));
             w.click("ok_button");
             w.click("save_button");
         },
         QStringLiteral("foo(1)")},
        {"svg slider with nothing loaded",
         [](WindowFixture& w) {
             w.choose_shape(QStringLiteral("Load SVG"));
             w.widget<QSlider>("distortion_slider")->setValue(30);
             w.click("save_button");
         },
         QStringLiteral("No path commands")},
        {"svg named like a message, without a move",
         [nomove](WindowFixture& w) {
             w.write_text(nomove,
                          "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"L 30 30 L 60 10 Z\"/></svg>");
             w.choose_shape(QStringLiteral("Load SVG"));
             w.dialogs.queue_file(w.path(nomove));
             w.click("svg_browse_button");
             w.click("save_button");
         },
         nomove},
        {"the pattern shown again",
         [](WindowFixture& w) { w.app->preview.auto_display_bg_image(glass::get_pattern_rgba_data()); },
         QStringLiteral("Showing the BG picture: 400 x 400 pixels")},
        {"save to a file named like a message",
         [saved](WindowFixture& w) {
             type_text(w.widget<QLineEdit>("save_path_entry"), saved);
             w.click("save_button");
         },
         saved},
        // A name that is a message as a whole, after the line's own words.
        {"save to a file named exactly like a message",
         [](WindowFixture& w) {
             type_text(w.widget<QLineEdit>("save_path_entry"), QString::fromUtf8("未知错误"));
             w.click("save_button");
         },
         QString::fromUtf8("Circle glass data saved as a binary file to: 未知错误")},
        {"save into a folder that is missing",
         [missing_folder](WindowFixture& w) {
             type_text(w.widget<QLineEdit>("save_path_entry"), missing_folder);
             w.click("save_button");
         },
         missing_folder},
    };
    const std::unique_ptr<QTranslator> english = image_generator_english(QLocale(QStringLiteral("en_US")));
    QVERIFY(english);
    QVERIFY(QCoreApplication::installTranslator(english.get()));
    // One translator serves all cases, while each case gets its own window, so lines and boxes of
    // one case do not reach the next.
    for (const Case& c : cases) {
        WindowFixture w;
        QStringList texts;
        c.steps(w);
        auto* status = w.widget<QLabel>("status_label");
        QVERIFY(status != nullptr);
        // The status bar after each step is what the designer read last;
        // the console and the boxes keep everything said.
        texts << status->text() << status->toolTip() << console_texts(w.lines) << asked_texts(w.dialogs);
        for (const char* name : {"shortcut_hint", "position_label"}) {
            texts << w.widget<QLabel>(name)->text();
        }
        const QString all = texts.join(QLatin1Char('\n'));
        // The texts are joined so that the wanted one may come from any source. The case name
        // leads the message because these cases are not data rows that QTest would name.
        QVERIFY2(all.contains(c.shown), qPrintable(QString::fromLatin1(c.name) + ": " + all));
        check_english(texts);
        // check_english comes back here even after a failed check, so the result is asked for.
        // Leaving by break instead of return lets the two reset lines after the loop run.
        if (QTest::currentTestFailed()) {
            qWarning("%s:\n%s", c.name, qPrintable(all));
            break;
        }
    }
    QCoreApplication::removeTranslator(english.get());
    glass::console::speak_english(false);
}

// Under English the design tools' boxes, labels, console lines, error traces
// and DEBUG lines are English, the core's messages in them included.
void TranslationTest::design_tools_speak_english_throughout() {
    const QLocale english(QStringLiteral("en_US"));
    {
        // Each tool has a block of its own, so its window, console capture and translator are gone
        // before the other tool installs its translation.
        const std::unique_ptr<QTranslator> translator(
            GlassShapeDesignerDistance::install_translation(english));
        QVERIFY(translator);
        glass::testing::ConsoleLines lines;
        QWidget root;
        glass::ui::ScriptedDialogs dialogs;
        GlassShapeDesignerDistance window(&root, dialogs);
        auto add = [&root](const QString& text) {
            auto* entry = root.findChild<QLineEdit*>(QStringLiteral("manual_entry"));
            type_text(entry, text);
            QTest::mouseClick(root.findChild<QAbstractButton*>(QStringLiteral("add_manual_button")),
                              Qt::LeftButton);
        };
        add(QStringLiteral("foo(1)"));
        QCOMPARE(dialogs.asked.size(), std::size_t{1});
        // The reason is nested inside the tool's own words; each layer must be in English while
        // the user's foo(1) stays as typed.
        QCOMPARE(dialogs.asked[0].text,
                 QStringLiteral("Bad command: cannot read the command: unknown command form: foo(1)"));
        add(QStringLiteral("move(10, 10)"));
        add(QStringLiteral("lineto(200, 30)"));
        auto* draw = root.findChild<QAbstractButton*>(QStringLiteral("draw_button"));
        QTest::mouseClick(draw, Qt::LeftButton);
        QVERIFY(window.current_image);
        // The statistics are read now, while there is a picture, since the failing draw that
        // follows may change the label.
        const QString statistics = window.alpha_info_label->text();
        QVERIFY2(statistics.contains(QStringLiteral("drawn pixels: ")), qPrintable(statistics));
        // A path that leaves no picture: the failure, its trace and its box.
        add(QStringLiteral("move(-1e308, 0)"));
        add(QStringLiteral("lineto(1e308, 0)"));
        QTest::mouseClick(draw, Qt::LeftButton);
        const QStringList said = console_texts(lines);
        QVERIFY2(
            said.join(QLatin1Char('\n')).contains(QStringLiteral("The distance field could not be drawn: ")),
            qPrintable(said.join(QLatin1Char('\n'))));
        check_english(QStringList{statistics} << said << asked_texts(dialogs) << visible_texts(root));
    }
    {
        const std::unique_ptr<QTranslator> translator(GlassPathDrawer::install_translation(english));
        QVERIFY(translator);
        glass::testing::ConsoleLines lines;
        QWidget root;
        glass::ui::ScriptedDialogs dialogs;
        GlassPathDrawer window(&root, dialogs);
        window.commands = {"moveto(100.0, 100.0)", "lineto(300.0, 100.0)",
                           "quadto(400.0, 100.0, 400.0, 300.0)"};
        QTest::mouseClick(root.findChild<QAbstractButton*>(QStringLiteral("draw_button")), Qt::LeftButton);
        QVERIFY(window.picture);
        const QStringList said = console_texts(lines);
        QVERIFY(!said.isEmpty());
        // The cap sits at the first point, and the direction is the second point minus the first:
        // (300 - 100, 100 - 100) = (200, 0), whose length of 200 gives the unit vector (1, 0).
        QCOMPARE(said[0],
                 QStringLiteral("DEBUG: start cap at (100.0, 100.0), direction: (200.0, 0.0), unit vector: "
                                "(1.00, 0.00)"));
        check_english(QStringList(said) << asked_texts(dialogs) << visible_texts(root));
    }
    glass::console::speak_english(false);
}

QTEST_MAIN(TranslationTest)
#include "translation_test.moc"
