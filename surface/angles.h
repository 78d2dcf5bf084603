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

// Every angle of a turn in tenths of a degree, for a range-for: 0, 0.1, 0.2, ... The angle
// is advanced by repeated addition in double precision, never computed from a count: its
// rounding is what the loop's end depends on. After 3600 additions it stands at
// 360.00000000001336, past 360, so there are 3600 angles, the last 359.90000000001334, and
// the angle of 360 degrees (the same point as 0) does not come again. The loop's body stays
// in the caller, where the sine and cosine of one angle are taken once for all its uses.
class TenthsOfDegree {
public:
    struct End {};
    class Angle {
    public:
        double operator*() const { return m_angle; }
        Angle& operator++()
        {
            m_angle += kTenthOfDegree;
            return *this;
        }
        bool operator!=(End) const { return m_angle <= kFullTurn; }

    private:
        double m_angle = 0;
    };

    Angle begin() const { return {}; }
    End end() const { return {}; }
};

inline constexpr TenthsOfDegree tenthsOfDegree()
{
    return {};
}

} // namespace velmora
