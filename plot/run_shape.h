#pragma once

// A blend run's shape in figures: where it starts and ends, its highest and lowest dots,
// its range across and its widest step between two dots, gathered while it draws.

#include "plot/curve_walk.h"
#include "plot/curves.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace velmora::plot {

// A drawn dot of a blend run: its number among the run's drawn dots (from 0), its step
// number k, and where it lies.
struct ShapeDot {
    std::uint64_t index = 0;
    double k = 0;
    Point at{0, 0};
};

// The figures of a blend run's drawn dots.
struct RunShape {
    std::uint64_t dots = 0;
    ShapeDot first, last, highest, lowest;
    double minX = 0, maxX = 0;
    // The widest step between two dots drawn one after the other, squared, and the later
    // of the two.
    double widestSquared = 0;
    ShapeDot widestTo;
};

// The figures gathered dot by dot while the run draws: a few compares a dot and the last
// point kept, since a run may have a thousand million dots and reading them again
// afterwards would cost the whole run once more. Where each figure lies among the dots is
// found once the run is over, from its step numbers.
class ShapeGathering {
public:
    void add(double k, Point at)
    {
        // NaN before the first dot: no step to it.
        const double dx = at.x - m_previous.x;
        const double dy = at.y - m_previous.y;
        const double squared = dx * dx + dy * dy;
        if (squared > m_widestSquared) {
            m_widestSquared = squared;
            m_widestK = k;
        }
        m_previous = at;
        m_minX = std::min(m_minX, at.x);
        m_maxX = std::max(m_maxX, at.x);
        // The first of equal heights is the one told.
        if (at.y > m_highest.at.y)
            m_highest = {0, k, at};
        if (at.y < m_lowest.at.y)
            m_lowest = {0, k, at};
    }

    // The shape of the run's drawn dots, those steps of it.
    RunShape finish(const DrawnSteps& drawn, const BlendConstants& c, const PlotFrame& frame) const
    {
        RunShape shape;
        shape.dots = drawn.count();
        if (shape.dots == 0)
            return shape;
        const auto dot = [&](double k) {
            return ShapeDot{drawn.indexOf(k), k, blendStepAt(c, frame, k).blend};
        };
        shape.first = dot(drawn.at(0));
        shape.last = dot(drawn.at(shape.dots - 1));
        shape.highest = m_highest;
        shape.highest.index = drawn.indexOf(m_highest.k);
        shape.lowest = m_lowest;
        shape.lowest.index = drawn.indexOf(m_lowest.k);
        shape.minX = m_minX;
        shape.maxX = m_maxX;
        if (shape.dots > 1) {
            shape.widestSquared = m_widestSquared;
            shape.widestTo = dot(m_widestK);
        }
        return shape;
    }

private:
    static constexpr double kInfinity = std::numeric_limits<double>::infinity();
    static constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    Point m_previous{kNaN, kNaN};
    double m_minX = kInfinity, m_maxX = -kInfinity;
    ShapeDot m_highest{0, 0, {0, -kInfinity}};
    ShapeDot m_lowest{0, 0, {0, kInfinity}};
    double m_widestSquared = 0;
    double m_widestK = 0;
};

} // namespace velmora::plot
