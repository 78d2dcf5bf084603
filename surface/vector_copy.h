#pragma once

#include "surface/dot_batch.h"
#include "surface/large_pages.h"

#include <QRgb>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace velmora {

// One dot or line of the vector copy, in device pixels of the backing image held to the
// nearest quarter of a pixel: a dot by its centre, a line by its two ends after clipping.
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

// The drawing since the last Cls as dots and lines rather than pixels, kept as the drawing
// happens, so that it can be written as SVG or PDF and printed sharp at any size.
//
// Kept bounded: a dot or line at the same place as one already held (the same position
// to a quarter of a device pixel, the same pen and style) covers it exactly, so the copy
// holds it once, in the colour and at the place in the order of the one drawn last. The
// windows draw the same things again and again (every update of the calibration draws its
// figure twice, a long blend run comes back over the points of 360 steps before, a level
// line repeats the one 72 lines before, "Traccia linee di LIVELLO" draws the blend curve
// again in the next colour), so what is held grows with the distinct places of the
// figure, not with the length of the run or the number of runs.
//
// Each kind is held in an open-addressed table of cells by its quantised place, each cell
// with its colour and its place in the order. Most of what is drawn repeats a stretch
// drawn shortly before, in the same sequence, so a ring keeps the last distinct drawings
// as the window passed them (in user units, bit for bit, with their cell). While the
// drawing follows the ring, an element costs one comparison with the next entry, and no
// rounding and no search: a dot adds to a record of the stretch it repeats (where it
// starts, how long it is, its colour and places), which reaches the cells only when the
// copy is read or the ring moves on; a line takes its colour and place in its entry
// (docs/performance.md). Reading the copy is rare (saving, copying, printing).
class VectorCopy {
public:
    VectorCopy() = default;

    // Forgets everything, as Cls wipes the image, and gives back the memory.
    void clear();

    // Dots as the batch holds them, in user units, mapped to device pixels with the
    // factors the batch is written with. A dot whose square lies wholly outside a view of
    // width by height device pixels draws nothing there and is not held either.
    void addDots(std::span<const DotBatch::Dot> dots, double xFactor, double yFactor, int pen,
                 int width, int height);
    // A line between two positions in user units, mapped the same way, clipped to the
    // view with a margin for its pen; a line with an end that is not finite, or with
    // nothing of it near the view, is not held.
    void addLine(float x1, float y1, float x2, float y2, QRgb colour, double xFactor,
                 double yFactor, int pen, bool dotted, int width, int height);

    // The elements held, in the order they were last drawn.
    std::vector<VectorElement> elements() const;
    std::size_t size() const { return m_dots.count + m_lines.count; }
    bool empty() const { return size() == 0; }
    // The memory held, in bytes.
    std::size_t bytes() const;

    // The room the rings may take, in drawings: a test makes them small to see them move
    // on and grow.
    void setLargestRings(std::size_t dots, std::size_t lines);

private:
    // A place in the order: dots are counted, a line takes the count of the dots before it
    // and how many lines came since the last dot, so that a run of dots has consecutive
    // places whatever lines lie between them.
    static constexpr int kLineBits = 20;
    static constexpr std::uint64_t kDotStep = std::uint64_t(1) << kLineBits;

    struct DotCell {
        std::uint32_t high, low; // x and y in quarters, and the pen
        QRgb colour;
        std::uint32_t seq;   // the number of a drawing of it in the ring
        std::uint64_t place; // 0 for an empty cell
    };
    struct LineCell {
        std::int32_t x1, y1, x2, y2;
        std::uint32_t style; // the pen, with the dotted style in the top bit
        QRgb colour;
        std::uint64_t place; // 0 for an empty cell
        std::uint32_t seq;
    };
    // A drawing as the window passed it, in user units bit for bit; its cell and the
    // number of the mapping it was drawn with, in one word; and how far back the previous
    // drawing of the same cell is in the ring, or 0.
    struct DotDrawn {
        std::uint64_t at; // x and y
        std::uint32_t tag;
        std::uint32_t before;
    };
    struct LineDrawn {
        std::uint32_t x1, y1, x2, y2;
        std::uint32_t tag;
        std::uint32_t before;
        QRgb colour;
        std::uint64_t place;
    };
    // Dots drawn again along the ring: entries from to to - 1, in one colour, at places
    // from first on, one dot step apart.
    struct Stretch {
        std::uint64_t from = 0, to = 0;
        QRgb colour = 0;
        std::uint64_t first = 0;
    };

    // The cells of one kind, and the ring of its last drawings, numbered from 0 since the
    // last Cls.
    template <class Cell, class Drawn> struct Table {
        LargeVector<Cell> cells;
        std::size_t count = 0;
        int shift = 64; // 64 less the bits of the number of cells
        LargeVector<Drawn> ring;
        std::uint64_t drawn = 0;     // drawings that went into the ring so far
        std::uint64_t validFrom = 0; // the first drawing the ring still holds for its cell
        std::uint64_t follow = 0;    // the drawing the next one is expected to repeat
        bool following = false;
        // The last drawing found too far back in the ring, and how far.
        std::uint64_t farAt = 0;
        std::uint32_t farBack = 0;

        // Whether the drawing follow is still in the ring to be compared with.
        bool ahead() const
        {
            return following && follow >= validFrom && follow < drawn &&
                   drawn - follow <= ring.size();
        }
        // The first drawing still in the ring.
        std::uint64_t oldest() const
        {
            return std::max(validFrom, drawn - std::min<std::uint64_t>(drawn, ring.size()));
        }
    };
    struct Dots : Table<DotCell, DotDrawn> {
        Stretch open;                           // the stretch being drawn again, if not empty
        std::vector<Stretch> stretches;         // earlier ones, oldest first
        std::uint64_t waitingFrom = UINT64_MAX; // the first entry one of them stands for
    };
    using Lines = Table<LineCell, LineDrawn>;

    // The number of the mapping from user units to device pixels, looked up or added. Dots
    // and level lines take turns: each kind remembers its own last one.
    std::uint32_t mapping(double xFactor, double yFactor, int pen, bool dotted)
    {
        const Mapping& last = m_lastMapping[dotted ? 1 : 0];
        if (last.xFactor == xFactor && last.yFactor == yFactor && last.pen == pen &&
            last.dotted == dotted)
            return m_lastNumber[dotted ? 1 : 0];
        return lookUpMapping(xFactor, yFactor, pen, dotted);
    }
    std::uint32_t lookUpMapping(double xFactor, double yFactor, int pen, bool dotted);
    std::uint64_t nextDotPlace();
    std::uint64_t nextLinePlace();

    template <class Cell, class Drawn, class Hash> void grow(Table<Cell, Drawn>& table, Hash hash);
    template <class Cell, class Drawn>
    static void growRing(Table<Cell, Drawn>& table, std::size_t size);
    template <class Cell, class Drawn>
    static std::uint64_t findAgain(Table<Cell, Drawn>& table, const Drawn& drawing,
                                   std::size_t cell, std::size_t largestRing, bool& same);
    template <class Cell, class Drawn>
    void enter(Table<Cell, Drawn>& table, Drawn drawing, std::size_t cell, std::uint32_t before,
               std::size_t largestRing);

    // The cell of a dot's place (its key and the key's hash), added if new.
    std::size_t findDot(std::uint64_t key, std::uint64_t hash);
    std::size_t findLine(const LineCell& line);
    void dotAgain(std::uint64_t at, QRgb colour, std::uint64_t place);
    // The stretches reach the cells of the entries before upTo, and the lines' entries
    // theirs when all leaves the ring.
    void settleDots(std::uint64_t upTo = UINT64_MAX) const;
    void settleLines(bool leaving);

    std::uint64_t m_dotsCounted = 0;
    std::uint32_t m_linesSinceDot = 0;
    mutable Dots m_dots;
    Lines m_lines;
    struct Mapping {
        double xFactor = 0, yFactor = 0; // 0 for none
        int pen = 0;
        bool dotted = false;
        bool operator==(const Mapping&) const = default;
    };
    std::vector<Mapping> m_mappings;
    // Of dots and solid lines, of dotted lines.
    std::array<Mapping, 2> m_lastMapping = {};
    std::array<std::uint32_t, 2> m_lastNumber = {};
    std::size_t m_largestDotRing = std::size_t(1) << 20;
    std::size_t m_largestLineRing = std::size_t(1) << 18;
};

} // namespace velmora
