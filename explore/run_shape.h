#pragma once

// A blend run's shape in figures: where it starts and ends, its highest and lowest dots,
// its range across and its widest step between two dots, read from the run's steps once it
// is over, only when a student asks or a screen reader reads the run's news: the run's own
// loop pays nothing for them.

#include "curves/curves.h"
#include "curves/drawn_steps.h"
#include "explore/meetings.h"

#include <cstdint>
#include <vector>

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

// Up to this many dots every dot is read, still quick enough to answer a key at once.
inline constexpr std::uint64_t kShapeReadWhole = std::uint64_t(1) << 20;

// The shape of a run's drawn dots (drawn: the steps of it that drew one). A run of more
// dots than kShapeReadWhole is read at that many dots spread evenly, at the dot after
// every gap of steps without one, and then dot by dot around each figure found; the blend
// curve is smooth between its gaps, so the figures are its own. Of equal figures, the
// first dot's is told.
RunShape shapeOf(const BlendConstants& c, const PlotFrame& frame, const DrawnSteps& drawn);

// The ellipse and the parabola of the run's own activation.
Conic runEllipse(const BlendConstants& c, const PlotFrame& frame);
Conic runParabola(const BlendConstants& c, const PlotFrame& frame);

// Where the run's dots meet a conic: a dot on it, or between two dots drawn one after the
// other on its two sides, where the straight step between them crosses it; only where the
// conic shows on the plot, in the order drawn. A run of more dots than kShapeReadWhole is
// read at that many dots spread evenly.
std::vector<Point> runMeets(const BlendConstants& c, const PlotFrame& frame,
                            const DrawnSteps& drawn, const Conic& conic);

} // namespace velmora::plot
