#pragma once

#include <QRect>
#include <QSize>

#include <cmath>

namespace velmora {

// Places and sizes of the layouts are in twips, 1440 to the inch, converted with the
// screen's logical resolution (15 twips to a pixel at 96 dots per inch).
inline int twipsToPixels(int twips, double dpi)
{
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

struct TwipsRect {
    int left, top, width, height;

    QRect toPixels(double dpi) const
    {
        return {twipsToPixels(left, dpi), twipsToPixels(top, dpi), twipsToPixels(width, dpi),
                twipsToPixels(height, dpi)};
    }
};

} // namespace velmora
