#pragma once

// The geometry of the plot window, apart from any window: the plot frame, the ellipse and
// the parabola of the angle loop, the blend steps between them and the cadence of the
// level lines. The window hands what these give to its drawing surface.
//
// Curve points are in user units from the plot centre with y upwards, computed in double
// precision; the degree factor and the plot centre are single precision, as are the
// positions handed to the surface.

#include "curves/repeated_sum.h"
#include "surface/angles.h"
#include "surface/user_scale.h"

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

namespace velmora::plot {

// Degrees to radians, held in single precision; rounding to a single.
using velmora::degreeFactor;
using velmora::toSingle;

struct Point {
    double x, y;
    friend bool operator==(const Point&, const Point&) = default;
};

// A position of the window's user scale, x to the right and y downwards.
struct Position {
    float x, y;
    friend bool operator==(const Position&, const Position&) = default;
};

// The plot centre (CX, CY), half the scale each way, which is also the half-extent of the
// drawing area: a point whose distance from the centre exceeds it cannot be seen.
struct PlotFrame {
    float CX = 0;
    float CY = 0;

    static PlotFrame forScale(float scaleWidth, float scaleHeight)
    {
        return {scaleWidth / 2.0f, scaleHeight / 2.0f};
    }

    // A point on the edge passes; NaN never does.
    bool contains(Point p) const
    {
        return std::abs(p.x) <= static_cast<double>(CX) && std::abs(p.y) <= static_cast<double>(CY);
    }

    // The window's y grows downwards, the curves' upwards.
    Position toDrawing(Point p) const
    {
        return {toSingle(static_cast<double>(CX) + p.x), toSingle(static_cast<double>(CY) - p.y)};
    }
    friend bool operator==(const PlotFrame&, const PlotFrame&) = default;
};

// The two dotted axes through O' (lines across the whole scale), drawn at these.
inline float axisThroughOriginX(const PlotFrame& frame, double OX)
{
    return toSingle(static_cast<double>(frame.CX) + OX);
}
inline float axisThroughOriginY(const PlotFrame& frame, double OY)
{
    return toSingle(static_cast<double>(frame.CY) - OY);
}

// The ellipse centred on the plot centre, semi-axis Va along x and Vb along y, at an
// angle in degrees.
inline Point ellipsePoint(double Va, double Vb, double degrees, float P1)
{
    const double radians = static_cast<double>(P1) * degrees;
    return {Va * std::cos(radians), Vb * std::sin(radians)};
}

// The parabola r = p / (1 - cos θ) about its focus O', at a polar angle in degrees. Where
// the cosine is 1 (θ = 0, or near enough) the point lies at infinity: none.
inline std::optional<Point> parabolaPoint(double Vc, double OX, double OY, double degrees, float P1)
{
    const double radians = static_cast<double>(P1) * degrees;
    const double c = std::cos(radians);
    if (1.0 - c == 0.0)
        return std::nullopt;
    const double r = Vc / (1.0 - c);
    return Point{OX + r * c, OY + r * std::sin(radians)};
}

// The constants of the angle loop: ellipse semi-axes, parabola parameter, O'.
struct CurveConstants {
    double Va = 0, Vb = 0, Vc = 0, OX = 0, OY = 0;
    float P1 = degreeFactor();
    friend bool operator==(const CurveConstants&, const CurveConstants&) = default;
};

template <typename V>
concept CurveVisitor = requires(V visitor, Point p)
{
    visitor.ellipseDot(p);
    visitor.parabolaDot(p);
};

// One pass of the angle loop at θ degrees: the ellipse dot when the ellipse point lies
// inside the frame, and then the parabola dot of the same angle when that point exists and
// lies inside the frame too: an ellipse point outside hides both.
template <CurveVisitor Visitor>
inline void tracePass(const CurveConstants& k, const PlotFrame& frame, double theta,
                      Visitor& visitor)
{
    const Point ellipse = ellipsePoint(k.Va, k.Vb, theta, k.P1);
    if (!frame.contains(ellipse))
        return;
    // Both points of the angle before the visitor's call, so that the compiler takes their
    // sine and cosine once (docs/performance.md).
    const std::optional<Point> parabola = parabolaPoint(k.Vc, k.OX, k.OY, theta, k.P1);
    visitor.ellipseDot(ellipse);
    if (parabola && frame.contains(*parabola))
        visitor.parabolaDot(*parabola);
}

// The angle loop: 3600 passes, θ = 0, 0.1, ... a tenth of a degree apart (carrying the
// repeated sum's rounding, so it never reaches 360).
template <CurveVisitor Visitor>
void traceCurves(const CurveConstants& k, const PlotFrame& frame, Visitor&& visitor)
{
    for (const double theta : tenthsOfDegree())
        tracePass(k, frame, theta, visitor);
}

// A step function may return false to end the run early (the user cancelled it).
template <class F, class... Args> bool carryOn(F& f, Args&&... args)
{
    if constexpr (std::is_same_v<std::invoke_result_t<F&, Args...>, bool>)
        return f(std::forward<Args>(args)...);
    else {
        f(std::forward<Args>(args)...);
        return true;
    }
}

// The step numbers first, first + 1, ... up to last. The counter is a double, so past 2^53
// adding 1 no longer moves it: the steps end there instead of repeating one number
// forever. A NaN or a last below first gives no step. Returns how many steps were taken,
// a step that ended the run not counted; read off the counter, which the loop has anyway.
template <std::invocable<double> Step>
std::uint64_t forEachStep(double first, double last, Step&& step)
{
    double k = first;
    while (k <= last) {
        if (!carryOn(step, k))
            break;
        const double next = k + 1.0;
        if (next == k)
            return static_cast<std::uint64_t>(k - first) + 1;
        k = next;
    }
    return k > first ? static_cast<std::uint64_t>(k - first) : 0;
}

// The constants of a blend run: those of the curves, and BETA0, BETA1 and BETAn.
struct BlendConstants {
    double Va = 0, Vb = 0, Vc = 0;
    double AF0 = 0, AF1 = 0, AFn = 0;
    double OX = 0, OY = 0;
    float P1 = degreeFactor();

    // Weight angle step and parabola angle step, in degrees.
    double EDIF() const { return 90.0 / AF0; }
    double DIF() const { return (AFn - AF1) / AF0; }
};

// Where a blend step ended.
enum class StepEnd : std::uint8_t {
    NoParabola,   // cos β is 1: the parabola point is at infinity
    OutsideFrame, // the blend point fails the frame test
    Drawn,        // the blend point is to be drawn
};

// One step of a blend run. The parabola point, the weight and the blend point are NaN in a
// step that ended for want of a parabola point.
struct BlendStep {
    double k;    // step number, also the ellipse angle in degrees
    double E1;   // weight angle, degrees
    double beta; // parabola angle, degrees
    Point ellipse;
    Point parabola;
    double t; // weight: 0 at the ellipse point, 1 at the parabola point
    Point blend;
    StepEnd end;
};

// A visitor that returns bool ends the run when it returns false.
template <typename V>
concept BlendVisitor = std::invocable<V, const BlendStep&>;

// The blend step numbered k, with the weight angle E1 that the run has reached there and
// the run's parabola angle step DIF: the ellipse point at the angle k, the parabola point
// at β = BETA1 + DIF k, and the point on the segment between them at the weight sin E1.
// The parabola point, the weight and the blend point are NaN where cos β is 1.
inline BlendStep blendStep(const BlendConstants& c, const PlotFrame& frame, double DIF, double k,
                           double E1)
{
    const double P1 = c.P1;
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const double cE = std::cos(P1 * k);
    const double sE = std::sin(P1 * k);
    const double beta = c.AF1 + DIF * k;
    const double cB = std::cos(P1 * beta);
    const double sB = std::sin(P1 * beta);
    BlendStep step{
        k, E1, beta, {cE * c.Va, sE * c.Vb}, {kNaN, kNaN}, kNaN, {kNaN, kNaN}, StepEnd::NoParabola};
    if (1.0 - cB == 0.0)
        return step;
    step.parabola = {c.OX + (c.Vc * cB) / (1.0 - cB), c.OY + (c.Vc * sB) / (1.0 - cB)};
    step.t = std::sin(P1 * E1);
    step.blend = {step.t * (step.parabola.x - step.ellipse.x) + step.ellipse.x,
                  step.t * (step.parabola.y - step.ellipse.y) + step.ellipse.y};
    step.end = frame.contains(step.blend) ? StepEnd::Drawn : StepEnd::OutsideFrame;
    return step;
}

// The blend step numbered k of a run, computed on its own and bit for bit the run's: its
// weight angle is the sum of k + 1 additions of EDIF, rounded at each as the run adds it.
inline BlendStep blendStepAt(const BlendConstants& c, const PlotFrame& frame, double k)
{
    return blendStep(c, frame, c.DIF(), k,
                     repeatedSum(0.0, c.EDIF(), static_cast<std::uint64_t>(k) + 1));
}

// The blend run: one step for every whole number k from 0 to BETA0. The ellipse point is
// at the angle k, the parabola point at β from BETA1 in equal steps towards BETAn, and the
// blend point on the segment between them at the weight sin E1. The weight angle grows
// before it is used, even in a step without a parabola point, so the first step already
// leaves the ellipse and the last falls back a little from the parabola.
struct BlendRunEnd {
    double E1;           // the weight angle of the last step (0 when there is none)
    std::uint64_t steps; // the steps the visitor took, 0 upwards
};
template <BlendVisitor Visitor>
BlendRunEnd traceBlend(const BlendConstants& c, const PlotFrame& frame, Visitor&& visitor)
{
    const double EDIF = c.EDIF();
    const double DIF = c.DIF();
    double E1 = 0;
    const std::uint64_t steps = forEachStep(0.0, c.AF0, [&](double k) {
        E1 = E1 + EDIF;
        return carryOn(visitor, blendStep(c, frame, DIF, k, E1));
    });
    return {E1, steps};
}

// The same run taken up again at step first (a whole number), each step bit for bit the
// run's: the weight angle starts from the sum the run had reached before it. The steps
// counted in the end are those from first.
template <BlendVisitor Visitor>
BlendRunEnd traceBlendFrom(const BlendConstants& c, const PlotFrame& frame, double first,
                           Visitor&& visitor)
{
    const double EDIF = c.EDIF();
    const double DIF = c.DIF();
    double E1 = repeatedSum(0.0, EDIF, static_cast<std::uint64_t>(first));
    const std::uint64_t steps = forEachStep(first, c.AF0, [&](double k) {
        E1 = E1 + EDIF;
        return carryOn(visitor, blendStep(c, frame, DIF, k, E1));
    });
    return {E1, steps};
}

// The level lines of a run come at every fifth drawn dot: the 5th, 10th, 15th, ...
// Counted over drawn dots only, so steps that draw nothing push the lines to later steps.
class LevelLineCadence {
public:
    LevelLineCadence() = default;
    // Taken up again after that many drawn dots.
    explicit LevelLineCadence(std::uint64_t dotsBefore) : m_count(static_cast<int>(dotsBefore % 5))
    {
    }
    // Called at every drawn dot: true when this dot gets a level line.
    bool atDrawnDot()
    {
        if (m_count == 4) {
            m_count = 0;
            return true;
        }
        ++m_count;
        return false;
    }
    // Whether the drawn dot of that index, counted from 0 over the run's drawn dots, got one.
    static bool atDotIndex(std::uint64_t index) { return index % 5 == 4; }

private:
    int m_count = 0;
};

// The parabola r = p / (1 - cos θ) about O' is the set of points with
// (y - OY)^2 = p^2 + 2 p (x - OX): its vertex is at (OX - p/2, OY) and it opens towards
// the sign of p, to the right for p > 0.
inline Point parabolaVertex(const CurveConstants& c)
{
    return {c.OX - c.Vc / 2.0, c.OY};
}

} // namespace velmora::plot
