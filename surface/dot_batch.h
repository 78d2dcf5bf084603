#pragma once

#include "surface/raster.h"

#include <QRgb>

#include <span>

namespace velmora {

// Dots held back in user units, all of one pen and one scale, to be written together: away
// from the sine and cosine calls that give their positions, whose calls would otherwise
// spill the scale and the image's address around every dot.
class DotBatch {
public:
    static constexpr int kCapacity = 64;

    struct Dot {
        float x, y;
        QRgb colour;
    };

    // Holds a dot; true when the batch is full and must be written now.
    bool hold(float x, float y, QRgb colour)
    {
        m_dots[m_count] = Dot{x, y, colour};
        return ++m_count == kCapacity;
    }
    int size() const { return m_count; }
    // The held dots, in the order they came: a hold of lines takes them over (line_hold.h).
    std::span<const Dot> held() const { return {m_dots, static_cast<std::size_t>(m_count)}; }
    // Forgets the held dots (the pixels they would go to are wiped anyway).
    void drop() { m_count = 0; }

    // Writes the held dots, in the order they came, each mapped with one multiply each way
    // and drawn as a square pen pixels across, and empties the batch.
    void write(const raster::PixelView& pixels, double xFactor, double yFactor, int pen);

private:
    // Each pen's loop a function of its own: merged into one, the loops would share one
    // allocation of registers, and the calls of the general loop would push the factors of
    // the others out to memory.
    template <int Pen>
    [[gnu::noinline]] void writeSquares(raster::PixelView pixels, double xFactor, double yFactor,
                                        int pen, int count) const;

    Dot m_dots[kCapacity] = {};
    int m_count = 0;
};

} // namespace velmora
