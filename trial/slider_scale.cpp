#include "trial/slider_scale.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora::plot {

SliderScale::SliderScale(std::vector<double> values, bool byRatio)
    : m_values(std::move(values)), m_byRatio(byRatio)
{
}

SliderScale SliderScale::even(double first, double last, double step)
{
    std::vector<double> values;
    // Each value from its own position, so that no rounding builds up along the slider.
    const auto count = static_cast<int>(std::lround((last - first) / step)) + 1;
    for (int position = 0; position < count; ++position)
        values.push_back(first + position * step);
    return {std::move(values), false};
}

SliderScale SliderScale::ladder(std::vector<double> values)
{
    return {std::move(values), true};
}

double SliderScale::valueAt(int position) const
{
    return m_values[static_cast<std::size_t>(std::clamp(position, 0, positions() - 1))];
}

int SliderScale::positionOf(double value) const
{
    if (std::isnan(value))
        return 0;
    const auto above = std::lower_bound(m_values.begin(), m_values.end(), value);
    if (above == m_values.begin())
        return 0;
    if (above == m_values.end())
        return positions() - 1;
    const auto below = above - 1;
    // On the ladder, 170 is nearer 150 than 200: a position further is a quarter more.
    const bool nearerBelow = m_byRatio && value > 0 && *below > 0 ? value / *below < *above / value
                                                                  : value - *below < *above - value;
    return static_cast<int>((nearerBelow ? below : above) - m_values.begin());
}

SliderScale beta0Ladder()
{
    std::vector<double> values;
    for (int count = 1; count <= 20; ++count)
        values.push_back(count);
    constexpr int kMantissas[] = {10, 12, 15, 20, 25, 30, 40, 50, 60, 80};
    for (double decade = 1; decade <= 1e5; decade *= 10)
        for (const int mantissa : kMantissas)
            if (mantissa * decade > 20)
                values.push_back(mantissa * decade);
    values.push_back(1e7);
    return SliderScale::ladder(std::move(values));
}

std::array<SliderScale, 8> trialScales()
{
    // The advice of the entry window: the axes no longer than 45; p negative opens the
    // parabola to the left; BETA1 and BETAn are angles in degrees. O' anywhere across the
    // plot, which is 150 units wide.
    return {SliderScale::even(0, 45, 0.5),   SliderScale::even(0, 45, 0.5),
            SliderScale::even(-45, 45, 0.5), beta0Ladder(),
            SliderScale::even(0, 360, 1),    SliderScale::even(0, 360, 1),
            SliderScale::even(-75, 75, 0.5), SliderScale::even(-75, 75, 0.5)};
}

} // namespace velmora::plot
