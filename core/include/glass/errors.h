#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace glass {

// A failure that carries the message shown to the user.
class GlassError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value the glass buffer cannot hold: an offset outside -128..127 or a
// size outside 0..65535. Such values are refused, never clamped.
class RangeError : public GlassError {
public:
    using GlassError::GlassError;

    // A refused offset, truncated toward zero, so a window can say how far
    // the glass is beyond the format.
    RangeError(const std::string& message, double offset) : GlassError(message), offset_(offset) {}

    // The refused offset; nothing for a refused size.
    std::optional<double> offset() const { return offset_; }

private:
    std::optional<double> offset_;
};

}  // namespace glass
