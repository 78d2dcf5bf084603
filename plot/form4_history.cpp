// The plot window's undo and redo: its states drawn again from their records.
#include "plot/form4.h"

#include "shell/long_run.h"
#include "shell/navigation.h"
#include "shell/shared_values.h"
#include "surface/drawing_area.h"

#include <QAction>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>

namespace velmora {

namespace {

// Steps that a figure drawn again may take long enough over for its progress dialog to come
// up, and "Annulla" with it.
constexpr double kStepsOfALongRedraw = 2e6;

} // namespace

bool Form4::drawAgainOnSurface(const std::vector<plot::PlotRecord>& records)
{
    Surface& s = surface();
    // The pixels are kept aside, to be given back on "Annulla", only for a redraw long enough
    // to be cancelled: keeping them copies the whole image, which for a short figure would
    // cost more than drawing it.
    const bool cancellable = plot::stepsOf(records) > kStepsOfALongRedraw;
    const QImage kept = cancellable ? s.image() : QImage();
    const DrawingState keptState = s.drawingState();
    s.Cls();
    {
        LongRun run(this, navigation().activation());
        if (plot::drawAgain(s, records,
                            [&](double done, double total) { return run.keepGoing(done, total); }))
            return true;
    }
    if (cancellable) {
        s.restore(kept);
    } else {
        // Cancelled on a slow machine: the figure as it was, from its own records.
        s.Cls();
        plot::drawAgain(s, m_description.drawn(), [](double, double) { return true; });
    }
    s.begin(keptState);
    return false;
}

bool Form4::showState(const PlotState& state)
{
    m_keys->construction().stop();
    // A state from before the palette or the pens changed is shown in the palette and with
    // the pens of now.
    const plot::PlotDescription& kept = *state.description;
    const std::shared_ptr<const plot::PlotDescription> shown =
        kept.drawnIn(m_colours) && kept.drawnWith(m_pens)
            ? state.description
            : std::make_shared<const plot::PlotDescription>(
                  kept.inColours(m_colours).withPens(m_pens));
    if (!drawAgainOnSurface(shown->drawn()))
        return false;
    m_description.restore(*shown);
    m_recorded = shown;
    m_recordedAt = m_description.changes();
    m_values.Miocolor = state.colour;
    Text1->setText(state.OXText);
    Text2->setText(state.OYText);
    Va = state.cells[0];
    Vb = state.cells[1];
    Vc = state.cells[2];
    AF0 = state.cells[3];
    AF1 = state.cells[4];
    AFn = state.cells[5];
    OX = state.cells[6];
    OY = state.cells[7];
    m_frame = state.frame;
    m_drawing->clearMarker();
    if (m_description.lastRun())
        m_keys->walkLastRun();
    else
        m_keys->forgetWalk();
    m_drawing->descriptionChanged();
    followFigure();
    return true;
}

namespace {

// "Annullato: curva intermedia 2"; a clear that drew nothing is told as one.
QString actionWords(const char* what, const plot::PlotDescription& after)
{
    const QString name = after.latestName();
    return QLatin1String(what) + (name.isEmpty() ? QStringLiteral("cancellazione")
                                                 : name.left(1).toLower() + name.mid(1));
}

} // namespace

void Form4::undo()
{
    if (!m_history.canUndo())
        return m_announcer.announce(QStringLiteral("niente da annullare"));
    const QString words = actionWords("Annullato: ", *m_history.undoneAction().description);
    if (!showState(m_history.beforeUndo()))
        return;
    m_history.undone();
    m_announcer.announce(words);
}

void Form4::redo()
{
    if (!m_history.canRedo())
        return m_announcer.announce(QStringLiteral("niente da ripetere"));
    const QString words = actionWords("Ripetuto: ", *m_history.afterRedo().description);
    if (!showState(m_history.afterRedo()))
        return;
    m_history.redone();
    m_announcer.announce(words);
}

void Form4::addUndoCommands(QMenu& menu)
{
    // Window shortcuts: a text field that has the focus keeps Ctrl+Z for its own typing.
    auto* undo = new QAction(QStringLiteral("Annulla"), this);
    undo->setShortcut(QKeySequence::Undo);
    auto* redo = new QAction(QStringLiteral("Ripeti"), this);
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction* action : {undo, redo})
        action->setShortcutContext(Qt::WindowShortcut);
    addActions({undo, redo});
    menu.addSeparator();
    menu.addActions({undo, redo});
    connect(undo, &QAction::triggered, this, [this] { this->undo(); });
    connect(redo, &QAction::triggered, this, [this] { this->redo(); });
    connect(&menu, &QMenu::aboutToShow, this, [this, undo, redo] {
        undo->setEnabled(m_history.canUndo());
        redo->setEnabled(m_history.canRedo());
    });
}

} // namespace velmora
