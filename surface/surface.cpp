#include "surface/surface.h"

#include "surface/raster.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora {

namespace {

// A pen's width in device pixels: width logical pixels at the ratio, at least one.
int penOf(int width, qreal devicePixelRatio)
{
    return std::max(1, static_cast<int>(std::lround(width * devicePixelRatio)));
}

} // namespace

Surface::Surface() : Surface(QSize(1, 1)) {}

Surface::Surface(QSize logicalSize, qreal devicePixelRatio)
{
    resizeArea(logicalSize, devicePixelRatio);
    const QSize device = m_backing.size();
    m_scale.widthPx = device.width();
    m_scale.heightPx = device.height();
    m_scale.scaleWidth = static_cast<float>(device.width());
    m_scale.scaleHeight = static_cast<float>(device.height());
    updateFactors();
}

Surface::Surface(Surface&& other) noexcept
{
    *this = std::move(other);
}

Surface& Surface::operator=(Surface&& other) noexcept
{
    if (this == &other)
        return *this;
    m_area = other.m_area;
    m_dpr = other.m_dpr;
    m_backing = std::move(other.m_backing);
    m_scale = other.m_scale;
    m_xFactor = other.m_xFactor;
    m_yFactor = other.m_yFactor;
    m_drawWidth = other.m_drawWidth;
    m_pen = other.m_pen;
    std::copy(std::begin(other.m_pens), std::end(other.m_pens), std::begin(m_pens));
    m_drawStyle = other.m_drawStyle;
    m_background = other.m_background;
    m_foreground = other.m_foreground;
    // The held dots belong to the pixels, which went with the move.
    m_dots = other.m_dots;
    other.m_dots.drop();
    m_copy = std::move(other.m_copy);
    other.m_copy.clear();
    m_lines = std::move(other.m_lines);
    other.m_lines.drop();
    m_holdingLines = other.m_holdingLines;
    m_recorder = std::exchange(other.m_recorder, nullptr);
    m_changed = std::exchange(other.m_changed, nullptr);
    m_dirty = other.m_dirty;
    updateSlowDots();
    other.updateSlowDots();
    return *this;
}

void Surface::resizeArea(QSize logicalSize, qreal devicePixelRatio)
{
    writeHeld(); // at the pen and in the image they were set for
    m_area = logicalSize.expandedTo(QSize(1, 1));
    m_dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    for (int width = 0; width < kKnownPens; ++width)
        m_pens[width] = penOf(width, m_dpr);
    const QSize device(qCeil(m_area.width() * m_dpr), qCeil(m_area.height() * m_dpr));
    const bool grown = m_backing.growTo(device, m_background);
    // The pen is in logical pixels: a new ratio changes it, whether the image grew or not.
    updatePen();
    if (grown)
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
    writeHeldDots(); // drawn with the pen they were set with
    m_pen = m_drawWidth >= 0 && m_drawWidth < kKnownPens ? m_pens[m_drawWidth]
                                                         : penOf(m_drawWidth, m_dpr);
    updateSlowDots();
}

void Surface::updateFactors()
{
    writeHeldDots(); // in the scale they were given in
    m_xFactor = m_scale.xFactor();
    m_yFactor = m_scale.yFactor();
}

void Surface::writeHeldDots() const
{
    if (m_dots.size() == 0)
        return;
    // The vector copy takes them in bulk here, away from the path of each dot.
    const raster::PixelView& pixels = m_backing.pixels();
    m_copy.addDots(m_dots.held(), m_xFactor, m_yFactor, m_pen, pixels.width, pixels.height);
    if (m_lines.empty())
        m_dots.write(m_backing.pixels(), m_xFactor, m_yFactor, m_pen);
    else
        m_lines.takeDots(m_dots, m_backing.pixels(), m_xFactor, m_yFactor, m_pen);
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

void Surface::setDot(float x, float y, QRgb colour)
{
    prepareWrite();
    if (m_recorder)
        m_recorder->push_back(DotOp{x, y, colour, m_drawWidth});
    const DotBatch::Dot dot{x, y, colour};
    m_copy.addDots({&dot, 1}, m_xFactor, m_yFactor, m_pen, m_backing.pixels().width,
                   m_backing.pixels().height);
    raster::writeDot(m_backing.pixels(), x * m_xFactor, y * m_yFactor, m_pen, colour);
    touch();
}

void Surface::Line(float x1, float y1, float x2, float y2, QRgb colour)
{
    const bool dotted = m_drawStyle == kDotted && m_drawWidth <= 1;
    if (m_recorder)
        m_recorder->push_back(LineOp{x1, y1, x2, y2, colour, m_drawWidth, dotted});
    writeHeldDots(); // the dots set before the line go before it
    ownPixels();
    m_copy.addLine(x1, y1, x2, y2, colour, m_xFactor, m_yFactor, m_pen, dotted,
                   m_backing.pixels().width, m_backing.pixels().height);
    raster::PixelLine line;
    if (!raster::clipLine(m_backing.pixels(), x1 * m_xFactor, y1 * m_yFactor, x2 * m_xFactor,
                          y2 * m_yFactor, m_pen, line))
        return;
    // The level lines: slanted, and the same ones again and again (docs/performance.md).
    // A recorded surface writes each at once, as it writes each dot.
    if (!(line.slanted() && m_holdingLines && !m_recorder &&
          m_lines.hold(m_backing.pixels(), line, colour, m_pen, dotted))) {
        m_lines.write(m_backing.pixels()); // after everything held
        raster::drawClipped(m_backing.pixels(), line, colour, m_pen, dotted);
    }
    touch();
}

void Surface::setHoldingLines(bool on)
{
    writeHeld();
    m_holdingLines = on;
}

void Surface::Cls()
{
    m_dots.drop(); // wiped with the rest
    m_copy.clear();
    m_lines.drop();
    prepareWrite();
    if (m_recorder)
        m_recorder->push_back(ClsOp{});
    m_backing.fill(m_background);
    touch();
}

} // namespace velmora
