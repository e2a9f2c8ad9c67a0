#pragma once

#include <QPointer>
#include <functional>
#include <string>

#include "svg/svg_import.h"

class QComboBox;
class QListWidget;
class QWidget;

// The "Elements:" and "Layer:" row of the Load SVG panel: every element of
// the drawing to tick (its number, element and id, with a small picture of
// it), and the Inkscape layers to choose from. What is ticked, in the layer
// chosen, is the glass together, in place of the one path of "Path:".
class SvgElementChoice {
public:
    // `ticked` gets the ticked numbers as a recipe names them ("2,5-7"),
    // `layer_chosen` the layer chosen (empty for any layer).
    SvgElementChoice(std::function<void(const std::string&)> ticked,
                     std::function<void(const std::string&)> layer_chosen);

    // Builds the row inside `panel`; its parent places it.
    QWidget* show(QWidget* panel);
    // The elements of `drawing`, those in `elements` ticked, and its layers
    // with `layer` chosen; the writes tell no one.
    void fill(const glass::SvgLoadResult& drawing, const std::string& elements, const std::string& layer);

    QPointer<QListWidget> list;
    QPointer<QComboBox> layers;

private:
    std::function<void(const std::string&)> ticked_;
    std::function<void(const std::string&)> layer_chosen_;
};
