/*
 * Reduces a window's plot records to the inputs a lesson keeps, and finds a run's frame by
 * searching back through that same list, whose order therefore matters.
 */
#include "lesson/lesson.h"

namespace velmora {

QString programVersion()
{
    return QStringLiteral(VELMORA_VERSION);
}

// A lesson's own equality reaches this through its drawings, so a field left out here would let
// lessons differing only in it compare equal.
bool operator==(const RunDrawing& a, const RunDrawing& b)
{
    const plot::BlendConstants& p = a.constants;
    const plot::BlendConstants& q = b.constants;
    return p.Va == q.Va && p.Vb == q.Vb && p.Vc == q.Vc && p.AF0 == q.AF0 && p.AF1 == q.AF1 &&
           p.AFn == q.AFn && p.OX == q.OX && p.OY == q.OY && p.P1 == q.P1 &&
           a.levelLines == b.levelLines && a.firstColour == b.firstColour && a.steps == b.steps;
}

std::vector<LessonDrawing> drawingsOf(const std::vector<plot::PlotRecord>& records)
{
    std::vector<LessonDrawing> drawings;
    drawings.reserve(records.size());
    for (const plot::PlotRecord& record : records) {
        if (const auto* curves = std::get_if<plot::FrameRecord>(&record)) {
            drawings.emplace_back(CurvesDrawing{curves->incr, curves->curves, curves->colourIndex});
            continue;
        }
        // A third kind of record would throw std::bad_variant_access here.
        const auto& run = std::get<plot::BlendRecord>(record);
        drawings.emplace_back(
            RunDrawing{run.constants, run.levelLines, run.firstColour, run.steps});
    }
    return drawings;
}

std::optional<plot::PlotFrame> frameOfRun(const std::vector<LessonDrawing>& drawings,
                                          std::size_t index)
{
    if (index >= drawings.size() || !std::holds_alternative<RunDrawing>(drawings[index]))
        return std::nullopt;
    // The test precedes the decrement: for curves, run, run, index 2 tries 1, then takes 0; index
    // 0 tries nothing.
    for (std::size_t i = index; i-- > 0;)
        if (const auto* curves = std::get_if<CurvesDrawing>(&drawings[i]))
            return plot::frameOf(plot::FrameRecord{{}, curves->incr, curves->curves, 0});
    return std::nullopt;
}

} // namespace velmora
