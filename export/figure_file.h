#pragma once

#include "export/figure_export.h"
#include "export/figure_layers.h"

#include <QRect>
#include <QRectF>
#include <QString>

class QPainter;

// What the writers of the files share beyond the walk over the elements: the area a file
// shows, its title, and the painting of a plan for the PDF and the printer.
namespace velmora::figure {

// A cropped file keeps this many device pixels around what is drawn.
inline constexpr int kCropMargin = 8;

// The area of a figure of size device pixels that a file shows: all of it, or, cropped,
// what is drawn (drawn) with the margin, within the figure; all of it when nothing is drawn.
QRect fileArea(QSize size, const QRect& drawn, const FigureOptions& options);

// The file's title: the one given, else the program's.
QString titleOf(const FigureOptions& options);

// Paints the plan's area fitted into target with its aspect kept, centred: on white, or
// on nothing when the background is transparent.
void paintPlan(QPainter& painter, const Plan& plan, const QRect& area, const QRectF& target,
               FigureOptions::Background background);

} // namespace velmora::figure
