#pragma once

#include <QString>

namespace velmora::calibration {

// How the red figure stands on the drawing area's device pixels. Its horizontal radius
// spans kRadius / ScaleWidth of the area's width in pixels, its vertical radius kRadius /
// ScaleHeight of the area's height, so its width over its height on the screen is the
// area's width in pixels times ScaleHeight over its height in pixels times ScaleWidth:
// the figure is a circle when Incr (held in ScaleHeight = Incr × ScaleWidth, a single) is
// the area's height over its width in pixels, that is on pixels as tall as they are wide.
double widthOverHeight(double incr, double widthPx, double heightPx);

struct FigureShape {
    enum class Kind { Circle, Wider, Taller };
    Kind kind = Kind::Circle;
    // By how much the longer diameter exceeds the shorter one, in per cent of the shorter
    // one, rounded to the nearest whole number (halves up); 0 for a circle.
    int percent = 0;
};

// A figure whose diameters differ by less than this many per cent is told a circle. The
// eye does not tell it from one, and every screen whose height over width lies within the
// ratios the bar sets (0.53 to 1.11) has a position of the bar whose figure is within it:
// a step of the bar, 0.02, moves the ratio by at most 3.8 % of the accepted ratios, so the
// nearest position lies within half of that, 1.9 %.
inline constexpr double kCirclePercent = 2.0;

FigureShape figureShape(double incr, double widthPx, double heightPx);

// The shape in words: "circonferenza", "più larga che alta dell'8 %", "più alta che larga
// del 3 %".
QString shapeWords(const FigureShape& shape);

// Where the calibration bar stands: at one of its ends it can go no further that way, which
// a screen reader's user cannot see.
enum class BarPlace { Between, First, Last };

BarPlace barPlace(int position, int first, int last);

// What the calibration bar says after a move: the ratio as the field shows it, where the bar
// stands when at an end, and the figure's shape on the area of so many device pixels,
// "0,55: circonferenza", "0,51, all'inizio della barra: più alta che larga dell'8 %"; the
// ratio (and the end) alone while the area has no size.
QString ratioAndShape(double incr, double widthPx, double heightPx,
                      BarPlace place = BarPlace::Between);

} // namespace velmora::calibration
