/*
 * Builds a window in which a path is put together from command kinds and number fields, kept as
 * lines of text, and painted onto a black preview. The chosen kind decides which fields exist;
 * add_command turns their contents into one line of `commands`, and draw_glass hands the lines, a
 * whole-number width and the preview's current size to the painter. A change of kind reaches the
 * fields through an observer on `command_var`. The result is held twice, as the painter's pixels
 * and as the image inside the canvas, and both are cleared together.
 */
#include "glass_path_drawer_window.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "console.h"
#include "fields/glass_path_drawer.h"
#include "glass/errors.h"
#include "glass_ui/bindings.h"
#include "glass_ui/guard.h"
#include "glass_ui/help_menu.h"
#include "glass_ui/image_convert.h"
#include "glass_ui/translation.h"
#include "glass_ui/whole_number.h"
#include "glass_ui/widget_sizes.h"
#include "support/text_number.h"

namespace {

using glass::ui::chars_wide;

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

DrawerCanvas::DrawerCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("canvas"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Tells Qt that paintEvent covers the whole widget, so the background is not erased first. The
    // full black fill there is what keeps that promise.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// update() only schedules a repaint, so the new picture appears once control is back in the event
// loop.
void DrawerCanvas::show_picture(QImage picture) {
    picture_ = std::move(picture);
    update();
}

void DrawerCanvas::clear_picture() {
    // A null image stands for "no picture"; paintEvent tests for it and leaves the area black.
    picture_ = QImage();
    update();
}

// Draws the picture unscaled at the origin. One painted at 600 x 500 in a canvas later stretched
// to 800 x 600 leaves 200 columns on the right and 100 rows at the bottom black until the next
// drawing; a smaller canvas cuts it off.
void DrawerCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!picture_.isNull()) {
        painter.drawImage(QPoint(0, 0), picture_);
    }
}

QTranslator* GlassPathDrawer::install_translation(const QLocale& locale) {
    QTranslator* english = glass::ui::install_english(QStringLiteral("glass_path_drawer"), locale);
    // The painter's trace and reasons speak the window's language.
    glass::console::speak_english(english != nullptr);
    return english;
}

// `dialogs` is held by reference and must outlive this object. The button connections capture
// `this` but end with `root`, so this object must exist for as long as `root` can deliver clicks.
GlassPathDrawer::GlassPathDrawer(QWidget* root, glass::ui::Dialogs& dialogs) : root(root), dialogs_(dialogs) {
    root->setWindowTitle(tr("玻璃路径绘制器"));
    root->resize(900, 700);
    setup_ui();
    glass::ui::add_help_menu(root, dialogs_,
                             {tr("帮助"), QString(), QString(), tr("关于"), tr("关于 玻璃路径绘制器"),
                              tr("玻璃路径绘制器\n"
                                 "沿路径绘制玻璃描边的效果图。\n"
                                 "Velmora Glass Generator"),
                              tr("版本")});
    root->show();
}

void GlassPathDrawer::setup_ui() {
    auto* main_layout = new QHBoxLayout(root);
    main_layout->setContentsMargins(10, 10, 10, 10);
    main_layout->setSpacing(20);
    // With stretch 0 here and 1 for the preview, a wider window gives its extra width to the
    // preview.
    main_layout->addWidget(setup_control_panel(root), 0);
    main_layout->addWidget(setup_preview_panel(root), 1);
}

// Builds the kind selector, an empty frame for its number fields, the buttons, the width entry and
// the listing. The order matters around the frame: it must have its grid layout before
// update_parameter_inputs first runs.
QWidget* GlassPathDrawer::setup_control_panel(QWidget* parent) {
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto* select = new QGroupBox(tr("指令选择框"), column);
    select->setMinimumWidth(350);
    auto* grid = new QGridLayout(select);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->addWidget(new QLabel(tr("选择路径命令:"), select), 0, 0);
    command_combo = new QComboBox(select);
    command_combo->setObjectName(QStringLiteral("command_combo"));
    for (const glass::DrawerCommandKind& kind : glass::drawer_command_kinds()) {
        // The name is a string view, which need not end in a null character, so its length is
        // passed along.
        command_combo->addItem(QString::fromUtf8(kind.name.data(), static_cast<int>(kind.name.size())));
    }
    command_combo->setFixedWidth(chars_wide(command_combo, 15, 30));
    // Bound after the box is filled, so the starting value "moveto" has an entry it can match.
    glass::ui::bind(command_combo, command_var);
    // The observer leads to code that dereferences `parameter_frame`, which is still null here;
    // the kind must not change before the frame is created below.
    command_var.set_observer([this] { update_parameter_inputs(); });
    grid->addWidget(command_combo, 0, 1, Qt::AlignLeft);

    parameter_frame = new QWidget(select);
    parameter_frame->setObjectName(QStringLiteral("parameter_frame"));
    auto* fields = new QGridLayout(parameter_frame);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(4);
    grid->addWidget(parameter_frame, 1, 0, 1, 2);

    auto* buttons = new QWidget(select);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* add = button(tr("添加命令"), "add_button", buttons);
    auto* clear = button(tr("清空命令"), "clear_button", buttons);
    auto* draw = button(tr("绘制玻璃"), "draw_button", buttons);
    row->addWidget(add);
    row->addWidget(clear);
    row->addWidget(draw);
    row->addStretch(1);
    grid->addWidget(buttons, 2, 0, 1, 2);

    grid->addWidget(new QLabel(tr("线宽输入框 (像素):"), select), 3, 0);
    auto* width_entry = new QLineEdit(select);
    width_entry->setObjectName(QStringLiteral("width_entry"));
    width_entry->setFixedWidth(chars_wide(width_entry, 10, 12));
    glass::ui::bind(width_entry, stroke_width_var);
    grid->addWidget(width_entry, 3, 1, Qt::AlignLeft);
    layout->addWidget(select);

    auto* listing = new QGroupBox(tr("指令显示框"), column);
    listing->setMinimumWidth(350);
    auto* listing_layout = new QVBoxLayout(listing);
    listing_layout->setContentsMargins(10, 10, 10, 10);
    commands_text = new QPlainTextEdit(listing);
    commands_text->setObjectName(QStringLiteral("commands_text"));
    commands_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    commands_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Room for twelve lines plus 12 pixels: a line spacing of 15 gives 12 * 15 + 12 = 192.
    commands_text->setMinimumSize(chars_wide(commands_text, 40, 30),
                                  QFontMetrics(commands_text->font()).lineSpacing() * 12 + 12);
    listing_layout->addWidget(commands_text);
    layout->addWidget(listing, 1);

    // Creates the fields of the starting kind, now that the frame and its layout exist.
    update_parameter_inputs();

    using glass::ui::run_guarded;
    QObject::connect(add, &QPushButton::clicked, root, [this] {
        run_guarded(tr("Error in 添加命令").toStdString(), [this] { add_command(); });
    });
    QObject::connect(clear, &QPushButton::clicked, root, [this] {
        run_guarded(tr("Error in 清空命令").toStdString(), [this] { clear_commands(); });
    });
    QObject::connect(draw, &QPushButton::clicked, root, [this] {
        run_guarded(tr("Error in 绘制玻璃").toStdString(), [this] { draw_glass(); });
    });
    return column;
}

// The canvas takes whatever space the group offers, and its size at the moment of drawing becomes
// the size of the picture.
QWidget* GlassPathDrawer::setup_preview_panel(QWidget* parent) {
    auto* group = new QGroupBox(tr("显示框"), parent);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(10, 10, 10, 10);
    canvas = new DrawerCanvas(group);
    layout->addWidget(canvas);
    return group;
}

// Replaces the number fields with those of the current kind; numbers already typed are lost with
// the old fields.
void GlassPathDrawer::update_parameter_inputs() {
    // The entries are raw pointers to the line edits deleted below, so they have to go first.
    param_entries.clear();
    // Direct children are enough, since each takes its own children with it; a recursive list
    // could hold pointers already deleted by their parent. The layout is not a widget, so it is
    // not in the list and survives for reuse.
    for (QWidget* child : parameter_frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        delete child;
    }
    create_param_inputs(glass::drawer_command_kind(command_var.get()).fields);
}

void GlassPathDrawer::create_param_inputs(const std::vector<std::string_view>& params) {
    // The cast relies on setup_control_panel having given the frame a QGridLayout; another layout
    // type there would make it invalid.
    auto* grid = static_cast<QGridLayout*>(parameter_frame->layout());
    int row = 0;
    for (std::string_view param : params) {
        const QString name = QString::fromUtf8(param.data(), static_cast<int>(param.size()));
        auto* label = new QLabel(name + QStringLiteral(":"), parameter_frame);
        auto* entry = new QLineEdit(parameter_frame);
        entry->setObjectName(QStringLiteral("param_") + name);
        entry->setFixedWidth(chars_wide(entry, 10, 12));
        grid->addWidget(label, row, 0, Qt::AlignLeft);
        grid->addWidget(entry, row, 1, Qt::AlignLeft);
        // Appended in the order of `params`, which is the order in which add_command later
        // collects the values.
        param_entries.emplace_back(std::string(param), entry);
        ++row;
    }
    // The empty third column takes the spare width, keeping labels and fields together on the
    // left.
    grid->setColumnStretch(2, 1);
}

// Reads every field before changing anything, so one bad number leaves the list and the typed
// values as they were. The fields are emptied only after the command has been added.
void GlassPathDrawer::add_command() {
    const std::string kind = command_var.get();
    // This kind is stored as the bare word, without reading any fields.
    if (kind == "end") {
        commands.emplace_back("end");
        update_commands_display();
        return;
    }
    std::vector<double> values;
    try {
        for (const auto& [name, entry] : param_entries) {
            values.push_back(glass::read_real(entry->text().toStdString()));
        }
    } catch (const glass::GlassError&) {
        dialogs_.show_error(root, QStringLiteral("Error"),
                            QStringLiteral("Please enter valid parameter values"));
        return;
    }
    // The values carry no names, so their order alone tells the formatter which number is which.
    commands.push_back(glass::drawer_command_text(kind, values));
    update_commands_display();
    for (const auto& [name, entry] : param_entries) {
        entry->clear();
    }
}

// Rebuilds the whole listing from `commands`, replacing whatever the box contains. The numbers
// start at 1 and exist only on screen: an "end" stored at index 1 is shown as "2. end".
void GlassPathDrawer::update_commands_display() {
    QString text;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        text += QString::number(i + 1) + QStringLiteral(". ") + QString::fromStdString(commands[i]) +
                QLatin1Char('\n');
    }
    commands_text->setPlainText(text);
}

// Drops the picture together with the commands, so the preview does not show a path that is no
// longer listed.
void GlassPathDrawer::clear_commands() {
    commands.clear();
    update_commands_display();
    canvas->clear_picture();
    picture.reset();
}

// Checks the width and the commands first, and a refusal leaves the old picture standing. Only a
// GlassError from the painter is handled here; other exceptions pass on to the caller, which for
// the button is run_guarded.
void GlassPathDrawer::draw_glass() {
    const std::optional<long long> width = glass::ui::read_whole_number(stroke_width_var.get());
    if (!width || *width <= 0) {
        dialogs_.show_error(root, QStringLiteral("Error"),
                            QStringLiteral("Please enter a valid line width (positive integer)"));
        return;
    }
    // Stored before the check for commands, so the field holds the last valid width even if
    // nothing is drawn.
    stroke_width = *width;
    if (commands.empty()) {
        dialogs_.show_warning(root, QStringLiteral("Warning"), QStringLiteral("No commands to draw"));
        return;
    }
    // The old picture goes before painting starts, so a failed attempt leaves a black preview
    // rather than an outdated one.
    canvas->clear_picture();
    picture.reset();
    try {
        glass::ConsoleLines trace;
        picture = glass::paint_glass_path_picture(commands, stroke_width, canvas->width(), canvas->height(),
                                                  &trace);
        // Reached only when painting succeeds; an exception skips it, and the console then gets
        // the reason without the trace.
        glass::console::print(trace);
    } catch (const glass::GlassError& e) {
        // The painter's reason, with its numbers, goes to the console; the
        // box speaks the window's language.
        glass::console::error(tr("绘制玻璃失败: %1")
                                  .arg(QString::fromStdString(glass::console::spoken(e.what())))
                                  .toStdString());
        dialogs_.show_error(root, tr("绘制错误"), tr("无法绘制玻璃: 路径太长或坐标太大, 请改小坐标后再绘制"));
        return;
    }
    canvas->show_picture(glass::ui::to_qimage(*picture));
}
