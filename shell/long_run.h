#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

namespace velmora {

class ActivationTracker;

// Keeps a long drawing loop responsive. A loop that runs past about half a second puts up
// a modal progress dialog ("Annulla" ends the run, keeping what was drawn); from then on
// pending events are handled twenty times a second: the window repaints, so the curve
// grows on the screen, the user's clicks take effect, and a screen reader gets its answers
// one after another within the same tick. While the dialog is up no other window takes input and no
// activation handler runs; the dialog is none of the program's windows, so its closing runs none
// either.
class LongRun {
public:
    // What the run asks of the world around it: the time, and the handling of the events
    // that wait meanwhile. The program's own answers come from live(); tests give theirs.
    struct World {
        // A monotonic clock, in nanoseconds.
        std::function<std::int64_t()> nanoseconds;
        // Handles every pending event (a tick's repaint and the user's clicks).
        std::function<void()> handlePendingEvents;
        // Handles one batch of pending events; true if anything was handled.
        std::function<bool()> handleOneBatch;
        // Whether an assistive tool is there to ask questions.
        std::function<bool()> assistiveToolActive;

        static World live();
    };

    // The world of every run made without one of its own, as the windows and the drawing's
    // menu make theirs: live() unless a test has put its own in place, so that the test
    // decides when the dialog comes up and when "Annulla" is pressed. Replaces it (an empty
    // World restores live()) and returns the previous one.
    static World setProgramWorld(World world);
    // The clock of that world, for whatever else moves with time in the program (a
    // construction played), so that a test holds it too.
    static std::int64_t programNanoseconds();

    // In the program's world.
    LongRun(QWidget* window, ActivationTracker& activation);
    LongRun(QWidget* window, ActivationTracker& activation, World world);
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
        return showProgressAndHandleEvents(done / total);
    }

    bool cancelled() const { return m_cancelled; }

    static constexpr std::int64_t kDialogAfterMs = 500;
    static constexpr std::int64_t kEventsEveryMs = 50;

private:
    static constexpr std::uint64_t kStepsBetweenChecks = 4096; // a power of two

    // Looks at the clock: once the run has gone on long enough puts up the dialog, and at
    // every tick from then on shows how far the run has come and handles the pending events.
    // False once the user has cancelled.
    bool showProgressAndHandleEvents(double fraction);
    void answerFollowingQuestions();
    std::int64_t elapsedNs() const { return m_world.nanoseconds() - m_started; }

    // After a tick, how long the run waits for a screen reader's next question: a
    // question's answer reaches the reader and its next question comes back within a
    // fraction of a millisecond once it is warm, within a few when it starts reading. At
    // most half of a tick goes to answering, however much is asked: the cap holds whether
    // questions keep coming or not.
    static constexpr std::int64_t kLeftOverNs = 50'000;
    static constexpr std::int64_t kQuietNs = 2'000'000;
    static constexpr std::int64_t kQuietInConversationNs = 5'000'000;
    static constexpr std::int64_t kAnswersAtMostNs = 25'000'000;

    QWidget* m_window;
    ActivationTracker& m_activation;
    World m_world;
    std::int64_t m_started;
    std::int64_t m_lastEvents = 0;
    std::unique_ptr<QProgressDialog> m_dialog;
    bool m_cancelled = false;
    // Whether the dialog had the keyboard as the last tick began.
    bool m_dialogHadTheKeyboard = false;
    bool m_conversing = false;
};

} // namespace velmora
