#pragma once

// The walk along the last blend run's dots that a user who cannot see the plot takes with
// the keyboard, apart from any window: which steps drew a dot, and where a move lands.

#include "plot/curves.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace velmora::plot {

// The step numbers of a run's drawn dots, in the order drawn. The run tells only the steps
// that drew no dot, in increasing order, and at its end how many steps it took: in a curve
// nearly every step draws, and a drawn dot then costs the run's loop nothing. The steps
// without a dot are held as gaps of consecutive steps, so a run of a thousand million
// steps keeps a few numbers, not one per dot.
class DrawnSteps {
public:
    void clear()
    {
        m_gaps.clear();
        m_skipped = 0;
        m_count = 0;
    }
    // A step that drew no dot. Out of line: the run calls it seldom, and its loop keeps its
    // registers for the rest.
    [[gnu::noinline]] void skipped(double k)
    {
        if (!m_gaps.empty() && m_gaps.back().first + static_cast<double>(m_gaps.back().length) == k)
            ++m_gaps.back().length;
        else
            m_gaps.push_back({k, static_cast<std::uint64_t>(k) - m_skipped, m_skipped, 1});
        ++m_skipped;
    }
    // The run took steps 0 to steps - 1.
    void finish(std::uint64_t steps) { m_count = steps - m_skipped; }

    std::uint64_t count() const { return m_count; }

    // The step of the dot at that index, counted from 0 over the drawn dots: past the steps
    // of every gap that begins at or before it.
    double at(std::uint64_t index) const
    {
        const auto after =
            std::upper_bound(m_gaps.begin(), m_gaps.end(), index,
                             [](std::uint64_t i, const Gap& gap) { return i < gap.drawnBefore; });
        if (after == m_gaps.begin())
            return static_cast<double>(index);
        const Gap& gap = *(after - 1);
        return static_cast<double>(index + gap.skippedBefore + gap.length);
    }

    // The index of the drawn dot of step k, counted from 0: before it, the steps of every
    // gap that begins before it.
    std::uint64_t indexOf(double k) const
    {
        const auto after =
            std::upper_bound(m_gaps.begin(), m_gaps.end(), k,
                             [](double step, const Gap& gap) { return step < gap.first; });
        const std::uint64_t skipped =
            after == m_gaps.begin() ? 0 : (after - 1)->skippedBefore + (after - 1)->length;
        return static_cast<std::uint64_t>(k) - skipped;
    }

    // The index of the dot after each gap of steps without a dot (count() after a gap at the
    // end), in order.
    template <class F> void forEachGapEnd(F&& f) const
    {
        for (const Gap& gap : m_gaps)
            f(gap.drawnBefore);
    }

private:
    struct Gap {
        double first;
        std::uint64_t drawnBefore;   // the dots drawn before it
        std::uint64_t skippedBefore; // the steps of the gaps before it
        std::uint64_t length;
    };
    std::vector<Gap> m_gaps;
    std::uint64_t m_skipped = 0;
    std::uint64_t m_count = 0;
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
