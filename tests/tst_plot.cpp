// The plot's geometry without a window: the frame, the angle loop of the ellipse and the
// parabola, the blend steps and the cadence of the level lines; the shape of a run and
// where the curves meet; and the walk along a run's drawn dots, with the words each step
// is told in.
#include "curves/curves.h"
#include "explore/curve_words.h"
#include "explore/meetings.h"
#include "explore/plot_description.h"
#include "explore/run_shape.h"
#include "explore/walk.h"
#include "words_support.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <cmath>
#include <limits>
#include <vector>

using namespace velmora::plot;
using velmora::heightFor;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double k2p53 = 9007199254740992.0;

// The initial constants of the entry window with O' at (30, 20).
BlendConstants defaults()
{
    return {15, 10, 10, 170, 75, 250, 30, 20, degreeFactor()};
}

// The frame of an Incr of 0.75: a scale of 150 x 112.5.
PlotFrame frame075()
{
    return PlotFrame::forScale(150, heightFor(150, 0.75));
}

struct RecordedCurves {
    std::vector<Point> ellipse;
    std::vector<Point> parabola;
    // The ellipse dot each parabola dot follows (its pass).
    std::vector<std::size_t> parabolaAfter;
    void ellipseDot(Point p) { ellipse.push_back(p); }
    void parabolaDot(Point p)
    {
        parabola.push_back(p);
        parabolaAfter.push_back(ellipse.size());
    }
};

RecordedCurves curves(const CurveConstants& constants, const PlotFrame& frame)
{
    RecordedCurves recorded;
    traceCurves(constants, frame, recorded);
    return recorded;
}

std::vector<BlendStep> blend(const BlendConstants& constants, const PlotFrame& frame,
                             double* lastE1 = nullptr)
{
    std::vector<BlendStep> steps;
    const double E1 =
        traceBlend(constants, frame, [&](const BlendStep& s) { steps.push_back(s); }).E1;
    if (lastE1)
        *lastE1 = E1;
    return steps;
}

// A run as the window records it, with the steps of it that drew a dot.
BlendRecord recordedRun(const BlendConstants& c, const PlotFrame& frame)
{
    DrawnSteps drawn;
    const std::uint64_t steps = traceBlend(c, frame, [&](const BlendStep& s) {
                                    if (s.end != StepEnd::Drawn)
                                        drawn.skipped(s.k);
                                }).steps;
    drawn.finish(steps);
    return {{}, c, frame, false, 0, steps, {2, drawn.count(), 0, 3, false, 1}, drawn};
}

Conic ellipse(double Va, double Vb, const PlotFrame& frame = frame075())
{
    return {CurveKind::Ellipse, {Va, Vb, 10, 30, 20, degreeFactor()}, frame};
}

Conic parabola(double Vc, double OX, double OY, const PlotFrame& frame = frame075())
{
    return {CurveKind::Parabola, {15, 10, Vc, OX, OY, degreeFactor()}, frame};
}

using velmora::test::repeatedPhrase;

int countEnds(const std::vector<BlendStep>& steps, StepEnd end)
{
    return static_cast<int>(std::count_if(steps.begin(), steps.end(),
                                          [end](const BlendStep& s) { return s.end == end; }));
}

} // namespace

class PlotGeometryTest : public QObject {
    Q_OBJECT
private slots:
    void degreeFactorAndFrame();
    void frameTest_data();
    void frameTest();
    void positionsRoundToSingle();
    void angleLoopWithTheInitialValues();
    void angleLoopEdges();
    void stepCounter_data();
    void stepCounter();
    void blendWithTheInitialValues();
    void blendLoopEdges_data();
    void blendLoopEdges();
    void blendStepValues();
    void levelLineCadence_data();
    void levelLineCadence();
    void levelLinesFollowDrawnDots();

    void stepComputedAlone_data();
    void stepComputedAlone();
    void everyStepComputedAlone_data();
    void everyStepComputedAlone();
    void repeatedSumIsTheLoop_data();
    void repeatedSumIsTheLoop();
    void drawnStepsInStretches();
    void walkMoves_data();
    void walkMoves();
    void walkStepText_data();
    void walkStepText();
    void walkCues_data();
    void walkCues();
    void switchLanding_data();
    void switchLanding();
    void jumpsOfLongRuns();
    void descriptionOfManyDrawings();
    void recordsStayShortAndTellEveryDrawing();

    void runShape_data();
    void runShape();
    void summarySentences_data();
    void summarySentences();
    void distanceToConics_data();
    void distanceToConics();
    void curveDotWording_data();
    void curveDotWording();
    void repeatedPhrasesAreFound();
    void meetingPoints_data();
    void meetingPoints();
    void runMeetingPoints_data();
    void runMeetingPoints();
    void meetingDotsOfTheWalk_data();
    void meetingDotsOfTheWalk();
    void meetingDotsOfALongRun();
    void meetingCue_data();
    void meetingCue();
    void polynomialRoots_data();
    void polynomialRoots();
    void medianStepOfLongCurves();
    void shapeOfLongRuns_data();
    void shapeOfLongRuns();
};

void PlotGeometryTest::degreeFactorAndFrame()
{
    QCOMPARE(degreeFactor(), static_cast<float>(3.1415927 / 180));
    // In single precision the factor makes sin 90 fall just short of 1.
    QVERIFY(std::sin(degreeFactor() * 90.0) < 1.0);

    const PlotFrame frame = frame075();
    QCOMPARE(frame.CX, 75.0f);
    QCOMPARE(frame.CY, 56.25f);
    QCOMPARE(PlotFrame::forScale(150, heightFor(150, 0.55)).CY, 41.25f);
    // The height is the product in double, rounded once to single.
    QCOMPARE(heightFor(150, 0.51 + 7 * 0.02), 97.5f);
}

void PlotGeometryTest::frameTest_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("inside");
    QTest::newRow("centre") << 0.0 << 0.0 << true;
    QTest::newRow("right edge") << 75.0 << 0.0 << true;
    QTest::newRow("left edge") << -75.0 << 0.0 << true;
    QTest::newRow("top and bottom edge corner") << 75.0 << -56.25 << true;
    QTest::newRow("just beyond x") << std::nextafter(75.0, 100.0) << 0.0 << false;
    QTest::newRow("just beyond y") << 0.0 << std::nextafter(56.25, 100.0) << false;
    QTest::newRow("NaN x") << kNaN << 0.0 << false;
    QTest::newRow("NaN y") << 0.0 << kNaN << false;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 0.0 << false;
}

void PlotGeometryTest::frameTest()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, inside);
    QCOMPARE(frame075().contains({x, y}), inside);
}

void PlotGeometryTest::positionsRoundToSingle()
{
    const PlotFrame frame = frame075();
    QCOMPARE(frame.toDrawing({15, 0}), (Position{90, 56.25f}));
    QCOMPARE(frame.toDrawing({0.1, 0.1}), (Position{static_cast<float>(75.1), 56.15f}));
    // Far beyond single precision a position is infinite (never drawn), not undefined.
    const Position far = frame.toDrawing({1e300, -1e300});
    QVERIFY(std::isinf(far.x) && far.x > 0);
    QVERIFY(std::isinf(far.y) && far.y > 0);
    QCOMPARE(toSingle(-1e40), -std::numeric_limits<float>::infinity());
    QCOMPARE(toSingle(std::numeric_limits<float>::max()), std::numeric_limits<float>::max());
    QVERIFY(std::isnan(toSingle(kNaN)));
    QCOMPARE(axisThroughOriginX(frame, 30), 105.0f);
    QCOMPARE(axisThroughOriginY(frame, 20), 36.25f);
}

void PlotGeometryTest::angleLoopWithTheInitialValues()
{
    const PlotFrame frame = frame075();
    const RecordedCurves r = curves({15, 10, 10, 30, 20, degreeFactor()}, frame);

    // The whole ellipse is inside: one dot for each of the 3600 passes, from (15, 0).
    QCOMPARE(r.ellipse.size(), std::size_t(3600));
    QCOMPARE(frame.toDrawing(r.ellipse.front()), (Position{90, 56.25f}));
    // The angle is a repeated sum: the 901st pass is at 89.99999999999916, not at 90.
    QCOMPARE(r.ellipse[900], ellipsePoint(15, 10, 89.99999999999916, degreeFactor()));
    QVERIFY(r.ellipse[900] != ellipsePoint(15, 10, 90, degreeFactor()));

    // No parabola dot at θ = 0, none near it (far outside), and every one inside.
    QVERIFY(!parabolaPoint(10, 30, 20, 0, degreeFactor()));
    QVERIFY(!r.parabola.empty());
    QVERIFY(r.parabolaAfter.front() > 1);
    for (const Point& p : r.parabola)
        QVERIFY(frame.contains(p));
    // The vertex (θ near 180, the 1801st pass) at (OX - p/2, OY).
    const auto vertex = std::find(r.parabolaAfter.begin(), r.parabolaAfter.end(), 1801);
    QVERIFY(vertex != r.parabolaAfter.end());
    QCOMPARE(frame.toDrawing(r.parabola[std::size_t(vertex - r.parabolaAfter.begin())]),
             (Position{100, 36.25f}));
}

void PlotGeometryTest::angleLoopEdges()
{
    const float P1 = degreeFactor();
    // An ellipse taller than the frame (b = 45, Incr 0.55): its dots above and below the
    // frame are missing, and with them the parabola dots of the same angles.
    const PlotFrame low = PlotFrame::forScale(150, heightFor(150, 0.55));
    const RecordedCurves tall = curves({15, 45, 10, 30, 20, P1}, low);
    QVERIFY(tall.ellipse.size() < 3600);
    for (const Point& p : tall.ellipse)
        QVERIFY(std::abs(p.y) <= 41.25);
    std::size_t shown = 0;
    std::size_t insideFrame = 0;
    for (double theta = 0; theta <= 360; theta += 0.1) {
        const auto p = parabolaPoint(10, 30, 20, theta, P1);
        if (p && low.contains(*p)) {
            ++insideFrame;
            if (low.contains(ellipsePoint(15, 45, theta, P1)))
                ++shown;
        }
    }
    QCOMPARE(tall.parabola.size(), shown);
    QVERIFY(shown < insideFrame);

    // p < 0 opens to the left: no dot to the right of the vertex at OX - p/2 = 35.
    for (const Point& p : curves({15, 10, -10, 30, 20, P1}, frame075()).parabola)
        QVERIFY(p.x <= 35 + 1e-9);
    // p = 0 collapses onto O'.
    const RecordedCurves point = curves({15, 10, 0, 30, 20, P1}, frame075());
    QVERIFY(!point.parabola.empty());
    for (const Point& p : point.parabola)
        QCOMPARE(p, (Point{30, 20}));
    // ...and is not drawn at all when O' lies outside the frame.
    QVERIFY(curves({15, 10, 0, 100, 20, P1}, frame075()).parabola.empty());
    // a = 0: the ellipse is the vertical segment about the centre.
    for (const Point& p : curves({0, 10, 10, 30, 20, P1}, frame075()).ellipse)
        QVERIFY(p.x == 0 && std::abs(p.y) <= 10);
}

void PlotGeometryTest::stepCounter_data()
{
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("last");
    QTest::addColumn<std::vector<double>>("steps");
    QTest::newRow("negative end: no step") << 0.0 << -1.0 << std::vector<double>{};
    QTest::newRow("between 0 and 1: k = 0 only") << 0.0 << 0.5 << std::vector<double>{0};
    QTest::newRow("1: two steps") << 0.0 << 1.0 << std::vector<double>{0, 1};
    QTest::newRow("fraction: up to the whole number below")
        << 0.0 << 3.5 << std::vector<double>{0, 1, 2, 3};
    QTest::newRow("NaN end: no step") << 0.0 << kNaN << std::vector<double>{};
    // Past 2^53 adding one no longer moves a double: the steps stop there.
    QTest::newRow("counter stops advancing")
        << k2p53 - 2 << 1e300 << std::vector<double>{k2p53 - 2, k2p53 - 1, k2p53};
    QTest::newRow("infinite end stops too")
        << k2p53 << std::numeric_limits<double>::infinity() << std::vector<double>{k2p53};
}

void PlotGeometryTest::stepCounter()
{
    QFETCH(double, first);
    QFETCH(double, last);
    QFETCH(std::vector<double>, steps);
    std::vector<double> seen;
    const std::uint64_t taken = forEachStep(first, last, [&](double k) { seen.push_back(k); });
    QCOMPARE(seen, steps);
    QCOMPARE(taken, std::uint64_t(steps.size()));
    // A step that ends the run is not counted: the third here.
    seen.clear();
    const std::uint64_t beforeTheEnd = forEachStep(first, last, [&](double k) {
        seen.push_back(k);
        return seen.size() < 3;
    });
    QCOMPARE(beforeTheEnd, std::uint64_t(std::min<std::size_t>(steps.size(), 2)));
}

void PlotGeometryTest::blendWithTheInitialValues()
{
    const BlendConstants c = defaults();
    QCOMPARE(c.EDIF(), 90.0 / 170);
    QCOMPARE(c.DIF(), 175.0 / 170);
    double lastE1 = 0;
    const std::vector<BlendStep> steps = blend(c, frame075(), &lastE1);
    QCOMPARE(steps.size(), std::size_t(171));
    QCOMPARE(countEnds(steps, StepEnd::Drawn), 171);

    double E1 = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const BlendStep& s = steps[i];
        QCOMPARE(s.k, double(i));
        E1 += 90.0 / 170; // the weight angle is summed pass by pass
        QVERIFY(s.E1 == E1);
        QVERIFY(s.beta == 75 + 175.0 / 170 * double(i));
        QCOMPARE(s.ellipse, ellipsePoint(15, 10, double(i), c.P1));
        // The blend point lies on the segment from the ellipse point to the parabola point.
        const double cross = (s.parabola.x - s.ellipse.x) * (s.blend.y - s.ellipse.y) -
                             (s.parabola.y - s.ellipse.y) * (s.blend.x - s.ellipse.x);
        QVERIFY(std::abs(cross) < 1e-9);
        QVERIFY(s.t > 0 && s.t <= 1);
    }
    QCOMPARE(lastE1, E1);
    // The first weight is sin(90/170 degrees); the last falls back to cos(90/170 degrees).
    QVERIFY(std::abs(steps.front().t - std::sin(M_PI / 2 / 170)) < 1e-7);
    QVERIFY(std::abs(steps.back().t - std::cos(M_PI / 2 / 170)) < 1e-7);
    QVERIFY(std::abs(steps[169].t - 1) < 1e-12);
    // The last parabola angle is BETAn within the rounding of the step.
    QVERIFY(std::abs(steps.back().beta - 250) < 1e-12);
}

void PlotGeometryTest::blendLoopEdges_data()
{
    QTest::addColumn<double>("AF0");
    QTest::addColumn<double>("AF1");
    QTest::addColumn<double>("AFn");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("noParabola");
    QTest::addColumn<int>("drawn");
    QTest::addColumn<bool>("wideFrame");
    QTest::newRow("negative BETA0: no pass") << -5.0 << 75.0 << 250.0 << 0 << 0 << 0 << false;
    QTest::newRow("fractional BETA0 10.5") << 10.5 << 75.0 << 250.0 << 11 << 0 << 11 << false;
    QTest::newRow("BETA0 0.5: one pass") << 0.5 << 75.0 << 250.0 << 1 << 0 << 1 << false;
    QTest::newRow("BETA0 1: two passes") << 1.0 << 75.0 << 250.0 << 2 << 0 << 2 << false;
    QTest::newRow("BETA1 = BETAn") << 20.0 << 120.0 << 120.0 << 21 << 0 << 21 << false;
    QTest::newRow("BETA1 = BETAn = 0: no parabola") << 20.0 << 0.0 << 0.0 << 21 << 21 << 0 << false;
    QTest::newRow("β exactly 0 at k = 10") << 20.0 << -10.0 << 10.0 << 21 << 1 << 20 << true;
}

void PlotGeometryTest::blendLoopEdges()
{
    QFETCH(double, AF0);
    QFETCH(double, AF1);
    QFETCH(double, AFn);
    QFETCH(int, steps);
    QFETCH(int, noParabola);
    QFETCH(int, drawn);
    QFETCH(bool, wideFrame);
    BlendConstants c = defaults();
    c.AF0 = AF0;
    c.AF1 = AF1;
    c.AFn = AFn;
    double lastE1 = -1;
    const std::vector<BlendStep> run =
        blend(c, wideFrame ? PlotFrame{1e6, 1e6} : frame075(), &lastE1);
    QCOMPARE(int(run.size()), steps);
    QCOMPARE(countEnds(run, StepEnd::NoParabola), noParabola);
    QCOMPARE(countEnds(run, StepEnd::Drawn), drawn);
    QCOMPARE(countEnds(run, StepEnd::OutsideFrame), steps - noParabola - drawn);
    if (run.empty())
        QCOMPARE(lastE1, 0.0);
    // The weight angle advances in every pass, also in one without a parabola point.
    double E1 = 0;
    for (const BlendStep& s : run) {
        E1 += 90.0 / AF0;
        QVERIFY(s.E1 == E1);
        if (s.end == StepEnd::NoParabola) {
            QCOMPARE(std::cos(c.P1 * s.beta), 1.0);
            QVERIFY(std::isnan(s.blend.x));
        }
    }
}

void PlotGeometryTest::blendStepValues()
{
    const float P1 = degreeFactor();
    const auto near = [](Point a, Point b, double tolerance) {
        return std::abs(a.x - b.x) < tolerance && std::abs(a.y - b.y) < tolerance;
    };

    BlendConstants c = defaults();
    c.AF0 = 10.5;
    std::vector<BlendStep> run = blend(c, frame075());
    QCOMPARE(run.back().beta, 75 + 175 / 10.5 * 10);
    QVERIFY(std::abs(run.back().t - std::sin(P1 * (11 * 90 / 10.5))) < 1e-12);

    c.AF0 = 0.5;
    run = blend(c, frame075());
    QCOMPARE(run.front().ellipse, (Point{15, 0}));
    QCOMPARE(run.front().beta, 75.0);
    QCOMPARE(run.front().E1, 180.0);

    // BETA0 1: the first blend point is the parabola point of BETA1, the second the
    // ellipse point at 1 degree, each within the precision of the degree factor.
    c.AF0 = 1;
    run = blend(c, frame075());
    QCOMPARE(run[0].E1, 90.0);
    // The parabola point of 75 degrees about O' (30, 20) with p 10, and the ellipse point
    // of 1 degree.
    QVERIFY(near(run[0].blend, Point{33.49198204037754, 33.032253865220355}, 1e-9));
    QCOMPARE(run[1].E1, 180.0);
    QVERIFY(near(run[1].blend, Point{14.997715427381262, 0.17452406302104498}, 1e-5));

    // BETA1 = BETAn: every step has the one parabola point.
    c.AF0 = 20;
    c.AF1 = c.AFn = 120;
    run = blend(c, frame075());
    QCOMPARE(c.DIF(), 0.0);
    for (const BlendStep& s : run)
        QCOMPARE(s.parabola, run.front().parabola);

    // β exactly 0 at k = 10: that step has no parabola point; the next step's weight
    // angle has still moved on by two steps from the one before.
    c.AF1 = -10;
    c.AFn = 10;
    run = blend(c, {1e6, 1e6});
    QCOMPARE(run[10].beta, 0.0);
    QCOMPARE(run[10].end, StepEnd::NoParabola);
    QCOMPARE(run[11].E1, run[9].E1 + 90.0 / 20 + 90.0 / 20);
    QCOMPARE(run[11].end, StepEnd::Drawn);
}

void PlotGeometryTest::levelLineCadence_data()
{
    QTest::addColumn<int>("dots");
    QTest::addColumn<std::vector<int>>("lines");
    QTest::newRow("four dots: no line") << 4 << std::vector<int>{};
    QTest::newRow("the fifth dot") << 5 << std::vector<int>{5};
    QTest::newRow("every fifth") << 16 << std::vector<int>{5, 10, 15};
}

void PlotGeometryTest::levelLineCadence()
{
    QFETCH(int, dots);
    QFETCH(std::vector<int>, lines);
    LevelLineCadence cadence;
    std::vector<int> seen;
    for (int dot = 1; dot <= dots; ++dot)
        if (cadence.atDrawnDot())
            seen.push_back(dot);
    QCOMPARE(seen, lines);
}

void PlotGeometryTest::levelLinesFollowDrawnDots()
{
    const auto lineSteps = [](const BlendConstants& c, const PlotFrame& frame) {
        std::vector<double> steps;
        LevelLineCadence cadence;
        traceBlend(c, frame, [&](const BlendStep& s) {
            if (s.end == StepEnd::Drawn && cadence.atDrawnDot())
                steps.push_back(s.k);
        });
        return steps;
    };

    std::vector<double> expected;
    for (double k = 4; k <= 169; k += 5)
        expected.push_back(k);
    QCOMPARE(lineSteps(defaults(), frame075()), expected);

    // An ellipse wider than the frame: the first blend points, near its first points, fail
    // the frame test, and the lines come later, still at every fifth drawn dot.
    BlendConstants wide = defaults();
    wide.Va = 100;
    std::vector<double> drawn;
    traceBlend(wide, frame075(), [&](const BlendStep& s) {
        if (s.end == StepEnd::Drawn)
            drawn.push_back(s.k);
    });
    QVERIFY(drawn.size() >= 5 && drawn.size() < 171);
    QVERIFY(drawn.front() > 0);
    std::vector<double> everyFifth;
    for (std::size_t i = 4; i < drawn.size(); i += 5)
        everyFifth.push_back(drawn[i]);
    const std::vector<double> lines = lineSteps(wide, frame075());
    QCOMPARE(lines, everyFifth);
    QVERIFY(lines.front() > 4);
}

void PlotGeometryTest::stepComputedAlone_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<double>("t");
    // The weight of the first step is sin(90/170 degrees), of the last sin(171 * 90/170).
    QTest::newRow("first step") << 0 << 0.0092398468413176;
    QTest::newRow("second step") << 1 << kNaN;
    QTest::newRow("middle step") << 84 << kNaN;
    QTest::newRow("last step") << 170 << 0.9999573118164592;
}

void PlotGeometryTest::stepComputedAlone()
{
    QFETCH(int, k);
    QFETCH(double, t);
    // A step computed on its own, as the walk and the construction do, is the run's step to
    // the last bit: its weight angle summed as the run sums it.
    const std::vector<BlendStep> run = blend(defaults(), frame075());
    const BlendStep alone = blendStepAt(defaults(), frame075(), k);
    const BlendStep& inRun = run[static_cast<std::size_t>(k)];
    QCOMPARE(alone.k, inRun.k);
    QCOMPARE(alone.E1, inRun.E1);
    QCOMPARE(alone.t, inRun.t);
    QCOMPARE(alone.blend, inRun.blend);
    QCOMPARE(alone.end, StepEnd::Drawn);
    if (!std::isnan(t))
        QVERIFY(std::abs(alone.t - t) < 1e-15);
}

void PlotGeometryTest::everyStepComputedAlone_data()
{
    QTest::addColumn<double>("AF0");
    QTest::addColumn<int>("every");
    // The weight angle's increment 90/BETA0 rounds differently in every binade the sum goes
    // through; a product (k + 1) EDIF left the last bits from the sixth step of the defaults.
    QTest::newRow("the defaults") << 170.0 << 1;
    QTest::newRow("three steps") << 3.0 << 1;
    QTest::newRow("BETA0 7") << 7.0 << 1;
    QTest::newRow("BETA0 1000,5") << 1000.5 << 1;
    QTest::newRow("BETA0 12345") << 12345.0 << 1;
    QTest::newRow("a million steps, every 37th") << 1e6 << 37;
    QTest::newRow("three million and one, every 101st") << 3000001.0 << 101;
}

void PlotGeometryTest::everyStepComputedAlone()
{
    QFETCH(double, AF0);
    QFETCH(int, every);
    BlendConstants c = defaults();
    c.AF0 = AF0;
    std::uint64_t differing = 0;
    std::uint64_t compared = 0;
    traceBlend(c, frame075(), [&](const BlendStep& inRun) {
        if (static_cast<std::uint64_t>(inRun.k) % static_cast<std::uint64_t>(every) != 0)
            return;
        const BlendStep alone = blendStepAt(c, frame075(), inRun.k);
        ++compared;
        if (alone.E1 != inRun.E1 || !(alone.blend == inRun.blend) || alone.end != inRun.end)
            ++differing;
    });
    QVERIFY(compared > 3);
    QCOMPARE(differing, std::uint64_t(0));
}

void PlotGeometryTest::repeatedSumIsTheLoop_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("addend");
    QTest::addColumn<qulonglong>("count");
    QTest::newRow("none") << 0.0 << 0.5 << 0ull;
    QTest::newRow("one") << 0.0 << 90.0 / 170.0 << 1ull;
    QTest::newRow("the defaults' run") << 0.0 << 90.0 / 170.0 << 171ull;
    QTest::newRow("a tenth, a million times") << 0.0 << 0.1 << 1000000ull;
    QTest::newRow("90 over 10^7, 10^7 times") << 0.0 << 90.0 / 1e7 << 10000001ull;
    QTest::newRow("90 over 3*10^7+7") << 0.0 << 90.0 / 30000007.0 << 30000008ull;
    // Exactly halfway between two doubles at every addition above 1: the sum goes to the
    // even one, so its increment alternates until it settles.
    QTest::newRow("halfway, from an odd double") << 1.0 + 0x1p-52 << 0x1.8p-52 << 2000000ull;
    QTest::newRow("halfway, from an even double") << 1.0 << 0x1.8p-52 << 2000000ull;
    QTest::newRow("a quarter of the spacing: stalls") << 1.0 << 0x1p-54 << 5000000ull;
    QTest::newRow("just over half the spacing") << 1.0 << 0x1.0000000000001p-53 << 3000000ull;
    QTest::newRow("negative") << 0.0 << -90.0 / 170.0 << 171ull;
    QTest::newRow("an infinite addend") << 0.0 << qInf() << 5ull;
    QTest::newRow("a NaN addend") << 0.0 << qQNaN() << 5ull;
}

void PlotGeometryTest::repeatedSumIsTheLoop()
{
    QFETCH(double, start);
    QFETCH(double, addend);
    QFETCH(qulonglong, count);
    double sum = start;
    for (qulonglong i = 0; i < count; ++i)
        sum = sum + addend;
    const double alone = repeatedSum(start, addend, count);
    if (std::isnan(sum))
        QVERIFY(std::isnan(alone));
    else
        QCOMPARE(alone, sum);
}

void PlotGeometryTest::drawnStepsInStretches()
{
    DrawnSteps steps;
    QCOMPARE(steps.count(), std::uint64_t(0));
    // Steps 3, 4, 7 and 8 of twelve drew nothing.
    for (double k : {3, 4, 7, 8})
        steps.skipped(k);
    steps.finish(12);
    QCOMPARE(steps.count(), std::uint64_t(8));
    std::vector<double> visited;
    for (std::uint64_t i = 0; i < steps.count(); ++i)
        visited.push_back(steps.at(i));
    QCOMPARE(visited, (std::vector<double>{0, 1, 2, 5, 6, 9, 10, 11}));
    // And back from a dot's step to its index.
    for (std::uint64_t i = 0; i < steps.count(); ++i)
        QCOMPARE(steps.indexOf(visited[i]), i);

    // The first dot need not be the run's first step, nor the last step its last dot.
    steps.clear();
    for (double k : {0, 1, 2, 5, 6, 7, 9})
        steps.skipped(k);
    steps.finish(10);
    QCOMPARE(steps.count(), std::uint64_t(3));
    QCOMPARE(steps.at(0), 3.0);
    QCOMPARE(steps.at(1), 4.0);
    QCOMPARE(steps.at(2), 8.0);
    QCOMPARE(steps.indexOf(3), std::uint64_t(0));
    QCOMPARE(steps.indexOf(8), std::uint64_t(2));
}

void PlotGeometryTest::walkMoves_data()
{
    QTest::addColumn<int>("dots");
    QTest::addColumn<std::vector<WalkMove>>("moves");
    QTest::addColumn<int>("landsOn"); // -1: nowhere
    using M = WalkMove;
    QTest::newRow("on from the start: the first dot") << 25 << std::vector{M::Forward} << 0;
    QTest::newRow("back from the start: the first dot") << 25 << std::vector{M::Back} << 0;
    QTest::newRow("on three times") << 25 << std::vector{M::Forward, M::Forward, M::Forward} << 2;
    QTest::newRow("ten on from the start: the tenth dot") << 25 << std::vector{M::ForwardTen} << 9;
    QTest::newRow("ten on twice") << 25 << std::vector{M::ForwardTen, M::ForwardTen} << 19;
    QTest::newRow("ten on past the end stops on it")
        << 25 << std::vector{M::ForwardTen, M::ForwardTen, M::ForwardTen} << 24;
    QTest::newRow("the last, then ten back") << 25 << std::vector{M::Last, M::BackTen} << 14;
    QTest::newRow("ten back past the first stops on it")
        << 25 << std::vector{M::Forward, M::Forward, M::BackTen} << 0;
    QTest::newRow("on past the last stays on it") << 25 << std::vector{M::Last, M::Forward} << 24;
    QTest::newRow("the first after moving on") << 25 << std::vector{M::Last, M::First} << 0;
    QTest::newRow("one dot: every move lands on it")
        << 1 << std::vector{M::ForwardTen, M::Forward, M::Last} << 0;
    QTest::newRow("no dot: nowhere to go") << 0 << std::vector{M::Forward} << -1;
}

void PlotGeometryTest::walkMoves()
{
    QFETCH(int, dots);
    QFETCH(std::vector<WalkMove>, moves);
    QFETCH(int, landsOn);
    WalkPosition walk;
    walk.reset(static_cast<std::uint64_t>(dots));
    QVERIFY(!walk.at());
    std::optional<std::uint64_t> at;
    for (WalkMove move : moves)
        at = walk.move(move);
    if (landsOn < 0) {
        QVERIFY(!at);
        return;
    }
    QCOMPARE(at, std::optional<std::uint64_t>(landsOn));
    QCOMPARE(walk.at(), at);
    // A new run starts the walk again.
    walk.reset(static_cast<std::uint64_t>(dots));
    QVERIFY(!walk.at());
}

void PlotGeometryTest::walkStepText_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("dots");
    QTest::addColumn<double>("t");
    QTest::addColumn<Point>("blend");
    QTest::addColumn<QString>("text");  // at the full level
    QTest::addColumn<QString>("brief"); // at the brief level
    QTest::newRow("decimal comma, counted from 1")
        << 11 << 171 << 0.2071 << Point{12.34, 4.46}
        << "passo 12 di 171, ellisse a 0 gradi, parabola a 0,0 gradi, peso seno di 0,0 gradi, "
           "0,21, x 12,3, y 4,5"
        << "x 12,3, y 4,5";
    QTest::newRow("negative coordinates") << 0 << 2 << 0.5 << Point{-3.26, -0.96}
                                          << "passo 1 di 2, ellisse a 0 gradi, parabola a 0,0 "
                                             "gradi, peso seno di 0,0 gradi, 0,50, x -3,3, y -1,0"
                                          << "x -3,3, y -1,0";
    QTest::newRow("a coordinate that rounds to zero has no sign")
        << 0 << 1 << 0.004 << Point{-0.04, -0.0}
        << "passo 1 di 1, ellisse a 0 gradi, parabola a 0,0 gradi, peso seno di 0,0 gradi, 0,00, x "
           "0,0, y 0,0"
        << "x 0,0, y 0,0";
    QTest::newRow("no group separator")
        << 999 << 1001 << 1.0 << Point{1234.56, -98765.4}
        << "passo 1000 di 1001, ellisse a 0 gradi, parabola a 0,0 gradi, peso seno di 0,0 gradi, "
           "1,00, x 1234,6, y -98765,4"
        << "x 1234,6, y -98765,4";
}

void PlotGeometryTest::walkStepText()
{
    QFETCH(int, index);
    QFETCH(int, dots);
    QFETCH(double, t);
    QFETCH(Point, blend);
    QFETCH(QString, text);
    QFETCH(QString, brief);
    BlendStep step{};
    step.t = t;
    step.blend = blend;
    const auto at = static_cast<std::uint64_t>(index);
    const auto of = static_cast<std::uint64_t>(dots);
    QCOMPARE(velmora::plot::walkStepText(at, of, step), text);
    QCOMPARE(velmora::plot::walkStepText(at, of, step, {}, Wording::Full), text);
    QCOMPARE(velmora::plot::walkStepText(at, of, step, {}, Wording::Brief), brief);
    // The cues follow the place at either level.
    WalkCues cues;
    cues.rise = 1;
    cues.across = -1;
    QCOMPARE(velmora::plot::walkStepText(at, of, step, cues, Wording::Brief),
             brief + QStringLiteral(", sale verso sinistra"));
}

// The cues of the dots from..to of a run (counted from 0) whose steps in skipped drew no
// dot: the distance of a jump (0: none) and the way the curve goes across.
void PlotGeometryTest::walkCues_data()
{
    QTest::addColumn<BlendConstants>("constants");
    QTest::addColumn<std::vector<double>>("skipped");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<double>("jump");
    QTest::addColumn<int>("across"); // the sign of the move in x
    const BlendConstants jumps{25, 8, 5, 60, 5, 300, 30, 20, degreeFactor()};
    // Steps of 0,50 down to 0,42 by the ellipse, the median 0,14.
    QTest::newRow("the defaults' dots 2 to 9: no jump")
        << defaults() << std::vector<double>{} << 1 << 8 << 0.0 << 1;
    QTest::newRow("25 x 8: the first step, 16,9 to the left")
        << jumps << std::vector<double>{} << 1 << 1 << 16.897892 << -1;
    QTest::newRow("25 x 8: the second step, 5,8")
        << jumps << std::vector<double>{} << 2 << 2 << 5.789304 << -1;
    // The median step 0,37: ten of them are 3,7.
    QTest::newRow("25 x 8: the third step, 3,0, under ten medians")
        << jumps << std::vector<double>{} << 3 << 3 << 0.0 << -1;
    QTest::newRow("25 x 8: the last step, 1,5")
        << jumps << std::vector<double>{} << 60 << 60 << 0.0 << 1;
    // Step 5 drew nothing: the dot of step 6 is a jump for that alone, 0,9 from step 4's.
    QTest::newRow("the dot after a gap")
        << defaults() << std::vector<double>{5} << 5 << 5 << 0.910164 << 1;
    QTest::newRow("the dot before a gap: no jump")
        << defaults() << std::vector<double>{5} << 4 << 4 << 0.0 << 1;
}

void PlotGeometryTest::walkCues()
{
    QFETCH(BlendConstants, constants);
    QFETCH(std::vector<double>, skipped);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(double, jump);
    QFETCH(int, across);
    BlendRecord run = recordedRun(constants, frame075());
    run.drawn = {};
    for (const double k : skipped)
        run.drawn.skipped(k);
    run.drawn.finish(run.steps);
    Walk walk;
    walk.set(CurveTrack::blend(run));
    for (int i = from; i <= to; ++i) {
        const WalkCues cues = walk.cues(static_cast<std::uint64_t>(i));
        QCOMPARE(cues.across > 0 ? 1 : cues.across < 0 ? -1 : 0, across);
        if (jump == 0) {
            QVERIFY2(!cues.jump, qPrintable(QString::number(i)));
            continue;
        }
        QVERIFY(cues.jump);
        QVERIFY2(std::abs(*cues.jump - jump) < 1e-5, qPrintable(QString::number(*cues.jump)));
    }
}

// Up and Down from a dot of one curve land on the dot of the same angle on the other: a
// blend step's k on the ellipse and its beta on the parabola.
void PlotGeometryTest::switchLanding_data()
{
    QTest::addColumn<BlendConstants>("constants"); // of the blend run
    QTest::addColumn<int>("from");                 // CurveKind
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("landsOn");
    const int blend = int(CurveKind::Blend);
    const int ellipse = int(CurveKind::Ellipse);
    const int parabola = int(CurveKind::Parabola);
    // The ellipse's dots are a tenth of a degree apart from 0; the parabola's from 35,1.
    QTest::newRow("step 3 to the ellipse at 3 degrees")
        << defaults() << blend << 3 << ellipse << 30;
    QTest::newRow("step 3 to the parabola at its beta 78,09: 78,1")
        << defaults() << blend << 3 << parabola << 430;
    QTest::newRow("the ellipse at 3 degrees to step 3")
        << defaults() << ellipse << 30 << blend << 3;
    QTest::newRow("the parabola at 78,1 to step 3") << defaults() << parabola << 430 << blend << 3;
    QTest::newRow("the last step to the ellipse at 170 degrees")
        << defaults() << blend << 170 << ellipse << 1700;
    QTest::newRow("the ellipse at 359,9 to step 0, round the turn")
        << defaults() << ellipse << 3599 << blend << 0;
    QTest::newRow("the ellipse at 359,9 to the parabola's last dot, 324,9")
        << defaults() << ellipse << 3599 << parabola << 2898;
    QTest::newRow("the parabola's first dot to the ellipse at 35,1")
        << defaults() << parabola << 0 << ellipse << 351;
    // BETAn 500: beta comes to 400 at step 130, the 105th dot past the steps without a
    // parabola point around 360; 400 is the parabola's 40 degrees.
    BlendConstants pastATurn = defaults();
    pastATurn.AFn = 500;
    QTest::newRow("the parabola at 40 degrees to beta 400")
        << pastATurn << parabola << 49 << blend << 104;
}

void PlotGeometryTest::switchLanding()
{
    QFETCH(BlendConstants, constants);
    QFETCH(int, from);
    QFETCH(int, at);
    QFETCH(int, to);
    QFETCH(int, landsOn);
    const FrameRecord curves{{}, 0.75, {15, 10, 10, 30, 20, degreeFactor()}, 0};
    const auto track = [&](int kind) {
        switch (CurveKind(kind)) {
        case CurveKind::Blend:
            return CurveTrack::blend(recordedRun(constants, frame075()));
        case CurveKind::Ellipse:
            return CurveTrack::ellipse(curves);
        case CurveKind::Parabola:
            break;
        }
        return CurveTrack::parabola(curves);
    };
    QCOMPARE(velmora::plot::switchLanding(track(from), std::uint64_t(at), track(to)),
             std::optional<std::uint64_t>(landsOn));
    // A curve with no dot has nowhere to land.
    QVERIFY(!velmora::plot::switchLanding(track(from), std::uint64_t(at),
                                          CurveTrack::none(CurveKind(to))));
}

// A run of more dots than are read at a key: its jumps are the dots after its gaps. The
// ellipse 100 wide leaves the plot around 0 and 180 degrees, a gap of 83 steps each time.
void PlotGeometryTest::jumpsOfLongRuns()
{
    const BlendConstants wide{100, 10, 10, 3e6, 75, 250, 30, 20, degreeFactor()};
    Walk walk;
    walk.set(CurveTrack::blend(recordedRun(wide, frame075())));
    QCOMPARE(walk.track().dots(), std::uint64_t(2830629));
    // The dots of steps 222 and 402, after the steps from 139 and from 319.
    QCOMPARE(walk.nextJump(), std::optional<std::uint64_t>(97));
    walk.standOn(97);
    QVERIFY(std::abs(*walk.cues(97).jump - 13.379892) < 1e-5);
    QCOMPARE(walk.nextJump(), std::optional<std::uint64_t>(194));
    QVERIFY(!walk.previousJump());
    walk.standOn(194);
    QCOMPARE(walk.previousJump(), std::optional<std::uint64_t>(97));
}

void PlotGeometryTest::descriptionOfManyDrawings()
{
    // A blend run as the window records it, of which only what is told matters here.
    const auto recorded = [](velmora::plot::RunFacts facts) {
        return velmora::plot::BlendRecord{{}, {}, {}, false, 0, 0, facts};
    };
    PlotDescription description;
    QCOMPARE(description.text(), QStringLiteral("Nessuna curva disegnata."));
    QVERIFY(description.takeNews().empty());
    // A run cut short by the user, with one dot and one level line.
    description.blendRunDrawn(recorded({12, 1, 1, 14, true}));
    QCOMPARE(description.takeNews().text(),
             QStringLiteral("Curva intermedia 1 in rosso, 1 punto, interrotta, 1 linea di livello "
                            "in giallo. S per il riassunto."));
    QVERIFY(description.takeNews().empty());

    // Sixteen more runs without a clear: the first is only counted now.
    for (int run = 2; run <= 17; ++run)
        description.blendRunDrawn(recorded({2, 5, 0, 3, false}));
    const QString text = description.text();
    QVERIFY2(text.startsWith(QStringLiteral("Sotto gli ultimi disegni, 1 disegno più vecchio. "
                                            "Curva intermedia 2 in verde: 5 punti, senza linee "
                                            "di livello. Curva intermedia 3 in verde")),
             qPrintable(text));
    QVERIFY(text.endsWith(
        QStringLiteral("Curva intermedia 17 in verde: 5 punti, senza linee di livello.")));
    QCOMPARE(text.count(QStringLiteral("Curva intermedia")), 16);
    // The news holds all sixteen, however many the description tells in full.
    QCOMPARE(description.takeNews().text().count(QStringLiteral("Curva intermedia")), 16);

    // A clear starts the count of runs again, and is news itself.
    description.cleared();
    QCOMPARE(description.takeNews().text(), QStringLiteral("Grafico cancellato."));
    QCOMPARE(description.text(), QStringLiteral("Grafico cancellato. Nessuna curva disegnata."));
    QCOMPARE(description.brief(), QStringLiteral("Grafico cancellato. Nessuna curva disegnata."));
    description.blendRunDrawn(recorded({2, 171, 0, 3, false}));
    const QString redrawn = QStringLiteral(
        "Grafico cancellato. Curva intermedia 1 in verde: 171 punti, senza linee di livello.");
    QCOMPARE(description.text(), redrawn);
    QCOMPARE(description.takeNews().text(), QStringLiteral("Curva intermedia 1 in verde, 171 "
                                                           "punti, senza linee di livello. S per "
                                                           "il riassunto."));
    QCOMPARE(description.brief(),
             QStringLiteral("Curva intermedia 1, frecce per esplorare, S riassunto, V livello."));
}

void PlotGeometryTest::recordsStayShortAndTellEveryDrawing()
{
    using velmora::plot::BlendRecord;
    using velmora::plot::PlotRecord;
    // Forty runs of the same constants, each of 1000 steps: each covers the one before, so
    // the figure holds the last alone, while the latest sixteen are still told.
    // Steps 3 and 4 drew no dot.
    BlendRecord run{{}, {}, {}, false, 0, 1000, {2, 5, 0, 3, false}};
    run.drawn.skipped(3);
    run.drawn.skipped(4);
    run.drawn.finish(1000);
    PlotDescription description;
    for (int i = 0; i < 40; ++i) {
        description.blendRunDrawn(run);
        // Each record keeps what it holds as the list is kept short: the run's fourth dot
        // is still at step 5.
        QCOMPARE(description.lastRun()->drawn.count(), std::uint64_t(998));
        QCOMPARE(description.lastRun()->drawn.at(3), 5.0);
    }
    QCOMPARE(description.drawn().size(), std::size_t(1));
    QCOMPARE(std::get<BlendRecord>(description.drawn().front()).facts.number, 40);
    const QString text = description.text();
    QVERIFY2(text.startsWith(QStringLiteral("Sotto gli ultimi disegni, 24 disegni più vecchi. "
                                            "Curva intermedia 25 in verde")),
             qPrintable(text));
    QCOMPARE(text.count(QStringLiteral("Curva intermedia")), 16);

    // A shorter run (as one cancelled), level lines over a run without them, another
    // constant: what a later one does not wholly draw stays.
    BlendRecord shorter = run;
    shorter.steps = 999;
    BlendRecord withLines = run;
    withLines.levelLines = true;
    BlendRecord other = run;
    other.constants.Va = 16;
    description.blendRunDrawn(shorter);
    QCOMPARE(description.drawn().size(), std::size_t(2));
    description.blendRunDrawn(withLines);
    QCOMPARE(description.drawn().size(), std::size_t(1));
    description.blendRunDrawn(run);
    QCOMPARE(description.drawn().size(), std::size_t(2));
    description.blendRunDrawn(other);
    QCOMPARE(description.drawn().size(), std::size_t(3));
    QCOMPARE(description.lastRun()->constants.Va, 16.0);
    description.cleared();
    QVERIFY(description.drawn().empty());
    QVERIFY(!description.lastRun());
}

void PlotGeometryTest::runShape_data()
{
    QTest::addColumn<BlendConstants>("constants");
    QTest::addColumn<int>("dots");
    QTest::addColumn<int>("highest"); // counted from 1 over the drawn dots, as the walk tells
    QTest::addColumn<int>("lowest");
    QTest::addColumn<QRectF>("range"); // x, y from the lowest, width and height
    QTest::addColumn<double>("widest");
    QTest::addColumn<int>("widestTo");
    QTest::addColumn<QString>("parabola");
    QTest::addColumn<QString>("text");

    const auto with = [](double Va, double Vb, double Vc, double AF0, double AF1, double AFn) {
        return BlendConstants{Va, Vb, Vc, AF0, AF1, AFn, 30, 20, degreeFactor()};
    };
    QTest::newRow("the defaults: highest at its dot 91 of 171")
        << defaults() << 171 << 91 << 1 << QRectF(15.171, 0.305, 12.279, 17.953) << 0.4994 << 1
        << "La parabola si apre verso destra, con il vertice in x 25,0, y 20,0."
        << "Parte a 0,2 dall'ellisse, in x 15,2, y 0,3. Arriva sulla parabola, in x 27,4, y 13,0. "
           "Il punto più alto è il passo 91, in x 18,7, y 18,3. Il più basso è il passo 1, in x "
           "15,2, y 0,3. x va da 15,2 a 27,4, y da 0,3 a 18,3; il suono di H va da sinistra a "
           "destra su due ottave. Nessun passo fuori dal grafico. "
           "Nessun salto.";
    // The first steps jump from x 59,4 to 42,5 across the plot; the run starts far from the
    // ellipse 25 wide, by the parabola.
    QTest::newRow("25 x 8, p 5, BETA0 60, BETA1 5, BETAn 300")
        << with(25, 8, 5, 60, 5, 300) << 61 << 41 << 1 << QRectF(25.999, 3.521, 33.396, 13.838)
        << 16.8979 << 1 << "La parabola si apre verso destra, con il vertice in x 27,5, y 20,0."
        << "Parte a 1,3 dalla parabola, in x 59,4, y 3,5. Arriva sulla parabola, in x 35,0, y "
           "11,3. Il punto più alto è il passo 41, in x 26,6, y 17,4. Il più basso è il passo 1, "
           "in x 59,4, y 3,5. x va da 26,0 a 59,4, y da 3,5 a 17,4; il suono di H va da sinistra a "
           "destra su due ottave. Nessun passo fuori dal "
           "grafico. 2 salti; il più lungo, di 16,9, al passo 2.";
    // Opening to the left, the parabola takes the curve up to its last dot; it passes by the
    // ellipse's (15, 0), nearer the first dot than the ellipse is.
    QTest::newRow("a negative p")
        << with(15, 10, -10, 170, 75, 250) << 171 << 171 << 1
        << QRectF(15.106, 0.064, 18.169, 26.937) << 0.2681 << 7
        << "La parabola si apre verso sinistra, con il vertice in x 35,0, y 20,0."
        << "Parte sulla parabola, in x 15,1, y 0,1. Arriva sulla parabola, in x 32,5, y 27,0. Il "
           "punto più alto è il passo 171, in x 32,5, y 27,0. Il più basso è il passo 1, in x "
           "15,1, y 0,1. x va da 15,1 a 33,3, y da 0,1 a 27,0; il suono di H va da sinistra a "
           "destra su due ottave. Nessun passo fuori dal grafico. "
           "Nessun salto.";
    // Every step's parabola point is one: the curve climbs to it, and the last dot falls
    // back a little from the one before.
    QTest::newRow("BETA1 equal to BETAn")
        << with(15, 10, 10, 170, 120, 120) << 171 << 170 << 1
        << QRectF(15.108, 0.238, 11.559, 25.536) << 0.4228 << 1
        << "La parabola si apre verso destra, con il vertice in x 25,0, y 20,0."
        << "Parte a 0,1 dall'ellisse, in x 15,1, y 0,2. Arriva sulla parabola, in x 26,7, y 25,8. "
           "Il punto più alto è il passo 170, in x 26,7, y 25,8. Il più basso è il passo 1, in x "
           "15,1, y 0,2. x va da 15,1 a 26,7, y da 0,2 a 25,8; il suono di H va da sinistra a "
           "destra su due ottave. Nessun passo fuori dal grafico. "
           "Nessun salto.";
    // Steps whose dots fall beyond the frame are counted; the curve starts inside it, 3,6
    // from the ellipse 100 wide.
    QTest::newRow("an ellipse wider than the plot")
        << with(100, 10, 10, 170, 75, 250) << 145 << 65 << 1 << QRectF(16.3, 10.2, 58.4, 8.1) << 1.2
        << 6 << QString()
        << "Parte a 3,6 dall'ellisse, in x 74,7, y 10,2. Arriva sulla parabola, in x 27,4, y 13,0. "
           "Il punto più alto è il passo 65, in x 18,7, y 18,3. Il più basso è il passo 1, in x "
           "74,7, y 10,2. x va da 16,3 a 74,7, y da 10,2 a 18,3; il suono di H va da sinistra a "
           "destra su due ottave. 26 passi fuori dal grafico. "
           "Nessun salto.";
    // O' below the axis: the curve falls from the ellipse to the parabola's lower arm.
    QTest::newRow("O' below the axis, at 30, -20")
        << BlendConstants{15, 10, 10, 170, 75, 250, 30, -20, degreeFactor()} << 171 << 16 << 171
        << QRectF(15.171, -27.001, 12.279, 27.724) << 0.2612 << 99
        << "La parabola si apre verso destra, con il vertice in x 25,0, y -20,0."
        << "Parte a 0,2 dall'ellisse, in x 15,2, y -0,1. Arriva sulla parabola, in x 27,4, y "
           "-27,0. Il punto più alto è il passo 16, in x 16,8, y 0,7. Il più basso è il passo 171, "
           "in x 27,4, y -27,0. x va da 15,2 a 27,4, y da -27,0 a 0,7; il suono di H va da "
           "sinistra a destra su due ottave. Nessun passo fuori dal "
           "grafico. Nessun salto.";
}

void PlotGeometryTest::runShape()
{
    QFETCH(BlendConstants, constants);
    QFETCH(int, dots);
    QFETCH(int, highest);
    QFETCH(int, lowest);
    QFETCH(QRectF, range);
    QFETCH(double, widest);
    QFETCH(int, widestTo);
    QFETCH(QString, parabola);
    QFETCH(QString, text);
    const BlendRecord run = recordedRun(constants, frame075());
    const RunShape shape = shapeOf(run.constants, run.frame, run.drawn);
    QCOMPARE(shape.dots, std::uint64_t(dots));
    QCOMPARE(int(shape.highest.index) + 1, highest);
    QCOMPARE(int(shape.lowest.index) + 1, lowest);
    // To the digits typed in the row.
    const double digits = range.width() == std::round(range.width() * 10) / 10 ? 0.06 : 1e-3;
    QVERIFY(std::abs(shape.minX - range.x()) < digits);
    QVERIFY(std::abs(shape.maxX - range.right()) < digits);
    QVERIFY(std::abs(shape.lowest.at.y - range.y()) < digits);
    QVERIFY(std::abs(shape.highest.at.y - range.bottom()) < digits);
    QVERIFY(std::abs(std::sqrt(shape.widestSquared) - widest) < digits);
    QCOMPARE(int(shape.widestTo.index), widestTo);
    // The ends are the run's first and last drawn dots.
    QCOMPARE(shape.first.index, std::uint64_t(0));
    QCOMPARE(shape.last.index, shape.dots - 1);
    if (!parabola.isEmpty())
        QCOMPARE(parabolaShapeText({{},
                                    0.75,
                                    {constants.Va, constants.Vb, constants.Vc, constants.OX,
                                     constants.OY, constants.P1},
                                    0}),
                 parabola);
    QCOMPARE(runShapeText(run), text);
}

// What S tells of the drawing of one activation, sentence by sentence, with the news of the
// command and what the drawing says on the focus; none of them says a phrase twice.
void PlotGeometryTest::summarySentences_data()
{
    QTest::addColumn<BlendConstants>("constants");
    QTest::addColumn<bool>("levelLines");
    QTest::addColumn<QString>("news");
    QTest::addColumn<QStringList>("sentences");

    QTest::newRow("the defaults")
        << defaults() << false
        << "Curva intermedia 1 in verde, 171 punti, senza linee di livello. S per il riassunto."
        << QStringList{
               "Parte a 0,2 dall'ellisse, in x 15,2, y 0,3.",
               "Arriva sulla parabola, in x 27,4, y 13,0.",
               "Il punto più alto è il passo 91, in x 18,7, y 18,3.",
               "Il più basso è il passo 1, in x 15,2, y 0,3.",
               "x va da 15,2 a 27,4, y da 0,3 a 18,3; il suono di H va da sinistra a destra su due "
               "ottave.",
               "Nessun passo fuori dal grafico.",
               "Nessun salto.",
               "La parabola si apre verso destra, con il vertice in x 25,0, y 20,0.",
               "L'ellisse e la parabola non si incontrano.",
               "La curva intermedia e l'ellisse non si incontrano.",
               "La curva intermedia e la parabola si incontrano in un punto, x 27,4, y 13,0."};
    // The blend curve crosses the parabola between its first two dots and again before its
    // end, and ends on it.
    QTest::newRow("25 x 8, p 5, BETA0 60, BETA1 5, BETAn 300, level lines")
        << BlendConstants{25, 8, 5, 60, 5, 300, 30, 20, degreeFactor()} << true
        << "Curva intermedia 1 in verde, 61 punti, 12 linee di livello in verde acqua. S per il "
           "riassunto."
        << QStringList{
               "Parte a 1,3 dalla parabola, in x 59,4, y 3,5.",
               "Arriva sulla parabola, in x 35,0, y 11,3.",
               "Il punto più alto è il passo 41, in x 26,6, y 17,4.",
               "Il più basso è il passo 1, in x 59,4, y 3,5.",
               "x va da 26,0 a 59,4, y da 3,5 a 17,4; il suono di H va da sinistra a destra su due "
               "ottave.",
               "Nessun passo fuori dal grafico.",
               "2 salti; il più lungo, di 16,9, al passo 2.",
               "La parabola si apre verso destra, con il vertice in x 27,5, y 20,0.",
               "L'ellisse e la parabola non si incontrano.",
               "La curva intermedia e l'ellisse non si incontrano.",
               "La curva intermedia e la parabola si incontrano in tre punti: x 54,0, y 3,7; x "
               "33,7, y 12,1 e x 35,0, y 11,3."};
    QTest::newRow("a negative p")
        << BlendConstants{15, 10, -10, 170, 75, 250, 30, 20, degreeFactor()} << false
        << "Curva intermedia 1 in verde, 171 punti, senza linee di livello. S per il riassunto."
        << QStringList{
               "Parte sulla parabola, in x 15,1, y 0,1.",
               "Arriva sulla parabola, in x 32,5, y 27,0.",
               "Il punto più alto è il passo 171, in x 32,5, y 27,0.",
               "Il più basso è il passo 1, in x 15,1, y 0,1.",
               "x va da 15,1 a 33,3, y da 0,1 a 27,0; il suono di H va da sinistra a destra su due "
               "ottave.",
               "Nessun passo fuori dal grafico.",
               "Nessun salto.",
               "La parabola si apre verso sinistra, con il vertice in x 35,0, y 20,0.",
               "L'ellisse e la parabola si incontrano in due punti: x -6,8, y -8,9 e x 15,0, y "
               "0,0.",
               "La curva intermedia e l'ellisse non si incontrano.",
               "La curva intermedia e la parabola si incontrano in due punti: x 15,1, y 0,1 e x "
               "32,5, y 27,0."};
    QTest::newRow("O' below the axis")
        << BlendConstants{15, 10, 10, 170, 75, 250, 30, -20, degreeFactor()} << false
        << "Curva intermedia 1 in verde, 171 punti, senza linee di livello. S per il riassunto."
        << QStringList{
               "Parte a 0,2 dall'ellisse, in x 15,2, y -0,1.",
               "Arriva sulla parabola, in x 27,4, y -27,0.",
               "Il punto più alto è il passo 16, in x 16,8, y 0,7.",
               "Il più basso è il passo 171, in x 27,4, y -27,0.",
               "x va da 15,2 a 27,4, y da -27,0 a 0,7; il suono di H va da sinistra a destra su "
               "due ottave.",
               "Nessun passo fuori dal grafico.",
               "Nessun salto.",
               "La parabola si apre verso destra, con il vertice in x 25,0, y -20,0.",
               "L'ellisse e la parabola non si incontrano.",
               "La curva intermedia e l'ellisse non si incontrano.",
               "La curva intermedia e la parabola si incontrano in un punto, x 27,4, y -27,0."};
}

void PlotGeometryTest::summarySentences()
{
    QFETCH(BlendConstants, constants);
    QFETCH(bool, levelLines);
    QFETCH(QString, news);
    QFETCH(QStringList, sentences);
    const BlendConstants& c = constants;
    PlotDescription description;
    description.curvesDrawn({{}, 0.75, {c.Va, c.Vb, c.Vc, c.OX, c.OY, c.P1}, 0});
    BlendRecord run = recordedRun(c, frame075());
    run.levelLines = levelLines;
    // The level lines at every fifth dot, in the colour after the dots'.
    run.facts.levelLines = levelLines ? static_cast<int>(run.drawn.count() / 5) : 0;
    description.blendRunDrawn(run);
    const QString brief =
        QStringLiteral("Curva intermedia 1, frecce per esplorare, S riassunto, V livello.");
    QCOMPARE(description.takeNews().text(), news);
    QCOMPARE(description.brief(), brief);
    QCOMPARE(description.summarySentences(), sentences);
    QCOMPARE(description.summary(), sentences.join(QLatin1Char(' ')));
    for (const QString& said : QStringList{news, brief} + sentences)
        QVERIFY2(repeatedPhrase(said).isEmpty(), qPrintable(said));
    // The first sentence is short enough to hear at once.
    QVERIFY(sentences.front().split(QLatin1Char(' ')).size() <= 20);
}

// How far a point lies from a conic's whole curve, from its equation.
void PlotGeometryTest::distanceToConics_data()
{
    QTest::addColumn<Conic>("conic");
    QTest::addColumn<Point>("point");
    QTest::addColumn<double>("distance");
    QTest::newRow("on the ellipse") << ellipse(15, 10) << Point{15, 0} << 0.0;
    QTest::newRow("beyond the ellipse's end, on its axis")
        << ellipse(15, 10) << Point{20, 0} << 5.0;
    QTest::newRow("the centre: the nearer end of the short axis")
        << ellipse(15, 10) << Point{0, 0} << 10.0;
    QTest::newRow("the ellipse's signs do not matter") << ellipse(-15, -10) << Point{0, 13} << 3.0;
    // x = y^2 / 20 + 25 about O' (30, 20): the vertex (25, 20), and (45, 0) on the curve.
    QTest::newRow("before the vertex") << parabola(10, 30, 20) << Point{20, 20} << 5.0;
    QTest::newRow("on the parabola") << parabola(10, 30, 20) << Point{45, 0} << 0.0;
    QTest::newRow("opening to the left") << parabola(-10, 30, 20) << Point{38, 20} << 3.0;
    QTest::newRow("a collapsed ellipse") << ellipse(0, 10) << Point{0, 0} << kInfinity;
    QTest::newRow("a parabola with p 0") << parabola(0, 30, 20) << Point{30, 20} << kInfinity;
}

void PlotGeometryTest::distanceToConics()
{
    QFETCH(Conic, conic);
    QFETCH(Point, point);
    QFETCH(double, distance);
    const double found = distanceTo(conic, point);
    if (std::isinf(distance))
        QCOMPARE(found, distance);
    else
        QVERIFY2(std::abs(found - distance) < 1e-9, qPrintable(QString::number(found, 'g', 17)));
}

// A dot of the ellipse and of the parabola at either level, and where it lies among them.
void PlotGeometryTest::curveDotWording_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("brief");
    QTest::addColumn<QString>("place");
    QTest::newRow("the ellipse at 3 degrees")
        << int(CurveKind::Ellipse) << 30 << "punto 31 di 3600, angolo 3,0 gradi, x 15,0, y 0,5"
        << "x 15,0, y 0,5"
        << "punto 31 di 3600, angolo 3,0 gradi";
    QTest::newRow("the blend curve's step 12")
        << int(CurveKind::Blend) << 11
        << "passo 12 di 171, ellisse a 11 gradi, parabola a 86,3 gradi, peso seno di 6,4 gradi, "
           "0,11, x 16,5, y 5,1"
        << "x 16,5, y 5,1"
        << "passo 12 di 171, peso 0,11";
}

void PlotGeometryTest::curveDotWording()
{
    QFETCH(int, kind);
    QFETCH(int, index);
    QFETCH(QString, full);
    QFETCH(QString, brief);
    QFETCH(QString, place);
    const BlendConstants c = defaults();
    const FrameRecord curves{{}, 0.75, {c.Va, c.Vb, c.Vc, c.OX, c.OY, c.P1}, 0};
    const CurveTrack track = static_cast<CurveKind>(kind) == CurveKind::Ellipse
                                 ? CurveTrack::ellipse(curves)
                                 : CurveTrack::blend(recordedRun(c, frame075()));
    const auto at = static_cast<std::uint64_t>(index);
    if (track.kind() == CurveKind::Blend) {
        QCOMPARE(
            velmora::plot::walkStepText(at, track.dots(), track.blendStep(at), {}, Wording::Full),
            full);
        QCOMPARE(
            velmora::plot::walkStepText(at, track.dots(), track.blendStep(at), {}, Wording::Brief),
            brief);
    } else {
        QCOMPARE(curveDotText(track, at, {}, Wording::Full), full);
        QCOMPARE(curveDotText(track, at, {}, Wording::Brief), brief);
    }
    QCOMPARE(dotPlaceText(track, at), place);
}

void PlotGeometryTest::repeatedPhrasesAreFound()
{
    QCOMPARE(repeatedPhrase(QStringLiteral("Curva intermedia 2 dall'ellisse. Curva intermedia 2 "
                                           "in verde.")),
             QStringLiteral("curva intermedia 2"));
    QCOMPARE(repeatedPhrase(QStringLiteral(
                 "Parte sulla parabola, in x 1,0. Arriva sulla parabola, in x 2,0.")),
             QStringLiteral("sulla parabola in"));
    QVERIFY(repeatedPhrase(QStringLiteral("x più o meno 10,3, y più o meno 7,3.")).isEmpty());
    QVERIFY(repeatedPhrase(QStringLiteral("in x 15,2, y 0,3; in x 27,4, y 13,0.")).isEmpty());
}

void PlotGeometryTest::meetingPoints_data()
{
    QTest::addColumn<Conic>("a");
    QTest::addColumn<Conic>("b");
    QTest::addColumn<std::vector<Point>>("points");
    QTest::addColumn<QString>("text");

    QTest::newRow("the defaults do not meet")
        << ellipse(15, 10) << parabola(10, 30, 20) << std::vector<Point>{} << QString();
    QTest::newRow("two ellipses 15 x 10 and 25 x 8")
        << ellipse(15, 10) << ellipse(25, 8)
        << std::vector<Point>{{-10.259117, -7.295372},
                              {-10.259117, 7.295372},
                              {10.259117, -7.295372},
                              {10.259117, 7.295372}}
        << "L'ellisse 15 per 10 e l'ellisse 25 per 8 si incontrano in quattro punti, x più o meno "
           "10,3, "
           "y più o meno 7,3.";
    QTest::newRow("ellipses touching on the x axis")
        << ellipse(15, 10) << ellipse(15, 8) << std::vector<Point>{{-15, 0}, {15, 0}} << QString();
    QTest::newRow("the same ellipse")
        << ellipse(15, 10) << ellipse(-15, 10) << std::vector<Point>{} << QString();
    QTest::newRow("an ellipse and a parabola")
        << ellipse(15, 10) << parabola(5, 0, 0)
        << std::vector<Point>{{5.934659, -9.184040}, {5.934659, 9.184040}}
        << "L'ellisse 15 per 10 e la parabola con p 5 e fuoco in x 0, y 0 si incontrano in due "
           "punti, x 5,9, y più o meno 9,2.";
    QTest::newRow("at the ends of the ellipse's height")
        << ellipse(15, 10) << parabola(10, 0, 0) << std::vector<Point>{{0, -10}, {0, 10}}
        << QString();
    QTest::newRow("a parabola touching the ellipse at its vertex")
        << ellipse(15, 10) << parabola(10, 20, 0) << std::vector<Point>{{15, 0}}
        << "L'ellisse 15 per 10 e la parabola con p 10 e fuoco in x 20, y 0 si incontrano in un "
           "punto, x 15,0, y 0,0.";
    QTest::newRow("a negative p opens towards the ellipse")
        << parabola(-10, 0, 0) << ellipse(15, 10) << std::vector<Point>{{0, -10}, {0, 10}}
        << QString();
    QTest::newRow("two parabolas about one focus")
        << parabola(10, 30, 20) << parabola(-10, 30, 20) << std::vector<Point>{{30, 10}, {30, 30}}
        << "La parabola con p 10 e fuoco in x 30, y 20 e la parabola con p -10 e fuoco in x 30, "
           "y 20 si incontrano in due punti: x 30,0, y 10,0 e x 30,0, y 30,0.";
    QTest::newRow("meeting beyond the frame")
        << ellipse(100, 5) << ellipse(90, 8) << std::vector<Point>{} << QString();
    // The parabola's dot at an angle is hidden with the ellipse's dot of that angle: at 72
    // degrees about O', where the ellipse of its drawing, 45 high, rises above the frame.
    // Its vertex touches the ellipse at (-5, 0), where the other ellipse lies in the frame.
    const PlotFrame low = PlotFrame::forScale(150, heightFor(150, 0.55));
    const auto drawnWith = [&](double Vb) {
        return Conic{CurveKind::Parabola, {15, Vb, 10, 0, 0, degreeFactor()}, low};
    };
    QTest::newRow("a parabola's dots hidden with the ellipse's")
        << ellipse(5, 30, low) << drawnWith(45) << std::vector<Point>{{-5, 0}} << QString();
    QTest::newRow("the same parabola with the ellipse inside")
        << ellipse(5, 30, low) << drawnWith(40)
        << std::vector<Point>{{-5, 0}, {4.444444, -13.743685}, {4.444444, 13.743685}}
        << "L'ellisse 5 per 30 e la parabola con p 10 e fuoco in x 0, y 0 si incontrano in tre "
           "punti: x -5,0, y 0,0; x 4,4, y -13,7 e x 4,4, y 13,7.";
}

void PlotGeometryTest::meetingPoints()
{
    QFETCH(Conic, a);
    QFETCH(Conic, b);
    QFETCH(std::vector<Point>, points);
    QFETCH(QString, text);
    const std::vector<Point> met = velmora::plot::meetingPoints(a, b);
    QCOMPARE(met.size(), points.size());
    for (std::size_t i = 0; i < met.size(); ++i) {
        QVERIFY2(std::abs(met[i].x - points[i].x) < 1e-5, qPrintable(QString::number(met[i].x)));
        QVERIFY2(std::abs(met[i].y - points[i].y) < 1e-5, qPrintable(QString::number(met[i].y)));
    }
    // Either way round.
    QCOMPARE(velmora::plot::meetingPoints(b, a).size(), points.size());
    if (text.isEmpty())
        return;
    // Described as two earlier curves on the drawing, under the latest ellipse and parabola,
    // which meet nothing, collapsed onto a segment and a point.
    const velmora::plot::FrameRecord latest{{}, 0.75, {0, 10, 0, 30, 20, degreeFactor()}, 0};
    const std::vector<Conic> conics{a, b, ellipseOf(latest), parabolaOf(latest)};
    QCOMPARE(meetingText(conics, latest, true),
             "L'ellisse e la parabola non si incontrano. " + text);
    // The news tells only what meets the latest curves.
    QCOMPARE(meetingText(conics, latest, false),
             QStringLiteral("L'ellisse e la parabola non si incontrano."));
}

// Where a run meets its own ellipse or parabola, as S tells it and I walks to: where its
// dots cross it in the order drawn, and an end told as on the curve.
void PlotGeometryTest::runMeetingPoints_data()
{
    QTest::addColumn<BlendConstants>("constants");
    QTest::addColumn<bool>("withEllipse");
    QTest::addColumn<std::vector<Point>>("points");
    QTest::addColumn<std::vector<std::uint64_t>>("dots"); // the walk's dots, from 0

    const BlendConstants second{25, 8, 5, 60, 5, 300, 30, 20, degreeFactor()};
    QTest::newRow("the defaults end on their parabola")
        << defaults() << false << std::vector<Point>{{27.4, 13.0}}
        << std::vector<std::uint64_t>{170};
    QTest::newRow("the defaults never reach their ellipse")
        << defaults() << true << std::vector<Point>{} << std::vector<std::uint64_t>{};
    // The first crossing lies on the long step from the first dot, x 59,4, nearer it than
    // the second dot, x 42,5; the second between the last two dots; the last dot on it.
    QTest::newRow("25 x 8 crosses its parabola twice and ends on it")
        << second << false << std::vector<Point>{{54.0, 3.7}, {33.7, 12.1}, {35.0, 11.3}}
        << std::vector<std::uint64_t>{0, 59, 60};
    QTest::newRow("a negative p: both ends on the parabola")
        << BlendConstants{15, 10, -10, 170, 75, 250, 30, 20, degreeFactor()} << false
        << std::vector<Point>{{15.1, 0.1}, {32.5, 27.0}} << std::vector<std::uint64_t>{0, 170};
}

void PlotGeometryTest::runMeetingPoints()
{
    QFETCH(BlendConstants, constants);
    QFETCH(bool, withEllipse);
    QFETCH(std::vector<Point>, points);
    QFETCH(std::vector<std::uint64_t>, dots);
    const BlendRecord run = recordedRun(constants, frame075());
    const Conic conic =
        withEllipse ? runEllipse(run.constants, run.frame) : runParabola(run.constants, run.frame);
    const CurveTrack track = CurveTrack::blend(run);
    const std::vector<Point> met = velmora::plot::runMeetingPoints(track, conic);
    QCOMPARE(met.size(), points.size());
    // To the tenth the words tell.
    for (std::size_t i = 0; i < met.size(); ++i) {
        QVERIFY2(std::abs(met[i].x - points[i].x) < 0.05, qPrintable(QString::number(met[i].x)));
        QVERIFY2(std::abs(met[i].y - points[i].y) < 0.05, qPrintable(QString::number(met[i].y)));
    }
    std::vector<std::uint64_t> walked;
    for (const MeetingDot& dot : meetingDots(track, {{conic, met}})) {
        walked.push_back(dot.index);
        QCOMPARE(dot.with, std::vector<Conic>{conic});
    }
    QCOMPARE(walked, dots);
}

// The ellipse 25 x 8 of a later drawing meets the ellipse 15 x 10 at 65,8 degrees and the
// three mirror images of that angle; a parabola met at the first of those points is told at
// the same dot, after the ellipse, and each conic once at a dot.
void PlotGeometryTest::meetingDotsOfTheWalk_data()
{
    QTest::addColumn<std::vector<Meeting>>("meetings");
    QTest::addColumn<std::vector<std::uint64_t>>("dots");
    QTest::addColumn<std::vector<int>>("conics"); // how many conics meet at each dot

    const Conic earlier = ellipse(15, 10);
    const Conic later = ellipse(25, 8);
    const std::vector<Point> four = velmora::plot::meetingPoints(later, earlier);
    const Conic other = parabola(10, 30, 20);
    QTest::newRow("four points of an earlier ellipse")
        << std::vector<Meeting>{{earlier, four}}
        << std::vector<std::uint64_t>{658, 1142, 2458, 2942} << std::vector<int>{1, 1, 1, 1};
    QTest::newRow("a second conic at the first of them")
        << std::vector<Meeting>{{earlier, four}, {other, {four[3]}}}
        << std::vector<std::uint64_t>{658, 1142, 2458, 2942} << std::vector<int>{2, 1, 1, 1};
    QTest::newRow("a point told twice for one conic")
        << std::vector<Meeting>{{earlier, {four[3], four[3]}}} << std::vector<std::uint64_t>{658}
        << std::vector<int>{1};
    QTest::newRow("nothing met") << std::vector<Meeting>{{earlier, {}}}
                                 << std::vector<std::uint64_t>{} << std::vector<int>{};
}

void PlotGeometryTest::meetingDotsOfTheWalk()
{
    QFETCH(std::vector<Meeting>, meetings);
    QFETCH(std::vector<std::uint64_t>, dots);
    QFETCH(std::vector<int>, conics);
    const FrameRecord curves{{}, 0.75, {25, 8, 10, 30, 20, degreeFactor()}, 0};
    std::vector<std::uint64_t> walked;
    std::vector<int> met;
    for (const MeetingDot& dot : meetingDots(CurveTrack::ellipse(curves), meetings)) {
        walked.push_back(dot.index);
        met.push_back(int(dot.with.size()));
    }
    QCOMPARE(walked, dots);
    QCOMPARE(met, conics);
    if (meetings.size() > 1 && !dots.empty()) {
        const MeetingDot first = meetingDots(CurveTrack::ellipse(curves), meetings).front();
        QCOMPARE(first.with, (std::vector<Conic>{meetings[0].with, meetings[1].with}));
    }
}

// A run of ten million steps is read at its even sample, as runMeets reads it, and its end
// on the parabola is still its last dot.
void PlotGeometryTest::meetingDotsOfALongRun()
{
    BlendConstants c = defaults();
    c.AF0 = 1e7;
    const BlendRecord run = recordedRun(c, frame075());
    QVERIFY(run.drawn.count() > kShapeReadWhole);
    const CurveTrack track = CurveTrack::blend(run);
    const Conic conic = runParabola(c, frame075());
    const std::vector<MeetingDot> dots =
        meetingDots(track, {{conic, velmora::plot::runMeetingPoints(track, conic)}});
    QCOMPARE(dots.size(), std::size_t(1));
    QCOMPARE(dots.front().index, run.drawn.count() - 1);
}

void PlotGeometryTest::meetingCue_data()
{
    QTest::addColumn<std::vector<Conic>>("with");
    QTest::addColumn<QString>("text");
    const Conic ownEllipse = ellipse(15, 10);
    const Conic ownParabola = parabola(10, 30, 20);
    QTest::newRow("its own parabola")
        << std::vector<Conic>{ownParabola} << ", incontro con la parabola";
    QTest::newRow("its own ellipse and parabola")
        << std::vector<Conic>{ownEllipse, ownParabola} << ", incontro con l'ellisse e la parabola";
    QTest::newRow("an earlier ellipse")
        << std::vector<Conic>{ellipse(25, 8)} << ", incontro con l'ellisse 25 per 8";
    QTest::newRow("three conics")
        << std::vector<Conic>{ellipse(25, 8), parabola(-10, 30, 20), ownParabola}
        << ", incontro con l'ellisse 25 per 8, la parabola con p -10 e fuoco in x 30, y 20 e la "
           "parabola";
    QTest::newRow("none") << std::vector<Conic>{} << QString();
}

void PlotGeometryTest::meetingCue()
{
    QFETCH(std::vector<Conic>, with);
    QFETCH(QString, text);
    QCOMPARE(meetingCueText(with, {ellipse(15, 10), parabola(10, 30, 20)}), text);
    QCOMPARE(noMeetingText(true), QStringLiteral("nessun incontro più avanti"));
    QCOMPARE(noMeetingText(false), QStringLiteral("nessun incontro più indietro"));
}

void PlotGeometryTest::polynomialRoots_data()
{
    QTest::addColumn<std::vector<double>>("coefficients"); // from the constant term up
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<std::vector<double>>("roots");
    QTest::newRow("a quartic with four roots") << std::vector<double>{24, -50, 35, -10, 1} << -10.0
                                               << 10.0 << std::vector<double>{1, 2, 3, 4};
    QTest::newRow("only those inside")
        << std::vector<double>{24, -50, 35, -10, 1} << 1.5 << 3.5 << std::vector<double>{2, 3};
    QTest::newRow("a double root, touching")
        << std::vector<double>{4, -4, 1} << -10.0 << 10.0 << std::vector<double>{2};
    QTest::newRow("a root at an end")
        << std::vector<double>{-1, 0, 1} << 0.0 << 1.0 << std::vector<double>{1};
    QTest::newRow("none") << std::vector<double>{1, 0, 1} << -10.0 << 10.0 << std::vector<double>{};
    QTest::newRow("a constant") << std::vector<double>{0, 0, 0} << -1.0 << 1.0
                                << std::vector<double>{};
}

void PlotGeometryTest::polynomialRoots()
{
    QFETCH(std::vector<double>, coefficients);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(std::vector<double>, roots);
    const std::vector<double> found = realRoots(coefficients, from, to);
    QCOMPARE(found.size(), roots.size());
    for (std::size_t i = 0; i < found.size(); ++i)
        QVERIFY2(std::abs(found[i] - roots[i]) < 1e-7, qPrintable(QString::number(found[i])));
}

void PlotGeometryTest::medianStepOfLongCurves()
{
    // A short curve: the exact median of its steps. BETA0 60 of the 25 x 8 ellipse: 60
    // steps, the middle two 0,362 and 0,375 long.
    const BlendConstants c{25, 8, 5, 60, 5, 300, 30, 20, degreeFactor()};
    BlendRecord run = recordedRun(c, frame075());
    run.drawn = {};
    run.drawn.finish(run.steps);
    QVERIFY(std::abs(medianStep(CurveTrack::blend(run)) - 0.3685) < 1e-4);

    // A run of ten million steps, measured over an even sample of its steps: within a
    // hundredth of the exact median, which the sample's steps, spread over the whole run,
    // follow closely.
    BlendConstants longRun = defaults();
    longRun.AF0 = 1e7;
    std::vector<double> steps;
    Point before{kNaN, kNaN};
    traceBlend(longRun, frame075(), [&](const BlendStep& s) {
        if (!std::isnan(before.x))
            steps.push_back(std::hypot(s.blend.x - before.x, s.blend.y - before.y));
        before = s.blend;
    });
    std::nth_element(steps.begin(), steps.begin() + std::ptrdiff_t(steps.size() / 2), steps.end());
    const double exact = steps[steps.size() / 2];
    DrawnSteps drawn;
    drawn.finish(std::uint64_t(1e7) + 1);
    const BlendRecord longRecord{{}, longRun, frame075(), false, 0, std::uint64_t(1e7) + 1,
                                 {}, drawn};
    const double sampled = medianStep(CurveTrack::blend(longRecord));
    QVERIFY2(std::abs(sampled - exact) < 0.01 * exact,
             qPrintable(QStringLiteral("%1 %2").arg(sampled).arg(exact)));
}

// A run of more dots than are read whole is read at an even sample, at the dots after its
// gaps and around each figure found: the same figures as reading every dot.
void PlotGeometryTest::shapeOfLongRuns_data()
{
    QTest::addColumn<BlendConstants>("constants");
    QTest::newRow("the defaults, 10^7 steps")
        << BlendConstants{15, 10, 10, 1e7, 75, 250, 30, 20, degreeFactor()};
    // Its first steps fall outside the plot, and steps further on too.
    QTest::newRow("an ellipse wider than the plot, 3 x 10^6 steps")
        << BlendConstants{100, 10, 10, 3e6, 75, 250, 30, 20, degreeFactor()};
    QTest::newRow("25 x 8, p 5, BETA1 5, BETAn 300, 2 x 10^6 steps")
        << BlendConstants{25, 8, 5, 2e6, 5, 300, 30, 20, degreeFactor()};
}

void PlotGeometryTest::shapeOfLongRuns()
{
    QFETCH(BlendConstants, constants);
    const BlendRecord run = recordedRun(constants, frame075());
    QVERIFY(run.drawn.count() > kShapeReadWhole);
    // Every dot read, in order, as a short run is.
    RunShape whole;
    whole.dots = run.drawn.count();
    whole.highest.at.y = -kInfinity;
    whole.lowest.at.y = kInfinity;
    whole.minX = kInfinity;
    whole.maxX = -kInfinity;
    Point before{kNaN, kNaN};
    for (std::uint64_t i = 0; i < whole.dots; ++i) {
        const double k = run.drawn.at(i);
        const ShapeDot dot{i, k, blendStepAt(run.constants, run.frame, k).blend};
        if (dot.at.y > whole.highest.at.y)
            whole.highest = dot;
        if (dot.at.y < whole.lowest.at.y)
            whole.lowest = dot;
        whole.minX = std::min(whole.minX, dot.at.x);
        whole.maxX = std::max(whole.maxX, dot.at.x);
        const double squared = (dot.at.x - before.x) * (dot.at.x - before.x) +
                               (dot.at.y - before.y) * (dot.at.y - before.y);
        if (squared > whole.widestSquared) {
            whole.widestSquared = squared;
            whole.widestTo = dot;
        }
        before = dot.at;
    }
    const RunShape read = shapeOf(run.constants, run.frame, run.drawn);
    QCOMPARE(read.highest.index, whole.highest.index);
    QCOMPARE(read.lowest.index, whole.lowest.index);
    QCOMPARE(read.highest.at.y, whole.highest.at.y);
    QCOMPARE(read.minX, whole.minX);
    QCOMPARE(read.maxX, whole.maxX);
    QCOMPARE(read.widestSquared, whole.widestSquared);
    QCOMPARE(read.widestTo.index, whole.widestTo.index);
    QCOMPARE(read.last.index, whole.dots - 1);
}

QTEST_APPLESS_MAIN(PlotGeometryTest)
#include "tst_plot.moc"
