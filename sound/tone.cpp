/*
 * Turns one sound into interleaved 16-bit stereo frames appended to the caller's vector. render
 * picks the routine for the kind of sound; each one fixes its total frame count first, fills the
 * sounding part and pads with silence to that total, so sounds rendered one after another keep
 * their timing.
 */
#include "sound/tone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora::sound {

namespace {

constexpr double kFullScale = 32767.0;

std::size_t framesFor(double seconds)
{
    // 0.02 s gives 882 frames. A negative length counts as 0, as it could not be cast to an
    // unsigned count.
    return static_cast<std::size_t>(std::lround(std::max(seconds, 0.0) * kSampleRate));
}

std::int16_t sample(double value)
{
    // Clamped before scaling, so the result stays within -32767 to 32767 and the narrowing cast
    // cannot wrap.
    return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * kFullScale));
}

// A raised cosine from 0 to 1 over the rise and back over the fall: no corner for the ear
// to hear as a click.
double envelope(std::size_t frame, std::size_t sounding)
{
    const auto attack = static_cast<double>(framesFor(kAttackSeconds));
    const auto release = static_cast<double>(framesFor(kReleaseSeconds));
    const double at = static_cast<double>(frame);
    const double left = static_cast<double>(sounding) - at;
    // The rise is 132 frames long, so frame 66 has gain 0.5. In a tone too short for both slopes
    // they overlap, and the smaller gain wins, so both ends still come down to silence or close to
    // it.
    double gain = 1.0;
    if (at < attack)
        gain = 0.5 - 0.5 * std::cos(std::numbers::pi * at / attack);
    if (left < release)
        gain = std::min(gain, 0.5 - 0.5 * std::cos(std::numbers::pi * left / release));
    return gain;
}

// Equal power from left to right: a sound in the middle is as loud as one at a side.
struct Gains {
    double left, right;
};
Gains equalPower(double pan)
{
    // Pan -1 to 1 becomes an angle from 0 to a quarter turn. The middle gives about 0.707 on each
    // side, whose squares add up to 1.
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;
    return {std::cos(angle), std::sin(angle)};
}

void renderTone(const Tone& tone, std::vector<std::int16_t>& frames)
{
    const std::size_t total = framesFor(tone.seconds);
    const std::size_t rest = std::min(total, framesFor(kRestSeconds));
    const std::size_t sounding = total - rest;
    const Gains gains = equalPower(tone.pan);
    double strength = 0;
    for (const float h : tone.timbre.harmonics)
        strength += std::abs(static_cast<double>(h));
    // Dividing by the summed strengths keeps the peak within the loudness: harmonics 1 and 0.5 at
    // loudness 0.5 give a scale of 1/3, and 1.5 / 3 is 0.5. With all harmonics at 0 the tone is
    // silent instead of a division by zero.
    const double scale = strength > 0 ? static_cast<double>(tone.timbre.loudness) / strength : 0;
    const double step = 2.0 * std::numbers::pi * tone.frequency / kSampleRate;
    frames.reserve(frames.size() + total * kChannels);
    for (std::size_t i = 0; i < sounding; ++i) {
        const double phase = step * static_cast<double>(i);
        double value = 0;
        for (std::size_t h = 0; h < tone.timbre.harmonics.size(); ++h)
            value += static_cast<double>(tone.timbre.harmonics[h]) *
                     std::sin(static_cast<double>(h + 1) * phase);
        value *= scale * envelope(i, sounding);
        frames.push_back(sample(value * gains.left));
        frames.push_back(sample(value * gains.right));
    }
    frames.insert(frames.end(), rest * kChannels, 0);
}

void renderClick(const Click& click, std::vector<std::int16_t>& frames)
{
    const std::size_t total = framesFor(click.seconds);
    const std::size_t noise = std::min(total, framesFor(kClickSeconds));
    // The same burst every time: a fixed sequence of a small linear congruential generator,
    // falling off quickly, in the middle between the ears.
    std::uint32_t state = 0x2545F491u;
    const double fall = static_cast<double>(noise) / 4.0;
    for (std::size_t i = 0; i < noise; ++i) {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits of the state, divided by 2^23, run from 0 to just under 2, so the
        // noise lies from -1 to just under 1. Over 132 frames the fall is 33, which leaves about
        // 2% at the end.
        const double white = static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
        const std::int16_t value = sample(0.5 * white * std::exp(-static_cast<double>(i) / fall));
        frames.push_back(value);
        frames.push_back(value);
    }
    frames.insert(frames.end(), (total - noise) * kChannels, 0);
}

void renderTick(const Tick& tick, std::vector<std::int16_t>& frames)
{
    const std::size_t total = framesFor(tick.seconds);
    const std::size_t rest = std::min(total, framesFor(kRestSeconds));
    // A tick of 0.02 s has 882 frames: 88 are kept for the rest, 132 of the other 794 sound, and
    // 750 are silent.
    const std::size_t sounding = std::min(total - rest, framesFor(kTickSeconds));
    const Gains gains = equalPower(tick.pan);
    const double step = 2.0 * std::numbers::pi * tick.frequency / kSampleRate;
    const double width = static_cast<double>(sounding);
    for (std::size_t i = 0; i < sounding; ++i) {
        const double at = static_cast<double>(i);
        const double gain = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * at / width);
        const double value = 0.4 * gain * std::sin(step * at);
        frames.push_back(sample(value * gains.left));
        frames.push_back(sample(value * gains.right));
    }
    frames.insert(frames.end(), (total - sounding) * kChannels, 0);
}

} // namespace

void render(const Sound& sound, std::vector<std::int16_t>& frames)
{
    if (const auto* tone = std::get_if<Tone>(&sound))
        renderTone(*tone, frames);
    else if (const auto* tick = std::get_if<Tick>(&sound))
        renderTick(*tick, frames);
    else
        renderClick(std::get<Click>(sound), frames);
}

} // namespace velmora::sound
