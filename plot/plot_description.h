#pragma once

#include "plot/curves.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <variant>
#include <vector>

namespace velmora::plot {

// What the plot window has drawn since it was last cleared, in words, for a student who
// cannot see it: each ellipse and parabola with their constants, each run of the blend
// curve with its colour, its dots and its level lines, and whether the plot was cleared.
// Numbers are written as an Italian reader hears them, with the decimal comma. Drawings pile
// up as long as nothing clears them: the most recent are told in full, the older ones only
// counted, and the words are put together only when they are read.
class PlotDescription {
public:
    // How many drawings (an ellipse with its parabola, or a blend run) are told in full.
    static constexpr std::size_t kToldInFull = 16;

    struct Curves {
        double Va, Vb, Vc, OX, OY;
        int colourIndex;
    };
    struct BlendRun {
        int dotColourIndex;
        std::uint64_t dots;
        int levelLines;
        int lineColourIndex;
        bool cancelled;
    };

    struct NumberedRun {
        BlendRun run;
        int number;
    };
    using Drawing = std::variant<Curves, NumberedRun>;

    // What one command drew, or that it cleared, kept as it was and put into words only
    // when a screen reader reads it.
    struct News {
        bool cleared = false;
        std::vector<Drawing> drawings;
        bool empty() const { return !cleared && drawings.empty(); }
        QString text() const;
    };

    void cleared();
    void curvesDrawn(const Curves& curves);
    void blendRunDrawn(const BlendRun& run);

    // The whole description.
    QString text() const;
    // What was drawn or cleared since the news was last taken; taking it starts it anew.
    News takeNews();

private:
    static QString sentence(const Drawing& drawing);
    void add(const Drawing& drawing);

    std::deque<Drawing> m_recent;
    std::uint64_t m_older = 0;
    bool m_cleared = false;
    int m_runs = 0;
    News m_news;
};

// One step of the walk along the curve: "passo 12 di 171, peso 0,21, x 12,3, y 4,5", the
// step counted from 1 over the run's dots, the weight to two decimals and the blend point
// in plot units to one.
QString walkStepText(std::uint64_t index, std::uint64_t dots, const BlendStep& step);
// What a walk says when the last run drew nothing to walk along.
QString emptyWalkText();

} // namespace velmora::plot
