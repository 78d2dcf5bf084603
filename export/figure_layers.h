#pragma once

#include "export/vector_sink.h"

#include <QLineF>
#include <QRectF>
#include <QRgb>

#include <cstdint>
#include <optional>
#include <vector>

// The one walk over a figure's elements that the SVG writer and the painter of the PDF and
// the printer share: the elements gathered into paths of one style, painted in order, and
// where the raster code puts the dots of a dotted line.
namespace velmora::figure {

// Positions are held in quarters of a device pixel; the files keep them so, as whole
// numbers, under one scale.
inline constexpr int kQuarters = 4;

// The pixel a position in quarters lies in.
int pixelOf(std::int32_t quarters);
// Whether a line runs more along x than along y, as the raster code decides it.
bool runsAlongX(const VectorElement& line);

// What one path of a file draws: dots of one pen, or lines of one pen and style, in one
// colour.
struct Style {
    VectorElement::Kind kind;
    QRgb colour;
    int pen;
    bool dotted;
    bool acrossX;
    bool operator==(const Style&) const = default;
};

// The elements as paths of one style each, painted in order. An element joins the latest
// path of its style when it touches nothing painted after that path, since it then looks
// the same painted there: the dots of a blend run and its level lines, which take turns,
// so become a few paths rather than one for every five dots. How far back an element may
// go is bounded, so that grouping stays quick.
struct Layer {
    Style style;
    std::vector<std::uint32_t> items;
    QRectF box;
};
std::vector<Layer> layersOf(const std::vector<VectorElement>& elements);

// The dots of a dotted line along its major axis, in quarters: on from start for on, every
// period. The raster code takes two units of the pen on and two off, by the position of
// the line's pixel along that axis; each pixel of the line bears its pen's square, set
// half a pen before it, so the two units' ink runs three pens less a pixel.
struct Dots {
    int period, on, shift;
};
Dots dotsOf(int pen);

// A dotted line from where the ink of its first dot begins to where that of its last
// ends, along its major axis, in quarters; nothing when no dot of it is drawn.
std::optional<QLineF> dottedExtent(const VectorElement& e);

} // namespace velmora::figure
