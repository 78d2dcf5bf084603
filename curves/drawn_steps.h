#pragma once

#include <algorithm>
#include <cstdint>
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

} // namespace velmora::plot
