#include "figure/save_file.h"

#include "figure/pdf_document.h"
#include "figure/png_writer.h"
#include "figure/svg_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

namespace velmora {

namespace {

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
