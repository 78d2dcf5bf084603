#include "curves/plot_drawing.h"

namespace velmora::plot {

namespace {

bool sameConstants(const BlendConstants& a, const BlendConstants& b)
{
    return a.Va == b.Va && a.Vb == b.Vb && a.Vc == b.Vc && a.AF0 == b.AF0 && a.AF1 == b.AF1 &&
           a.AFn == b.AFn && a.OX == b.OX && a.OY == b.OY && a.P1 == b.P1;
}

// What an activation's drawing depends on of the state it begins in: it sets the scale,
// the pen and the style itself before it draws.
DrawingState activationStart(DrawingState state)
{
    state.scale = {};
    state.drawWidth = 0;
    state.drawStyle = 0;
    return state;
}

// And a blend run's: it sets the pen's width before every dot and line, not the style.
DrawingState runStart(DrawingState state)
{
    state.drawWidth = 0;
    return state;
}

} // namespace

bool covers(const PlotRecord& later, const PlotRecord& earlier)
{
    if (later.index() != earlier.index())
        return false;
    if (const auto* a = std::get_if<FrameRecord>(&later)) {
        const auto& b = std::get<FrameRecord>(earlier);
        return activationStart(a->state) == activationStart(b.state) && a->incr == b.incr &&
               a->curves == b.curves;
    }
    const auto& a = std::get<BlendRecord>(later);
    const auto& b = std::get<BlendRecord>(earlier);
    // The same steps draw the same dots, and the same level lines once the later run has
    // them too; a run of more steps draws all those of a shorter one first.
    return runStart(a.state) == runStart(b.state) && sameConstants(a.constants, b.constants) &&
           a.frame == b.frame && (a.levelLines || !b.levelLines) && b.steps <= a.steps;
}

double stepsOf(const std::vector<PlotRecord>& records)
{
    double steps = 0;
    for (const PlotRecord& record : records)
        if (const auto* run = std::get_if<BlendRecord>(&record))
            steps += static_cast<double>(run->steps);
    return steps;
}

PlotFrame frameOf(const FrameRecord& curves)
{
    return PlotFrame::forScale(kScaleWidth, heightFor(kScaleWidth, curves.incr));
}

} // namespace velmora::plot
