#include "export/figure_export.h"

#include "surface/surface.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QSaveFile>
#include <QStorageInfo>
#include <QtMath>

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

QByteArray pngOf(const Figure& figure, const FigureOptions&)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!figure.pixels.save(&buffer, "PNG"))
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
        setImageData(figure.pixels);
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

} // namespace velmora
