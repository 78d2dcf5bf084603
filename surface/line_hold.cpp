#include "surface/line_hold.h"

#include <algorithm>

namespace velmora {

void LineHold::hold(const raster::PixelView& pixels, const raster::PixelLine& line, QRgb colour,
                    int pen, bool dotted)
{
    if (m_lines.size() == kLines)
        write(pixels);
    if (m_slots.size() != kSlots)
        reserve();
    const auto index = static_cast<std::uint16_t>(m_lines.size());
    const Key key{line, pen, dotted};
    m_lines.push_back(Line{key, colour, static_cast<int>(m_runs.size()), false});
    std::size_t slot = slotOf(key);
    while (const std::uint16_t found = m_slots[slot]) {
        Line& earlier = m_lines[found - 1u];
        if (earlier.key == key) {
            earlier.covered = true;
            break;
        }
        slot = (slot + 1) & (kSlots - 1);
    }
    m_slots[slot] = static_cast<std::uint16_t>(index + 1u);
}

void LineHold::takeDots(DotBatch& batch, const raster::PixelView& pixels, double xFactor,
                        double yFactor, int pen)
{
    const int count = batch.size();
    if (count == 0)
        return;
    if (m_lines.empty()) {
        batch.write(pixels, xFactor, yFactor, pen); // nothing held to wait behind
        return;
    }
    const bool extends = m_runs.size() > std::size_t(m_lines.back().runsBefore) &&
                         m_runs.back().pen == pen && m_runs.back().xFactor == xFactor &&
                         m_runs.back().yFactor == yFactor;
    if (m_dots.size() + std::size_t(count) > kDots || (!extends && m_runs.size() == kRuns)) {
        // No room: what is held goes first, then the batch, as it would have.
        write(pixels);
        batch.write(pixels, xFactor, yFactor, pen);
        return;
    }
    for (int i = 0; i < count; ++i)
        m_dots.push_back(batch[i]);
    batch.drop();
    if (extends)
        m_runs.back().end = static_cast<int>(m_dots.size());
    else
        m_runs.push_back(Run{xFactor, yFactor, pen, static_cast<int>(m_dots.size())});
}

void LineHold::write(const raster::PixelView& pixels)
{
    if (empty())
        return;
    m_most = most();
    // One batch for every run: a batch made afresh would clear its 64 dots each time.
    DotBatch batch;
    std::size_t run = 0;
    int dot = 0;
    for (const Line& line : m_lines) {
        for (; run < std::size_t(line.runsBefore); dot = m_runs[run++].end)
            writeRun(pixels, batch, m_runs[run], dot);
        if (!line.covered)
            raster::drawClipped(pixels, line.key.ends, line.colour, line.key.pen, line.key.dotted);
    }
    for (; run < m_runs.size(); dot = m_runs[run++].end)
        writeRun(pixels, batch, m_runs[run], dot);
    clear();
}

void LineHold::drop()
{
    m_most = most();
    clear();
}

LineHold::Extent LineHold::most() const
{
    const Extent now = held();
    return {std::max(m_most.lines, now.lines), std::max(m_most.dots, now.dots)};
}

std::size_t LineHold::slotOf(const Key& key)
{
    const auto pack = [](int low, int high) {
        return std::uint64_t(std::uint32_t(low)) | std::uint64_t(std::uint32_t(high)) << 32;
    };
    // The high bits of a product by an odd constant mix every bit of the factor below them.
    const std::uint64_t mixed = pack(key.ends.x, key.ends.y) * 0x9e3779b97f4a7c15u ^
                                pack(key.ends.ex, key.ends.ey) * 0xc2b2ae3d27d4eb4fu ^
                                std::uint64_t(key.pen * 2 + key.dotted) * 0x165667b19e3779f9u;
    return static_cast<std::size_t>(mixed >> (64 - kSlotBits));
}

void LineHold::reserve()
{
    static_assert(sizeof(Line) * kLines + sizeof(Run) * kRuns + sizeof(DotBatch::Dot) * kDots +
                          sizeof(std::uint16_t) * kSlots <
                      (std::size_t(1) << 20),
                  "a hold of under a megabyte");
    // All at once: nothing is allocated while a run draws.
    m_lines.reserve(kLines);
    m_runs.reserve(kRuns);
    m_dots.reserve(kDots);
    m_slots.assign(kSlots, 0);
}

void LineHold::writeRun(const raster::PixelView& pixels, DotBatch& batch, const Run& run,
                        int first) const
{
    // Through a batch of the dot path's own, so that each dot lands as it would have.
    for (int i = first; i < run.end; ++i) {
        const DotBatch::Dot& dot = m_dots[std::size_t(i)];
        if (batch.hold(dot.x, dot.y, dot.colour))
            batch.write(pixels, run.xFactor, run.yFactor, run.pen);
    }
    if (batch.size() > 0)
        batch.write(pixels, run.xFactor, run.yFactor, run.pen);
}

void LineHold::clear()
{
    m_lines.clear();
    m_runs.clear();
    m_dots.clear();
    std::fill(m_slots.begin(), m_slots.end(), std::uint16_t(0));
}

} // namespace velmora
