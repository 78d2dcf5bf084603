#include "raster/line_hold.h"

#include <QtGlobal>

#include <algorithm>
#include <utility>

namespace velmora {

namespace {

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

bool LineHold::hold(const raster::PixelView& pixels, const raster::PixelLine& line, QRgb colour,
                    int pen, bool dotted, int dotsBefore)
{
    if (!fits(pixels.width, pixels.height) || pen > kWidestPen || !hasRoom())
        return false;
    if (!m_storage) {
        m_storage = new Storage(); // zeroed: a block read past the last dot reads numbers
        std::fill(std::begin(m_storage->latest), std::end(m_storage->latest), std::uint16_t(0));
    }
    keep(line, colour, pen, dotted, dotsBefore);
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
    const bool extends = m_runCount > 0 && runs[m_runCount - 1].sameScale(run);
    if (m_dotCount + count > kDots || (!extends && m_runCount == kRuns)) {
        // No room (a line held since the last dots taken left room for them): every line
        // held goes before the batch, which is written after them, as it would have been.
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
    // The dots up to each line that is written, across the covered lines before it, up to
    // a batch's 64 at a write, from the hold's own arrays, in runs of one pen and scale.
    const Storage& held = *m_storage;
    int dot = 0; // the first dot not yet written
    int run = 0; // the run it is in
    const auto writeDotsTo = [&](int end) {
        while (dot < end) {
            while (held.runs[run].end <= dot)
                ++run;
            const Run& in = held.runs[run];
            const int count = std::min({DotBatch::kCapacity, end - dot, in.end - dot});
            DotBatch::writeDots(pixels, held.x + dot, held.y + dot, held.colour + dot, count,
                                in.xFactor, in.yFactor, in.pen);
            dot += count;
        }
    };
    for (int i = 0; i < m_lineCount; ++i) {
        const Line& line = held.lines[i];
        if (line.covered)
            continue;
        Q_ASSERT(line.dotsBefore <= m_dotCount); // the batch's dots taken over first
        writeDotsTo(line.dotsBefore);
        raster::drawClipped(pixels, line.pixelEnds(), line.colour, line.style / 2,
                            (line.style & 1) != 0);
    }
    writeDotsTo(m_dotCount);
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
