#pragma once

#include "raster/dot_batch.h"
#include "raster/raster.h"

#include <QRgb>

#include <cstdint>

namespace velmora {

// Slanted lines held back before they are written, with the dots set after them, so that a
// line drawn again while an earlier copy of it is still held is written once, at its last
// place: "last one wins" (docs/performance.md). A line with the same pixel ends, pen and
// style writes exactly the same pixels, after whatever came between, so the earlier copy
// can never show, whatever its colour: it is marked covered and skipped. Everything else is
// written as it came, in the order it came. The level lines of a long blend run come back
// every 72 lines or so, and most of their copies are never written.
//
// Bounded: a line, or dots, for which there is no room write out everything held first.
class LineHold {
public:
    static constexpr int kLines = 4096;
    // Runs of dots of one pen and scale, each after a change of pen or scale of the dots.
    static constexpr int kRuns = 8192;
    static constexpr int kDots = 32768;

    // How much is held: lines, and dots after them.
    struct Extent {
        int lines = 0;
        int dots = 0;
    };

    LineHold() = default;
    LineHold(LineHold&& other) noexcept;
    LineHold& operator=(LineHold&& other) noexcept;
    LineHold(const LineHold&) = delete;
    LineHold& operator=(const LineHold&) = delete;
    ~LineHold();

    bool empty() const { return m_lineCount == 0; }

    // Holds a line clipped for its pen (raster::clipLine), to be written after everything
    // held before it and after the first dotsBefore of the dots the surface's batch still
    // holds, which come to the hold later (takeDots); an earlier held copy of it is
    // covered. False, and nothing held, for a line beyond what the hold keeps (a view over
    // 32,639 pixels across or down, whose clipped ends would not fit in 16 bits; a pen over
    // 127 pixels) or when it is full: the caller writes everything held, then the line.
    bool hold(const raster::PixelView& pixels, const raster::PixelLine& line, QRgb colour, int pen,
              bool dotted, int dotsBefore);
    // The same for a line one pixel wide in a view the hold keeps (fits()), as a level line
    // is: only whether there is room is asked, and false, with nothing held, also before the
    // first line, which hold() makes the room for.
    bool holdThin(const raster::PixelLine& line, QRgb colour, bool dotted, int dotsBefore)
    {
        if (!m_storage || !hasRoom())
            return false;
        keep(line, colour, 1, dotted, dotsBefore);
        return true;
    }
    // Whether the hold keeps the lines of a view so many pixels across and down.
    static bool fits(int width, int height)
    {
        return width <= kWidestView && height <= kWidestView;
    }
    // Takes over the dots of the batch, set after the lines held (but for those a line
    // counted before itself), to be written with the pen and scale they were set with, and
    // empties the batch; with no line held, it writes them at once.
    void takeDots(DotBatch& batch, const raster::PixelView& pixels, double xFactor, double yFactor,
                  int pen);
    // Writes everything held, in the order it came, but for the covered lines, and empties
    // the hold. The batch's dots must have been taken over first.
    void write(const raster::PixelView& pixels);
    // Forgets everything held (the pixels it would go to are wiped anyway).
    void drop();

    Extent held() const { return {m_lineCount, m_dotCount}; }
    // The most it has held at once.
    Extent most() const;

private:
    // A clipped end lies at most a wide pen's margin (128 pixels) outside the view.
    static constexpr int kWidestView = 32767 - 128;
    static constexpr int kWidestPen = 127;
    static constexpr int kSlotBits = 13; // twice as many slots as lines
    static constexpr std::size_t kSlots = std::size_t(1) << kSlotBits;

    // A line in 16 bytes, four to a cache line: its key (what gives it its pixels) is its
    // ends, 16 bits each, and its pen and style.
    struct Line {
        std::uint64_t ends;
        QRgb colour;
        std::uint16_t dotsBefore; // the dots set before it
        std::uint8_t style;       // pen * 2, plus 1 when dotted
        bool covered;

        bool sameKey(const Line& other) const { return ends == other.ends && style == other.style; }
        raster::PixelLine pixelEnds() const;
    };
    struct Run {
        double xFactor, yFactor;
        int pen;
        int end; // one past its last dot; it begins where the run before it ends

        bool sameScale(const Run& other) const
        {
            return pen == other.pen && xFactor == other.xFactor && yFactor == other.yFactor;
        }
    };
    // Made at the first line held, once: nothing is allocated while a run draws.
    struct Storage {
        Line lines[kLines];
        Run runs[kRuns];
        // The dots' positions and colours, with a block's room past the last for the
        // batch's reads.
        float x[kDots + DotBatch::kBlock];
        float y[kDots + DotBatch::kBlock];
        QRgb colour[kDots + DotBatch::kBlock];
        // Where each line's latest copy is: its index plus one, or 0 for an empty slot.
        std::uint16_t latest[kSlots];
    };
    static_assert(sizeof(Storage) < (std::size_t(1) << 20), "a hold of under a megabyte");
    static_assert(kDots + DotBatch::kCapacity <= 65535, "a line's place among the dots in 16 bits");

    // Full, or without room for the batch whose first dots go before the line, or for a run
    // of a pen of their own.
    bool hasRoom() const
    {
        return m_lineCount < kLines && m_dotCount + DotBatch::kCapacity <= kDots &&
               m_runCount < kRuns;
    }
    // Holds the line, and marks an earlier held copy of it covered. There must be room.
    void keep(const raster::PixelLine& line, QRgb colour, int pen, bool dotted, int dotsBefore);
    static std::size_t slotOf(const Line& line);
    void clear();

    Storage* m_storage = nullptr;
    int m_lineCount = 0;
    int m_runCount = 0;
    int m_dotCount = 0;
    Extent m_most;
};

// The high bits of a product by an odd constant mix every bit of the factor below them.
inline std::size_t LineHold::slotOf(const Line& line)
{
    const std::uint64_t mixed = (line.ends ^ line.ends >> 29) * 0x9e3779b97f4a7c15u ^
                                std::uint64_t(line.style) * 0xc2b2ae3d27d4eb4fu;
    return static_cast<std::size_t>(mixed >> (64 - kSlotBits));
}

inline void LineHold::keep(const raster::PixelLine& line, QRgb colour, int pen, bool dotted,
                           int dotsBefore)
{
    const auto pack16 = [](int value, int shift) {
        return std::uint64_t(static_cast<std::uint16_t>(value)) << shift;
    };
    const int index = m_lineCount++;
    Line& held = m_storage->lines[index];
    held = Line{pack16(line.x, 0) | pack16(line.y, 16) | pack16(line.ex, 32) | pack16(line.ey, 48),
                colour, static_cast<std::uint16_t>(m_dotCount + dotsBefore),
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
}

} // namespace velmora
