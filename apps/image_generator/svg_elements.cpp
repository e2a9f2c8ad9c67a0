/*
 * Turns a loaded drawing into the rows of the path, element and layer lists, and turns what the
 * designer picks there back into a row number, a text of number ranges or a layer name for the
 * callbacks. The widgets are built first and filled afterwards; a fill whose widget is not there
 * skips it. Fills block the signals of the widget they write, so that only the designer's actions
 * reach the callbacks. Rows number the elements from 1, while the drawing's vectors count from 0.
 */
#include "svg_elements.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <algorithm>
#include <cmath>

#include "feedback.h"
#include "glass_ui/guard.h"
#include "svg/svg_choice.h"
#include "widgets.h"

namespace {

// A small picture of an element: its outline filled by its rule, fitted into
// `side` pixels; none for an outline of more points than a list should draw.
QIcon element_icon(const glass::VectorPath& path, const glass::SvgElement& element, int side) {
    if (path.count_points() > 20000) {
        return {};
    }
    // The rings share one path so that the fill rule works across them and an inner ring can cut a
    // hole; drawn one by one they would simply cover each other.
    QPainterPath outline;
    outline.setFillRule(element.fill_rule == glass::FillRule::evenodd ? Qt::OddEvenFill : Qt::WindingFill);
    for (const std::vector<glass::Point>& ring : path.get_rings()) {
        QPolygonF polygon;
        for (const glass::Point& p : ring) {
            polygon << QPointF(p.x, p.y);
        }
        outline.addPolygon(polygon);
        outline.closeSubpath();
    }
    const QRectF box = outline.boundingRect();
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    // An outline without area, such as a horizontal line, or with infinite extents gets a
    // transparent picture; past this check the divisor of the fit is positive and finite.
    if (box.isEmpty() || !std::isfinite(box.width()) || !std::isfinite(box.height())) {
        return QIcon(picture);
    }
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The longer side spans side - 2 pixels, which leaves one pixel free at each edge: at side 20
    // a box of 90 by 45 gets the factor 0.2 and is drawn 18 by 9.
    const double fit = (side - 2) / std::max(box.width(), box.height());
    // The transform set last applies first: the box's centre moves to the origin, is scaled there,
    // then goes to the middle of the picture.
    painter.translate(side / 2.0, side / 2.0);
    painter.scale(fit, fit);
    painter.translate(-box.center());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 40, 40));
    painter.drawPath(outline);
    return QIcon(picture);
}

}  // namespace

SvgElementChoice::SvgElementChoice(std::function<void(int)> path_chosen,
                                   std::function<void(const std::string&)> ticked,
                                   std::function<void(const std::string&)> layer_chosen)
    : path_chosen_(std::move(path_chosen)),
      ticked_(std::move(ticked)),
      layer_chosen_(std::move(layer_chosen)) {}

QComboBox* SvgElementChoice::show_paths(QWidget* row) {
    paths = new QComboBox(row);
    paths->setObjectName(QStringLiteral("svg_path_combo"));
    paths->setMinimumContentsLength(28);
    paths->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Qt emits activated for the user's choice only, also when the current row is chosen again,
    // and not for setCurrentIndex.
    QObject::connect(paths, &QComboBox::activated, paths, [this](int index) {
        glass::ui::run_guarded("Error in Path", [this, index] { path_chosen_(index); });
    });
    return paths;
}

void SvgElementChoice::fill_paths(const glass::SvgLoadResult& drawing, bool all, std::size_t chosen) {
    // The QPointer is null until the row is built and again once Qt has deleted the widget with
    // its panel.
    if (!paths) {
        return;
    }
    const QSignalBlocker quiet(paths);
    paths->clear();
    paths->addItem(QStringLiteral("All paths"));
    const std::size_t shown = std::min(drawing.elements.size(), glass::svg_report_limit);
    for (std::size_t i = 0; i < shown; ++i) {
        paths->addItem(QString::number(i + 1) + QStringLiteral(": ") +
                       panel_widgets::q(glass::svg_element_label(drawing.elements[i])));
    }
    if (shown < drawing.elements.size()) {
        paths->addItem(QStringLiteral("... and %1 more (glassgen svg --path N)")
                           .arg(Feedback::grouped(drawing.elements.size() - shown)));
        // This last row only tells how many paths have no row, so it must not be choosable as a
        // path. It stands at shown + 1 because row 0 is "All paths".
        if (auto* model = qobject_cast<QStandardItemModel*>(paths->model())) {
            model->item(static_cast<int>(shown) + 1)->setEnabled(false);
        }
    }
    paths->setCurrentIndex(all ? 0 : static_cast<int>(chosen) + 1);
    paths->setEnabled(!drawing.elements.empty());
}

void SvgElementChoice::show_path_chosen(int row) {
    if (paths && paths->currentIndex() != row) {
        const QSignalBlocker quiet(paths);
        paths->setCurrentIndex(row);
    }
}

QWidget* SvgElementChoice::show(QWidget* panel) {
    auto* several_row = new QWidget(panel);
    auto* several_layout = new QHBoxLayout(several_row);
    several_layout->setContentsMargins(0, 5, 0, 0);
    several_layout->addWidget(new QLabel(QStringLiteral("Elements:"), several_row), 0, Qt::AlignTop);
    list = new QListWidget(several_row);
    list->setObjectName(QStringLiteral("svg_elements_list"));
    list->setToolTip(
        QStringLiteral("Tick several elements to make one glass of them together, in place of Path"));
    list->setFixedSize(320, 90);
    list->setIconSize(QSize(20, 20));
    several_layout->addWidget(list);
    several_layout->addSpacing(10);
    several_layout->addWidget(new QLabel(QStringLiteral("Layer:"), several_row), 0, Qt::AlignTop);
    layers = new QComboBox(several_row);
    layers->setObjectName(QStringLiteral("svg_layer_combo"));
    layers->setMinimumContentsLength(14);
    several_layout->addWidget(layers, 0, Qt::AlignTop);
    several_layout->addStretch(1);
    QObject::connect(list, &QListWidget::itemChanged, list, [this] {
        glass::ui::run_guarded("Error in Elements", [this] {
            // The ticked numbers, runs of them as ranges: "2,5-7".
            std::string text;
            for (int row = 0; row < list->count(); ++row) {
                if (list->item(row)->checkState() != Qt::Checked) {
                    continue;
                }
                // With the 0-based rows 1, 4, 5 and 6 ticked, row 1 gives "2"; at row 4 the run
                // reaches row 6 and adds ",5-7". The outer loop then resumes after the run's last
                // row.
                int last = row;
                while (last + 1 < list->count() && list->item(last + 1)->checkState() == Qt::Checked) {
                    ++last;
                }
                text += text.empty() ? "" : ",";
                text += std::to_string(row + 1);
                if (last > row) {
                    text += "-";
                    text += std::to_string(last + 1);
                }
                row = last;
            }
            ticked_(text);
        });
    });
    QObject::connect(layers, &QComboBox::activated, layers, [this](int index) {
        glass::ui::run_guarded("Error in Layer", [this, index] {
            // Row 0 is told as an empty name, so its caption is not taken for the name of a layer.
            layer_chosen_(index <= 0 ? std::string() : layers->itemText(index).toStdString());
        });
    });
    return several_row;
}

void SvgElementChoice::fill(const glass::SvgLoadResult& drawing, const std::string& elements,
                            const std::string& layer) {
    if (list) {
        // Setting an item's icon, flags or check state emits itemChanged, which would report the
        // half-filled list as the designer's ticks.
        const QSignalBlocker quiet(list);
        list->clear();
        // A text that does not parse leaves every row unticked.
        const std::optional<glass::SvgChoiceList> ticked = glass::parse_svg_choice_list(elements);
        const std::size_t shown = std::min(drawing.elements.size(), glass::svg_report_limit);
        for (std::size_t i = 0; i < shown; ++i) {
            auto* item =
                new QListWidgetItem(QString::number(i + 1) + QStringLiteral(": ") +
                                        panel_widgets::q(glass::svg_element_label(drawing.elements[i])),
                                    list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            if (i < drawing.paths.size()) {
                item->setIcon(element_icon(drawing.paths[i], drawing.elements[i], 20));
            }
            const auto number = static_cast<long long>(i) + 1;
            // Both ends of a range count, in numbers from 1: the pair 5 and 7 ticks rows 4, 5 and
            // 6.
            const bool on = ticked && std::ranges::any_of(ticked->ranges,
                                                          [number](const std::pair<long long, long long>& r) {
                                                              return r.first <= number && number <= r.second;
                                                          });
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
        list->setEnabled(!drawing.elements.empty());
    }
    if (layers) {
        const QSignalBlocker quiet(layers);
        layers->clear();
        layers->addItem(QStringLiteral("Any layer"));
        // Each name once, in the order of first appearance, gathered from all the elements, also
        // those beyond the rows shown above.
        std::vector<std::string> names;
        for (const glass::SvgElement& element : drawing.elements) {
            for (const std::string& name : element.details().layers) {
                if (std::ranges::find(names, name) == names.end()) {
                    names.push_back(name);
                }
            }
        }
        for (const std::string& name : names) {
            layers->addItem(QString::fromStdString(name));
        }
        // A layer this drawing does not have shows as "Any layer"; the caller's own value stays as
        // it is.
        const int at = layers->findText(QString::fromStdString(layer));
        layers->setCurrentIndex(layer.empty() || at < 0 ? 0 : at);
        layers->setEnabled(!names.empty());
    }
}
