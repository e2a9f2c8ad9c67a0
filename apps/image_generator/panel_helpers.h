#pragma once

// Small pieces the path panels share.

#include <QPushButton>
#include <functional>
#include <optional>
#include <string>

#include "glass/glass_buffer.h"
#include "glass/glass_recipe.h"
#include "shape_panel.h"

// A stored path glass is dragged by the size its own header gives.
std::optional<DragTarget> header_sized_target(const std::optional<glass::GlassBuffer>& glass,
                                              std::function<void()> recompose);

// "{what} needs an offset of {offset}; the glass format allows -128..127. {lower}"
std::string offset_advice(const std::string& what, double offset, const char* lower);

// A stop of make_glass for a value the generators refuse or the glass
// format cannot hold, thrown as the error the window reports through its
// guards (RangeError with the offset, else GlassError), so each panel's
// describe_failure turns it into its advice. A stop for what the recipe holds
// is the panel's to show, and is not thrown.
void throw_refusal(const glass::Stopped& stopped);

// A button whose action runs guarded: an error is reported, never thrown on.
void connect_guarded(QPushButton* button, const char* context, std::function<void()> action);
