#include "surface/line_hold.h"

#include <algorithm>
#include <utility>

namespace velmora {

namespace {

std::uint64_t pack16(int value, int shift)
{
    return std::uint64_t(static_cast<std::uint16_t>(value)) << shift;
}

int unpack16(std::uint64_t packed, int shift)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(packed >> shift));
}

} // namespace

raster::PixelLine LineHold::Line::pixelEnds() const
{
    return {unpack16(ends, 0), unpack16(ends, 16), unpack16(ends, 32), unpack16(ends, 48)};
}

LineHold::LineHold(LineHold&& other) noexcept
{
    *this = std::move(other);
}

LineHold& LineHold::operator=(LineHold&& other) noexcept
{
    if (this != &other) {
        delete m_storage;
        m_storage = std::exchange(other.m_storage, nullptr);
        m_lineCount = std::exchange(other.m_lineCount, 0);
        m_runCount = std::exchange(other.m_runCount, 0);
        m_dotCount = std::exchange(other.m_dotCount, 0);
        m_most = std::exchange(other.m_most, {});
    }
    return *this;
}

LineHold::~LineHold()
{
    delete m_storage;
}

// The high bits of a product by an odd constant mix every bit of the factor below them.
inline std::size_t LineHold::slotOf(const Line& line)
{
    const std::uint64_t mixed = (line.ends ^ line.ends >> 29) * 0x9e3779b97f4a7c15u ^
                                std::uint64_t(line.style) * 0xc2b2ae3d27d4eb4fu;
    return static_cast<std::size_t>(mixed >> (64 - kSlotBits));
}

bool LineHold::hold(const raster::PixelView& pixels, const raster::PixelLine& line, QRgb colour,
                    int pen, bool dotted)
{
    if (pixels.width > kWidestView || pixels.height > kWidestView || pen > kWidestPen)
        return false;
    if (m_lineCount == kLines)
        write(pixels);
    if (!m_storage) {
        m_storage = new Storage(); // zeroed: a block read past the last dot reads numbers
        std::fill(std::begin(m_storage->latest), std::end(m_storage->latest), std::uint16_t(0));
    }
    const int index = m_lineCount++;
    Line& held = m_storage->lines[index];
    held = Line{pack16(line.x, 0) | pack16(line.y, 16) | pack16(line.ex, 32) | pack16(line.ey, 48),
                colour, static_cast<std::uint16_t>(m_runCount),
                static_cast<std::uint8_t>(pen * 2 + (dotted ? 1 : 0)), false};
    std::uint16_t* const latest = m_storage->latest;
    std::size_t slot = slotOf(held);
    while (const std::uint16_t found = latest[slot]) {
        Line& earlier = m_storage->lines[found - 1];
        if (earlier.sameKey(held)) {
            earlier.covered = true;
            break;
        }
        slot = (slot + 1) & (kSlots - 1);
    }
    latest[slot] = static_cast<std::uint16_t>(index + 1);
    return true;
}

void LineHold::takeDots(DotBatch& batch, const raster::PixelView& pixels, double xFactor,
                        double yFactor, int pen)
{
    const int count = batch.size();
    if (count == 0)
        return;
    if (empty()) {
        batch.write(pixels, xFactor, yFactor, pen); // nothing held to wait behind
        return;
    }
    Run* const runs = m_storage->runs;
    const Run run{xFactor, yFactor, pen, 0};
    const bool extends = m_runCount > m_storage->lines[m_lineCount - 1].runsBefore &&
                         runs[m_runCount - 1].sameScale(run);
    if (m_dotCount + count > kDots || (!extends && m_runCount == kRuns)) {
        // No room: what is held goes first, then the batch, as it would have.
        write(pixels);
        batch.write(pixels, xFactor, yFactor, pen);
        return;
    }
    std::copy_n(batch.xs(), count, m_storage->x + m_dotCount);
    std::copy_n(batch.ys(), count, m_storage->y + m_dotCount);
    std::copy_n(batch.colours(), count, m_storage->colour + m_dotCount);
    m_dotCount += count;
    batch.drop();
    if (!extends)
        runs[m_runCount++] = run;
    runs[m_runCount - 1].end = m_dotCount;
}

void LineHold::write(const raster::PixelView& pixels)
{
    if (empty())
        return;
    m_most = most();
    // The dots of runs of one pen and scale with only covered lines between them are written
    // together, as if those lines had never been drawn: up to a batch's 64 at a write, from
    // the hold's own arrays, rather than a run's few.
    const Storage& held = *m_storage;
    const Run* open = nullptr; // the pen and scale of the dots waiting to be written
    int from = 0;              // the first of them
    int to = 0;                // one past the last
    const auto writeOpen = [&] {
        for (; from < to; from += DotBatch::kCapacity)
            DotBatch::writeDots(pixels, held.x + from, held.y + from, held.colour + from,
                                std::min(DotBatch::kCapacity, to - from), open->xFactor,
                                open->yFactor, open->pen);
        from = to;
    };
    int run = 0;
    const auto takeRunsTo = [&](int end) {
        for (; run < end; ++run) {
            const Run& next = held.runs[run];
            if (open && !open->sameScale(next))
                writeOpen();
            open = &next;
            to = next.end;
        }
    };
    for (int i = 0; i < m_lineCount; ++i) {
        const Line& line = held.lines[i];
        takeRunsTo(line.runsBefore);
        if (!line.covered) {
            writeOpen();
            raster::drawClipped(pixels, line.pixelEnds(), line.colour, line.style / 2,
                                (line.style & 1) != 0);
        }
    }
    takeRunsTo(m_runCount);
    writeOpen();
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

void LineHold::clear()
{
    if (m_lineCount > 0)
        std::fill(std::begin(m_storage->latest), std::end(m_storage->latest), std::uint16_t(0));
    m_lineCount = 0;
    m_runCount = 0;
    m_dotCount = 0;
}

} // namespace velmora
