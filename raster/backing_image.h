#pragma once

#include "raster/raster.h"

#include <QImage>
#include <QRgb>
#include <QSize>

namespace velmora {

// An image of the given size, each row padded to an odd number of cache lines (so that
// the pixels of a column spread over every set of the cache), in huge pages where the
// system offers them (so that the dots of a curve, on many rows, miss the address cache
// rarely). Without the memory for it, a plain image.
QImage paddedImage(QSize size);

// Copies every pixel of from into the top-left corner of to, at least as large.
void copyPixels(const QImage& from, QImage& to);

// The pixels a surface draws into: an image of padded rows and the view of them that the
// raster code writes through. A copy handed out (share()) stays as it was: before the next
// write, own() moves the surface onto pixels of its own again.
//
// Move-only: the view points into the image, so a moved-from one is left with neither.
class BackingImage {
public:
    BackingImage() = default;
    BackingImage(BackingImage&& other) noexcept;
    BackingImage& operator=(BackingImage&& other) noexcept;
    BackingImage(const BackingImage&) = delete;
    BackingImage& operator=(const BackingImage&) = delete;

    const raster::PixelView& pixels() const { return m_pixels; }
    QSize size() const { return m_image.size(); }

    // Grows to cover size (a smaller one keeps the larger image), the new pixels in
    // background, keeping what it holds. True when it grew.
    bool growTo(QSize size, QRgb background);

    // A copy for a caller: it shares the pixels until own() is called.
    QImage share() const
    {
        m_shared = true;
        return m_image;
    }
    bool shared() const { return m_shared; }
    // Before a write once a copy went out: pixels of its own, in padded rows (the image's
    // own detaching would give plain ones).
    void own();

    // Every pixel in colour; the pixels must be its own (see own()).
    void fill(QRgb colour) { m_image.fill(colour); }
    // The pixels of from in the top-left corner; the pixels must be its own.
    void copyFrom(const QImage& from) { copyPixels(from, m_image); }

private:
    // The view from the image as it now is: its address, its size and its row length.
    void readPixels();

    QImage m_image;
    raster::PixelView m_pixels;
    mutable bool m_shared = false;
};

} // namespace velmora
