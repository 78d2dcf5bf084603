#include "shell/long_run.h"

#include "messages/message_box.h"
#include "shell/activation.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora {

namespace {

constexpr int kProgressSteps = 1000;

LongRun::World& programWorld()
{
    static LongRun::World world;
    return world;
}

LongRun::World worldOfTheProgram()
{
    return programWorld().nanoseconds ? programWorld() : LongRun::World::live();
}

} // namespace

LongRun::World LongRun::World::live()
{
    QElapsedTimer clock;
    clock.start();
    return {
        [clock] { return clock.nsecsElapsed(); },
        [] { QCoreApplication::processEvents(); },
        [] {
            QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
            return dispatcher && dispatcher->processEvents(QEventLoop::AllEvents);
        },
        // Without an event dispatcher no question could be answered either.
        [] { return QAbstractEventDispatcher::instance() && QAccessible::isActive(); },
    };
}

LongRun::World LongRun::setProgramWorld(World world)
{
    return std::exchange(programWorld(), std::move(world));
}

std::int64_t LongRun::programNanoseconds()
{
    static const World live = World::live();
    return programWorld().nanoseconds ? programWorld().nanoseconds() : live.nanoseconds();
}

LongRun::LongRun(QWidget* window, ActivationTracker& activation)
    : LongRun(window, activation, worldOfTheProgram())
{
}

LongRun::LongRun(QWidget* window, ActivationTracker& activation, World world)
    : m_window(window), m_activation(activation), m_world(std::move(world)),
      m_started(m_world.nanoseconds())
{
}

LongRun::~LongRun()
{
    if (!m_dialog)
        return;
    // The keyboard goes back to the window the run drew in. A window manager would hand it
    // back as the dialog goes, but not every platform has one (and the offscreen one
    // leaves no window active at all); when the user had gone to another application
    // meanwhile, the dialog was not active and nothing is taken from there. "Annulla" has
    // already hidden it: what counts then is whether it had the keyboard as the user
    // cancelled.
    const bool hadTheKeyboard =
        m_dialog->isVisible() ? m_dialog->isActiveWindow() : m_dialogHadTheKeyboard;
    m_dialog->close();
    m_activation.resume();
    if (hadTheKeyboard && m_window && m_window->window()->isVisible())
        m_window->window()->activateWindow();
}

bool LongRun::showProgressAndHandleEvents(double fraction)
{
    // A step between two ticks must not undo the user's "Annulla".
    if (m_cancelled)
        return false;
    const std::int64_t now = elapsedNs() / 1'000'000;
    if (!m_dialog) {
        if (now < kDialogAfterMs)
            return true;
        m_activation.suspend();
        m_dialog = std::make_unique<QProgressDialog>(
            QStringLiteral("Tracciamento della curva in corso..."), QStringLiteral("Annulla"), 0,
            kProgressSteps, m_window);
        m_dialog->setWindowTitle(QString::fromUtf16(kApplicationTitle));
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setMinimumDuration(0);
        m_dialog->setMinimumWidth(widthForCaption(*m_dialog));
        m_dialog->setAutoReset(false);
        m_dialog->setAutoClose(false);
        m_dialog->show();
    } else if (now - m_lastEvents < kEventsEveryMs) {
        return true;
    }
    m_lastEvents = now;
    const double clamped = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    m_dialog->setValue(static_cast<int>(clamped * (kProgressSteps - 1)));
    // The window's repaint and the user's "Annulla" wait in the event queue.
    m_dialogHadTheKeyboard = m_dialog->isActiveWindow();
    m_world.handlePendingEvents();
    answerFollowingQuestions();
    m_cancelled = m_dialog->wasCanceled();
    return !m_cancelled;
}

void LongRun::answerFollowingQuestions()
{
    // A screen reader asks one question at a time, the next as soon as the last is
    // answered: reading the dialog takes a few dozen questions, which one answer per tick
    // would spread over more than a second. So the run goes on answering while questions
    // keep coming, waits a moment for a next one (longer once a conversation is going on)
    // and never longer than a cap in all. Without an assistive tool nobody asks, and the
    // run loses no time waiting.
    if (!m_world.assistiveToolActive())
        return;
    const std::int64_t quiet = m_conversing ? kQuietInConversationNs : kQuietNs;
    m_conversing = false;
    const std::int64_t start = elapsedNs();
    std::int64_t lastAnswer = 0;
    for (;;) {
        const std::int64_t asked = elapsedNs() - start;
        const bool answered = m_world.handleOneBatch();
        const std::int64_t now = elapsedNs() - start;
        if (answered) {
            // What comes at once is left over from the tick; what comes later was asked.
            if (asked > kLeftOverNs)
                m_conversing = true;
            lastAnswer = now;
        } else if (now - lastAnswer > quiet) {
            return;
        }
        // However fast the questions come, the rest of the tick is the drawing's.
        if (now >= kAnswersAtMostNs)
            return;
    }
}

} // namespace velmora
