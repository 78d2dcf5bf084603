/*
 * Saves the points of a run as a CSV table and tells the user how it went. The dialog, prepared by
 * the helpers shared with the image's, gives a file and a number convention; saveRunTable then
 * writes under a progress dialog that can cancel it. A cancelled export ends silently, a failed
 * one shows a message box, and a finished one leaves its news to a WaitingNews object.
 */
#include "export/table_export.h"

#include "export/save_dialog.h"
#include "export/waiting_news.h"
#include "figure/save_file.h"
#include "messages/message_box.h"
#include "screen_reader/announcer.h"
#include "shell/long_run.h"
#include "shell/program_settings.h"
#include "table/run_table.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

#include <array>
#include <optional>
#include <utility>

namespace velmora {

namespace {

// The folder is the one the image's save dialog keeps, so that a table goes where the
// figure went; the type is the table's own.
constexpr auto kTypeKey = "table/type";

struct TableType {
    const char* filter;
    TableConvention convention;
};

// The Italian table first: the type a first export offers.
constexpr std::array<TableType, 2> kTypes = {{
    {"Tabella CSV per foglio di calcolo in italiano (*.csv)", TableConvention::Italian},
    {"Tabella CSV con punto decimale (*.csv)", TableConvention::English},
}};

// In the order of kTypes, on which the lookup after the dialog relies.
QStringList typeNames()
{
    QStringList names;
    for (const TableType& type : kTypes)
        names << QLatin1String(type.filter);
    return names;
}

struct TableChoice {
    QString fileName;
    TableConvention convention;
};

// The case of an extension already there is kept: "Punti.CSV" stays as it is, "punti" becomes
// "punti.csv".
QString withSuffix(const QString& name)
{
    return name.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)
               ? name
               : name + QStringLiteral(".csv");
}

std::optional<TableChoice> askWhereToSaveTable(QWidget* window, const QString& name)
{
    QFileDialog dialog(window, QStringLiteral("Esporta tabella dei punti"));
    const QStringList types = typeNames();
    prepareSaveDialog(dialog, types, kTypeKey);
    // A name typed without an extension takes the table's.
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(withSuffix(name));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    rememberSave(dialog, kTypeKey);
    return TableChoice{dialog.selectedFiles().constFirst(),
                       kTypes[indexOfType(types, dialog.selectedNameFilter())].convention};
}

} // namespace

void exportRunTable(QWidget* window, ActivationTracker& activation, Announcer& announcer,
                    const plot::BlendRecord& run, const QString& name)
{
    QWidget* const top = window->window();
    // Done before the dialog opens: closing it makes the window active again, which would set off
    // the news of an earlier export.
    WaitingNews::dropFrom(top);
    const std::optional<TableChoice> choice = askWhereToSaveTable(top, name);
    if (!choice)
        return;
    QString reason;
    bool cancelled = false;
    {
        // The progress dialog goes before a message box comes up.
        LongRun progress(top, activation);
        // An empty reason means success. The callback passes the progress on and returns whether
        // to continue.
        reason =
            saveRunTable(run, choice->fileName, choice->convention, [&](double done, double total) {
                return progress.keepGoing(done, total);
            });
        cancelled = progress.cancelled();
    }
    // Tested before the reason, so that a cancelled export never brings up a message box.
    if (cancelled)
        return;
    if (!reason.isEmpty()) {
        MsgBox(saveFailedMessage(choice->fileName, reason));
        return;
    }
    // No pointer is kept: the object is a child of the window and deletes itself once it has
    // spoken.
    new WaitingNews(top, announcer, tableSavedMessage(choice->fileName));
}

QString tableSavedMessage(const QString& fileName)
{
    // Both texts go into one arg() call, so a "%2" inside a file name is not taken for a
    // placeholder.
    return QStringLiteral("Tabella salvata: %1 %2")
        .arg(QFileInfo(fileName).fileName(), inFolderWords(fileName));
}

} // namespace velmora
