#pragma once

// Where the ellipses and parabolas on the drawing meet, for a student who cannot see them:
// solved from their equations, in double precision, never read back from pixels.

#include "curves/curves.h"
#include "curves/plot_drawing.h"
#include "explore/curve_track.h"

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

// The real roots of the polynomial c[0] + c[1] x + c[2] x^2 + ... within [from, to], in
// increasing order. Between the roots of its derivative it is monotone, so each piece
// holds at most one root, found by halving; a root where the derivative vanishes too (two
// curves that touch) is found at that root of the derivative, and counted once.
std::vector<double> realRoots(std::vector<double> c, double from, double to);

// How far a point lies from the conic's whole curve, solved from its equation; infinite for
// a collapsed conic, which has no curve to be near.
double distanceTo(const Conic& conic, Point p);
// The conic's equation at a point, zero on the curve: its sign tells the two sides apart,
// and a change of sign between two points says that the curve lies between them.
double sideOf(const Conic& conic, Point p);

// The two conics an activation drew.
Conic ellipseOf(const FrameRecord& curves);
Conic parabolaOf(const FrameRecord& curves);

} // namespace velmora::plot
