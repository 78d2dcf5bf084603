#pragma once

#include "messages/message_box.h"
#include "shell/activation.h"
#include "shell/form_window.h"
#include "shell/long_run.h"
#include "shell/navigation.h"
#include "surface/surface.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>

#include <cstdint>
#include <functional>
#include <variant>

namespace velmora::test {

// Waits until the window is active and its activation handler has had its turn: a window
// that opens maximised runs it once it has the screen's size, a moment after it is active.
inline bool waitForActivation(FormWindow* window, int timeoutMs = 5000)
{
    return QTest::qWaitForWindowActive(window, timeoutMs) &&
           QTest::qWaitFor([window] { return !window->awaitsOpeningSize(); }, timeoutMs);
}

// How long a wait for a window may take when a long run is drawn inside it (an activation's
// run with its progress dialog): seconds in the sanitized build on a loaded machine.
inline constexpr int kRunDrawnInsideWaitMs = 120'000;

// While it lives, every long run of the program reads this clock rather than the real one,
// so that where in a run the progress dialog comes up and at which steps the run handles
// events is a matter of steps, never of the machine's speed. A run looks at the clock as it
// starts and then once every 4096 steps, and the clock moves on by msPerLook at each look:
// at LongRun::kEventsEveryMs the dialog comes up a few looks into a run and every look after
// it is a tick; at a millisecond, a few hundred looks in, with a tick every few dozen; a
// clock that stands still never puts it up. A tick handles the toolkit's pending events (the
// window's repaint), after what atTick does, such as pressing "Annulla". No screen reader
// asks anything.
class ProgramClock {
public:
    explicit ProgramClock(std::int64_t msPerLook = 0)
        : m_msPerLook(msPerLook), m_previous(LongRun::setProgramWorld({
                                      [this] { return m_now += m_msPerLook * 1'000'000; },
                                      [this] {
                                          ++ticks;
                                          if (atTick)
                                              atTick();
                                          QCoreApplication::processEvents();
                                      },
                                      [] { return false; },
                                      [] { return false; },
                                  }))
    {
    }
    ~ProgramClock() { LongRun::setProgramWorld(std::move(m_previous)); }
    ProgramClock(const ProgramClock&) = delete;
    ProgramClock& operator=(const ProgramClock&) = delete;

    // Runs before the events of every tick; ticks counts them, this one included.
    std::function<void()> atTick;
    int ticks = 0;

private:
    std::int64_t m_msPerLook;
    std::int64_t m_now = 0;
    LongRun::World m_previous;
};

// "Annulla" clicked on the progress dialog of a long run over the window, once it is the
// active window, as it is in front of the user.
inline void pressAnnulla(QWidget& window)
{
    auto* dialog = window.findChild<QProgressDialog*>();
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    auto* annulla = dialog->findChild<QPushButton*>();
    QVERIFY(annulla);
    QCOMPARE(annulla->text(), QStringLiteral("Annulla"));
    annulla->click();
}

// A number to the last bit: enough digits that reading it back gives the same double.
inline QString exact(double value)
{
    return QString::number(value, 'g', 17);
}

// One drawing operation as a call, its numbers exact: what a failed comparison prints.
inline QString describe(const DrawOp& op)
{
    if (const auto* dot = std::get_if<DotOp>(&op))
        return QStringLiteral("PSet(%1, %2) colour %3 width %4")
            .arg(exact(dot->x), exact(dot->y), QString::number(dot->colour, 16))
            .arg(dot->width);
    if (const auto* line = std::get_if<LineOp>(&op))
        return QStringLiteral("Line(%1, %2, %3, %4) colour %5 width %6%7")
            .arg(exact(line->x1), exact(line->y1), exact(line->x2), exact(line->y2),
                 QString::number(line->colour, 16))
            .arg(line->width)
            .arg(line->dotted ? QStringLiteral(" dotted") : QString());
    return QStringLiteral("Cls");
}

// Compares two drawing operations exactly, printing both as calls when they differ.
#define COMPARE_OP(actual, expected)                                                               \
    QVERIFY2((actual) == ::velmora::DrawOp(expected),                                              \
             qPrintable(::velmora::test::describe(actual) + QStringLiteral(" is not ") +           \
                        ::velmora::test::describe(expected)))

// The windows' navigation without the program: it shows nothing, and counts what it was
// asked for.
class StandAloneNavigation final : public Navigation {
public:
    void showCalibration() override { ++shown; }
    void showEntry() override { ++shown; }
    void showPlot() override { ++shown; }
    void openLesson(const QString& = {}) override { ++shown; }
    void End() override { ended = true; }
    ActivationTracker& activation() override { return tracker; }

    ActivationTracker tracker;
    int shown = 0;
    bool ended = false;
};

// "ESCI" in a window of the program: the click on the named button ends the program and
// closes the window. Program is the composition root, which this file does not include.
template <class Program>
bool esciEndsTheProgram(Program& program, QWidget& window, const char* button)
{
    auto* esci = window.findChild<QAbstractButton*>(QString::fromLatin1(button));
    if (!esci || esci->text() != QStringLiteral("ESCI") || program.ended())
        return false;
    esci->click();
    return program.ended() && !window.isVisible();
}

// A window of the program's own that counts the runs of its activation handler.
class CountingWindow : public FormWindow {
public:
    CountingWindow(Navigation& navigation, const QString& caption, Opens opens = Opens::Normal)
        : FormWindow(navigation, caption, opens)
    {
        resize(300, 200);
    }
    void Form_Activate() override { ++activations; }
    int activations = 0;
};

// Catches every message the program shows while it lives, in order, and answers each at
// once (as if OK were clicked), optionally running a check while the box would be open.
class MessageRecorder {
public:
    explicit MessageRecorder(std::function<void(const QString&)> whileOpen = {})
        : m_whileOpen(std::move(whileOpen))
    {
        m_previous = setMessageSink([this](const QString& prompt) {
            m_messages.append(prompt);
            if (m_whileOpen)
                m_whileOpen(prompt);
        });
    }
    ~MessageRecorder() { setMessageSink(std::move(m_previous)); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    const QStringList& messages() const { return m_messages; }
    void clear() { m_messages.clear(); }

private:
    std::function<void(const QString&)> m_whileOpen;
    MessageSink m_previous;
    QStringList m_messages;
};

} // namespace velmora::test
