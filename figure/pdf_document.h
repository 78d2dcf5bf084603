#pragma once

#include "figure/figure.h"

#include <QByteArray>
#include <QRectF>
#include <QSize>

namespace velmora {

// The PDF's bytes: one A4 page (on its side for a figure wider than tall) with the figure's
// dots and lines fitted within its margins.
QByteArray pdfOf(const Figure& figure, const FigureOptions& options = {});

// Where the saved PDF puts an area of so many device pixels on its A4 page, in points
// from the page's top left corner: within margins of 15 mm, its aspect kept, centred, and
// a whole number of the area's pixels from the page's edges, so that rendered with its
// pixels the screen's size they fall on whole pixels.
QRectF pdfPageArea(QSize area);

} // namespace velmora
