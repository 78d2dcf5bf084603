#pragma once

#include "surface/user_scale.h"

#include <QRgb>
#include <QSize>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace velmora {

// A pen's width in device pixels: width logical pixels at the ratio, at least one.
inline int penOf(int width, qreal devicePixelRatio)
{
    return std::max(1, static_cast<int>(std::lround(width * devicePixelRatio)));
}

// Which pens a drawing is drawn with: the standard ones, or the wider ones of the projector
// view («Vista per la proiezione»), whose thin lines and dots still show from the back of a
// room on a projected screen.
enum class Pens : unsigned char { Standard, Projector };

// A pen's width in device pixels in the projector view: the plot's lines and the curves' dots
// (widths up to 2) three pixels across and the blend curve's dots (width 3) five, but never
// thinner than the standard pen at the ratio: on a dense screen the view never thins a line.
inline int projectorPenOf(int width, qreal devicePixelRatio)
{
    const int standard = penOf(width, devicePixelRatio);
    const int least = width <= 2 ? 3 : width == 3 ? 5 : standard;
    return std::max(standard, least);
}

// What a drawing is made with besides its own numbers: the area and its device pixel
// ratio, the device pixels it is clipped to, the user scale, the pen, its set and the ink. The
// surface draws with it, and a drawing drawn again elsewhere starts from the one it was
// drawn with, so that it maps every dot and line to the same place.
struct DrawingState {
    static constexpr int kDotted = 2;
    static constexpr int kUserMode = 0;
    static constexpr int kCentimetreMode = 7;

    QSize area{1, 1}; // logical pixels
    qreal devicePixelRatio = 1.0;
    QSize view{1, 1}; // device pixels: the backing image, which may be larger than the area
    UserScale scale;
    int drawWidth = 1;
    int drawStyle = 0;
    QRgb foreground = 0xff000000;
    Pens pens = Pens::Standard;

    void ScaleMode(int mode)
    {
        // Only the origin matters to the windows: it stays at the top-left corner. The
        // centimetre mode gives the area's size in centimetres at 96 pixels to the inch.
        if (mode == kCentimetreMode) {
            ScaleWidth(static_cast<float>(area.width() * 2.54 / 96.0));
            ScaleHeight(static_cast<float>(area.height() * 2.54 / 96.0));
        }
    }
    void ScaleWidth(float width)
    {
        scale.scaleWidth = width;
        scale.widthPx = area.width() * devicePixelRatio;
    }
    void ScaleHeight(float height)
    {
        scale.scaleHeight = height;
        scale.heightPx = area.height() * devicePixelRatio;
    }
    // The width in device pixels a pen of width logical pixels has in this drawing's set.
    int penFor(int width) const
    {
        return pens == Pens::Projector ? projectorPenOf(width, devicePixelRatio)
                                       : penOf(width, devicePixelRatio);
    }
    int pen() const { return penFor(drawWidth); }
    // Whether lines are drawn dotted: a dotted style dots only a line one logical pixel wide,
    // whose dots and gaps grow with its pen (on a dense screen, in the projector view).
    bool linesDotted() const { return drawStyle == kDotted && drawWidth <= 1; }

    friend bool operator==(const DrawingState&, const DrawingState&) = default;
};

} // namespace velmora
