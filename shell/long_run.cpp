#include "shell/long_run.h"

#include "shell/activation.h"
#include "surface/dialogs.h"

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
    m_cancelled = m_dialog->wasCanceled();
    return !m_cancelled;
}

} // namespace velmora
