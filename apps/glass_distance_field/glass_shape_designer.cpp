/*
 * Builds the window in which a stroke path is assembled as a list of commands, rendered through a
 * distance field and saved as an image. Text from the preset box or the entry goes through one
 * parser into `commands`, and the list widget mirrors that vector row for row. Drawing hands the
 * commands and the width to the renderer and keeps the result twice, as core pixels for saving and
 * statistics and as a QImage for the canvas. The translation has to be installed before the window
 * is constructed, because the widget texts are looked up once, while the panels are built.
 */
#include "glass_shape_designer.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>
#include <exception>
#include <span>

#include "console.h"
#include "fields/stroke_picture.h"
#include "glass/errors.h"
#include "glass/glass_export.h"
#include "glass_ui/bindings.h"
#include "glass_ui/guard.h"
#include "glass_ui/help_menu.h"
#include "glass_ui/image_convert.h"
#include "glass_ui/translation.h"
#include "glass_ui/widget_sizes.h"
#include "support/text_number.h"

namespace {

using glass::ui::chars_wide;
using glass::ui::heading;

namespace console = glass::console;

QString q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// A core's message (a reason, the statistics) in the window's language.
QString said(const std::string& message) {
    return q(console::spoken(message));
}

// The object name stays the same in every language, unlike the text, so a lookup by name does not
// depend on the translation.
QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QFont monospace(int points) {
    QFont font(QStringLiteral("Courier"), points);
    // Where Courier is not installed, the hint makes Qt look for another typewriter face, which
    // keeps the aligned text in columns.
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

// A row of buttons centred in its cell.
QWidget* centred_buttons(QWidget* parent, std::initializer_list<QPushButton*> buttons) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // This stretch and the equal one after the loop share the spare width, which is what centres
    // the buttons.
    layout->addStretch(1);
    for (QPushButton* b : buttons) {
        // The callers create the buttons as children of the panel; from here on the row owns them.
        b->setParent(row);
        layout->addWidget(b);
    }
    layout->addStretch(1);
    return row;
}

// The macro only marks the text for the translation tools; the lookup happens later, in
// tr(algorithm_text). The context given here must stay equal to the class name, or that lookup
// finds nothing and the text stays Chinese.
const char* const algorithm_text = QT_TRANSLATE_NOOP("GlassShapeDesignerDistance",
                                                     "距离场渲染：\n"
                                                     "  透明度 = 到曲线的最短距离 / (线宽/2)\n"
                                                     "\n"
                                                     "  distance=0: alpha=0 (不透明)\n"
                                                     "  distance=width/2: alpha=255 (透明)\n"
                                                     "\n"
                                                     "  特点：效果和原始线宽规则更一致");

// The picture encoded in the format its file name's extension names.
QByteArray encode_picture(const QImage& image, const QString& filename) {
    // Only the part after the last dot counts, in lower case as Qt lists its formats:
    // "shape.v2.PNG" gives "png", and a name without a dot gives an empty format, which is refused
    // below.
    const QByteArray format = QFileInfo(filename).suffix().toLower().toLatin1();
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format)) {
        throw glass::GlassError(
            GlassShapeDesignerDistance::tr("无法从文件扩展名确定图像格式: %1").arg(filename).toStdString());
    }
    QByteArray bytes;
    // Encoding goes to memory first, so a picture that cannot be encoded throws before the target
    // file is touched.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image)) {
        throw glass::GlassError(
            GlassShapeDesignerDistance::tr("图像编码失败: %1").arg(writer.errorString()).toStdString());
    }
    return bytes;
}

}  // namespace

QTranslator* GlassShapeDesignerDistance::install_translation(const QLocale& locale) {
    QTranslator* english = glass::ui::install_english(QStringLiteral("glass_distance_field"), locale);
    // The core's lines, reasons and statistics speak the window's language.
    console::speak_english(english != nullptr);
    return english;
}

// `dialogs` is kept as a reference and must outlive this object. The connections made while
// building capture `this` but are tied to the lifetime of `root`, so this object has to stay alive
// as long as `root` can still deliver clicks.
GlassShapeDesignerDistance::GlassShapeDesignerDistance(QWidget* root, glass::ui::Dialogs& dialogs)
    : root(root), dialogs_(dialogs) {
    root->setWindowTitle(tr("矢量图形绘制工具 - 距离场版"));
    root->resize(1100, 750);
    _create_widgets();
    glass::ui::add_help_menu(root, dialogs_,
                             {tr("帮助"), QString(), QString(), tr("关于"), tr("关于 矢量图形绘制工具"),
                              tr("矢量图形绘制工具 - 距离场版\n"
                                 "按距离场规则把描边路径绘制成图像, 供检查使用。\n"
                                 "Velmora Glass Generator"),
                              tr("版本")});
    root->show();
}

void GlassShapeDesignerDistance::_create_widgets() {
    auto* outer = new QVBoxLayout(root);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* main_frame = new QWidget(root);
    outer->addWidget(main_frame);
    auto* grid = new QGridLayout(main_frame);
    grid->setContentsMargins(10, 10, 10, 10);
    // Spare width is split one to two in favour of the drawing side. Both panels span three rows,
    // and the last of these takes the spare height.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);
    grid->setRowStretch(2, 1);
    grid->addWidget(_create_command_panel(main_frame), 0, 0, 3, 1);
    grid->addWidget(_create_drawing_panel(main_frame), 0, 1, 3, 1);
}

// Stacks the controls from top to bottom, with `row` as the running grid position, and connects
// them at the end, once every widget the handlers use on this side exists. A new group can be
// inserted between two others without renumbering.
QWidget* GlassShapeDesignerDistance::_create_command_panel(QWidget* parent) {
    auto* panel = new QWidget(parent);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(5, 5, 5, 5);
    int row = 0;
    grid->addWidget(heading(tr("路径命令"), panel), row++, 0, Qt::AlignLeft);

    auto* select = new QGroupBox(tr("选择命令"), panel);
    auto* select_row = new QHBoxLayout(select);
    cmd_combo = new QComboBox(select);
    cmd_combo->setObjectName(QStringLiteral("cmd_combo"));
    cmd_combo->setEditable(true);
    // Without this policy, pressing Enter in the editable box would append the typed text to the
    // presets.
    cmd_combo->setInsertPolicy(QComboBox::NoInsert);
    cmd_combo->addItems({QStringLiteral("move(100, 100)"), QStringLiteral("lineto(200, 200)"),
                         QStringLiteral("quadto(150, 50, 200, 100)"),
                         QStringLiteral("cubicto(120, 150, 180, 150, 200, 200)"), QStringLiteral("end")});
    // Adding items to an empty box selects the first one; this resets it, so the box starts empty
    // and no preset looks chosen.
    cmd_combo->setCurrentIndex(-1);
    cmd_combo->setMinimumWidth(chars_wide(cmd_combo, 22, 24));
    // The open list is as wide as its longest preset, even where the box is
    // narrower, so no preset is shown cut.
    QAbstractItemView* presets = cmd_combo->view();
    presets->setMinimumWidth(presets->sizeHintForColumn(0) + 2 * presets->frameWidth());
    select_row->addWidget(cmd_combo, 1);
    auto* add = button(tr("添加"), "add_button", select);
    select_row->addWidget(add);
    grid->addWidget(select, row++, 0);

    auto* manual_label = new QLabel(tr("或手动输入:"), panel);
    manual_label->setFont(QFont(QStringLiteral("Arial"), 10));
    grid->addWidget(manual_label, row++, 0, Qt::AlignLeft);

    auto* manual_row = new QWidget(panel);
    auto* manual_layout = new QHBoxLayout(manual_row);
    manual_layout->setContentsMargins(0, 0, 0, 0);
    manual_entry = new QLineEdit(manual_row);
    manual_entry->setObjectName(QStringLiteral("manual_entry"));
    manual_entry->setMinimumWidth(chars_wide(manual_entry, 22, 12));
    // The handlers work on `command_text` rather than on the widget: _on_command_select sets it,
    // and _add_manual_command reads and empties it.
    glass::ui::bind(manual_entry, command_text);
    manual_layout->addWidget(manual_entry, 1);
    auto* add_manual = button(tr("添加命令"), "add_manual_button", manual_row);
    manual_layout->addWidget(add_manual);
    grid->addWidget(manual_row, row++, 0);

    grid->addWidget(heading(tr("命令列表"), panel), row++, 0, Qt::AlignLeft);
    command_listbox = new QListWidget(panel);
    command_listbox->setObjectName(QStringLiteral("command_listbox"));
    // _delete_command removes a single row, so the list must not allow a wider selection.
    command_listbox->setSelectionMode(QAbstractItemView::SingleSelection);
    command_listbox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    command_listbox->setMinimumWidth(chars_wide(command_listbox, 28, 24));
    // Eight lines of text plus 12 pixels: a line spacing of 15 gives 8 * 15 + 12 = 132.
    command_listbox->setFixedHeight(QFontMetrics(command_listbox->font()).lineSpacing() * 8 + 12);
    grid->addWidget(command_listbox, row++, 0);

    auto* remove = button(tr("删除选中"), "delete_button", panel);
    auto* clear = button(tr("清空所有"), "clear_button", panel);
    grid->addWidget(centred_buttons(panel, {remove, clear}), row++, 0);

    grid->addWidget(heading(tr("线宽设置"), panel), row++, 0, Qt::AlignLeft);
    auto* width_row = new QWidget(panel);
    auto* width_layout = new QHBoxLayout(width_row);
    width_layout->setContentsMargins(0, 0, 0, 0);
    width_layout->addWidget(new QLabel(tr("线宽(像素): "), width_row));
    width_entry = new QLineEdit(width_row);
    width_entry->setObjectName(QStringLiteral("width_entry"));
    width_entry->setFixedWidth(chars_wide(width_entry, 10, 12));
    glass::ui::bind(width_entry, stroke_width);
    width_layout->addWidget(width_entry);
    width_layout->addStretch(1);
    grid->addWidget(width_row, row++, 0);

    auto* algorithm = new QGroupBox(tr("渲染算法"), panel);
    auto* algorithm_layout = new QVBoxLayout(algorithm);
    auto* algorithm_label = new QLabel(tr(algorithm_text), algorithm);
    algorithm_label->setFont(monospace(9));
    algorithm_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    algorithm_layout->addWidget(algorithm_label);
    grid->addWidget(algorithm, row++, 0);

    auto* draw = button(tr("绘制图形"), "draw_button", panel);
    grid->addWidget(centred_buttons(panel, {draw}), row++, 0);

    auto* info = new QGroupBox(tr("渲染信息"), panel);
    auto* info_layout = new QVBoxLayout(info);
    render_info_label = new QLabel(info);
    render_info_label->setObjectName(QStringLiteral("render_info_label"));
    render_info_label->setFont(monospace(8));
    render_info_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    info_layout->addWidget(render_info_label);
    grid->addWidget(info, row++, 0);
    // After the last increment `row` is the first empty row. Giving it the stretch keeps the
    // groups packed at the top instead of spread over the height.
    grid->setRowStretch(row, 1);

    using glass::ui::run_guarded;
    // `activated` reports choices made by the user and not index changes made by code, so the
    // reset to -1 above would not trigger it. Qt does not support exceptions leaving a slot, which
    // is why the handlers are called through run_guarded, with a label naming the control.
    QObject::connect(cmd_combo, &QComboBox::activated, root, [this](int index) {
        run_guarded(tr("Error in 选择命令").toStdString(), [&] { _on_command_select(index); });
    });
    QObject::connect(add, &QPushButton::clicked, root,
                     [this] { run_guarded(tr("Error in 添加").toStdString(), [this] { _add_command(); }); });
    QObject::connect(add_manual, &QPushButton::clicked, root, [this] {
        run_guarded(tr("Error in 添加命令").toStdString(), [this] { _add_manual_command(); });
    });
    QObject::connect(remove, &QPushButton::clicked, root, [this] {
        run_guarded(tr("Error in 删除选中").toStdString(), [this] { _delete_command(); });
    });
    QObject::connect(clear, &QPushButton::clicked, root, [this] {
        run_guarded(tr("Error in 清空所有").toStdString(), [this] { _clear_commands(); });
    });
    QObject::connect(draw, &QPushButton::clicked, root, [this] {
        run_guarded(tr("Error in 绘制图形").toStdString(), [this] { draw_shape(); });
    });
    return panel;
}

// Places the scrollable canvas over its buttons and the statistics line. The canvas row gets the
// stretch, so a taller window enlarges the view and not the rows around it.
QWidget* GlassShapeDesignerDistance::_create_drawing_panel(QWidget* parent) {
    auto* panel = new QWidget(parent);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(5, 5, 5, 5);
    grid->addWidget(heading(tr("绘制结果（距离场渲染）"), panel), 0, 0, Qt::AlignLeft);

    auto* frame = new QFrame(panel);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setLineWidth(1);
    auto* frame_layout = new QVBoxLayout(frame);
    frame_layout->setContentsMargins(1, 1, 1, 1);
    canvas_scroll = new QScrollArea(frame);
    canvas_scroll->setObjectName(QStringLiteral("canvas_scroll"));
    canvas_scroll->setFrameShape(QFrame::NoFrame);
    canvas_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    canvas_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    canvas_scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette white = canvas_scroll->palette();
    // The same palette serves the scroll area and the canvas, so the picture's transparent parts
    // and the area around the canvas show the same white.
    white.setColor(QPalette::Window, Qt::white);
    canvas_scroll->setPalette(white);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    canvas = new QLabel;
    canvas->setObjectName(QStringLiteral("canvas"));
    // The same constants go to the renderer in _draw, so the picture fills the label exactly and
    // needs no scaling.
    canvas->setFixedSize(canvas_width, canvas_height);
    canvas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    canvas->setAutoFillBackground(true);
    canvas->setPalette(white);
    canvas_scroll->setWidget(canvas);
    // Wide enough to show the whole canvas beside its scroll bar.
    canvas_scroll->setMinimumWidth(canvas_width + canvas_scroll->verticalScrollBar()->sizeHint().width() + 2);
    frame_layout->addWidget(canvas_scroll);
    grid->addWidget(frame, 1, 0);
    grid->setRowStretch(1, 1);

    auto* clear = button(tr("清空画布"), "clear_canvas_button", panel);
    auto* save = button(tr("保存图像"), "save_button", panel);
    grid->addWidget(centred_buttons(panel, {clear, save}), 2, 0);

    alpha_info_label = new QLabel(panel);
    alpha_info_label->setObjectName(QStringLiteral("alpha_info_label"));
    alpha_info_label->setFont(monospace(9));
    alpha_info_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for the statistics from the start (those of a one-pixel picture
    // take the same lines): their arrival must not shrink the canvas's view.
    alpha_info_label->setText(
        q(glass::stroke_picture_statistics(glass::RgbaImage::filled(1, 1, 0, 0, 0, 255)).value_or("")));
    // Measured while the sample text is still in the label; the clear that follows removes the
    // text but leaves the minimum height.
    alpha_info_label->setMinimumHeight(alpha_info_label->sizeHint().height());
    alpha_info_label->clear();
    grid->addWidget(alpha_info_label, 3, 0, Qt::AlignLeft);

    using glass::ui::run_guarded;
    QObject::connect(clear, &QPushButton::clicked, root, [this] {
        run_guarded(tr("Error in 清空画布").toStdString(), [this] { clear_canvas(); });
    });
    QObject::connect(save, &QPushButton::clicked, root, [this] {
        run_guarded(tr("Error in 保存图像").toStdString(), [this] { save_image(); });
    });
    return panel;
}

// Copies the chosen preset into the manual entry's value, where its numbers can be edited. Nothing
// joins the list until one of the add buttons is pressed.
void GlassShapeDesignerDistance::_on_command_select(int index) {
    if (index >= 0) {
        command_text.set(cmd_combo->itemText(index).toStdString());
    }
}

// Takes the text as it stands in the box, whether picked or typed. Blanks are not trimmed here,
// and an empty box goes to the parser too.
void GlassShapeDesignerDistance::_add_command() {
    _add_command_to_list(cmd_combo->currentText().toStdString());
}

// Trims the text at both ends and ignores an entry that holds nothing else, without a message. For
// "  end " the first loop leaves "  end", `first` stops at 2, and the erase leaves "end".
void GlassShapeDesignerDistance::_add_manual_command() {
    std::string text = command_text.get();
    // Compares with fixed ASCII characters. The bytes of a multi-byte UTF-8 character are 0x80 or
    // above and never match, so trimming cannot cut such a character apart.
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!text.empty() && blank(text.back())) {
        text.pop_back();
    }
    std::size_t first = 0;
    while (first < text.size() && blank(text[first])) {
        ++first;
    }
    text.erase(0, first);
    if (text.empty()) {
        return;
    }
    _add_command_to_list(text);
    // Reached whether or not the parser accepted the text, since _add_command_to_list reports a
    // refusal itself and returns normally.
    command_text.set("");
}

// Both add buttons end here, and this is where the list and `commands` grow. They grow together,
// so a row number is also an index into the vector; a refused text changes neither.
void GlassShapeDesignerDistance::_add_command_to_list(const std::string& cmd_str) {
    glass::PathCommand command;
    try {
        command = glass::PathParser::parse_command(cmd_str);
    } catch (const glass::GlassError& e) {
        dialogs_.show_error(root, tr("错误"), tr("命令格式错误: %1").arg(said(e.what())));
        return;
    }
    // Shows the command's own text form, not what was typed. It has to be read before the next
    // line moves the command away.
    command_listbox->addItem(q(command.text()));
    commands.push_back(std::move(command));
}

// Uses the current row as the index into `commands`. A row can be current without being selected,
// so both are checked and nothing happens unless the user has picked a line. With three commands
// and row 1 chosen, the list and the vector both lose their second element, and the old third one
// becomes row 1 in each.
void GlassShapeDesignerDistance::_delete_command() {
    const int row = command_listbox->currentRow();
    const auto selected = command_listbox->selectedItems();
    if (row < 0 || selected.isEmpty() || static_cast<std::size_t>(row) >= commands.size()) {
        return;
    }
    // takeItem gives up the list's ownership of the item, so it has to be deleted here.
    delete command_listbox->takeItem(row);
    commands.erase(commands.begin() + row);
    // Taking the row makes its neighbour current and selected; a second
    // Delete must never remove a line nobody chose.
    command_listbox->setCurrentRow(-1);
    command_listbox->clearSelection();
}

// Empties the vector and the list together, and only after a yes. A picture already drawn stays on
// the canvas and can still be saved.
void GlassShapeDesignerDistance::_clear_commands() {
    if (dialogs_.ask_yes_no(root, tr("确认"), tr("确定要清空所有命令吗?"))) {
        commands.clear();
        command_listbox->clear();
    }
}

// The outer boundary of drawing. _draw reports bad input in its own boxes and returns; an
// exception from rendering or conversion ends here, on the console and in a box.
void GlassShapeDesignerDistance::draw_shape() {
    try {
        _draw();
    } catch (const std::exception& e) {
        console::error("Traceback (most recent call last):");
        console::error("  GlassShapeDesignerDistance::draw_shape: " + console::spoken(e.what()));
        dialogs_.show_error(root, tr("绘制错误"), tr("渲染图形失败: %1").arg(said(e.what())));
    }
}

// Checks the width and the commands before touching the canvas, so a mistyped width leaves the
// previous picture in place. After the checks the old picture is dropped, and a new one is stored
// only if the renderer returns it.
void GlassShapeDesignerDistance::_draw() {
    double width = 0;
    try {
        width = glass::read_real(stroke_width.get());
    } catch (const glass::GlassError& e) {
        dialogs_.show_error(root, tr("错误"), tr("线宽设置错误: %1").arg(said(e.what())));
        return;
    }
    // The rule quoted in the panel divides by half the width, which has no meaning at zero.
    if (width <= 0) {
        dialogs_.show_error(root, tr("错误"), tr("线宽设置错误: 线宽必须大于0"));
        return;
    }
    if (commands.empty()) {
        dialogs_.show_warning(root, tr("警告"), tr("没有可用的命令"));
        return;
    }
    // Clearing before rendering means that a failed attempt leaves nothing behind that save_image
    // could mistake for the new result.
    clear_canvas();
    glass::DistanceFieldRenderer renderer;
    glass::ConsoleLines trace;
    std::optional<glass::RgbaImage> picture =
        renderer.render_with_distance_field(commands, width, canvas_width, canvas_height, &trace);
    // Printed before the result is checked, so the trace also appears when the renderer returns no
    // picture.
    console::print(trace);
    if (!picture) {
        dialogs_.show_warning(root, tr("警告"), tr("渲染失败"));
        return;
    }
    current_image = std::move(picture);
    photo_image = glass::ui::to_qimage(*current_image);
    canvas->setPixmap(QPixmap::fromImage(*photo_image));
    // The view may still be scrolled from the last picture; drawing starts again from the top-left
    // corner.
    canvas_scroll->horizontalScrollBar()->setValue(0);
    canvas_scroll->verticalScrollBar()->setValue(0);
    _show_statistics(*current_image);
}

// A failure here is written into the label instead of being thrown on, because the picture is
// already on the canvas and remains usable. Without statistics the label stays empty, as
// clear_canvas left it.
void GlassShapeDesignerDistance::_show_statistics(const glass::RgbaImage& image) {
    try {
        if (const std::optional<std::string> text = glass::stroke_picture_statistics(image)) {
            alpha_info_label->setText(said(*text));
        }
    } catch (const std::exception& e) {
        alpha_info_label->setText(tr("无法获取统计信息: %1").arg(said(e.what())));
    }
}

// Resets the label, both copies of the picture and the statistics together, so what is seen and
// what save_image would write do not drift apart. The commands and the width are kept, and the
// drawing can be repeated.
void GlassShapeDesignerDistance::clear_canvas() {
    canvas->clear();
    current_image.reset();
    photo_image.reset();
    alpha_info_label->clear();
}

// Saves the picture last drawn, not the present state of the list: commands added since then are
// not in the file. The success box appears only after encoding and writing have both returned
// without an exception.
void GlassShapeDesignerDistance::save_image() {
    if (!current_image) {
        dialogs_.show_warning(root, tr("提示"), tr("没有可保存的图像"));
        return;
    }
    const std::optional<QString> filename = dialogs_.save_file_name(
        root, {tr("保存图像"), QStringLiteral(".png"), {tr("PNG图像 (*.png)"), tr("所有文件 (*)")}});
    // A cancelled dialog ends quietly, whether it comes back as no value or as an empty name.
    if (!filename || filename->isEmpty()) {
        return;
    }
    try {
        const QByteArray bytes = encode_picture(glass::ui::to_qimage(*current_image), *filename);
        // encodeName turns the name into the bytes the local file system expects. The span only
        // points into `bytes`, which must stay alive and unchanged until the call returns.
        glass::write_file_atomically(QFile::encodeName(*filename).toStdString(),
                                     std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                               static_cast<std::size_t>(bytes.size())));
    } catch (const std::exception& e) {
        dialogs_.show_error(root, tr("错误"), tr("保存图像失败: %1").arg(said(e.what())));
        return;
    }
    dialogs_.show_info(root, tr("成功"), tr("图像已保存到:\n%1").arg(*filename));
}
