#pragma once

// The walk along the last blend run's dots that a user who cannot see the plot takes with
// the keyboard, apart from any window: which steps drew a dot, and where a move lands.

#include "plot/curves.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace velmora::plot {

// The step numbers of a run's drawn dots, in the order drawn, held as stretches of
// consecutive steps: a run of a thousand million steps keeps a few numbers, not one per
// dot. The run tells each drawn dot and each step that drew none, in increasing order; a
// drawn dot costs the run's loop a test and a count, since a stretch begins only after a
// step that drew none.
class DrawnSteps {
public:
    void clear()
    {
        m_stretches.clear();
        m_count = 0;
        m_gap = true;
    }

    void add(double k)
    {
        if (m_gap)
            begin(k);
        ++m_count;
    }
    void skip() { m_gap = true; }

    std::uint64_t count() const { return m_count; }

    // The step of the dot at that index, counted from 0 over the drawn dots.
    double at(std::uint64_t index) const
    {
        const auto after = std::upper_bound(
            m_stretches.begin(), m_stretches.end(), index,
            [](std::uint64_t i, const Stretch& stretch) { return i < stretch.before; });
        const Stretch& stretch = *(after - 1);
        return stretch.first + static_cast<double>(index - stretch.before);
    }

private:
    void begin(double k)
    {
        m_stretches.push_back({k, m_count});
        m_gap = false;
    }

    struct Stretch {
        double first;
        std::uint64_t before; // the dots of the stretches before this one
    };
    std::vector<Stretch> m_stretches;
    std::uint64_t m_count = 0;
    bool m_gap = true;
};

// The keys of the walk: one dot back or on, the first or the last, ten back or on.
enum class WalkMove : std::uint8_t { Back, Forward, First, Last, BackTen, ForwardTen };

// The dot the walk stands on, counted from 0; before the first move it stands on none, and
// a move from there counts from just before the first dot. A move never leaves the run:
// past either end it stops on the end.
class CurveWalk {
public:
    void reset(std::uint64_t dots)
    {
        m_dots = dots;
        m_at.reset();
    }

    std::optional<std::uint64_t> at() const { return m_at; }

    // Where the move lands; none when the run drew no dot.
    std::optional<std::uint64_t> move(WalkMove move)
    {
        if (m_dots == 0)
            return std::nullopt;
        const std::uint64_t last = m_dots - 1;
        // Standing on no dot, the walk is just before the first.
        const bool fresh = !m_at;
        const std::uint64_t from = m_at.value_or(0);
        std::uint64_t to = from;
        switch (move) {
        case WalkMove::Back:
            to = from == 0 ? 0 : from - 1;
            break;
        case WalkMove::Forward:
            to = fresh ? 0 : std::min(from + 1, last);
            break;
        case WalkMove::First:
            to = 0;
            break;
        case WalkMove::Last:
            to = last;
            break;
        case WalkMove::BackTen:
            to = from < kPage ? 0 : from - kPage;
            break;
        case WalkMove::ForwardTen:
            to = std::min((fresh ? 0 : from) + (fresh ? kPage - 1 : kPage), last);
            break;
        }
        m_at = to;
        return to;
    }

private:
    static constexpr std::uint64_t kPage = 10;
    std::uint64_t m_dots = 0;
    std::optional<std::uint64_t> m_at;
};

} // namespace velmora::plot
