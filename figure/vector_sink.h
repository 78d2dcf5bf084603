#pragma once

#include "surface/canvas.h"
#include "surface/drawing_state.h"

#include <QRgb>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {

// One dot or line of a figure, in device pixels of the backing image held to the quarter of
// a pixel below: a dot by its centre, a line by its two ends after clipping. The pixel the
// raster code sets a dot's square or a line's end on changes only at whole or half pixels,
// so the quarter below gives the pixel of the position itself.
struct VectorElement {
    enum class Kind : std::uint8_t { Dot, Line };
    Kind kind;
    bool dotted; // lines only
    int pen;     // the pen's width in device pixels
    QRgb colour;
    std::int32_t x1, y1, x2, y2; // in quarters; a dot has x2 == x1 and y2 == y1

    static constexpr double pixels(std::int32_t quarters) { return quarters / 4.0; }
    friend bool operator==(const VectorElement&, const VectorElement&) = default;
};

// The drawing as dots and lines rather than pixels, for the files and the printer that want
// it sharp at any size. A window's drawing code draws into it as it draws onto its surface,
// with the same operations mapped the same way, from the records of what it drew since the
// last Cls: only when a file, the printer or the clipboard asks, never while the window draws.
//
// Bounded: a dot or line at the same place as one already held (the same position to a
// quarter of a device pixel, the same pen and style) covers it exactly, so it is held once,
// in the colour and at the place in the order of the one drawn last. The windows draw the
// same things again and again, so what is held grows with the distinct places of the
// figure, not with the length of its runs.
class VectorSink : public CanvasState<VectorSink> {
public:
    VectorSink();

    // The drawing goes on as it was made: in that area, scale and pen.
    void begin(const DrawingState& state);
    const DrawingState& state() const { return m_state; }

    // The surface's own operations; ScaleMode, ScaleWidth, ScaleHeight and DrawStyle are
    // CanvasState's.
    void DrawWidth(int width)
    {
        if (width != m_state.drawWidth) {
            m_state.drawWidth = width;
            usePen(m_state.pen());
        }
    }
    int DrawWidth() const { return m_state.drawWidth; }
    // addDot() in the view and pen of the drawing, with its bounds worked out once per pen.
    void PSet(float x, float y, QRgb colour)
    {
        addDotWithin(x * m_xFactor, y * m_yFactor, m_dotBounds, colour);
    }
    void Line(float x1, float y1, float x2, float y2, QRgb colour);
    void Line(float x1, float y1, float x2, float y2) { Line(x1, y1, x2, y2, m_state.foreground); }

    // In device pixels, in a view of width by height. A dot whose square lies wholly outside
    // the view draws nothing there and is not held. A line is clipped to the view with a
    // margin for its pen; one with an end that is not finite, or with nothing of it near the
    // view, is not held.
    void addDot(double px, double py, int pen, QRgb colour, int width, int height)
    {
        addDotWithin(px, py, DotBounds::of(pen, width, height), colour);
    }
    void addLine(double x1, double y1, double x2, double y2, QRgb colour, int pen, bool dotted,
                 int width, int height);
    // Forgets everything, as Cls wipes the image.
    void clear();

    // The elements held, in the order they were last drawn.
    std::vector<VectorElement> elements() const;
    std::size_t size() const
    {
        holdQueued();
        return m_count;
    }

private:
    friend class CanvasState<VectorSink>; // calls updateFactors() after a change of scale

    // Beyond any screen by far: a position past this many quarters is never held.
    static constexpr double kFarthest = double(std::int64_t(1) << 30);

    // Where a dot of a pen is held, in quarters: while its square still reaches into the
    // view, as the raster code tests it, its centre from pen + 1 pixels before the view to
    // as far after it, and never beyond kFarthest. The tests are made in double, so NaN and
    // what lies beyond any screen are never converted.
    struct DotBounds {
        double low, right, bottom;
        std::uint32_t pen; // the pen's width in device pixels, 1 to 65535

        static DotBounds of(int pen, int width, int height)
        {
            const int held = std::clamp(pen, 1, 0xffff);
            const double reach = 4.0 * (held + 1);
            return {-reach, std::min(4.0 * width + reach, kFarthest),
                    std::min(4.0 * height + reach, kFarthest), std::uint32_t(held)};
        }
    };

    void addDotWithin(double px, double py, const DotBounds& bounds, QRgb colour)
    {
        const double qx = px * 4.0;
        const double qy = py * 4.0;
        if (!(qx > bounds.low && qx < bounds.right && qy > bounds.low && qy < bounds.bottom))
            return;
        const std::int32_t x = floorOf(qx);
        const std::int32_t y = floorOf(qy);
        hold({x, y, x, y, bounds.pen}, colour);
    }

    // An element's place: its ends in quarters, and its pen with a bit for a line and one
    // for the dotted style. A dot has x2 == x1 and y2 == y1.
    struct Place {
        std::int32_t x1, y1, x2, y2;
        std::uint32_t style;
        friend bool operator==(const Place&, const Place&) = default;
    };
    // A place held, with the colour and the order of its latest drawing; an order of 0 for
    // an empty slot. Two to a cache line.
    struct Slot {
        Place place;
        QRgb colour;
        std::uint64_t order;
    };

    // The floor of a number known to lie well within the range of an int32: truncated, and
    // one less below a negative whole number (no call of the library's floor).
    static std::int32_t floorOf(double q)
    {
        const auto truncated = static_cast<std::int32_t>(q);
        return truncated - (q < static_cast<double>(truncated) ? 1 : 0);
    }
    static std::int32_t quarters(double p);
    // The slot a place is looked for from, in a table of 2^bits slots: one multiply, its
    // top bits.
    static std::size_t slotOf(const Place& place, int bits);
    // Places wait in a queue and are looked up a queue at a time, their slots fetched ahead,
    // so that the misses of a queue overlap: a long run's dots come back to a place only
    // hundreds of steps later.
    // The counts read once: a store of a place could otherwise be a count's, as far as the
    // compiler knows, and they would be read again after it.
    void hold(const Place& place, QRgb colour)
    {
        const int queued = m_queued;
        const std::uint64_t order = m_drawn + 1;
        m_drawn = order;
        m_queue[queued] = {place, colour, order};
        m_queued = queued + 1;
        if (queued + 1 == kQueue)
            holdQueued();
    }
    void usePen(int pen)
    {
        m_pen = pen;
        m_dotBounds = DotBounds::of(pen, m_state.view.width(), m_state.view.height());
    }
    void holdQueued() const;
    static void sortByOrder(std::vector<Slot>& held, std::uint64_t highest);
    void holdAt(std::size_t slot, const Place& place, QRgb colour, std::uint64_t order) const;
    void grow() const;
    // The user scale's mapping to device pixels.
    void updateFactors();

    double m_xFactor = 1.0;
    double m_yFactor = 1.0;
    int m_pen = 1;
    DotBounds m_dotBounds = DotBounds::of(1, 0, 0);
    static constexpr int kQueue = 64;
    mutable std::vector<Slot> m_slots; // open addressing, a power of two, at most half full
    mutable int m_bits = 0;
    mutable std::size_t m_count = 0;
    std::uint64_t m_drawn = 0;
    mutable Slot m_queue[kQueue] = {};
    mutable int m_queued = 0;
};

static_assert(Canvas<VectorSink>);
static_assert(RedrawCanvas<VectorSink>);

} // namespace velmora
