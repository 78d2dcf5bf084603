/*
 * Gathers drawn lines and dots as vector elements, keeping one element for each place and style.
 * Line scales its ends to device pixels, and addLine clips them, rounds them to quarters and packs
 * pen and flags into the style. holdElsewhere finds the place in a hash table with linear probing,
 * whose slots point into m_held. A place drawn again takes the new colour and order instead of a
 * second element, and elements() gives the result sorted by that order.
 */
#include "export/vector_sink.h"

#include "surface/raster.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// A power of two, and grow() only doubles it, so that size - 1 serves as the mask for slots.
constexpr std::size_t kFirstSlots = 1024;

std::uint64_t mix(std::uint64_t h)
{
    h ^= h >> 31;
    h *= 0x7fb5d329728ea185ull;
    h ^= h >> 27;
    h *= 0x81dadef4bc2dd44dull;
    h ^= h >> 33;
    return h;
}

// The casts to unsigned 32 bits stop a negative number from spreading its sign over the other
// half: (-1, 0) gives 0x00000000ffffffff.
std::uint64_t pair(std::int32_t a, std::int32_t b)
{
    return std::uint64_t(std::uint32_t(a)) | (std::uint64_t(std::uint32_t(b)) << 32);
}

// Bits of a place's style above its pen.
constexpr std::uint32_t kLineBit = 1u << 30;
constexpr std::uint32_t kDottedBit = 1u << 31;

} // namespace

// A position in device pixels to the nearest quarter, for a position already known to lie
// within kFarthest quarters: the conversion is then defined.
std::int32_t VectorSink::quarters(double p)
{
    // For example 2.3 gives 9.7 and so 9 quarters, that is 2.25.
    return floorOf(p * 4.0 + 0.5);
}

// Mixing between the pairs makes their order count, so a line and its reverse do not collide by
// construction.
std::uint64_t VectorSink::hashOf(const Place& p)
{
    return mix(pair(p.x1, p.y1) ^ mix(pair(p.x2, p.y2) ^ mix(p.style)));
}

VectorSink::VectorSink()
{
    updateMapping();
}

void VectorSink::begin(const DrawingState& state)
{
    m_state = state;
    m_pen = m_state.pen();
    updateMapping();
}

// Line reads these stored factors, so any change to the scale in m_state has to be followed by
// this call.
void VectorSink::updateMapping()
{
    m_xFactor = m_state.scale.xFactor();
    m_yFactor = m_state.scale.yFactor();
}

void VectorSink::ScaleMode(int mode)
{
    m_state.ScaleMode(mode);
    updateMapping();
}

void VectorSink::ScaleWidth(float width)
{
    m_state.ScaleWidth(width);
    updateMapping();
}

void VectorSink::ScaleHeight(float height)
{
    m_state.ScaleHeight(height);
    updateMapping();
}

void VectorSink::Line(float x1, float y1, float x2, float y2, QRgb colour)
{
    addLine(x1 * m_xFactor, y1 * m_yFactor, x2 * m_xFactor, y2 * m_yFactor, colour, m_pen,
            m_state.dotsLines(), m_state.view.width(), m_state.view.height());
}

void VectorSink::addLine(double x1, double y1, double x2, double y2, QRgb colour, int pen,
                         bool dotted, int width, int height)
{
    // The pen has the low 16 bits of the style to itself; a larger value would run towards the
    // flag bits.
    pen = std::clamp(pen, 1, 0xffff);
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return;
    // The margin the raster code keeps for a wide pen, whose square reaches into the view
    // from a centre outside it.
    const double margin = pen + 1.0;
    if (!raster::clipSegment(x1, y1, x2, y2, -margin, -margin, width + margin, height + margin))
        return;
    // Written as a negated "less than" so that a NaN is turned away too. It has to come before
    // quarters(), whose conversion counts on the range.
    for (const double p : {x1, y1, x2, y2})
        if (!(std::abs(p) * 4.0 < kFarthest))
            return;
    const std::uint32_t style = std::uint32_t(pen) | kLineBit | (dotted ? kDottedBit : 0u);
    hold({quarters(x1), quarters(y1), quarters(x2), quarters(y2), style}, colour);
}

void VectorSink::holdElsewhere(const Place& place, QRgb colour, std::uint64_t order)
{
    // At most half the slots are in use, so the search below always meets an empty one. With 1024
    // slots the table doubles when 512 elements are held; with none, the first call creates it
    // before the mask is taken.
    if ((m_held.size() + 1) * 2 > m_slots.size())
        grow();
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = std::size_t(hashOf(place)) & mask;; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        // Indices count from 1, leaving 0 for an empty slot.
        if (slot.index == 0) {
            const auto kind =
                (place.style & kLineBit) ? VectorElement::Kind::Line : VectorElement::Kind::Dot;
            m_held.push_back({{kind, (place.style & kDottedBit) != 0, int(place.style & 0xffff),
                               colour, place.x1, place.y1, place.x2, place.y2},
                              order});
            slot = {place, std::uint32_t(m_held.size())};
        } else if (slot.place == place) {
            // The element stays where it is in m_held, so the indices in other slots remain right;
            // only its order moves it later in the drawing.
            m_held[slot.index - 1].element.colour = colour;
            m_held[slot.index - 1].order = order;
        } else {
            continue;
        }
        m_lastPlace = place;
        m_lastIndex = slot.index;
        return;
    }
}

void VectorSink::grow()
{
    const std::size_t size = std::max(kFirstSlots, m_slots.size() * 2);
    std::vector<Slot> table(size, Slot{Place{}, 0});
    const std::size_t mask = table.size() - 1;
    for (const Slot& slot : m_slots) {
        if (slot.index == 0)
            continue;
        // The places in the old table all differ, so the first empty slot will do without
        // comparing. The indices into m_held are copied unchanged.
        std::size_t i = std::size_t(hashOf(slot.place)) & mask;
        while (table[i].index != 0)
            i = (i + 1) & mask;
        table[i] = slot;
    }
    m_slots = std::move(table);
}

void VectorSink::clear()
{
    m_slots = {};
    m_held = {};
    m_drawn = 0;
    // Back to "none", as the index would otherwise point into the emptied list.
    m_lastIndex = 0;
}

std::vector<VectorElement> VectorSink::elements() const
{
    // A copy is sorted, because the slots refer to elements by their position in m_held.
    std::vector<Held> held = m_held;
    std::sort(held.begin(), held.end(),
              [](const Held& a, const Held& b) { return a.order < b.order; });
    std::vector<VectorElement> result;
    result.reserve(held.size());
    for (const Held& h : held)
        result.push_back(h.element);
    return result;
}

} // namespace velmora
