#pragma once

#include "curves/curves.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace velmora::bench {

// The positions and colour indexes of one blend run, handed nowhere: the arithmetic of
// CALCOLA's loop alone. keepGoing is asked before every step, as a long run asks whether it
// was cancelled. The benchmark and the standalone run of bare_run.cpp share it, so that
// both compare the program with the same loop.
template <class KeepGoing>
void blendGeometry(const plot::BlendConstants& c, const plot::PlotFrame& frame, bool levelLines,
                   std::int16_t& miocolor, KeepGoing&& keepGoing)
{
    miocolor = static_cast<std::int16_t>(miocolor + 1);
    plot::LevelLineCadence cadence;
    plot::traceBlend(c, frame, [&](const plot::BlendStep& step) {
        if (!keepGoing(step.k))
            return false;
        if (step.end != plot::StepEnd::Drawn)
            return true;
        benchmark::DoNotOptimize(frame.toDrawing(step.blend));
        benchmark::DoNotOptimize(miocolor + 1);
        if (levelLines && cadence.atDrawnDot()) {
            benchmark::DoNotOptimize(frame.toDrawing(step.ellipse));
            benchmark::DoNotOptimize(frame.toDrawing(step.parabola));
            benchmark::DoNotOptimize(miocolor + 2);
        }
        if (miocolor > 12)
            miocolor = 1;
        return true;
    });
}

inline void blendGeometry(const plot::BlendConstants& c, const plot::PlotFrame& frame,
                          bool levelLines, std::int16_t& miocolor)
{
    blendGeometry(c, frame, levelLines, miocolor, [](double) { return true; });
}

} // namespace velmora::bench
