#pragma once

// What the plot window draws, as code that draws on any canvas with the surface's
// operations: the window's surface as it draws, and a vector sink when a file asks for the
// figure again. The records of its drawings hold the inputs each one was drawn from.

#include "curves/curves.h"
#include "curves/drawn_steps.h"
#include "palette/palette.h"
#include "surface/canvas.h"
#include "surface/drawing_state.h"
#include "surface/zoomed_canvas.h"

#include <array>
#include <cstdint>
#include <variant>

namespace velmora::plot {

// The scale is 150 units across whatever the window's size; the calibrated ratio gives
// the height.
inline constexpr float kScaleWidth = 150;

// The user scale for the ratio, the solid axes through the plot centre and the dotted
// axes through O'; the frame they give.
template <Canvas C> PlotFrame drawAxes(C& s, double incr, double OX, double OY)
{
    s.ScaleMode(DrawingState::kCentimetreMode);
    s.DrawWidth(2);
    s.ScaleWidth(kScaleWidth);
    s.ScaleHeight(heightFor(s.ScaleWidth(), incr));
    const PlotFrame frame = PlotFrame::forScale(s.ScaleWidth(), s.ScaleHeight());
    s.Line(frame.CX, 0, frame.CX, s.ScaleHeight());
    s.Line(0, frame.CY, s.ScaleWidth(), frame.CY);
    s.DrawWidth(1);
    s.DrawStyle(DrawingState::kDotted);
    const float originX = axisThroughOriginX(frame, OX);
    const float originY = axisThroughOriginY(frame, OY);
    s.Line(originX, 0, originX, s.ScaleHeight());
    s.Line(0, originY, s.ScaleWidth(), originY);
    return frame;
}

// Every dot of the curves, between their sines and cosines. A position whose single
// precision overflowed is not finite: every canvas draws nothing for it.
template <Canvas C> inline void drawDot(C& s, Position at, QRgb colour)
{
    s.PSet(at.x, at.y, colour);
}

// The ellipse and the parabola of the angle loop, in the colour of the index in the palette.
// Nothing changes the index while the curves are drawn, so its colour is looked up once,
// before the loop, rather than read again after every sine and cosine.
template <Canvas C>
void drawCurves(C& s, const CurveConstants& k, const PlotFrame& frame, const std::int16_t& Miocolor,
                Colours colours = Colours::Standard)
{
    struct CurveDots {
        C& s;
        QRgb colour;
        const PlotFrame& frame;
        void ellipseDot(Point p) { drawDot(s, frame.toDrawing(p), colour); }
        void parabolaDot(Point p) { drawDot(s, frame.toDrawing(p), colour); }
    };
    traceCurves(k, frame, CurveDots{s, colourOf(colours, Miocolor), frame});
}

struct BlendDrawn {
    BlendRunEnd end;
    int levelLines;
};

// Where a blend run is taken up again: at a step (a whole number), after that many drawn
// dots, so that its colours and its level lines go on as the run drew them.
struct BlendResume {
    double firstStep = 0;
    std::uint64_t dotsBefore = 0;
};

// A blend run from where it is taken up, every step as drawBlendRun draws it; the
// colour index as the run had it there. Flattened: the step's arithmetic is inlined into
// the loop whatever else the calling file gives the compiler to inline.
template <Canvas C, class Visit>
[[gnu::flatten]] BlendDrawn drawBlendRunFrom(C& s, const BlendConstants& constants,
                                             const PlotFrame& frame, bool levelLines,
                                             std::int16_t& Miocolor, BlendResume resume,
                                             Visit&& visit, Colours colours = Colours::Standard)
{
    LevelLineCadence cadence(resume.dotsBefore);
    // The palette is chosen once: a dot reads its colour from the table as from QBColor.
    const std::array<QRgb, 16>& palette = paletteOf(colours);
    int lines = 0;
    const auto draw = [&](const BlendStep& step) {
        if (!visit(step))
            return false;
        if (step.end != StepEnd::Drawn)
            return true;
        s.DrawWidth(3);
        drawDot(s, frame.toDrawing(step.blend), colourAt(palette, Miocolor + 1));
        if (levelLines && cadence.atDrawnDot()) {
            s.DrawWidth(1);
            const Position from = frame.toDrawing(step.ellipse);
            const Position to = frame.toDrawing(step.parabola);
            s.Line(from.x, from.y, to.x, to.y, colourAt(palette, Miocolor + 2));
            ++lines;
        }
        // The colours cycle: above 12 the index starts again at 1, the dots at green.
        if (Miocolor > 12)
            Miocolor = 1;
        return true;
    };
    const BlendRunEnd end = resume.firstStep == 0
                                ? traceBlend(constants, frame, draw)
                                : traceBlendFrom(constants, frame, resume.firstStep, draw);
    return {end, lines};
}

// A blend run: at every drawn step its thick dot in the colour after the index, and with
// level lines at the cadence's dots the line from the step's ellipse point to its
// parabola point in the colour after that. The index wraps after a step once it is above
// 12. visit(step) comes first at every step: false ends the run there (the user
// cancelled), before the step draws anything. The colours are those of the palette given.
template <Canvas C, class Visit>
BlendDrawn drawBlendRun(C& s, const BlendConstants& constants, const PlotFrame& frame,
                        bool levelLines, std::int16_t& Miocolor, Visit&& visit,
                        Colours colours = Colours::Standard)
{
    return drawBlendRunFrom(s, constants, frame, levelLines, Miocolor, {}, visit, colours);
}

// An activation's drawing: the axes and the two curves, and the palette their colour index
// named, so that a file or an undo draws them in the colours the screen showed.
struct FrameRecord {
    DrawingState state;
    double incr;
    CurveConstants curves;
    std::int16_t colourIndex;
    Colours colours = Colours::Standard;
};

// What a student who cannot see the plot is told of a blend run: the colours of its last
// dot and line, its dots and level lines, whether it was cancelled, and its number since
// the last clear.
struct RunFacts {
    int dotColourIndex;
    std::uint64_t dots;
    int levelLines;
    int lineColourIndex;
    bool cancelled;
    int number = 0;
};

// A blend run, with the colour index it started from and the steps it took (fewer than
// BETA0 + 1 when it was cancelled), the shape of its drawn dots, and the palette it was
// drawn in.
struct BlendRecord {
    DrawingState state;
    BlendConstants constants;
    PlotFrame frame;
    bool levelLines;
    std::int16_t firstColour;
    std::uint64_t steps;
    RunFacts facts;
    // The steps of it that drew a dot: the walk's and the shape's.
    DrawnSteps drawn = {};
    Colours colours = Colours::Standard;
};

using PlotRecord = std::variant<FrameRecord, BlendRecord>;

// Whether later draws every element earlier drew, at the same places: then whatever
// earlier drew is drawn over, in colour and in order. The colours play no part, neither
// the index nor the palette: a drawing over the same places hides whatever colours lay
// under it.
bool covers(const PlotRecord& later, const PlotRecord& earlier);

// The steps of the records' blend runs, for the progress of a drawing drawn again.
double stepsOf(const std::vector<PlotRecord>& records);

// The records drawn again in order, each from the state it was drawn in; keepGoing(done,
// total) between the steps of the blend runs, whose false ends the drawing: false then.
template <RedrawCanvas C, class KeepGoing>
bool drawAgain(C& s, const std::vector<PlotRecord>& records, KeepGoing&& keepGoing)
{
    const double total = stepsOf(records);
    double done = 0;
    for (const PlotRecord& record : records) {
        if (const auto* frame = std::get_if<FrameRecord>(&record)) {
            s.begin(frame->state);
            const PlotFrame drawn = drawAxes(s, frame->incr, frame->curves.OX, frame->curves.OY);
            drawCurves(s, frame->curves, drawn, frame->colourIndex, frame->colours);
            continue;
        }
        const auto& run = std::get<BlendRecord>(record);
        s.begin(run.state);
        std::int16_t Miocolor = run.firstColour;
        const double steps = static_cast<double>(run.steps);
        bool stopped = false;
        // Asked every few thousand steps, as a long run looks at its clock.
        const auto visit = [&](const BlendStep& step) {
            if (step.k >= steps)
                return false;
            if ((static_cast<std::uint64_t>(step.k) & 4095) == 0)
                stopped = !keepGoing(done + step.k, total);
            return !stopped;
        };
        drawBlendRun(s, run.constants, run.frame, run.levelLines, Miocolor, visit, run.colours);
        if (stopped)
            return false;
        done += steps;
    }
    return true;
}

// The records drawn again as a view shows them; the whole view straight onto the canvas,
// as the window drew them.
template <RedrawCanvas C, class KeepGoing>
bool drawViewAgain(C& s, const ZoomView& view, const std::vector<PlotRecord>& records,
                   KeepGoing&& keepGoing)
{
    if (view.whole())
        return drawAgain(s, records, keepGoing);
    ZoomedCanvas<C> zoomed(s, view);
    return drawAgain(zoomed, records, keepGoing);
}

// The frame an activation's drawing was drawn in, from its ratio.
PlotFrame frameOf(const FrameRecord& curves);

} // namespace velmora::plot
