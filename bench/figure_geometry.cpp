/*
 * Repeats the calibration figure's point computation without drawing, passing each coordinate to
 * DoNotOptimize so that the compiler cannot drop the work as unused.
 */
#include "figure_geometry.h"

#include "calibration/figure.h"

#include <benchmark/benchmark.h>

namespace velmora::bench {

void figureGeometryTwice()
{
    // Set up once, so both passes get the same factor and frame.
    const float P1 = calibration::degreeFactor();
    const calibration::FigureFrame frame =
        calibration::figureFrame(calibration::kRatioAtActivation);
    for (int pass = 0; pass < 2; ++pass)
        calibration::forEachFigurePoint(P1, frame.CX, frame.CY,
                                        [](const calibration::FigurePoint& p) {
                                            benchmark::DoNotOptimize(p.x);
                                            benchmark::DoNotOptimize(p.y);
                                        });
}

} // namespace velmora::bench
