// The construction played: a blend run made again over the figure as it was before it, dot
// by dot, and the pace of its play, stepped by a clock the test holds.

#include "construction/play_pace.h"
#include "construction/run_replay.h"
#include "curves/plot_drawing.h"
#include "figure/drawing_records.h"

#include <QTest>

#include <cstdint>
#include <vector>

using namespace velmora::plot;
using velmora::Surface;

namespace {

// Figures and replays share this background and kArea, since their images are compared whole.
constexpr QRgb kGrey = 0xffefefef;
const QSize kArea(420, 240);

// A figure drawn as the plot draws it: the axes and the curves of an activation, then blend
// runs, each recorded with the state it was drawn in.
struct Figure {
    Surface surface{kArea};
    // In drawing order. A copy taken before a run() is what a replay is given as the figure's
    // past.
    std::vector<PlotRecord> records;
    // The colour index: run() moves it on by one before drawing, and curves() draws with it as it
    // stands.
    std::int16_t Miocolor = 0;
    // Set by curves() and read by run(), so curves() has to come first.
    PlotFrame frame;

    Figure() { surface.setBackground(kGrey); }

    void curves(double incr)
    {
        // Taken before the axes are drawn, so that the record holds the state the drawing started
        // from, not the one it left.
        const velmora::DrawingState state = surface.drawingState();
        frame = drawAxes(surface, incr, 30, 20);
        const CurveConstants k{15, 10, 10, 30, 20, degreeFactor()};
        drawCurves(surface, k, frame, Miocolor);
        records.push_back(FrameRecord{state, incr, k, Miocolor});
    }
    // A run of CALCOLA: the index moves on first.
    BlendRecord run(BlendConstants c, bool levelLines)
    {
        Miocolor = static_cast<std::int16_t>(Miocolor + 1);
        const velmora::DrawingState state = surface.drawingState();
        // Read after the index has moved on and before the run draws, so a replay can start from
        // the same index whatever the call does to Miocolor.
        const std::int16_t first = Miocolor;
        DrawnSteps drawn;
        const BlendDrawn end =
            drawBlendRun(surface, c, frame, levelLines, Miocolor, [&](const BlendStep& step) {
                // Steps that draw no dot are noted by their k, which lets the record's count stand
                // for drawn dots rather than for steps.
                if (step.end != StepEnd::Drawn)
                    drawn.skipped(step.k);
                return true;
            });
        drawn.finish(end.end.steps);
        BlendRecord record{state, c, frame, levelLines, first, end.end.steps, {}, drawn};
        records.push_back(record);
        // The record is returned as well as stored, so a test can hand the run to a replay apart
        // from the records before it.
        return record;
    }
};

BlendConstants defaults()
{
    return {15, 10, 10, 170, 75, 250, 30, 20, degreeFactor()};
}
BlendConstants outside()
{
    return {25, 8, 20, 60, -100, 400, 30, 20, degreeFactor()};
}

// The figure before the run with the run's first dots drawn over it, as a straight run that
// stops there draws them.
QImage drawnUpTo(Figure& before, const BlendRecord& run, std::uint64_t dots)
{
    // A local copy, as the run is const and its record must keep the index it began with.
    std::int16_t colour = run.firstColour;
    std::uint64_t drawn = 0;
    // The figure's own drawing has left the surface in another state. The run has to start from
    // the one recorded with it for its dots to match.
    before.surface.begin(run.state);
    drawBlendRun(before.surface, run.constants, run.frame, run.levelLines, colour,
                 [&](const BlendStep& step) {
                     // A step without a dot passes uncounted, so gaps in the run don't use up the
                     // number asked for.
                     if (step.end != StepEnd::Drawn)
                         return true;
                     // Returning false stops the run before this dot is drawn. With dots at 5 the
                     // counter reads 0 to 4 for the five dots let through, and the sixth finds 5 <
                     // 5 false. With 0 the first dot is already refused.
                     return drawn++ < dots;
                 });
    return before.surface.image();
}

} // namespace

class ConstructionTest : public QObject {
    Q_OBJECT
private slots:
    void replayUpToADot_data();
    void replayUpToADot();
    void replayGoesBackAndForth();
    void beforeKeepsWhatTheLatestRunCovers();
    void speedsOfTheLadder_data();
    void speedsOfTheLadder();
    void playInTime();
};

void ConstructionTest::replayUpToADot_data()
{
    QTest::addColumn<bool>("second");
    QTest::addColumn<bool>("levelLines");
    QTest::addColumn<int>("outsideFirst");
    // Qt Test wants the streamed values to have exactly the column's type, hence the ull on the
    // numbers in the rows.
    QTest::addColumn<qulonglong>("dots");
    QTest::newRow("the first dot") << false << false << 0 << 1ull;
    QTest::newRow("the fifth, with its level line") << false << true << 0 << 5ull;
    QTest::newRow("half the run, with level lines") << false << true << 0 << 86ull;
    QTest::newRow("the whole run") << false << true << 0 << 171ull;
    // Both flags set: the same constants are run twice, the second time with the index moved on,
    // and 40 dots of the second run are asked for.
    QTest::newRow("over an earlier run, past its gaps") << true << true << 1 << 40ull;
    QTest::newRow("none yet") << false << false << 0 << 0ull;
}

void ConstructionTest::replayUpToADot()
{
    QFETCH(bool, second);
    QFETCH(bool, levelLines);
    QFETCH(int, outsideFirst);
    QFETCH(qulonglong, dots);
    Figure figure;
    figure.curves(0.55);
    if (outsideFirst)
        figure.run(outside(), false);
    // Copied before the run below, which appends its own record. The replay must get the past
    // without the run it plays.
    const std::vector<PlotRecord> before = figure.records;
    const BlendRecord run = figure.run(second ? outside() : defaults(), levelLines);
    const QImage after = figure.surface.image();

    std::optional<RunReplay> replay =
        RunReplay::make(kArea, 1.0, kGrey, before, run, [](double, double) { return true; });
    // make() can come back empty, and a failed check leaves the test before the optional is
    // dereferenced.
    QVERIFY(replay);
    replay->showDots(dots);
    // Asking for more dots than the run drew shows them all, so the count stops at the run's own.
    QCOMPARE(replay->shown(), std::min<std::uint64_t>(dots, run.drawn.count()));

    // Built afresh by the same calls, because the first figure already has the whole run on it.
    Figure expected;
    expected.curves(0.55);
    if (outsideFirst)
        expected.run(outside(), false);
    const QImage upTo = drawnUpTo(expected, run, dots);
    QCOMPARE(replay->surface().image(), upTo);
    if (dots >= run.drawn.count())
        QCOMPARE(replay->surface().image(), after);
}

void ConstructionTest::replayGoesBackAndForth()
{
    Figure figure;
    figure.curves(0.55);
    const std::vector<PlotRecord> before = figure.records;
    // Kept from the figure itself, as a reference that owes nothing to the replay.
    const QImage beforeImage = figure.surface.image();
    const BlendRecord run = figure.run(outside(), true);
    std::optional<RunReplay> replay =
        RunReplay::make(kArea, 1.0, kGrey, before, run, [](double, double) { return true; });
    QVERIFY(replay);
    QCOMPARE(replay->before(), beforeImage);
    // Forward in pieces, back, and forward again end where one straight run ends.
    for (std::uint64_t dots : {3ull, 17ull, 20ull, 9ull, 0ull, 23ull, 60ull})
        replay->showDots(dots);
    Figure expected;
    expected.curves(0.55);
    QCOMPARE(replay->surface().image(), drawnUpTo(expected, run, 60));
    // Going back to no dots has to give the earlier figure pixel for pixel, with nothing left from
    // the 60 dots shown.
    replay->showDots(0);
    QCOMPARE(replay->surface().image(), beforeImage);
}

void ConstructionTest::beforeKeepsWhatTheLatestRunCovers()
{
    // Level lines drawn over the same run cover its dots: the figure before them still
    // shows those dots, in the earlier run's colour.
    velmora::DrawingRecords<PlotRecord, 2> records;
    Figure figure;
    figure.curves(0.55);
    records.add(figure.records.back());
    records.add(figure.run(defaults(), false));
    for (int i = 0; i < 3; ++i) {
        figure.curves(0.55);
        records.add(figure.records.back());
    }
    const BlendRecord last = figure.run(defaults(), true);
    records.add(last);
    // Three activations lie between the two runs, yet the records given back must still include
    // the first run, or its dots would be missing from the replay's earlier figure.
    const std::vector<PlotRecord> before = records.drawnBeforeLatest();
    std::optional<RunReplay> replay =
        RunReplay::make(kArea, 1.0, kGrey, before, last, [](double, double) { return true; });
    QVERIFY(replay);
    Figure again;
    again.curves(0.55);
    again.run(defaults(), false);
    for (int i = 0; i < 3; ++i)
        again.curves(0.55);
    QCOMPARE(replay->before(), again.surface.image());
    // Guards the comparison above: had the last run changed no pixel, a replay that wrongly
    // included it would pass too.
    QVERIFY(replay->before() != figure.surface.image());
}

void ConstructionTest::speedsOfTheLadder_data()
{
    QTest::addColumn<qulonglong>("dots");
    QTest::addColumn<QList<double>>("speeds");
    QTest::newRow("the defaults' 171 dots: up to 200 a second")
        << 171ull << QList<double>{1, 2, 5, 10, 20, 50, 100, 200};
    QTest::newRow("one dot") << 1ull << QList<double>{1, 2, 5, 10, 20, 50, 100, 200};
    QTest::newRow("twelve thousand dots, in a minute at 200")
        << 12000ull << QList<double>{1, 2, 5, 10, 20, 50, 100, 200};
    // In a minute 200 a second gives 12000 dots, one too few, so the ladder gains its next speed.
    QTest::newRow("twelve thousand and one: up to 500")
        << 12001ull << QList<double>{1, 2, 5, 10, 20, 50, 100, 200, 500};
    // 10000 a second gives 600000 dots in a minute, which is short of 1000001, while 20000 gives
    // 1200000.
    QTest::newRow("a million dots, in a minute at 20000")
        << 1000001ull
        << QList<double>{1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
}

void ConstructionTest::speedsOfTheLadder()
{
    QFETCH(qulonglong, dots);
    QFETCH(QList<double>, speeds);
    const std::vector<double> ladder = playSpeeds(dots);
    QCOMPARE(QList<double>(ladder.begin(), ladder.end()), speeds);
    // At either end of the ladder a further move stays where it is.
    QCOMPARE(nextSpeed(speeds.front(), -1, dots), speeds.front());
    QCOMPARE(nextSpeed(speeds.back(), 1, dots), speeds.back());
    // For 1000 dots the ladder ends at 200. 3 is closer to 2 than to 5, 4 is closer to 5, and a
    // huge speed falls to the top.
    QCOMPARE(nearestSpeed(3, 1000), 2.0);
    QCOMPARE(nearestSpeed(4, 1000), 5.0);
    QCOMPARE(nearestSpeed(1e9, 1000), 200.0);
}

void ConstructionTest::playInTime()
{
    constexpr std::int64_t second = 1'000'000'000;
    PlayProgress play(171, 20, 5 * second);
    // The first dot shows at the very start. At 20 a second another follows every 50 ms, so one
    // second later 1 + 20 = 21 are shown.
    QCOMPARE(play.shownAt(5 * second), 1ull);
    QCOMPARE(play.shownAt(5 * second + second / 20 - 1), 1ull);
    QCOMPARE(play.shownAt(5 * second + second / 20), 2ull);
    QCOMPARE(play.shownAt(6 * second), 21ull);
    // Paused at 21 it stands, steps by hand, and goes on from there.
    play.pause(6 * second + second / 40);
    QCOMPARE(play.shownAt(60 * second), 21ull);
    // By hand from 21: 22, 23, then back to 22, however much time passes while paused.
    play.step(1);
    play.step(1);
    play.step(-1);
    QCOMPARE(play.shownAt(60 * second), 22ull);
    for (int i = 0; i < 30; ++i)
        play.step(-1);
    // Thirty steps back from 22 stop at the first dot, not at none.
    QCOMPARE(play.shownAt(60 * second), 1ull);
    play.step(21);
    // The play counts on from the time of resuming, so the 94 seconds or so of pause add no dots.
    play.resume(100 * second);
    QCOMPARE(play.shownAt(100 * second), 22ull);
    // Twice as fast from here.
    play.setSpeed(40, 101 * second);
    // The second since resuming ran at the old speed, 22 + 20 = 42. The new speed counts from
    // there, giving 42 + 40 = 82 a second later.
    QCOMPARE(play.shownAt(101 * second), 42ull);
    QCOMPARE(play.shownAt(102 * second), 82ull);
    QVERIFY(!play.endedAt(102 * second));
    // The 171st dot shows for its step's time, then the play ends.
    const std::int64_t last = 101 * second + (171 - 42) * second / 40 + 1;
    // From 42, the 129 dots left take 3.225 s at 40 a second. The extra nanosecond puts the time
    // just past the moment the last dot appears.
    QCOMPARE(play.shownAt(last), 171ull);
    QVERIFY(!play.endedAt(last));
    QVERIFY(play.endedAt(last + second / 40));
}

QTEST_MAIN(ConstructionTest)
#include "tst_construction.moc"
