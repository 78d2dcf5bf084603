#include "raster/raster.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace velmora::raster {

void writeDot(const PixelView& pixels, double px, double py, int pen, QRgb colour)
{
    // A position that is not finite draws nothing.
    if (!dotMayReach(pixels, px, py, pen))
        return;
    fillSquare(pixels, penCorner(px, pen), penCorner(py, pen), pen, colour);
}

bool clipSegment(double& x1, double& y1, double& x2, double& y2, double xmin, double ymin,
                 double xmax, double ymax)
{
    enum : unsigned { Left = 1, Right = 2, Top = 4, Bottom = 8 };
    const auto code = [&](double x, double y) {
        return (x < xmin   ? Left
                : x > xmax ? Right
                           : 0u) |
               (y < ymin   ? Top
                : y > ymax ? Bottom
                           : 0u);
    };
    unsigned c1 = code(x1, y1);
    unsigned c2 = code(x2, y2);
    for (int round = 0; round < 8; ++round) {
        if ((c1 | c2) == 0)
            return true;
        if (c1 & c2)
            return false;
        const bool first = c1 != 0;
        const unsigned out = first ? c1 : c2;
        double x = 0;
        double y = 0;
        if (out & Top) {
            x = x1 + (x2 - x1) * ((ymin - y1) / (y2 - y1));
            y = ymin;
        } else if (out & Bottom) {
            x = x1 + (x2 - x1) * ((ymax - y1) / (y2 - y1));
            y = ymax;
        } else if (out & Left) {
            y = y1 + (y2 - y1) * ((xmin - x1) / (x2 - x1));
            x = xmin;
        } else {
            y = y1 + (y2 - y1) * ((xmax - x1) / (x2 - x1));
            x = xmax;
        }
        if (first) {
            x1 = x;
            y1 = y;
            c1 = code(x1, y1);
        } else {
            x2 = x;
            y2 = y;
            c2 = code(x2, y2);
        }
    }
    return (c1 | c2) == 0;
}

namespace {

// The slanted thin line, one pixel wide, every pixel of the path inside the view: the path
// of the integer line algorithm, stepped without branches. Along the major axis every step
// moves one pixel; across it a step moves when the error term says so. The path is walked
// as four stretches side by side (the error term's chain from step to step is longer than
// a store), each from the state the algorithm has at its first step: after n steps the
// minor coordinate has moved k = (major / 2 + n * minor) / major times (in whole numbers,
// major and minor being the extents along and across), the one count that keeps the error
// term within its window, and the error term follows from k. The pixels are those of one
// walk from the start; only the order they are written in differs, and a path never
// crosses itself.
template <bool XMajor> void walkSlanted(PixelView pixels, int x, int y, int ex, int ey, QRgb colour)
{
    const int adx = std::abs(ex - x);
    const int ady = std::abs(ey - y);
    const qsizetype stepX = x < ex ? 1 : -1;
    const qsizetype stepY = (y < ey ? 1 : -1) * pixels.stride;
    const qsizetype stepMajor = XMajor ? stepX : stepY;
    const qsizetype stepMinor = XMajor ? stepY : stepX;
    const int major = XMajor ? adx : ady;
    const int minorExtent = XMajor ? ady : adx;

    struct Walk {
        QRgb* p;
        int err;
    };
    // The state after n steps from the start.
    const auto after = [&](int n) {
        const std::int64_t moves =
            (std::int64_t(major / 2) + std::int64_t(n) * minorExtent) / std::max(major, 1);
        // The error term of the major axis' own form: adx - ady, less ady a step, plus adx
        // a move (x major); or its mirror, more adx a step, less ady a move (y major).
        const std::int64_t err =
            XMajor ? std::int64_t(adx) - ady - std::int64_t(n) * ady + moves * adx
                   : std::int64_t(adx) - ady + std::int64_t(n) * adx - moves * ady;
        return Walk{pixels.at(x, y) + n * stepMajor + moves * stepMinor, static_cast<int>(err)};
    };
    const auto step = [&](Walk& w) {
        *w.p = colour;
        const int e2 = 2 * w.err;
        // All ones when the minor coordinate moves too.
        const int minor = XMajor ? -int(e2 <= adx) : -int(e2 >= -ady);
        w.err += XMajor ? (-ady + (minor & adx)) : ((minor & -ady) + adx);
        w.p += stepMajor + (static_cast<qsizetype>(minor) & stepMinor);
    };

    constexpr int kWays = 4;
    const int steps = major + 1;
    const int stretch = steps / kWays;
    Walk walks[kWays];
    for (int j = 0; j < kWays; ++j)
        walks[j] = after(j * stretch);
    for (int i = 0; i < stretch; ++i)
        for (int j = 0; j < kWays; ++j)
            step(walks[j]);
    // The last stretch goes on to the end.
    for (int i = stretch; i < steps - (kWays - 1) * stretch; ++i)
        step(walks[kWays - 1]);
}

// The dotted slanted thin line, by its lit pixels alone: those whose position along the
// major axis is 0 or 1 modulo 4 come in pairs of neighbouring steps, four steps apart. The
// walk jumps from pair to pair and writes the two pixels of each, placing each across the
// line by the count of moves the stretches start from, k = (major / 2 + n * minor) / major
// after n steps, carried from pair to pair as a quotient and a remainder: four steps add
// 4 * minor to the numerator. The pixels are those of the step-by-step walk; the steps
// between pairs cost nothing.
template <bool XMajor>
void walkDottedPairs(PixelView pixels, int x, int y, int ex, int ey, QRgb colour)
{
    const qsizetype major = XMajor ? std::abs(ex - x) : std::abs(ey - y);
    const qsizetype minor = XMajor ? std::abs(ey - y) : std::abs(ex - x);
    const qsizetype stepX = x < ex ? 1 : -1;
    const qsizetype stepY = (y < ey ? 1 : -1) * pixels.stride;
    const qsizetype stepMajor = XMajor ? stepX : stepY;
    const qsizetype stepMinor = XMajor ? stepY : stepX;
    const bool forwards = XMajor ? x < ex : y < ey;
    const int along = XMajor ? x : y;
    // Offsets from the start: the pixels in between may lie outside the view.
    QRgb* const start = pixels.at(x, y);
    const auto offsetAfter = [&](qsizetype n) {
        return n * stepMajor + (major / 2 + n * minor) / major * stepMinor;
    };

    // A pair begins at 0 modulo 4 going forwards, at 1 going backwards.
    const qsizetype first = (forwards ? -along : along - 1) & 3;
    // Three steps before the first pair, the start is the second pixel of a pair.
    if (first == 3)
        *start = colour;
    qsizetype n = first;
    qsizetype offset = offsetAfter(n);
    qsizetype rest = (major / 2 + n * minor) % major; // the numerator's remainder
    const qsizetype jumpMoves = 4 * minor / major;
    const qsizetype jumpRest = 4 * minor % major;
    const qsizetype jump = 4 * stepMajor + jumpMoves * stepMinor;
    for (; n < major; n += 4) {
        start[offset] = colour;
        // The next step moves across when its numerator passes a multiple of major.
        start[offset + stepMajor + (rest + minor >= major ? stepMinor : 0)] = colour;
        rest += jumpRest;
        const bool carry = rest >= major;
        rest -= carry ? major : 0;
        offset += jump + (carry ? stepMinor : 0);
    }
    // A pair cut short by the end of the line.
    if (n == major)
        start[offset] = colour;
}

// The largest double below a positive one.
double justBelow(double value)
{
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(value) - 1);
}

// The clip box of a pen. A thin line is clipped to the pixels themselves, so that every
// pixel of its path is written without a test; a wide one keeps a margin for its pen,
// whose square reaches into the view from a centre outside it.
bool clipForPen(const PixelView& pixels, int pen, double& x1, double& y1, double& x2, double& y2)
{
    const double margin = pen == 1 ? 0.0 : pen + 1.0;
    const double right = pen == 1 ? justBelow(pixels.width) : pixels.width + margin;
    const double bottom = pen == 1 ? justBelow(pixels.height) : pixels.height + margin;
    return clipSegment(x1, y1, x2, y2, -margin, -margin, right, bottom);
}

} // namespace

void slantedThinLine(const PixelView& pixels, int x, int y, int ex, int ey, QRgb colour,
                     bool dotted)
{
    const bool xMajor = std::abs(ex - x) >= std::abs(ey - y);
    if (dotted)
        xMajor ? walkDottedPairs<true>(pixels, x, y, ex, ey, colour)
               : walkDottedPairs<false>(pixels, x, y, ex, ey, colour);
    else
        xMajor ? walkSlanted<true>(pixels, x, y, ex, ey, colour)
               : walkSlanted<false>(pixels, x, y, ex, ey, colour);
}

// The same pixels as the stepped path, without its error term, whose chain from one step
// to the next costs more than the stores.
void straightThinLine(const PixelView& pixels, int x, int y, int ex, int ey, QRgb colour,
                      bool dotted)
{
    const bool row = y == ey;
    const int from = row ? std::min(x, ex) : std::min(y, ey);
    const int to = row ? std::max(x, ex) : std::max(y, ey);
    const qsizetype step = row ? 1 : pixels.stride;
    QRgb* p = row ? pixels.at(from, y) : pixels.at(x, from);
    if (!dotted) {
        for (int along = from; along <= to; ++along, p += step)
            *p = colour;
        return;
    }
    for (int along = from; along <= to; ++along, p += step)
        if ((along & 3) < 2)
            *p = colour;
}

void thinLine(const PixelView& pixels, int x, int y, int ex, int ey, QRgb colour, bool dotted)
{
    if (x == ex || y == ey)
        straightThinLine(pixels, x, y, ex, ey, colour, dotted);
    else
        slantedThinLine(pixels, x, y, ex, ey, colour, dotted);
}

void wideAxisLine(const PixelView& pixels, int x, int y, int ex, int ey, QRgb colour, int pen)
{
    const int offset = pen / 2;
    const int left = std::min(x, ex) - offset;
    const int top = std::min(y, ey) - offset;
    const int right = std::min(std::max(x, ex) - offset + pen, pixels.width);
    const int bottom = std::min(std::max(y, ey) - offset + pen, pixels.height);
    for (int row = std::max(top, 0); row < bottom; ++row)
        for (QRgb *p = pixels.at(std::max(left, 0), row), *end = pixels.at(0, row) + right; p < end;
             ++p)
            *p = colour;
}

// Only a thin pen on a high-density screen asks for dots here: the pattern then keeps its
// logical size.
void wideLine(const PixelView& pixels, int x, int y, int ex, int ey, QRgb colour, int pen,
              bool dotted)
{
    forEachPenSquare(x, y, ex, ey, pen, dotted,
                     [&](int left, int top) { fillSquare(pixels, left, top, pen, colour); });
}

bool clipAnyLine(const PixelView& pixels, double x1, double y1, double x2, double y2, int pen,
                 PixelLine& line)
{
    // A view of no pixels (a surface moved away from) has nothing to write into.
    if (pixels.width <= 0 || pixels.height <= 0)
        return false;
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return false;
    if (!clipForPen(pixels, pen, x1, y1, x2, y2))
        return false;
    if (pen == 1) {
        // Clipped to the pixels, no coordinate is below zero: truncating is the floor.
        line = {static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2),
                static_cast<int>(y2)};
        return true;
    }
    line = {static_cast<int>(std::floor(x1)), static_cast<int>(std::floor(y1)),
            static_cast<int>(std::floor(x2)), static_cast<int>(std::floor(y2))};
    return true;
}

void drawClipped(const PixelView& pixels, const PixelLine& line, QRgb colour, int pen, bool dotted)
{
    if (pen == 1)
        thinLine(pixels, line.x, line.y, line.ex, line.ey, colour, dotted);
    else if (!dotted && !line.slanted())
        wideAxisLine(pixels, line.x, line.y, line.ex, line.ey, colour, pen); // the plot's axes
    else
        wideLine(pixels, line.x, line.y, line.ex, line.ey, colour, pen, dotted);
}

bool plotLine(const PixelView& pixels, double x1, double y1, double x2, double y2, QRgb colour,
              int pen, bool dotted)
{
    PixelLine line;
    if (!clipLine(pixels, x1, y1, x2, y2, pen, line))
        return false;
    drawClipped(pixels, line, colour, pen, dotted);
    return true;
}

} // namespace velmora::raster
