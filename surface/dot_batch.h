#pragma once

#include "surface/raster.h"

#include <QRgb>

#include <cstddef>
#include <iterator>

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

    struct Dot {
        float x, y;
        QRgb colour;
    };

    // The held dots as a range of Dot, in the order they came, read from the batch's
    // arrays of positions and colours.
    class HeldDots {
    public:
        class iterator {
        public:
            using iterator_category = std::input_iterator_tag;
            using value_type = Dot;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = Dot;

            iterator() = default;
            iterator(const DotBatch* batch, int index) : m_batch(batch), m_index(index) {}
            Dot operator*() const { return m_batch->dotAt(m_index); }
            iterator& operator++()
            {
                ++m_index;
                return *this;
            }
            iterator operator++(int)
            {
                iterator before = *this;
                ++m_index;
                return before;
            }
            friend bool operator==(const iterator& a, const iterator& b)
            {
                return a.m_index == b.m_index;
            }

        private:
            const DotBatch* m_batch = nullptr;
            int m_index = 0;
        };

        explicit HeldDots(const DotBatch& batch) : m_batch(&batch) {}
        iterator begin() const { return {m_batch, 0}; }
        iterator end() const { return {m_batch, m_batch->m_count}; }
        std::size_t size() const { return static_cast<std::size_t>(m_batch->m_count); }

    private:
        const DotBatch* m_batch;
    };

    // Holds a dot; true when the batch is full and must be written now.
    bool hold(float x, float y, QRgb colour)
    {
        m_x[m_count] = x;
        m_y[m_count] = y;
        m_colour[m_count] = colour;
        return ++m_count == kCapacity;
    }
    int size() const { return m_count; }
    // The held dots, in the order they came: a hold of lines takes them over (line_hold.h).
    HeldDots held() const { return HeldDots(*this); }
    // Forgets the held dots (the pixels they would go to are wiped anyway).
    void drop() { m_count = 0; }

    // Writes the held dots, in the order they came, each mapped with one multiply each way
    // and drawn as a square pen pixels across, and empties the batch.
    void write(const raster::PixelView& pixels, double xFactor, double yFactor, int pen);

private:
    Dot dotAt(int i) const { return {m_x[i], m_y[i], m_colour[i]}; }

    // Each pen's loop a function of its own: merged into one, the loops would share one
    // allocation of registers, and the calls of the general loop would push the factors of
    // the others out to memory.
    template <int Pen>
    [[gnu::noinline]] VELMORA_WIDER_VECTORS void writeSquares(raster::PixelView pixels,
                                                              double xFactor, double yFactor,
                                                              int pen, int count) const;

    // Positions and colours in arrays of their own, so that the positions of the whole
    // batch are mapped side by side, several to an instruction.
    float m_x[kCapacity] = {};
    float m_y[kCapacity] = {};
    QRgb m_colour[kCapacity] = {};
    int m_count = 0;
};

} // namespace velmora

#undef VELMORA_WIDER_VECTORS
