#pragma once

#include <cstdint>
#include <vector>

namespace velmora::plot {

// The speeds a construction plays at, in steps a second: 1, 2, 5 and their tens, up to 200
// or, for a long run, to the first that plays its dots in about a minute, so that any run
// can be watched whole.
std::vector<double> playSpeeds(std::uint64_t dots);
// The speed of the ladder nearest to wanted, for a run of that many dots.
double nearestSpeed(double wanted, std::uint64_t dots);
// The next speed up (by 1) or down (by -1); the same at either end of the ladder.
double nextSpeed(double speed, int by, std::uint64_t dots);

// Where a construction's play stands in time: how many of the run's dots are shown at a
// moment, each the point being made for one step's time, the last one too before the play
// ends. Paused, it stands still and steps by hand. Times are in nanoseconds of whatever
// clock the caller reads, so that a test steps it.
class PlayProgress {
public:
    PlayProgress(std::uint64_t dots, double stepsPerSecond, std::int64_t now);

    // The dots shown at now: the first at once, one more at every step's time.
    std::uint64_t shownAt(std::int64_t now) const;
    // The last dot has been shown for its step's time.
    bool endedAt(std::int64_t now) const;

    bool paused() const { return m_paused; }
    void pause(std::int64_t now);
    void resume(std::int64_t now);
    // Paused: one dot more (by 1) or fewer (by -1), never fewer than one.
    void step(int by);

    double speed() const { return m_speed; }
    // From now on at that speed, from the dots shown now.
    void setSpeed(double stepsPerSecond, std::int64_t now);

private:
    // The dots shown at now, as a fraction: a whole dot more at every step's time.
    double positionAt(std::int64_t now) const;

    std::uint64_t m_dots;
    double m_speed;
    // Where the play stood at m_since, in dots, from the first dot's showing.
    double m_position = 0;
    std::int64_t m_since;
    bool m_paused = false;
};

} // namespace velmora::plot
