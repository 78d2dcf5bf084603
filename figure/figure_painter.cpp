/*
 * Turns a figure's elements into ink through a QPainter. The elements are first resolved into a
 * plan of layers, whose drawn bounds decide the area when cropping; the plan is then painted layer
 * by layer, in order, since later layers may cover earlier ones. Printing wraps this in one
 * painting session on the device.
 */
#include "figure/figure_painter.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace velmora {

namespace figure {

void paintPlan(QPainter& painter, const Plan& plan, const QRect& area, const QRectF& target,
               FigureOptions::Background background)
{
    if (area.isEmpty() || target.isEmpty())
        return;
    const QSizeF size(area.size());
    const double scale = std::min(target.width() / size.width(), target.height() / size.height());
    const QSizeF fitted = size * scale;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Reading the transforms from last to first, a point loses the area's corner, is scaled, then
    // moves to the fitted corner. An area of 200 by 100 in a target of 500 by 500 scales by 2.5
    // and starts 125 below the target's top. The clip and all the drawing after this are in figure
    // pixels.
    painter.translate(target.center() - QPointF(fitted.width() / 2, fitted.height() / 2));
    painter.scale(scale, scale);
    painter.translate(-area.topLeft());
    painter.setClipRect(area);
    if (background == FigureOptions::Background::White)
        painter.fillRect(area, Qt::white);

    // Blocks are filled as they are, on whole pixels, so that no ink falls beside them at
    // any resolution; a layer's blocks are one path, whose pixels meet without a seam.
    std::vector<QRect> rects;
    std::vector<QLineF> lines;
    for (const Layer& layer : plan.layers) {
        const QColor colour(layer.style.colour);
        if (!layer.style.stroke) {
            rects.clear();
            for (const Block& b : layer.blocks)
                rects.emplace_back(b.x, b.y, b.w, b.h);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawRects(rects.data(), int(rects.size()));
            continue;
        }
        lines.clear();
        // Stroke ends count half pixels, so 7 becomes 3.5, the middle of pixel 3.
        for (const Stroke& s : layer.strokes)
            lines.emplace_back(s.x1 / 2.0, s.y1 / 2.0, s.x2 / 2.0, s.y2 / 2.0);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(colour, layer.style.width, Qt::SolidLine, Qt::SquareCap));
        painter.drawLines(lines.data(), int(lines.size()));
    }
    painter.restore();
}

} // namespace figure

using namespace figure;

void paintFigure(QPainter& painter, const Figure& figure, const QRectF& target,
                 const FigureOptions& options)
{
    const Plan plan = planOf(figure.elements, figure.deviceSize(), figure.background);
    paintPlan(painter, plan, fileArea(figure.deviceSize(), plan.drawn, options), target,
              options.background);
}

bool printFigure(const Figure& figure, QPagedPaintDevice& device, const FigureOptions& options)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    paintFigure(painter, figure, QRectF(0, 0, device.width(), device.height()), options);
    // Ended here rather than by the destructor, so that a failure to finish reaches the caller.
    return painter.end();
}

} // namespace velmora
