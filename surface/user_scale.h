#pragma once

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
};

} // namespace velmora
