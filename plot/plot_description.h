#pragma once

#include "plot/curves.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace velmora::plot {

// What the plot window has drawn since it was last cleared, in words, for a student who
// cannot see it: each ellipse and parabola with their constants, each run of the blend
// curve with its colour, its dots and its level lines, and whether the plot was cleared.
// Numbers are written as an Italian reader hears them, with the decimal comma.
class PlotDescription {
public:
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

    // Each returns the sentence it adds.
    QString cleared();
    QString curvesDrawn(const Curves& curves);
    QString blendRunDrawn(const BlendRun& run);

    // The whole description.
    QString text() const;

private:
    QStringList m_sentences;
    bool m_cleared = false;
    int m_runs = 0;
};

// One step of the walk along the curve: "passo 12 di 171, peso 0,21, x 12,3, y 4,5", the
// step counted from 1 over the run's dots, the weight to two decimals and the blend point
// in plot units to one.
QString walkStepText(std::uint64_t index, std::uint64_t dots, const BlendStep& step);
// What a walk says when the last run drew nothing to walk along.
QString emptyWalkText();

} // namespace velmora::plot
