#pragma once

// A blend run's shape in figures: where it starts and ends, its highest and lowest dots,
// its range across and its widest step between two dots, gathered while it draws.

#include "plot/curves.h"

#include <algorithm>
#include <cstdint>

namespace velmora::plot {

// A drawn dot of a blend run: its number among the run's drawn dots (from 0), its step
// number k, and where it lies.
struct ShapeDot {
    std::uint64_t index = 0;
    double k = 0;
    Point at{0, 0};
};

// The figures of a blend run's drawn dots, gathered dot by dot while the run draws: a few
// compares a dot, since a run may have a thousand million of them and reading them again
// afterwards would cost the whole run once more.
struct RunShape {
    std::uint64_t dots = 0;
    ShapeDot first, last, highest, lowest;
    double minX = 0, maxX = 0;
    // The widest step between two dots drawn one after the other, squared, and the later
    // of the two.
    double widestSquared = 0;
    ShapeDot widestTo;

    void add(double k, Point at)
    {
        const ShapeDot dot{dots, k, at};
        if (dots == 0) {
            first = highest = lowest = dot;
            minX = maxX = at.x;
        } else {
            const double dx = at.x - last.at.x;
            const double dy = at.y - last.at.y;
            const double squared = dx * dx + dy * dy;
            if (squared > widestSquared) {
                widestSquared = squared;
                widestTo = dot;
            }
        }
        minX = std::min(minX, at.x);
        maxX = std::max(maxX, at.x);
        // The first of equal heights is the one told.
        if (at.y > highest.at.y)
            highest = dot;
        if (at.y < lowest.at.y)
            lowest = dot;
        last = dot;
        ++dots;
    }
};

} // namespace velmora::plot
