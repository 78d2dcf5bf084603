/*
 * Asks where and how a figure is saved, and lends the same dialog set-up to other savers.
 * prepareSaveDialog fills a dialog from the program's settings before it is shown, and
 * rememberSave writes the folder and type back once it is accepted. A type travels as its filter
 * text, in the settings as in the dialog, and indexOfType turns that text back into a row of the
 * caller's table. The folder key is shared by the callers, while each passes a type key of its
 * own.
 */
#include "export/save_dialog.h"

#include "shell/program_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStandardPaths>
#include <QTreeView>

#include <algorithm>
#include <array>

namespace velmora {

namespace {

constexpr auto kFolderKey = "save/folder";
constexpr auto kTypeKey = "save/type";

// Two rows may share a suffix, as both PNG rows do, so the background follows from the filter text
// and never from the file's extension.
struct FileType {
    const char* filter;
    const char* suffix;
    FigureOptions::Background background;
};

// PNG first: the type a first save offers.
constexpr std::array<FileType, 5> kTypes = {{
    {"Immagine PNG (*.png)", "png", FigureOptions::Background::White},
    {"Immagine PNG con sfondo trasparente (*.png)", "png", FigureOptions::Background::Transparent},
    {"Disegno SVG (*.svg)", "svg", FigureOptions::Background::White},
    {"Disegno SVG con sfondo trasparente (*.svg)", "svg", FigureOptions::Background::Transparent},
    {"Documento PDF (*.pdf)", "pdf", FigureOptions::Background::White},
}};

// The names keep the order of kTypes, so that an index into this list is also an index into that
// table.
QStringList typeNames()
{
    QStringList names;
    for (const FileType& type : kTypes)
        names << QLatin1String(type.filter);
    return names;
}

// The list's headings whole ("Dimensione" is wider than the column the dialog gives it);
// the user can still move the columns' edges.
void showHeadingsWhole(QFileDialog& dialog)
{
    // The widths are read before resizeSections overwrites them, and each column then gets the
    // larger of the two: one 80 wide whose contents need 95 becomes 95, one 200 wide that needs 60
    // stays at 200.
    for (QTreeView* list : dialog.findChildren<QTreeView*>()) {
        QHeaderView* header = list->header();
        QList<int> widths;
        for (int column = 0; column < header->count(); ++column)
            widths.append(header->sectionSize(column));
        header->resizeSections(QHeaderView::ResizeToContents);
        for (int column = 0; column < header->count(); ++column)
            header->resizeSection(column, std::max(widths[column], header->sectionSize(column)));
    }
}

// The choices beside the type: the PNG's size and the crop, on a row of their own below
// the dialog's own.
struct Choices {
    // The widgets belong to the dialog, so these pointers hold only while it lives.
    QComboBox* size;
    QCheckBox* crop;
    // Null unless the drawing is zoomed; test it before use.
    QComboBox* what = nullptr;
};

// What is saved of a magnified drawing: the view, as it is shown, or the whole figure.
QComboBox* addViewChoice(QWidget* row, QHBoxLayout* layout)
{
    auto* caption = new QLabel(QStringLiteral("Salva:"), row);
    auto* what = new QComboBox(row);
    what->setObjectName(QStringLiteral("savedPart"));
    what->addItem(QStringLiteral("la vista ingrandita, come si vede"), false);
    what->addItem(QStringLiteral("la figura intera"), true);
    caption->setBuddy(what);
    layout->addWidget(caption);
    layout->addWidget(what);
    layout->addSpacing(24);
    return what;
}

// Builds the row and hands back its widgets, to be read after the dialog closes. The first item
// added to a combo box becomes its current one, so an untouched size means a scale of 1. The
// numbers and booleans given with the items are what askWhereToSave reads back, so the captions
// can change freely.
Choices addChoices(QFileDialog& dialog, bool zoomed)
{
    auto* row = new QWidget(&dialog);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QComboBox* what = zoomed ? addViewChoice(row, layout) : nullptr;
    auto* caption = new QLabel(QStringLiteral("Dimensione dell'immagine PNG:"), row);
    auto* size = new QComboBox(row);
    size->setObjectName(QStringLiteral("pngScale"));
    size->addItem(QStringLiteral("come lo schermo"), 1);
    size->addItem(QStringLiteral("doppia"), 2);
    size->addItem(QStringLiteral("quadrupla"), 4);
    caption->setBuddy(size);
    auto* crop = new QCheckBox(QStringLiteral("Ritaglia al disegno"), row);
    crop->setObjectName(QStringLiteral("cropToDrawing"));
    layout->addWidget(caption);
    layout->addWidget(size);
    layout->addSpacing(24);
    layout->addWidget(crop);
    layout->addStretch();
    // rowCount() is the first row past those in use, and the span covers the full width of the
    // dialog.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(row, grid->rowCount(), 0, 1, grid->columnCount());
    return {size, crop, what};
}

} // namespace

QString lastSaveFolder()
{
    const ProgramSettings settings;
    const QString folder = settings.value(QLatin1String(kFolderKey)).toString();
    // The folder may have been removed or renamed since it was stored, so it is checked on each
    // call.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

std::optional<SaveChoice> askWhereToSave(QWidget* parent, const QString& name, bool zoomed)
{
    QFileDialog dialog(parent, QStringLiteral("Salva immagine"));
    const QStringList types = typeNames();
    // The types are listed before the name is offered below, because the row selected here gives
    // that name its extension.
    const std::size_t last = prepareSaveDialog(dialog, types, kTypeKey);
    // A name typed without an extension takes the one of the type chosen.
    dialog.setDefaultSuffix(QLatin1String(kTypes[last].suffix));
    // Follows the type while the dialog is open: after a change from PNG to SVG, a typed "prova"
    // is saved as "prova.svg". The list of types is captured by reference and has to outlive
    // exec().
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        dialog.setDefaultSuffix(QLatin1String(kTypes[indexOfType(types, filter)].suffix));
    });
    dialog.selectFile(name + u'.' + QLatin1String(kTypes[last].suffix));
    const Choices choices = addChoices(dialog, zoomed);
    // Giving up returns before rememberSave, so the settings keep the last accepted folder and
    // type, and constFirst() below has a file to read.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;

    SaveChoice choice;
    choice.fileName = dialog.selectedFiles().constFirst();
    const FileType& type = kTypes[indexOfType(types, dialog.selectedNameFilter())];
    choice.background = type.background;
    choice.scale = choices.size->currentData().toInt();
    choice.crop = choices.crop->isChecked();
    // Without zoom there is no such choice and this is false.
    choice.wholeFigure = choices.what && choices.what->currentData().toBool();
    rememberSave(dialog, kTypeKey);
    return choice;
}

std::size_t indexOfType(const QStringList& types, const QString& type)
{
    const qsizetype index = types.indexOf(type);
    // A text not found gives -1, which would become a huge index once unsigned. It happens when
    // nothing is stored yet, or when a stored filter text is no longer among the types.
    return index < 0 ? 0 : static_cast<std::size_t>(index);
}

// Call it before exec() and before selecting a file name. The list of types must not be empty,
// since row 0 is read when the stored type is not found.
std::size_t prepareSaveDialog(QFileDialog& dialog, const QStringList& types, const char* typeKey)
{
    // showHeadingsWhole and addChoices reach into the dialog's own list and grid layout, which a
    // native dialog does not offer.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(types);
    const std::size_t last =
        indexOfType(types, ProgramSettings().value(QLatin1String(typeKey)).toString());
    dialog.selectNameFilter(types[static_cast<qsizetype>(last)]);
    dialog.setDirectory(lastSaveFolder());
    showHeadingsWhole(dialog);
    return last;
}

// Needs a dialog with at least one selected file, as constFirst() on an empty list is undefined.
void rememberSave(const QFileDialog& dialog, const char* typeKey)
{
    ProgramSettings settings;
    settings.setValue(QLatin1String(kFolderKey),
                      QFileInfo(dialog.selectedFiles().constFirst()).absolutePath());
    settings.setValue(QLatin1String(typeKey), dialog.selectedNameFilter());
}

} // namespace velmora
