#pragma once

#include "sound/sink.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace velmora::sound {

// The samples written into a WAV file (PCM, 16-bit, stereo, 44.1 kHz), whose sizes are
// brought up to date at every drain and flush, so that the file is whole whenever a sound
// has ended. What is written to a flushed sink stays in the file: it was played.
class WavFileSink final : public Sink {
public:
    // None when the file cannot be created.
    static std::unique_ptr<WavFileSink> create(const std::string& path);
    ~WavFileSink() override;
    WavFileSink(const WavFileSink&) = delete;
    WavFileSink& operator=(const WavFileSink&) = delete;

    bool write(std::span<const std::int16_t> frames) override;
    void drain() override { finishHeader(); }
    void flush() override { finishHeader(); }

private:
    explicit WavFileSink(std::FILE* file) : m_file(file) {}
    void finishHeader();

    std::FILE* m_file;
    std::uint32_t m_dataBytes = 0;
};

} // namespace velmora::sound
