#include "surface/surface.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdlib>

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

} // namespace

Surface::Surface() : Surface(QSize(1, 1)) {}

Surface::Surface(QSize logicalSize, qreal devicePixelRatio)
{
    resizeArea(logicalSize, devicePixelRatio);
    m_scale.widthPx = m_image.width();
    m_scale.heightPx = m_image.height();
    m_scale.scaleWidth = static_cast<float>(m_image.width());
    m_scale.scaleHeight = static_cast<float>(m_image.height());
}

void Surface::resizeArea(QSize logicalSize, qreal devicePixelRatio)
{
    m_area = logicalSize.expandedTo(QSize(1, 1));
    m_dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QSize device(qCeil(m_area.width() * m_dpr), qCeil(m_area.height() * m_dpr));
    if (!m_image.isNull() && m_image.width() >= device.width() &&
        m_image.height() >= device.height())
        return;
    QImage grown(device.expandedTo(m_image.size()), QImage::Format_RGB32);
    grown.fill(m_background);
    for (int y = 0; y < m_image.height(); ++y)
        std::copy_n(reinterpret_cast<const QRgb*>(m_image.constScanLine(y)), m_image.width(),
                    reinterpret_cast<QRgb*>(grown.scanLine(y)));
    m_image = std::move(grown);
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
}

void Surface::ScaleHeight(float height)
{
    m_scale.scaleHeight = height;
    m_scale.heightPx = m_area.height() * m_dpr;
}

void Surface::DrawWidth(int width)
{
    m_drawWidth = width;
}

int Surface::penPixels() const
{
    return std::max(1, static_cast<int>(std::lround(m_drawWidth * m_dpr)));
}

void Surface::setBackground(QRgb colour)
{
    m_background = colour;
    Cls();
}

void Surface::touch()
{
    if (!m_dirty) {
        m_dirty = true;
        if (m_changed)
            m_changed();
    }
}

void Surface::fillSquare(int left, int top, int size, QRgb colour)
{
    const int x0 = std::max(left, 0);
    const int y0 = std::max(top, 0);
    const int x1 = std::min(left + size, m_image.width());
    const int y1 = std::min(top + size, m_image.height());
    if (x0 >= x1 || y0 >= y1)
        return;
    uchar* bits = m_image.bits();
    const qsizetype stride = m_image.bytesPerLine();
    for (int y = y0; y < y1; ++y)
        std::fill(reinterpret_cast<QRgb*>(bits + y * stride) + x0,
                  reinterpret_cast<QRgb*>(bits + y * stride) + x1, colour);
    touch();
}

void Surface::PSet(float x, float y, QRgb colour)
{
    if (m_recorder)
        m_recorder->push_back(DotOp{x, y, colour, m_drawWidth});
    const double px = m_scale.toPixelX(x);
    const double py = m_scale.toPixelY(y);
    const int pen = penPixels();
    // Also rejects NaN: a position that is not finite draws nothing.
    if (!(px > -pen - 1.0 && px < m_image.width() + pen + 1.0 && py > -pen - 1.0 &&
          py < m_image.height() + pen + 1.0))
        return;
    // A dot pen pixels across, centred on the point.
    const int left = static_cast<int>(std::floor(px - pen / 2.0 + 0.5));
    const int top = static_cast<int>(std::floor(py - pen / 2.0 + 0.5));
    fillSquare(left, top, pen, colour);
}

void Surface::Line(float x1, float y1, float x2, float y2, QRgb colour)
{
    const bool dotted = m_drawStyle == kDotted && m_drawWidth <= 1;
    if (m_recorder)
        m_recorder->push_back(LineOp{x1, y1, x2, y2, colour, m_drawWidth, dotted});
    plotLine(m_scale.toPixelX(x1), m_scale.toPixelY(y1), m_scale.toPixelX(x2), m_scale.toPixelY(y2),
             colour, penPixels(), dotted);
}

void Surface::plotLine(double x1, double y1, double x2, double y2, QRgb colour, int pen,
                       bool dotted)
{
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return;
    // Clip in double precision first: only the visible part reaches the pixels, however
    // far away the ends are.
    const double margin = pen + 1.0;
    if (!clipSegment(x1, y1, x2, y2, -margin, -margin, m_image.width() + margin,
                     m_image.height() + margin))
        return;
    int ix = static_cast<int>(std::floor(x1));
    int iy = static_cast<int>(std::floor(y1));
    const int ex = static_cast<int>(std::floor(x2));
    const int ey = static_cast<int>(std::floor(y2));
    const int dx = std::abs(ex - ix);
    const int dy = -std::abs(ey - iy);
    const int sx = ix < ex ? 1 : -1;
    const int sy = iy < ey ? 1 : -1;
    const bool xMajor = dx >= -dy;
    const int offset = pen / 2;
    int err = dx + dy;
    for (;;) {
        // The dotted style: two pixels on, two off, by position along the line's major
        // axis, so a clipped line keeps the pattern of the whole one.
        const int along = xMajor ? ix : iy;
        if (!dotted || (along & 3) < 2)
            fillSquare(ix - offset, iy - offset, pen, colour);
        if (ix == ex && iy == ey)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            ix += sx;
        }
        if (e2 <= dx) {
            err += dx;
            iy += sy;
        }
    }
}

void Surface::Cls()
{
    if (m_recorder)
        m_recorder->push_back(ClsOp{});
    m_image.fill(m_background);
    touch();
}

} // namespace velmora
