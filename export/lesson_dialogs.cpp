/*
 * Asks the user where to save a lesson or which one to open, and keeps the last folder in the
 * program's settings. Both questions start in that folder and give back the chosen path, or
 * nothing when the dialog is cancelled. Neither reads or writes the lesson, nor stores the folder:
 * that takes a separate call with the file's name.
 */
#include "export/lesson_dialogs.h"

#include "shell/program_settings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmora {

namespace {

constexpr auto kFolderKey = "lesson/folder";
// The files the dialogs show: lessons, and anything else for a copy without its extension.
constexpr auto kLessons = "Lezioni di velmora (*.velmora)";
constexpr auto kAnyFile = "Tutti i file (*)";

QString lessonFolder()
{
    const QString kept = ProgramSettings().value(QLatin1String(kFolderKey)).toString();
    // The kept folder may have been deleted or unmounted since, so it counts only while it still
    // exists.
    if (!kept.isEmpty() && QFileInfo(kept).isDir())
        return kept;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// Called before the mode, filters and name are set, since the toolkit wants this option chosen
// ahead of a dialog's other properties.
void prepare(QFileDialog& dialog)
{
    // The toolkit's own dialog, in Italian with the rest of the program.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDirectory(lessonFolder());
}

} // namespace

void rememberLessonFolder(const QString& fileName)
{
    // Only the folder is kept: /home/a/uno.velmora stores /home/a.
    ProgramSettings().setValue(QLatin1String(kFolderKey), QFileInfo(fileName).absolutePath());
}

std::optional<QString> askWhereToSaveLesson(QWidget* parent, const QString& name)
{
    QFileDialog dialog(parent, QStringLiteral("Salva lezione"));
    prepare(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QLatin1String(kLessons)});
    // A name typed without an extension gets this one: "uno" comes back as "uno.velmora".
    dialog.setDefaultSuffix(QStringLiteral("velmora"));
    dialog.selectFile(name + QStringLiteral(".velmora"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> askWhichLessonToOpen(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("Apri lezione"));
    prepare(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QLatin1String(kLessons), QLatin1String(kAnyFile)});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace velmora
