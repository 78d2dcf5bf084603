#pragma once

#include <limits>

namespace velmora {

// The user scale of a drawing area: scaleWidth units across widthPx device pixels and
// scaleHeight units down heightPx, origin at the top-left corner, y growing downwards.
// A position maps to a pixel with one multiply each way; a dot or line end at a position
// belongs to the pixel whose square contains it.
struct UserScale {
    float scaleWidth = 1;
    float scaleHeight = 1;
    double widthPx = 1;
    double heightPx = 1;

    double xFactor() const { return widthPx / scaleWidth; }
    double yFactor() const { return heightPx / scaleHeight; }
    friend bool operator==(const UserScale&, const UserScale&) = default;
};

// Rounds to single precision, as positions and scale sizes are held; beyond the largest
// single the result is an infinity of the same sign (as the rounding itself would give),
// NaN stays NaN.
constexpr float toSingle(double value)
{
    // From here on a double rounds to infinity: the largest single plus half its step.
    constexpr double kOverflow = 0x1.ffffffp127;
    if (value >= kOverflow)
        return std::numeric_limits<float>::infinity();
    if (value <= -kOverflow)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// The scale height for a scale width and a height-to-width ratio, so that a unit is as long
// down as across once the ratio is the area's: the product taken in double precision and
// held as a single.
constexpr float heightFor(float scaleWidth, double incr)
{
    return toSingle(static_cast<double>(scaleWidth) * incr);
}

} // namespace velmora
