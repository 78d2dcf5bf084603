// The vector sink of the drawing: what it holds once, in what order and colour, that it
// stays bounded over repeated runs, that nothing far away or not a number is converted,
// and that as a canvas it maps dots and lines as the surface does.
#include "figure/vector_sink.h"
#include "surface/surface.h"

#include "support.h"
#include "vector_support.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>
#include <vector>

using namespace velmora;

namespace {

using Kind = VectorElement::Kind;

constexpr QRgb kRed = 0xff800000;
constexpr QRgb kBlue = 0xff000080;
constexpr QRgb kGreen = 0xff008000;

// One operation as a window's surface passes it on: a dot or a line in user units, with the
// mapping to device pixels and the pen in device pixels.
struct Drawing {
    bool line = false;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QRgb colour = kRed;
    int pen = 1;
    bool dotted = false;
    double factor = 1.0;
};

Drawing dot(float x, float y, QRgb colour = kRed, int pen = 1, double factor = 1.0)
{
    return {false, x, y, x, y, colour, pen, false, factor};
}

Drawing line(float x1, float y1, float x2, float y2, QRgb colour = kRed, bool dotted = false,
             int pen = 1)
{
    return {true, x1, y1, x2, y2, colour, pen, dotted, 1.0};
}

constexpr int kWidth = 1000;
constexpr int kHeight = 800;

void draw(VectorSink& sink, const Drawing& d)
{
    if (d.line)
        sink.addLine(d.x1 * d.factor, d.y1 * d.factor, d.x2 * d.factor, d.y2 * d.factor, d.colour,
                     d.pen, d.dotted, kWidth, kHeight);
    else
        sink.addDot(d.x1 * d.factor, d.y1 * d.factor, d.pen, d.colour, kWidth, kHeight);
}

QString describe(const std::vector<VectorElement>& elements)
{
    QStringList parts;
    for (const VectorElement& e : elements)
        parts << test::describe(e);
    return parts.join(QStringLiteral("; "));
}

#define COMPARE_ELEMENTS(actual, expected)                                                         \
    QVERIFY2((actual) == (expected),                                                               \
             qPrintable(describe(actual) + QStringLiteral("\n  is not\n") + describe(expected)))

VectorElement heldDot(std::int32_t x, std::int32_t y, QRgb colour, int pen = 1)
{
    return {Kind::Dot, false, pen, colour, x, y, x, y};
}

VectorElement heldLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                       QRgb colour, bool dotted = false, int pen = 1)
{
    return {Kind::Line, dotted, pen, colour, x1, y1, x2, y2};
}

} // namespace

Q_DECLARE_METATYPE(std::vector<Drawing>)
Q_DECLARE_METATYPE(std::vector<VectorElement>)

class VectorSinkTest : public QObject {
    Q_OBJECT
private slots:
    void heldOnce_data();
    void heldOnce();
    void lastDrawnComesLast();
    void heldInTheOrderOfTheirLastDrawing();
    void repeatedRunsHoldNoMore();
    void mapsAsTheSurface();
};

void VectorSinkTest::heldOnce_data()
{
    QTest::addColumn<std::vector<Drawing>>("drawings");
    QTest::addColumn<std::vector<VectorElement>>("held");

    // Positions are held in quarters of a device pixel.
    QTest::newRow("a dot drawn twice")
        << std::vector{dot(10, 20), dot(10, 20)} << std::vector{heldDot(40, 80, kRed)};
    QTest::newRow("a dot an eighth of a pixel aside")
        << std::vector{dot(10, 20), dot(10.1f, 20)} << std::vector{heldDot(40, 80, kRed)};
    QTest::newRow("a dot a quarter of a pixel aside")
        << std::vector{dot(10, 20), dot(10.25f, 20)}
        << std::vector{heldDot(40, 80, kRed), heldDot(41, 80, kRed)};
    QTest::newRow("the same place in another colour: the later colour")
        << std::vector{dot(10, 20, kRed), dot(10, 20, kBlue)}
        << std::vector{heldDot(40, 80, kBlue)};
    QTest::newRow("the same place with another pen: both")
        << std::vector{dot(10, 20, kRed, 1), dot(10, 20, kRed, 3)}
        << std::vector{heldDot(40, 80, kRed, 1), heldDot(40, 80, kRed, 3)};
    QTest::newRow("the same user position at another scale: both")
        << std::vector{dot(10, 20, kRed, 1, 1.0), dot(10, 20, kRed, 1, 2.0)}
        << std::vector{heldDot(40, 80, kRed), heldDot(80, 160, kRed)};
    QTest::newRow("a line drawn twice")
        << std::vector{line(1, 2, 30, 40), line(1, 2, 30, 40, kGreen)}
        << std::vector{heldLine(4, 8, 120, 160, kGreen)};
    QTest::newRow("a line the other way round: both")
        << std::vector{line(1, 2, 30, 40), line(30, 40, 1, 2)}
        << std::vector{heldLine(4, 8, 120, 160, kRed), heldLine(120, 160, 4, 8, kRed)};
    QTest::newRow("a dotted line over a solid one: both")
        << std::vector{line(1, 2, 30, 40), line(1, 2, 30, 40, kRed, true)}
        << std::vector{heldLine(4, 8, 120, 160, kRed), heldLine(4, 8, 120, 160, kRed, true)};
    QTest::newRow("a dot whose square lies outside the view")
        << std::vector{dot(-3, 20), dot(10, 1000)} << std::vector<VectorElement>{};
    QTest::newRow("a dot whose square reaches into the view")
        << std::vector{dot(-1.5f, 20, kRed, 1)} << std::vector{heldDot(-6, 80, kRed)};
    QTest::newRow("a dot not at a number")
        << std::vector{dot(std::numeric_limits<float>::quiet_NaN(), 20),
                       dot(10, std::numeric_limits<float>::infinity())}
        << std::vector<VectorElement>{};
    QTest::newRow("a line from far away, clipped to the view and its pen's margin")
        << std::vector{line(-1e30f, 5, 1e30f, 5)} << std::vector{heldLine(-8, 20, 4008, 20, kRed)};
    QTest::newRow("a line wholly outside the view")
        << std::vector{line(-50, -50, -10, -60)} << std::vector<VectorElement>{};
    // Beyond the range of any integer: tested before it is converted.
    QTest::newRow("a dot far beyond any screen")
        << std::vector{dot(1e30f, 20, kRed, 1, 1.2e9), dot(10, -3e38f, kRed, 3, 1e10)}
        << std::vector<VectorElement>{};
    QTest::newRow("a line between two ends far beyond any screen, across the view")
        << std::vector{line(-3e38f, 5, 3e38f, 5)} << std::vector{heldLine(-8, 20, 4008, 20, kRed)};
    QTest::newRow("a dot and a line of no length at one place: both")
        << std::vector{dot(10, 20), line(10, 20, 10, 20)}
        << std::vector{heldDot(40, 80, kRed), heldLine(40, 80, 40, 80, kRed)};
    QTest::newRow("a line with an end not at a number")
        << std::vector{line(1, 2, std::numeric_limits<float>::quiet_NaN(), 3)}
        << std::vector<VectorElement>{};
}

void VectorSinkTest::heldOnce()
{
    QFETCH(std::vector<Drawing>, drawings);
    QFETCH(std::vector<VectorElement>, held);
    VectorSink sink;
    for (const Drawing& d : drawings)
        draw(sink, d);
    COMPARE_ELEMENTS(sink.elements(), held);
    QCOMPARE(sink.size(), held.size());
}

void VectorSinkTest::lastDrawnComesLast()
{
    // A, B, A again: the second A covers whatever B painted over the first one, so A is
    // held once, after B. A line between two dots keeps its place between them.
    VectorSink sink;
    draw(sink, dot(10, 20, kRed));
    draw(sink, line(0, 20, 50, 20, kBlue));
    draw(sink, dot(30, 20, kGreen));
    draw(sink, dot(10, 20, kGreen));
    COMPARE_ELEMENTS(sink.elements(),
                     (std::vector{heldLine(0, 80, 200, 80, kBlue), heldDot(120, 80, kGreen),
                                  heldDot(40, 80, kGreen)}));
}

void VectorSinkTest::heldInTheOrderOfTheirLastDrawing()
{
    // Over four million drawings, orders of three digits of the sort (digits of 11 bits): two
    // thousand places drawn at random, then the upper two thousand of three thousand, so that
    // the last drawings of the first thousand fall below 2^22 and the others on both sides of
    // it. Every place is held once, in the order and colour of its last drawing.
    constexpr int kPlaces = 3000;
    constexpr int kFirst = 4'000'000;
    constexpr int kDrawings = 4'300'000;
    VectorSink sink;
    std::vector<std::pair<int, QRgb>> last(kPlaces, {-1, 0});
    QRandomGenerator random(19);
    for (int i = 0; i < kDrawings; ++i) {
        const int place =
            i < kFirst ? int(random.bounded(2000)) : 1000 + int(random.bounded(kPlaces - 1000));
        const QRgb colour = 0xff000000u | random.bounded(0x1000000u);
        sink.addDot(place % 100 + 0.25, place / 100 + 0.5, 1, colour, kWidth, kHeight);
        last[static_cast<std::size_t>(place)] = {i, colour};
    }
    std::vector<std::size_t> places;
    for (std::size_t p = 0; p < last.size(); ++p)
        if (last[p].first >= 0)
            places.push_back(p);
    std::sort(places.begin(), places.end(),
              [&](std::size_t a, std::size_t b) { return last[a].first < last[b].first; });
    QVERIFY(last[places.front()].first < 1 << 22 && last[places.back()].first >= 1 << 22);
    std::vector<VectorElement> expected;
    for (const std::size_t p : places) {
        const auto at = static_cast<std::int32_t>(p);
        expected.push_back(heldDot(4 * (at % 100) + 1, 4 * (at / 100) + 2, last[p].second));
    }
    const std::vector<VectorElement> held = sink.elements();
    QCOMPARE(held.size(), expected.size());
    for (std::size_t i = 0; i < held.size(); ++i)
        if (!(held[i] == expected[i]))
            QFAIL(qPrintable(QStringLiteral("element %1 is %2, not %3")
                                 .arg(i)
                                 .arg(test::describe(held[i]), test::describe(expected[i]))));
}

void VectorSinkTest::repeatedRunsHoldNoMore()
{
    // A long run drawn again and again in the next colour, as "Traccia linee di LIVELLO"
    // does: the sink holds the run's places once, in the last colour.
    VectorSink sink;
    for (int pass = 0; pass < 20; ++pass) {
        const QRgb colour = pass % 2 ? kBlue : kGreen;
        for (int i = 0; i < 50000; ++i)
            sink.addDot(float(i % 500) + 0.5f, float(i / 500) + 0.25f, 3, colour, kWidth, kHeight);
        QCOMPARE(sink.size(), std::size_t(50000));
    }
    const std::vector<VectorElement> held = sink.elements();
    QCOMPARE(held.front(), heldDot(2, 1, kBlue, 3));
    QCOMPARE(held.back(), heldDot(1998, 397, kBlue, 3));
}

void VectorSinkTest::mapsAsTheSurface()
{
    // Begun from a surface at twice the density: positions and pens in device pixels, the
    // dotted style on thin lines alone, Cls forgetting everything.
    const Surface surface(QSize(100, 50), 2.0);
    VectorSink sink;
    sink.begin(surface.drawingState());
    sink.ScaleWidth(100);
    sink.ScaleHeight(50);
    sink.DrawWidth(3);
    sink.PSet(10, 20, kRed);
    sink.DrawStyle(VectorSink::kDotted);
    sink.Line(0, 45, 100, 45, kRed);
    sink.DrawWidth(1);
    sink.Line(0, 5, 100, 5, kBlue);
    sink.PSet(30, 40, kGreen);
    COMPARE_ELEMENTS(
        sink.elements(),
        (std::vector{heldDot(80, 160, kRed, 6), heldLine(0, 360, 800, 360, kRed, false, 6),
                     heldLine(0, 40, 800, 40, kBlue, true, 2), heldDot(240, 320, kGreen, 2)}));
    sink.clear();
    QCOMPARE(sink.size(), std::size_t(0));
    sink.PSet(30, 40, kGreen);
    COMPARE_ELEMENTS(sink.elements(), (std::vector{heldDot(240, 320, kGreen, 2)}));
}

QTEST_GUILESS_MAIN(VectorSinkTest)
#include "tst_vector_sink.moc"
