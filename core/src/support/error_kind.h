#pragma once

#include <exception>
#include <new>

#include "glass/errors.h"

namespace glass::detail {

// The kind of a caught error, for the trace line of a failed rendering.
inline const char* error_kind(const std::exception& e) {
    if (dynamic_cast<const RangeError*>(&e) != nullptr) {
        return "glass::RangeError";
    }
    if (dynamic_cast<const GlassError*>(&e) != nullptr) {
        return "glass::GlassError";
    }
    if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) {
        return "std::bad_alloc";
    }
    return "std::exception";
}

}  // namespace glass::detail
