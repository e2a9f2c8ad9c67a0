#pragma once

#include <QRect>
#include <optional>
#include <string>
#include <vector>

#include "command_editor.h"
#include "feedback.h"
#include "glass_ui/dialogs.h"
#include "glass_ui/param_value.h"
#include "parametric_panels.h"
#include "path_panels.h"
#include "preview.h"

class QWidget;
class PreviewLabel;

// The main window: the shape selector, the panel of the chosen shape, the
// save path with Save and Reset, and the preview of the glass over the
// background pattern. Each shape is an object of its own; the window picks
// one by the selector and routes Save, Reset, shape changes and dragging to
// it.
class ImageGeneratorApp {
public:
    // The shapes the selector offers, in order.
    static const std::vector<std::string>& shape_names();

    // Titles `root`, opens it maximised and builds the window in it.
    ImageGeneratorApp(QWidget* root, glass::ui::Dialogs& dialogs,
                      GlassGenerators generators = GlassGenerators::standard());
    ImageGeneratorApp(const ImageGeneratorApp&) = delete;
    ImageGeneratorApp& operator=(const ImageGeneratorApp&) = delete;

    void setup_ui();

    // Mouse handlers of the preview label, in picture pixels.
    void on_image_click(int x, int y);
    void on_mouse_drag(int x, int y);
    void on_mouse_release(int x, int y);

    void on_shape_change();
    void reset_values();
    void browse_path();
    void generate_image();

    // The panel of the selected shape; nothing for a value no panel has.
    ShapePanel* current_panel();

    // The preview's magnification, 1 to 4.
    void set_zoom(int zoom);

    // The glass's extent on the preview picture; nothing without a glass.
    std::optional<QRect> glass_extent();

    QWidget* root;
    glass::ui::TextValue current_shape{"Circle"};
    glass::ui::TextValue save_path{"glass_data.bin"};
    QWidget* dynamic_frame = nullptr;
    std::optional<int> drag_start_x;
    std::optional<int> drag_start_y;

    Preview preview{nullptr};
    Feedback feedback;
    TextWindowSlot text_window;

    CirclePanel circle;
    RoundedRectPanel rounded_rect;
    RingPanel ring;
    CustomPathPanel custom_path;
    CloseShapePanel close_shape;
    SvgPanel load_svg;

private:
    // The panel area is as tall as the tallest panel, so the rows below it
    // never move when the shape changes.
    int _tallest_panel();
    // Tab order: selector, the panel's fields in reading order (Demo
    // Foreground last), then the rows below the panel.
    void _chain_tab_order();

    std::vector<QWidget*> below_panel_;
    glass::ui::Dialogs& dialogs_;
    std::vector<ShapePanel*> panels_;
};
