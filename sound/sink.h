#pragma once

// Where the player's samples go: the sound server, or a file for a test to read back.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace velmora::sound {

class Sink {
public:
    virtual ~Sink() = default;
    // Interleaved stereo samples, left first. May wait while the sink's buffer is full;
    // false when the samples cannot go out (the server went away).
    virtual bool write(std::span<const std::int16_t> frames) = 0;
    // Waits until what was written has been heard.
    virtual void drain() = 0;
    // Drops what was written and is not yet heard.
    virtual void flush() = 0;
};

// Opens a sink, or gives none when there is nowhere for the sound to go. Called on the
// player's thread, so a slow connection never holds up a window.
using SinkFactory = std::function<std::unique_ptr<Sink>()>;

} // namespace velmora::sound
