#include "explore/walk.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora::plot {

double medianStep(const CurveTrack& track)
{
    const std::uint64_t dots = track.dots();
    if (dots < 2)
        return 0;
    const std::uint64_t pairs = dots - 1;
    const auto distance = [&](std::uint64_t i) {
        const Point a = track.dot(i).at;
        const Point b = track.dot(i + 1).at;
        return std::hypot(b.x - a.x, b.y - a.y);
    };
    std::vector<double> steps;
    if (pairs <= kExactSteps) {
        for (std::uint64_t i = 0; i < pairs; ++i)
            steps.push_back(distance(i));
    } else {
        for (std::uint64_t j = 0; j < kExactSteps; ++j)
            steps.push_back(distance((pairs - 1) * j / (kExactSteps - 1)));
    }
    const auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
    std::nth_element(steps.begin(), middle, steps.end());
    if (steps.size() % 2 == 1)
        return *middle;
    return (*middle + *std::max_element(steps.begin(), middle)) / 2;
}

WalkCues Walk::cues(std::uint64_t index)
{
    WalkCues cues;
    cues.first = index == 0;
    cues.last = index + 1 == m_track.dots();
    if (index == 0)
        return cues;
    const Point before = m_track.dot(index - 1).at;
    const Point here = m_track.dot(index).at;
    cues.rise = here.y - before.y;
    if (!m_median)
        m_median = medianStep(m_track);
    const double distance = std::hypot(here.x - before.x, here.y - before.y);
    if (distance > 3 * *m_median)
        cues.jump = distance;
    return cues;
}

} // namespace velmora::plot
