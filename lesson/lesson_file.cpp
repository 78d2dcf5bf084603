#include "lesson/lesson_file.h"

#include "figure/save_file.h"
#include "lesson/lesson_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace velmora {

QString saveLesson(const Lesson& lesson, const QString& fileName)
{
    if (QString refused = refusedTarget(fileName); !refused.isEmpty())
        return refused;
    // Whole or not at all, as a figure is: the old lesson stays until the new one is written.
    return saveWhole(writeLesson(lesson), fileName);
}

std::variant<Lesson, QString> openLesson(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return QStringLiteral("il file non esiste");
    if (info.isDir())
        return QStringLiteral("è una cartella");
    if (!info.isFile())
        return QStringLiteral("non è un file ordinario");
    if (info.size() > kMaxLessonBytes)
        return lessonTooLarge();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return file.error() == QFileDevice::OpenError ||
                       file.error() == QFileDevice::PermissionsError
                   ? QStringLiteral("non è permesso leggere il file")
                   : file.errorString();
    // One byte past the limit tells a file that grew since its size was looked at.
    const QByteArray bytes = file.read(kMaxLessonBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("il file non si può leggere (%1)").arg(file.errorString());
    return readLesson(bytes);
}

QString openFailedMessage(const QString& fileName, const QString& reason)
{
    return QStringLiteral("Impossibile aprire la lezione %1: %2")
        .arg(QDir::toNativeSeparators(fileName), reason);
}

} // namespace velmora
