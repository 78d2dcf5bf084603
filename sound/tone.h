#pragma once

// Tones made in the program: stereo 16-bit samples at 44.1 kHz, a tone of a given pitch,
// place between the ears and timbre, shaped so that it starts and ends without a click, a
// click of its own for the places where a curve breaks, and a tick where it crosses an axis.

#include <array>
#include <cstdint>
#include <variant>
#include <vector>

namespace velmora::sound {

inline constexpr int kSampleRate = 44100;
inline constexpr int kChannels = 2;

// The colour of a tone: the strength of its first harmonics, the fundamental first, and its
// loudness from 0 to 1. The fundamental is the strongest, so that the pitch heard is the
// tone's frequency.
struct Timbre {
    std::array<float, 5> harmonics{1.0f, 0, 0, 0, 0};
    float loudness = 0.5f;
    friend bool operator==(const Timbre&, const Timbre&) = default;
};

struct Tone {
    double frequency = 440; // Hz
    double pan = 0;         // -1 all left, 0 in the middle, 1 all right
    Timbre timbre;
    double seconds = 0.02; // from its start to the start of the next sound
};

// A short burst of noise, then silence to the end of its length.
struct Click {
    double seconds = 0.02;
};

// A very short high tone, rising and falling in one raised cosine: a pure pitch, where the
// click is noise, so that the ear never takes one for the other.
struct Tick {
    double frequency = 1760; // Hz
    double pan = 0;
    double seconds = 0.02;
};

using Sound = std::variant<Tone, Click, Tick>;

// The silence at the end of every tone and click, which keeps one sound apart from the next
// to the ear (and to a test that splits a recording).
inline constexpr double kRestSeconds = 0.002;
// The rise and the fall of a tone: long enough that neither edge clicks, short enough that a
// tone of 20 ms is mostly at full strength.
inline constexpr double kAttackSeconds = 0.003;
inline constexpr double kReleaseSeconds = 0.005;
// How long the noise of a click lasts, and the sound of a tick.
inline constexpr double kClickSeconds = 0.003;
inline constexpr double kTickSeconds = 0.003;

// The sound as interleaved samples, left first, appended to frames.
void render(const Sound& sound, std::vector<std::int16_t>& frames);

} // namespace velmora::sound
