/*
 * Answers the window's save, drag and description requests for the glass held in
 * preview_.opened_glass; with none there, saving and dragging give nullopt.
 */
#include "opened_glass.h"

#include <QtGlobal>
#include <filesystem>

#include "preview.h"

void OpenedGlassPanel::update_opened_glass_image() {
    if (preview_.opened_glass) {
        preview_.show(preview_.compose_header_sized(*preview_.opened_glass));
    }
}

std::optional<SavePlan> OpenedGlassPanel::plan_save() {
    if (!preview_.opened_glass) {
        return std::nullopt;
    }
    // Recomposes before the save and returns an empty Refusal. The plan points at the preview's
    // own optional, not at a copy.
    return SavePlan{[this] {
                        update_opened_glass_image();
                        return Refusal();
                    },
                    &preview_.opened_glass,
                    QT_TRANSLATE_NOOP("SavePlan", "打开的玻璃数据已保存为二进制文件到: ")};
}

std::optional<DragTarget> OpenedGlassPanel::drag_target() {
    if (!preview_.opened_glass) {
        return std::nullopt;
    }
    // Integer halves of the header's size: a width of 101 gives 50.
    return DragTarget{preview_.opened_glass->width() / 2, preview_.opened_glass->height() / 2,
                      [this] { update_opened_glass_image(); }};
}

std::string OpenedGlassPanel::description() const {
    return "glass file " + std::filesystem::path(preview_.opened_path).filename().string();
}
