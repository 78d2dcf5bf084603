/*
 * Builds the tracks of the three curves and answers for their dots by index. A blend track keeps
 * the run's inputs and works out each dot from its step number when asked, while an ellipse or
 * parabola track runs the angle loop once and shares the finished dots among its copies.
 */
#include "explore/curve_track.h"

#include <utility>

namespace velmora::plot {

CurveTrack CurveTrack::none(CurveKind kind)
{
    CurveTrack track;
    track.m_kind = kind;
    return track;
}

CurveTrack CurveTrack::blend(const BlendRecord& run)
{
    const DrawnSteps& drawn = run.drawn;
    CurveTrack track;
    track.m_kind = CurveKind::Blend;
    track.m_frame = run.frame;
    track.m_constants = run.constants;
    const std::uint64_t dots = drawn.count();
    // Steps count from 0, so the last of 171 steps is 170: a last dot there gives 171 < 171, no
    // gap, while one at 168 gives 169 < 171.
    track.m_gapAtEnd =
        run.steps > 0 && (dots == 0 || drawn.at(dots - 1) + 1.0 < static_cast<double>(run.steps));
    track.m_drawn = drawn;
    return track;
}

CurveTrack CurveTrack::ellipse(const FrameRecord& curves)
{
    return traced(CurveKind::Ellipse, curves);
}

CurveTrack CurveTrack::parabola(const FrameRecord& curves)
{
    return traced(CurveKind::Parabola, curves);
}

CurveTrack CurveTrack::traced(CurveKind kind, const FrameRecord& curves)
{
    CurveTrack track;
    track.m_kind = kind;
    track.m_frame = frameOf(curves);
    auto dots = std::make_shared<std::vector<TrackDot>>();
    // The angle of each pass, counted as the loop counts them; a pass that gives this curve
    // no dot leaves a gap before the next one that does.
    struct Collect {
        CurveKind kind;
        std::vector<TrackDot>& dots;
        double theta = 0;
        bool gap = false;
        void ellipseDot(Point p)
        {
            if (kind == CurveKind::Ellipse)
                take(p);
        }
        void parabolaDot(Point p)
        {
            if (kind == CurveKind::Parabola)
                take(p);
        }
        void take(Point p)
        {
            dots.push_back({p, theta, gap});
            gap = false;
        }
    };
    Collect collect{kind, *dots};
    for (const double theta : tenthsOfDegree()) {
        collect.theta = theta;
        // An unchanged count after the pass means that this angle gave the chosen curve no dot.
        const std::size_t before = dots->size();
        tracePass(curves.curves, track.m_frame, theta, collect);
        if (dots->size() == before)
            collect.gap = true;
    }
    track.m_gapAtEnd = collect.gap;
    track.m_traced = std::move(dots);
    return track;
}

std::uint64_t CurveTrack::dots() const
{
    if (m_kind == CurveKind::Blend)
        return m_drawn.count();
    return m_traced ? m_traced->size() : 0;
}

TrackDot CurveTrack::dot(std::uint64_t index) const
{
    // A track from none() has no list to read, so index < dots() must hold before this call.
    if (m_kind != CurveKind::Blend)
        return (*m_traced)[index];
    const double k = m_drawn.at(index);
    // The -1 stands for a step before the first: a first dot at k = 0 is 1 away, no gap, and one
    // at k = 3 is 4 away, a gap.
    const double previous = index == 0 ? -1.0 : m_drawn.at(index - 1);
    return {blendStepAt(m_constants, m_frame, k).blend, k, k - previous > 1.0};
}

double CurveTrack::stepOf(std::uint64_t index) const
{
    return m_kind == CurveKind::Blend ? m_drawn.at(index) : (*m_traced)[index].step;
}

BlendStep CurveTrack::blendStep(std::uint64_t index) const
{
    return blendStepAt(m_constants, m_frame, m_drawn.at(index));
}

} // namespace velmora::plot
