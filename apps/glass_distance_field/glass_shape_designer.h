#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QLocale>
#include <optional>
#include <string>
#include <vector>

#include "fields/glass_distance_field.h"
#include "glass/image.h"
#include "glass_ui/dialogs.h"
#include "glass_ui/param_value.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QTranslator;
class QWidget;

// The distance-field shape designer: a list of stroke-path commands, a
// stroke width, and the stroke drawn as black ink whose opacity falls from
// the centre line to half the width, with statistics of the opacities.
class GlassShapeDesignerDistance {
    Q_DECLARE_TR_FUNCTIONS(GlassShapeDesignerDistance)

public:
    // The designer's English where `locale` speaks it (see
    // glass_ui/translation.h), installed into the running application before
    // the window is built; nullptr when the texts stay Chinese.
    static QTranslator* install_translation(const QLocale& locale = QLocale::system());

    static constexpr int canvas_width = 700;
    static constexpr int canvas_height = 550;

    // Titles `root`, sizes it 1100 x 750 and builds the widgets in it.
    GlassShapeDesignerDistance(QWidget* root, glass::ui::Dialogs& dialogs);
    GlassShapeDesignerDistance(const GlassShapeDesignerDistance&) = delete;
    GlassShapeDesignerDistance& operator=(const GlassShapeDesignerDistance&) = delete;

    void _on_command_select(int index);
    void _add_command();
    void _add_manual_command();
    // Parses the text; adds the command and its text form to the list, or
    // shows the parser's message.
    void _add_command_to_list(const std::string& cmd_str);
    void _delete_command();
    void _clear_commands();
    void draw_shape();
    void _show_statistics(const glass::RgbaImage& image);
    void clear_canvas();
    void save_image();

    QWidget* root;
    std::vector<glass::PathCommand> commands;
    glass::ui::TextValue stroke_width{"30"};
    glass::ui::TextValue command_text{""};
    std::optional<glass::RgbaImage> current_image;
    std::optional<QImage> photo_image;

    QComboBox* cmd_combo = nullptr;
    QLineEdit* manual_entry = nullptr;
    QListWidget* command_listbox = nullptr;
    QLineEdit* width_entry = nullptr;
    QLabel* render_info_label = nullptr;
    QScrollArea* canvas_scroll = nullptr;
    QLabel* canvas = nullptr;
    QLabel* alpha_info_label = nullptr;

private:
    void _create_widgets();
    QWidget* _create_command_panel(QWidget* parent);
    QWidget* _create_drawing_panel(QWidget* parent);
    void _draw();

    glass::ui::Dialogs& dialogs_;
};
