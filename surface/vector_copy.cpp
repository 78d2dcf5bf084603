#include "surface/vector_copy.h"

#include "surface/raster.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

namespace velmora {

namespace {

// A dot's place is held as quarters counted from this far left of and above the view, so
// that it is never negative and fits 24 bits: a dot is held between 2^20 pixels before the
// view and 2^21 pixels after its start, which leaves every real screen far inside.
constexpr std::int64_t kOffset = std::int64_t(1) << 22;
constexpr std::int64_t kLimit = std::int64_t(1) << 24;

constexpr std::size_t kFirstCells = 1024;
constexpr std::size_t kFirstRing = 1024;
// A drawing in the ring names its cell in the low bits and its mapping in the top bits.
constexpr std::uint32_t kCellBits = 24;
constexpr std::uint32_t kCellMask = (1u << kCellBits) - 1;
constexpr std::uint32_t kMappingShift = kCellBits;
constexpr std::uint32_t kMappings = 1u << (32 - kMappingShift);
// How many earlier drawings of a cell are looked at for one drawn the same way.
constexpr int kLinksFollowed = 4;
// How many stretches wait before they reach the cells.
constexpr std::size_t kStretchesHeld = 65536;
constexpr std::uint64_t kNowhere = UINT64_MAX;

std::uint64_t mix(std::uint64_t h)
{
    h ^= h >> 31;
    h *= 0x7fb5d329728ea185ull;
    h ^= h >> 27;
    h *= 0x81dadef4bc2dd44dull;
    h ^= h >> 33;
    return h;
}

std::uint64_t pair(std::int32_t a, std::int32_t b)
{
    return std::uint64_t(std::uint32_t(a)) | (std::uint64_t(std::uint32_t(b)) << 32);
}

std::uint64_t keyOf(const auto& cell)
{
    return (std::uint64_t(cell.high) << 32) | cell.low;
}

std::uint64_t dotHash(const auto& cell)
{
    return mix(keyOf(cell));
}

std::uint64_t lineHash(const auto& line)
{
    return mix(pair(line.x1, line.y1) ^ mix(pair(line.x2, line.y2) ^ mix(line.style)));
}

// A position in device pixels to the nearest quarter: the floor of p * 4 + 1/2, by the
// conversion that truncates, less one below a negative whole number. The clipped ends lie
// within a margin of the view, far inside the range the conversion takes; a call of the
// library's floor cost a fifth of a line drawn for the first time.
std::int32_t quarters(double p)
{
    const double q = p * 4.0 + 0.5;
    const auto truncated = static_cast<std::int64_t>(q);
    return static_cast<std::int32_t>(truncated - (q < static_cast<double>(truncated) ? 1 : 0));
}

std::uint32_t bits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

std::uint32_t mappingOf(std::uint32_t tag)
{
    return tag >> kMappingShift;
}

// The same positions in user units, bit for bit, and the same mapping.
template <class Drawn> bool sameDrawing(const Drawn& a, const Drawn& b)
{
    if constexpr (requires { a.x1; })
        return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 &&
               mappingOf(a.tag) == mappingOf(b.tag);
    else
        return a.at == b.at && mappingOf(a.tag) == mappingOf(b.tag);
}

} // namespace

void VectorCopy::clear()
{
    m_dots = {};
    m_lines = {};
    m_mappings = {};
    m_lastMapping = {};
    m_lastNumber = {};
    m_dotsCounted = 0;
    m_linesSinceDot = 0;
}

void VectorCopy::setLargestRings(std::size_t dots, std::size_t lines)
{
    m_largestDotRing = std::bit_ceil(std::max<std::size_t>(dots, 2));
    m_largestLineRing = std::bit_ceil(std::max<std::size_t>(lines, 2));
}

std::size_t VectorCopy::bytes() const
{
    return m_dots.cells.capacity() * sizeof(DotCell) + m_dots.ring.capacity() * sizeof(DotDrawn) +
           m_dots.stretches.capacity() * sizeof(Stretch) +
           m_lines.cells.capacity() * sizeof(LineCell) +
           m_lines.ring.capacity() * sizeof(LineDrawn) + m_mappings.capacity() * sizeof(Mapping);
}

std::uint64_t VectorCopy::nextDotPlace()
{
    m_linesSinceDot = 0;
    return ++m_dotsCounted << kLineBits;
}

std::uint64_t VectorCopy::nextLinePlace()
{
    // More lines in a row than a place holds between two dots: the count of dots moves on.
    if (m_linesSinceDot == kDotStep - 1) {
        ++m_dotsCounted;
        m_linesSinceDot = 0;
    }
    return (m_dotsCounted << kLineBits) | ++m_linesSinceDot;
}

std::uint32_t VectorCopy::lookUpMapping(double xFactor, double yFactor, int pen, bool dotted)
{
    const Mapping wanted{xFactor, yFactor, pen, dotted};
    const std::size_t kind = dotted ? 1 : 0;
    m_lastMapping[kind] = wanted;
    const auto found = std::find(m_mappings.begin(), m_mappings.end(), wanted);
    if (found != m_mappings.end())
        return m_lastNumber[kind] = std::uint32_t(found - m_mappings.begin());
    if (m_mappings.size() == kMappings) {
        // The numbers run out (the calibration's scale changes with every ratio): what the
        // rings hold goes into the cells, and they start again from here.
        settleDots();
        settleLines(true);
        m_dots.validFrom = m_dots.drawn;
        m_dots.following = false;
        m_lines.validFrom = m_lines.drawn;
        m_lines.following = false;
        m_mappings.clear();
        m_lastMapping[1 - kind] = {};
    }
    m_mappings.push_back(wanted);
    return m_lastNumber[kind] = std::uint32_t(m_mappings.size() - 1);
}

void VectorCopy::settleDots(std::uint64_t upTo) const
{
    Dots& table = m_dots;
    if (table.open.to != table.open.from)
        table.stretches.push_back(table.open);
    table.open = {};
    if (table.stretches.empty())
        return;
    // The latest stretch over an entry is the one that counts: newest first, each entry
    // once. What lies at or after upTo waits.
    const std::uint64_t oldest = table.oldest();
    upTo = std::min(upTo, table.drawn);
    const std::size_t mask = table.ring.size() - 1;
    std::vector<bool> reached(upTo > oldest ? std::size_t(upTo - oldest) : 0);
    std::uint64_t waiting = kNowhere;
    for (auto s = table.stretches.rbegin(); s != table.stretches.rend(); ++s) {
        for (std::uint64_t q = std::max(s->from, oldest); q < std::min(s->to, upTo); ++q) {
            if (reached[q - oldest])
                continue;
            reached[q - oldest] = true;
            DotCell& cell = table.cells[table.ring[q & mask].tag & kCellMask];
            const std::uint64_t place = s->first + ((q - s->from) << kLineBits);
            if (place > cell.place) {
                cell.colour = s->colour;
                cell.place = place;
            }
        }
        // What is left of the stretch begins at upTo.
        if (s->from < upTo) {
            const std::uint64_t cut = std::min(upTo, s->to);
            s->first += (cut - s->from) << kLineBits;
            s->from = cut;
        }
        if (s->from < s->to)
            waiting = std::min(waiting, s->from);
    }
    std::erase_if(table.stretches, [](const Stretch& s) { return s.from >= s.to; });
    table.waitingFrom = waiting;
}

void VectorCopy::settleLines(bool leaving)
{
    // A line drawn again along the ring keeps its colour and place in its entry: the cell
    // takes them when the entry leaves.
    if (!leaving || m_lines.ring.empty() || m_lines.validFrom == kNowhere)
        return;
    const std::size_t mask = m_lines.ring.size() - 1;
    for (std::uint64_t d = m_lines.oldest(); d < m_lines.drawn; ++d) {
        const LineDrawn& drawing = m_lines.ring[d & mask];
        LineCell& cell = m_lines.cells[drawing.tag & kCellMask];
        if (drawing.place > cell.place) {
            cell.colour = drawing.colour;
            cell.place = drawing.place;
        }
    }
}

template <class Cell, class Drawn, class Hash>
void VectorCopy::grow(Table<Cell, Drawn>& table, Hash hash)
{
    // At most three quarters full, so that a probe finds its cell or an empty one within a
    // few steps.
    if ((table.count + 1) * 4 <= table.cells.size() * 3)
        return;
    const std::size_t size = std::max(kFirstCells, table.cells.size() * 2);
    if (size > std::size_t(kCellMask) + 1 && table.validFrom != kNowhere) {
        // More cells than a drawing in the ring can name: the cells take what the ring
        // holds, and the ring stops answering.
        if constexpr (std::is_same_v<Cell, DotCell>)
            settleDots();
        else
            settleLines(true);
        table.validFrom = kNowhere;
        table.following = false;
    }
    LargeVector<Cell> old = std::exchange(table.cells, LargeVector<Cell>(size, Cell{}));
    std::vector<std::uint32_t> moved(old.size());
    table.shift = 64 - std::countr_zero(size);
    const std::size_t mask = size - 1;
    for (std::size_t c = 0; c < old.size(); ++c) {
        if (!old[c].place)
            continue;
        std::size_t i = std::size_t(hash(old[c]) >> table.shift);
        while (table.cells[i].place)
            i = (i + 1) & mask;
        table.cells[i] = old[c];
        moved[c] = std::uint32_t(i);
    }
    // The drawings in the ring name the cells where they are now.
    if (table.ring.empty() || table.validFrom == kNowhere)
        return;
    const std::size_t ringMask = table.ring.size() - 1;
    for (std::uint64_t d = table.oldest(); d < table.drawn; ++d) {
        Drawn& drawing = table.ring[d & ringMask];
        drawing.tag = (drawing.tag & ~kCellMask) | moved[drawing.tag & kCellMask];
    }
}

template <class Cell, class Drawn>
void VectorCopy::growRing(Table<Cell, Drawn>& table, std::size_t size)
{
    LargeVector<Drawn> ring(size);
    const std::uint64_t from = table.ring.empty() ? table.drawn : table.oldest();
    for (std::uint64_t d = from; d < table.drawn; ++d)
        ring[d & (size - 1)] = table.ring[d & (table.ring.size() - 1)];
    table.ring = std::move(ring);
    table.validFrom = std::max(table.validFrom, from);
}

template <class Cell, class Drawn>
std::uint64_t VectorCopy::findAgain(Table<Cell, Drawn>& table, const Drawn& drawing,
                                    std::size_t cell, std::size_t largestRing, bool& same)
{
    // The cell's drawings in the ring, the latest first: this one repeats them. If one of
    // them was drawn the same way, this is it drawn again; the next drawing is expected to
    // repeat the one after it. If the latest is too far back twice in a row by the same
    // distance, a stretch is being drawn again from that far: the ring grows to reach it
    // the next time.
    same = false;
    table.following = false;
    const Cell& held = table.cells[cell];
    if (!held.place || table.validFrom == kNowhere)
        return kNowhere;
    const auto back = std::uint32_t(std::uint32_t(table.drawn) - held.seq);
    if (back >= 1 && back <= table.ring.size() && table.drawn - back >= table.validFrom) {
        std::uint64_t at = table.drawn - back;
        for (int step = 0; step < kLinksFollowed; ++step) {
            const Drawn& earlier = table.ring[at & (table.ring.size() - 1)];
            if ((earlier.tag & kCellMask) != cell)
                break;
            if (sameDrawing(earlier, drawing)) {
                same = true;
                table.follow = at + 1;
                table.following = true;
                return at;
            }
            if (earlier.before == 0 || at - earlier.before < table.validFrom)
                break;
            at -= earlier.before;
        }
        table.follow = table.drawn - back + 1;
        table.following = true;
        return table.drawn - back;
    }
    if (back > table.ring.size() && back < largestRing) {
        if (table.farAt + 1 == table.drawn && table.farBack == back)
            growRing(table, std::bit_ceil(std::size_t(back) + 1));
        table.farBack = back;
        table.farAt = table.drawn;
    }
    return kNowhere;
}

template <class Cell, class Drawn>
void VectorCopy::enter(Table<Cell, Drawn>& table, Drawn drawing, std::size_t cell,
                       std::uint32_t before, std::size_t largestRing)
{
    if (table.validFrom == kNowhere) {
        ++table.drawn;
        return;
    }
    // A full ring grows rather than forget, up to its largest size: what goes into it is
    // new to it, and drawn again it can be followed the first time.
    if (table.ring.empty())
        growRing(table, kFirstRing);
    else if (table.drawn >= table.validFrom + table.ring.size() && table.ring.size() < largestRing)
        growRing(table, table.ring.size() * 2);
    Drawn& slot = table.ring[table.drawn & (table.ring.size() - 1)];
    if (table.drawn >= table.validFrom + table.ring.size()) {
        // The oldest drawing leaves the ring: what it still stands for goes to its cell.
        if constexpr (std::is_same_v<Cell, DotCell>) {
            // A stretch may still stand for it: the stretches reach the cells of the next
            // eighth of the ring at once.
            const std::uint64_t leaving = table.drawn - table.ring.size();
            if (std::min(m_dots.waitingFrom,
                         m_dots.open.to != m_dots.open.from ? m_dots.open.from : kNowhere) <=
                leaving)
                settleDots(leaving + table.ring.size() / 8 + 1);
        } else {
            Cell& leaving = table.cells[slot.tag & kCellMask];
            if (slot.place > leaving.place) {
                leaving.colour = slot.colour;
                leaving.place = slot.place;
            }
        }
    }
    drawing.tag |= std::uint32_t(cell);
    drawing.before = before;
    slot = drawing;
    table.cells[cell].seq = std::uint32_t(table.drawn);
    ++table.drawn;
}

std::size_t VectorCopy::findDot(std::uint64_t key, std::uint64_t hash)
{
    grow(m_dots, [](const DotCell& cell) { return dotHash(cell); });
    const auto high = std::uint32_t(key >> 32);
    const auto low = std::uint32_t(key);
    const std::size_t mask = m_dots.cells.size() - 1;
    for (std::size_t i = std::size_t(hash >> m_dots.shift);; i = (i + 1) & mask) {
        DotCell& cell = m_dots.cells[i];
        if (!cell.place) {
            cell = DotCell{high, low, 0, 0, 0};
            ++m_dots.count;
            return i;
        }
        if (cell.high == high && cell.low == low)
            return i;
    }
}

void VectorCopy::dotAgain(std::uint64_t at, QRgb colour, std::uint64_t place)
{
    Stretch& open = m_dots.open;
    if (open.to != open.from && open.to == at && open.colour == colour &&
        open.first + ((open.to - open.from) << kLineBits) == place) {
        ++open.to;
        return;
    }
    if (open.to != open.from) {
        m_dots.stretches.push_back(open);
        m_dots.waitingFrom = std::min(m_dots.waitingFrom, open.from);
    }
    open = Stretch{at, at + 1, colour, place};
    if (m_dots.stretches.size() >= kStretchesHeld)
        settleDots();
}

void VectorCopy::addDots(std::span<const DotBatch::Dot> dots, double xFactor, double yFactor,
                         int pen, int width, int height)
{
    if (dots.empty())
        return;
    pen = std::clamp(pen, 1, 0xffff);
    const std::uint32_t map = mapping(xFactor, yFactor, pen, false);
    // Quarters of a pixel, counted from kOffset before the view. A dot is held while its
    // square still reaches into the view (as the raster code tests it, to the quarter); the
    // range test in whole numbers also rejects NaN and what lies beyond any screen, which
    // the conversion turns into the most negative number.
    const std::int64_t reach = 4 * (std::int64_t(pen) + 1);
    const auto lowest = std::uint64_t(kOffset - reach);
    const auto spanX = std::uint64_t(std::min(4 * std::int64_t(width) + 2 * reach, kLimit));
    const auto spanY = std::uint64_t(std::min(4 * std::int64_t(height) + 2 * reach, kLimit));
    const double xQuarters = xFactor * 4.0;
    const double yQuarters = yFactor * 4.0;
    constexpr double kBias = double(kOffset) + 0.5; // to the nearest quarter
    const auto penKey = std::uint64_t(pen);

    Dots& table = m_dots;
    // In locals while the drawing follows the ring: where it is in the ring, the stretch it
    // draws again and the count of dots. While follow is below limit, the drawing follow
    // is there to be compared with. While extending, the last dot held was the one before
    // follow, drawn again as the last of the open stretch, which runs from openFrom to
    // follow; a dot in the same colour that follows the ring extends it.
    const DotDrawn* ring = nullptr;
    std::size_t ringMask = 0;
    std::uint64_t follow = 0;
    std::uint64_t limit = 0;
    std::uint64_t openFrom = 0, openFirst = 0;
    QRgb openColour = 0;
    bool extending = false;
    // Whether the entry before follow holds the dot held last.
    bool againLast = false;
    std::uint64_t counted = m_dotsCounted;
    const auto load = [&] {
        ring = table.ring.data();
        ringMask = table.ring.size() - 1;
        follow = table.follow;
        limit = table.ahead() ? table.drawn : 0;
        const Stretch& open = table.open;
        extending = open.to != open.from && open.to == follow &&
                    open.first + ((open.to - open.from - 1) << kLineBits) == counted << kLineBits;
        openFrom = open.from;
        openFirst = open.first;
        openColour = open.colour;
        againLast = extending;
    };
    const auto store = [&] {
        table.follow = follow;
        if (extending)
            table.open = Stretch{openFrom, follow, openColour, openFirst};
        m_dotsCounted = counted;
    };
    // A new stretch drawn again from follow on, in colour, at places from first on.
    const auto beginStretch = [&](QRgb colour, std::uint64_t first) {
        openFrom = follow;
        openColour = colour;
        openFirst = first;
        extending = true;
    };
    // The open stretch goes to the earlier ones, and a new one begins at follow.
    const auto startStretch = [&](QRgb colour, std::uint64_t first) {
        if (extending)
            table.open = Stretch{openFrom, follow, openColour, openFirst};
        if (table.open.to != table.open.from) {
            table.stretches.push_back(table.open);
            table.waitingFrom = std::min(table.waitingFrom, table.open.from);
        }
        table.open = {};
        beginStretch(colour, first);
    };
    load();
    const std::uint64_t countedBefore = counted;
    // The whole batch drawn again, in one colour, in a piece of the ring that does not
    // wrap: compared in one pass without a branch, and taken as a whole.
    if (const std::size_t n = dots.size();
        follow + n <= limit && (follow & ringMask) + n <= ringMask + 1) {
        const DotDrawn* earlier = ring + (follow & ringMask);
        const QRgb colour = dots[0].colour;
        std::uint64_t differs = 0;
        for (std::size_t i = 0; i < n; ++i) {
            std::uint64_t position;
            std::memcpy(&position, &dots[i], sizeof position);
            differs |= (position ^ earlier[i].at) | (mappingOf(earlier[i].tag) ^ map) |
                       (dots[i].colour ^ colour);
        }
        if (differs == 0) {
            if (!extending || colour != openColour)
                startStretch(colour, (counted + 1) << kLineBits);
            counted += n;
            follow += n;
            store();
            m_linesSinceDot = 0;
            if (table.stretches.size() >= kStretchesHeld)
                settleDots();
            return;
        }
    }
    // Dots the ring may not know: their cells are fetched ahead, all of the batch at once,
    // and then, a few dots ahead of the one being looked up, the drawing in the ring that
    // each cell names, so that the cache misses of a batch overlap rather than come one
    // after another. (Read right after the cells were asked for, the cells would be waited
    // for one by one.)
    // The hashes of their places are kept for the lookups themselves.
    const DotCell* cells = nullptr;
    std::size_t homes[DotBatch::kCapacity];
    std::uint64_t keys[DotBatch::kCapacity];
    std::uint64_t hashes[DotBatch::kCapacity];
    std::size_t hashed = 0;
    const std::size_t n = std::min<std::size_t>(dots.size(), DotBatch::kCapacity);
    if ((follow >= limit || dots.size() > limit - follow) && !table.cells.empty()) {
        hashed = n;
        cells = table.cells.data();
        const std::size_t mask = table.cells.size() - 1;
        for (std::size_t i = 0; i < n; ++i) {
            const auto qx = std::uint64_t(static_cast<std::int64_t>(dots[i].x * xQuarters + kBias));
            const auto qy = std::uint64_t(static_cast<std::int64_t>(dots[i].y * yQuarters + kBias));
            keys[i] = (qx << 40) | (qy << 16) | penKey;
            hashes[i] = mix(keys[i]);
            homes[i] = std::size_t(hashes[i] >> table.shift) & mask;
            __builtin_prefetch(cells + homes[i]);
        }
        if (table.ring.empty())
            cells = nullptr;
    }
    // Only hints: a table that grows meanwhile makes them point elsewhere, harmlessly.
    const DotCell* const hinted = cells;
    const std::size_t hintedCells = hinted ? table.cells.size() : 0;
    const auto fetchRingAhead = [&](std::size_t i) {
        if (i < n && table.cells.size() == hintedCells) {
            const DotCell& cell = hinted[homes[i]];
            if (cell.place && keyOf(cell) == keys[i])
                __builtin_prefetch(table.ring.data() + (cell.seq & (table.ring.size() - 1)));
        }
    };
    constexpr std::size_t kRingAhead = 6;
    if (hinted)
        for (std::size_t i = 0; i < kRingAhead; ++i)
            fetchRingAhead(i);
    for (std::size_t i = 0; i < dots.size(); ++i) {
        const DotBatch::Dot& dot = dots[i];
        if (hinted)
            fetchRingAhead(i + kRingAhead);
        // The position in user units, x and y bit for bit in one word.
        std::uint64_t position;
        std::memcpy(&position, &dot, sizeof position);
        if (follow < limit) {
            const DotDrawn& earlier = ring[follow & ringMask];
            if (earlier.at == position && mappingOf(earlier.tag) == map) {
                // The dot followed, drawn again: the one drawn last covers the earlier one
                // exactly, whatever its colour.
                ++counted;
                if (!extending || dot.colour != openColour) [[unlikely]] {
                    startStretch(dot.colour, counted << kLineBits);
                    if (table.stretches.size() >= kStretchesHeld) {
                        store();
                        settleDots();
                        load();
                        beginStretch(dot.colour, counted << kLineBits);
                    }
                }
                ++follow;
                againLast = true;
                continue;
            }
        }
        // The dot drawn just before, drawn again bit for bit, as where a long run's curve
        // stands still: the same entry, at a later place. The open stretch gives up its
        // last entry to a stretch of its own.
        if (againLast) {
            const DotDrawn& last = ring[(follow - 1) & ringMask];
            if (last.at == position && mappingOf(last.tag) == map) {
                ++counted;
                if (!extending)
                    table.open = {}; // the last dot held was this entry: nothing else is open
                else if (follow - 1 > openFrom) {
                    table.stretches.push_back(Stretch{openFrom, follow - 1, openColour, openFirst});
                    table.waitingFrom = std::min(table.waitingFrom, openFrom);
                }
                openFrom = follow - 1;
                openColour = dot.colour;
                openFirst = counted << kLineBits;
                extending = true;
                if (table.stretches.size() >= kStretchesHeld) [[unlikely]] {
                    store();
                    settleDots();
                    load();
                }
                continue;
            }
        }
        const auto qx = std::uint64_t(static_cast<std::int64_t>(dot.x * xQuarters + kBias));
        const auto qy = std::uint64_t(static_cast<std::int64_t>(dot.y * yQuarters + kBias));
        if (qx - lowest > spanX || qy - lowest > spanY)
            continue;
        store();
        const std::uint64_t place = nextDotPlace();
        const std::uint64_t key = (qx << 40) | (qy << 16) | penKey;
        const std::size_t c = findDot(key, i < hashed ? hashes[i] : mix(key));
        const DotDrawn drawing{position, map << kMappingShift, 0};
        bool same = false;
        const std::uint64_t at = findAgain(table, drawing, c, m_largestDotRing, same);
        if (same) {
            dotAgain(at, dot.colour, place);
        } else {
            table.cells[c].colour = dot.colour;
            table.cells[c].place = place;
            enter(table, drawing, c, at == kNowhere ? 0 : std::uint32_t(table.drawn - at),
                  m_largestDotRing);
        }
        counted = m_dotsCounted;
        load();
    }
    store();
    if (counted != countedBefore)
        m_linesSinceDot = 0;
}

std::size_t VectorCopy::findLine(const LineCell& line)
{
    grow(m_lines, [](const LineCell& cell) { return lineHash(cell); });
    const std::size_t mask = m_lines.cells.size() - 1;
    for (std::size_t i = std::size_t(lineHash(line) >> m_lines.shift);; i = (i + 1) & mask) {
        LineCell& cell = m_lines.cells[i];
        if (!cell.place) {
            cell = line;
            cell.place = 0;
            ++m_lines.count;
            return i;
        }
        if (cell.x1 == line.x1 && cell.y1 == line.y1 && cell.x2 == line.x2 && cell.y2 == line.y2 &&
            cell.style == line.style)
            return i;
    }
}

void VectorCopy::addLine(float x1, float y1, float x2, float y2, QRgb colour, double xFactor,
                         double yFactor, int pen, bool dotted, int width, int height)
{
    pen = std::clamp(pen, 1, 0xffff);
    const std::uint32_t map = mapping(xFactor, yFactor, pen, dotted);
    Lines& table = m_lines;
    LineDrawn drawing{bits(x1), bits(y1), bits(x2), bits(y2), map << kMappingShift, 0, colour, 0};
    if (table.ahead()) {
        LineDrawn& earlier = table.ring[table.follow & (table.ring.size() - 1)];
        if (sameDrawing(earlier, drawing)) {
            earlier.colour = colour;
            earlier.place = nextLinePlace();
            ++table.follow;
            return;
        }
    }
    double dx1 = x1 * xFactor;
    double dy1 = y1 * yFactor;
    double dx2 = x2 * xFactor;
    double dy2 = y2 * yFactor;
    if (!std::isfinite(dx1) || !std::isfinite(dy1) || !std::isfinite(dx2) || !std::isfinite(dy2))
        return;
    // The margin the raster code keeps for a wide pen, whose square reaches into the view
    // from a centre outside it.
    const double margin = pen + 1.0;
    if (!raster::clipSegment(dx1, dy1, dx2, dy2, -margin, -margin, width + margin, height + margin))
        return;
    const std::uint64_t place = nextLinePlace();
    const std::uint32_t style = std::uint32_t(pen) | (dotted ? 1u << 31 : 0u);
    const std::size_t c = findLine(
        LineCell{quarters(dx1), quarters(dy1), quarters(dx2), quarters(dy2), style, 0, 0, 0});
    bool same = false;
    const std::uint64_t at = findAgain(table, drawing, c, m_largestLineRing, same);
    if (same) {
        LineDrawn& earlier = table.ring[at & (table.ring.size() - 1)];
        earlier.colour = colour;
        earlier.place = place;
        return;
    }
    table.cells[c].colour = colour;
    table.cells[c].place = place;
    drawing.place = place;
    enter(table, drawing, c, at == kNowhere ? 0 : std::uint32_t(table.drawn - at),
          m_largestLineRing);
}

std::vector<VectorElement> VectorCopy::elements() const
{
    settleDots();
    struct Placed {
        std::uint64_t place;
        VectorElement element;
    };
    std::vector<Placed> placed;
    placed.reserve(size());
    for (const DotCell& cell : m_dots.cells) {
        if (!cell.place)
            continue;
        const std::uint64_t key = keyOf(cell);
        const auto x = std::int32_t(std::int64_t(key >> 40) - kOffset);
        const auto y = std::int32_t(std::int64_t((key >> 16) & 0xffffff) - kOffset);
        const int pen = int(key & 0xffff);
        placed.push_back(
            {cell.place, {VectorElement::Kind::Dot, false, pen, cell.colour, x, y, x, y}});
    }
    LargeVector<LineCell> lines = m_lines.cells;
    if (!m_lines.ring.empty() && m_lines.validFrom != kNowhere) {
        const std::size_t mask = m_lines.ring.size() - 1;
        for (std::uint64_t d = m_lines.oldest(); d < m_lines.drawn; ++d) {
            const LineDrawn& drawing = m_lines.ring[d & mask];
            LineCell& cell = lines[drawing.tag & kCellMask];
            if (drawing.place > cell.place) {
                cell.colour = drawing.colour;
                cell.place = drawing.place;
            }
        }
    }
    for (const LineCell& cell : lines) {
        if (!cell.place)
            continue;
        placed.push_back(
            {cell.place,
             {VectorElement::Kind::Line, (cell.style >> 31) != 0, int(cell.style & 0xffff),
              cell.colour, cell.x1, cell.y1, cell.x2, cell.y2}});
    }
    std::sort(placed.begin(), placed.end(),
              [](const Placed& a, const Placed& b) { return a.place < b.place; });
    std::vector<VectorElement> result;
    result.reserve(placed.size());
    for (const Placed& p : placed)
        result.push_back(p.element);
    return result;
}

} // namespace velmora
