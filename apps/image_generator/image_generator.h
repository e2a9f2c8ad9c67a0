#pragma once

#include <QImage>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "glass/glass_buffer.h"
#include "glass/image.h"
#include "glass_ui/dialogs.h"
#include "glass_ui/param_value.h"

class QHBoxLayout;
class QWidget;
class PreviewLabel;

// The generators the window calls. The defaults are GlassGenerator's; a test
// may wrap them to watch which glass is made when.
struct GlassGenerators {
    std::function<glass::GlassBuffer(long long radius, double distortion, double region)> round;
    std::function<glass::GlassBuffer(long long radius, long long width, long long height,
                                     double maxDistortion, double region)>
        round_rect;
    std::function<glass::GlassBuffer(long long radius, long long stroke, double maxDistortion, double ratio)>
        ring;

    static GlassGenerators standard();
};

// The main window: shape selector, parameter panel, save path, Save and
// Reset, and the preview of the glass over the background pattern.
class ImageGeneratorApp {
public:
    using TextValue = glass::ui::TextValue;
    using WholeValue = glass::ui::WholeValue;
    using FlagValue = glass::ui::FlagValue;

    // The shapes the selector offers, in order.
    static const std::vector<std::string>& shape_names();

    // Titles `root`, opens it maximised and builds the window in it.
    ImageGeneratorApp(QWidget* root, glass::ui::Dialogs& dialogs,
                      GlassGenerators generators = GlassGenerators::standard());
    ImageGeneratorApp(const ImageGeneratorApp&) = delete;
    ImageGeneratorApp& operator=(const ImageGeneratorApp&) = delete;

    void setup_ui();

    // Parameter panels; the caller has emptied the panel area.
    void show_circle_params();
    void show_rounded_rect_params();
    void show_ring_params();

    // Write observers: refresh a slider's value label and regenerate.
    void update_circle_display(std::string_view param_type);
    void update_round_rect_display(std::string_view param_type);
    void update_ring_display(std::string_view param_type);
    void update_svg_display(std::string_view param_type);

    // Preview operations. With no glass they regenerate and store the shape's
    // buffer first (cleared before generating); with a glass they compose it
    // unchanged. Generator and composition errors propagate.
    void update_circle_image(long long radius, double distortion, double region,
                             const glass::GlassBuffer* glass = nullptr);
    void update_rounded_rect_image(long long radius, long long width, long long height, double distortion,
                                   double region, const glass::GlassBuffer* glass = nullptr);
    void update_ring_image(long long radius, long long ring_width, double distortion, double region,
                           const glass::GlassBuffer* glass = nullptr);

    void on_fg_toggle();
    void auto_display_bg_image(std::vector<std::uint8_t> bg_data);

    // Mouse handlers of the preview label, in picture pixels.
    void on_image_click(int x, int y);
    void on_mouse_drag(int x, int y);
    void on_mouse_release(int x, int y);

    void on_shape_change();
    void reset_values();
    void browse_path();
    void generate_image();

    struct CircleParams {
        TextValue radius{"100"};
        WholeValue distortion;
        WholeValue region;
        FlagValue show_fg{false};
    };
    struct RoundedRectParams {
        TextValue radius{"20"};
        TextValue width{"200"};
        TextValue height{"150"};
        WholeValue distortion;
        WholeValue region;
    };
    struct RingParams {
        TextValue radius{"80"};
        TextValue width{"40"};
        WholeValue distortion;
        WholeValue region;
    };
    struct SvgParams {
        WholeValue distortion;
        WholeValue region;
    };

    QWidget* root;

    TextValue current_shape{"Circle"};
    int shape_centerX = 200;
    int shape_centerY = 200;

    std::optional<glass::GlassBuffer> circle_glass;
    std::optional<glass::GlassBuffer> rounded_rect_glass;
    std::optional<glass::GlassBuffer> ring_glass;
    std::optional<glass::GlassBuffer> custom_glass;
    std::optional<glass::GlassBuffer> close_shape_glass;
    std::optional<glass::GlassBuffer> load_svg_glass;

    TextValue circle_distortion_display{"0"};
    TextValue circle_region_display{"0"};
    TextValue rounded_rect_distortion_display{"0"};
    TextValue rounded_rect_region_display{"0"};
    TextValue ring_distortion_display{"0"};
    TextValue ring_region_display{"0"};
    TextValue svg_distortion_display{"0"};
    TextValue svg_region_display{"0"};

    CircleParams circle_params;
    RoundedRectParams rounded_rect_params;
    RingParams ring_params;
    SvgParams svg_params;

    TextValue save_path{"glass_data.bin"};

    QWidget* dynamic_frame = nullptr;
    PreviewLabel* image_label = nullptr;
    std::optional<QImage> photo;
    std::optional<int> drag_start_x;
    std::optional<int> drag_start_y;

private:
    // What Save does for one shape, once its values have been read and checked.
    struct SavePlan {
        std::function<void()> regenerate;
        const std::optional<glass::GlassBuffer>* glass;
        std::string saved_line;
    };

    // What a drag step moves: the half extents and the recomposition.
    struct DragTarget {
        long long half_width;
        long long half_height;
        std::function<void()> recompose;
    };

    void _register_observers();
    void _show_panel(const std::string& shape);
    void _first_preview(const std::string& shape);
    std::optional<SavePlan> _plan_save(const std::string& shape);
    std::optional<DragTarget> _drag_target(const std::string& shape);

    struct SizeField {
        const char* caption;
        const char* name;
        TextValue* value;
        int chars;
        int gap_after;
    };

    // Builds a parametric panel (heading, size fields, the two sliders) and
    // returns its row of size fields.
    QHBoxLayout* _build_panel(const char* name, const QString& title, std::initializer_list<SizeField> fields,
                              WholeValue& distortion, TextValue& distortion_display, WholeValue& region,
                              TextValue& region_display);
    // Regenerate from the panel values; text that is not a whole number ends
    // them silently.
    void _regenerate_circle();
    void _regenerate_rounded_rect();
    void _regenerate_ring();

    void _add_slider_row(QHBoxLayout* row, WholeValue& distortion, TextValue& distortion_display,
                         WholeValue& region, TextValue& region_display);
    QWidget* _new_panel_row(QWidget* panel, int row);

    glass::RgbaImage _compose(const glass::GlassBuffer& glass, long long width, long long height, int cx,
                              int cy) const;
    void _apply_fg(glass::RgbaImage& picture, long long radius, int cx, int cy) const;
    QSize _show(const glass::RgbaImage& picture);
    void _write_glass(const std::string& path, const glass::GlassBuffer& glass) const;

    glass::ui::Dialogs& dialogs_;
    GlassGenerators generators_;
};
