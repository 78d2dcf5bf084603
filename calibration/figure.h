#pragma once

#include "palette/palette.h"
#include "surface/angles.h"
#include "surface/canvas.h"
#include "surface/drawing_state.h"
#include "surface/user_scale.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace velmora::calibration {

// The calibration figure is a circle in user units, drawn in a user scale whose height is
// Incr times its width. Its horizontal radius on the screen is kRadius / kScaleWidth of the
// area's width and its vertical radius kRadius / (Incr * kScaleWidth) of the area's height,
// so it looks round exactly when Incr is the area's height over its width.

// Applied as a single: 146367.359375 units across the drawing area.
inline constexpr float kScaleWidth = 146367.36f;
// The centre stands this far right of the middle, clear of the controls on the left.
inline constexpr float kCentreShift = 20000;
// Held as a single (36367.36328125) and multiplied in double precision.
inline constexpr double kRadius = static_cast<double>(36367.363f);

inline constexpr double kRatioAtActivation = 0.51;
inline constexpr double kRatioPerPosition = 0.02;
inline constexpr double kRatioBase = 0.51;
// "OK - continua" lets a ratio through only when it is strictly above this one.
inline constexpr double kAcceptedAbove = 0.53;

inline constexpr int kFigureColourIndex = 4;

// Degrees to radians, held in single precision.
using velmora::degreeFactor;

// The ratio a scroll bar position sets, in double arithmetic: position 3 gives
// 0.5700000000000001, position 30 gives 1.1099999999999999.
inline constexpr double ratioForPosition(std::int16_t position)
{
    return position * kRatioPerPosition + kRatioBase;
}

inline constexpr float centreX(float scaleWidth)
{
    return static_cast<float>(scaleWidth / 2.0 + kCentreShift);
}

inline constexpr float centreY(float scaleHeight)
{
    return static_cast<float>(scaleHeight / 2.0);
}

// The user scale and the figure's centre for one ratio.
struct FigureFrame {
    float scaleWidth;
    float scaleHeight;
    float CX;
    float CY;
};

inline constexpr FigureFrame figureFrame(double incr)
{
    const float height = heightFor(kScaleWidth, incr);
    return {kScaleWidth, height, centreX(kScaleWidth), centreY(height)};
}

// One point of the figure: its angle in degrees, its offset from the centre in double
// precision, and the position handed to the surface, each sum rounded to a single.
struct FigurePoint {
    double angle;
    double XR;
    double YR;
    float x;
    float y;
};

// Hands every point of the figure to visit, in drawing order: 3600 points a tenth of a
// degree apart, from the rightmost point downwards, clockwise on the screen since y grows
// downwards. Nothing is allocated.
template <class Visit> void forEachFigurePoint(float P1, float CX, float CY, Visit&& visit)
{
    for (const double a : tenthsOfDegree()) {
        const double XR = std::cos(a * P1) * kRadius;
        const double YR = std::sin(a * P1) * kRadius;
        visit(FigurePoint{a, XR, YR, static_cast<float>(CX + XR), static_cast<float>(CY + YR)});
    }
}

// The drawing of the figure, on any canvas with the surface's operations: the window's
// surface, and a vector sink when a file asks for the figure again.

// The user scale for the ratio and its two axes through the figure's centre: COORDINATE,
// less its figure. The frame it set.
template <Canvas C> FigureFrame drawAxes(C& s, double incr)
{
    s.ScaleMode(DrawingState::kUserMode);
    s.DrawWidth(1);
    s.ScaleWidth(kScaleWidth);
    s.ScaleHeight(heightFor(s.ScaleWidth(), incr));
    const FigureFrame frame{s.ScaleWidth(), s.ScaleHeight(), centreX(s.ScaleWidth()),
                            centreY(s.ScaleHeight())};
    s.Line(frame.CX, 0, frame.CX, s.ScaleHeight());
    s.Line(0, frame.CY, s.ScaleWidth(), frame.CY);
    return frame;
}

// The figure: 3600 red points round the centre (TRACCIA).
template <Canvas C> void drawFigure(C& s, float P1, float CX, float CY)
{
    const QRgb red = QBColor(kFigureColourIndex);
    forEachFigurePoint(P1, CX, CY, [&](const FigurePoint& point) {
        s.DrawWidth(1);
        s.PSet(point.x, point.y, red);
    });
}

// One update of the window, as drawn for a ratio and a degree factor: the axes and the
// figure, and the figure once more.
struct UpdateRecord {
    DrawingState state;
    double incr;
    float P1;
    friend bool operator==(const UpdateRecord&, const UpdateRecord&) = default;
};

// The same update again draws every element at the same places.
inline bool covers(const UpdateRecord& later, const UpdateRecord& earlier)
{
    return later == earlier;
}

template <Canvas C> void drawUpdate(C& s, double incr, float P1)
{
    const FigureFrame frame = drawAxes(s, incr);
    drawFigure(s, P1, frame.CX, frame.CY);
    drawFigure(s, P1, frame.CX, frame.CY);
}

// The updates drawn again in order, each from the state it was drawn in; keepGoing(done,
// total) before each, whose false ends the drawing: false then.
template <RedrawCanvas C, class KeepGoing>
bool drawAgain(C& s, const std::vector<UpdateRecord>& records, KeepGoing&& keepGoing)
{
    const double total = static_cast<double>(records.size());
    double done = 0;
    for (const UpdateRecord& record : records) {
        if (!keepGoing(done++, total))
            return false;
        s.begin(record.state);
        drawUpdate(s, record.incr, record.P1);
    }
    return true;
}

} // namespace velmora::calibration
