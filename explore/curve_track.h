#pragma once

// A curve of the plot as a student who cannot see it goes along it, by the walk's keys or
// by ear: its drawn dots in the order drawn, in plot units, and where steps that drew
// nothing fell between them. A track is a small value that holds its curve's inputs, not
// its dots (a blend run may have a thousand million), and may be handed to another thread.

#include "curves/curves.h"
#include "curves/drawn_steps.h"
#include "curves/plot_drawing.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace velmora::plot {

enum class CurveKind : std::uint8_t { Blend, Ellipse, Parabola };

struct TrackDot {
    Point at;      // from the plot centre, y upwards
    double step;   // blend: the step number k; ellipse and parabola: the angle in degrees
    bool afterGap; // steps (or angles) that drew no dot came just before it
};

class CurveTrack {
public:
    // No curve: no dots.
    CurveTrack() = default;
    // No curve of that kind, as where nothing of it is drawn.
    static CurveTrack none(CurveKind kind);
    // The last blend run, with the steps of it that drew a dot.
    static CurveTrack blend(const BlendRecord& run);
    // The ellipse or the parabola of an activation's drawing, its dots as the angle loop
    // drew them.
    static CurveTrack ellipse(const FrameRecord& curves);
    static CurveTrack parabola(const FrameRecord& curves);

    CurveKind kind() const { return m_kind; }
    // The frame the curve was drawn in: half the scale each way.
    const PlotFrame& frame() const { return m_frame; }
    std::uint64_t dots() const;
    // index < dots().
    TrackDot dot(std::uint64_t index) const;
    // The step of the dot at that index, without working out its point: k or the angle.
    double stepOf(std::uint64_t index) const;
    // The blend step of the dot at that index, of a blend run's track: with its ellipse
    // point, its parabola point and its weight.
    BlendStep blendStep(std::uint64_t index) const;
    // A blend run's constants and the steps of it that drew a dot.
    const BlendConstants& constants() const { return m_constants; }
    const DrawnSteps& drawnSteps() const { return m_drawn; }
    // Steps after the last dot drew none.
    bool gapAtEnd() const { return m_gapAtEnd; }

private:
    struct Traced {
        std::vector<TrackDot> dots;
        bool gapAtEnd = false;
    };
    static CurveTrack traced(CurveKind kind, const FrameRecord& curves);

    CurveKind m_kind = CurveKind::Blend;
    PlotFrame m_frame;
    bool m_gapAtEnd = false;
    // A blend run's inputs, or an angle loop's dots (at most 3600), shared by copies.
    BlendConstants m_constants;
    DrawnSteps m_drawn;
    std::shared_ptr<const std::vector<TrackDot>> m_traced;
};

} // namespace velmora::plot
