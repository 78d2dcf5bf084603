#include "figure/save_file.h"

#include "figure/pdf_document.h"
#include "figure/png_writer.h"
#include "figure/svg_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

namespace velmora {

// Why a file could not be written, in the user's words: a folder that may not be written
// into, a full disk, a file that cannot be replaced; else what the system says. The kind
// of error comes first: a folder that may not be written says so on a full disk too.
QString writeFailure(const QSaveFile& file, qint64 bytes)
{
    const QFileInfo target(file.fileName());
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

QString refusedTarget(const QString& fileName)
{
    const QFileInfo target(fileName);
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("la cartella %1 non esiste")
            .arg(QDir::toNativeSeparators(target.absolutePath()));
    if (target.isDir())
        return QStringLiteral("è una cartella");
    return {};
}

QString saveFigure(const Figure& figure, const QString& fileName, const FigureOptions& options)
{
    if (QString refused = refusedTarget(fileName); !refused.isEmpty())
        return refused;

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
    return saveWhole(bytes, fileName);
}

QString saveWhole(const QByteArray& bytes, const QString& fileName)
{
    // A temporary file in the same folder takes the name only once it is complete: an
    // error leaves neither half a file under the name nor the temporary one.
    // Unbuffered, so that a write the disk has no room for fails as it is made: a small
    // file held in the buffer, whose flush then failed, was committed empty all the same.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return writeFailure(file, bytes.size());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = writeFailure(file, bytes.size());
        file.cancelWriting();
        file.commit();
        return reason;
    }
    if (!file.commit())
        return writeFailure(file, bytes.size());
    return {};
}

QString saveFailedMessage(const QString& fileName, const QString& reason)
{
    return QStringLiteral("Impossibile salvare il file %1: %2")
        .arg(QDir::toNativeSeparators(fileName), reason);
}

QString inFolderWords(const QString& fileName)
{
    const QDir folder = QFileInfo(fileName).absoluteDir();
    if (folder == QDir::home())
        return QStringLiteral("nella cartella personale");
    if (folder.dirName().isEmpty() || folder.isRoot())
        return QStringLiteral("nella cartella ") + QDir::toNativeSeparators(folder.absolutePath());
    return QStringLiteral("nella cartella ") + folder.dirName();
}

QString savedMessage(const QString& fileName)
{
    return QStringLiteral("Immagine salvata: %1 %2")
        .arg(QFileInfo(fileName).fileName(), inFolderWords(fileName));
}

} // namespace velmora
