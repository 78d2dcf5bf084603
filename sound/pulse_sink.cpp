#include "sound/pulse_sink.h"

#include "sound/tone.h"

#include <pulse/simple.h>

#include <cstdint>

namespace velmora::sound {

namespace {

// The server holds this much of what is written before a write waits: a stop is heard
// within it even before the flush, and a long curve is written a little ahead of the ear.
constexpr std::uint32_t kBufferedMicroseconds = 50'000;

class PulseAudioSink final : public Sink {
public:
    explicit PulseAudioSink(pa_simple* stream) : m_stream(stream) {}
    ~PulseAudioSink() override { pa_simple_free(m_stream); }
    PulseAudioSink(const PulseAudioSink&) = delete;
    PulseAudioSink& operator=(const PulseAudioSink&) = delete;

    bool write(std::span<const std::int16_t> frames) override
    {
        int error = 0;
        return pa_simple_write(m_stream, frames.data(), frames.size_bytes(), &error) == 0;
    }
    void drain() override
    {
        int error = 0;
        pa_simple_drain(m_stream, &error);
    }
    void flush() override
    {
        int error = 0;
        pa_simple_flush(m_stream, &error);
    }

private:
    pa_simple* m_stream;
};

} // namespace

SinkFactory pulseAudio()
{
    return []() -> std::unique_ptr<Sink> {
        const pa_sample_spec format{PA_SAMPLE_S16LE, kSampleRate, kChannels};
        constexpr std::uint32_t kServerChooses = static_cast<std::uint32_t>(-1);
        const auto bytesPerSecond = static_cast<std::uint64_t>(kSampleRate) * kChannels * 2;
        const pa_buffer_attr buffer{
            kServerChooses,
            static_cast<std::uint32_t>(bytesPerSecond * kBufferedMicroseconds / 1'000'000),
            kServerChooses, kServerChooses, kServerChooses};
        int error = 0;
        pa_simple* stream = pa_simple_new(nullptr, "velmora", PA_STREAM_PLAYBACK, nullptr,
                                          "Curva del grafico", &format, nullptr, &buffer, &error);
        if (!stream)
            return nullptr;
        return std::make_unique<PulseAudioSink>(stream);
    };
}

} // namespace velmora::sound
