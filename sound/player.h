#pragma once

// Plays sounds on a thread of its own, so that neither the connection to the sound server
// nor a write that waits for the server ever holds up a window.

#include "sound/sink.h"
#include "sound/tone.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace velmora::sound {

// Sounds one after another, each made only when the player is about to write it: a
// sequence of a thousand million tones costs no more memory than one.
class SoundSequence {
public:
    virtual ~SoundSequence() = default;
    // None at the end.
    virtual std::optional<Sound> next() = 0;
};

class Player {
public:
    // open is called on the player's thread before the first sound, and again after a sink
    // was closed; unavailable is called there, once in the player's life, when no sink
    // opens or one stops taking sounds.
    Player(SinkFactory open, std::function<void()> unavailable);
    // Stops what plays and ends the thread.
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // In place of whatever plays now.
    void play(std::unique_ptr<SoundSequence> sounds);
    void play(const Sound& sound);
    // What plays stops at once: what the sink holds is dropped and nothing more is
    // written. Never waits for the player's thread.
    void stop();
    // Whether a sound asked for is still to be written, or being written or heard.
    bool playing();
    // Waits until every sound asked for has been written (or dropped): for a test.
    void waitUntilIdle();

private:
    void run();
    // False when the sink stopped taking sounds.
    bool playOut(Sink& sink, SoundSequence& sounds, std::uint64_t request);
    void unavailableOnce();

    SinkFactory m_open;
    std::function<void()> m_unavailable;
    bool m_toldUnavailable = false;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::unique_ptr<SoundSequence> m_pending;
    bool m_busy = false;
    bool m_quit = false;
    // Moves on at every play and stop: the sounds of an older request are no longer wanted.
    std::atomic<std::uint64_t> m_request = 0;
    // Started last, when everything it reads is in place.
    std::thread m_thread;
};

} // namespace velmora::sound
