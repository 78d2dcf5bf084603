#pragma once

// A curve of the plot as a student hears it: one short tone per drawn dot, in the order
// drawn. The tone rises with the dot's height over the curve's own range of heights, moves
// from the left ear to the right over its own range of x, has its curve's own timbre,
// softer below the horizontal axis; a click stands where the curve breaks, as the walk's
// cues find its jumps, and a tick where it crosses an axis.

#include "explore/curve_track.h"
#include "sound/player.h"
#include "sound/tone.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace velmora::plot {

// Two octaves, from A3 at the curve's lowest dot to A5 at its highest: the range in which
// the ear tells pitches apart best and any loudspeaker plays them, and a small curve is
// heard over all of it. The scale is logarithmic, as the ear hears pitch: equal rises of
// the curve sound as equal intervals wherever they are.
inline constexpr double kLowestPitch = 220.0;
inline constexpr double kHighestPitch = 880.0;
// A tone for every dot: 171 dots of the default constants last 3.4 seconds.
inline constexpr double kDotSeconds = 0.02;
// The lengths of a dot that + and - step through, fastest first: each about twice the one
// before, so that every step is heard as a change.
inline constexpr std::array<int, 7> kDotMilliseconds{5, 10, 20, 40, 80, 120, 200};
inline constexpr int kDefaultDotMilliseconds = 20;
// The ticks where the curve crosses the horizontal axis (y changes sign) and the vertical
// one (x changes sign): above every tone of the curve and an octave apart.
inline constexpr double kHorizontalAxisTick = 1760.0;
inline constexpr double kVerticalAxisTick = 3520.0;

// The heights and the places across that a curve's sound spreads over: its lowest and
// highest y, its leftmost and rightmost x.
struct SoundRange {
    double lowest = 0, highest = 0;
    double leftmost = 0, rightmost = 0;
};
// Of the curve's drawn dots; all zero without dots.
SoundRange soundRangeOf(const CurveTrack& track);
// The range in words, for the summary: "da y -3,0 a y 18,3 su due ottave, da x 15,2 a x
// 27,4 da sinistra a destra".
QString soundRangeText(const SoundRange& range);

// The pitch in Hz of a height y, from the range's lowest to its highest; in the middle
// (440 Hz) when the curve is flat.
double pitchFor(double y, const SoundRange& range);
// The place between the ears of an x, from -1 at the leftmost to 1 at the rightmost; in the
// middle when the curve goes straight up.
double panFor(double x, const SoundRange& range);
// Each curve its own timbre: the blend curve bright (every harmonic, falling), the ellipse
// hollow (odd harmonics), the parabola full (strong even harmonics); below the horizontal
// axis the same, quieter and with its harmonics damped.
sound::Timbre timbreFor(CurveKind kind, bool belowAxis);

// The tone of a dot of the track, over the track's range.
sound::Tone toneOf(const CurveTrack& track, const TrackDot& dot);
sound::Tone toneOf(const CurveTrack& track, const SoundRange& range, const TrackDot& dot,
                   double seconds = kDotSeconds);

// The length of a dot a step faster (by -1) or slower (by 1) than the one given, the ends
// of kDotMilliseconds staying where they are; a length off the ladder first goes to the
// nearest on it.
int dotMillisecondsAfter(int milliseconds, int by);
// "20 millisecondi per punto", and at the ends of the ladder that it is the fastest or the
// slowest.
QString dotSpeedText(int milliseconds);

// What a curve's sound and the window share while it plays: the length of a dot, which the
// window may change at any time, and the dot whose tone was last handed to the sink, which
// the player's thread moves on.
struct SoundControl {
    std::atomic<double> dotSeconds{kDotSeconds};
    std::atomic<std::uint64_t> reached{0};
};

// The track from the dot from to its end: a click before every dot the walk's cues take
// for a jump (and before the first dot, when steps without a dot came before it), a tick
// between two dots on either side of an axis, and a click at the end when the last steps
// drew none. Made a sound at a time as it plays.
std::unique_ptr<sound::SoundSequence> soundOf(CurveTrack track, std::uint64_t from = 0,
                                              std::shared_ptr<SoundControl> control = nullptr);

} // namespace velmora::plot
