#pragma once

// Small pieces the path panels share.

#include <QPushButton>
#include <functional>
#include <optional>
#include <string>

#include "glass/glass_buffer.h"
#include "shape_panel.h"

// A stored path glass is dragged by the size its own header gives.
std::optional<DragTarget> header_sized_target(const std::optional<glass::GlassBuffer>& glass,
                                              std::function<void()> recompose);

// "{what} needs an offset of {offset}; the glass format allows -128..127. {lower}"
std::string offset_advice(const std::string& what, double offset, const char* lower);

// A button whose action runs guarded: an error is reported, never thrown on.
void connect_guarded(QPushButton* button, const char* context, std::function<void()> action);
