#pragma once

#include <QPointer>
#include <cstddef>
#include <functional>
#include <string>

#include "svg/svg_import.h"

class QComboBox;
class QListWidget;
class QWidget;

// What of the Load SVG panel's drawing is the glass: "Path:", the whole
// drawing ("All paths") or one of its paths; and the "Elements:" and "Layer:"
// row, every element of the drawing to tick (its number, element and id,
// with a small picture of it) and the Inkscape layers to choose from. What is
// ticked, in the layer chosen, is the glass together, in place of the one
// path of "Path:".
class SvgElementChoice {
public:
    // `path_chosen` gets the row chosen in "Path:" (0 for all paths, else the
    // path's number); `ticked` the ticked numbers as a recipe names them
    // ("2,5-7"); `layer_chosen` the layer chosen (empty for any layer).
    SvgElementChoice(std::function<void(int)> path_chosen, std::function<void(const std::string&)> ticked,
                     std::function<void(const std::string&)> layer_chosen);

    // Builds "Path:"'s list inside `row`; its parent places it.
    QComboBox* show_paths(QWidget* row);
    // Builds the Elements and Layer row inside `panel`; its parent places it.
    QWidget* show(QWidget* panel);
    // The paths of `drawing` in "Path:", all of them or the path `chosen`
    // (0-based) chosen; the writes tell no one. A selector of a few hundred
    // thousand entries would take the window minutes to build, so the list
    // stops at svg_report_limit; glassgen's --path reaches every path.
    void fill_paths(const glass::SvgLoadResult& drawing, bool all, std::size_t chosen);
    // Shows `row` as chosen in "Path:" without telling anyone.
    void show_path_chosen(int row);
    // The elements of `drawing`, those in `elements` ticked, and its layers
    // with `layer` chosen; the writes tell no one.
    void fill(const glass::SvgLoadResult& drawing, const std::string& elements, const std::string& layer);

    QPointer<QComboBox> paths;
    QPointer<QListWidget> list;
    QPointer<QComboBox> layers;

private:
    std::function<void(int)> path_chosen_;
    std::function<void(const std::string&)> ticked_;
    std::function<void(const std::string&)> layer_chosen_;
};
