#pragma once

namespace velmora {

// The angle loops of the calibration figure and of the plot's curves, and the factor that
// turns their degrees into radians.

// An angle in degrees times this, in double precision, gives the radians its sine and
// cosine are taken of. Held in single precision (0.01745329238), so sin 90 is 1 - 1.1e-16
// rather than 1.
inline constexpr float degreeFactor()
{
    return 3.1415927f / 180.0f;
}

inline constexpr double kTenthOfDegree = 0.1;
inline constexpr double kFullTurn = 360;

// Hands visit every angle of a turn in tenths of a degree: 0, 0.1, 0.2, ... The angle is
// advanced by repeated addition in double precision, never computed from a count: its
// rounding is what the loop's end depends on. After 3600 additions it stands at
// 360.00000000001336, past 360, so there are 3600 angles, the last 359.90000000001334, and
// the angle of 360 degrees (the same point as 0) is not visited again.
template <class Visit> void forEachTenthOfDegree(Visit&& visit)
{
    for (double angle = 0; angle <= kFullTurn; angle += kTenthOfDegree)
        visit(angle);
}

} // namespace velmora
