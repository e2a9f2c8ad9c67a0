#include <cxxabi.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QSettings>
#include <QTranslator>
#include <QWidget>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <typeinfo>

#include "console.h"
#include "data/pattern_data.h"
#include "glass_ui/dialogs.h"
#include "image_generator.h"
#include "translation.h"

namespace {

namespace console = glass::console;

std::string type_name(const std::exception& e) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : typeid(e).name();
}

void wait_seconds(int seconds) {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
}

// The pause before the program ends counts from the moment the window
// closed: tearing down the window system (a clipboard manager taking the
// clipboard, fonts, settings written back) happens within it, not after it.
void wait_from(std::chrono::steady_clock::time_point start, int seconds) {
    std::this_thread::sleep_until(start + std::chrono::seconds(seconds));
}

// Qt ends the process when its window system cannot start (no display, a
// missing platform plugin). A throwaway child process tries first, so that
// the program can report the failure the way it reports any other.
void check_window_system(int argc, char** argv) {
    const pid_t child = fork();
    if (child < 0) {
        return;  // Cannot tell; let Qt try.
    }
    if (child == 0) {
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            std::fputs(qPrintable(message + QLatin1Char('\n')), stderr);
            if (type == QtFatalMsg) {
                std::_Exit(3);
            }
        });
        QGuiApplication probe(argc, argv);
        std::_Exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return;
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the window system could not be started (no display?)");
    }
}

// A console line of main's in the language chosen: English when `english`
// is there, otherwise as written. The translator is asked directly, since the
// application does not run yet when the first lines are printed.
QString said(const QTranslator* english, const char* text) {
    const QString translated = english != nullptr ? english->translate("main", text) : QString();
    return translated.isEmpty() ? QString::fromUtf8(text) : translated;
}

}  // namespace

int main(int argc, char** argv) {
    // Under English the core's lines are English too.
    const std::unique_ptr<QTranslator> english = image_generator_english();
    // The background pattern is loaded before anything else, so its console
    // lines come first.
    for (const std::string& line : glass::pattern_load_lines()) {
        console::line(line);
    }
    Preview::keep_freed_memory();

    console::line(said(english.get(), QT_TRANSLATE_NOOP("main", "程序开始执行...")).toStdString());
    console::line(said(english.get(), QT_TRANSLATE_NOOP("main", "运行环境: GCC %1, C++ %2, Qt %3"))
                      .arg(QString::fromLatin1(__VERSION__), QString::number(__cplusplus),
                           QString::fromLatin1(qVersion()))
                      .toStdString());
    std::error_code ec;
    const auto cwd = std::filesystem::current_path(ec);
    console::line(said(english.get(), QT_TRANSLATE_NOOP("main", "当前工作目录: %1"))
                      .arg(ec ? QStringLiteral("?") : QString::fromStdString(cwd.string()))
                      .toStdString());

    int status = 0;
    auto closed = std::chrono::steady_clock::now();
    try {
        console::line(said(english.get(), QT_TRANSLATE_NOOP("main", "创建主窗口...")).toStdString());
        check_window_system(argc, argv);
        QApplication application(argc, argv);
        if (english) {
            QCoreApplication::installTranslator(english.get());
        }
        // The desktop entry and the icon the desktop shows for the window.
        QGuiApplication::setDesktopFileName(QStringLiteral("velmora-glass-generator"));
        QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("velmora-glass-generator")));
        QWidget root;
        console::line(said(english.get(), QT_TRANSLATE_NOOP("main", "初始化应用程序...")).toStdString());
        glass::ui::QtDialogs dialogs;
        // The background, the save folder and the zoom of the last run.
        QSettings settings(QStringLiteral("Velmora"), QStringLiteral("Velmora Glass Generator"));
        ImageGeneratorApp window(&root, dialogs, &settings);
        console::line(said(english.get(), QT_TRANSLATE_NOOP("main", "进入主循环...")).toStdString());
        QApplication::exec();
        closed = std::chrono::steady_clock::now();
        console::line(said(english.get(), QT_TRANSLATE_NOOP("main", "主循环结束")).toStdString());
    } catch (const std::exception& e) {
        console::line(said(english.get(), QT_TRANSLATE_NOOP("main", "程序执行出错: %1"))
                          .arg(QString::fromStdString(console::spoken(e.what())))
                          .toStdString());
        console::error("Traceback (most recent call last):");
        console::error("  main: " + type_name(e) + ": " + console::spoken(e.what()));
        wait_seconds(5);
        closed = std::chrono::steady_clock::now();
        status = 1;
    }
    console::line(said(english.get(), QT_TRANSLATE_NOOP("main", "程序执行结束")).toStdString());
    wait_from(closed, 2);
    return status;
}
