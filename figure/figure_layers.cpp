#include "figure/figure_layers.h"

#include "raster/raster.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace velmora::figure {

namespace {

// One number a pixel over the view: which element drew it last (its index plus one, 0 for
// none), then which layer last paints it.
struct PixelMap {
    std::vector<QRgb> cells;
    raster::PixelView view;

    explicit PixelMap(QSize size)
        : cells(std::size_t(size.width()) * std::size_t(size.height()), 0), view{cells.data(),
                                                                                 size.width(),
                                                                                 size.width(),
                                                                                 size.height()}
    {
    }
    QRgb& at(int x, int y) { return *view.at(x, y); }
};

// An element where the raster code draws it: a dot's square by its corner (in x and y of
// ends), a line by the pixels of its clipped ends.
struct Drawn {
    bool line;
    raster::PixelLine ends;
    int pen;
    bool dotted;

    bool alongX() const { return std::abs(ends.ex - ends.x) >= std::abs(ends.ey - ends.y); }
};

std::optional<Drawn> drawnOf(const VectorElement& e, const raster::PixelView& view)
{
    const double x1 = VectorElement::pixels(e.x1);
    const double y1 = VectorElement::pixels(e.y1);
    if (e.kind == VectorElement::Kind::Dot) {
        // The raster code's own test of a dot, then its square's corner.
        if (!raster::dotMayReach(view, x1, y1, e.pen))
            return std::nullopt;
        const int x = raster::penCorner(x1, e.pen);
        const int y = raster::penCorner(y1, e.pen);
        if (x + e.pen <= 0 || y + e.pen <= 0 || x >= view.width || y >= view.height)
            return std::nullopt;
        return Drawn{false, {x, y, x, y}, e.pen, false};
    }
    raster::PixelLine ends;
    if (!raster::clipLine(view, x1, y1, VectorElement::pixels(e.x2), VectorElement::pixels(e.y2),
                          e.pen, ends))
        return std::nullopt;
    return Drawn{true, ends, e.pen, e.dotted};
}

// The squares the raster code sets for an element, by their corners: a dot's one; a line's
// those of raster::forEachPenSquare.
template <class Square> void forEachSquare(const Drawn& d, Square&& square)
{
    if (!d.line)
        square(d.ends.x, d.ends.y);
    else
        raster::forEachPenSquare(d.ends.x, d.ends.y, d.ends.ex, d.ends.ey, d.pen, d.dotted, square);
}

// Every pixel of the view in the square of size pixels across from (left, top).
template <class Pixel>
void forEachPixel(const raster::PixelView& view, int left, int top, int size, Pixel&& pixel)
{
    for (int y = std::max(top, 0); y < std::min(top + size, view.height); ++y)
        for (int x = std::max(left, 0); x < std::min(left + size, view.width); ++x)
            pixel(x, y);
}

Block clipped(const raster::PixelView& view, int left, int top, int right, int bottom)
{
    const int x = std::max(left, 0);
    const int y = std::max(top, 0);
    return {x, y, std::min(right, view.width) - x, std::min(bottom, view.height) - y};
}

// What an element paints when it is drawn whole: a dot's square, a line along an axis as
// the rectangle its squares cover, a slanted line as its stroke.
void wholeOf(const Drawn& d, const raster::PixelView& view, std::vector<Block>& blocks,
             std::vector<Stroke>& strokes)
{
    const raster::PixelLine& l = d.ends;
    if (!d.line) {
        blocks.push_back(clipped(view, l.x, l.y, l.x + d.pen, l.y + d.pen));
        return;
    }
    const int offset = d.pen / 2;
    if (l.slanted()) {
        // The centre of a square pen pixels across, pen / 2 before its pixel.
        const auto centre = [&](int p) { return 2 * (p - offset) + d.pen; };
        strokes.push_back({centre(l.x), centre(l.y), centre(l.ex), centre(l.ey)});
        return;
    }
    const int left = std::min(l.x, l.ex) - offset;
    const int top = std::min(l.y, l.ey) - offset;
    blocks.push_back(clipped(view, left, top, std::max(l.x, l.ex) - offset + d.pen,
                             std::max(l.y, l.ey) - offset + d.pen));
}

// The pixels of an element that it still shows, as runs along its major axis (along x for
// a dot), one pixel across.
void shownOf(const Drawn& d, QRgb id, PixelMap& map, std::vector<Block>& blocks)
{
    const bool alongX = !d.line || d.alongX();
    std::vector<std::uint64_t> shown; // across, then along
    forEachSquare(d, [&](int left, int top) {
        forEachPixel(map.view, left, top, d.pen, [&](int x, int y) {
            if (map.at(x, y) == id)
                shown.push_back(alongX ? std::uint64_t(y) << 32 | std::uint32_t(x)
                                       : std::uint64_t(x) << 32 | std::uint32_t(y));
        });
    });
    std::sort(shown.begin(), shown.end());
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    for (std::size_t i = 0; i < shown.size();) {
        std::size_t j = i + 1;
        while (j < shown.size() && shown[j] == shown[j - 1] + 1)
            ++j;
        const int across = int(shown[i] >> 32);
        const int along = int(shown[i] & 0xffffffffu);
        const int length = int(j - i);
        blocks.push_back(alongX ? Block{along, across, length, 1}
                                : Block{across, along, 1, length});
        i = j;
    }
}

// An element's pieces, in the order drawn, for the layers to take.
struct Piece {
    Style style;
    std::size_t blocks, blockEnd, strokes, strokeEnd;
    Drawn drawn;
};

// The later elements' pixels over a drawn element: whether it may be drawn whole, that is
// whether no later element in the background's colour erased any pixel of it.
bool erasedIn(const Drawn& d, PixelMap& map, const std::vector<bool>& erasing)
{
    bool erased = false;
    forEachSquare(d, [&](int left, int top) {
        forEachPixel(map.view, left, top, d.pen, [&](int x, int y) {
            const QRgb owner = map.at(x, y);
            erased = erased || (owner != 0 && erasing[owner - 1]);
        });
    });
    return erased;
}

// Everything painted in the plan, each element as it shows.
std::vector<Piece> piecesOf(const std::vector<VectorElement>& elements, PixelMap& map,
                            QRgb background, std::vector<Block>& blocks,
                            std::vector<Stroke>& strokes)
{
    std::vector<std::optional<Drawn>> drawn;
    drawn.reserve(elements.size());
    std::vector<bool> erasing;
    erasing.reserve(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const VectorElement& e = elements[i];
        drawn.push_back(drawnOf(e, map.view));
        erasing.push_back((e.colour & 0xffffffu) == (background & 0xffffffu));
        if (!drawn.back())
            continue;
        const Drawn& d = *drawn.back();
        const auto id = QRgb(i + 1);
        if (d.line)
            raster::drawClipped(map.view, d.ends, id, d.pen, d.dotted);
        else
            raster::fillSquare(map.view, d.ends.x, d.ends.y, d.pen, id);
    }
    std::vector<bool> shows(elements.size() + 1, false);
    for (const QRgb owner : map.cells)
        shows[owner] = true;

    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (!shows[i + 1] || erasing[i])
            continue;
        const Drawn& d = *drawn[i];
        const std::size_t b = blocks.size();
        const std::size_t s = strokes.size();
        if (d.dotted || erasedIn(d, map, erasing))
            shownOf(d, QRgb(i + 1), map, blocks);
        else
            wholeOf(d, map.view, blocks, strokes);
        if (blocks.size() == b && strokes.size() == s)
            continue;
        const QRgb colour = elements[i].colour & 0xffffffu;
        const Style style = strokes.size() > s ? Style{colour, d.pen, true}
                                               : Style{colour, blocks[b].thickness(), false};
        pieces.push_back({style, b, blocks.size(), s, strokes.size(), d});
    }
    return pieces;
}

// The pixels a piece may paint on: its blocks', and a pixel around a stroke's squares for
// the smoothing of its edges.
template <class Pixel>
void forEachPainted(const Piece& piece, const std::vector<Block>& blocks,
                    const raster::PixelView& view, Pixel&& pixel)
{
    for (std::size_t i = piece.blocks; i < piece.blockEnd; ++i) {
        const Block& b = blocks[i];
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x)
                pixel(x, y);
    }
    if (piece.strokeEnd > piece.strokes)
        forEachSquare(piece.drawn, [&](int left, int top) {
            forEachPixel(view, left - 1, top - 1, piece.drawn.pen + 2, pixel);
        });
}

// Around what a piece paints: its blocks, or the squares of its stroke's ends.
QRect boxOf(const Piece& piece, const std::vector<Block>& blocks, const raster::PixelView& view)
{
    QRect box;
    for (std::size_t i = piece.blocks; i < piece.blockEnd; ++i)
        box |= QRect(blocks[i].x, blocks[i].y, blocks[i].w, blocks[i].h);
    if (piece.strokeEnd > piece.strokes) {
        const raster::PixelLine& l = piece.drawn.ends;
        const int offset = piece.drawn.pen / 2;
        const QRect ends = QRect(QPoint(std::min(l.x, l.ex), std::min(l.y, l.ey)),
                                 QPoint(std::max(l.x, l.ex), std::max(l.y, l.ey)))
                               .adjusted(-offset, -offset, piece.drawn.pen - 1 - offset,
                                         piece.drawn.pen - 1 - offset);
        box |= ends & QRect(0, 0, view.width, view.height);
    }
    return box;
}

} // namespace

Plan planOf(const std::vector<VectorElement>& elements, QSize size, QRgb background)
{
    Plan plan;
    if (size.isEmpty())
        return plan;
    PixelMap map(size);
    std::vector<Block> blocks;
    std::vector<Stroke> strokes;
    const std::vector<Piece> pieces = piecesOf(elements, map, background, blocks, strokes);

    // From here on, the map holds the layer (plus one) that last paints each pixel.
    std::fill(map.cells.begin(), map.cells.end(), 0);
    std::vector<std::pair<Style, QRgb>> latest; // a style's latest layer, plus one
    for (const Piece& piece : pieces) {
        QRgb over = 0;
        forEachPainted(piece, blocks, map.view,
                       [&](int x, int y) { over = std::max(over, map.at(x, y)); });
        auto style = std::find_if(latest.begin(), latest.end(),
                                  [&](const auto& l) { return l.first == piece.style; });
        QRgb layer = style != latest.end() && style->second >= over ? style->second : 0;
        if (layer == 0) {
            plan.layers.push_back({piece.style, {}, {}});
            layer = QRgb(plan.layers.size());
            if (style != latest.end())
                style->second = layer;
            else
                latest.emplace_back(piece.style, layer);
        }
        forEachPainted(piece, blocks, map.view, [&](int x, int y) { map.at(x, y) = layer; });
        Layer& target = plan.layers[layer - 1];
        target.blocks.insert(target.blocks.end(), blocks.begin() + std::ptrdiff_t(piece.blocks),
                             blocks.begin() + std::ptrdiff_t(piece.blockEnd));
        target.strokes.insert(target.strokes.end(), strokes.begin() + std::ptrdiff_t(piece.strokes),
                              strokes.begin() + std::ptrdiff_t(piece.strokeEnd));
        plan.drawn |= boxOf(piece, blocks, map.view);
    }
    return plan;
}

} // namespace velmora::figure
