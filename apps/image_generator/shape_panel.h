#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "glass/glass_buffer.h"
#include "glass/glass_recipe.h"

class QWidget;

// A value the glass cannot be made of, in the designer's words ("Radius 183
// at strength 100 needs an offset of 128; ..."): what Save's box says after
// "Error: ". Nothing when the glass was made, or when what the panel holds
// made none and the console and status bar have said why.
using Refusal = std::optional<std::string>;

// What Save does for one shape once its values have been read and checked:
// regenerate the stored glass, then write it with the console line.
struct SavePlan {
    std::function<Refusal()> regenerate;
    const std::optional<glass::GlassBuffer>* glass;
    std::string saved_line;
    // The stored glass's highlight (an optical glass's), written beside a
    // binary glass; nullptr for a shape without one.
    const std::optional<glass::Highlight>* highlight = nullptr;
};

// What a drag step moves: the glass's half extents and its recomposition
// from the stored buffer at the new shape centre.
struct DragTarget {
    long long half_width;
    long long half_height;
    std::function<void()> recompose;
};

// One shape of the selector. The object lives as long as the window; only
// its widgets are built anew each time the shape is chosen.
class ShapePanel {
public:
    virtual ~ShapePanel() = default;

    // The selector value.
    virtual std::string_view shape_name() const = 0;

    // Builds the panel's widgets into the (emptied) panel area.
    virtual void show_params(QWidget* panel_area) = 0;

    // The preview composed right after the panel is built on a shape change.
    virtual void first_preview() = 0;

    // The shape's writes of Reset, in order; each runs its observer.
    virtual void reset_values() {}

    // Reset's clearing of the stored glass.
    virtual void clear_stored_glass() {}

    // Reads and checks the values for Save. Nothing when a check failed (its
    // message box has been shown) or the shape has nothing to save.
    virtual std::optional<SavePlan> plan_save() = 0;

    // What a drag step moves; nothing when there is no stored glass.
    virtual std::optional<DragTarget> drag_target() = 0;

    // Save's description of the glass in C source comments, as glassgen
    // writes it ("circle radius=100 strength=50 area=100"): that of the
    // recipe.
    virtual std::string description() const {
        const std::optional<glass::GlassRecipe> r = recipe();
        return r ? glass::describe(*r) : std::string();
    }

    // The recipe of what the panel holds: what Save makes and glassgen make
    // makes the same from. Nothing when a value cannot be part of one (the
    // reason is in the status bar).
    virtual std::optional<glass::GlassRecipe> recipe() const = 0;

    // Whether a recipe is of this panel's shape.
    virtual bool takes(const glass::GlassRecipe& recipe) const = 0;

    // Takes the values of a recipe of this panel's shape into the panel,
    // whose widgets are shown, and previews its glass.
    virtual void fill(const glass::GlassRecipe& recipe) = 0;
};
