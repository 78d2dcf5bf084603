#include "surface/dot_batch.h"

namespace velmora {

void DotBatch::write(const raster::PixelView& pixels, double xFactor, double yFactor, int pen)
{
    const int count = m_count;
    m_count = 0;
    if (pen == 1)
        writeSquares<1>(pixels, xFactor, yFactor, pen, count); // the curves of the angle loops
    else if (pen == 3)
        writeSquares<3>(pixels, xFactor, yFactor, pen, count); // the blend curve's thick dots
    else
        writeSquares<0>(pixels, xFactor, yFactor, pen, count);
}

// The dots of a pen Pen pixels across, or of any pen (pen) for 0.
template <int Pen>
void DotBatch::writeSquares(raster::PixelView pixels, double xFactor, double yFactor, int pen,
                            int count) const
{
    // Held in locals: a pixel written through a pointer could otherwise be any of them.
    QRgb* const bits = pixels.origin;
    const qsizetype stride = pixels.stride;
    const double width = pixels.width;
    const double height = pixels.height;
    for (int i = 0; i < count; ++i) {
        const Dot& dot = m_dots[i];
        const double px = dot.x * xFactor;
        const double py = dot.y * yFactor;
        if constexpr (Pen == 1) {
            // Also rejects NaN: a position that is not finite draws nothing.
            if (px >= 0.0 && px < width && py >= 0.0 && py < height)
                bits[static_cast<qsizetype>(py) * stride + static_cast<qsizetype>(px)] = dot.colour;
        } else if (Pen > 1 && px >= Pen && px < width - Pen && py >= Pen && py < height - Pen) {
            // Whole inside the image, the usual case: the square is written without a test.
            QRgb* row = bits + raster::penCorner(py, Pen) * stride + raster::penCorner(px, Pen);
            for (int r = 0; r < Pen; ++r, row += stride)
                for (int c = 0; c < Pen; ++c)
                    row[c] = dot.colour;
        } else {
            // Near an edge or beyond it, or a pen of another width.
            raster::writeDot(pixels, px, py, pen, dot.colour);
        }
    }
}

} // namespace velmora
