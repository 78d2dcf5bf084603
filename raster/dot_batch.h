#pragma once

#include "raster/raster.h"

#include <QRgb>

// Where the processor has them, wider vectors map twice the dots to an instruction: the
// batch loops are compiled for both, and the loader picks one for the processor it runs on.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define VELMORA_WIDER_VECTORS [[gnu::target_clones("avx2", "default")]]
#else
#define VELMORA_WIDER_VECTORS
#endif

namespace velmora {

// Dots held back in user units, all of one pen and one scale, to be written together: away
// from the sine and cosine calls that give their positions, whose calls would otherwise
// spill the scale and the image's address around every dot.
class DotBatch {
public:
    static constexpr int kCapacity = 64;

    // Arrays of dots written together are read in whole blocks of this many: an array
    // handed to writeDots() has room up to its count rounded up to a block.
    static constexpr int kBlock = 8;

    // Holds a dot; true when the batch is full and must be written now.
    bool hold(float x, float y, QRgb colour)
    {
        // The count read once: a colour's store could otherwise be the count's, as far as
        // the compiler knows, and the count would be read again after it.
        const int count = m_count;
        m_x[count] = x;
        m_y[count] = y;
        m_colour[count] = colour;
        m_count = count + 1;
        return count + 1 == kCapacity;
    }
    int size() const { return m_count; }
    // The held dots' positions and colours, in the order they came: a hold of lines takes
    // them over (line_hold.h).
    const float* xs() const { return m_x; }
    const float* ys() const { return m_y; }
    const QRgb* colours() const { return m_colour; }
    // Forgets the held dots (the pixels they would go to are wiped anyway).
    void drop() { m_count = 0; }

    // Writes the held dots, in the order they came, each mapped with one multiply each way
    // and drawn as a square pen pixels across, and empties the batch.
    void write(const raster::PixelView& pixels, double xFactor, double yFactor, int pen);
    // The same for count dots (at most kCapacity) of arrays of positions and colours.
    static void writeDots(const raster::PixelView& pixels, const float* xs, const float* ys,
                          const QRgb* colours, int count, double xFactor, double yFactor, int pen);

private:
    // Each pen's loop a function of its own: merged into one, the loops would share one
    // allocation of registers, and the calls of the general loop would push the factors of
    // the others out to memory.
    template <int Pen>
    [[gnu::noinline]] VELMORA_WIDER_VECTORS static void
    writeSquares(raster::PixelView pixels, const float* xs, const float* ys, const QRgb* colours,
                 int count, double xFactor, double yFactor, int pen);

    // Positions and colours in arrays of their own, so that the positions of the whole
    // batch are mapped side by side, several to an instruction.
    float m_x[kCapacity] = {};
    float m_y[kCapacity] = {};
    QRgb m_colour[kCapacity] = {};
    int m_count = 0;
};

} // namespace velmora

#undef VELMORA_WIDER_VECTORS
