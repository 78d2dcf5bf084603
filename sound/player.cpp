/*
 * Plays sequences on one worker thread. play and stop replace or clear the single pending sequence
 * under the mutex, advance the request number and wake the thread. The thread takes the sequence,
 * opens a sink if it holds none, and writes sound by sound until the sequence ends or the number
 * has moved on. Every call to the sink is made on that thread.
 */
#include "sound/player.h"

#include <chrono>
#include <utility>
#include <vector>

namespace velmora::sound {

namespace {

// A connection left open keeps the sound server's output awake: it is closed once nothing
// has been played for this long, and opened again at the next sound.
constexpr std::chrono::seconds kCloseWhenIdle{10};

class OneSound final : public SoundSequence {
public:
    explicit OneSound(const Sound& sound) : m_sound(sound) {}
    std::optional<Sound> next() override { return std::exchange(m_sound, std::nullopt); }

private:
    std::optional<Sound> m_sound;
};

} // namespace

Player::Player(SinkFactory open, std::function<void()> unavailable)
    : m_open(std::move(open)), m_unavailable(std::move(unavailable)), m_thread([this] { run(); })
{
}

Player::~Player()
{
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
        // Together with the new request number this makes playOut give up at its next check, so
        // the join need not wait for the rest of a long sequence.
        m_pending.reset();
        ++m_request;
    }
    m_wake.notify_all();
    m_thread.join();
}

void Player::play(std::unique_ptr<SoundSequence> sounds)
{
    {
        const std::lock_guard lock(m_mutex);
        m_pending = std::move(sounds);
        ++m_request;
    }
    m_wake.notify_all();
}

void Player::play(const Sound& sound)
{
    play(std::make_unique<OneSound>(sound));
}

void Player::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_pending.reset();
        ++m_request;
    }
    m_wake.notify_all();
}

bool Player::playing()
{
    const std::lock_guard lock(m_mutex);
    return m_pending || m_busy;
}

void Player::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_pending && !m_busy; });
}

void Player::unavailableOnce()
{
    // Reached only from the player's thread, so the flag needs no lock; the mutex is not held
    // here, so the callback may itself call play or stop.
    if (m_toldUnavailable)
        return;
    m_toldUnavailable = true;
    if (m_unavailable)
        m_unavailable();
}

void Player::run()
{
    std::unique_ptr<Sink> sink;
    for (;;) {
        std::unique_ptr<SoundSequence> sounds;
        std::uint64_t request = 0;
        {
            std::unique_lock lock(m_mutex);
            m_busy = false;
            m_idle.notify_all();
            const auto asked = [this] { return m_quit || m_pending != nullptr; };
            // Only an open sink needs the timed wait. If a request ends it, the untimed wait below
            // passes straight through.
            if (sink) {
                if (!m_wake.wait_for(lock, kCloseWhenIdle, asked))
                    sink.reset();
            }
            m_wake.wait(lock, asked);
            if (m_quit)
                break;
            sounds = std::move(m_pending);
            // Read under the same lock as the sequence, so the two belong together: a play that
            // comes later makes 5 into 6, and playOut sees that its 5 is out of date.
            request = m_request;
            m_busy = true;
        }
        if (!sink)
            sink = m_open ? m_open() : nullptr;
        if (!sink) {
            unavailableOnce();
            continue;
        }
        if (!playOut(*sink, *sounds, request)) {
            sink.reset();
            unavailableOnce();
        }
    }
    // Closed here, on the thread that opened it.
    sink.reset();
}

bool Player::playOut(Sink& sink, SoundSequence& sounds, std::uint64_t request)
{
    std::vector<std::int16_t> frames;
    while (std::optional<Sound> sound = sounds.next()) {
        // Being replaced is no failure: true keeps the sink open for the next request.
        if (m_request != request) {
            sink.flush();
            return true;
        }
        frames.clear();
        render(*sound, frames);
        if (!sink.write(frames))
            return false;
    }
    if (m_request != request)
        sink.flush();
    else
        sink.drain();
    return true;
}

} // namespace velmora::sound
