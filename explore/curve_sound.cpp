#include "explore/curve_sound.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace velmora::plot {

namespace {

// Where the frame has no extent (a scale not yet set) a dot sounds in the middle.
double share(double value, float half)
{
    if (!(half > 0) || !std::isfinite(value))
        return 0;
    return std::clamp(value / static_cast<double>(half), -1.0, 1.0);
}

class TrackSound final : public sound::SoundSequence {
public:
    explicit TrackSound(CurveTrack track) : m_track(std::move(track)), m_dots(m_track.dots()) {}

    std::optional<sound::Sound> next() override
    {
        if (m_pendingTone) {
            m_pendingTone = false;
            return toneOf(m_track, m_dot);
        }
        if (m_index < m_dots) {
            m_dot = m_track.dot(m_index++);
            if (!m_dot.afterGap)
                return toneOf(m_track, m_dot);
            m_pendingTone = true;
            return sound::Click{kDotSeconds};
        }
        if (m_track.gapAtEnd() && !m_endClicked) {
            m_endClicked = true;
            return sound::Click{kDotSeconds};
        }
        return std::nullopt;
    }

private:
    CurveTrack m_track;
    std::uint64_t m_dots;
    std::uint64_t m_index = 0;
    TrackDot m_dot{};
    bool m_pendingTone = false;
    bool m_endClicked = false;
};

} // namespace

double pitchFor(double y, const PlotFrame& frame)
{
    const double height = (share(y, frame.CY) + 1.0) / 2.0;
    return kLowestPitch * std::pow(kHighestPitch / kLowestPitch, height);
}

double panFor(double x, const PlotFrame& frame)
{
    return share(x, frame.CX);
}

sound::Timbre timbreFor(CurveKind kind, bool belowAxis)
{
    sound::Timbre timbre;
    switch (kind) {
    case CurveKind::Blend:
        timbre.harmonics = {1.0f, 0.5f, 0.3f, 0.15f, 0.08f};
        break;
    case CurveKind::Ellipse:
        timbre.harmonics = {1.0f, 0.0f, 0.4f, 0.0f, 0.2f};
        break;
    case CurveKind::Parabola:
        timbre.harmonics = {1.0f, 0.7f, 0.0f, 0.4f, 0.0f};
        break;
    }
    timbre.loudness = 0.6f;
    if (belowAxis) {
        for (std::size_t h = 1; h < timbre.harmonics.size(); ++h)
            timbre.harmonics[h] *= 0.25f;
        timbre.loudness = 0.3f;
    }
    return timbre;
}

sound::Tone toneOf(const CurveTrack& track, const TrackDot& dot)
{
    return {pitchFor(dot.at.y, track.frame()), panFor(dot.at.x, track.frame()),
            timbreFor(track.kind(), dot.at.y < 0), kDotSeconds};
}

std::unique_ptr<sound::SoundSequence> soundOf(CurveTrack track)
{
    return std::make_unique<TrackSound>(std::move(track));
}

} // namespace velmora::plot
