#include "surface/surface.h"

#include "raster/raster.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora {

Surface::Surface() : Surface(QSize(1, 1)) {}

Surface::Surface(QSize logicalSize, qreal devicePixelRatio)
{
    resizeArea(logicalSize, devicePixelRatio);
    const QSize device = m_backing.size();
    m_state.scale.widthPx = device.width();
    m_state.scale.heightPx = device.height();
    m_state.scale.scaleWidth = static_cast<float>(device.width());
    m_state.scale.scaleHeight = static_cast<float>(device.height());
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
    m_state = other.m_state;
    m_backing = std::move(other.m_backing);
    m_xFactor = other.m_xFactor;
    m_yFactor = other.m_yFactor;
    m_pen = other.m_pen;
    m_dotsPen = other.m_dotsPen;
    std::copy(std::begin(other.m_pens), std::end(other.m_pens), std::begin(m_pens));
    m_background = other.m_background;
    // The held dots belong to the pixels, which went with the move.
    m_dots = other.m_dots;
    other.m_dots.drop();
    m_lines = std::move(other.m_lines);
    other.m_lines.drop();
    m_holdingLines = other.m_holdingLines;
    m_recorder = std::exchange(other.m_recorder, nullptr);
    m_deviceRecorder = std::exchange(other.m_deviceRecorder, nullptr);
    m_changed = std::exchange(other.m_changed, nullptr);
    m_dirty = other.m_dirty;
    updateChecks();
    other.updateChecks();
    return *this;
}

void Surface::resizeArea(QSize logicalSize, qreal devicePixelRatio)
{
    writeHeld(); // at the pen and in the image they were set for
    m_state.area = logicalSize.expandedTo(QSize(1, 1));
    m_state.devicePixelRatio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const qreal dpr = m_state.devicePixelRatio;
    const QSize device(qCeil(m_state.area.width() * dpr), qCeil(m_state.area.height() * dpr));
    const bool grown = m_backing.growTo(device, m_background);
    // The pen is in logical pixels: a new ratio changes it, whether the image grew or not.
    updatePens();
    if (grown)
        touch();
}

void Surface::updatePen()
{
    const int width = m_state.drawWidth;
    m_pen = width >= 0 && width < kKnownPens ? m_pens[width] : m_state.pen();
    updateChecks(); // the pixels may have changed hands too
}

void Surface::updatePens()
{
    for (int width = 0; width < kKnownPens; ++width)
        m_pens[width] = m_state.penFor(width);
    updatePen();
}

void Surface::begin(const DrawingState& state)
{
    writeHeldDots(); // in the scale and pen they were set with
    m_state.scale = state.scale;
    m_state.drawStyle = state.drawStyle;
    m_state.foreground = state.foreground;
    m_state.drawWidth = state.drawWidth;
    m_state.pens = state.pens;
    updatePens();
    updateFactors();
}

void Surface::setPens(Pens pens)
{
    if (pens == m_state.pens)
        return;
    m_state.pens = pens;
    updatePens();
}

void Surface::updateFactors()
{
    writeHeldDots(); // in the scale they were given in
    m_xFactor = m_state.scale.xFactor();
    m_yFactor = m_state.scale.yFactor();
}

void Surface::writeHeldDots() const
{
    if (m_dots.size() == 0)
        return;
    if (m_lines.empty())
        m_dots.write(m_backing.pixels(), m_xFactor, m_yFactor, m_dotsPen);
    else
        m_lines.takeDots(m_dots, m_backing.pixels(), m_xFactor, m_yFactor, m_dotsPen);
}

void Surface::checkedDot(float x, float y, QRgb colour)
{
    if (m_recorder || m_deviceRecorder || m_backing.shared()) {
        setDot(x, y, colour);
        return;
    }
    if (m_pen != m_dotsPen) {
        // Of a new pen: the held dots go with theirs, and the batch takes this one.
        writeHeldDots();
        m_dotsPen = m_pen;
    }
    // A copy of the pixels taken by image() may have been let go since: the way of the next
    // dots and lines is worked out again, or every dot of a long run repainted once would
    // come here to its end, never straight into the batch.
    updateChecks();
    if (m_dots.hold(x, y, colour))
        writeHeldDots();
    touch();
}

void Surface::setBackground(QRgb colour)
{
    m_background = colour;
    Cls();
}

void Surface::changed()
{
    m_dirty = true;
    updateDotPath();
    if (m_changed)
        m_changed();
}

void Surface::setDot(float x, float y, QRgb colour)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    prepareWrite();
    if (m_recorder)
        m_recorder->push_back(DotOp{x, y, colour, m_state.drawWidth});
    if (m_deviceRecorder)
        m_deviceRecorder->push_back(deviceOp(DeviceOp::Kind::Dot, x, y, x, y, colour, false));
    raster::writeDot(m_backing.pixels(), x * m_xFactor, y * m_yFactor, m_pen, colour);
    touch();
}

void Surface::Line(float x1, float y1, float x2, float y2, QRgb colour)
{
    // The level lines: thin, slanted, both ends on the pixels, and the same ones again and
    // again (docs/performance.md). Straight to the hold, where a line keeps its place after
    // the dots set before it, still in their batch.
    if (!m_linesNeedCheck && m_pen == 1) {
        raster::PixelLine line;
        if (raster::endsOnPixels(m_backing.pixels(), x1 * m_xFactor, y1 * m_yFactor, x2 * m_xFactor,
                                 y2 * m_yFactor, line) &&
            line.slanted() &&
            m_lines.holdThin(line, colour, m_state.linesDotted(), m_dots.size())) {
            touch();
            return;
        }
    }
    anyLine(x1, y1, x2, y2, colour);
}

void Surface::anyLine(float x1, float y1, float x2, float y2, QRgb colour)
{
    const bool dotted = m_state.linesDotted();
    if (m_recorder)
        m_recorder->push_back(LineOp{x1, y1, x2, y2, colour, m_state.drawWidth, dotted});
    if (m_deviceRecorder)
        m_deviceRecorder->push_back(deviceOp(DeviceOp::Kind::Line, x1, y1, x2, y2, colour, dotted));
    ownPixels();
    raster::PixelLine line;
    if (!raster::clipLine(m_backing.pixels(), x1 * m_xFactor, y1 * m_yFactor, x2 * m_xFactor,
                          y2 * m_yFactor, m_pen, line))
        return;
    // Slanted lines are held, as the level lines are above; a recorded surface writes each
    // at once, as it writes each dot.
    if (!(line.slanted() && m_holdingLines && !m_recorder &&
          m_lines.hold(m_backing.pixels(), line, colour, m_pen, dotted, m_dots.size()))) {
        writeHeld(); // the dots set before the line, and everything held, go before it
        raster::drawClipped(m_backing.pixels(), line, colour, m_pen, dotted);
    }
    touch();
}

DeviceOp Surface::deviceOp(DeviceOp::Kind kind, float x1, float y1, float x2, float y2, QRgb colour,
                           bool dotted) const
{
    const raster::PixelView& pixels = m_backing.pixels();
    return {kind,   x1 * m_xFactor, y1 * m_yFactor, x2 * m_xFactor, y2 * m_yFactor,
            colour, m_pen,          dotted,         pixels.width,   pixels.height};
}

void Surface::setHoldingLines(bool on)
{
    writeHeld();
    m_holdingLines = on;
    updateChecks();
}

void Surface::restore(const QImage& pixels)
{
    m_dots.drop(); // covered by what comes back
    m_lines.drop();
    prepareWrite();
    m_backing.copyFrom(pixels);
    touch();
}

void Surface::Cls()
{
    m_dots.drop(); // wiped with the rest
    m_lines.drop();
    prepareWrite();
    if (m_recorder)
        m_recorder->push_back(ClsOp{});
    if (m_deviceRecorder)
        m_deviceRecorder->push_back(deviceOp(DeviceOp::Kind::Cls, 0, 0, 0, 0, 0, false));
    m_backing.fill(m_background);
    touch();
}

} // namespace velmora
