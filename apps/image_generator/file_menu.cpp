// The File menu of the main window and what its entries do.

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>

#include "console.h"
#include "data/pattern_data.h"
#include "files/png_file.h"
#include "glass/glass_file.h"
#include "glass/glass_output.h"
#include "glass/glass_recipe.h"
#include "image_generator.h"
#include "menu_actions.h"
#include "widgets.h"

using menu_actions::add;
using menu_actions::keys;
namespace console = glass::console;

namespace {

// The save lines (SavePlan::saved_line) of the circle, rounded rectangle and
// ring panels, marked here for lupdate; Save looks every panel's line up.
[[maybe_unused]] const char* const saved_lines[] = {
    QT_TRANSLATE_NOOP("SavePlan", "圆形玻璃数据已保存为二进制文件到: "),
    QT_TRANSLATE_NOOP("SavePlan", "圆角矩形玻璃数据已保存为二进制文件到: "),
    QT_TRANSLATE_NOOP("SavePlan", "环形玻璃数据已保存为二进制文件到: "),
};

}  // namespace

void ImageGeneratorApp::_build_file_menu(QMenuBar* bar) {
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("file_menu"));
    add(root, file, "open_glass_action", "Open Glass...", keys("Ctrl+O"), "Error in Open Glass",
        [this] { open_glass(); });
    add(root, file, "background_action", "Background...", keys("Ctrl+B"), "Error in Background",
        [this] { choose_background(); });
    pattern_action_ =
        add(root, file, "pattern_action", "Pattern", {}, "Error in Pattern", [this] { use_pattern(); });
    // Copies the button's state, so pattern_button_ must be built before this menu. From here on
    // _load_background() and use_pattern() switch the two together.
    pattern_action_->setEnabled(pattern_button_->isEnabled());
    file->addSeparator();
    open_recipe_action->setObjectName(QStringLiteral("open_recipe_action"));
    file->addAction(open_recipe_action);
    save_recipe_action->setObjectName(QStringLiteral("save_recipe_action"));
    file->addAction(save_recipe_action);
    file->addSeparator();
    add(root, file, "save_action", "Save", keys("Ctrl+S"), "Error in Save", [this] { generate_image(); });
    // Save As has no writing code of its own: browse_path() sets the Save Path and then runs the
    // same generate_image() as Save.
    add(root, file, "save_as_action", "Save As...", keys("Ctrl+Shift+S"), "Error in Browse",
        [this] { browse_path(); });
    file->addSeparator();
    add(root, file, "quit_action", "Quit", keys("Ctrl+Q"), "Error in Quit", [this] { root->close(); });
}

// ------------------------------------------------ background, opened glass

void ImageGeneratorApp::choose_background() {
    const QString start = QString::fromStdString(preview.background_path);
    const auto chosen = dialogs_.open_file_name(
        root, {QStringLiteral("Choose Background"),
               QStringLiteral(".png"),
               {QStringLiteral("PNG pictures (*.png)"), QStringLiteral("All files (*)")},
               start.isEmpty() ? QString() : QFileInfo(start).absoluteFilePath()});
    if (chosen) {
        use_background(chosen->toStdString());
    }
}

// Returns the reason when the picture cannot be read and nullopt on success. The picture is read
// into a local first, so a failed read leaves the present background, its path and the centre as
// they were.
std::optional<std::string> ImageGeneratorApp::_load_background(const std::string& path) {
    glass::RgbaImage picture;
    try {
        picture = glass::read_png_file(path, Preview::max_background_width, Preview::max_background_height);
    } catch (const std::exception& e) {
        console::line(QCoreApplication::translate("ImageGeneratorApp", "背景图片未更换: %1")
                          .arg(QString::fromStdString(console::spoken(e.what())))
                          .toStdString());
        return std::string(e.what());
    }
    // Formatted before the picture is moved into the preview; the console line and the note both
    // use it.
    const QString size = QStringLiteral("%1 x %2").arg(picture.width).arg(picture.height);
    preview.background = std::move(picture);
    preview.background_path = path;
    preview.reset_center();
    centres_.clear();
    _fit_label();
    pattern_button_->setEnabled(true);
    pattern_action_->setEnabled(true);
    _remember("background", QFileInfo(QString::fromStdString(path)).absoluteFilePath());
    // Runs after the background, the centre and the label are updated, because it draws with the
    // new state.
    _recompose();
    console::line(QCoreApplication::translate("ImageGeneratorApp", "背景图片: %1 (%2)")
                      .arg(QString::fromStdString(path), size)
                      .toStdString());
    feedback.note(QStringLiteral("Background: %1, %2 pixels").arg(QString::fromStdString(path), size),
                  QFileInfo(QString::fromStdString(path)).absoluteFilePath());
    return std::nullopt;
}

// Adds the status bar message for a refused picture to what _load_background() does, and returns
// true only when the background was changed.
bool ImageGeneratorApp::use_background(const std::string& path) {
    const std::optional<std::string> refused = _load_background(path);
    if (refused) {
        // One arg() call, so a % in the reason is never taken for a place holder.
        feedback.note(
            QStringLiteral("Background not changed: %1. It must be a PNG picture of at most %2 x %3 pixels.")
                .arg(QString::fromStdString(*refused), QString::number(Preview::max_background_width),
                     QString::number(Preview::max_background_height)));
    }
    return !refused;
}

// The counterpart of _load_background(): drops the picture and its path, resets the same
// positions, and disables the button and menu entry, as the pattern is now in use. The empty path
// handed to _remember() replaces the remembered picture.
void ImageGeneratorApp::use_pattern() {
    preview.background.reset();
    preview.background_path.clear();
    preview.reset_center();
    centres_.clear();
    _fit_label();
    pattern_button_->setEnabled(false);
    pattern_action_->setEnabled(false);
    _remember("background", QString());
    _recompose();
    feedback.note(QStringLiteral("Background: the pattern, 400 x 400 pixels"));
}

// Redraws over the current background without regenerating here: the current panel's drag target
// does it if there is one. With no panel, or a panel that has nothing to drag, the bare preview is
// shown.
void ImageGeneratorApp::_recompose() {
    if (ShapePanel* panel = current_panel()) {
        if (const std::optional<DragTarget> target = panel->drag_target()) {
            target->recompose();
            return;
        }
    }
    preview.show(preview.bare());
}

void ImageGeneratorApp::open_glass() {
    const QString start = QString::fromStdString(save_path.get());
    // The dialog starts in the folder of the Save Path. A relative path such as "out/lens.bin" is
    // resolved against the working directory; an empty one gives the dialog no starting folder.
    const auto chosen = dialogs_.open_file_name(
        root, {QStringLiteral("Open Glass"),
               QStringLiteral(".bin"),
               {QStringLiteral("Binary files (*.bin)"), QStringLiteral("All files (*)")},
               start.isEmpty() ? QString() : QFileInfo(start).absolutePath()});
    if (chosen) {
        open_glass_file(chosen->toStdString());
    }
}

// Reads the file completely before touching the preview, so an unreadable file leaves the shown
// glass alone. That failure is told on the console, in the status bar and in an error dialog, and
// gives false; an error while the image is made is thrown on to the caller.
bool ImageGeneratorApp::open_glass_file(const std::string& path) {
    glass::GlassFileResult read = glass::read_glass_file(path);
    if (const auto* failure = std::get_if<glass::GlassFileError>(&read)) {
        const QString reason = QString::fromStdString(failure->message);
        console::line(
            QCoreApplication::translate("ImageGeneratorApp", "打开玻璃文件出错: %1: %2")
                .arg(QString::fromStdString(path), QString::fromStdString(console::spoken(failure->message)))
                .toStdString());
        feedback.note(QStringLiteral("Not opened: ") + reason);
        dialogs_.show_error(
            root, QStringLiteral("Error"),
            QStringLiteral("Cannot open '%1' as a glass: %2").arg(QString::fromStdString(path), reason));
        return false;
    }
    // The earlier glass and its path are kept aside until the new image has been made. Both are
    // needed for the way back, since they describe the same file.
    std::optional<glass::GlassBuffer> earlier = std::exchange(preview.opened_glass, std::nullopt);
    std::string earlier_path = std::move(preview.opened_path);
    preview.opened_glass = std::move(std::get<glass::GlassBuffer>(read));
    preview.opened_path = path;
    try {
        opened_.update_opened_glass_image();
    } catch (...) {
        // Glass and path go back together, so the preview never names one file while holding
        // another's glass.
        preview.opened_glass = std::move(earlier);
        preview.opened_path = std::move(earlier_path);
        throw;
    }
    const glass::GlassBuffer& opened = *preview.opened_glass;
    const std::string size = std::to_string(opened.width()) + " x " + std::to_string(opened.height());
    console::line(QCoreApplication::translate("ImageGeneratorApp", "已打开玻璃文件: %1 (%2)")
                      .arg(QString::fromStdString(path), QString::fromStdString(size))
                      .toStdString());
    feedback.note(
        QStringLiteral("Opened %1, %2 pixels: drag it, Save writes it unchanged; changing a value or "
                       "the shape goes back to the panel's glass.")
            .arg(QString::fromStdString(path), QString::fromStdString(size)),
        QFileInfo(QString::fromStdString(path)).absoluteFilePath());
    return true;
}

// ------------------------------------------------------------ dropped files

void ImageGeneratorApp::open_dropped(const QString& file) {
    // Only the last suffix counts, in lower case: "Lens.PNG" is taken as "png" and "lens.v2.json"
    // as "json". The content is judged by the opener that is chosen.
    const QString suffix = QFileInfo(file).suffix().toLower();
    const std::string path = file.toStdString();
    if (suffix == QStringLiteral("svg")) {
        // The Load SVG panel is made the current one first, so the file is opened in the panel the
        // user then sees.
        current_shape.set("Load SVG");
        on_shape_change();
        load_svg.open_file(path);
    } else if (suffix == QStringLiteral("json")) {
        open_recipe_file(path);
    } else if (suffix == QStringLiteral("png")) {
        use_background(path);
    } else if (suffix == QStringLiteral("bin")) {
        open_glass_file(path);
    } else {
        feedback.note(QStringLiteral("Not opened: %1 is no SVG file, recipe, glass file or PNG picture.")
                          .arg(QFileInfo(file).fileName()));
    }
}

// --------------------------------------------------------------- recipes

QString ImageGeneratorApp::_dialog_folder() const {
    // Until a folder has been set, for instance by a successful save, the dialogs fall back to the
    // working directory.
    return dialog_folder_.isEmpty() ? QDir::currentPath() : dialog_folder_;
}

void ImageGeneratorApp::save_recipe() {
    // The recipe of the glass, named after it, in the folder the dialogs use.
    const QString glass_name = QFileInfo(QString::fromStdString(save_path.get())).completeBaseName();
    const auto chosen = dialogs_.save_file_name(
        root, {QStringLiteral("Save Recipe"),
               QStringLiteral(".json"),
               {QStringLiteral("Recipe files (*.json)"), QStringLiteral("All files (*)")},
               QDir(_dialog_folder())
                   .filePath((glass_name.isEmpty() ? QStringLiteral("glass_data") : glass_name) +
                             QStringLiteral(".json"))});
    if (chosen) {
        save_recipe_file(chosen->toStdString());
    }
}

bool ImageGeneratorApp::save_recipe_file(const std::string& path) {
    ShapePanel* panel = current_panel();
    // No panel and a panel without a recipe both end as nullopt. The note below then uses
    // preview.opened_glass to choose which reason to give.
    const std::optional<glass::GlassRecipe> recipe = panel != nullptr ? panel->recipe() : std::nullopt;
    if (!recipe) {
        feedback.note(preview.opened_glass
                          ? QStringLiteral("No recipe saved: an opened glass file has none.")
                          : QStringLiteral("No recipe saved: the panel's values make no glass yet."));
        return false;
    }
    // A failed write becomes a note and a false result, so callers need not catch it.
    try {
        glass::write_recipe(path, *recipe);
    } catch (const std::exception& e) {
        feedback.note(QStringLiteral("Recipe not saved: ") + QString::fromUtf8(e.what()));
        return false;
    }
    feedback.note(QStringLiteral("Saved the recipe to %1").arg(QString::fromStdString(path)),
                  QFileInfo(QString::fromStdString(path)).absoluteFilePath());
    return true;
}

void ImageGeneratorApp::open_recipe() {
    const auto chosen = dialogs_.open_file_name(
        root, {QStringLiteral("Open Recipe"),
               QStringLiteral(".json"),
               {QStringLiteral("Recipe files (*.json)"), QStringLiteral("All files (*)")},
               _dialog_folder()});
    if (chosen) {
        open_recipe_file(chosen->toStdString());
    }
}

// Returns true once a panel has been filled. The shape stays as it was when the file cannot be
// read or no panel takes the recipe.
bool ImageGeneratorApp::open_recipe_file(const std::string& path) {
    glass::GlassRecipe recipe;
    try {
        recipe = glass::read_recipe(path);
    } catch (const std::exception& e) {
        const QString line = QString::fromUtf8(e.what());
        feedback.note(QStringLiteral("Recipe not opened: ") + line);
        dialogs_.show_error(root, QStringLiteral("Error"), line);
        return false;
    }
    for (ShapePanel* panel : panels_) {
        // The panels are asked in the order of panels_, and the first that takes the recipe gets
        // it.
        if (panel->takes(recipe)) {
            current_shape.set(std::string(panel->shape_name()));
            // The shape change has to come before fill(), so that the recipe's values are written
            // into the panel that is by then current.
            on_shape_change();
            panel->fill(recipe);
            return true;
        }
    }
    return false;
}

// ----------------------------------------------------------- Save, Browse

void ImageGeneratorApp::browse_path() {
    // A relative Save Path is offered in the folder of the last save.
    const QString current = QString::fromStdString(save_path.get());
    // Three cases: an empty path offers the folder alone, an absolute path is offered as it
    // stands, and a relative one is joined to the folder, so "lens.bin" with "/work/out" offers
    // "/work/out/lens.bin".
    const QString offered = current.isEmpty()                 ? _dialog_folder()
                            : QFileInfo(current).isAbsolute() ? current
                                                              : QDir(_dialog_folder()).filePath(current);
    const auto chosen =
        dialogs_.save_file_name(root, {QStringLiteral("Select Save Path"),
                                       QStringLiteral(".bin"),
                                       {QStringLiteral("Binary files (*.bin)"),
                                        QStringLiteral("C source (*.c)"), QStringLiteral("All files (*)")},
                                       offered});
    // Cancelling leaves the Save Path unchanged and writes nothing.
    if (!chosen) {
        return;
    }
    save_path.set(chosen->toStdString());
    generate_image();
}

// Saves in a fixed order: the panel plans the save, the plan regenerates the glass, and only then
// are the glass and the path checked and the files written. Each early return leaves
// dialog_folder_ and the remembered folder as they were.
void ImageGeneratorApp::generate_image() {
    ShapePanel* panel = current_panel();
    if (panel == nullptr) {
        return;
    }
    std::optional<SavePlan> plan;
    Refusal refusal;
    try {
        plan = panel->plan_save();
        // No plan means there is nothing to save, and the method ends without a message of its
        // own.
        if (!plan) {
            return;
        }
        refusal = plan->regenerate();
    } catch (const std::exception& e) {
        // An exception from planning or regenerating is turned into a refusal, so both kinds of
        // failure share the status line and error dialog below.
        refusal = e.what();
    }
    if (refusal) {
        const QString reason = QString::fromStdString(*refusal);
        feedback.save_failed(reason);
        dialogs_.show_error(root, QStringLiteral("Error"), QStringLiteral("Error: ") + reason);
        return;
    }
    // The plan points at the glass instead of holding it, so it is read only after regenerate()
    // has run. The reference avoids copying the buffer.
    const std::optional<glass::GlassBuffer>& glass = *plan->glass;
    const std::string path = save_path.get();
    if (!glass) {
        return;  // The regeneration has said why on the console and in the status bar.
    }
    // Checked after the regeneration, so even with an empty path the glass has been brought up to
    // date.
    if (path.empty()) {
        feedback.save_failed(QStringLiteral("the save path is empty."));
        return;
    }
    std::size_t written = 0;
    try {
        // The same files glassgen writes for this glass and output name.
        glass::GlassOutput output = glass::glass_output_for(path);
        output.description = panel->description();
        // The highlight is optional twice over: the plan may have no pointer to one, or the
        // pointer may lead to an empty value. Both give a null `light`, which turns the highlight
        // output off below.
        const glass::Highlight* light =
            plan->highlight != nullptr && *plan->highlight ? &**plan->highlight : nullptr;
        output.highlight = light != nullptr;
        written = glass::write_glass(*glass, output, output.highlight ? light : nullptr);
        // Applies only to the binary format, and only after the glass itself was written, so a
        // failed write leaves the older highlight in place.
        if (!output.highlight && output.format == glass::GlassFormat::binary) {
            // As glassgen does: an older highlight beside the file is not
            // this glass's.
            const std::filesystem::path beside = glass::highlight_path(path);
            std::error_code ec;
            // The error code overload keeps a failed query from throwing; a missing file or a
            // directory of that name is simply left alone.
            if (std::filesystem::is_regular_file(beside, ec)) {
                std::filesystem::remove(beside);
            }
        }
    } catch (const std::exception& e) {
        console::line(QCoreApplication::translate("ImageGeneratorApp", "保存二进制数据时出错: %1")
                          .arg(QString::fromStdString(console::spoken(e.what())))
                          .toStdString());
        feedback.save_failed(QString::fromUtf8(e.what()));
        return;
    }
    // The saved line is itself the translation key, so it must match a marked SavePlan text
    // exactly. The path is appended after the lookup because it is not part of that key.
    console::line(QCoreApplication::translate("SavePlan", plan->saved_line.c_str()).toStdString() + path);
    feedback.saved(written, path);
    // Made absolute, so "lens.bin" saved from "/work" keeps "/work". Later dialogs start there,
    // and browse_path() joins relative names to it.
    dialog_folder_ = QFileInfo(QString::fromStdString(path)).absolutePath();
    _remember("save_folder", dialog_folder_);
}
