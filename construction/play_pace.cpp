/*
 * Gives a run its ladder of speeds and works out from clock readings how much of it is shown.
 * PlayProgress keeps no timer: while playing, its position is m_position plus the time since
 * m_since at m_speed. Pausing or changing speed therefore stores the position reached, and
 * resuming counts time afresh from there.
 */
#include "construction/play_pace.h"

#include <algorithm>
#include <cmath>

namespace velmora::plot {

namespace {

constexpr double kSecondsForAnyRun = 60;
// However short the run, the ladder goes this far: a short run can be seen built in a blink.
constexpr double kFastestForAnyRun = 200;
constexpr double kNanosecondsPerSecond = 1e9;

} // namespace

std::vector<double> playSpeeds(std::uint64_t dots)
{
    // 30000 dots in 60 seconds ask for 500 a second, where the ladder ends; 33000 ask for 550, so
    // it goes on to 1000.
    const double fastest =
        std::max(kFastestForAnyRun, static_cast<double>(dots) / kSecondsForAnyRun);
    std::vector<double> speeds;
    for (double tens = 1;; tens *= 10)
        for (const double digit : {1.0, 2.0, 5.0}) {
            speeds.push_back(digit * tens);
            if (digit * tens >= fastest)
                return speeds;
        }
}

double nearestSpeed(double wanted, std::uint64_t dots)
{
    const std::vector<double> speeds = playSpeeds(dots);
    // Written as a negation so that NaN, like zero and below, gets the slowest speed.
    if (!(wanted > 0))
        return speeds.front();
    // Nearest as a ratio: 3 is nearer to 2 than to 5.
    return *std::min_element(speeds.begin(), speeds.end(), [wanted](double a, double b) {
        return std::abs(std::log(a / wanted)) < std::abs(std::log(b / wanted));
    });
}

double nextSpeed(double speed, int by, std::uint64_t dots)
{
    const std::vector<double> speeds = playSpeeds(dots);
    // The exact search succeeds because nearestSpeed picks from a ladder built alike for the same
    // dots.
    const auto at = std::find(speeds.begin(), speeds.end(), nearestSpeed(speed, dots));
    const auto index = static_cast<std::ptrdiff_t>(at - speeds.begin()) + by;
    const auto last = static_cast<std::ptrdiff_t>(speeds.size()) - 1;
    return speeds[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(index, 0, last))];
}

PlayProgress::PlayProgress(std::uint64_t dots, double stepsPerSecond, std::int64_t now)
    : m_dots(dots), m_speed(stepsPerSecond), m_since(now)
{
}

double PlayProgress::positionAt(std::int64_t now) const
{
    if (m_paused)
        return m_position;
    const double elapsed = static_cast<double>(now - m_since) / kNanosecondsPerSecond;
    return m_position + std::max(0.0, elapsed) * m_speed;
}

std::uint64_t PlayProgress::shownAt(std::int64_t now) const
{
    if (m_dots == 0)
        return 0;
    // At 2 steps a second, 1.6 seconds give position 3.2, so 4 dots.
    const double shown = 1 + std::floor(positionAt(now));
    return shown >= static_cast<double>(m_dots) ? m_dots : static_cast<std::uint64_t>(shown);
}

bool PlayProgress::endedAt(std::int64_t now) const
{
    // Of 10 dots the tenth appears at position 9 and has had its time at 10.
    return !m_paused && positionAt(now) >= static_cast<double>(m_dots);
}

void PlayProgress::pause(std::int64_t now)
{
    if (m_paused)
        return;
    // Paused on the dot being shown, at its start.
    m_position = std::floor(std::min(positionAt(now), static_cast<double>(m_dots) - 1));
    m_paused = true;
}

void PlayProgress::resume(std::int64_t now)
{
    m_paused = false;
    m_since = now;
}

void PlayProgress::step(int by)
{
    // shownAt adds one, so the last dot stands at m_dots - 1; without dots the bound is 0, as
    // clamp needs.
    const double last = std::max(0.0, static_cast<double>(m_dots) - 1);
    m_position = std::clamp(m_position + by, 0.0, last);
}

void PlayProgress::setSpeed(double stepsPerSecond, std::int64_t now)
{
    // Read before m_since and m_speed change, or the time already played would be lost.
    m_position = positionAt(now);
    m_since = now;
    m_speed = stepsPerSecond;
}

} // namespace velmora::plot
