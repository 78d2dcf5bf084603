/*
 * Turns an overlay's positions from user units into shapes in logical pixels, then either paints
 * them or reports the rectangle they cover. overlayRect and paintOverlay both go through place, so
 * the area to repaint matches the marks drawn, provided both get the same scale, ratio, size and
 * font. For a zoomed drawing inView comes first, while the positions are still in user units. No
 * state is kept between calls, and a mark that place left empty is skipped by measuring and
 * painting alike.
 */
#include "surface/overlay.h"

#include <QFontMetrics>
#include <QLineF>
#include <QPainter>
#include <QPolygonF>

#include <cmath>
#include <optional>

namespace velmora {

namespace {

// In logical pixels: marks a little larger than the curve's thick dots, outlined in black
// under white, as the walk's ring is.
constexpr qreal kRing = 7;
// Half the side, so the square is 10 across.
constexpr qreal kSquare = 5;
constexpr qreal kDiamond = 7;
constexpr qreal kOutline = 4;
constexpr qreal kInner = 2;
constexpr int kMargin = 8;
constexpr int kPadding = 4;

bool isFinite(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// The centre of the device pixel a position falls in, in logical pixels, as a dot is drawn;
// none for a position that is not finite or lies far from any pixel.
std::optional<QPointF> onDrawing(const QPointF& at, const UserScale& scale, qreal dpr)
{
    // With a factor of 2 and a ratio of 2, x = 10.3 gives 20.6, falls in device pixel 20, and
    // comes back as 20.5 / 2 = 10.25.
    const double px = std::floor(at.x() * scale.xFactor()) + 0.5;
    const double py = std::floor(at.y() * scale.yFactor()) + 0.5;
    if (!std::isfinite(px) || !std::isfinite(py))
        return std::nullopt;
    return QPointF(px / dpr, py / dpr);
}

// The segment between the two marked points, cut to a little more than the drawing: a
// parabola's point may lie thousands of drawings away.
std::optional<QLineF> segmentOn(QPointF a, QPointF b, QSize size)
{
    // The margin of 20 exceeds half the outline's width, so the cut ends and their caps stay out
    // of sight.
    const QRectF box = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(-20, -20, 20, 20);
    // The part kept runs from t0 to t1, where 0 is a and 1 is b; each axis can only narrow it.
    // From x = 50 to 1050 on a drawing 100 wide, the right edge gives t1 = (120 - 50) / 1000 =
    // 0.07, which ends the segment at x = 120.
    double t0 = 0, t1 = 1;
    const double d[2] = {b.x() - a.x(), b.y() - a.y()};
    const double lo[2] = {box.left() - a.x(), box.top() - a.y()};
    const double hi[2] = {box.right() - a.x(), box.bottom() - a.y()};
    for (int axis = 0; axis < 2; ++axis) {
        // Parallel to this pair of edges: the segment is wholly outside them or not limited by
        // them, and dividing by zero is avoided.
        if (d[axis] == 0) {
            if (lo[axis] > 0 || hi[axis] < 0)
                return std::nullopt;
            continue;
        }
        double enter = lo[axis] / d[axis], leave = hi[axis] / d[axis];
        if (enter > leave)
            std::swap(enter, leave);
        t0 = std::max(t0, enter);
        t1 = std::min(t1, leave);
    }
    // The two axes allow no common stretch, as when the segment passes a corner of the box.
    if (t0 > t1)
        return std::nullopt;
    return QLineF(a.x() + t0 * d[0], a.y() + t0 * d[1], a.x() + t1 * d[0], a.y() + t1 * d[1]);
}

struct Placed {
    std::optional<QPointF> from, to, made;
    std::optional<QLineF> segment;
    QRect caption;
};

QRect captionBox(const QString& caption, const QFont& font, QSize size,
                 const std::optional<QPointF>& made, const std::optional<QPointF>& from)
{
    if (caption.isEmpty())
        return {};
    const QFontMetrics metrics(font);
    // The lower bound of 1 keeps a usable wrapping width when the drawing is no wider than the
    // margins and padding, 24 in all.
    const QRect text = metrics.boundingRect(
        QRect(0, 0, std::max(1, size.width() - 2 * kMargin - 2 * kPadding), size.height()),
        Qt::TextWordWrap, caption);
    const QSize box(text.width() + 2 * kPadding, text.height() + 2 * kPadding);
    QRect left(QPoint(kMargin, size.height() - kMargin - box.height()), box);
    // The corner that hides neither the point made nor the ellipse's point.
    const QRect reach = left.adjusted(-12, -12, 12, 12);
    // The 12 pixels of reach exceed the ring's outer radius, 7 plus half a stroke of 6, so testing
    // the centre accounts for the whole mark.
    const bool covers =
        (made && reach.contains(made->toPoint())) || (from && reach.contains(from->toPoint()));
    if (covers)
        left.moveLeft(size.width() - kMargin - box.width());
    return left;
}

Placed place(const Overlay& overlay, const UserScale& scale, qreal dpr, QSize size,
             const QFont& font)
{
    Placed placed;
    if (isFinite(overlay.from))
        placed.from = onDrawing(overlay.from, scale, dpr);
    if (isFinite(overlay.to))
        placed.to = onDrawing(overlay.to, scale, dpr);
    if (isFinite(overlay.made))
        placed.made = onDrawing(overlay.made, scale, dpr);
    // Joined from the snapped centres, so the segment meets the marks exactly. The caption comes
    // last because its corner depends on the points.
    if (placed.from && placed.to)
        placed.segment = segmentOn(*placed.from, *placed.to, size);
    placed.caption = captionBox(overlay.caption, font, size, placed.made, placed.from);
    return placed;
}

QRect around(const QPointF& centre, qreal reach)
{
    return QRectF(centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach).toAlignedRect();
}

// Black under white: the outline, then the same shape thinner.
template <class Draw> void outlined(QPainter& painter, Draw&& draw)
{
    // Both strokes follow the same path: 6 wide in black, then 2 in white, which leaves 2 of black
    // on either side. draw runs twice and must leave the pen alone.
    painter.setPen(QPen(Qt::black, kOutline + kInner, Qt::SolidLine, Qt::SquareCap));
    draw();
    painter.setPen(QPen(Qt::white, kInner, Qt::SolidLine, Qt::SquareCap));
    draw();
}

void paintMarks(QPainter& painter, const Placed& placed)
{
    // Unfilled, so the drawing shows inside the marks. The segment goes first and the ring last,
    // on top of the others.
    painter.setBrush(Qt::NoBrush);
    if (placed.segment)
        outlined(painter, [&] { painter.drawLine(*placed.segment); });
    if (placed.from) {
        const QPointF c = *placed.from;
        outlined(painter, [&] {
            painter.drawRect(QRectF(c.x() - kSquare, c.y() - kSquare, 2 * kSquare, 2 * kSquare));
        });
    }
    if (placed.to) {
        const QPointF c = *placed.to;
        const QPolygonF diamond({{c.x(), c.y() - kDiamond},
                                 {c.x() + kDiamond, c.y()},
                                 {c.x(), c.y() + kDiamond},
                                 {c.x() - kDiamond, c.y()}});
        outlined(painter, [&] { painter.drawPolygon(diamond); });
    }
    if (placed.made)
        outlined(painter, [&] { painter.drawEllipse(*placed.made, kRing, kRing); });
}

} // namespace

Overlay inView(Overlay overlay, const ZoomView& view, const UserScale& scale)
{
    if (view.whole())
        return overlay;
    overlay.from = view.inView(overlay.from, scale);
    overlay.to = view.inView(overlay.to, scale);
    overlay.made = view.inView(overlay.made, scale);
    return overlay;
}

QRect overlayRect(const Overlay& overlay, const UserScale& scale, qreal dpr, QSize size,
                  const QFont& font)
{
    const Placed placed = place(overlay, scale, dpr, size, font);
    const qreal reach = kDiamond + kOutline + kInner + 2;
    // A null rectangle when there is no caption, which adds nothing to the unions below.
    QRect rect = placed.caption;
    for (const auto& point : {placed.from, placed.to, placed.made})
        if (point)
            rect |= around(*point, reach);
    // Normalized because the segment may run leftwards or upwards, which would give a negative
    // width or height.
    if (placed.segment)
        rect |= QRectF(placed.segment->p1(), placed.segment->p2())
                    .normalized()
                    .adjusted(-reach, -reach, reach, reach)
                    .toAlignedRect();
    return rect & QRect(QPoint(0, 0), size);
}

void paintOverlay(QPainter& painter, const Overlay& overlay, const UserScale& scale, qreal dpr,
                  QSize size, bool exact)
{
    QFont font = painter.font();
    if (exact)
        font.setStyleStrategy(QFont::NoAntialias);
    // The painter must use the very font that place measures with, or the text could wrap
    // differently from its box.
    painter.setFont(font);
    const Placed placed = place(overlay, scale, dpr, size, font);
    painter.setRenderHint(QPainter::Antialiasing, false);
    paintMarks(painter, placed);
    if (placed.caption.isEmpty())
        return;
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    // A pen one pixel wide draws the right and bottom edges just past the rectangle, so one less
    // keeps the border within the box.
    painter.drawRect(placed.caption.adjusted(0, 0, -1, -1));
    painter.setRenderHint(QPainter::TextAntialiasing, !exact);
    painter.drawText(placed.caption.adjusted(kPadding, kPadding, -kPadding, -kPadding),
                     Qt::TextWordWrap, overlay.caption);
}

} // namespace velmora
