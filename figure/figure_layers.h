#pragma once

#include "figure/vector_sink.h"

#include <QRect>
#include <QRgb>
#include <QSize>

#include <vector>

// The one walk over a figure's elements that the SVG writer and the painter of the PDF and
// the printer share: what each element still shows once the later ones are drawn over it,
// on the pixels the raster code drew it on, gathered into layers of one style painted in
// order.
namespace velmora::figure {

// A rectangle of whole device pixels: a dot's square, a line along an axis, or a run of the
// pixels a line shows.
struct Block {
    int x, y, w, h;
    // Across its length: the smaller side.
    int thickness() const { return w < h ? w : h; }
};

// A slanted solid line, from the centre of the square the raster code set on its first
// pixel to that of its last, in half device pixels; its caps square, as wide as its pen.
struct Stroke {
    int x1, y1, x2, y2;
};

// What one layer paints: blocks of one colour and thickness, or strokes of one colour and
// pen.
struct Style {
    QRgb colour;
    int width;
    bool stroke;
    bool operator==(const Style&) const = default;
};

struct Layer {
    Style style;
    std::vector<Block> blocks;
    std::vector<Stroke> strokes;
};

struct Plan {
    std::vector<Layer> layers;
    // Around everything painted, in device pixels; empty when nothing is.
    QRect drawn;
};

// The figure's elements as a file paints them over a view of size device pixels. Each
// element is drawn on the pixels the raster code draws it on. One that later ones cover
// wholly is left out; a dotted line paints only the pixels of its dots that it still shows,
// as runs along its major axis, so that no ink falls between its dots. An element in the
// colour of background erased what it covers: it paints nothing, and what it erased shows
// only the pixels it still shows, so that the file's own background comes through. An
// element joins the latest layer of its style unless something painted after that layer
// shares a pixel with it.
Plan planOf(const std::vector<VectorElement>& elements, QSize size, QRgb background);

} // namespace velmora::figure
