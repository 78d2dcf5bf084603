#include "export/figure_export.h"
#include "export/figure_layers.h"

#include "surface/dialogs.h"

#include <QBuffer>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace velmora {

using namespace figure;

namespace {

// A dotted line for a painter in quarters, from the first of its dots to the end of the
// last, and its pen, whose dashes fall where the raster code sets the dots (see dotsOf),
// as lengths along the line.
std::pair<QLineF, QPen> dashedLine(const QLineF& line, bool alongX, int penWidth,
                                   const QColor& colour)
{
    const double width = penWidth * kQuarters;
    const double major = std::abs(alongX ? line.dx() : line.dy());
    // Along the line, a unit of the major axis is this long.
    const double stretch = major > 0 ? line.length() / major : 1;
    const auto [period, on, shift] = dotsOf(penWidth);
    const double start = (alongX ? line.x1() : line.y1()) + shift;
    const bool forwards = (alongX ? line.dx() : line.dy()) >= 0;
    // How far into the pattern the line starts, in units of the major axis.
    const double into =
        std::fmod(std::fmod(forwards ? start : on - start, period) + period, period);
    // The dash pattern and its offset count in widths of the pen.
    QPen pen(colour, width, Qt::CustomDashLine, Qt::FlatCap);
    pen.setDashPattern({on * stretch / width, (period - on) * stretch / width});
    pen.setDashOffset(into * stretch / width);
    return {line, pen};
}

} // namespace

void paintFigure(QPainter& painter, const Figure& figure, const QRectF& target)
{
    const QSizeF device(figure.deviceSize());
    if (device.isEmpty() || target.isEmpty())
        return;
    const double scale =
        std::min(target.width() / device.width(), target.height() / device.height());
    const QSizeF fitted = device * scale;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(target.center() - QPointF(fitted.width() / 2, fitted.height() / 2));
    painter.scale(scale / kQuarters, scale / kQuarters);
    const QRectF view(0, 0, device.width() * kQuarters, device.height() * kQuarters);
    painter.setClipRect(view);
    painter.fillRect(view, QColor(figure.background));

    const std::vector<VectorElement>& elements = figure.elements;
    std::vector<QRectF> rects;
    std::vector<QLineF> lines;
    for (const Layer& layer : layersOf(elements)) {
        const Style& style = layer.style;
        const double pen = style.pen * kQuarters;
        const QColor colour(style.colour);
        if (style.kind == VectorElement::Kind::Dot) {
            rects.clear();
            for (std::uint32_t i : layer.items)
                rects.emplace_back(elements[i].x1 - pen / 2, elements[i].y1 - pen / 2, pen, pen);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawRects(rects.data(), int(rects.size()));
            continue;
        }
        painter.setBrush(Qt::NoBrush);
        if (!style.dotted) {
            lines.clear();
            for (std::uint32_t i : layer.items)
                lines.emplace_back(elements[i].x1, elements[i].y1, elements[i].x2, elements[i].y2);
            painter.setPen(QPen(colour, pen, Qt::SolidLine, Qt::SquareCap));
            painter.drawLines(lines.data(), int(lines.size()));
            continue;
        }
        // A dotted line's dashes along its length, where the raster code puts them.
        for (std::uint32_t i : layer.items) {
            const std::optional<QLineF> extent = dottedExtent(elements[i]);
            if (!extent)
                continue;
            const auto [line, dashes] =
                dashedLine(*extent, runsAlongX(elements[i]), style.pen, colour);
            painter.setPen(dashes);
            painter.drawLine(line);
        }
    }
    painter.restore();
}

QByteArray pdfOf(const Figure& figure, const FigureOptions&)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(QString::fromUtf16(kApplicationTitle));
        writer.setCreator(QStringLiteral("velmora"));
        // One page the size of the area on the screen, at 96 pixels to the inch.
        const QSizeF logical = QSizeF(figure.deviceSize()) / figure.devicePixelRatio;
        writer.setPageSize(
            QPageSize(logical * 72.0 / 96.0, QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(96);
        QPainter painter(&writer);
        paintFigure(painter, figure, QRectF(0, 0, writer.width(), writer.height()));
    }
    return bytes;
}

bool printFigure(const Figure& figure, QPagedPaintDevice& device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    paintFigure(painter, figure, QRectF(0, 0, device.width(), device.height()));
    return painter.end();
}

} // namespace velmora
