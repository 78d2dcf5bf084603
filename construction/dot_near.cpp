/*
 * Traces the blend run again and measures from the given place to the pixel of each drawn dot,
 * giving back the nearest one's index among the drawn dots, not its step number.
 */
#include "construction/dot_near.h"

#include <cmath>

namespace velmora::plot {

std::optional<std::uint64_t> drawnDotNear(const BlendRecord& run, const UserScale& scale, double px,
                                          double py, double reach, const ZoomView& view)
{
    const double steps = static_cast<double>(run.steps);
    const double xFactor = scale.xFactor();
    const double yFactor = scale.yFactor();
    std::optional<std::uint64_t> nearest;
    // Squared like the distances below; a dot exactly at reach still counts.
    double best = reach * reach;
    std::uint64_t index = 0;
    traceBlend(run.constants, run.frame, [&](const BlendStep& step) {
        // Steps are numbered from 0, so with 10 steps taken k = 9 is the last one looked at.
        if (step.k >= steps)
            return false;
        if (step.end != StepEnd::Drawn)
            return true;
        // The centre of the pixel the dot is set on, as the raster code sets it.
        const Position drawn = run.frame.toDrawing(step.blend);
        const QPointF at = view.whole() ? QPointF(drawn.x, drawn.y)
                                        : view.inView(QPointF(drawn.x, drawn.y), scale);
        // A dot at 12.7 device pixels lies in pixel 12, whose centre is 12.5.
        const double dx = std::floor(at.x() * xFactor) + 0.5 - px;
        const double dy = std::floor(at.y() * yFactor) + 0.5 - py;
        const double distance = dx * dx + dy * dy;
        if (distance <= best) {
            best = distance;
            nearest = index;
        }
        ++index;
        return true;
    });
    return nearest;
}

} // namespace velmora::plot
