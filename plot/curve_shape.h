#pragma once

// The shape of the plot's curves in figures, for a student who cannot see them: where the
// ellipses and parabolas on the drawing meet, solved from their equations, and what the
// walk notes at each dot of the curve it goes along (a blend run's own figures are
// read from its steps: run_shape.h). Plain geometry in double precision, never read
// back from pixels.

#include "plot/curve_track.h"
#include "plot/curve_walk.h"
#include "plot/curves.h"
#include "plot/run_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace velmora::plot {

// One of the conics an activation draws, with the frame it was drawn in.
struct Conic {
    CurveKind kind; // Ellipse or Parabola
    CurveConstants constants;
    PlotFrame frame;
    // The same dots on the plot: an ellipse does not depend on the parabola's constants, nor
    // on the signs of its semi-axes; a parabola's dots do depend on the ellipse's.
    friend bool operator==(const Conic& a, const Conic& b)
    {
        if (a.kind != b.kind || a.frame != b.frame || a.constants.P1 != b.constants.P1)
            return false;
        const CurveConstants &c = a.constants, &d = b.constants;
        const bool sameEllipse =
            std::abs(c.Va) == std::abs(d.Va) && std::abs(c.Vb) == std::abs(d.Vb);
        return a.kind == CurveKind::Ellipse
                   ? sameEllipse
                   : sameEllipse && c.Vc == d.Vc && c.OX == d.OX && c.OY == d.OY;
    }
};

// Where two conics meet, solved from their equations: the points that both show on the
// plot, in order of x and then y. Empty when they do not meet, when they are one curve,
// or when either has collapsed (an ellipse with a zero semi-axis, a parabola with p 0).
std::vector<Point> meetingPoints(const Conic& a, const Conic& b);

// Whether a point of the conic is one of its dots on the plot: inside its frame, and for
// the parabola, whose dot at an angle is drawn only with the ellipse's dot of that angle,
// with the ellipse's point at the parabola point's angle inside the frame too.
bool shows(const Conic& conic, Point p);

// The parabola r = p / (1 - cos θ) about O' is the set of points with
// (y - OY)^2 = p^2 + 2 p (x - OX): its vertex is at (OX - p/2, OY) and it opens towards
// the sign of p, to the right for p > 0.
inline Point parabolaVertex(const CurveConstants& c)
{
    return {c.OX - c.Vc / 2.0, c.OY};
}

// The real roots of the polynomial c[0] + c[1] x + c[2] x^2 + ... within [from, to], in
// increasing order. Between the roots of its derivative it is monotone, so each piece
// holds at most one root, found by halving; a root where the derivative vanishes too (two
// curves that touch) is found at that root of the derivative, and counted once.
std::vector<double> realRoots(std::vector<double> c, double from, double to);

// The median distance between dots one after the other along the curve. Exact up to
// kExactSteps such distances; a longer curve (a blend run of many steps) is measured over
// kExactSteps of them spread evenly along it, first and last included, which follows the
// curve's run of step lengths from end to end as the whole would.
inline constexpr std::uint64_t kExactSteps = 65536;
double medianStep(const CurveTrack& track);

// What the walk notes of a dot, against the dot drawn before it: the rise in y, the
// distance when it is more than three times the curve's median step (a jump the ear
// should not miss), and whether the dot is the first or the last.
struct WalkCues {
    double rise = 0;
    std::optional<double> jump;
    bool first = false;
    bool last = false;
};

// The curve the walk goes along, the dot it stands on, and the curve's median step,
// measured the first time a cue needs it.
class WalkedCurve {
public:
    void set(CurveTrack track)
    {
        m_track = std::move(track);
        m_walk.reset(m_track.dots());
        m_median.reset();
    }
    const CurveTrack& track() const { return m_track; }
    std::optional<std::uint64_t> at() const { return m_walk.at(); }
    std::optional<std::uint64_t> move(WalkMove move) { return m_walk.move(move); }
    WalkCues cues(std::uint64_t index);

private:
    CurveTrack m_track;
    CurveWalk m_walk;
    std::optional<double> m_median;
};

} // namespace velmora::plot
