#include "surface/surface.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace velmora {

namespace {

// Clips the segment to [xmin, xmax] x [ymin, ymax]; false when nothing of it lies inside.
// An end outside is moved onto the boundary it crosses, with that coordinate set exactly,
// so ends very far away (1e30 and beyond) keep the visible part whole.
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

// The backing image. Dots of one curve fall on many rows, each row a page or two apart:
// with ordinary pages nearly every dot would cost a miss of the address cache, so where
// the system offers it the image lives in huge pages. A row is padded to an odd number of
// cache lines: with an even number (1920 pixels are 120 lines) the pixels of one column
// fall into a few of the cache's sets only, so a vertical line or the steep part of a
// curve pushes its own earlier pixels out of the cache; with an odd one they spread over
// every set.
QImage backingImage(QSize size)
{
    constexpr std::size_t kCacheLine = 64;
    std::size_t bytesPerLine = (std::size_t(size.width()) * 4u + kCacheLine - 1) / kCacheLine;
    if (bytesPerLine % 2 == 0)
        ++bytesPerLine;
    bytesPerLine *= kCacheLine;
    const std::size_t bytes = bytesPerLine * std::size_t(size.height());
    std::size_t alignment = kCacheLine;
#if defined(__linux__)
    constexpr std::size_t kHugePage = 2u << 20;
    if (bytes >= kHugePage)
        alignment = kHugePage;
#endif
    const std::size_t rounded = (bytes + alignment - 1) / alignment * alignment;
    void* memory = std::aligned_alloc(alignment, rounded);
    if (!memory)
        return QImage(size, QImage::Format_RGB32);
#if defined(__linux__)
    if (alignment == kHugePage)
        madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    return QImage(static_cast<uchar*>(memory), size.width(), size.height(),
                  static_cast<qsizetype>(bytesPerLine), QImage::Format_RGB32, std::free, memory);
}

// Copies every pixel of from into the top-left corner of to, at least as large.
void copyPixels(const QImage& from, QImage& to)
{
    for (int y = 0; y < from.height(); ++y)
        std::copy_n(reinterpret_cast<const QRgb*>(from.constScanLine(y)), from.width(),
                    reinterpret_cast<QRgb*>(to.scanLine(y)));
}

} // namespace

Surface::Surface() : Surface(QSize(1, 1)) {}

Surface::Surface(QSize logicalSize, qreal devicePixelRatio)
{
    resizeArea(logicalSize, devicePixelRatio);
    m_scale.widthPx = m_image.width();
    m_scale.heightPx = m_image.height();
    m_scale.scaleWidth = static_cast<float>(m_image.width());
    m_scale.scaleHeight = static_cast<float>(m_image.height());
    updateFactors();
}

void Surface::resizeArea(QSize logicalSize, qreal devicePixelRatio)
{
    writePendingDots();
    m_area = logicalSize.expandedTo(QSize(1, 1));
    m_dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QSize device(qCeil(m_area.width() * m_dpr), qCeil(m_area.height() * m_dpr));
    if (!m_image.isNull() && m_image.width() >= device.width() &&
        m_image.height() >= device.height())
        return;
    QImage grown = backingImage(device.expandedTo(m_image.size()));
    grown.fill(m_background);
    copyPixels(m_image, grown);
    m_image = std::move(grown);
    m_width = m_image.width();
    m_height = m_image.height();
    m_stride = m_image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    ownPixels();
    updatePen();
    touch();
}

void Surface::ScaleMode(int mode)
{
    // Only the origin matters to the windows: it stays at the top-left corner. The
    // centimetre mode gives the area's size in centimetres at 96 pixels to the inch.
    if (mode == kCentimetreMode) {
        ScaleWidth(static_cast<float>(m_area.width() * 2.54 / 96.0));
        ScaleHeight(static_cast<float>(m_area.height() * 2.54 / 96.0));
    }
}

void Surface::ScaleWidth(float width)
{
    m_scale.scaleWidth = width;
    m_scale.widthPx = m_area.width() * m_dpr;
    updateFactors();
}

void Surface::ScaleHeight(float height)
{
    m_scale.scaleHeight = height;
    m_scale.heightPx = m_area.height() * m_dpr;
    updateFactors();
}

void Surface::updatePen()
{
    writePendingDots();
    m_pen = std::max(1, static_cast<int>(std::lround(m_drawWidth * m_dpr)));
    updateSlowDots();
}

void Surface::updateFactors()
{
    // The held dots were set in the scale they were given in.
    writePendingDots();
    m_xFactor = m_scale.xFactor();
    m_yFactor = m_scale.yFactor();
}

void Surface::ownPixels()
{
    // A caller holds a copy: the pixels go into an image of the surface's own before they
    // are written, with its padded rows (the image's own detaching would give plain ones).
    if (!m_image.isDetached()) {
        QImage own = backingImage(m_image.size());
        copyPixels(m_image, own);
        m_image = std::move(own);
    }
    m_bits = reinterpret_cast<QRgb*>(m_image.bits());
    m_stride = m_image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    m_exposed = false;
    updateSlowDots();
}

void Surface::setBackground(QRgb colour)
{
    m_background = colour;
    Cls();
}

void Surface::changed()
{
    m_dirty = true;
    if (m_changed)
        m_changed();
}

namespace {

// The backing image's pixels for one operation: looked up once, then written directly.
struct Pixels {
    QRgb* origin;
    qsizetype stride; // in pixels
    int width;
    int height;

    QRgb* at(int x, int y) const { return origin + y * stride + x; }

    void fillSquare(int left, int top, int size, QRgb colour) const
    {
        const int x0 = std::max(left, 0);
        const int y0 = std::max(top, 0);
        const int x1 = std::min(left + size, width);
        const int y1 = std::min(top + size, height);
        for (int y = y0; y < y1; ++y)
            std::fill(at(x0, y), at(x0, y) + std::max(x1 - x0, 0), colour);
    }
};

// One pixel wide, every pixel of the path inside the image: the path of the classic
// integer line algorithm, stepped without branches. Along the major axis every step moves
// one pixel; across it a step moves when the error term says so. The dotted style is two
// pixels on, two off, by position along the major axis, so that a clipped line keeps the
// pattern of the whole one.
//
// Each step's error term comes from the step before, a chain of a few cycles, longer than
// a store. So the path is walked as four stretches side by side, each from the state the
// algorithm has at its first step: after n steps the minor coordinate has moved
// k = (major / 2 + n * minor) / major times (in whole numbers, major and minor being the
// extents along and across), the one count that keeps the error term within its window,
// and the error term follows from k. The pixels are those of one walk from the start;
// only the order they are written in differs, and a path never crosses itself.
template <bool Dotted, bool XMajor>
void thinLine(const Pixels& pixels, int x, int y, int ex, int ey, QRgb colour)
{
    const int adx = std::abs(ex - x);
    const int ady = std::abs(ey - y);
    const qsizetype stepX = x < ex ? 1 : -1;
    const qsizetype stepY = (y < ey ? 1 : -1) * pixels.stride;
    const qsizetype stepMajor = XMajor ? stepX : stepY;
    const qsizetype stepMinor = XMajor ? stepY : stepX;
    const int dirMajor = XMajor ? (x < ex ? 1 : -1) : (y < ey ? 1 : -1);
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
    // Step i of a stretch that starts at the position along0.
    const auto step = [&](Walk& w, int along0, int i) {
        if (!Dotted || ((along0 + i * dirMajor) & 3) < 2)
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
    const int along = XMajor ? x : y;
    Walk walks[kWays];
    int starts[kWays];
    for (int j = 0; j < kWays; ++j) {
        walks[j] = after(j * stretch);
        starts[j] = along + j * stretch * dirMajor;
    }
    for (int i = 0; i < stretch; ++i)
        for (int j = 0; j < kWays; ++j)
            step(walks[j], starts[j], i);
    // The last stretch goes on to the end.
    for (int i = stretch; i < steps - (kWays - 1) * stretch; ++i)
        step(walks[kWays - 1], starts[kWays - 1], i);
}

// A thin row or column: the same pixels as the stepped path, without its error term, whose
// chain from one step to the next costs more than the stores. Dotted by position along the
// line, as the stepped path is.
void straightThinLine(const Pixels& pixels, int x, int y, int ex, int ey, QRgb colour, bool dotted)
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

} // namespace

void Surface::writePendingDots() const
{
    const int count = m_pendingCount;
    m_pendingCount = 0;
    if (m_pen == 1)
        writeSquares<1>(count); // the curves of the angle loops
    else if (m_pen == 3)
        writeSquares<3>(count); // the blend curve's thick dots
    else
        writeSquares<0>(count);
}

// The held dots of a pen Pen pixels across, or of any pen for 0.
template <int Pen> void Surface::writeSquares(int count) const
{
    // Held in locals: a pixel written through a pointer could otherwise be any of them.
    QRgb* const bits = m_bits;
    const qsizetype stride = m_stride;
    const double xFactor = m_xFactor;
    const double yFactor = m_yFactor;
    const double width = m_width;
    const double height = m_height;
    for (int i = 0; i < count; ++i) {
        const PendingDot& dot = m_pending[i];
        const double px = dot.x * xFactor;
        const double py = dot.y * yFactor;
        if constexpr (Pen == 1) {
            // Also rejects NaN: a position that is not finite draws nothing.
            if (px >= 0.0 && px < width && py >= 0.0 && py < height)
                bits[static_cast<qsizetype>(py) * stride + static_cast<qsizetype>(px)] = dot.colour;
        } else if (Pen > 1 && px >= Pen && px < width - Pen && py >= Pen && py < height - Pen) {
            // Whole inside the image, the usual case, the square is written without a
            // test, its corner the same as the general dot's to the last rounding.
            const int left = static_cast<int>(px - Pen / 2.0 + 0.5 + 64.0) - 64;
            const int top = static_cast<int>(py - Pen / 2.0 + 0.5 + 64.0) - 64;
            QRgb* row = bits + top * stride + left;
            for (int r = 0; r < Pen; ++r, row += stride)
                for (int c = 0; c < Pen; ++c)
                    row[c] = dot.colour;
        } else {
            // Near an edge or beyond it, or a pen of another width.
            writeSquare(px, py, dot.colour);
        }
    }
}

void Surface::setDot(float x, float y, QRgb colour)
{
    writePendingDots();
    if (m_recorder)
        m_recorder->push_back(DotOp{x, y, colour, m_drawWidth});
    if (m_exposed)
        ownPixels();
    writeSquare(x * m_xFactor, y * m_yFactor, colour);
    touch();
}

void Surface::writeSquare(double px, double py, QRgb colour) const
{
    const int pen = m_pen;
    // Also rejects NaN: a position that is not finite draws nothing.
    if (!(px > -pen - 1.0 && px < m_width + pen + 1.0 && py > -pen - 1.0 &&
          py < m_height + pen + 1.0))
        return;
    // A dot pen pixels across, centred on the point. Past the test above the corner lies
    // above -64, where shifting before truncating gives the floor.
    const int left = static_cast<int>(px - pen / 2.0 + 0.5 + 64.0) - 64;
    const int top = static_cast<int>(py - pen / 2.0 + 0.5 + 64.0) - 64;
    Pixels{m_bits, m_stride, m_width, m_height}.fillSquare(left, top, pen, colour);
}

void Surface::Line(float x1, float y1, float x2, float y2, QRgb colour)
{
    writePendingDots();
    const bool dotted = m_drawStyle == kDotted && m_drawWidth <= 1;
    if (m_recorder)
        m_recorder->push_back(LineOp{x1, y1, x2, y2, colour, m_drawWidth, dotted});
    if (m_exposed)
        ownPixels();
    plotLine(x1 * m_xFactor, y1 * m_yFactor, x2 * m_xFactor, y2 * m_yFactor, colour, m_pen, dotted);
}

void Surface::plotLine(double x1, double y1, double x2, double y2, QRgb colour, int pen,
                       bool dotted)
{
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return;
    // Clip in double precision first: only the visible part reaches the pixels, however
    // far away the ends are. A thin line is clipped to the pixels themselves, so every
    // pixel of its path is written without a test; a wide one keeps a margin for its pen.
    const double margin = pen == 1 ? 0.0 : pen + 1.0;
    const double right = pen == 1 ? std::nextafter(double(m_width), 0.0) : m_width + margin;
    const double bottom = pen == 1 ? std::nextafter(double(m_height), 0.0) : m_height + margin;
    if (!clipSegment(x1, y1, x2, y2, -margin, -margin, right, bottom))
        return;
    const int ix = static_cast<int>(std::floor(x1));
    const int iy = static_cast<int>(std::floor(y1));
    const int ex = static_cast<int>(std::floor(x2));
    const int ey = static_cast<int>(std::floor(y2));
    const bool xMajor = std::abs(ex - ix) >= std::abs(ey - iy);
    const Pixels pixels{m_bits, m_stride, m_width, m_height};
    touch();
    if (pen == 1) {
        if (ix == ex || iy == ey)
            straightThinLine(pixels, ix, iy, ex, ey, colour, dotted);
        else if (dotted)
            xMajor ? thinLine<true, true>(pixels, ix, iy, ex, ey, colour)
                   : thinLine<true, false>(pixels, ix, iy, ex, ey, colour);
        else
            xMajor ? thinLine<false, true>(pixels, ix, iy, ex, ey, colour)
                   : thinLine<false, false>(pixels, ix, iy, ex, ey, colour);
        return;
    }
    // A wide solid line along an axis (the plot's axes) is one rectangle.
    if (!dotted && (ix == ex || iy == ey)) {
        const int offset = pen / 2;
        const int left = std::min(ix, ex) - offset;
        const int top = std::min(iy, ey) - offset;
        const int x1 = std::min(std::max(ix, ex) - offset + pen, m_width);
        const int y1 = std::min(std::max(iy, ey) - offset + pen, m_height);
        for (int y = std::max(top, 0); y < y1; ++y)
            for (QRgb *p = pixels.at(std::max(left, 0), y), *end = pixels.at(0, y) + x1; p < end;
                 ++p)
                *p = colour;
        return;
    }
    // A wide line: the pen's square at every pixel of the path. Only a thin pen on a
    // high-density screen asks for dots here: the pattern then keeps its logical size.
    const bool xMajorWide = std::abs(ex - ix) >= std::abs(ey - iy);
    const auto on = [&](int along) {
        const int unit = along >= 0 ? along / pen : -((pen - 1 - along) / pen);
        return !dotted || (unit & 3) < 2;
    };
    int x = ix;
    int y = iy;
    const int dx = std::abs(ex - ix);
    const int dy = -std::abs(ey - iy);
    const int sx = ix < ex ? 1 : -1;
    const int sy = iy < ey ? 1 : -1;
    const int offset = pen / 2;
    int err = dx + dy;
    for (;;) {
        if (on(xMajorWide ? x : y))
            pixels.fillSquare(x - offset, y - offset, pen, colour);
        if (x == ex && y == ey)
            break;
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

void Surface::Cls()
{
    m_pendingCount = 0; // wiped with the rest
    if (m_recorder)
        m_recorder->push_back(ClsOp{});
    if (m_exposed)
        ownPixels();
    m_image.fill(m_background);
    touch();
}

} // namespace velmora
