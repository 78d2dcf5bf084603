#pragma once

#include "figure/figure.h"

#include <QByteArray>

namespace velmora {

// The SVG's bytes: the figure's dots and lines, each pixel they still show once later ones
// are drawn over them, in layers of one style in the order drawn.
QByteArray svgOf(const Figure& figure, const FigureOptions& options = {});

} // namespace velmora
