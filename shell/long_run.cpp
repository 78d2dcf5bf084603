#include "shell/long_run.h"

#include "shell/activation.h"
#include "surface/dialogs.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {
constexpr int kProgressSteps = 1000;
}

LongRun::LongRun(QWidget* window, ActivationTracker& activation)
    : m_window(window), m_activation(activation)
{
    m_clock.start();
}

LongRun::~LongRun()
{
    if (m_dialog) {
        m_dialog->close();
        m_activation.resume();
    }
}

bool LongRun::check(double fraction)
{
    const std::int64_t now = m_clock.elapsed();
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
    QCoreApplication::processEvents();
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
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher || !QAccessible::isActive())
        return;
    const std::int64_t quiet = m_conversing ? kQuietInConversationNs : kQuietNs;
    m_conversing = false;
    QElapsedTimer burst;
    burst.start();
    std::int64_t lastAnswer = 0;
    for (;;) {
        const std::int64_t asked = burst.nsecsElapsed();
        const bool answered = dispatcher->processEvents(QEventLoop::AllEvents);
        const std::int64_t now = burst.nsecsElapsed();
        if (answered) {
            // What comes at once is left over from the tick; what comes later was asked.
            if (asked > kLeftOverNs)
                m_conversing = true;
            lastAnswer = now;
        } else if (now - lastAnswer > quiet || now > kAnswersAtMostNs) {
            return;
        }
    }
}

} // namespace velmora
