#include "export/figure_export.h"
#include "export/figure_file.h"

#include "surface/surface.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QSaveFile>
#include <QStorageInfo>
#include <QtMath>

#include <algorithm>
#include <optional>

namespace velmora {

Figure figureOf(const Surface& surface)
{
    Figure figure;
    const QImage image = surface.image();
    const qreal dpr = surface.devicePixelRatio();
    const QSize area = surface.areaSize();
    // The image may be larger than the area (it keeps its size when the window shrinks):
    // what leaves is what the area shows.
    const QSize device =
        QSize(qCeil(area.width() * dpr), qCeil(area.height() * dpr)).boundedTo(image.size());
    figure.pixels = device == image.size() ? image : image.copy(QRect(QPoint(0, 0), device));
    figure.devicePixelRatio = dpr;
    figure.background = surface.background();
    return figure;
}

Figure figureOf(const Surface& surface, const VectorSink& sink)
{
    Figure figure = figureOf(surface);
    figure.elements = sink.elements();
    return figure;
}

FigureFormat formatFor(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("svg"))
        return FigureFormat::Svg;
    if (suffix == QLatin1String("pdf"))
        return FigureFormat::Pdf;
    return FigureFormat::Png;
}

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
        while (first < pixels.width() && (row[first] | 0xff000000) == background)
            ++first;
        if (first == pixels.width())
            continue;
        int last = pixels.width() - 1;
        while ((row[last] | 0xff000000) == background)
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = top < 0 ? y : top;
        bottom = y;
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

QImage imageOf(const Figure& figure, const FigureOptions& options)
{
    if (figure.pixels.isNull())
        return {};
    const QImage pixels = figure.pixels.convertToFormat(QImage::Format_RGB32);
    const QRgb background = figure.background | 0xff000000;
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
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

namespace {

// The clipboard's figure: its pixels at once, its SVG built the first time a program asks.
class FigureMimeData : public QMimeData {
public:
    FigureMimeData(const Figure& figure, std::function<std::vector<VectorElement>()> elements)
        : m_figure(figure), m_elements(std::move(elements))
    {
        FigureOptions sharp;
        sharp.scale = 2;
        setImageData(imageOf(figure, sharp));
    }

    QStringList formats() const override
    {
        return QMimeData::formats() << QString::fromLatin1(kSvg);
    }
    bool hasFormat(const QString& mimeType) const override
    {
        return mimeType == QLatin1String(kSvg) || QMimeData::hasFormat(mimeType);
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        if (mimeType != QLatin1String(kSvg))
            return QMimeData::retrieveData(mimeType, type);
        if (!m_svg) {
            Figure figure = m_figure;
            figure.elements = m_elements();
            m_svg = svgOf(figure);
        }
        return *m_svg;
    }

private:
    static constexpr const char* kSvg = "image/svg+xml";
    Figure m_figure;
    std::function<std::vector<VectorElement>()> m_elements;
    mutable std::optional<QByteArray> m_svg;
};

// Why a file could not be written, in the user's words: a folder that may not be written
// into, a full disk, a file that cannot be replaced; else what the system says. The kind
// of error comes first: a folder that may not be written says so on a full disk too.
QString failureReason(const QSaveFile& file, const QFileInfo& target, qint64 bytes)
{
    switch (file.error()) {
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        return QStringLiteral("non è permesso scrivere nella cartella %1")
            .arg(QDir::toNativeSeparators(target.absolutePath()));
    case QFileDevice::ResourceError:
        return QStringLiteral("il disco è pieno");
    case QFileDevice::RenameError:
        return QStringLiteral("il file non può essere sostituito");
    default:
        break;
    }
    if (QStorageInfo storage(target.absolutePath());
        storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < bytes)
        return QStringLiteral("il disco è pieno");
    return file.errorString();
}

} // namespace

QMimeData* mimeDataOf(const Figure& figure, std::function<std::vector<VectorElement>()> elements)
{
    return new FigureMimeData(figure, std::move(elements));
}

QString saveFigure(const Figure& figure, const QString& fileName, const FigureOptions& options)
{
    const QFileInfo target(fileName);
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("la cartella %1 non esiste")
            .arg(QDir::toNativeSeparators(target.absolutePath()));
    if (target.isDir())
        return QStringLiteral("è una cartella");

    QByteArray bytes;
    switch (formatFor(fileName)) {
    case FigureFormat::Png:
        bytes = pngOf(figure, options);
        break;
    case FigureFormat::Svg:
        bytes = svgOf(figure, options);
        break;
    case FigureFormat::Pdf:
        bytes = pdfOf(figure, options);
        break;
    }
    if (bytes.isEmpty())
        return QStringLiteral("l'immagine non può essere composta");
    // A temporary file in the same folder takes the name only once it is complete: an
    // error leaves neither half a file under the name nor the temporary one.
    // Unbuffered, so that a write the disk has no room for fails as it is made: a small
    // file held in the buffer, whose flush then failed, was committed empty all the same.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failureReason(file, target, bytes.size());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = failureReason(file, target, bytes.size());
        file.cancelWriting();
        file.commit();
        return reason;
    }
    if (!file.commit())
        return failureReason(file, target, bytes.size());
    return {};
}

QString saveFailedMessage(const QString& fileName, const QString& reason)
{
    return QStringLiteral("Impossibile salvare il file %1: %2")
        .arg(QDir::toNativeSeparators(fileName), reason);
}

QString savedMessage(const QString& fileName)
{
    const QFileInfo file(fileName);
    const QDir folder = file.absoluteDir();
    QString where;
    if (folder == QDir::home())
        where = QStringLiteral("nella cartella personale");
    else if (folder.dirName().isEmpty() || folder.isRoot())
        where = QStringLiteral("nella cartella ") + QDir::toNativeSeparators(folder.absolutePath());
    else
        where = QStringLiteral("nella cartella ") + folder.dirName();
    return QStringLiteral("Immagine salvata: %1 %2").arg(file.fileName(), where);
}

} // namespace velmora
