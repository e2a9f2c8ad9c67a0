#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "svg/svg_import.h"

class Feedback;
class QFileSystemWatcher;

// The Load SVG panel's artwork file: read, and followed on disk.

// Follows the file itself and its folder, so that a file deleted and written
// again (or replaced by an editor that saves that way) is read again.
class SvgFollow {
public:
    // `held` names the file the panel holds now (empty for none); `changed`
    // is told when that file may have been written again.
    SvgFollow(std::function<std::string()> held, std::function<void()> changed);
    ~SvgFollow();

    // Follows `file` and its folder in place of what was followed.
    void follow(const std::string& file);
    // Follows `file` again when it is back on disk and not followed: an
    // editor that saves by replacing the file ends the watch of the old one.
    void follow_again(const std::string& file);

private:
    void folder_changed();

    std::function<std::string()> held_;
    std::function<void()> changed_;
    std::unique_ptr<QFileSystemWatcher> watcher_;
};

// "1 <text>, 2 <image>": what a viewer draws and the glass leaves out.
std::string left_out_text(const glass::SvgLoadResult& loaded);

// Why a file without a drawable makes no glass: "art.svg: nothing to draw
// as glass: 1 <text>; turn text into paths in the editor".
QString nothing_to_draw(const std::string& file, const glass::SvgLoadResult& loaded);

// Reads `file` into `loaded`, its lines told to the console; false, with
// the reason in `error` and told to the console, when it cannot be read.
bool read_svg(const std::string& file, glass::SvgLoadResult& loaded, std::string& error);

// Reads `file` again after a change on disk into `loaded`, its lines told to
// the console; false, with the status bar saying why and `kept` ending the
// sentence, when it cannot be read or has nothing to draw.
bool reread_svg(const std::string& file, Feedback& feedback, const QString& kept,
                glass::SvgLoadResult& loaded);

// The path of `after` that is the path `chosen` of `before`: the one of the
// same id, else the same number, else the first.
std::size_t same_path(const glass::SvgLoadResult& before, std::size_t chosen,
                      const glass::SvgLoadResult& after);
