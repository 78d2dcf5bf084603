#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QRgb>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class QIODevice;
struct GifFileType;

namespace velmora {

// The colours of an animation, each with its index in the GIF's one colour table, and the
// index after them that stands for "transparent". Every pixel of a frame is looked up here,
// so a colour is found by a short probe of a small table rather than by a search.
class GifColourTable {
public:
    // A GIF's table has 256 entries, one of them kept for the transparent index.
    static constexpr int kMostColours = 255;

    // The colours in the order given, a colour listed twice kept once; the transparent
    // colour among them (added at the end if not listed), and again after them as the
    // transparent index, so that a viewer without transparency shows it as that colour.
    GifColourTable(const QList<QRgb>& colours, std::optional<QRgb> transparent);

    // The index of a colour, its alpha byte ignored; -1 for a colour not in the table.
    int indexOf(QRgb colour) const;
    // The table's entries: the colours, then the transparent index's entry if there is one.
    const std::vector<QRgb>& entries() const { return m_entries; }
    // -1 without a transparent colour.
    int transparentIndex() const { return m_transparentIndex; }
    std::optional<QRgb> transparentColour() const;
    // More distinct colours than kMostColours were given: the table holds the first ones.
    bool overflows() const { return m_overflows; }

private:
    static constexpr std::size_t kSlots = 1024;
    static std::size_t slotOf(QRgb colour);
    void add(QRgb colour);

    std::vector<QRgb> m_entries;
    int m_transparentIndex = -1;
    bool m_overflows = false;
    // Open addressing on the opaque colour; a key of 0 (no opaque colour) marks a free slot.
    std::array<QRgb, kSlots> m_keys{};
    std::array<std::uint8_t, kSlots> m_indexes{};
};

// An animated GIF89a written frame by frame to a device, exactly: one colour table for the
// whole animation, looping forever, and every frame after the first only the rectangle of
// the pixels that changed, left in place under the next, so that a drawing built up dot by
// dot costs, frame by frame, what its new dots cost. The compression is giflib's.
//
// With a transparent colour, the first frame's pixels of that colour let the slide under
// the animation show through. A later frame's rectangle marks its unchanged pixels
// transparent and draws its changed ones opaque: a pixel that turns back to that colour
// shows it opaque, since a transparent pixel would leave the old one in place.
//
// A frame that changes nothing is stored as its top-left pixel alone, unchanged, which
// carries its delay.
//
// The first refusal or failed write ends the file: every call after it returns false and
// writes nothing, and errorString() keeps the first reason.
class AnimatedGif {
public:
    // The colours the frames show (at most kMostColours once each) and the colour, if
    // any, that lets the slide show through.
    AnimatedGif(QIODevice& device, const QList<QRgb>& colours,
                std::optional<QRgb> transparent = std::nullopt);
    // An animation not finished is left without its end, for the caller to discard.
    ~AnimatedGif();
    AnimatedGif(const AnimatedGif&) = delete;
    AnimatedGif& operator=(const AnimatedGif&) = delete;

    // Adds a frame shown for delay hundredths of a second (0 to 65535). Every frame has the
    // first one's size; any 32-bit format, every pixel one of the table's colours.
    bool addFrame(const QImage& frame, int delay);
    // Writes the end of the file: false without a frame, or after any failure.
    bool finish();
    // Why the file could not be written, in Italian, to follow "Impossibile salvare il
    // file ...: "; empty while nothing failed.
    QString errorString() const { return m_error; }

private:
    enum class State { Writing, Finished, Failed };

    static int writeOut(GifFileType* gif, const unsigned char* bytes, int length);
    QString refusalOf(const QImage& frame, int delay) const;
    bool refuseAfterEnd();
    bool indexArea(const QImage& pixels, const QRect& area);
    bool begin(QSize size);
    bool writeLoop();
    bool writeFrame(const QRect& area, int delay);
    bool succeeded(int giflibResult);
    bool fail(const QString& reason);
    void release();

    QIODevice& m_device;
    GifColourTable m_colours;
    GifFileType* m_gif = nullptr;
    // The last frame as the file shows it, which the next is compared with.
    QImage m_previous;
    // The current frame's rectangle as colour indexes, row after row.
    std::vector<std::uint8_t> m_indexes;
    State m_state = State::Writing;
    int m_frames = 0;
    // Once a write has failed (or the file has ended in a refusal), nothing more reaches
    // the device.
    bool m_muted = false;
    QString m_writeFailure;
    QString m_error;
};

// What a giflib error code means, in Italian, to follow "Impossibile salvare il file ...: ".
QString gifErrorReason(int giflibError);

} // namespace velmora
