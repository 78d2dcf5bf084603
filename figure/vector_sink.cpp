#include "figure/vector_sink.h"

#include "raster/raster.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <utility>

namespace velmora {

namespace {

constexpr std::size_t kFirstSlots = 1024;

std::uint64_t pair(std::int32_t a, std::int32_t b)
{
    return std::uint64_t(std::uint32_t(a)) | (std::uint64_t(std::uint32_t(b)) << 32);
}

// Bits of a place's style above its pen.
constexpr std::uint32_t kLineBit = 1u << 30;
constexpr std::uint32_t kDottedBit = 1u << 31;

} // namespace

// A position in device pixels to the quarter below, for a position already known to lie
// within kFarthest quarters: the conversion is then defined.
std::int32_t VectorSink::quarters(double p)
{
    return floorOf(p * 4.0);
}

std::size_t VectorSink::slotOf(const Place& p, int bits)
{
    const std::uint64_t key =
        pair(p.x1, p.y1) ^ std::rotl(pair(p.x2, p.y2), 21) ^ (std::uint64_t(p.style) << 7);
    std::uint64_t h = key ^ (key >> 31);
    h *= 0x7fb5d329728ea185ull;
    h ^= h >> 27;
    h *= 0x81dadef4bc2dd44dull;
    return std::size_t(h >> (64 - bits));
}

VectorSink::VectorSink()
{
    updateFactors();
}

void VectorSink::begin(const DrawingState& state)
{
    m_state = state;
    usePen(m_state.pen());
    updateFactors();
}

void VectorSink::updateFactors()
{
    m_xFactor = m_state.scale.xFactor();
    m_yFactor = m_state.scale.yFactor();
}

void VectorSink::Line(float x1, float y1, float x2, float y2, QRgb colour)
{
    addLine(x1 * m_xFactor, y1 * m_yFactor, x2 * m_xFactor, y2 * m_yFactor, colour, m_pen,
            m_state.linesDotted(), m_state.view.width(), m_state.view.height());
}

void VectorSink::addLine(double x1, double y1, double x2, double y2, QRgb colour, int pen,
                         bool dotted, int width, int height)
{
    pen = std::clamp(pen, 1, 0xffff);
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return;
    // The margin the raster code keeps for a wide pen, whose square reaches into the view
    // from a centre outside it.
    const double margin = pen + 1.0;
    if (!raster::clipSegment(x1, y1, x2, y2, -margin, -margin, width + margin, height + margin))
        return;
    for (const double p : {x1, y1, x2, y2})
        if (!(std::abs(p) * 4.0 < kFarthest))
            return;
    const std::uint32_t style = std::uint32_t(pen) | kLineBit | (dotted ? kDottedBit : 0u);
    hold({quarters(x1), quarters(y1), quarters(x2), quarters(y2), style}, colour);
}

void VectorSink::holdQueued() const
{
    if (m_queued == 0)
        return;
    while ((m_count + std::size_t(m_queued)) * 2 > m_slots.size())
        grow();
    std::size_t homes[kQueue];
    for (int i = 0; i < m_queued; ++i) {
        homes[i] = slotOf(m_queue[i].place, m_bits);
        __builtin_prefetch(m_slots.data() + homes[i]);
    }
    for (int i = 0; i < m_queued; ++i)
        holdAt(homes[i], m_queue[i].place, m_queue[i].colour, m_queue[i].order);
    m_queued = 0;
}

void VectorSink::holdAt(std::size_t i, const Place& place, QRgb colour, std::uint64_t order) const
{
    const std::size_t mask = m_slots.size() - 1;
    while (m_slots[i].order != 0 && !(m_slots[i].place == place))
        i = (i + 1) & mask;
    Slot& slot = m_slots[i];
    if (slot.order == 0) {
        slot.place = place;
        ++m_count;
    }
    slot.colour = colour;
    slot.order = order;
}

void VectorSink::grow() const
{
    const std::size_t size = std::max(kFirstSlots, m_slots.size() * 2);
    const int bits = std::countr_zero(size);
    std::vector<Slot> table(size, Slot{Place{}, 0, 0});
    const std::size_t mask = table.size() - 1;
    for (const Slot& slot : m_slots) {
        if (slot.order == 0)
            continue;
        std::size_t i = slotOf(slot.place, bits);
        while (table[i].order != 0)
            i = (i + 1) & mask;
        table[i] = slot;
    }
    m_slots = std::move(table);
    m_bits = bits;
}

void VectorSink::clear()
{
    m_slots = {};
    m_bits = 0;
    m_count = 0;
    m_drawn = 0;
    m_queued = 0;
}

// Orders are whole numbers from 1 to highest, each held once: sorted by their digits of 11
// bits from the lowest, each pass keeping the order the pass before left, in as many passes
// as highest has digits (three for a run of ten million dots), rather than by comparisons.
void VectorSink::sortByOrder(std::vector<Slot>& held, std::uint64_t highest)
{
    constexpr int kBits = 11;
    constexpr std::size_t kMask = (std::size_t(1) << kBits) - 1;
    std::vector<Slot> sorted(held.size());
    for (int shift = 0; shift < 64 && (highest >> shift) != 0; shift += kBits) {
        std::array<std::size_t, kMask + 1> next{};
        for (const Slot& slot : held)
            ++next[(slot.order >> shift) & kMask];
        std::size_t start = 0;
        for (std::size_t& digit : next)
            start += std::exchange(digit, start);
        for (const Slot& slot : held)
            sorted[next[(slot.order >> shift) & kMask]++] = slot;
        held.swap(sorted);
    }
}

std::vector<VectorElement> VectorSink::elements() const
{
    holdQueued();
    // The slots held, copied out in the table's order and sorted by their orders: the sort
    // reads and moves records of its own, never the table's scattered cache lines.
    std::vector<Slot> held;
    held.reserve(m_count);
    for (const Slot& slot : m_slots)
        if (slot.order != 0)
            held.push_back(slot);
    sortByOrder(held, m_drawn);
    std::vector<VectorElement> result;
    result.reserve(held.size());
    for (const Slot& slot : held) {
        const Place& p = slot.place;
        const auto kind =
            (p.style & kLineBit) ? VectorElement::Kind::Line : VectorElement::Kind::Dot;
        result.push_back({kind, (p.style & kDottedBit) != 0, int(p.style & 0xffff), slot.colour,
                          p.x1, p.y1, p.x2, p.y2});
    }
    return result;
}

} // namespace velmora
