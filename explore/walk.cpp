#include "explore/walk.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace velmora::plot {

double medianStep(const CurveTrack& track)
{
    const std::uint64_t dots = track.dots();
    if (dots < 2)
        return 0;
    const std::uint64_t pairs = dots - 1;
    const auto distance = [&](std::uint64_t i) {
        const Point a = track.dot(i).at;
        const Point b = track.dot(i + 1).at;
        return std::hypot(b.x - a.x, b.y - a.y);
    };
    std::vector<double> steps;
    if (pairs <= kExactSteps) {
        for (std::uint64_t i = 0; i < pairs; ++i)
            steps.push_back(distance(i));
    } else {
        for (std::uint64_t j = 0; j < kExactSteps; ++j)
            steps.push_back(distance((pairs - 1) * j / (kExactSteps - 1)));
    }
    const auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
    std::nth_element(steps.begin(), middle, steps.end());
    if (steps.size() % 2 == 1)
        return *middle;
    return (*middle + *std::max_element(steps.begin(), middle)) / 2;
}

WalkCues Walk::cues(std::uint64_t index)
{
    WalkCues cues;
    cues.first = index == 0;
    cues.last = index + 1 == m_track.dots();
    if (index == 0)
        return cues;
    const TrackDot before = m_track.dot(index - 1);
    const TrackDot here = m_track.dot(index);
    cues.rise = here.at.y - before.at.y;
    cues.across = here.at.x - before.at.x;
    cues.jump = jumpBetween(before, here);
    return cues;
}

double Walk::median()
{
    if (!m_median)
        m_median = medianStep(m_track);
    return *m_median;
}

std::optional<double> Walk::jumpBetween(const TrackDot& before, const TrackDot& here)
{
    const double distance = std::hypot(here.at.x - before.at.x, here.at.y - before.at.y);
    const double width = 2.0 * static_cast<double>(m_track.frame().CX);
    if (here.afterGap ||
        (distance > kJumpMedians * median() && distance >= kJumpFrameShare * width))
        return distance;
    return std::nullopt;
}

const RunShape& Walk::runShape()
{
    if (!m_shape)
        m_shape = shapeOf(m_track.constants(), m_track.frame(), m_track.drawnSteps());
    return *m_shape;
}

std::optional<std::uint64_t> Walk::highest()
{
    return extreme(true);
}

std::optional<std::uint64_t> Walk::lowest()
{
    return extreme(false);
}

std::optional<std::uint64_t> Walk::extreme(bool highest)
{
    const std::uint64_t dots = m_track.dots();
    if (dots == 0)
        return std::nullopt;
    if (m_track.kind() == CurveKind::Blend) {
        const RunShape& shape = runShape();
        return highest ? shape.highest.index : shape.lowest.index;
    }
    const double sign = highest ? 1.0 : -1.0;
    std::uint64_t best = 0;
    double height = sign * m_track.dot(0).at.y;
    for (std::uint64_t i = 1; i < dots; ++i) {
        const double y = sign * m_track.dot(i).at.y;
        if (y > height) {
            height = y;
            best = i;
        }
    }
    return best;
}

bool Walk::readInFull() const
{
    return m_track.kind() != CurveKind::Blend || m_track.dots() <= kShapeReadWhole;
}

std::optional<std::uint64_t> Walk::nextJump()
{
    const std::uint64_t dots = m_track.dots();
    // Standing on no dot, the walk is just before the first, which is never a jump.
    const std::uint64_t from = at().value_or(0);
    if (dots == 0)
        return std::nullopt;
    if (!readInFull())
        return jumpAmongFew(true, from);
    TrackDot before = m_track.dot(from);
    for (std::uint64_t i = from + 1; i < dots; ++i) {
        const TrackDot here = m_track.dot(i);
        if (jumpBetween(before, here))
            return i;
        before = here;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> Walk::previousJump()
{
    if (!at() || *at() < 2)
        return std::nullopt;
    if (!readInFull())
        return jumpAmongFew(false, *at());
    TrackDot here = m_track.dot(*at() - 1);
    for (std::uint64_t i = *at() - 1; i > 0; --i) {
        const TrackDot before = m_track.dot(i - 1);
        if (jumpBetween(before, here))
            return i;
        here = before;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> Walk::jumpAmongFew(bool ahead, std::uint64_t from)
{
    const std::uint64_t dots = m_track.dots();
    std::vector<std::uint64_t> candidates;
    m_track.drawnSteps().forEachGapEnd([&](std::uint64_t after) { candidates.push_back(after); });
    candidates.push_back(runShape().widestTo.index);
    std::optional<std::uint64_t> nearest;
    for (const std::uint64_t at : candidates) {
        const bool onTheWay = ahead ? at > from : at < from;
        const bool nearer = !nearest || (ahead ? at < *nearest : at > *nearest);
        if (at == 0 || at >= dots || !onTheWay || !nearer)
            continue;
        if (jumpBetween(m_track.dot(at - 1), m_track.dot(at)))
            nearest = at;
    }
    return nearest;
}

const MeetingDot* Walk::nextMeeting(const std::vector<MeetingDot>& meetings) const
{
    const auto after = std::find_if(meetings.begin(), meetings.end(),
                                    [&](const MeetingDot& m) { return !at() || m.index > *at(); });
    return after == meetings.end() ? nullptr : &*after;
}

const MeetingDot* Walk::previousMeeting(const std::vector<MeetingDot>& meetings) const
{
    if (!at())
        return nullptr;
    const auto before = std::find_if(meetings.rbegin(), meetings.rend(),
                                     [&](const MeetingDot& m) { return m.index < *at(); });
    return before == meetings.rend() ? nullptr : &*before;
}

namespace {

double squaredApart(Point a, Point b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// Whether p lies on the straight step from a to b, up to the rounding of the point that
// was worked out along it.
bool onStep(Point a, Point b, Point p)
{
    const double length = squaredApart(a, b);
    const double share =
        length == 0 ? 0
                    : std::clamp(((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / length,
                                 0.0, 1.0);
    const Point foot{a.x + (b.x - a.x) * share, a.y + (b.y - a.y) * share};
    const double scale = 1 + std::abs(p.x) + std::abs(p.y);
    return std::sqrt(squaredApart(foot, p)) <= 1e-9 * scale;
}

// The dot nearest p among those from first to last, the first of equals.
std::uint64_t nearestAmong(const CurveTrack& track, std::uint64_t first, std::uint64_t last,
                           Point p)
{
    std::uint64_t best = first;
    double nearest = squaredApart(track.dot(first).at, p);
    for (std::uint64_t i = first + 1; i <= last; ++i)
        if (const double apart = squaredApart(track.dot(i).at, p); apart < nearest) {
            nearest = apart;
            best = i;
        }
    return best;
}

// The blend run's dots nearest its meeting points, given in the order drawn. The dots are
// read at the stride runMeets reads them at, and a point is sought from the step where the
// one before it lay; a point found on no step further on (none should be) is left out.
std::vector<std::uint64_t> blendDotsOf(const CurveTrack& track, const std::vector<Point>& points)
{
    const std::uint64_t dots = track.dots();
    const std::uint64_t stride =
        dots <= kShapeReadWhole ? 1 : (dots + kShapeReadWhole - 1) / kShapeReadWhole;
    const auto readAfter = [&](std::uint64_t read) {
        return std::min(read + stride, dots) == dots ? dots - 1 : read;
    };
    std::vector<std::uint64_t> found;
    std::uint64_t read = 0, before = 0;
    for (const Point p : points) {
        for (std::uint64_t from = read; from < dots; from += stride) {
            const std::uint64_t here = readAfter(from);
            const std::uint64_t after = from == 0 ? here : before;
            if (onStep(track.dot(after).at, track.dot(here).at, p)) {
                found.push_back(nearestAmong(track, after, here, p));
                read = from;
                break;
            }
            before = here;
        }
    }
    return found;
}

// The dot nearest p of all the curve's dots, the first of equals.
std::uint64_t nearestDot(const CurveTrack& track, Point p)
{
    return nearestAmong(track, 0, track.dots() - 1, p);
}

} // namespace

std::vector<MeetingDot> meetingDots(const CurveTrack& track, const std::vector<Meeting>& meetings)
{
    std::vector<std::pair<std::uint64_t, const Conic*>> met;
    if (track.dots() == 0)
        return {};
    for (const Meeting& meeting : meetings) {
        std::vector<std::uint64_t> dots;
        if (track.kind() == CurveKind::Blend)
            dots = blendDotsOf(track, meeting.points);
        else
            for (const Point p : meeting.points)
                dots.push_back(nearestDot(track, p));
        for (const std::uint64_t dot : dots)
            met.emplace_back(dot, &meeting.with);
    }
    std::stable_sort(met.begin(), met.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<MeetingDot> found;
    for (const auto& [dot, with] : met) {
        if (found.empty() || found.back().index != dot)
            found.push_back({dot, {}});
        std::vector<Conic>& there = found.back().with;
        if (std::find(there.begin(), there.end(), *with) == there.end())
            there.push_back(*with);
    }
    return found;
}

namespace {

// How far apart two angles lie around the turn, 0 to 180 degrees.
double aroundTurn(double a, double b)
{
    const double apart = std::fmod(std::abs(a - b), kFullTurn);
    return std::min(apart, kFullTurn - apart);
}

// The first dot of the track whose step is not below the one given; dots() when none is.
std::uint64_t firstFrom(const CurveTrack& track, double step)
{
    std::uint64_t low = 0;
    std::uint64_t high = track.dots();
    while (low < high) {
        const std::uint64_t middle = low + (high - low) / 2;
        if (track.stepOf(middle) < step)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// The dot of a track nearest the angle, the first of equals.
class NearestDot {
public:
    NearestDot(const CurveTrack& track, double angle, double start, double slope)
        : m_track(track), m_angle(angle), m_start(start), m_slope(slope), m_nearest(angleApart(0))
    {
    }
    double angleApart(std::uint64_t index) const
    {
        return aroundTurn(m_start + m_slope * m_track.stepOf(index), m_angle);
    }
    void consider(std::uint64_t index)
    {
        const double apart = angleApart(index);
        if (apart < m_nearest || (apart == m_nearest && index < m_best)) {
            m_nearest = apart;
            m_best = index;
        }
    }
    double nearest() const { return m_nearest; }
    std::uint64_t best() const { return m_best; }

private:
    const CurveTrack& m_track;
    double m_angle, m_start, m_slope;
    double m_nearest;
    std::uint64_t m_best = 0;
};

// The blend step nearest the angle by its k (the ellipse's angle, a slope of 1) or by its
// beta (BETA1 + DIF k). The angle comes round once a turn: each turn's step of that angle
// is tried in the order of the run, until a drawn dot lies within half a step's angle of
// it, as near as the run's steps come; after kExactSteps turns the nearest so far stands.
std::uint64_t nearestBlendStep(const CurveTrack& track, double angle, bool byBeta)
{
    const double start = byBeta ? track.constants().AF1 : 0.0;
    const double slope = byBeta ? track.constants().DIF() : 1.0;
    const std::uint64_t last = track.dots() - 1;
    NearestDot nearest(track, angle, start, slope);
    nearest.consider(last);
    if (slope == 0 || !std::isfinite(slope) || !std::isfinite(angle))
        return nearest.best();
    const double from = start + slope * track.stepOf(0);
    const double to = start + slope * track.stepOf(last);
    const double way = slope > 0 ? 1.0 : -1.0;
    double turn =
        slope > 0 ? std::ceil((from - angle) / kFullTurn) : std::floor((from - angle) / kFullTurn);
    for (std::uint64_t tried = 0; tried < kExactSteps; ++tried, turn += way) {
        const double reached = angle + turn * kFullTurn;
        if (reached < std::min(from, to) || reached > std::max(from, to))
            break;
        const std::uint64_t after = firstFrom(track, (reached - start) / slope);
        if (after <= last)
            nearest.consider(after);
        if (after > 0)
            nearest.consider(after - 1);
        if (nearest.nearest() <= std::abs(slope) / 2)
            break;
    }
    return nearest.best();
}

// The angle of the dot at that index of a track, as the curve switched to reckons it: a
// blend step's k on the ellipse, its beta on the parabola.
double angleFor(const CurveTrack& from, std::uint64_t at, CurveKind to)
{
    if (from.kind() != CurveKind::Blend)
        return from.stepOf(at);
    const BlendStep step = from.blendStep(at);
    return to == CurveKind::Parabola ? step.beta : step.k;
}

} // namespace

std::optional<std::uint64_t> switchLanding(const CurveTrack& from, std::uint64_t at,
                                           const CurveTrack& to)
{
    if (to.dots() == 0)
        return std::nullopt;
    const double angle = angleFor(from, at, to.kind());
    if (to.kind() == CurveKind::Blend)
        return nearestBlendStep(to, angle, from.kind() == CurveKind::Parabola);
    NearestDot nearest(to, angle, 0, 1);
    for (std::uint64_t i = 1; i < to.dots(); ++i)
        nearest.consider(i);
    return nearest.best();
}

} // namespace velmora::plot
