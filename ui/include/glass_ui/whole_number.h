#pragma once

#include "support/text_number.h"

namespace glass::ui {

// The windows read their size fields with core's whole-number reader.
using glass::read_whole_number;

}  // namespace glass::ui
