/*
 * Shows the paths of a loaded SVG as text in a window of its own, and puts a text form of them on
 * the clipboard. The window is filled once from the load passed in and keeps no pointer to it, so
 * a later load leaves an open window's text as it was. Its copy button runs the callback given by
 * the caller, not the clipboard function here directly, so the caller decides which drawing is
 * copied at the click.
 */
#include "svg_paths_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "console.h"
#include "glass_ui/dialogs.h"
#include "panel_helpers.h"
#include "recipes/svg_drawing_glass.h"
#include "widgets.h"

namespace console = glass::console;

void show_svg_paths_window(const PanelContext& context, const glass::SvgLoadResult* loaded,
                           std::function<void()> copy) {
    // A null load and a load without paths get the same warning, and no window is made.
    if (!loaded || loaded->paths.empty()) {
        context.dialogs.show_warning(context.root, QStringLiteral("Warning"),
                                     QStringLiteral("No SVG file loaded. Please select an SVG file first."));
        return;
    }
    try {
        const std::vector<glass::VectorPath>& paths = loaded->paths;
        // Each call makes a new window, so several can be open at once. The root widget owns it as
        // parent, and closing it deletes it sooner.
        auto* window = new QDialog(context.root);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setObjectName(QStringLiteral("svg_paths_window"));
        window->setWindowTitle(QStringLiteral("SVG Vector Paths"));
        window->resize(800, 600);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(10, 10, 10, 10);
        auto* title =
            panel_widgets::heading(QStringLiteral("Found %1 VectorPath(s)").arg(paths.size()), window);
        title->setObjectName(QStringLiteral("svg_paths_heading"));
        layout->addWidget(title);
        layout->addSpacing(10);
        auto* text = new QPlainTextEdit(window);
        text->setObjectName(QStringLiteral("svg_paths_text"));
        QFont mono(QStringLiteral("Courier New"), 9);
        mono.setStyleHint(QFont::TypeWriter);
        text->setFont(mono);
        text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // The console gets the commands of at most svg_report_limit paths, while the heading above
        // counts them all.
        for (std::size_t i = 0; i < paths.size() && i < glass::svg_report_limit; ++i) {
            console::line(glass::to_string(paths[i].commands));
        }
        text->setPlainText(QString::fromStdString(glass::svg_paths_report(paths, loaded->elements)));
        text->setReadOnly(true);
        layout->addWidget(text, 1);
        auto* buttons = new QHBoxLayout();
        auto* close = new QPushButton(QStringLiteral("Close"), window);
        close->setObjectName(QStringLiteral("close_button"));
        QObject::connect(close, &QPushButton::clicked, window, &QDialog::close);
        buttons->addWidget(close);
        auto* copy_button = new QPushButton(QStringLiteral("Copy Path Info"), window);
        copy_button->setObjectName(QStringLiteral("copy_button"));
        // The callback outlives this call, since show() below returns at once. Whatever it
        // captures must still be valid when the button is clicked.
        connect_guarded(copy_button, "Error in Copy Path Info", std::move(copy));
        buttons->addWidget(copy_button);
        buttons->addStretch(1);
        layout->addLayout(buttons);
        window->show();
    } catch (const std::exception& e) {
        const std::string said = console::spoken(e.what());
        console::line("Error showing SVG paths: " + said);
        context.dialogs.show_error(
            context.root, QStringLiteral("Error"),
            QStringLiteral("Failed to show SVG paths: ") + QString::fromStdString(said));
    }
}

// Null is treated as an empty list: the clipboard is still overwritten and the message still
// shown.
void copy_svg_paths(const PanelContext& context, const glass::SvgLoadResult* loaded) {
    // Declared const and before the reference, so that both branches are const lvalues of one type
    // and the vector is bound without a copy.
    const std::vector<glass::VectorPath> none;
    const auto& paths = loaded ? loaded->paths : none;
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QString::fromStdString(glass::svg_paths_copy_text(paths)));
    context.dialogs.show_info(context.root, QStringLiteral("Info"),
                              QStringLiteral("VectorPath information copied to clipboard!"));
}
