/*
 * Works out a blend run's extremes, widest step and conic crossings by computing its dots again
 * from the constants and the drawn steps, so no list of dots is kept. For the shape, one reader
 * object gathers the best dots so far; a long run gets a coarse pass first and then a dense pass
 * around what that found, so the order of the two matters. The crossings come from a separate
 * single pass that watches for the conic's side changing from one dot read to the next.
 */
#include "explore/run_shape.h"

#include <algorithm>
#include <cmath>

namespace velmora::plot {

namespace {

// The figures of the dots read so far, in any order.
class ShapeReading {
public:
    // Needs at least one drawn dot, since the first and the last are read here; shapeOf returns
    // early for an empty run.
    ShapeReading(const BlendConstants& c, const PlotFrame& frame, const DrawnSteps& drawn)
        : m_c(c), m_frame(frame), m_drawn(drawn)
    {
        m_shape.dots = drawn.count();
        m_shape.first = dot(0);
        m_shape.last = dot(m_shape.dots - 1);
        // Starting from a real dot, not from zeros, keeps a run that lies wholly above or below
        // the axis from reporting a false extreme at 0.
        m_shape.highest = m_shape.lowest = m_minX = m_maxX = m_shape.first;
    }

    ShapeDot dot(std::uint64_t index) const
    {
        const double k = m_drawn.at(index);
        return {index, k, blendStepAt(m_c, m_frame, k).blend};
    }

    void take(const ShapeDot& d)
    {
        // Ties go to the lower index, so dots may be read twice or out of order with the same
        // result: if dot 9 holds the highest y of 5 and dot 4 also has 5, dot 4 replaces it.
        // Minima use the same test with the sign turned.
        const auto before = [&](double a, double b, const ShapeDot& than) {
            return a > b || (a == b && d.index < than.index);
        };
        if (before(d.at.y, m_shape.highest.at.y, m_shape.highest))
            m_shape.highest = d;
        if (before(-d.at.y, -m_shape.lowest.at.y, m_shape.lowest))
            m_shape.lowest = d;
        if (before(-d.at.x, -m_minX.at.x, m_minX))
            m_minX = d;
        if (before(d.at.x, m_maxX.at.x, m_maxX))
            m_maxX = d;
    }
    // The step from the dot before this one.
    void takeStep(const ShapeDot& from, const ShapeDot& to)
    {
        const double dx = to.at.x - from.at.x;
        const double dy = to.at.y - from.at.y;
        const double squared = dx * dx + dy * dy;
        // Squared lengths order the steps as the lengths would, without a root. If no step has any
        // length, widestTo keeps its default index 0.
        if (squared > m_shape.widestSquared ||
            (squared == m_shape.widestSquared && to.index < m_shape.widestTo.index)) {
            m_shape.widestSquared = squared;
            m_shape.widestTo = to;
        }
    }
    // Every dot from first to last, and the steps between them.
    void takeAll(std::uint64_t first, std::uint64_t last)
    {
        ShapeDot previous = dot(first);
        take(previous);
        for (std::uint64_t i = first + 1; i <= last; ++i) {
            const ShapeDot next = dot(i);
            take(next);
            takeStep(previous, next);
            previous = next;
        }
    }
    // Every dot within reach of each figure found.
    void takeAround(std::uint64_t reach)
    {
        const std::uint64_t last = m_shape.dots - 1;
        // The five indices are copied before the loop starts, so a figure that moves during the
        // reading does not shift the ranges still to come.
        for (const std::uint64_t at : {m_shape.highest.index, m_shape.lowest.index, m_minX.index,
                                       m_maxX.index, m_shape.widestTo.index})
            takeAll(at > reach ? at - reach : 0, std::min(last, at + reach));
    }

    RunShape shape() const
    {
        RunShape shape = m_shape;
        shape.minX = m_minX.at.x;
        shape.maxX = m_maxX.at.x;
        return shape;
    }

private:
    // Held by reference: the reader must not outlive the arguments of shapeOf.
    const BlendConstants& m_c;
    const PlotFrame& m_frame;
    const DrawnSteps& m_drawn;
    RunShape m_shape;
    // Kept as whole dots, because ties and takeAround need their indices; shape() passes on only
    // the x.
    ShapeDot m_minX, m_maxX;
};

} // namespace

RunShape shapeOf(const BlendConstants& c, const PlotFrame& frame, const DrawnSteps& drawn)
{
    const std::uint64_t dots = drawn.count();
    if (dots == 0)
        return {};
    ShapeReading reading(c, frame, drawn);
    if (dots <= kShapeReadWhole) {
        reading.takeAll(0, dots - 1);
        return reading.shape();
    }
    // Rounded up, so that no more than kShapeReadWhole pairs are read: 3,000,000 dots give a
    // stride of 3, and the pairs 0-1, 3-4, 6-7 and so on. Pairs are read because a step's width
    // needs two neighbouring dots.
    const std::uint64_t stride = (dots + kShapeReadWhole - 1) / kShapeReadWhole;
    for (std::uint64_t i = 0; i + 1 < dots; i += stride)
        reading.takeAll(i, i + 1);
    // A jump over steps outside the plot is a step of its own between two dots.
    drawn.forEachGapEnd([&](std::uint64_t after) {
        // A gap end at 0 has no dot before it, and after - 1 would wrap round.
        if (after > 0 && after < dots)
            reading.takeAll(after - 1, after);
    });
    // The stride can miss the last dot, which must still count for the extremes.
    reading.takeAll(dots - 1, dots - 1);
    reading.takeAround(stride);
    return reading.shape();
}

Conic runEllipse(const BlendConstants& c, const PlotFrame& frame)
{
    return {CurveKind::Ellipse, {c.Va, c.Vb, c.Vc, c.OX, c.OY, c.P1}, frame};
}

Conic runParabola(const BlendConstants& c, const PlotFrame& frame)
{
    return {CurveKind::Parabola, {c.Va, c.Vb, c.Vc, c.OX, c.OY, c.P1}, frame};
}

std::vector<Point> runMeets(const BlendConstants& c, const PlotFrame& frame,
                            const DrawnSteps& drawn, const Conic& conic)
{
    std::vector<Point> points;
    const std::uint64_t dots = drawn.count();
    // blendDotsOf in walk.cpp repeats this stride to find the step each point lies on, and relies
    // on the points' order; change both together.
    const std::uint64_t stride =
        dots <= kShapeReadWhole ? 1 : (dots + kShapeReadWhole - 1) / kShapeReadWhole;
    Point before{0, 0};
    double sideBefore = 0, stepBefore = 0;
    for (std::uint64_t read = 0; read < dots; read += stride) {
        // The last dot is read however the stride falls.
        const std::uint64_t i = std::min(read + stride, dots) == dots ? dots - 1 : read;
        const double k = drawn.at(i);
        const Point here = blendStepAt(c, frame, k).blend;
        const double side = sideOf(conic, here);
        // Across steps that drew nothing the curve is broken: it crosses nothing there.
        const bool joined = i > 0 && k - stepBefore <= static_cast<double>(stride);
        // The dot itself is the meeting. Its side of 0 then keeps the next dot from counting the
        // same crossing again.
        if (side == 0)
            points.push_back(here);
        else if (joined && sideBefore != 0 && (side < 0) != (sideBefore < 0)) {
            // The signs differ, so the divisor is not zero. Sides 2 and then -6 give 2 / 8 = 0.25,
            // a quarter of the way from the earlier dot.
            const double share = sideBefore / (sideBefore - side);
            points.push_back(
                {before.x + (here.x - before.x) * share, before.y + (here.y - before.y) * share});
        }
        before = here;
        sideBefore = side;
        stepBefore = k;
    }
    // A side that is not a number can pass the sign test above and leave a point that is not
    // finite; it is dropped here.
    std::erase_if(points, [&](Point p) {
        return !std::isfinite(p.x) || !std::isfinite(p.y) || !shows(conic, p);
    });
    return points;
}

} // namespace velmora::plot
