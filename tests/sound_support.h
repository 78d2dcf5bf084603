#pragma once

// What a recording of the program's sound holds, found from its samples alone: the file
// parsed, the sounds split at the silences between them, and each sound's pitch, place
// between the ears, loudness and harmonics measured; a short sound told a click (noise) or a
// tick (a pure high pitch).

#include <QByteArray>
#include <QFile>
#include <QString>

#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

namespace velmora::test {

struct Recording {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    std::vector<std::int16_t> samples; // interleaved, left first
};

inline std::uint32_t le(const QByteArray& bytes, qsizetype at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// A RIFF WAV file of PCM samples, its chunks walked as any reader walks them; an empty
// recording when the file is not one.
inline Recording readWav(const QString& path)
{
    QFile file(path);
    Recording heard;
    if (!file.open(QIODevice::ReadOnly))
        return heard;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return heard;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = le(bytes, at + 4, 4);
        const qsizetype body = at + 8;
        if (id == "fmt " && le(bytes, body, 2) == 1) {
            heard.channels = static_cast<int>(le(bytes, body + 2, 2));
            heard.rate = static_cast<int>(le(bytes, body + 4, 4));
            heard.bits = static_cast<int>(le(bytes, body + 14, 2));
        } else if (id == "data") {
            const qsizetype end = std::min(body + size, bytes.size());
            for (qsizetype i = body; i + 1 < end; i += 2)
                heard.samples.push_back(static_cast<std::int16_t>(le(bytes, i, 2)));
        }
        at = body + size + (size & 1);
    }
    return heard;
}

// One sound of a recording: where it lies (in frames) and what it sounds like.
struct HeardSound {
    std::size_t first = 0;
    std::size_t frames = 0;
    bool click = false;  // a short burst of noise
    bool tick = false;   // a short burst of one pitch
    double pitch = 0;    // Hz; of a tick, from its crossings of zero
    double pan = 0;      // -1 left to 1 right, from the two channels' energies
    double loudness = 0; // root mean square of the middle half, full scale 1
    // Each harmonic's strength over the fundamental's: the second to the fifth.
    std::array<double, 4> overtones{};
};

// The strength of the frequency in the samples, under a Hann window.
inline double strengthAt(const std::vector<double>& mono, double frequency, int rate)
{
    const std::size_t n = mono.size();
    const std::complex<double> turn = std::polar(1.0, -2.0 * std::numbers::pi * frequency / rate);
    std::complex<double> phasor = 1.0, sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) /
                                                   static_cast<double>(n - 1));
        sum += window * mono[i] * phasor;
        phasor *= turn;
    }
    return std::abs(sum);
}

// How much of the samples' energy, under a Hann window, a sum of the first five harmonics
// of the frequency explains, each harmonic at its best strength and phase (a weighted least
// squares fit). Unlike a single frequency's strength it is not pulled aside by the
// harmonics' and the mirror frequency's leakage, which matter in a short low tone.
inline double explainedBy(const std::vector<double>& mono, double frequency, int rate)
{
    constexpr int kTerms = 10;
    std::array<std::array<double, kTerms + 1>, kTerms> normal{};
    const std::size_t n = mono.size();
    std::array<double, kTerms> basis{};
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i);
        const double weight =
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * t / static_cast<double>(n - 1));
        for (int h = 0; h < kTerms / 2; ++h) {
            const double phase = 2.0 * std::numbers::pi * frequency * (h + 1) * t / rate;
            basis[2 * h] = std::sin(phase);
            basis[2 * h + 1] = std::cos(phase);
        }
        for (int a = 0; a < kTerms; ++a) {
            for (int b = 0; b < kTerms; ++b)
                normal[a][b] += weight * basis[a] * basis[b];
            normal[a][kTerms] += weight * basis[a] * mono[i];
        }
    }
    // Solved by elimination with the largest pivot; the explained energy is the solution
    // against the right-hand side.
    std::array<std::array<double, kTerms + 1>, kTerms> m = normal;
    for (int c = 0; c < kTerms; ++c) {
        int pivot = c;
        for (int r = c + 1; r < kTerms; ++r)
            if (std::abs(m[r][c]) > std::abs(m[pivot][c]))
                pivot = r;
        std::swap(m[c], m[pivot]);
        if (std::abs(m[c][c]) < 1e-12)
            continue;
        for (int r = 0; r < kTerms; ++r) {
            if (r == c)
                continue;
            const double f = m[r][c] / m[c][c];
            for (int k = c; k <= kTerms; ++k)
                m[r][k] -= f * m[c][k];
        }
    }
    double explained = 0;
    for (int c = 0; c < kTerms; ++c)
        if (std::abs(m[c][c]) >= 1e-12)
            explained += m[c][kTerms] / m[c][c] * normal[c][kTerms];
    return explained;
}

// The strongest frequency from 150 to 1100 Hz: a scan in steps of a twentieth of a
// semitone, then narrowed down around the best to the frequency whose harmonics explain
// the most of the sound.
inline double pitchOf(const std::vector<double>& mono, int rate)
{
    const double ratio = std::pow(2.0, 1.0 / 240.0);
    double best = 150, strongest = -1;
    for (double f = 150; f <= 1100; f *= ratio) {
        const double s = strengthAt(mono, f, rate);
        if (s > strongest) {
            strongest = s;
            best = f;
        }
    }
    double low = best / ratio, high = best * ratio;
    for (int i = 0; i < 40; ++i) {
        const double a = low + (high - low) / 3, b = high - (high - low) / 3;
        if (explainedBy(mono, a, rate) < explainedBy(mono, b, rate))
            low = a;
        else
            high = b;
    }
    return (low + high) / 2;
}

// The sounds of a stereo recording, split where at least a millisecond is silent. A sound
// shorter than 8 ms is a click or a tick; the others are measured as tones, unless only
// where the sounds lie and which are short is asked for (measureTones false).
inline std::vector<HeardSound> sounds(const Recording& heard, bool measureTones = true)
{
    const std::vector<std::int16_t>& s = heard.samples;
    const std::size_t frames = s.size() / 2;
    const auto silent = [&](std::size_t f) {
        return std::abs(s[2 * f]) <= 2 && std::abs(s[2 * f + 1]) <= 2;
    };
    const auto gap = static_cast<std::size_t>(heard.rate / 1000);
    std::vector<HeardSound> found;
    std::size_t f = 0;
    while (f < frames) {
        while (f < frames && silent(f))
            ++f;
        if (f == frames)
            break;
        const std::size_t first = f;
        std::size_t quiet = 0;
        for (; f < frames && quiet < gap; ++f)
            quiet = silent(f) ? quiet + 1 : 0;
        HeardSound sound;
        sound.first = first;
        sound.frames = f - quiet - first;
        const bool shortBurst = sound.frames < static_cast<std::size_t>(heard.rate * 8 / 1000);
        std::vector<double> mono(sound.frames);
        double left = 0, right = 0, middle = 0;
        for (std::size_t i = 0; i < sound.frames; ++i) {
            const double l = s[2 * (first + i)] / 32767.0, r = s[2 * (first + i) + 1] / 32767.0;
            mono[i] = l + r;
            left += l * l;
            right += r * r;
            if (i >= sound.frames / 4 && i < sound.frames * 3 / 4)
                middle += (l * l + r * r) / 2;
        }
        sound.pan = std::atan2(std::sqrt(right), std::sqrt(left)) * 4.0 / std::numbers::pi - 1.0;
        sound.loudness = std::sqrt(middle / static_cast<double>(sound.frames / 2));
        if (shortBurst) {
            // Noise crosses zero at about every other sample, a tick's pitch a few times a
            // millisecond.
            std::size_t crossings = 0;
            for (std::size_t i = 1; i < mono.size(); ++i)
                crossings += (mono[i - 1] < 0) != (mono[i] < 0);
            const double frequency = static_cast<double>(crossings) * heard.rate / 2.0 /
                                     static_cast<double>(sound.frames);
            sound.tick = frequency < 6000;
            sound.click = !sound.tick;
            if (sound.tick)
                sound.pitch = frequency;
        } else if (measureTones) {
            sound.pitch = pitchOf(mono, heard.rate);
            const double fundamental = strengthAt(mono, sound.pitch, heard.rate);
            for (std::size_t h = 0; h < sound.overtones.size(); ++h)
                sound.overtones[h] =
                    strengthAt(mono, sound.pitch * static_cast<double>(h + 2), heard.rate) /
                    fundamental;
        }
        found.push_back(sound);
    }
    return found;
}

// The distance between two pitches in cents, a hundredth of a semitone.
inline double cents(double heard, double expected)
{
    return 1200.0 * std::log2(heard / expected);
}

} // namespace velmora::test
