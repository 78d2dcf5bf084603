#pragma once

// A curve of the plot as a student hears it: one short tone per drawn dot, in the order
// drawn. The tone rises with the dot's height over the frame, moves from the left ear to
// the right with its x, has its curve's own timbre, softer below the horizontal axis, and a
// click stands where steps drew no dot.

#include "explore/curve_track.h"
#include "sound/player.h"
#include "sound/tone.h"

#include <memory>

namespace velmora::plot {

// Two octaves, from A3 at the bottom of the frame to A5 at its top: the range in which the
// ear tells pitches apart best and any loudspeaker plays them, wide enough that a semitone
// is a twenty-fourth of the frame's height. The scale is logarithmic, as the ear hears
// pitch: equal rises of the curve sound as equal intervals wherever they are.
inline constexpr double kLowestPitch = 220.0;
inline constexpr double kHighestPitch = 880.0;
// A tone for every dot: 171 dots of the default constants last 3.4 seconds.
inline constexpr double kDotSeconds = 0.02;

// The pitch in Hz of a height y, from -CY (lowest) to CY (highest).
double pitchFor(double y, const PlotFrame& frame);
// The place between the ears of an x, from -CX (all left) to CX (all right).
double panFor(double x, const PlotFrame& frame);
// Each curve its own timbre: the blend curve bright (every harmonic, falling), the ellipse
// hollow (odd harmonics), the parabola full (strong even harmonics); below the horizontal
// axis the same, quieter and with its harmonics damped.
sound::Timbre timbreFor(CurveKind kind, bool belowAxis);

// The tone of a dot of the track.
sound::Tone toneOf(const CurveTrack& track, const TrackDot& dot);

// The whole track: a click before every dot that follows steps without a dot, and one at
// the end when the last steps drew none. Made a sound at a time as it plays.
std::unique_ptr<sound::SoundSequence> soundOf(CurveTrack track);

} // namespace velmora::plot
