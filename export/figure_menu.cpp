#include "export/figure_menu.h"

#include "export/clipboard.h"
#include "export/save_dialog.h"
#include "figure/figure_painter.h"
#include "figure/save_file.h"
#include "figure/vector_sink.h"
#include "messages/message_box.h"
#include "screen_reader/announcer.h"
#include "shell/long_run.h"
#include "surface/drawing_area.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace velmora {

FigureMenu::FigureMenu(DrawingArea* area, ActivationTracker& activation, Announcer& announcer,
                       FigureSource source)
    : QObject(area), m_area(area), m_activation(activation), m_announcer(announcer),
      m_source(std::move(source)), m_menu(new QMenu(area)),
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
    area->window()->installEventFilter(this);
}

bool FigureMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area->window() && event->type() == QEvent::WindowActivate)
        tellWaiting();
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

FigureOptions FigureMenu::describedOptions() const
{
    FigureOptions options;
    options.title = m_source.title;
    options.description = m_area->description();
    return options;
}

void FigureMenu::save()
{
    // A confirmation still waiting belongs to an earlier save.
    m_waiting.clear();
    const std::optional<SaveChoice> choice =
        askWhereToSave(m_area->window(), m_source.name(), !m_area->view().whole());
    if (!choice)
        return;
    const QString& fileName = choice->fileName;
    // The PNG is the pixels; the other files are drawn again, which a long figure may take
    // a while over.
    const bool whole = choice->wholeFigure;
    std::optional<Figure> figure =
        formatFor(fileName) == FigureFormat::Png
            ? std::optional(figureOf(whole ? m_area->surface() : m_area->viewed()))
            : vectorFigure(whole);
    if (!figure)
        return;
    FigureOptions options = describedOptions();
    options.background = choice->background;
    options.scale = choice->scale;
    options.crop = choice->crop;
    const QString reason = saveFigure(*figure, fileName, options);
    if (!reason.isEmpty()) {
        MsgBox(saveFailedMessage(fileName, reason));
        return;
    }
    confirm(savedMessage(fileName));
}

void FigureMenu::confirm(const QString& news)
{
    m_waiting = news;
    if (m_area->window()->isActiveWindow())
        tellWaiting();
}

void FigureMenu::tellWaiting()
{
    if (m_waiting.isEmpty())
        return;
    // After the events of the activation, with which the focus comes back.
    QMetaObject::invokeMethod(
        this, [this, news = std::exchange(m_waiting, {})] { m_announcer.announce(news); },
        Qt::QueuedConnection);
}

void FigureMenu::copy()
{
    // The records of this moment: the SVG pasted later is the drawing as it was copied.
    QGuiApplication::clipboard()->setMimeData(
        mimeDataOf(figureOf(m_area->viewed()), [draw = m_source.records(), view = m_area->view()] {
            VectorSink sink;
            draw(sink, view, [](double, double) { return true; });
            return sink.elements();
        }));
    m_announcer.announce(QStringLiteral("Immagine copiata"));
}

void FigureMenu::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_source.title);
    printer.setCreator(QCoreApplication::applicationName() + u' ' +
                       QCoreApplication::applicationVersion());
    // Printed to a file, the figure goes where the last one was saved, under its own name.
    printer.setOutputFileName(
        QDir(lastSaveFolder()).filePath(m_source.name() + QStringLiteral(".pdf")));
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

std::optional<Figure> FigureMenu::vectorFigure(bool whole) const
{
    const DrawAgain draw = m_source.records();
    const ZoomView view = whole ? ZoomView{} : m_area->view();
    VectorSink sink;
    LongRun run(m_area->window(), m_activation);
    if (!draw(sink, view, [&](double done, double total) { return run.keepGoing(done, total); }))
        return std::nullopt;
    return figureOf(whole ? m_area->surface() : m_area->viewed(), sink);
}

} // namespace velmora
