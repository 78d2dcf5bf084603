/*
 * Turns the dots of a track into tones, clicks and ticks, made a few at a time as they are asked
 * for, and holds the rules for pitch, pan, timbre and dot length behind them. The sequence hands
 * out queued sounds one by one and refills its queue with the next dot's sounds when it runs
 * empty. The range of the whole curve is worked out once, at the first refill, and every tone is
 * placed within it. The shared SoundControl runs both ways: the dot length is read from it for
 * each sound made, and the dot last handed out is written back.
 */
#include "explore/curve_sound.h"

#include "explore/run_shape.h"
#include "explore/spoken_numbers.h"
#include "explore/walk.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <deque>
#include <optional>
#include <utility>

namespace velmora::plot {

namespace {

// Where the value lies from low (0) to high (1); one half where the range has no extent.
double share(double value, double low, double high)
{
    // Written as a negation so that a NaN bound also gives the middle. A value that is not finite
    // must stop here too, since clamp would pass a NaN on to the pitch.
    if (!(high > low) || !std::isfinite(value))
        return 0.5;
    return std::clamp((value - low) / (high - low), 0.0, 1.0);
}

// Whether the curve goes from one side of an axis to the other between the two values; a
// dot on the axis counts with the side above or to the right, as the timbre does.
bool crosses(double before, double here)
{
    // With zero on the upper side, going from -1 to 0 crosses and going on from 0 to 2 does not,
    // so a rise through a dot on the axis ticks once.
    return (before < 0) != (here < 0);
}

// A sound of the track, and the dot it is the tone of.
struct Queued {
    sound::Sound sound;
    std::optional<std::uint64_t> dot;
};

class TrackSound final : public sound::SoundSequence {
public:
    // A null control is replaced by one of its own, so the rest of the class can use m_control
    // without a check.
    TrackSound(CurveTrack track, std::uint64_t from, std::shared_ptr<SoundControl> control)
        : m_track(std::move(track)), m_dots(m_track.dots()), m_index(from),
          m_control(control ? std::move(control) : std::make_shared<SoundControl>())
    {
        // The walk is given the member, as the parameter has already been moved from.
        m_walk.set(m_track);
    }

    std::optional<sound::Sound> next() override
    {
        if (m_queue.empty())
            queueNext();
        // Still empty after a refill means the end: before it, each refill adds at least a dot's
        // tone.
        if (m_queue.empty())
            return std::nullopt;
        const Queued queued = m_queue.front();
        m_queue.pop_front();
        // Only tones carry a dot, so while a click or a tick is handed out, reached stays at the
        // dot before.
        if (queued.dot)
            m_control->reached = *queued.dot;
        return queued.sound;
    }

private:
    // Read afresh for each sound made. The queue never holds more than one dot's marks and tone,
    // so a new length takes effect from the next refill.
    double seconds() const { return m_control->dotSeconds; }

    // The sounds up to the next dot's tone: the marks between it and the dot before, then
    // its tone; or the click after the last when steps after it drew none.
    void queueNext()
    {
        if (m_index >= m_dots) {
            // The flag lets the closing click be queued once; after it the queue stays empty and
            // next() ends. A track without dots gives no click at all.
            if (m_track.gapAtEnd() && !m_endClicked && m_dots > 0) {
                m_endClicked = true;
                m_queue.push_back({sound::Click{seconds()}, std::nullopt});
            }
            return;
        }
        // Left until the first sound is asked for, as finding the range of an ellipse or a
        // parabola goes over all its dots.
        if (!m_range)
            m_range = soundRangeOf(m_track);
        const TrackDot here = m_track.dot(m_index);
        const double pan = panFor(here.at.x, *m_range);
        // When the sound starts midway there is no dot before, so the marks leading up to the
        // starting dot are left out.
        if (m_before)
            queueMarks(*m_before, here, pan);
        else if (m_index == 0 && here.afterGap)
            m_queue.push_back({sound::Click{seconds()}, std::nullopt});
        m_queue.push_back({toneOf(m_track, *m_range, here, seconds()), m_index});
        m_before = here;
        ++m_index;
    }

    // A break is clicked; across a break the curve draws no crossing, so only a stretch
    // without one ticks at the axes it crosses.
    void queueMarks(const TrackDot& before, const TrackDot& here, double pan)
    {
        if (m_walk.cues(m_index).jump) {
            m_queue.push_back({sound::Click{seconds()}, std::nullopt});
            return;
        }
        // Both ticks may come from one stretch, as from (-1, -1) to (1, 1): the horizontal axis
        // first, each panned to the dot being reached.
        if (crosses(before.at.y, here.at.y))
            m_queue.push_back({sound::Tick{kHorizontalAxisTick, pan, seconds()}, std::nullopt});
        if (crosses(before.at.x, here.at.x))
            m_queue.push_back({sound::Tick{kVerticalAxisTick, pan, seconds()}, std::nullopt});
    }

    CurveTrack m_track;
    Walk m_walk;
    // Initialised from m_track, so it has to stay declared after it.
    std::uint64_t m_dots;
    std::uint64_t m_index;
    std::shared_ptr<SoundControl> m_control;
    std::optional<SoundRange> m_range;
    std::optional<TrackDot> m_before;
    std::deque<Queued> m_queue;
    bool m_endClicked = false;
};

} // namespace

SoundRange soundRangeOf(const CurveTrack& track)
{
    const std::uint64_t dots = track.dots();
    if (dots == 0)
        return {};
    // A blend run may be far too long to read dot by dot, so its extremes come from its shape
    // instead of the loop below.
    if (track.kind() == CurveKind::Blend) {
        const RunShape shape = shapeOf(track.constants(), track.frame(), track.drawnSteps());
        return {shape.lowest.at.y, shape.highest.at.y, shape.minX, shape.maxX};
    }
    const Point first = track.dot(0).at;
    SoundRange range{first.y, first.y, first.x, first.x};
    for (std::uint64_t i = 1; i < dots; ++i) {
        const Point at = track.dot(i).at;
        range.lowest = std::min(range.lowest, at.y);
        range.highest = std::max(range.highest, at.y);
        range.leftmost = std::min(range.leftmost, at.x);
        range.rightmost = std::max(range.rightmost, at.x);
    }
    return range;
}

QString soundRangeText(const SoundRange& range)
{
    const QString heights =
        range.highest > range.lowest
            ? QStringLiteral("da y %1 a y %2 su due ottave")
                  .arg(spoken::units(range.lowest), spoken::units(range.highest))
            : QStringLiteral("y %1 su un solo tono").arg(spoken::units(range.lowest));
    const QString across =
        range.rightmost > range.leftmost
            ? QStringLiteral("da x %1 a x %2 da sinistra a destra")
                  .arg(spoken::units(range.leftmost), spoken::units(range.rightmost))
            : QStringLiteral("x %1 al centro").arg(spoken::units(range.leftmost));
    return heights + QStringLiteral(", ") + across;
}

double pitchFor(double y, const SoundRange& range)
{
    // Equal shares of the height multiply the pitch by equal factors: a quarter of the way up
    // gives 220 * 4^0.25, about 311 Hz, and three quarters about 622 Hz.
    return kLowestPitch *
           std::pow(kHighestPitch / kLowestPitch, share(y, range.lowest, range.highest));
}

double panFor(double x, const SoundRange& range)
{
    return 2.0 * share(x, range.leftmost, range.rightmost) - 1.0;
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
        // Starts at 1 to leave the fundamental alone. Scaling keeps absent harmonics absent, so
        // the curve can still be told by its timbre: the blend's 0.5 becomes 0.125, the ellipse's
        // 0 stays 0.
        for (std::size_t h = 1; h < timbre.harmonics.size(); ++h)
            timbre.harmonics[h] *= 0.25f;
        timbre.loudness = 0.3f;
    }
    return timbre;
}

sound::Tone toneOf(const CurveTrack& track, const TrackDot& dot)
{
    // Works the range out again at each call; for a row of tones, find it once and use the
    // overload that takes it.
    return toneOf(track, soundRangeOf(track), dot);
}

sound::Tone toneOf(const CurveTrack& track, const SoundRange& range, const TrackDot& dot,
                   double seconds)
{
    return {pitchFor(dot.at.y, range), panFor(dot.at.x, range),
            timbreFor(track.kind(), dot.at.y < 0), seconds};
}

int dotMillisecondsAfter(int milliseconds, int by)
{
    std::size_t nearest = 0;
    // The strict comparison leaves a tie with the faster length: 30 is as near to 20 as to 40 and
    // counts as 20, so a step of 1 gives 40.
    for (std::size_t i = 1; i < kDotMilliseconds.size(); ++i)
        if (std::abs(kDotMilliseconds[i] - milliseconds) <
            std::abs(kDotMilliseconds[nearest] - milliseconds))
            nearest = i;
    const auto last = static_cast<std::ptrdiff_t>(kDotMilliseconds.size()) - 1;
    // Signed arithmetic, because a step of -1 from the first entry goes below zero before the
    // clamp brings it back.
    const std::ptrdiff_t to =
        std::clamp(static_cast<std::ptrdiff_t>(nearest) + by, std::ptrdiff_t(0), last);
    return kDotMilliseconds[static_cast<std::size_t>(to)];
}

QString dotSpeedText(int milliseconds)
{
    QString text = QStringLiteral("%1 millisecondi per punto").arg(milliseconds);
    if (milliseconds <= kDotMilliseconds.front())
        text += QStringLiteral(", il più veloce");
    else if (milliseconds >= kDotMilliseconds.back())
        text += QStringLiteral(", il più lento");
    return text;
}

std::unique_ptr<sound::SoundSequence> soundOf(CurveTrack track, std::uint64_t from,
                                              std::shared_ptr<SoundControl> control)
{
    return std::make_unique<TrackSound>(std::move(track), from, std::move(control));
}

} // namespace velmora::plot
