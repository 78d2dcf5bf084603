#pragma once

#include <QElapsedTimer>

#include <cstdint>
#include <memory>

class QProgressDialog;
class QWidget;

namespace velmora {

class ActivationTracker;

// Keeps a long drawing loop responsive. A loop that runs past about half a second puts up
// a modal progress dialog ("Annulla" ends the run, keeping what was drawn); from then on
// pending events are handled twenty times a second: the window repaints, so the curve
// grows on the screen, and the user's clicks and a screen reader's questions get answers. While the
// dialog is up no other window takes input and no activation handler runs; the dialog is
// none of the program's windows, so its closing runs none either.
class LongRun {
public:
    LongRun(QWidget* window, ActivationTracker& activation);
    ~LongRun();
    LongRun(const LongRun&) = delete;
    LongRun& operator=(const LongRun&) = delete;

    // Called at every step with how far the run has come: step number done of total.
    // False once the user has cancelled. Looks at the clock only every few thousand steps,
    // chosen by the step number itself, so that the loop carries no counter of its own.
    bool keepGoing(double done, double total)
    {
        if ((static_cast<std::uint64_t>(done) & (kStepsBetweenChecks - 1)) != 0)
            return !m_cancelled;
        return check(done / total);
    }

    bool cancelled() const { return m_cancelled; }

    static constexpr std::int64_t kDialogAfterMs = 500;
    static constexpr std::int64_t kEventsEveryMs = 50;

private:
    static constexpr std::uint64_t kStepsBetweenChecks = 4096; // a power of two

    bool check(double fraction);

    QWidget* m_window;
    ActivationTracker& m_activation;
    QElapsedTimer m_clock;
    std::int64_t m_lastEvents = 0;
    std::unique_ptr<QProgressDialog> m_dialog;
    bool m_cancelled = false;
};

} // namespace velmora
