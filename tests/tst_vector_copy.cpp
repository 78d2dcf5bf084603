// The vector copy of the drawing: what it holds once, in what order and colour, that it
// stays bounded over repeated runs, and that the surface feeds it every dot and line.
#include "surface/surface.h"
#include "surface/vector_copy.h"

#include "support.h"

#include <QRandomGenerator>
#include <QTest>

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

void draw(VectorCopy& copy, const Drawing& d)
{
    if (d.line) {
        copy.addLine(d.x1, d.y1, d.x2, d.y2, d.colour, d.factor, d.factor, d.pen, d.dotted, kWidth,
                     kHeight);
    } else {
        const DotBatch::Dot held{d.x1, d.y1, d.colour};
        copy.addDots({&held, 1}, d.factor, d.factor, d.pen, kWidth, kHeight);
    }
}

QString describe(const VectorElement& e)
{
    return QStringLiteral("%1(%2, %3, %4, %5) pen %6%7 colour %8")
        .arg(e.kind == Kind::Dot ? QStringLiteral("dot") : QStringLiteral("line"))
        .arg(e.x1)
        .arg(e.y1)
        .arg(e.x2)
        .arg(e.y2)
        .arg(e.pen)
        .arg(e.dotted ? QStringLiteral(" dotted") : QString())
        .arg(e.colour, 0, 16);
}

QString describe(const std::vector<VectorElement>& elements)
{
    QStringList parts;
    for (const VectorElement& e : elements)
        parts << describe(e);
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

class VectorCopyTest : public QObject {
    Q_OBJECT
private slots:
    void heldOnce_data();
    void heldOnce();
    void lastDrawnComesLast();
    void matchesAPlainRecordOfTheDrawing_data();
    void matchesAPlainRecordOfTheDrawing();
    void repeatedRunsHoldNoMore();
    void surfaceFeedsIt();
};

void VectorCopyTest::heldOnce_data()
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
    QTest::newRow("a line with an end not at a number")
        << std::vector{line(1, 2, std::numeric_limits<float>::quiet_NaN(), 3)}
        << std::vector<VectorElement>{};
}

void VectorCopyTest::heldOnce()
{
    QFETCH(std::vector<Drawing>, drawings);
    QFETCH(std::vector<VectorElement>, held);
    VectorCopy copy;
    for (const Drawing& d : drawings)
        draw(copy, d);
    COMPARE_ELEMENTS(copy.elements(), held);
    QCOMPARE(copy.size(), held.size());
}

void VectorCopyTest::lastDrawnComesLast()
{
    // A, B, A again: the second A covers whatever B painted over the first one, so A is
    // held once, after B. A line between two dots keeps its place between them.
    VectorCopy copy;
    draw(copy, dot(10, 20, kRed));
    draw(copy, line(0, 20, 50, 20, kBlue));
    draw(copy, dot(30, 20, kGreen));
    draw(copy, dot(10, 20, kGreen));
    COMPARE_ELEMENTS(copy.elements(),
                     (std::vector{heldLine(0, 80, 200, 80, kBlue), heldDot(120, 80, kGreen),
                                  heldDot(40, 80, kGreen)}));
}

void VectorCopyTest::matchesAPlainRecordOfTheDrawing_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("dotRing");
    QTest::addColumn<int>("lineRing");
    // Small rings so that they fill, grow and move on many times; the program's own sizes.
    QTest::newRow("small rings") << 1u << 64 << 16;
    QTest::newRow("small rings, another drawing") << 2u << 128 << 32;
    QTest::newRow("rings of a run") << 3u << 1 << 1;
    QTest::newRow("the program's rings") << 4u << (1 << 20) << (1 << 18);
}

void VectorCopyTest::matchesAPlainRecordOfTheDrawing()
{
    // Stretches of dots and lines drawn again and again, as the windows do, some in new
    // colours, some a little aside (the same quarter), some anew, at two scales, with the
    // same dot now and then several times in a row; checked against a plain record of the
    // last drawing of every place, in order.
    QFETCH(quint32, seed);
    QFETCH(int, dotRing);
    QFETCH(int, lineRing);
    QRandomGenerator random(seed);
    VectorCopy copy;
    copy.setLargestRings(std::size_t(dotRing), std::size_t(lineRing));

    // A place by construction: quarters of a device pixel, the pen, the style, the kind.
    using Place = std::tuple<bool, int, int, int, int, int, bool>;
    std::map<Place, std::pair<int, VectorElement>> record;
    int drawn = 0;
    const QRgb colours[] = {kRed, kBlue, kGreen, 0xff808000};

    struct Planned {
        Drawing drawing;
        Place place;
        VectorElement element;
    };
    // The element at quarters (qx, qy) [to (qx2, qy2)], drawn at a position off by at most
    // a sixteenth of a device pixel.
    const auto plan = [&](bool isLine, int qx, int qy, int qx2, int qy2, int pen, bool dotted,
                          double factor, float off) {
        const auto user = [&](int q) { return float((double(q) + off) / 4.0 / factor); };
        Drawing d{
            isLine, user(qx), user(qy), user(isLine ? qx2 : qx), user(isLine ? qy2 : qy), kRed,
            pen,    dotted,   factor};
        if (!isLine)
            qx2 = qx, qy2 = qy;
        return Planned{
            d, Place{isLine, qx, qy, qx2, qy2, pen, dotted},
            VectorElement{isLine ? Kind::Line : Kind::Dot, dotted, pen, kRed, qx, qy, qx2, qy2}};
    };
    std::vector<std::vector<Planned>> stretches;
    const auto newStretch = [&] {
        std::vector<Planned> stretch;
        const int length = 1 + int(random.bounded(200));
        const double factor = random.bounded(2) ? 1.0 : 2.0;
        const int pen = random.bounded(3) ? 1 : 3;
        for (int i = 0; i < length; ++i) {
            // Now and then the one before again, as where a long run's curve stands still.
            if (!stretch.empty() && random.bounded(5) == 0) {
                stretch.push_back(stretch.back());
                continue;
            }
            // Places from a small area, so that stretches share some.
            const int qx = 40 + int(random.bounded(300)) * 4;
            const int qy = 40 + int(random.bounded(300)) * 4;
            if (random.bounded(5) == 0)
                stretch.push_back(plan(true, qx, qy, qx + 4 * int(random.bounded(100)),
                                       qy + 4 * int(random.bounded(100)), 1, random.bounded(2) == 0,
                                       factor, 0));
            else
                stretch.push_back(plan(false, qx, qy, 0, 0, pen, false, factor, 0));
        }
        return stretch;
    };

    for (int round = 0; round < 300; ++round) {
        std::vector<Planned> stretch;
        const quint32 choice = random.bounded(10);
        if (stretches.empty() || choice < 3) {
            stretch = newStretch();
            stretches.push_back(stretch);
        } else {
            stretch = stretches[random.bounded(quint32(stretches.size()))];
            if (choice == 3) // the same places, each drawn a little aside
                for (Planned& p : stretch) {
                    const float off = 1.0f / 16;
                    const auto& e = p.element;
                    p = plan(e.kind == Kind::Line, e.x1, e.y1, e.x2, e.y2, e.pen, e.dotted,
                             p.drawing.factor, off);
                }
            if (choice == 4) // a piece of it only
                stretch.resize(1 + random.bounded(quint32(stretch.size())));
        }
        const QRgb colour = colours[random.bounded(4)];
        for (Planned& p : stretch) {
            p.drawing.colour = colour;
            p.element.colour = colour;
            draw(copy, p.drawing);
            record[p.place] = {drawn++, p.element};
        }
        if (round % 37 == 36 || round == 299) {
            std::vector<std::pair<int, VectorElement>> byOrder;
            for (const auto& [place, entry] : record)
                byOrder.push_back(entry);
            std::sort(byOrder.begin(), byOrder.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            std::vector<VectorElement> expected;
            for (const auto& entry : byOrder)
                expected.push_back(entry.second);
            const std::vector<VectorElement> held = copy.elements();
            QCOMPARE(held.size(), expected.size());
            for (std::size_t i = 0; i < held.size(); ++i)
                QVERIFY2(held[i] == expected[i],
                         qPrintable(QStringLiteral("round %1, element %2: %3 is not %4")
                                        .arg(round)
                                        .arg(i)
                                        .arg(describe(held[i]), describe(expected[i]))));
        }
    }
}

void VectorCopyTest::repeatedRunsHoldNoMore()
{
    // A long run drawn again and again in the next colour, as "Traccia linee di LIVELLO"
    // does: the copy holds the run's places once, and its memory stays as it was.
    std::vector<DotBatch::Dot> run;
    for (int i = 0; i < 50000; ++i)
        run.push_back({float(i % 500) + 0.5f, float(i / 500) + 0.25f, kRed});
    VectorCopy copy;
    // The second pass finds the run drawn again, and the ring grows to reach back to it.
    std::size_t bytesAfterSecond = 0;
    for (int pass = 0; pass < 20; ++pass) {
        for (DotBatch::Dot& d : run)
            d.colour = pass % 2 ? kBlue : kGreen;
        for (std::size_t i = 0; i < run.size(); i += DotBatch::kCapacity)
            copy.addDots(std::span(run).subspan(
                             i, std::min<std::size_t>(DotBatch::kCapacity, run.size() - i)),
                         1.0, 1.0, 3, kWidth, kHeight);
        QCOMPARE(copy.size(), std::size_t(50000));
        if (pass == 1)
            bytesAfterSecond = copy.bytes();
        QVERIFY2(pass <= 1 || copy.bytes() <= bytesAfterSecond + 64 * 1024,
                 qPrintable(QStringLiteral("%1 bytes after pass %2, %3 after the second")
                                .arg(copy.bytes())
                                .arg(pass)
                                .arg(bytesAfterSecond)));
    }
    const std::vector<VectorElement> held = copy.elements();
    QCOMPARE(held.front(), heldDot(2, 1, kBlue, 3));
    QCOMPARE(held.back(), heldDot(1998, 397, kBlue, 3));
}

void VectorCopyTest::surfaceFeedsIt()
{
    // A surface at twice the density: positions and pens in device pixels, the dots still
    // held in the batch included, Cls forgetting everything.
    Surface surface(QSize(100, 50), 2.0);
    surface.ScaleWidth(100);
    surface.ScaleHeight(50);
    surface.DrawWidth(3);
    surface.PSet(10, 20, kRed);
    surface.DrawWidth(1);
    surface.DrawStyle(Surface::kDotted);
    surface.Line(0, 5, 100, 5, kBlue);
    surface.PSet(30, 40, kGreen);
    COMPARE_ELEMENTS(
        surface.vectorCopy().elements(),
        (std::vector{heldDot(80, 160, kRed, 6), heldLine(0, 40, 800, 40, kBlue, true, 2),
                     heldDot(240, 320, kGreen, 2)}));
    surface.Cls();
    QVERIFY(surface.vectorCopy().empty());
    surface.PSet(30, 40, kGreen);
    COMPARE_ELEMENTS(surface.vectorCopy().elements(), (std::vector{heldDot(240, 320, kGreen, 2)}));
}

QTEST_GUILESS_MAIN(VectorCopyTest)
#include "tst_vector_copy.moc"
