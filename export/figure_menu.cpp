#include "export/figure_menu.h"

#include "export/figure_export.h"
#include "export/vector_sink.h"
#include "shell/long_run.h"
#include "surface/dialogs.h"
#include "surface/drawing_area.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QTreeView>

#include <algorithm>

namespace velmora {

namespace {

// The folder the last file was saved in, for the next time in the same session.
QString& lastFolder()
{
    static QString folder;
    return folder;
}

QString startFolder()
{
    if (!lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir())
        return lastFolder();
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

} // namespace

FigureMenu::FigureMenu(DrawingArea* area, const QString& name, ActivationTracker& activation,
                       std::function<DrawAgain()> records)
    : QObject(area), m_area(area), m_name(name), m_activation(activation),
      m_records(std::move(records)), m_menu(new QMenu(area)),
      m_save(new QAction(QStringLiteral("Salva immagine..."), area)),
      m_copy(new QAction(QStringLiteral("Copia immagine"), area)),
      m_print(new QAction(QStringLiteral("Stampa..."), area))
{
    m_save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    m_print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    for (QAction* action : {m_save, m_copy, m_print}) {
        // Anywhere in the window, as the user expects of these keys; a focused text field
        // takes Ctrl+C for itself first.
        action->setShortcutContext(Qt::WindowShortcut);
        area->addAction(action);
        m_menu->addAction(action);
    }
    connect(m_save, &QAction::triggered, this, [this] { save(); });
    connect(m_copy, &QAction::triggered, this, [this] { copy(); });
    connect(m_print, &QAction::triggered, this, [this] { print(); });
    area->installEventFilter(this);
}

bool FigureMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area) {
        if (event->type() == QEvent::ContextMenu) {
            // The right button opens the menu where it was pressed; the Menu key in the
            // middle of the drawing.
            const auto* request = static_cast<QContextMenuEvent*>(event);
            if (request->reason() == QContextMenuEvent::Mouse)
                popUp(request->globalPos(), false);
            else
                popUp(m_area->mapToGlobal(m_area->rect().center()), true);
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
                popUp(m_area->mapToGlobal(m_area->rect().center()), true);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void FigureMenu::popUp(const QPoint& at, bool byKeyboard)
{
    m_menu->popup(at);
    // Opened by a key, the menu starts on its first command, as menus opened from the
    // keyboard do: the arrows go on from there, and a screen reader says where the user is.
    if (byKeyboard)
        m_menu->setActiveAction(m_save);
}

void FigureMenu::save()
{
    QFileDialog dialog(m_area->window(), QStringLiteral("Salva immagine"));
    // The toolkit's own dialog, in Italian with the rest of the program.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters{QStringLiteral("Immagine PNG (*.png)"),
                              QStringLiteral("Disegno SVG (*.svg)"),
                              QStringLiteral("Documento PDF (*.pdf)")};
    const QStringList suffixes{QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("pdf")};
    dialog.setNameFilters(filters);
    // A name typed without an extension takes the one of the type chosen.
    dialog.setDefaultSuffix(suffixes[0]);
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        dialog.setDefaultSuffix(suffixes.value(int(filters.indexOf(filter)), suffixes[0]));
    });
    dialog.setDirectory(startFolder());
    dialog.selectFile(m_name + QStringLiteral(".png"));
    // The list's headings whole ("Dimensione" is wider than the column the dialog gives it);
    // the user can still move the columns' edges.
    for (QTreeView* list : dialog.findChildren<QTreeView*>()) {
        QHeaderView* header = list->header();
        QList<int> widths;
        for (int column = 0; column < header->count(); ++column)
            widths.append(header->sectionSize(column));
        header->resizeSections(QHeaderView::ResizeToContents);
        for (int column = 0; column < header->count(); ++column)
            header->resizeSection(column, std::max(widths[column], header->sectionSize(column)));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString fileName = dialog.selectedFiles().constFirst();
    lastFolder() = QFileInfo(fileName).absolutePath();
    // The PNG is the pixels; the other files are drawn again, which a long figure may take
    // a while over.
    std::optional<Figure> figure = formatFor(fileName) == FigureFormat::Png
                                       ? std::optional(figureOf(m_area->surface()))
                                       : vectorFigure();
    if (!figure)
        return;
    const QString reason = saveFigure(*figure, fileName);
    if (!reason.isEmpty())
        MsgBox(saveFailedMessage(fileName, reason));
}

void FigureMenu::copy()
{
    // The records of this moment: the SVG pasted later is the drawing as it was copied.
    QGuiApplication::clipboard()->setMimeData(
        mimeDataOf(figureOf(m_area->surface()), [draw = m_records()] {
            VectorSink sink;
            draw(sink, [](double, double) { return true; });
            return sink.elements();
        }));
}

void FigureMenu::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromUtf16(kApplicationTitle));
    // The page the way the drawing lies, so that it fills as much of it as it can.
    const QSize area = m_area->surface().areaSize();
    printer.setPageOrientation(area.width() >= area.height() ? QPageLayout::Landscape
                                                             : QPageLayout::Portrait);
    QPrintDialog dialog(&printer, m_area->window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::optional<Figure> figure = vectorFigure();
    if (figure && !printFigure(*figure, printer))
        MsgBox(QStringLiteral("Impossibile stampare il disegno"));
}

std::optional<Figure> FigureMenu::vectorFigure() const
{
    const DrawAgain draw = m_records();
    VectorSink sink;
    LongRun run(m_area->window(), m_activation);
    if (!draw(sink, [&](double done, double total) { return run.keepGoing(done, total); }))
        return std::nullopt;
    return figureOf(m_area->surface(), sink);
}

} // namespace velmora
