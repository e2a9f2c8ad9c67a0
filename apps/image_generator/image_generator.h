#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "command_editor.h"
#include "feedback.h"
#include "glass_ui/dialogs.h"
#include "glass_ui/param_value.h"
#include "opened_glass.h"
#include "parametric_panels.h"
#include "path_panels.h"
#include "preview.h"
#include "svg_panel.h"

class QAction;
class QCheckBox;
class QMenuBar;
class QComboBox;
class QLabel;
class QLayout;
class QPushButton;
class QScrollArea;
class QSettings;
class QStatusBar;
class QVBoxLayout;
class QWidget;
class PreviewLabel;

// The main window: the shape selector, the panel of the chosen shape, the
// save path with Save and Reset, and the preview of the glass over the
// background pattern or the designer's own picture. Each shape is an object
// of its own; the window picks one by the selector and routes Save, Reset,
// shape changes and dragging to it, or to a glass file opened onto the
// preview while that lasts.
class ImageGeneratorApp {
public:
    // The shapes the selector offers, in order.
    static const std::vector<std::string>& shape_names();

    // Titles `root`, opens it maximised and builds the window in it.
    ImageGeneratorApp(QWidget* root, glass::ui::Dialogs& dialogs, GlassMaker make = standard_glass_maker());
    // As above, remembering in `settings` (when given) the background, the
    // save folder and the zoom, and starting from what it holds.
    ImageGeneratorApp(QWidget* root, glass::ui::Dialogs& dialogs, QSettings* settings,
                      GlassMaker make = standard_glass_maker());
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

    // What dragging and Save act on: the opened glass file while it lasts,
    // else the panel of the selected shape; nothing for a value no panel has.
    ShapePanel* current_panel();

    // The preview's magnification, 1 to 4 (Actual Size is 1); ends Fit to
    // Window. The glass stays in view.
    void set_zoom(int zoom);
    // Hides the controls above the preview, so the preview and its zoom take
    // the window, or shows them again (View > Hide Controls, Ctrl+H).
    void set_controls_hidden(bool hidden);
    // A file dropped on the window: an SVG opens in Load SVG, a recipe as
    // Open Recipe..., a glass file (.bin) as Open Glass..., and a PNG picture
    // becomes the background.
    void open_dropped(const QString& file);
    bool controls_hidden() const { return controls_hidden_; }
    // One step of magnification up or down, within 1 to 4.
    void zoom_in();
    void zoom_out();
    // The largest whole magnification, 1 to 4, at which the whole picture
    // fits the preview area; kept up as the window is resized until another
    // zoom is chosen.
    void fit_to_window();

    // Moves the glass by (dx, dy) picture pixels, clamped as a drag is; an
    // arrow key on the preview. Nothing without a glass to move.
    void nudge(int dx, int dy);

    // The status bar's position text: the glass's centre, and the picture
    // pixel under the pointer while it is over the preview.
    QString position_text() const;

    // "Background...": a PNG chosen in a dialog, through use_background.
    void choose_background();
    // Composes on the PNG picture from now on, with the glass at its middle.
    // A picture larger than 1600 x 1200, or one that cannot be read, is
    // refused with a status line and changes nothing; returns false then.
    bool use_background(const std::string& path);
    // "Pattern": back to the pattern, with the glass at its middle.
    void use_pattern();

    // "Open Glass...": a glass file chosen in a dialog, through open_glass_file.
    void open_glass();
    // Shows the glass file at the shape centre, to drag and to save as it
    // is. A file that is not a glass is refused with a message box and a
    // status line and changes nothing; returns false then.
    bool open_glass_file(const std::string& path);

    // The glass's extent on the preview picture; nothing without a glass.
    std::optional<QRect> glass_extent();

    // "Save Recipe...": the recipe of the selected panel to a JSON file
    // chosen in a dialog, through save_recipe_file.
    void save_recipe();
    // Writes the selected panel's recipe; false, with the reason in the
    // status bar, when its values make no recipe or the file cannot be
    // written.
    bool save_recipe_file(const std::string& path);
    // "Open Recipe...": a recipe file chosen in a dialog, through
    // open_recipe_file.
    void open_recipe();
    // Switches to the recipe's shape, fills its panel and previews it. A
    // recipe that cannot be read is refused with one line (file, field,
    // reason) in a message box and the status bar, and changes nothing.
    bool open_recipe_file(const std::string& path);

    // Undo and Redo of the command lists' Add, Delete, Clear and Insert
    // Commands, of Reset, of each panel's lens (Profile, Bezel, Thickness,
    // Index, Highlight, Light), of the Circle, Rounded Rectangle and Ring
    // panels' sizes and sliders, of Close Shape's sliders and Custom Path's
    // Stroke, and of the Load SVG panel's file, Path, Strokes, Crop to page,
    // Scale and sliders. Each step says what it undid in the status bar.
    void undo();
    void redo();

    // The window's actions, for a menu to show (Undo is Ctrl+Z, Redo
    // Ctrl+Shift+Z; both work without a menu).
    QAction* open_recipe_action = nullptr;
    QAction* save_recipe_action = nullptr;
    QAction* undo_action = nullptr;
    QAction* redo_action = nullptr;

    QWidget* root;
    glass::ui::TextValue current_shape{"Circle"};
    glass::ui::TextValue save_path{"glass_data.bin"};
    QWidget* dynamic_frame = nullptr;
    std::optional<int> drag_start_x;
    std::optional<int> drag_start_y;

    Preview preview{nullptr};
    Feedback feedback;
    // The dialogs the window asks through: the core's messages in a box in
    // the language the console speaks.
    glass::ui::SpokenDialogs spoken_dialogs;
    TextWindowSlot text_window;

    CirclePanel circle;
    RoundedRectPanel rounded_rect;
    RingPanel ring;
    CustomPathPanel custom_path;
    CloseShapePanel close_shape;
    SvgPanel load_svg;

private:
    // The parts setup_ui builds, top to bottom: the "Shape:" line (its
    // selector returned), the area the chosen panel is built in, the "Save
    // Path:" line, the line of Save, Reset, Open Glass, Zoom, Glass Outline
    // (returned), Background and Pattern, the preview in its scroll area,
    // the status bar, and the window's actions. The controls below the panel
    // join below_panel_ in reading order.
    QComboBox* _build_shape_line(QWidget* frame, QVBoxLayout* column);
    void _build_panel_area(QWidget* frame, QVBoxLayout* column);
    void _build_save_path_line(QWidget* frame, QVBoxLayout* column);
    QCheckBox* _build_button_line(QWidget* frame, QVBoxLayout* column);
    void _build_preview(QWidget* frame, QVBoxLayout* column, QCheckBox* outline);
    QStatusBar* _build_status_bar();
    void _build_actions();

    // The panel area is as tall as the tallest panel, so the rows below it
    // never move when the shape changes.
    int _tallest_panel();
    // Tab order: selector, the panel's fields in reading order (Demo
    // Foreground last), then the rows below the panel.
    void _chain_tab_order();

    // Shows the current glass again over a new background, or the bare
    // background when there is none.
    void _recompose();
    // The label's size follows the background and the zoom.
    void _fit_label();
    void _apply_zoom(int zoom);
    int _fitting_zoom() const;
    // Scrolls the preview so that the glass's centre is in view.
    void _keep_glass_in_view();
    // One step of dragging; false when the glass did not move.
    bool _move_glass(int from_x, int from_y, int to_x, int to_y);
    void _show_position();
    // The menus: file_menu.cpp, edit_menu.cpp, view_menu.cpp.
    void _build_menus(QCheckBox* outline);
    void _build_file_menu(QMenuBar* bar);
    void _build_edit_menu(QMenuBar* bar);
    void _build_view_menu(QMenuBar* bar, QCheckBox* outline);
    // Takes the PNG as the background and says so; the reason when it is
    // refused, with nothing changed.
    std::optional<std::string> _load_background(const std::string& path);
    void _remember(const char* key, const QString& value);
    void _restore_settings();
    // The column of controls above the preview, hidden by Hide Controls.
    QLayout* controls_ = nullptr;
    bool controls_hidden_ = false;
    // Where the file dialogs open: the folder of the last save (remembered
    // between runs), else the working folder.
    QString _dialog_folder() const;
    QString dialog_folder_;

    // One undoable step: what it was, and how to go back and forth.
    struct Step {
        QString what;
        std::function<void()> undo;
        std::function<void()> redo;
    };
    void _record(Step step);
    void _watch_editor(CommandEditor& editor, const QString& shape);
    // A step that goes on with the last one of the same name (a drag,
    // typing) extends it; any other is recorded.
    void _record_or_go_on(Step step, bool continues);
    void _watch_svg_panel(SvgPanel& panel);
    // Records the steps a panel tells (its lens, a parametric panel's own
    // values) under the panel's name.
    StepTold _panel_steps(ShapePanel& panel);
    void _update_undo_actions();
    // The values Reset writes, as they are now; applying them writes them
    // back.
    std::function<void()> _reset_values_snapshot();

    std::vector<Step> done_;
    std::vector<Step> undone_;
    // Where each shape's glass was placed when the shape was left.
    std::map<const ShapePanel*, std::pair<int, int>> centres_;
    ShapePanel* shown_panel_ = nullptr;

    std::vector<QWidget*> below_panel_;
    glass::ui::Dialogs& dialogs_;
    QSettings* settings_ = nullptr;
    std::vector<ShapePanel*> panels_;
    OpenedGlassPanel opened_{preview};
    QComboBox* zoom_selector_ = nullptr;
    QPushButton* pattern_button_ = nullptr;
    QScrollArea* scroller_ = nullptr;
    QLabel* position_label_ = nullptr;
    QAction* pattern_action_ = nullptr;
    QAction* fit_action_ = nullptr;
    bool fit_window_ = false;
    std::optional<QPoint> pointer_;
};
