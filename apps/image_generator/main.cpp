#include <cxxabi.h>

#include <QApplication>
#include <QWidget>
#include <chrono>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <typeinfo>

#include "glass/console.h"
#include "glass/pattern_data.h"
#include "glass_ui/dialogs.h"
#include "image_generator.h"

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

}  // namespace

int main(int argc, char** argv) {
    // The background pattern is loaded before anything else, so its console
    // lines come first.
    glass::PATTERN_RGBA_DATA();

    console::line("程序开始执行...");
    console::line(std::string("运行环境: GCC ") + __VERSION__ + ", C++ " + std::to_string(__cplusplus) +
                  ", Qt " + qVersion());
    std::error_code ec;
    const auto cwd = std::filesystem::current_path(ec);
    console::line("当前工作目录: " + (ec ? std::string("?") : cwd.string()));

    int status = 0;
    try {
        QApplication application(argc, argv);
        console::line("创建主窗口...");
        QWidget root;
        console::line("初始化应用程序...");
        glass::ui::QtDialogs dialogs;
        ImageGeneratorApp window(&root, dialogs);
        console::line("进入主循环...");
        QApplication::exec();
        console::line("主循环结束");
    } catch (const std::exception& e) {
        console::line(std::string("程序执行出错: ") + e.what());
        console::error("Traceback (most recent call last):");
        console::error("  main: " + type_name(e) + ": " + e.what());
        wait_seconds(5);
        status = 1;
    }
    console::line("程序执行结束");
    wait_seconds(2);
    return status;
}
