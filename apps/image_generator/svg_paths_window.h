#pragma once

#include <functional>

#include "panel_context.h"
#include "svg/svg_import.h"

// The "SVG Vector Paths" window: the paths of a load as text, with Close and
// "Copy Path Info" (which runs `copy`). Without a load that found a path, a
// warning says to select a file first.
void show_svg_paths_window(const PanelContext& context, const glass::SvgLoadResult* loaded,
                           std::function<void()> copy);

// Puts the paths of `loaded` (none without a load) on the clipboard and says so.
void copy_svg_paths(const PanelContext& context, const glass::SvgLoadResult* loaded);
