#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace velmora::plot {

// The values a slider's positions stand for, one for each whole position from 0: evenly
// spaced for a length or an angle, a ladder of whole numbers growing by about a quarter a
// position for BETA0, which counts the steps of a run from a few to millions.
class SliderScale {
public:
    // One position, standing for 0.
    SliderScale() = default;
    // first, first + step, ... up to last.
    static SliderScale even(double first, double last, double step);
    // The values given, growing; the nearest to a number is found by ratio, not difference.
    static SliderScale ladder(std::vector<double> values);

    int positions() const { return static_cast<int>(m_values.size()); }
    double valueAt(int position) const;
    // The position whose value is nearest; a number beyond an end, that end.
    int positionOf(double value) const;

private:
    SliderScale(std::vector<double> values, bool byRatio);

    std::vector<double> m_values{0.0};
    bool m_byRatio = false;
};

// BETA0's ladder: every whole number from 1 to 20, where each step more shows on the curve,
// then 25, 30, 40, 50, 60, 80, 100, 120, 150, 200, ... and last 10,000,000.
SliderScale beta0Ladder();

// The sliders of a trial, in the panel's order: Asse Maggiore, Asse Minore, PARAMETRO = p,
// BETA0, BETA1, BETAn, OX, OY.
std::array<SliderScale, 8> trialScales();

} // namespace velmora::plot
