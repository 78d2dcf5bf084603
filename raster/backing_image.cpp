/*
 * Allocates images with padded rows and keeps a raw pixel view in step with the image that owns
 * them. Growing and un-sharing follow one path: a new padded image is made, the old pixels are
 * copied in, it replaces the old one, and the view is read again. The view holds a bare address,
 * so it must be renewed whenever the image is replaced.
 */
#include "raster/backing_image.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace velmora {

QImage paddedImage(QSize size)
{
    constexpr std::size_t kCacheLine = 64;
    std::size_t bytesPerLine = (std::size_t(size.width()) * 4u + kCacheLine - 1) / kCacheLine;
    // 128 pixels take 512 bytes, 8 lines, so the row becomes 9 lines, 576 bytes; 100 pixels take 7
    // lines and stay at 448.
    if (bytesPerLine % 2 == 0) // an even number of lines puts a column in a few sets only
        ++bytesPerLine;
    bytesPerLine *= kCacheLine;
    const std::size_t bytes = bytesPerLine * std::size_t(size.height());
    std::size_t alignment = kCacheLine;
#if defined(__linux__)
    constexpr std::size_t kHugePage = 2u << 20;
    if (bytes >= kHugePage) // a curve's dots on many rows: few misses of the address cache
        alignment = kHugePage;
#endif
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (bytes + alignment - 1) / alignment * alignment;
    void* memory = std::aligned_alloc(alignment, rounded);
    if (!memory)
        return QImage(size, QImage::Format_RGB32);
#if defined(__linux__)
    if (alignment == kHugePage)
        madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    // The pixels start uninitialised; the last QImage sharing them frees the block.
    return QImage(static_cast<uchar*>(memory), size.width(), size.height(),
                  static_cast<qsizetype>(bytesPerLine), QImage::Format_RGB32, std::free, memory);
}

void copyPixels(const QImage& from, QImage& to)
{
    for (int y = 0; y < from.height(); ++y)
        std::copy_n(reinterpret_cast<const QRgb*>(from.constScanLine(y)), from.width(),
                    reinterpret_cast<QRgb*>(to.scanLine(y)));
}

BackingImage::BackingImage(BackingImage&& other) noexcept
    : m_image(std::move(other.m_image)), m_pixels(std::exchange(other.m_pixels, {})),
      m_shared(std::exchange(other.m_shared, false))
{
}

BackingImage& BackingImage::operator=(BackingImage&& other) noexcept
{
    if (this != &other) {
        m_image = std::exchange(other.m_image, QImage()); // a move alone would swap the two
        m_pixels = std::exchange(other.m_pixels, {});
        m_shared = std::exchange(other.m_shared, false);
    }
    return *this;
}

bool BackingImage::growTo(QSize size, QRgb background)
{
    if (!m_image.isNull() && m_image.width() >= size.width() && m_image.height() >= size.height())
        return false;
    // Neither side shrinks: 800x600 asked for 600x700 becomes 800x700.
    QImage grown = paddedImage(size.expandedTo(m_image.size()));
    grown.fill(background);
    copyPixels(m_image, grown);
    m_image = std::move(grown);
    readPixels();
    return true;
}

void BackingImage::own()
{
    // If the copies handed out are already gone, the pixels are kept and nothing is copied.
    if (!m_image.isDetached()) {
        QImage own = paddedImage(m_image.size());
        copyPixels(m_image, own);
        m_image = std::move(own);
    }
    readPixels();
}

void BackingImage::readPixels()
{
    // bits() detaches a shared image into plain rows, so callers make m_image sole owner first.
    // The stride is in pixels, not bytes.
    m_pixels = raster::PixelView{reinterpret_cast<QRgb*>(m_image.bits()),
                                 m_image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb)),
                                 m_image.width(), m_image.height()};
    m_shared = false;
}

} // namespace velmora
