#include "export/figure_layers.h"

#include <QPointF>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velmora::figure {

int pixelOf(std::int32_t quarters)
{
    return quarters >= 0 ? quarters / kQuarters : -((kQuarters - 1 - quarters) / kQuarters);
}

bool runsAlongX(const VectorElement& line)
{
    // As the raster code decides it, on the pixels of the two ends.
    return std::abs(pixelOf(line.x2) - pixelOf(line.x1)) >=
           std::abs(pixelOf(line.y2) - pixelOf(line.y1));
}

namespace {

Style styleOf(const VectorElement& e)
{
    const bool line = e.kind == VectorElement::Kind::Line;
    return {e.kind, e.colour & 0xffffffu, e.pen, line && e.dotted,
            line && e.dotted && runsAlongX(e)};
}

// An element's shape in device pixels, to tell whether two may touch: a dot's centre and
// half its side, a line's ends and half its width; and a box around what it paints, with
// a margin for the smoothing of edges.
struct Shape {
    QPointF a, b;
    double half;
    bool dot;
    QRectF box;
};

constexpr double kTouchMargin = 1.5;

Shape shapeOf(const VectorElement& e)
{
    const QPointF a(VectorElement::pixels(e.x1), VectorElement::pixels(e.y1));
    const QPointF b(VectorElement::pixels(e.x2), VectorElement::pixels(e.y2));
    const double half = e.pen / 2.0;
    // A line's square end reaches half its width past the end.
    const double reach = (e.kind == VectorElement::Kind::Dot ? half : 2 * half) + kTouchMargin;
    const QRectF box = QRectF(a, b).normalized().adjusted(-reach, -reach, reach, reach);
    return {a, b, half, e.kind == VectorElement::Kind::Dot, box};
}

double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double length2 = QPointF::dotProduct(d, d);
    const double t =
        length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / length2, 0.0, 1.0) : 0.0;
    const QPointF nearest = a + t * d;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

double cross(QPointF o, QPointF a, QPointF b)
{
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

double segmentDistance(QPointF a1, QPointF b1, QPointF a2, QPointF b2)
{
    const double d1 = cross(a2, b2, a1);
    const double d2 = cross(a2, b2, b1);
    const double d3 = cross(a1, b1, a2);
    const double d4 = cross(a1, b1, b2);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return 0;
    return std::min({distanceToSegment(a1, a2, b2), distanceToSegment(b1, a2, b2),
                     distanceToSegment(a2, a1, b1), distanceToSegment(b2, a1, b1)});
}

// Whether what the two paint may share a pixel, erring towards yes.
bool mayTouch(const Shape& s, const Shape& t)
{
    if (!s.box.intersects(t.box))
        return false;
    if (s.dot && t.dot)
        return true; // the boxes are the squares with the margin
    // A dot's square lies within its half diagonal of the centre; a line's paint within
    // its half width of the line, and half a width more at a square end.
    const double reachS = s.dot ? s.half * M_SQRT2 : 2 * s.half;
    const double reachT = t.dot ? t.half * M_SQRT2 : 2 * t.half;
    const double apart = s.dot   ? distanceToSegment(s.a, t.a, t.b)
                         : t.dot ? distanceToSegment(t.a, s.a, s.b)
                                 : segmentDistance(s.a, s.b, t.a, t.b);
    return apart < reachS + reachT + kTouchMargin;
}

} // namespace

std::vector<Layer> layersOf(const std::vector<VectorElement>& elements)
{
    constexpr std::size_t kPassedAtMost = 64;
    std::vector<Layer> layers;
    std::vector<Shape> shapes;
    shapes.reserve(elements.size());
    for (const VectorElement& e : elements)
        shapes.push_back(shapeOf(e));
    for (std::uint32_t i = 0; i < elements.size(); ++i) {
        const Style style = styleOf(elements[i]);
        const Shape& shape = shapes[i];
        std::ptrdiff_t target = -1;
        std::size_t passed = 0;
        for (std::ptrdiff_t j = std::ptrdiff_t(layers.size()) - 1; j >= 0; --j) {
            const Layer& layer = layers[std::size_t(j)];
            if (layer.style == style) {
                target = j;
                break;
            }
            passed += layer.items.size();
            if (passed > kPassedAtMost)
                break;
            bool touches = false;
            if (layer.box.intersects(shape.box))
                for (std::uint32_t item : layer.items)
                    if (mayTouch(shape, shapes[item])) {
                        touches = true;
                        break;
                    }
            if (touches)
                break;
        }
        if (target < 0) {
            layers.push_back(Layer{style, {}, QRectF()});
            target = std::ptrdiff_t(layers.size()) - 1;
        }
        Layer& layer = layers[std::size_t(target)];
        layer.items.push_back(i);
        layer.box = layer.box.isNull() ? shape.box : layer.box.united(shape.box);
    }
    return layers;
}

Dots dotsOf(int pen)
{
    return {4 * pen * kQuarters, (3 * pen - 1) * kQuarters, pen / 2 * kQuarters};
}

// The raster code sets a dot on the pixels of the line whose unit of the pen is on; each pixel's
// square begins half a pen before it.
std::optional<QLineF> dottedExtent(const VectorElement& e)
{
    const bool alongX = runsAlongX(e);
    const int from = pixelOf(alongX ? e.x1 : e.y1);
    const int to = pixelOf(alongX ? e.x2 : e.y2);
    const int low = std::min(from, to);
    const int high = std::max(from, to);
    const auto on = [&](int i) {
        const int unit = i >= 0 ? i / e.pen : -((e.pen - 1 - i) / e.pen);
        return (unit & 3) < 2;
    };
    // The first and the last pixel that bear a dot: within two units of the pen of the ends.
    int first = low;
    while (first <= high && !on(first))
        ++first;
    int last = high;
    while (last >= first && !on(last))
        --last;
    if (first > high)
        return std::nullopt;
    const int half = e.pen / 2;
    const double begin = double(first - half) * kQuarters;
    const double end = double(last - half + e.pen) * kQuarters;
    const QLineF line(e.x1, e.y1, e.x2, e.y2);
    const double a = alongX ? line.x1() : line.y1();
    const double b = alongX ? line.x2() : line.y2();
    if (a == b) {
        // A line of no length: one pixel's dot, across x.
        const double y = alongX ? line.y1() : line.x1();
        return alongX ? QLineF(begin, y, end, y) : QLineF(y, begin, y, end);
    }
    const auto at = [&](double m) { return line.pointAt((m - a) / (b - a)); };
    return a < b ? QLineF(at(begin), at(end)) : QLineF(at(end), at(begin));
}

// The stripes' on spans along one axis, in quarters: [start, start + on) every period,
} // namespace velmora::figure
