#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QLocale>
#include <QWidget>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "glass/image.h"
#include "glass_ui/dialogs.h"
#include "glass_ui/param_value.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTranslator;

// The drawer's preview: a black area that shows the last picture from its
// top-left corner. It asks for 600 x 500 pixels and stretches with the window.
class DrawerCanvas : public QWidget {
public:
    explicit DrawerCanvas(QWidget* parent);
    void show_picture(QImage picture);
    void clear_picture();
    const QImage& picture() const { return picture_; }
    QSize sizeHint() const override { return {600, 500}; }
    QSize minimumSizeHint() const override { return {100, 100}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

// The glass path drawer: a path assembled from command kinds and their
// number fields, painted as a white glass stroke over a black canvas.
class GlassPathDrawer {
    Q_DECLARE_TR_FUNCTIONS(GlassPathDrawer)

public:
    // The drawer's English where `locale` speaks it (see
    // glass_ui/translation.h), installed into the running application before
    // the window is built; nullptr when the texts stay as written.
    static QTranslator* install_translation(const QLocale& locale = QLocale::system());

    // Titles `root`, sizes it 900 x 700 and builds the widgets in it.
    GlassPathDrawer(QWidget* root, glass::ui::Dialogs& dialogs);
    GlassPathDrawer(const GlassPathDrawer&) = delete;
    GlassPathDrawer& operator=(const GlassPathDrawer&) = delete;

    void update_parameter_inputs();
    void add_command();
    void update_commands_display();
    void clear_commands();
    void draw_glass();

    QWidget* root;
    std::vector<std::string> commands;
    long long stroke_width = 0;
    glass::ui::TextValue command_var{"moveto"};
    glass::ui::TextValue stroke_width_var{"40"};
    // The number fields of the chosen kind, in the order of its text.
    std::vector<std::pair<std::string, QLineEdit*>> param_entries;
    QWidget* parameter_frame = nullptr;
    QComboBox* command_combo = nullptr;
    QPlainTextEdit* commands_text = nullptr;
    DrawerCanvas* canvas = nullptr;
    // The picture on the canvas, as painted.
    std::optional<glass::RgbaImage> picture;

private:
    void setup_ui();
    QWidget* setup_control_panel(QWidget* parent);
    QWidget* setup_preview_panel(QWidget* parent);
    void create_param_inputs(const std::vector<std::string_view>& params);

    glass::ui::Dialogs& dialogs_;
};
