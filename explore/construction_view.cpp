/*
 * Takes the blend step behind one dot, converts its ellipse, parabola and blend points from plot
 * units to drawing coordinates, and pairs them with the caption worded for the walk.
 */
#include "explore/construction_view.h"

#include "explore/curve_words.h"

namespace velmora::plot {

Overlay constructionOverlay(const CurveTrack& run, std::uint64_t dot, const QString& after)
{
    const BlendStep step = run.blendStep(dot);
    const PlotFrame& frame = run.frame();
    const Position from = frame.toDrawing(step.ellipse);
    const Position to = frame.toDrawing(step.parabola);
    const Position made = frame.toDrawing(step.blend);
    return {{from.x, from.y},
            {to.x, to.y},
            {made.x, made.y},
            constructionCaption(dot, run.dots(), step) + after};
}

} // namespace velmora::plot
