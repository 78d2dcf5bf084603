// The animated GIF read back by giflib's own decoder and composed as a viewer composes it,
// each frame left in place under the next: every frame shows exactly the drawing it was
// given, each after the first stores only the rectangle that changed, the colour table
// holds the colours promised and no other, the animation loops; and a refusal or a failed
// write says why and writes nothing more.
#include "animation/gif_writer.h"
#include "palette/palette.h"

#include <QBuffer>
#include <QImageReader>
#include <QTest>

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <optional>

using velmora::AnimatedGif;

namespace {

// Written as 0xAARRGGBB with full alpha, the form in which qRgb() and QImage::pixel() give an
// opaque colour, so the comparisons below can take all 32 bits at once.
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kBlue = 0xff0000ff;
constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kYellow = 0xffffff00;
constexpr QRgb kMarkOrange = 0xffff8000;
constexpr QRgb kMarkSky = 0xff4080ff;
// In the column of the transparent colour: none (every colour of an animation is opaque).
constexpr QRgb kNoTransparency = 0;

// A pixel of a frame drawn as text: '.' white, a hexadecimal digit the QBColor of that
// index, 'm' and 'n' the two marks.
QRgb colourOf(char c)
{
    // Digits must be lower case: 'c' gives 12, bright red, while a capital would fall below 'a'
    // and yield a negative index. 'f' is 15, the same white as '.'.
    switch (c) {
    case '.':
        return kWhite;
    case 'm':
        return kMarkOrange;
    case 'n':
        return kMarkSky;
    default:
        return velmora::QBColor(c <= '9' ? c - '0' : c - 'a' + 10);
    }
}

// The first row fixes the width, so there must be at least one row and none may be shorter than
// the first.
QImage picture(const QStringList& rows, QImage::Format format = QImage::Format_RGB32)
{
    // Drawn in ARGB32, where setPixel takes a colour as it is, and converted only at the end.
    // Every colour is opaque, so the premultiplied and RGBA8888 forms keep it exactly.
    QImage image(int(rows.first().size()), int(rows.size()), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, colourOf(rows[y].at(x).toLatin1()));
    }
    return image.convertToFormat(format);
}

// What giflib's decoder finds in the file, and each frame as a viewer shows it: drawn over
// the frames before it, its transparent pixels showing them through, over nothing at first.
struct StoredFrame {
    // In pixels of the whole animation, not of the frame.
    QRect area;
    // In hundredths of a second, the unit of the file.
    int delay = 0;
    int disposal = 0;
    // -1 when the frame has no transparent colour, which no pixel index can equal.
    int transparentIndex = -1;
    QImage shown;
};
// What decode() returns. When error is not empty the other fields keep their defaults.
struct Decoded {
    QString error;
    QSize screen;
    QList<QRgb> table;
    // Gathered over all frames, transparent pixels included, so a test can tell whether any pixel
    // points past the entries it expects.
    int highestIndexUsed = -1;
    bool loopsForever = false;
    QList<StoredFrame> frames;
};

// The bytes giflib is reading and how far it has got. decode() keeps it alive until the file is
// closed, since giflib holds only a pointer to it.
struct Source {
    QByteArray bytes;
    qsizetype at = 0;
};

// The read callback handed to DGifOpen. Near the end it gives fewer bytes than asked for, down to
// 0, and giflib takes the short count as a read error, so a truncated file fails to decode rather
// than being read past its end.
int readFrom(GifFileType* gif, GifByteType* into, int length)
{
    auto& source = *static_cast<Source*>(gif->UserData);
    const auto count = std::min<qsizetype>(length, source.bytes.size() - source.at);
    std::memcpy(into, source.bytes.constData() + source.at, static_cast<std::size_t>(count));
    source.at += count;
    return int(count);
}

// The loop extension, first before the first frame: "NETSCAPE2.0", then a loop count of 0.
bool loopsForever(const SavedImage& first)
{
    // giflib attaches the extensions that precede an image to that image, in file order, and keeps
    // the name and the count as two separate blocks. With fewer than two there is nothing to
    // compare.
    if (first.ExtensionBlockCount < 2)
        return false;
    const ExtensionBlock& name = first.ExtensionBlocks[0];
    const ExtensionBlock& count = first.ExtensionBlocks[1];
    // The name is compared by length and bytes because an extension block has no terminating zero.
    // In the second block the first byte is the sub-block number 1 and the other two are the loop
    // count, low byte first.
    return name.Function == APPLICATION_EXT_FUNC_CODE && name.ByteCount == 11 &&
           std::memcmp(name.Bytes, "NETSCAPE2.0", 11) == 0 &&
           count.Function == CONTINUE_EXT_FUNC_CODE && count.ByteCount == 3 &&
           count.Bytes[0] == 1 && count.Bytes[1] == 0 && count.Bytes[2] == 0;
}

// Draws one frame on the canvas the earlier frames left, so the frames must be passed in order
// from 0. The disposal mode is only reported, not acted on; readBack() checks that it is the one
// that leaves each frame in place.
StoredFrame compose(GifFileType* gif, int index, const QList<QRgb>& table, QImage& canvas,
                    int& highestIndexUsed)
{
    const SavedImage& image = gif->SavedImages[index];
    const GifImageDesc& desc = image.ImageDesc;
    GraphicsControlBlock control{};
    // Without a graphics control block giflib fills in its defaults, among them a transparent
    // index of -1, and then every pixel is drawn.
    DGifSavedExtensionToGCB(gif, index, &control);
    for (int y = 0; y < desc.Height; ++y) {
        for (int x = 0; x < desc.Width; ++x) {
            // The raster has the frame's own width, while the canvas position is offset by the
            // frame's corner. In a frame stored at (1, 1), 4 wide and 2 high, raster entry 6 is
            // its pixel (2, 1) and lands on canvas pixel (3, 2).
            const int pixel = image.RasterBits[y * desc.Width + x];
            highestIndexUsed = std::max(highestIndexUsed, pixel);
            if (pixel != control.TransparentColor)
                canvas.setPixel(desc.Left + x, desc.Top + y, table.value(pixel));
        }
    }
    // The view is copied at this point, because the next call goes on drawing on the same canvas.
    return {QRect(desc.Left, desc.Top, desc.Width, desc.Height), control.DelayTime,
            control.DisposalMode, control.TransparentColor, canvas.copy()};
}

// Reads a whole file from memory into plain Qt values, so nothing in the result points into
// giflib's storage once the file is closed.
Decoded decode(const QByteArray& bytes)
{
    Decoded decoded;
    Source source{bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, readFrom, &error);
    if (gif == nullptr) {
        decoded.error = QString::fromLatin1(GifErrorString(error));
        return decoded;
    }
    // The colour table and the first image are both needed below: the table is read through its
    // pointer and the loop extension hangs on image 0. The error code is taken before the close,
    // which frees the structure holding it.
    if (DGifSlurp(gif) != GIF_OK || gif->SColorMap == nullptr || gif->ImageCount == 0) {
        decoded.error = QString::fromLatin1(GifErrorString(gif->Error));
        DGifCloseFile(gif, &error);
        return decoded;
    }
    decoded.screen = QSize(gif->SWidth, gif->SHeight);
    // A GIF colour table has a power of two of entries, so this list may be longer than the
    // colours the writer was given; the tests compare only its beginning.
    for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
        const GifColorType& c = gif->SColorMap->Colors[i];
        decoded.table.append(qRgb(c.Red, c.Green, c.Blue));
    }
    decoded.loopsForever = loopsForever(gif->SavedImages[0]);
    QImage canvas(decoded.screen, QImage::Format_ARGB32);
    canvas.fill(0);
    for (int i = 0; i < gif->ImageCount; ++i)
        decoded.frames.append(compose(gif, i, decoded.table, canvas, decoded.highestIndexUsed));
    DGifCloseFile(gif, &error);
    return decoded;
}

// What a viewer must show after a frame: the frame itself, except that with a transparent
// colour a pixel no frame so far has painted another colour shows what is under the
// animation (nothing here).
QImage expectedView(const QList<QImage>& frames, qsizetype upTo, QRgb transparent)
{
    // Works from the drawings alone, without the file, so that it can be held against what a
    // reader shows.
    QImage view = frames[upTo].convertToFormat(QImage::Format_ARGB32);
    if (transparent == kNoTransparency)
        return view;
    for (int y = 0; y < view.height(); ++y) {
        for (int x = 0; x < view.width(); ++x) {
            // A pixel counts as painted if any frame up to this one gave it another colour. A dot
            // that was red at (1, 1) in the first frame and is white in the second must show
            // opaque white there, whereas a corner white in both stays transparent. Every earlier
            // frame has to be looked at, not just the previous one.
            bool painted = false;
            for (qsizetype k = 0; k <= upTo; ++k)
                painted = painted || frames[k].pixel(x, y) != transparent;
            if (!painted)
                view.setPixel(x, y, 0);
        }
    }
    return view;
}

// The first pixel at which two views differ, every transparent pixel counted alike.
QString firstDifference(const QImage& shown, const QImage& expected)
{
    // Both sides are brought to one format, so a difference in how the images are stored does not
    // count. An empty answer means the views are equal.
    const QImage a = shown.convertToFormat(QImage::Format_ARGB32);
    const QImage b = expected.convertToFormat(QImage::Format_ARGB32);
    if (a.size() != b.size())
        return QStringLiteral("%1 x %2 pixels instead of %3 x %4")
            .arg(a.width())
            .arg(a.height())
            .arg(b.width())
            .arg(b.height());
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // Readers may leave any colour under a pixel of alpha 0; such pixels are all taken as
            // 0 before comparing.
            const QRgb p = qAlpha(a.pixel(x, y)) == 0 ? 0 : a.pixel(x, y);
            const QRgb q = qAlpha(b.pixel(x, y)) == 0 ? 0 : b.pixel(x, y);
            if (p != q)
                return QStringLiteral("(%1, %2) shows #%3 instead of #%4")
                    .arg(x)
                    .arg(y)
                    .arg(p, 8, 16, QLatin1Char('0'))
                    .arg(q, 8, 16, QLatin1Char('0'));
        }
    }
    return {};
}

// Turns the column's marker for "none" into the empty optional the writer's constructor expects.
std::optional<QRgb> transparentOf(QRgb column)
{
    return column == kNoTransparency ? std::nullopt : std::optional<QRgb>(column);
}

// The animation of the current row of frames_data, written whole into a buffer.
QByteArray writeRow(const QList<QImage>& frames, const QList<int>& delays,
                    const QList<QRgb>& colours, QRgb transparent, QString& error)
{
    // The results of addFrame() and finish() are not looked at here: a refusal stays readable in
    // errorString() to the end, as refusals() checks, so the caller learns of it from the error
    // alone. There must be a delay for each frame.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    AnimatedGif gif(buffer, colours, transparentOf(transparent));
    for (qsizetype i = 0; i < frames.size(); ++i)
        gif.addFrame(frames[i], delays[i]);
    gif.finish();
    error = gif.errorString();
    return buffer.data();
}

// A device with room for so many bytes. Past them it fails as a full disk does, refusing
// the write whole, or it takes what still fits and says so by its count.
class FillingDevice : public QIODevice {
public:
    // Opens itself, so it is ready to take bytes as soon as it exists; room counts from the first
    // byte of the file.
    FillingDevice(qint64 room, bool takesWhatFits) : m_room(room), m_takesWhatFits(takesWhatFits)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    // Reports the bytes accepted so far, which is how refusals() sees whether anything arrived
    // after a failure.
    qint64 size() const override { return m_written; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 length) override
    {
        // With room for 10, 8 written and 5 more coming, 2 fit. The refusing device returns -1 and
        // stays at 8; the other takes 2, returns 2 and is full. After a refusal a smaller write
        // could still fit, so a writer that carried on would show in the size.
        const qint64 fits = std::min(length, m_room - m_written);
        if (fits < length && !m_takesWhatFits) {
            setErrorString(QStringLiteral("disco pieno"));
            return -1;
        }
        m_written += fits;
        return fits;
    }

private:
    qint64 m_room;
    bool m_takesWhatFits;
    // Never above m_room, and unchanged by a refused write.
    qint64 m_written = 0;
};

// The bytes a buffer holds after each call: each frame added, then the end.
QList<qint64> bytesAfterEachCall(const QList<QImage>& frames, const QList<QRgb>& colours)
{
    // Gives one entry more than there are frames: entry i is the size after frame i, the last one
    // the size after finish(). The delay has a fixed width in the file, so the constant 10 does
    // not affect the sizes.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    AnimatedGif gif(buffer, colours);
    QList<qint64> sizes;
    for (const QImage& frame : frames) {
        gif.addFrame(frame, 10);
        sizes.append(buffer.size());
    }
    gif.finish();
    sizes.append(buffer.size());
    return sizes;
}

// The eighteen entries expected when the palette, white and the two marks are promised: white is
// already entry 15 and gets no second one. Spelled out rather than built from kPalette, so the
// file is checked against fixed values.
const QList<QRgb> kSixteenWhiteAndMarks = {
    0xff000000, 0xff000080, 0xff008000, 0xff008080, 0xff800000, 0xff800080,
    0xff808000, 0xffc0c0c0, 0xff808080, 0xff0000ff, 0xff00ff00, 0xff00ffff,
    0xffff0000, 0xffff00ff, 0xffffff00, 0xffffffff, 0xffff8000, 0xff4080ff,
};

} // namespace

class GifTest : public QObject {
    Q_OBJECT

private slots:
    void readBack_data();
    void readBack();
    // The same rows go through both readers; this test fetches only the columns it needs and
    // leaves the table and the areas to readBack().
    void qtReaderAgrees_data() { readBack_data(); }
    void qtReaderAgrees();
    void mostColours();
    void refusals_data();
    void refusals();
    void nothingAfterTheEnd();
    void giflibReasons_data();
    void giflibReasons();
};

void GifTest::readBack_data()
{
    QTest::addColumn<QList<QImage>>("frames");
    QTest::addColumn<QList<int>>("delays");
    QTest::addColumn<QList<QRgb>>("colours");
    QTest::addColumn<QRgb>("transparent");
    // The expected beginning of the file's colour table, in the order promised, with the
    // transparent entry last where there is one.
    QTest::addColumn<QList<QRgb>>("table");
    QTest::addColumn<int>("transparentIndex");
    // The rectangle each frame should store: the whole drawing for the first, then the smallest
    // one around the changed pixels.
    QTest::addColumn<QList<QRect>>("areas");

    const QList<QRgb> few = {kWhite, kRed, kBlue, kYellow, kBlack, kMarkOrange};
    QTest::newRow("one frame") << QList<QImage>{picture({"c..9.", ".m.e.", "....0"})}
                               << QList<int>{50} << few << kNoTransparency << few << -1
                               << QList<QRect>{QRect(0, 0, 5, 3)};

    // Each rectangle spans the dot's old place and its new one: from (1, 1) to (4, 2) it is 4 wide
    // and 2 high, and from (4, 2) to (6, 3) it is 3 by 2.
    QTest::newRow("a dot moving, in RGBA8888")
        << QList<QImage>{picture({"........", ".c......", "........", "........", "........"},
                                 QImage::Format_RGBA8888),
                         picture({"........", "........", "....c...", "........", "........"},
                                 QImage::Format_RGBA8888),
                         picture({"........", "........", "........", "......c.", "........"},
                                 QImage::Format_RGBA8888)}
        << QList<int>{10, 20, 30} << QList<QRgb>{kWhite, kRed} << kNoTransparency
        << QList<QRgb>{kWhite, kRed} << -1
        << QList<QRect>{QRect(0, 0, 8, 5), QRect(1, 1, 4, 2), QRect(4, 2, 3, 2)};

    // The second drawing equals the first, yet it is still stored, as the single pixel (0, 0), so
    // that its delay of 7 is kept and the frame count agrees.
    QTest::newRow("a frame that changes nothing")
        << QList<QImage>{picture({"....", ".9..", "...."}), picture({"....", ".9..", "...."}),
                         picture({"....", ".99.", "...."})}
        << QList<int>{5, 7, 9} << QList<QRgb>{kWhite, kBlue} << kNoTransparency
        << QList<QRgb>{kWhite, kBlue} << -1
        << QList<QRect>{QRect(0, 0, 4, 3), QRect(0, 0, 1, 1), QRect(2, 1, 1, 1)};

    const auto premultiplied = QImage::Format_ARGB32_Premultiplied;
    // The second frame changes two opposite corners and so needs the full 6 by 4. The last one
    // changes (0, 0), (1, 1) and (4, 2) together, which gives 5 by 3 from the top left corner.
    QTest::newRow("changes at the very edges, premultiplied")
        << QList<QImage>{picture({"......", "......", "......", "......"}, premultiplied),
                         picture({"0.....", "......", "......", ".....0"}, premultiplied),
                         picture({"0.....", ".....c", ".....c", ".....0"}, premultiplied),
                         picture({"0.....", ".....c", ".....c", "9....0"}, premultiplied),
                         picture({"0.cc..", ".....c", ".....c", "9....0"}, premultiplied),
                         picture({"..cc..", ".c...c", "....9c", "9....0"}, premultiplied)}
        << QList<int>{1, 2, 3, 4, 5, 6} << QList<QRgb>{kWhite, kBlack, kRed, kBlue}
        << kNoTransparency << QList<QRgb>{kWhite, kBlack, kRed, kBlue} << -1
        << QList<QRect>{QRect(0, 0, 6, 4), QRect(0, 0, 6, 4), QRect(5, 1, 1, 2),
                        QRect(0, 3, 1, 1), QRect(2, 0, 2, 1), QRect(0, 0, 5, 3)};

    // The dot moves on and its old place turns back to the background: a viewer must show
    // white there, not the red left in place.
    QTest::newRow("transparent white, pixels turning back to it")
        << QList<QImage>{picture({".....", ".c...", "....."}), picture({".....", "..c..", "....."}),
                         picture({".....", "..c..", "...9."}), picture({".....", ".....", "...9."})}
        << QList<int>{10, 10, 10, 40} << QList<QRgb>{kWhite, kRed, kBlue} << kWhite
        << QList<QRgb>{kWhite, kRed, kBlue, kWhite} << 3
        << QList<QRect>{QRect(0, 0, 5, 3), QRect(1, 1, 2, 1), QRect(3, 2, 1, 1), QRect(2, 1, 1, 1)};

    // White is transparent but not among the colours, so it gets an opaque entry too, at 1, for
    // the pixel that turns back from red; the transparent entry follows at 2. Where white is
    // already listed, as in the row above, only the transparent entry is added.
    QTest::newRow("transparent colour not listed")
        << QList<QImage>{picture({"c..", "..."}), picture({"...", "..c"})} << QList<int>{3, 4}
        << QList<QRgb>{kRed} << kWhite << QList<QRgb>{kRed, kWhite, kWhite} << 2
        << QList<QRect>{QRect(0, 0, 3, 2), QRect(0, 0, 3, 2)};

    // The sixteen colours with the file's white, which is the sixteenth again, and two marks.
    QList<QRgb> promised(velmora::kPalette.begin(), velmora::kPalette.end());
    // Nineteen colours with white in twice, which must come out as eighteen entries.
    promised << kWhite << kMarkOrange << kMarkSky;
    const QList<QImage> sixteen = {picture({"012345", "6789ab", "cdef..", "mn...."}),
                                   picture({"012345", "6789ab", "cdef..", "..mn.."}),
                                   picture({"f12345", "6789ab", "cdef..", "..mn.."})};
    // The marks move two places along the bottom row, covering x from 0 to 3; then only the black
    // pixel at (0, 0) turns white.
    const QList<QRect> sixteenAreas = {QRect(0, 0, 6, 4), QRect(0, 3, 4, 1), QRect(0, 0, 1, 1)};
    QTest::newRow("sixteen colours, white and two marks")
        << sixteen << QList<int>{100, 100, 200} << promised << kNoTransparency
        << kSixteenWhiteAndMarks << -1 << sixteenAreas;
    // The transparent entry comes after the eighteen others, at index 18. Pixel (0, 0) was black
    // before it turned white, so the last frame must show it opaque.
    QTest::newRow("sixteen colours, two marks, on transparent white")
        << sixteen << QList<int>{100, 100, 200} << promised << kWhite
        << (QList<QRgb>(kSixteenWhiteAndMarks) << kWhite) << 18 << sixteenAreas;
}

void GifTest::readBack()
{
    QFETCH(QList<QImage>, frames);
    QFETCH(QList<int>, delays);
    QFETCH(QList<QRgb>, colours);
    QFETCH(QRgb, transparent);
    QFETCH(QList<QRgb>, table);
    QFETCH(int, transparentIndex);
    QFETCH(QList<QRect>, areas);

    QString error;
    const QByteArray bytes = writeRow(frames, delays, colours, transparent, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The 89a form is the one that has the extensions for delays, transparency and looping.
    QVERIFY(bytes.startsWith("GIF89a"));
    const Decoded decoded = decode(bytes);
    QVERIFY2(decoded.error.isEmpty(), qPrintable(decoded.error));
    QCOMPARE(decoded.screen, frames.first().size());
    QVERIFY(decoded.loopsForever);
    // The table holds the colours promised, each once, and no pixel names an entry past them.
    QCOMPARE(decoded.table.mid(0, table.size()), table);
    // In the row of six colours the table has eight entries, and a pixel using entry 6 or 7 would
    // be caught here.
    QVERIFY(decoded.highestIndexUsed < table.size());
    QCOMPARE(decoded.frames.size(), frames.size());
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const StoredFrame& stored = decoded.frames[i];
        QCOMPARE(stored.delay, delays[i]);
        QCOMPARE(stored.area, areas[i]);
        // compose() draws each frame over the last, which is right only for this disposal mode.
        QCOMPARE(stored.disposal, DISPOSE_DO_NOT);
        QCOMPARE(stored.transparentIndex, transparentIndex);
        const QString difference =
            firstDifference(stored.shown, expectedView(frames, i, transparent));
        QVERIFY2(difference.isEmpty(),
                 qPrintable(QStringLiteral("frame %1: %2").arg(i + 1).arg(difference)));
    }
}

// Qt's own GIF reader, another viewer, finds as many frames, looping forever, and shows
// each as the drawing given.
void GifTest::qtReaderAgrees()
{
    // The GIF reader is a plugin of Qt that may be absent, in which case the test is skipped
    // rather than failed.
    if (!QImageReader::supportedImageFormats().contains("gif"))
        QSKIP("Qt's GIF plugin is not installed");
    QFETCH(QList<QImage>, frames);
    QFETCH(QList<int>, delays);
    QFETCH(QList<QRgb>, colours);
    QFETCH(QRgb, transparent);

    QString error;
    QBuffer buffer;
    buffer.setData(writeRow(frames, delays, colours, transparent, error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    QCOMPARE(reader.imageCount(), frames.size());
    // Qt gives -1 for an animation that repeats without end.
    QCOMPARE(reader.loopCount(), -1);
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const QImage shown = reader.read();
        QVERIFY2(!shown.isNull(), qPrintable(reader.errorString()));
        const QString difference = firstDifference(shown, expectedView(frames, i, transparent));
        QVERIFY2(difference.isEmpty(),
                 qPrintable(QStringLiteral("frame %1: %2").arg(i + 1).arg(difference)));
    }
    // After the last expected frame the reader must have nothing left.
    QVERIFY(!reader.canRead());
}

// 255 colours and the transparent index fill the table's 256 entries.
void GifTest::mostColours()
{
    // 255 greys from 0xff000000 to 0xfffefefe, one for each pixel of a 17 by 15 frame; the last,
    // number 254, falls at (16, 14).
    QList<QRgb> colours;
    QImage frame(17, 15, QImage::Format_RGB32);
    for (int i = 0; i < 255; ++i) {
        colours.append(0xff000000u | (0x010101u * static_cast<unsigned>(i)));
        frame.setPixel(i % 17, i / 17, colours.last());
    }
    QImage next = frame;
    // The last pixel turns to the transparent colour after having been painted grey, so it has to
    // be stored with the opaque entry 0 and not with the transparent 255, which would let the grey
    // show through.
    next.setPixel(16, 14, colours.first());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    AnimatedGif gif(buffer, colours, colours.first());
    QVERIFY(gif.addFrame(frame, 10));
    QVERIFY(gif.addFrame(next, 10));
    QVERIFY2(gif.finish(), qPrintable(gif.errorString()));
    const Decoded decoded = decode(buffer.data());
    QVERIFY2(decoded.error.isEmpty(), qPrintable(decoded.error));
    QCOMPARE(decoded.table.size(), 256);
    QCOMPARE(decoded.table.mid(0, 255), colours);
    QCOMPARE(decoded.frames.size(), 2);
    QCOMPARE(decoded.frames[0].transparentIndex, 255);
    QCOMPARE(decoded.frames[1].area, QRect(16, 14, 1, 1));
    QCOMPARE(firstDifference(decoded.frames[1].shown, expectedView({frame, next}, 1, colours[0])),
             QString());
}

void GifTest::refusals_data()
{
    QTest::addColumn<QList<QImage>>("frames");
    QTest::addColumn<QList<QRgb>>("colours");
    QTest::addColumn<QList<int>>("delays");
    // The device: a buffer, one never opened, or one that runs out of room at the given
    // number of bytes into the given call (a frame's, or the end's past the last frame),
    // refusing the write or taking what fits.
    QTest::addColumn<QString>("device");
    // Counted from 0, with the number of frames standing for finish(). The messages count frames
    // from 1, so call 1 is reported as "fotogramma 2".
    QTest::addColumn<int>("failingCall");
    // Used only for the devices that run out of room.
    QTest::addColumn<int>("bytesIntoCall");
    QTest::addColumn<QString>("reason");

    const QImage first = picture({"c..", "..."});
    const QImage second = picture({"...", ".c."});
    const QImage third = picture({"...", "..c"});
    const QList<QImage> three = {first, second, third};
    const QList<QRgb> whiteAndRed = {kWhite, kRed};
    const QList<int> tenths = {10, 10, 10};
    QTest::newRow("a colour not in the table")
        << QList<QImage>{first, picture({"...", "..m"}), third} << whiteAndRed << tenths << "buffer"
        << 1 << 0
        << "il fotogramma 2 ha nel punto (2, 1) il colore #ff8000, che non è fra i colori "
           "dell'animazione";
    QTest::newRow("a colour not in the table, in the first frame")
        << QList<QImage>{picture({"n..", "..."}), second} << whiteAndRed << tenths << "buffer" << 0
        << 0
        << "il fotogramma 1 ha nel punto (0, 0) il colore #4080ff, che non è fra i colori "
           "dell'animazione";
    QTest::newRow("frames of different sizes")
        << QList<QImage>{first, picture({"....", "....", ".c.."}), third} << whiteAndRed << tenths
        << "buffer" << 1 << 0 << "il fotogramma 2 misura 4 × 3 pixel, il primo 3 × 2";
    // 65536 is the first value that does not fit the file's 16-bit delay. The two good frames
    // before it must already have been accepted.
    QTest::newRow("a delay past 16 bits")
        << three << whiteAndRed << QList<int>{10, 10, 65536} << "buffer" << 2 << 0
        << "il fotogramma 3 dura 65536 centesimi di secondo, fuori dei limiti da 0 a 65535";
    QTest::newRow("a negative delay")
        << three << whiteAndRed << QList<int>{-1, 10, 10} << "buffer" << 0 << 0
        << "il fotogramma 1 dura -1 centesimi di secondo, fuori "
           "dei limiti da 0 a 65535";
    // With no frames, call 0 is finish() itself.
    QTest::newRow("no frame") << QList<QImage>{} << whiteAndRed << QList<int>{} << "buffer" << 0
                              << 0 << "l'animazione non ha fotogrammi";
    // One colour too many: the limit is 255 even though no transparent colour is asked for here,
    // and the refusal is expected at the first frame.
    QList<QRgb> tooMany;
    for (unsigned i = 0; i < 256; ++i)
        tooMany.append(0xff000000u | i);
    QTest::newRow("256 colours") << three << tooMany << tenths << "buffer" << 0 << 0
                                 << "l'animazione ha più di 255 colori";
    QTest::newRow("a device not open") << three << whiteAndRed << tenths << "closed" << 0 << 0
                                       << "il file non è aperto in scrittura";
    QTest::newRow("a device with no room") << three << whiteAndRed << tenths << "refusing" << 0 << 0
                                           << "la scrittura non è riuscita (disco pieno)";
    // Three bytes of room end inside the six-byte signature.
    QTest::newRow("a short write in the header") << three << whiteAndRed << tenths << "short" << 0
                                                 << 3 << "il file è stato scritto solo in parte";
    QTest::newRow("no room inside the second frame")
        << three << whiteAndRed << tenths << "refusing" << 1 << 10
        << "la scrittura non è riuscita (disco pieno)";
    QTest::newRow("a short write inside the third frame")
        << three << whiteAndRed << tenths << "short" << 2 << 12
        << "il file è stato scritto solo in parte";
    // The device has room for all three frames and nothing more, so the shortage is met only in
    // finish().
    QTest::newRow("no room for the last byte") << three << whiteAndRed << tenths << "short" << 3
                                               << 0 << "il file è stato scritto solo in parte";
}

// A refusal says why, at the call that meets it, and after it the device receives nothing:
// neither that call's frame nor any later one, nor the file's end.
void GifTest::refusals()
{
    QFETCH(QList<QImage>, frames);
    QFETCH(QList<QRgb>, colours);
    QFETCH(QList<int>, delays);
    QFETCH(QString, device);
    QFETCH(int, failingCall);
    QFETCH(int, bytesIntoCall);
    QFETCH(QString, reason);

    QBuffer buffer;
    std::optional<FillingDevice> filling;
    QIODevice* target = &buffer;
    if (device == QLatin1String("buffer")) {
        buffer.open(QIODevice::WriteOnly);
    } else if (device != QLatin1String("closed")) {
        // A first run into a buffer tells where each call's output ends. To fail 10 bytes into
        // call 1, the device gets the size after call 0 plus 10.
        const QList<qint64> sizes = bytesAfterEachCall(frames, colours);
        const qint64 before = failingCall == 0 ? 0 : sizes[failingCall - 1];
        // The call must need more than the room left, or it would not fail and the row would test
        // nothing.
        QVERIFY(before + bytesIntoCall < sizes[failingCall]);
        filling.emplace(before + bytesIntoCall, device == QLatin1String("short"));
        target = &*filling;
    }
    AnimatedGif gif(*target, colours);
    // Numbers the calls as the rows do: a frame for each index, then the end.
    const auto call = [&](qsizetype i) {
        return i < frames.size() ? gif.addFrame(frames[i], delays[i]) : gif.finish();
    };
    for (int i = 0; i < failingCall; ++i)
        QVERIFY2(call(i), qPrintable(gif.errorString()));
    const qint64 sizeBefore = target->size();
    QVERIFY(!call(failingCall));
    QCOMPARE(gif.errorString(), reason);
    // A device that takes what fits is full; one that refuses a write whole holds the writes
    // before it.
    if (!filling)
        QCOMPARE(target->size(), sizeBefore);
    else if (device == QLatin1String("short"))
        QCOMPARE(target->size(), sizeBefore + bytesIntoCall);
    else
        QVERIFY(target->size() <= sizeBefore + bytesIntoCall);
    const qint64 sizeAtFailure = target->size();
    // Every remaining call, finish() included, must fail too. When the failing call was finish()
    // itself the loop does not run.
    for (qsizetype i = failingCall + 1; i <= frames.size(); ++i)
        QVERIFY(!call(i));
    QCOMPARE(target->size(), sizeAtFailure);
    // The first reason stays; the later refused calls do not replace it.
    QCOMPARE(gif.errorString(), reason);
}

void GifTest::nothingAfterTheEnd()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    AnimatedGif gif(buffer, {kWhite, kRed});
    QVERIFY(gif.addFrame(picture({"c.", ".."}), 10));
    QVERIFY(gif.finish());
    const qint64 size = buffer.size();
    // Once finish() has succeeded, a further frame and a second finish() are both refused for the
    // same reason, and the complete file stays as it was.
    QVERIFY(!gif.addFrame(picture({"..", ".c"}), 10));
    QVERIFY(!gif.finish());
    QCOMPARE(gif.errorString(), QStringLiteral("l'animazione è già chiusa"));
    QCOMPARE(buffer.size(), size);
    // The semicolon is the byte that ends every GIF file.
    QCOMPARE(buffer.data().back(), ';');
}

void GifTest::giflibReasons_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");
    QTest::newRow("memory") << E_GIF_ERR_NOT_ENOUGH_MEM << "la memoria non basta";
    QTest::newRow("disk") << E_GIF_ERR_DISK_IS_FULL << "il disco è pieno";
    QTest::newRow("write") << E_GIF_ERR_WRITE_FAILED << "la scrittura non è riuscita";
    // A code giflib does not define falls back to a message with its number.
    QTest::newRow("unknown") << 999 << "errore 999 della libreria GIF";
}

void GifTest::giflibReasons()
{
    QFETCH(int, code);
    QFETCH(QString, reason);
    // The wording is checked on the function directly, without having to make giflib run out of
    // memory or disk.
    QCOMPARE(velmora::gifErrorReason(code), reason);
}

// QImage and QImageReader work without a QGuiApplication, so this test needs no display.
QTEST_GUILESS_MAIN(GifTest)
#include "tst_gif.moc"
