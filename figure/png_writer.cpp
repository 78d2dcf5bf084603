/*
 * Builds the PNG from the figure's pixels, not its elements. The pixels are brought to one 32-bit
 * format, cropped if asked, and each is enlarged to a square while the background colour is
 * swapped for white or transparency. The title and description travel as the image's text, and
 * encoding to bytes comes last.
 */
#include "figure/png_writer.h"

#include <QBuffer>

#include <algorithm>

namespace velmora {

namespace {

// Around the pixels not in the figure's background: what a cropped PNG keeps, with its
// margin.
QRect paintedIn(const QImage& pixels, QRgb background)
{
    int left = pixels.width();
    int right = -1;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        int first = 0;
        // The top byte of an RGB32 pixel carries no colour, so it is forced to opaque before
        // comparing; background must come in opaque too, or nothing would match it.
        while (first < pixels.width() && (row[first] | 0xff000000) == background)
            ++first;
        if (first == pixels.width())
            continue;
        int last = pixels.width() - 1;
        // Needs no bounds check: the row has a painted pixel at first, where this stops at the
        // latest.
        while ((row[last] | 0xff000000) == background)
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = top < 0 ? y : top;
        bottom = y;
    }
    // Both corners are inclusive, so a single painted pixel gives a 1 by 1 rectangle.
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

QImage imageOf(const Figure& figure, const FigureOptions& options)
{
    if (figure.pixels.isNull())
        return {};
    const QImage pixels = figure.pixels.convertToFormat(QImage::Format_RGB32);
    const QRgb background = figure.background | 0xff000000;
    // With nothing painted the rectangle is empty, and fileArea falls back to the whole figure
    // even when cropping.
    const QRect area = figure::fileArea(
        pixels.size(), options.crop ? paintedIn(pixels, background) : QRect(), options);
    const bool clear = options.background == FigureOptions::Background::Transparent;
    const QRgb paper = clear ? 0u : 0xffffffffu;
    // Each pixel a square of scale pixels, so that the pixels stay sharp.
    const int scale = std::clamp(options.scale, 1, 4);
    QImage image(area.size() * scale, clear ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (int y = 0; y < area.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(pixels.constScanLine(area.y() + y));
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y * scale));
        for (int x = 0; x < area.width(); ++x) {
            const QRgb p = from[area.x() + x] | 0xff000000;
            // At scale 2, pixel 5 fills columns 10 and 11; the finished row is then repeated below
            // for the square's height.
            std::fill_n(to + x * scale, scale, p == background ? paper : p);
        }
        for (int copy = 1; copy < scale; ++copy)
            std::copy_n(to, image.width(),
                        reinterpret_cast<QRgb*>(image.scanLine(y * scale + copy)));
    }
    image.setText(QStringLiteral("Title"), figure::titleOf(options));
    if (!options.description.isEmpty())
        image.setText(QStringLiteral("Description"), options.description);
    return image;
}

QByteArray pngOf(const Figure& figure, const FigureOptions& options)
{
    const QImage image = imageOf(figure, options);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An empty result stands for failure, whether there was no image or it could not be encoded.
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

} // namespace velmora
