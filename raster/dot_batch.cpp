#include "raster/dot_batch.h"

#include <cstdint>

namespace velmora {

namespace {

// Dots mapped together: a whole number of vectors of any width, and few slots mapped for
// nothing when a batch is written short (a hold of lines writes it before each line).
constexpr int kBlock = DotBatch::kBlock;
static_assert(DotBatch::kCapacity % kBlock == 0);

// The index of the first pixel of the square of each of the first count dots (rounded up to
// a whole block), or -1 for a dot the test does not let through, with no branch, so that the loop
// maps several dots to an instruction. A dot of one pixel lies inside from 0 on; a wider one
// passes when its whole square lies inside, to be written without a test. The index is
// worked out here, where it vectorises, and the loop of stores only reads it.
template <int Pen>
[[gnu::always_inline]] inline void mapSquares(const float* xs, const float* ys, int count,
                                              double xFactor, double yFactor, int size, int width,
                                              int height, int stride, std::int64_t* first)
{
    const double low = Pen == 1 ? 0.0 : size;
    const double right = Pen == 1 ? width : width - static_cast<double>(size);
    const double bottom = Pen == 1 ? height : height - static_cast<double>(size);
    const int mapped = (count + kBlock - 1) / kBlock * kBlock;
    for (int i = 0; i < mapped; ++i) {
        const double px = xs[i] * xFactor;
        const double py = ys[i] * yFactor;
        // Also rejects NaN: a position that is not finite draws nothing here.
        const bool inside = (px >= low) & (px < right) & (py >= low) & (py < bottom);
        // A position that converts to a whole number for a dot let through or not.
        const double x = inside ? px : low;
        const double y = inside ? py : low;
        const int cornerX = Pen == 1 ? static_cast<int>(x) : raster::penCorner(x, size);
        const int cornerY = Pen == 1 ? static_cast<int>(y) : raster::penCorner(y, size);
        const std::int64_t index = static_cast<std::int64_t>(cornerY) * stride + cornerX;
        first[i] = inside ? index : -1;
    }
}

} // namespace

void DotBatch::write(const raster::PixelView& pixels, double xFactor, double yFactor, int pen)
{
    const int count = m_count;
    m_count = 0;
    writeDots(pixels, m_x, m_y, m_colour, count, xFactor, yFactor, pen);
}

void DotBatch::writeDots(const raster::PixelView& pixels, const float* xs, const float* ys,
                         const QRgb* colours, int count, double xFactor, double yFactor, int pen)
{
    if (pen == 1) // the curves of the angle loops
        writeSquares<1>(pixels, xs, ys, colours, count, xFactor, yFactor, pen);
    else if (pen == 3) // the blend curve's thick dots
        writeSquares<3>(pixels, xs, ys, colours, count, xFactor, yFactor, pen);
    else
        writeSquares<0>(pixels, xs, ys, colours, count, xFactor, yFactor, pen);
}

// The dots of a pen Pen pixels across, or of any pen (pen) for 0.
template <int Pen>
void DotBatch::writeSquares(raster::PixelView pixels, const float* xs, const float* ys,
                            const QRgb* colours, int count, double xFactor, double yFactor, int pen)
{
    // Held in locals: a pixel written through a pointer could otherwise be any of them.
    QRgb* const bits = pixels.origin;
    // The rows of a backing image are as long as it is wide, which is an int.
    const int stride = static_cast<int>(pixels.stride);
    const int size = Pen > 0 ? Pen : pen;

    // The whole batch mapped first. The slots past the last dot, up to the end of its block,
    // hold earlier dots, mapped for nothing.
    std::int64_t first[kCapacity];
    mapSquares<Pen>(xs, ys, count, xFactor, yFactor, size, pixels.width, pixels.height, stride,
                    first);

    // The stores in the order the dots came: a later dot on the same pixel wins. Unrolled,
    // the loop's own count and jump are paid once for four dots.
#pragma GCC unroll 4
    for (int i = 0; i < count; ++i) {
        const QRgb colour = colours[i];
        if (first[i] >= 0) {
            QRgb* row = bits + first[i];
            if constexpr (Pen == 1) {
                *row = colour;
            } else {
                for (int r = 0; r < size; ++r, row += stride)
                    for (int c = 0; c < size; ++c)
                        row[c] = colour;
            }
        } else if constexpr (Pen != 1) {
            // Near an edge or beyond it: the clipped square.
            raster::writeDot(pixels, xs[i] * xFactor, ys[i] * yFactor, pen, colour);
        }
    }
}

} // namespace velmora
