#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shape_panel.h"

class Preview;

// A glass file opened onto the preview. While it lasts the window routes
// dragging, the outline and Save to it instead of the selected shape's
// panel: it is dragged by its header's size and saved byte for byte. It has
// no widgets of its own; the selected panel stays shown, and its next
// regeneration ends the opened glass.
class OpenedGlassPanel final : public ShapePanel {
public:
    explicit OpenedGlassPanel(Preview& preview) : preview_(preview) {}

    std::string_view shape_name() const override { return "Opened Glass"; }
    void show_params(QWidget*) override {}
    void first_preview() override { update_opened_glass_image(); }
    std::optional<SavePlan> plan_save() override;
    std::optional<DragTarget> drag_target() override;
    std::string description() const override;
    // A glass file has no recipe.
    std::optional<glass::GlassRecipe> recipe() const override { return std::nullopt; }
    bool takes(const glass::GlassRecipe&) const override { return false; }
    void fill(const glass::GlassRecipe&) override {}

    // Composes the opened glass, sized by its header, at the shape centre.
    void update_opened_glass_image();

private:
    Preview& preview_;
};
