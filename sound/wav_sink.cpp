/*
 * Writes samples into a WAV file whose header states sizes not known until later. create() puts
 * down a header for zero bytes, write() appends samples and counts them in m_dataBytes, and
 * finishHeader() rewrites the header in place with that count.
 */
#include "sound/wav_sink.h"

#include "sound/tone.h"

#include <array>
#include <limits>

namespace velmora::sound {

namespace {

// Lowest byte first on every machine: 0x1234 in 2 bytes goes out as 34, then 12.
void put(std::FILE* file, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        std::fputc(static_cast<int>((value >> (8 * i)) & 0xffu), file);
}

void header(std::FILE* file, std::uint32_t dataBytes)
{
    constexpr std::uint32_t kBytesPerFrame = kChannels * 2;
    std::fputs("RIFF", file);
    // Of the 44 header bytes, the first 8 are not counted in this size, which leaves 36.
    put(file, 36 + dataBytes, 4);
    std::fputs("WAVEfmt ", file);
    put(file, 16, 4);
    put(file, 1, 2); // PCM
    put(file, kChannels, 2);
    put(file, kSampleRate, 4);
    put(file, kSampleRate * kBytesPerFrame, 4);
    put(file, kBytesPerFrame, 2);
    put(file, 16, 2);
    std::fputs("data", file);
    put(file, dataBytes, 4);
}

} // namespace

std::unique_ptr<WavFileSink> WavFileSink::create(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return nullptr;
    header(file, 0);
    return std::unique_ptr<WavFileSink>(new WavFileSink(file));
}

WavFileSink::~WavFileSink()
{
    finishHeader();
    std::fclose(m_file);
}

bool WavFileSink::write(std::span<const std::int16_t> frames)
{
    const std::size_t bytes = frames.size() * 2;
    // A WAV file counts its bytes in 32 bits: past 4 GiB it can hold no more.
    if (bytes > std::numeric_limits<std::uint32_t>::max() - 36 - m_dataBytes)
        return false;
    for (const std::int16_t s : frames)
        put(m_file, static_cast<std::uint16_t>(s), 2);
    // The check above keeps this sum, and the header's size 36 larger, within 32 bits.
    m_dataBytes += static_cast<std::uint32_t>(bytes);
    return std::ferror(m_file) == 0;
}

void WavFileSink::finishHeader()
{
    const long end = std::ftell(m_file);
    std::fseek(m_file, 0, SEEK_SET);
    header(m_file, m_dataBytes);
    // Without this, the next write() would overwrite the first samples.
    std::fseek(m_file, end, SEEK_SET);
    std::fflush(m_file);
}

} // namespace velmora::sound
