#pragma once

#include "surface/dot_batch.h"
#include "surface/raster.h"

#include <QRgb>

#include <cstdint>
#include <vector>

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
    // Runs of dots of one pen and scale, each after a line or a change of pen or scale.
    static constexpr int kRuns = 8192;
    static constexpr int kDots = 32768;

    // How much is held: lines, and dots after them.
    struct Extent {
        int lines = 0;
        int dots = 0;
    };

    bool empty() const { return m_lines.empty(); }

    // Holds a line clipped for its pen (raster::clipLine), to be written after everything
    // held before it; an earlier held copy of it is covered.
    void hold(const raster::PixelView& pixels, const raster::PixelLine& line, QRgb colour, int pen,
              bool dotted);
    // Takes over the dots of the batch, set after the lines held, to be written with the pen
    // and scale they were set with, and empties the batch; with no line held, it writes
    // them at once.
    void takeDots(DotBatch& batch, const raster::PixelView& pixels, double xFactor, double yFactor,
                  int pen);
    // Writes everything held, in the order it came, but for the covered lines, and empties
    // the hold.
    void write(const raster::PixelView& pixels);
    // Forgets everything held (the pixels it would go to are wiped anyway).
    void drop();

    Extent held() const
    {
        return {static_cast<int>(m_lines.size()), static_cast<int>(m_dots.size())};
    }
    // The most it has held at once.
    Extent most() const;

private:
    static constexpr int kSlotBits = 13; // twice as many slots as lines
    static constexpr std::size_t kSlots = std::size_t(1) << kSlotBits;

    // What gives a line its pixels.
    struct Key {
        raster::PixelLine ends;
        int pen;
        bool dotted;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct Line {
        Key key;
        QRgb colour;
        int runsBefore; // the runs of dots held before it
        bool covered;
    };
    struct Run {
        double xFactor, yFactor;
        int pen;
        int end; // one past its last dot; it begins where the run before it ends
    };

    static std::size_t slotOf(const Key& key);
    void reserve();
    void writeRun(const raster::PixelView& pixels, DotBatch& batch, const Run& run,
                  int first) const;
    void clear();

    std::vector<Line> m_lines;
    std::vector<Run> m_runs;
    std::vector<DotBatch::Dot> m_dots;
    // Where each line's latest copy is: its index plus one, or 0 for an empty slot.
    std::vector<std::uint16_t> m_slots;
    Extent m_most;
};

} // namespace velmora
