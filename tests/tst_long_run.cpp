// The long run: when its progress dialog comes up and what it says, how often the run
// handles pending events, how long a tick goes on answering a screen reader, what
// "Annulla" keeps, where the keyboard goes after the dialog, and the world of the runs the
// program makes. The run sees a clock and an event pump of the test's own, so that no case
// depends on how fast the machine is.
#include "messages/message_box.h"
#include "shell/activation.h"
#include "shell/application.h"
#include "shell/long_run.h"
#include "support.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

using namespace velmora;

namespace {

constexpr std::int64_t kMs = 1'000'000; // in nanoseconds
// The clock does not start at zero: the run measures from its own start.
constexpr std::int64_t kStartNs = 7'000 * kMs;

// What a run sees of the world in a test. The clock moves when the test moves it, and by a
// millisecond for each batch of events handled while the run answers questions; a batch
// holds a question while any are left.
struct FakeWorld {
    std::int64_t now = kStartNs;
    int clockReads = 0;
    int ticks = 0;   // times every pending event was handled
    int batches = 0; // batches handled in search of questions
    int questions = 0;
    bool assistiveTool = false;
    // What waits in the event queue at a tick.
    std::function<void()> atTick;

    void at(std::int64_t ms) { now = kStartNs + ms * kMs; }

    LongRun::World world()
    {
        return {
            [this] {
                ++clockReads;
                return now;
            },
            [this] {
                ++ticks;
                if (atTick)
                    atTick();
            },
            [this] {
                ++batches;
                now += kMs;
                if (questions == 0)
                    return false;
                --questions;
                return true;
            },
            [this] { return assistiveTool; },
        };
    }
};

QProgressDialog* progressDialog(QWidget& window)
{
    return window.findChild<QProgressDialog*>();
}

enum class Cancel { Annulla, CancelCall, CloseBox, Escape };

void cancelBy(Cancel how, QProgressDialog& dialog)
{
    switch (how) {
    case Cancel::Annulla:
        dialog.findChild<QPushButton*>()->click();
        break;
    case Cancel::CancelCall:
        dialog.cancel();
        break;
    case Cancel::CloseBox:
        dialog.close();
        break;
    case Cancel::Escape:
        QTest::keyClick(&dialog, Qt::Key_Escape);
        break;
    }
}

// A window whose activation draws a run long enough for the dialog, which is active
// before the run ends; cancelled by "Annulla" at the next tick if asked.
class RunningWindow : public FormWindow {
public:
    RunningWindow(test::StandAloneNavigation& navigation, bool cancels)
        : FormWindow(navigation, QStringLiteral("A"), Opens::Normal), m_navigation(navigation),
          m_cancels(cancels)
    {
        resize(300, 200);
    }
    void Form_Activate() override
    {
        ++activations;
        FakeWorld fake;
        fake.atTick = [&] {
            QCoreApplication::processEvents();
            if (m_cancels && fake.ticks == 2)
                cancelBy(Cancel::Annulla, *progressDialog(*this));
        };
        LongRun run(this, m_navigation.tracker, fake.world());
        fake.at(500);
        QVERIFY(run.keepGoing(4096, 1e9));
        dialogWasActive = QTest::qWaitForWindowActive(progressDialog(*this));
        fake.at(550);
        QCOMPARE(run.keepGoing(8192, 1e9), !m_cancels);
    }
    int activations = 0;
    bool dialogWasActive = false;

private:
    test::StandAloneNavigation& m_navigation;
    bool m_cancels;
};

} // namespace

Q_DECLARE_METATYPE(Cancel)

class LongRunTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void dialogComesUpAtHalfASecond_data();
    void dialogComesUpAtHalfASecond();
    void dialogSaysWhatIsGoingOn();
    void dialogShowsHowFarTheRunHasCome_data();
    void dialogShowsHowFarTheRunHasCome();
    void eventsAtMostEvery50Ms_data();
    void eventsAtMostEvery50Ms();
    void clockLookedAtEvery4096Steps_data();
    void clockLookedAtEvery4096Steps();
    void answeringKeepsToItsShareOfATick_data();
    void answeringKeepsToItsShareOfATick();
    void cancelKeepsWhatWasDone_data();
    void cancelKeepsWhatWasDone();
    void noActivationWhileTheDialogIsUp();
    void keyboardGoesBackToTheWindowWithTheDialog_data();
    void keyboardGoesBackToTheWindowWithTheDialog();
    void runsOfTheProgramSeeTheWorldPutInPlace();
};

void LongRunTest::initTestCase()
{
    setUpApplication(*qApp);
}

void LongRunTest::dialogComesUpAtHalfASecond_data()
{
    QTest::addColumn<qint64>("elapsedNs");
    QTest::addColumn<bool>("up");
    QTest::newRow("at the start") << qint64(0) << false;
    QTest::newRow("just before half a second") << qint64(499'999'999) << false;
    QTest::newRow("at half a second") << qint64(500'000'000) << true;
    QTest::newRow("well after") << qint64(3'000'000'000) << true;
}

void LongRunTest::dialogComesUpAtHalfASecond()
{
    QFETCH(qint64, elapsedNs);
    QFETCH(bool, up);
    QWidget window;
    ActivationTracker activation;
    FakeWorld fake;
    LongRun run(&window, activation, fake.world());
    fake.now = kStartNs + elapsedNs;
    QVERIFY(run.keepGoing(4096, 1e9));
    QCOMPARE(progressDialog(window) != nullptr, up);
    // The dialog's coming up is the first tick; before it no event is handled.
    QCOMPARE(fake.ticks, up ? 1 : 0);
}

void LongRunTest::dialogSaysWhatIsGoingOn()
{
    QWidget window;
    ActivationTracker activation;
    FakeWorld fake;
    auto run = std::make_unique<LongRun>(&window, activation, fake.world());
    fake.at(500);
    QVERIFY(run->keepGoing(4096, 1e9));
    QProgressDialog* dialog = progressDialog(window);
    QVERIFY(dialog);
    QCOMPARE(dialog->labelText(), QStringLiteral("Tracciamento della curva in corso..."));
    QPushButton* annulla = dialog->findChild<QPushButton*>();
    QVERIFY(annulla);
    QCOMPARE(annulla->text(), QStringLiteral("Annulla"));
    QCOMPARE(dialog->windowTitle(), QString::fromUtf16(kApplicationTitle));
    QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
    QVERIFY(dialog->isVisible());
    // The dialog goes with the run.
    run.reset();
    QVERIFY(!progressDialog(window));
}

void LongRunTest::dialogShowsHowFarTheRunHasCome_data()
{
    QTest::addColumn<double>("done");
    QTest::addColumn<double>("total");
    QTest::addColumn<int>("value");
    QTest::newRow("nothing done yet") << 0.0 << 8192.0 << 0;
    QTest::newRow("half") << 4096.0 << 8192.0 << 499;
    QTest::newRow("all") << 8192.0 << 8192.0 << 999;
    QTest::newRow("past the total") << 12288.0 << 8192.0 << 999;
    QTest::newRow("no total") << 0.0 << 0.0 << 0;
    QTest::newRow("a negative total") << 4096.0 << -8192.0 << 0;
}

void LongRunTest::dialogShowsHowFarTheRunHasCome()
{
    QFETCH(double, done);
    QFETCH(double, total);
    QFETCH(int, value);
    QWidget window;
    ActivationTracker activation;
    FakeWorld fake;
    LongRun run(&window, activation, fake.world());
    fake.at(500);
    QVERIFY(run.keepGoing(done, total));
    QVERIFY(progressDialog(window));
    QCOMPARE(progressDialog(window)->value(), value);
}

void LongRunTest::eventsAtMostEvery50Ms_data()
{
    // At each time (milliseconds since the start) the run checks the clock once; after
    // it, this many ticks have handled the pending events.
    QTest::addColumn<QList<int>>("checksAtMs");
    QTest::addColumn<QList<int>>("ticks");
    QTest::newRow("none before the dialog") << QList<int>{100, 300, 499} << QList<int>{0, 0, 0};
    QTest::newRow("every 50 ms") << QList<int>{500, 549, 550, 599, 600, 650}
                                 << QList<int>{1, 1, 2, 2, 3, 4};
    QTest::newRow("counted from the last tick")
        << QList<int>{500, 620, 660, 669, 670} << QList<int>{1, 2, 2, 2, 3};
    QTest::newRow("after a long step")
        << QList<int>{500, 2000, 2001, 2049, 2050} << QList<int>{1, 2, 2, 2, 3};
}

void LongRunTest::eventsAtMostEvery50Ms()
{
    QFETCH(QList<int>, checksAtMs);
    QFETCH(QList<int>, ticks);
    QWidget window;
    ActivationTracker activation;
    FakeWorld fake;
    LongRun run(&window, activation, fake.world());
    double step = 0;
    for (qsizetype i = 0; i < checksAtMs.size(); ++i) {
        step += 4096;
        fake.at(checksAtMs[i]);
        QVERIFY(run.keepGoing(step, 1e9));
        QCOMPARE(fake.ticks, ticks[i]);
    }
    // Without an assistive tool no batch is handled besides the ticks.
    QCOMPARE(fake.batches, 0);
}

void LongRunTest::clockLookedAtEvery4096Steps_data()
{
    QTest::addColumn<double>("step");
    QTest::addColumn<bool>("looks");
    QTest::newRow("step 0") << 0.0 << true;
    QTest::newRow("step 1") << 1.0 << false;
    QTest::newRow("step 4095") << 4095.0 << false;
    QTest::newRow("step 4096") << 4096.0 << true;
    QTest::newRow("step 4097") << 4097.0 << false;
    QTest::newRow("step 6144") << 6144.0 << false;
    QTest::newRow("step 12288") << 12288.0 << true;
    QTest::newRow("step 2^33") << 8589934592.0 << true;
    QTest::newRow("step 2^33 + 2048") << 8589936640.0 << false;
}

void LongRunTest::clockLookedAtEvery4096Steps()
{
    QFETCH(double, step);
    QFETCH(bool, looks);
    QWidget window;
    ActivationTracker activation;
    FakeWorld fake;
    LongRun run(&window, activation, fake.world());
    const int readsBefore = fake.clockReads;
    // Late enough for the dialog: a step that looks at the clock puts it up.
    fake.at(600);
    QVERIFY(run.keepGoing(step, 1e12));
    QCOMPARE(fake.clockReads > readsBefore, looks);
    QCOMPARE(progressDialog(window) != nullptr, looks);
}

void LongRunTest::answeringKeepsToItsShareOfATick_data()
{
    // Two ticks 50 ms apart; at each, a number of questions waits, one in each of the next
    // batches, each batch taking a millisecond. How many batches each tick handles: after
    // the last question it waits 2 ms for the next, 5 ms once a conversation is going on
    // (a question came after the first batch), and never goes on past 25 ms in all.
    QTest::addColumn<bool>("assistiveTool");
    QTest::addColumn<int>("firstQuestions");
    QTest::addColumn<int>("secondQuestions");
    QTest::addColumn<int>("firstBatches");
    QTest::addColumn<int>("secondBatches");
    QTest::newRow("no assistive tool") << false << 1000 << 1000 << 0 << 0;
    QTest::newRow("nobody asks") << true << 0 << 0 << 3 << 3;
    QTest::newRow("events left over from the tick") << true << 1 << 0 << 4 << 3;
    QTest::newRow("a reader reads the dialog") << true << 5 << 0 << 8 << 6;
    QTest::newRow("the conversation goes on") << true << 5 << 5 << 8 << 11;
    QTest::newRow("questions keep coming") << true << 2000 << 0 << 25 << 6;
    QTest::newRow("questions keep coming tick after tick") << true << 2000 << 2000 << 25 << 25;
    QTest::newRow("the last wait cut short") << true << 24 << 0 << 25 << 6;
}

void LongRunTest::answeringKeepsToItsShareOfATick()
{
    QFETCH(bool, assistiveTool);
    QFETCH(int, firstQuestions);
    QFETCH(int, secondQuestions);
    QFETCH(int, firstBatches);
    QFETCH(int, secondBatches);
    QWidget window;
    ActivationTracker activation;
    FakeWorld fake;
    fake.assistiveTool = assistiveTool;
    std::int64_t tickAt = 0;
    fake.atTick = [&] {
        fake.questions = fake.ticks == 1 ? firstQuestions : secondQuestions;
        tickAt = fake.now;
    };
    LongRun run(&window, activation, fake.world());

    fake.at(500);
    QVERIFY(run.keepGoing(4096, 1e9));
    QCOMPARE(fake.ticks, 1);
    const int batches = fake.batches;
    QVERIFY2(fake.now - tickAt <= 25 * kMs,
             qPrintable(QStringLiteral("the first tick answered for %1 ms")
                            .arg(double(fake.now - tickAt) / 1e6)));
    fake.now += 50 * kMs;
    QVERIFY(run.keepGoing(8192, 1e9));
    QCOMPARE(fake.ticks, 2);
    QVERIFY2(fake.now - tickAt <= 25 * kMs,
             qPrintable(QStringLiteral("the second tick answered for %1 ms")
                            .arg(double(fake.now - tickAt) / 1e6)));
    QCOMPARE(batches, firstBatches);
    QCOMPARE(fake.batches - batches, secondBatches);
}

void LongRunTest::cancelKeepsWhatWasDone_data()
{
    QTest::addColumn<Cancel>("how");
    QTest::newRow("Annulla") << Cancel::Annulla;
    QTest::newRow("cancel()") << Cancel::CancelCall;
    QTest::newRow("close box") << Cancel::CloseBox;
    QTest::newRow("Escape") << Cancel::Escape;
}

void LongRunTest::cancelKeepsWhatWasDone()
{
    QFETCH(Cancel, how);
    QWidget window;
    ActivationTracker activation;
    FakeWorld fake;
    // The user cancels at the second tick (the dialog comes up at the first).
    fake.atTick = [&] {
        if (fake.ticks == 2)
            cancelBy(how, *progressDialog(window));
    };
    std::vector<int> done;
    {
        LongRun run(&window, activation, fake.world());
        // A millisecond a step: the dialog comes up at step 4096, the next tick is at 8192.
        for (int step = 0; step < 100'000; ++step) {
            fake.at(step);
            if (!run.keepGoing(step, 100'000))
                break;
            done.push_back(step);
        }
        QVERIFY(run.cancelled());
        // Once cancelled, every step says so, whether it looks at the clock or not.
        QVERIFY(!run.keepGoing(8193, 100'000));
        QVERIFY(!run.keepGoing(12288, 100'000));
        QCOMPARE(fake.ticks, 2);
    }
    QCOMPARE(done.size(), std::size_t(8192));
    QCOMPARE(done.front(), 0);
    QCOMPARE(done.back(), 8191);
    QVERIFY(!progressDialog(window));
}

void LongRunTest::noActivationWhileTheDialogIsUp()
{
    test::StandAloneNavigation navigation;
    test::CountingWindow window(navigation, QStringLiteral("A"));
    test::CountingWindow other(navigation, QStringLiteral("B"));
    FakeWorld fake;
    {
        LongRun run(&window, navigation.tracker, fake.world());
        QVERIFY(run.keepGoing(0, 1e9));
        // Before the dialog, the windows' activations run as ever.
        navigation.tracker.windowActivated(other);
        QCOMPARE(other.activations, 1);
        fake.at(500);
        QVERIFY(run.keepGoing(4096, 1e9));
        QVERIFY(progressDialog(window));
        // While it is up an activation runs nothing and is forgotten.
        navigation.tracker.windowActivated(window);
        QCOMPARE(window.activations, 0);
        QCOMPARE(navigation.tracker.lastActive(), &other);
    }
    // The run is over: the next activation runs again.
    navigation.tracker.windowActivated(window);
    QCOMPARE(window.activations, 1);
}

void LongRunTest::keyboardGoesBackToTheWindowWithTheDialog_data()
{
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("the run ends") << false;
    // "Annulla" hides the dialog before the run is over.
    QTest::newRow("Annulla") << true;
}

void LongRunTest::keyboardGoesBackToTheWindowWithTheDialog()
{
    // A run drawn by the window's activation, as the plot's is: the dialog goes while the
    // activation is still being handled. With no window manager to hand the keyboard back,
    // the window stayed inactive after it: keys went nowhere until the user clicked it.
    QFETCH(bool, cancelled);
    test::StandAloneNavigation navigation;
    RunningWindow window(navigation, cancelled);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitFor([&] { return window.dialogWasActive; }));
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Coming back to the window it left is no new activation.
    QCOMPARE(window.activations, 1);
}

void LongRunTest::runsOfTheProgramSeeTheWorldPutInPlace()
{
    // A run made without a world of its own, as the windows make theirs, sees the one put in
    // place, until the previous one is put back.
    QWidget window;
    ActivationTracker activation;
    FakeWorld fake;
    LongRun::World previous = LongRun::setProgramWorld(fake.world());
    // Whatever fails below, no later run sees this world once it has gone.
    const auto liveAgain = qScopeGuard([] { LongRun::setProgramWorld({}); });
    // Until then the program's runs saw the live world.
    QVERIFY(!previous.nanoseconds);
    {
        LongRun run(&window, activation);
        fake.at(499);
        QVERIFY(run.keepGoing(4096, 1e9));
        QVERIFY(!progressDialog(window));
        fake.at(500);
        QVERIFY(run.keepGoing(8192, 1e9));
        QVERIFY(progressDialog(window));
        QCOMPARE(fake.ticks, 1);
    }
    // Each run sees the world as it is: a second one starts on the clock where it stands.
    {
        LongRun run(&window, activation);
        fake.at(999);
        QVERIFY(run.keepGoing(4096, 1e9));
        QVERIFY(!progressDialog(window));
    }
    const LongRun::World replaced = LongRun::setProgramWorld(std::move(previous));
    QVERIFY(replaced.nanoseconds);
    const int reads = fake.clockReads;
    {
        LongRun run(&window, activation);
        QVERIFY(run.keepGoing(4096, 1e9));
    }
    QCOMPARE(fake.clockReads, reads);
    QCOMPARE(fake.ticks, 1);
}

QTEST_MAIN(LongRunTest)
#include "tst_long_run.moc"
