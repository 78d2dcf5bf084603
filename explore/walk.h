#pragma once

// The walk along a curve of the plot that a student who cannot see it takes with the
// keyboard, apart from any window: where a move lands, and what is noted at each dot.

#include "explore/curve_track.h"
#include "explore/meetings.h"
#include "explore/run_shape.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace velmora::plot {

// The keys of the walk: one dot back or on, the first or the last, ten back or on.
enum class WalkMove : std::uint8_t { Back, Forward, First, Last, BackTen, ForwardTen };

// The dot the walk stands on, counted from 0; before the first move it stands on none, and
// a move from there counts from just before the first dot. A move never leaves the run:
// past either end it stops on the end.
class WalkPosition {
public:
    void reset(std::uint64_t dots)
    {
        m_dots = dots;
        m_at.reset();
    }

    std::optional<std::uint64_t> at() const { return m_at; }
    // The walk stands on that dot (index < dots), as after a move that landed there.
    void standOn(std::uint64_t index) { m_at = index; }

    // Where the move lands; none when the run drew no dot.
    std::optional<std::uint64_t> move(WalkMove move)
    {
        if (m_dots == 0)
            return std::nullopt;
        const std::uint64_t last = m_dots - 1;
        // Standing on no dot, the walk is just before the first.
        const bool fresh = !m_at;
        const std::uint64_t from = m_at.value_or(0);
        std::uint64_t to = from;
        switch (move) {
        case WalkMove::Back:
            to = from == 0 ? 0 : from - 1;
            break;
        case WalkMove::Forward:
            to = fresh ? 0 : std::min(from + 1, last);
            break;
        case WalkMove::First:
            to = 0;
            break;
        case WalkMove::Last:
            to = last;
            break;
        case WalkMove::BackTen:
            to = from < kPage ? 0 : from - kPage;
            break;
        case WalkMove::ForwardTen:
            to = std::min((fresh ? 0 : from) + (fresh ? kPage - 1 : kPage), last);
            break;
        }
        m_at = to;
        return to;
    }

private:
    static constexpr std::uint64_t kPage = 10;
    std::uint64_t m_dots = 0;
    std::optional<std::uint64_t> m_at;
};

// The median distance between dots one after the other along the curve. Exact up to
// kExactSteps such distances; a longer curve (a blend run of many steps) is measured over
// kExactSteps of them spread evenly along it, first and last included, which follows the
// curve's run of step lengths from end to end as the whole would.
inline constexpr std::uint64_t kExactSteps = 65536;
double medianStep(const CurveTrack& track);

// A dot is a jump, a break the ear should not miss, when steps that drew nothing came just
// before it, or when its distance from the dot before is more than kJumpMedians times the
// curve's median step and at least kJumpFrameShare of the plot's width.
// A smooth curve's steps grow and shrink gradually: ten times its typical step is a break.
inline constexpr double kJumpMedians = 10;
// A fiftieth of the plot's width, 3 units of 150, is the least that shows as a break.
inline constexpr double kJumpFrameShare = 0.02;

// What the walk notes of a dot, against the dot drawn before it: the rise in y, the move in
// x, the distance when the dot is a jump, and whether the dot is the first or the last.
struct WalkCues {
    double rise = 0;
    double across = 0;
    std::optional<double> jump;
    bool first = false;
    bool last = false;
};

// Where the walked curve meets another: the points where it meets that conic, a blend
// run's in the order drawn.
struct Meeting {
    Conic with;
    std::vector<Point> points;
};

// A dot of the walked curve where it meets others, and the conics it meets there.
struct MeetingDot {
    std::uint64_t index = 0;
    std::vector<Conic> with;
};

// The drawn dots nearest the meeting points, each once with every conic met there, in the
// order of the dots. A blend run's point lies on the straight step between two of the dots
// its crossings were read at, in the order drawn: the dots are read once along the run, in
// step with the points, as runMeets reads them, and the nearer dot is sought only between
// those two. On the ellipse and the parabola, of at most 3600 dots, every dot is tried.
std::vector<MeetingDot> meetingDots(const CurveTrack& track, const std::vector<Meeting>& meetings);

// A walk along one curve: the curve as a track of its drawn dots, the dot the walk stands
// on, and the curve's median step and (of a blend run) its shape, each read the first time
// a key needs it.
class Walk {
public:
    void set(CurveTrack track)
    {
        m_track = std::move(track);
        m_position.reset(m_track.dots());
        m_median.reset();
        m_shape.reset();
    }
    const CurveTrack& track() const { return m_track; }
    std::optional<std::uint64_t> at() const { return m_position.at(); }
    std::optional<std::uint64_t> move(WalkMove move) { return m_position.move(move); }
    // index < track().dots().
    void standOn(std::uint64_t index) { m_position.standOn(index); }
    WalkCues cues(std::uint64_t index);

    // The curve's highest and lowest dots, the first of equals; none without dots.
    std::optional<std::uint64_t> highest();
    std::optional<std::uint64_t> lowest();
    // The nearest jump after the walk's dot (from the start when it stands on none), and the
    // nearest before it; none when there is none that way.
    std::optional<std::uint64_t> nextJump();
    std::optional<std::uint64_t> previousJump();
    // The nearest of the curve's meeting dots after the walk's dot (from the first dot,
    // itself included, when it stands on none), and the nearest before it.
    const MeetingDot* nextMeeting(const std::vector<MeetingDot>& meetings) const;
    const MeetingDot* previousMeeting(const std::vector<MeetingDot>& meetings) const;

private:
    double median();
    // The shape of the blend run walked along.
    const RunShape& runShape();
    // The distance from the dot before to here, when here is a jump.
    std::optional<double> jumpBetween(const TrackDot& before, const TrackDot& here);
    std::optional<std::uint64_t> extreme(bool highest);
    // Whether the jumps are sought dot by dot: on every curve but a blend run of more dots
    // than its shape reads whole.
    bool readInFull() const;
    // The nearest jump of such a longer run, among the dots after its gaps and its widest
    // step, as its shape reads it: the blend curve is smooth between its gaps.
    std::optional<std::uint64_t> jumpAmongFew(bool ahead, std::uint64_t from);

    CurveTrack m_track;
    WalkPosition m_position;
    std::optional<double> m_median;
    std::optional<RunShape> m_shape;
};

// Where a switch of curve lands, from the dot of one curve the walk stands on: from a blend
// step on the ellipse's dot at the angle k degrees, or on the parabola's at its angle beta;
// from the ellipse or the parabola on the blend step whose k, or beta, is that dot's angle,
// and between those two on the other's dot of the same angle; the dot nearest that angle
// around the turn when that one was not drawn. None when the other curve has no dot.
std::optional<std::uint64_t> switchLanding(const CurveTrack& from, std::uint64_t at,
                                           const CurveTrack& to);

} // namespace velmora::plot
