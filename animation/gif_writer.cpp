#include "animation/gif_writer.h"

#include <QIODevice>

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace velmora {

namespace {

constexpr QRgb kOpaque = 0xff000000;
// A GIF keeps a delay and a side in 16 bits.
constexpr int kLongestDelay = 65535;
constexpr int kLongestSide = 65535;

const QRgb* rowOf(const QImage& image, int y)
{
    return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

// The frame as 32-bit words whose opaque colours read 0xffRRGGBB: the three formats that
// store them so are taken as they are, without a copy; any other is converted.
QImage asWords(const QImage& frame)
{
    switch (frame.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return frame;
    default:
        return frame.convertToFormat(QImage::Format_ARGB32);
    }
}

bool sameRow(const QImage& before, const QImage& after, int y)
{
    return std::memcmp(before.constScanLine(y), after.constScanLine(y),
                       static_cast<std::size_t>(after.width()) * sizeof(QRgb)) == 0;
}

// The smallest rectangle around every pixel that differs between two frames of one size;
// empty if none does. Whole rows compared at once find its top and bottom; between them a
// row's ends are searched only as far in as the rectangle found so far.
QRect changedArea(const QImage& before, const QImage& after)
{
    const int height = after.height();
    int top = 0;
    while (top < height && sameRow(before, after, top))
        ++top;
    if (top == height)
        return {};
    int bottom = height - 1;
    while (sameRow(before, after, bottom))
        --bottom;
    int left = after.width();
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        if (y != top && y != bottom && sameRow(before, after, y))
            continue;
        const QRgb* was = rowOf(before, y);
        const QRgb* is = rowOf(after, y);
        int x = 0;
        while (x < left && was[x] == is[x])
            ++x;
        left = x;
        int last = after.width() - 1;
        while (last > right && was[last] == is[last])
            --last;
        right = last;
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Why a frame cannot be written: the first of its pixels, inside the area, whose colour the
// table does not hold.
QString strayColourReason(const GifColourTable& table, const QImage& pixels, const QRect& area,
                          int frameNumber)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRgb* row = rowOf(pixels, y);
        for (int x = area.left(); x <= area.right(); ++x) {
            if (table.indexOf(row[x]) < 0)
                return QStringLiteral("il fotogramma %1 ha nel punto (%2, %3) il colore #%4, "
                                      "che non è fra i colori dell'animazione")
                    .arg(frameNumber)
                    .arg(x)
                    .arg(y)
                    .arg(row[x] & 0xffffffu, 6, 16, QLatin1Char('0'));
        }
    }
    return {};
}

// The GIF's global colour table. It has a power of two entries, at least two; the ones past
// the table's colours are black and never used.
ColorMapObject* colourMapOf(const GifColourTable& table)
{
    const std::vector<QRgb>& entries = table.entries();
    std::size_t count = 2;
    while (count < entries.size())
        count *= 2;
    std::vector<GifColorType> colours(count, GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < entries.size(); ++i)
        colours[i] = GifColorType{static_cast<GifByteType>(qRed(entries[i])),
                                  static_cast<GifByteType>(qGreen(entries[i])),
                                  static_cast<GifByteType>(qBlue(entries[i]))};
    return GifMakeMapObject(static_cast<int>(count), colours.data());
}

} // namespace

GifColourTable::GifColourTable(const QList<QRgb>& colours, std::optional<QRgb> transparent)
{
    for (const QRgb colour : colours)
        add(colour);
    if (!transparent)
        return;
    add(*transparent);
    if (m_overflows)
        return;
    m_transparentIndex = static_cast<int>(m_entries.size());
    m_entries.push_back(*transparent | kOpaque);
}

std::size_t GifColourTable::slotOf(QRgb colour)
{
    // The top bits of a multiplication by the golden ratio spread colours that differ in one
    // channel over the whole table.
    return static_cast<std::uint32_t>(colour * 2654435769u) >> 22;
}

void GifColourTable::add(QRgb colour)
{
    const QRgb key = colour | kOpaque;
    if (indexOf(key) >= 0)
        return;
    if (m_entries.size() == static_cast<std::size_t>(kMostColours)) {
        m_overflows = true;
        return;
    }
    std::size_t slot = slotOf(key);
    while (m_keys[slot] != 0)
        slot = (slot + 1) % kSlots;
    m_keys[slot] = key;
    m_indexes[slot] = static_cast<std::uint8_t>(m_entries.size());
    m_entries.push_back(key);
}

int GifColourTable::indexOf(QRgb colour) const
{
    const QRgb key = colour | kOpaque;
    for (std::size_t slot = slotOf(key); m_keys[slot] != 0; slot = (slot + 1) % kSlots) {
        if (m_keys[slot] == key)
            return m_indexes[slot];
    }
    return -1;
}

std::optional<QRgb> GifColourTable::transparentColour() const
{
    if (m_transparentIndex < 0)
        return std::nullopt;
    return m_entries[static_cast<std::size_t>(m_transparentIndex)];
}

AnimatedGif::AnimatedGif(QIODevice& device, const QList<QRgb>& colours,
                         std::optional<QRgb> transparent)
    : m_device(device), m_colours(colours, transparent)
{
    if (m_colours.overflows())
        fail(QStringLiteral("l'animazione ha più di %1 colori").arg(GifColourTable::kMostColours));
}

AnimatedGif::~AnimatedGif()
{
    release();
}

bool AnimatedGif::addFrame(const QImage& frame, int delay)
{
    if (m_state != State::Writing)
        return refuseAfterEnd();
    if (const QString refusal = refusalOf(frame, delay); !refusal.isEmpty())
        return fail(refusal);
    const QImage pixels = asWords(frame);
    const bool first = m_previous.isNull();
    QRect area = first ? pixels.rect() : changedArea(m_previous, pixels);
    if (area.isEmpty())
        area = QRect(0, 0, 1, 1);
    if (!indexArea(pixels, area))
        return fail(strayColourReason(m_colours, pixels, area, m_frames + 1));
    if (first && !begin(pixels.size()))
        return false;
    if (!writeFrame(area, delay))
        return false;
    m_previous = pixels;
    ++m_frames;
    return true;
}

bool AnimatedGif::finish()
{
    if (m_state != State::Writing)
        return refuseAfterEnd();
    if (m_frames == 0)
        return fail(QStringLiteral("l'animazione non ha fotogrammi"));
    int error = E_GIF_SUCCEEDED;
    // giflib does not check the write of the file's last byte: the failure comes from
    // writeOut.
    const int result = EGifCloseFile(m_gif, &error);
    m_gif = nullptr;
    if (!m_writeFailure.isEmpty())
        return fail(m_writeFailure);
    if (result == GIF_ERROR)
        return fail(gifErrorReason(error));
    m_state = State::Finished;
    return true;
}

QString AnimatedGif::refusalOf(const QImage& frame, int delay) const
{
    const int number = m_frames + 1;
    if (frame.isNull())
        return QStringLiteral("il fotogramma %1 è vuoto").arg(number);
    if (delay < 0 || delay > kLongestDelay)
        return QStringLiteral("il fotogramma %1 dura %2 centesimi di secondo, fuori dei limiti "
                              "da 0 a %3")
            .arg(number)
            .arg(delay)
            .arg(kLongestDelay);
    if (m_previous.isNull()) {
        if (frame.width() > kLongestSide || frame.height() > kLongestSide)
            return QStringLiteral("il fotogramma misura %1 × %2 pixel, più di %3 per lato")
                .arg(frame.width())
                .arg(frame.height())
                .arg(kLongestSide);
    } else if (frame.size() != m_previous.size()) {
        return QStringLiteral("il fotogramma %1 misura %2 × %3 pixel, il primo %4 × %5")
            .arg(number)
            .arg(frame.width())
            .arg(frame.height())
            .arg(m_previous.width())
            .arg(m_previous.height());
    }
    return {};
}

bool AnimatedGif::refuseAfterEnd()
{
    if (m_error.isEmpty())
        m_error = QStringLiteral("l'animazione è già chiusa");
    return false;
}

// The area's colour indexes, row after row. With a transparent colour, the first frame
// shows the slide where it has that colour, and a later frame lets the earlier ones show
// where it changed nothing. False at a colour the table does not hold.
bool AnimatedGif::indexArea(const QImage& pixels, const QRect& area)
{
    m_indexes.resize(static_cast<std::size_t>(area.width()) *
                     static_cast<std::size_t>(area.height()));
    const bool first = m_previous.isNull();
    const int transparent = m_colours.transparentIndex();
    const QRgb clear = m_colours.transparentColour().value_or(0);
    std::uint8_t* out = m_indexes.data();
    // Drawings come in runs of one colour: the last colour found is tried first.
    QRgb lastColour = 0;
    int lastIndex = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRgb* row = rowOf(pixels, y) + area.left();
        const QRgb* was = first ? nullptr : rowOf(m_previous, y) + area.left();
        for (int x = 0; x < area.width(); ++x) {
            const QRgb colour = row[x] | kOpaque;
            if (transparent >= 0 && (first ? colour == clear : row[x] == was[x])) {
                *out++ = static_cast<std::uint8_t>(transparent);
                continue;
            }
            if (colour != lastColour) {
                lastColour = colour;
                lastIndex = m_colours.indexOf(colour);
                if (lastIndex < 0)
                    return false;
            }
            *out++ = static_cast<std::uint8_t>(lastIndex);
        }
    }
    return true;
}

// The file's header: the version, the screen with the one colour table, the loop.
bool AnimatedGif::begin(QSize size)
{
    if (!m_device.isWritable())
        return fail(QStringLiteral("il file non è aperto in scrittura"));
    int error = E_GIF_SUCCEEDED;
    m_gif = EGifOpen(this, &AnimatedGif::writeOut, &error);
    if (m_gif == nullptr)
        return fail(gifErrorReason(error));
    // The transparent index, the delays and the loop are GIF89a's.
    EGifSetGifVersion(m_gif, true);
    const std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> map(colourMapOf(m_colours),
                                                                           &GifFreeMapObject);
    if (!map)
        return fail(gifErrorReason(E_GIF_ERR_NOT_ENOUGH_MEM));
    const int background = std::max(m_colours.transparentIndex(), 0);
    return succeeded(
               EGifPutScreenDesc(m_gif, size.width(), size.height(), 8, background, map.get())) &&
           writeLoop();
}

// The application extension that has browsers and presentation programs play the animation
// again and again: a loop count of 0, forever.
bool AnimatedGif::writeLoop()
{
    static constexpr char kApplication[] = "NETSCAPE2.0";
    static constexpr GifByteType kForever[] = {1, 0, 0};
    return succeeded(EGifPutExtensionLeader(m_gif, APPLICATION_EXT_FUNC_CODE)) &&
           succeeded(EGifPutExtensionBlock(m_gif, 11, kApplication)) &&
           succeeded(EGifPutExtensionBlock(m_gif, 3, kForever)) &&
           succeeded(EGifPutExtensionTrailer(m_gif));
}

// The frame's delay and transparent index, left in place under the next frame; then its
// rectangle, compressed a row at a time.
bool AnimatedGif::writeFrame(const QRect& area, int delay)
{
    GraphicsControlBlock control{DISPOSE_DO_NOT, false, delay, m_colours.transparentIndex()};
    GifByteType extension[4];
    const auto length = static_cast<int>(EGifGCBToExtension(&control, extension));
    if (!succeeded(EGifPutExtension(m_gif, GRAPHICS_EXT_FUNC_CODE, length, extension)) ||
        !succeeded(EGifPutImageDesc(m_gif, area.x(), area.y(), area.width(), area.height(), false,
                                    nullptr)))
        return false;
    const auto width = static_cast<std::size_t>(area.width());
    for (std::size_t at = 0; at < m_indexes.size(); at += width) {
        if (!succeeded(EGifPutLine(m_gif, m_indexes.data() + at, area.width())))
            return false;
    }
    return true;
}

bool AnimatedGif::succeeded(int giflibResult)
{
    if (!m_writeFailure.isEmpty())
        return fail(m_writeFailure);
    if (giflibResult == GIF_ERROR)
        return fail(gifErrorReason(m_gif->Error));
    return true;
}

bool AnimatedGif::fail(const QString& reason)
{
    if (m_error.isEmpty())
        m_error = reason;
    m_state = State::Failed;
    release();
    return false;
}

// Frees giflib's state. Its closing writes the file's last byte, which here reaches
// nothing: a file that did not end well stays as it was at its failure.
void AnimatedGif::release()
{
    if (m_gif == nullptr)
        return;
    m_muted = true;
    EGifCloseFile(m_gif, nullptr);
    m_gif = nullptr;
}

int AnimatedGif::writeOut(GifFileType* gif, const GifByteType* bytes, int length)
{
    auto& self = *static_cast<AnimatedGif*>(gif->UserData);
    if (self.m_muted)
        return length;
    const qint64 written = self.m_device.write(reinterpret_cast<const char*>(bytes), length);
    if (written == length)
        return length;
    // A device that takes fewer bytes than it is given has failed as surely as one that
    // takes none.
    self.m_writeFailure =
        written < 0
            ? QStringLiteral("la scrittura non è riuscita (%1)").arg(self.m_device.errorString())
            : QStringLiteral("il file è stato scritto solo in parte");
    self.m_muted = true;
    return static_cast<int>(std::max<qint64>(written, 0));
}

QString gifErrorReason(int giflibError)
{
    switch (giflibError) {
    case E_GIF_ERR_OPEN_FAILED:
        return QStringLiteral("il file non si apre");
    case E_GIF_ERR_WRITE_FAILED:
        return QStringLiteral("la scrittura non è riuscita");
    case E_GIF_ERR_HAS_SCRN_DSCR:
        return QStringLiteral("l'intestazione del file GIF è scritta due volte");
    case E_GIF_ERR_HAS_IMAG_DSCR:
        return QStringLiteral("un fotogramma comincia prima che finisca il precedente");
    case E_GIF_ERR_NO_COLOR_MAP:
        return QStringLiteral("manca la tavola dei colori");
    case E_GIF_ERR_DATA_TOO_BIG:
        return QStringLiteral("un fotogramma ha più pixel di quanti ne contenga");
    case E_GIF_ERR_NOT_ENOUGH_MEM:
        return QStringLiteral("la memoria non basta");
    case E_GIF_ERR_DISK_IS_FULL:
        return QStringLiteral("il disco è pieno");
    case E_GIF_ERR_CLOSE_FAILED:
        return QStringLiteral("il file non si chiude");
    case E_GIF_ERR_NOT_WRITEABLE:
        return QStringLiteral("il file non è aperto in scrittura");
    default:
        return QStringLiteral("errore %1 della libreria GIF").arg(giflibError);
    }
}

} // namespace velmora
