#pragma once

#include "figure/figure.h"
#include "figure/figure_layers.h"

#include <QRect>
#include <QRectF>

class QPainter;
class QPagedPaintDevice;

namespace velmora {

// Paints the dots and lines (and the file's background) fitted into target with the
// drawing's aspect kept, centred: for the PDF and the printer.
void paintFigure(QPainter& painter, const Figure& figure, const QRectF& target,
                 const FigureOptions& options = {});

// Prints the figure on one page of the device, fitted to the page; false if the device
// could not be opened for painting.
bool printFigure(const Figure& figure, QPagedPaintDevice& device,
                 const FigureOptions& options = {});

} // namespace velmora

namespace velmora::figure {

// Paints the plan's area fitted into target with its aspect kept, centred: on white, or
// on nothing when the background is transparent.
void paintPlan(QPainter& painter, const Plan& plan, const QRect& area, const QRectF& target,
               FigureOptions::Background background);

} // namespace velmora::figure
