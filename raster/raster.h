#pragma once

#include <QRgb>
#include <QtGlobal>

#include <algorithm>
#include <cstdlib>

// Dots and lines written straight into rows of pixels: the raster code of the drawing
// surface, on any buffer of rows, with no image around it. Positions are in device pixels;
// a position belongs to the pixel whose square contains it.
namespace velmora::raster {

// Rows of pixels, looked up once per operation and then written directly.
struct PixelView {
    QRgb* origin = nullptr;
    qsizetype stride = 0; // pixels from the start of one row to the start of the next
    int width = 0;
    int height = 0;

    QRgb* at(int x, int y) const { return origin + y * stride + x; }
};

// The first pixel, along one axis, of a square pen pixels across centred on the position p.
// For every p the dot's rejection test lets through (above -pen - 1), shifting by twice the
// pen before truncating gives the floor, whatever the pen.
inline int penCorner(double p, int pen)
{
    const int shift = 2 * pen + 2;
    return static_cast<int>(p - pen / 2.0 + 0.5 + shift) - shift;
}

// The square of size pixels across from (left, top), clipped to the view.
inline void fillSquare(const PixelView& pixels, int left, int top, int size, QRgb colour)
{
    const int x0 = std::max(left, 0);
    const int y0 = std::max(top, 0);
    const int x1 = std::min(left + size, pixels.width);
    const int y1 = std::min(top + size, pixels.height);
    for (int y = y0; y < y1; ++y)
        std::fill(pixels.at(x0, y), pixels.at(x0, y) + std::max(x1 - x0, 0), colour);
}

// Whether a dot pen pixels across centred on (px, py) may reach into the view: the test
// before its square, which also rejects NaN.
inline bool dotMayReach(const PixelView& pixels, double px, double py, int pen)
{
    return px > -pen - 1.0 && px < pixels.width + pen + 1.0 && py > -pen - 1.0 &&
           py < pixels.height + pen + 1.0;
}

// A dot: a square pen pixels across centred on (px, py), clipped to the view. Not inline:
// the dot batch's loops call it only near an edge, and keep their registers for the rest.
void writeDot(const PixelView& pixels, double px, double py, int pen, QRgb colour);

// Clips the segment to [xmin, xmax] x [ymin, ymax]; false when nothing of it lies inside.
// An end outside is moved onto the boundary it crosses, with that coordinate set exactly,
// so ends very far away (1e30 and beyond) keep what is visible of the segment whole.
bool clipSegment(double& x1, double& y1, double& x2, double& y2, double xmin, double ymin,
                 double xmax, double ymax);

// One pixel wide between two pixels inside the view, both included: a row or a column, or
// a slanted line along the path of the classic integer line algorithm. Dotted is two
// pixels on, two off, by the position along the major axis, so that a clipped line keeps
// the pattern of the whole one.
void thinLine(const PixelView& pixels, int x, int y, int ex, int ey, QRgb colour, bool dotted);
// The row or column case of thinLine (x == ex or y == ey).
void straightThinLine(const PixelView& pixels, int x, int y, int ex, int ey, QRgb colour,
                      bool dotted);
// The slanted case of thinLine (x != ex and y != ey).
void slantedThinLine(const PixelView& pixels, int x, int y, int ex, int ey, QRgb colour,
                     bool dotted);

// The squares a pen pen pixels across sets from (x, y) to (ex, ey), by their corners: pen / 2
// pixels up and left of each pixel of the path, at every step of the integer line algorithm;
// dotted, on the steps whose unit of pen pixels along the major axis is on (two on, two off).
template <class Square>
void forEachPenSquare(int x, int y, int ex, int ey, int pen, bool dotted, Square&& square)
{
    const bool xMajor = std::abs(ex - x) >= std::abs(ey - y);
    const auto on = [&](int along) {
        const int unit = along >= 0 ? along / pen : -((pen - 1 - along) / pen);
        return !dotted || (unit & 3) < 2;
    };
    const int dx = std::abs(ex - x);
    const int dy = -std::abs(ey - y);
    const int sx = x < ex ? 1 : -1;
    const int sy = y < ey ? 1 : -1;
    const int offset = pen / 2;
    int err = dx + dy;
    for (;;) {
        if (on(xMajor ? x : y))
            square(x - offset, y - offset);
        if (x == ex && y == ey)
            return;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// A pen pen pixels across: its square at every step of forEachPenSquare, clipped to the
// view.
void wideLine(const PixelView& pixels, int x, int y, int ex, int ey, QRgb colour, int pen,
              bool dotted);
// The solid wide line along an axis (x == ex or y == ey): the rectangle wideLine would
// cover, clipped to the view.
void wideAxisLine(const PixelView& pixels, int x, int y, int ex, int ey, QRgb colour, int pen);

// A line between two pixels, as the line drawing takes it once clipped for its pen.
struct PixelLine {
    int x, y, ex, ey;

    // Neither a row nor a column.
    bool slanted() const { return x != ex && y != ey; }
    friend bool operator==(const PixelLine&, const PixelLine&) = default;
};

// The line from (x1, y1) to (x2, y2) clipped in double precision for a pen pen pixels
// across (a thin one to the view's pixels, a wide one with a margin for its square), and
// the pixels its clipped ends lie in. False when nothing of it comes within reach of the
// view's pixels or an end is not finite.
bool clipAnyLine(const PixelView& pixels, double x1, double y1, double x2, double y2, int pen,
                 PixelLine& line);
// The pixels of the ends of a thin line when both lie on the view's pixels, as a level
// line's mostly do: nothing to clip, and no end that is not finite (a NaN fails every test).
// False, and line unset, otherwise.
inline bool endsOnPixels(const PixelView& pixels, double x1, double y1, double x2, double y2,
                         PixelLine& line)
{
    const double width = pixels.width;
    const double height = pixels.height;
    if (!(x1 >= 0 && x1 < width && y1 >= 0 && y1 < height && x2 >= 0 && x2 < width && y2 >= 0 &&
          y2 < height))
        return false;
    line = {static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2)};
    return true;
}
// The same as clipAnyLine, with the test for a thin line on the pixels inline before its call.
inline bool clipLine(const PixelView& pixels, double x1, double y1, double x2, double y2, int pen,
                     PixelLine& line)
{
    return (pen == 1 && endsOnPixels(pixels, x1, y1, x2, y2, line)) ||
           clipAnyLine(pixels, x1, y1, x2, y2, pen, line);
}

// The clipped line: thin, along an axis or wide, as its pen and direction ask. Its pixels
// depend on nothing but these arguments and the view.
void drawClipped(const PixelView& pixels, const PixelLine& line, QRgb colour, int pen, bool dotted);

// The line from (x1, y1) to (x2, y2) with a pen pen pixels across, clipped to the view in
// double precision first, so ends however far away cost nothing and an end that is not
// finite draws nothing. True when some of it came within reach of the view's pixels.
bool plotLine(const PixelView& pixels, double x1, double y1, double x2, double y2, QRgb colour,
              int pen, bool dotted);

} // namespace velmora::raster
