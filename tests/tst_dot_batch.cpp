// The batch of dots that PSet fills, checked on a plain buffer of rows: whatever the pen,
// the scale and the positions, written a batch at a time it leaves every pixel, inside the
// view and around it, as the dots written one by one, in the order they came, leave it.
#include "raster/dot_batch.h"
#include "raster/raster.h"

#include <QList>
#include <QPoint>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

using velmora::DotBatch;
namespace raster = velmora::raster;

namespace {

struct Dot {
    float x, y;
    QRgb colour;
};
using Dots = std::vector<Dot>;

constexpr QRgb kPaper = 0xffffffff;
constexpr int kWidth = 37;
constexpr int kHeight = 23;

// A view of kWidth x kHeight pixels inside a guard band wider than any pen, its rows longer
// than the view, so that a write outside the view or past a row's end shows.
class Buffer {
public:
    Buffer() : m_pixels(static_cast<std::size_t>(kStride * (kHeight + 2 * kGuard)), kPaper) {}

    raster::PixelView view()
    {
        return {m_pixels.data() + kGuard * kStride + kGuard, kStride, kWidth, kHeight};
    }
    const std::vector<QRgb>& all() const { return m_pixels; }
    // Where the pixel at index lies, from the view's top-left pixel.
    static QPoint where(std::size_t index)
    {
        const auto i = static_cast<qsizetype>(index);
        return {static_cast<int>(i % kStride) - kGuard, static_cast<int>(i / kStride) - kGuard};
    }
    int inked() const
    {
        int count = 0;
        for (const QRgb pixel : m_pixels)
            count += pixel != kPaper;
        return count;
    }

private:
    static constexpr int kGuard = 9;
    static constexpr qsizetype kStride = kWidth + 2 * kGuard + 1;
    std::vector<QRgb> m_pixels;
};

// One dot as the surface wrote it before there was a batch: mapped with one multiply each
// way, a pen of one pixel by its range test (which writes nothing just below 0, where the
// clipped square would), every other pen as the clipped square.
void referenceDot(const raster::PixelView& pixels, const Dot& dot, double xFactor, double yFactor,
                  int pen)
{
    const double px = dot.x * xFactor;
    const double py = dot.y * yFactor;
    if (pen != 1) {
        raster::writeDot(pixels, px, py, pen, dot.colour);
        return;
    }
    if (px >= 0.0 && px < pixels.width && py >= 0.0 && py < pixels.height)
        pixels.origin[static_cast<qsizetype>(py) * pixels.stride + static_cast<qsizetype>(px)] =
            dot.colour;
}

// The dots through a batch, as PSet gives them: written whenever it is full, and what is
// left at the end.
void throughBatch(const raster::PixelView& pixels, const Dots& dots, double xFactor, double yFactor,
                  int pen)
{
    DotBatch batch;
    for (const Dot& dot : dots)
        if (batch.hold(dot.x, dot.y, dot.colour))
            batch.write(pixels, xFactor, yFactor, pen);
    if (batch.size() > 0)
        batch.write(pixels, xFactor, yFactor, pen);
}

// A colour of its own for every dot, never the paper's.
QRgb colourOf(std::size_t i)
{
    return 0xff000000u | ((static_cast<QRgb>(i) * 2654435761u >> 8) % 0xfffffeu);
}

Dots coloured(const std::vector<QPointF>& positions)
{
    Dots dots;
    for (const QPointF& p : positions)
        dots.push_back(
            {static_cast<float>(p.x()), static_cast<float>(p.y()), colourOf(dots.size())});
    return dots;
}

// The user positions, two floats either side included, that map nearest to the device
// position along one axis.
std::vector<float> around(double device, double factor)
{
    std::vector<float> positions;
    float p = static_cast<float>(device / factor);
    for (int i = 0; i < 2; ++i)
        p = std::nextafter(p, -std::numeric_limits<float>::infinity());
    for (int i = 0; i < 5; ++i, p = std::nextafter(p, std::numeric_limits<float>::infinity()))
        positions.push_back(p);
    return positions;
}

// Device positions along an axis of size pixels where the tests of a pen's dots change
// their answer: the view's edges, a pen's width inside them, the clipped square's reach
// beyond them, and the halves of pixels between.
std::vector<double> edgesOf(int size, int pen)
{
    std::vector<double> edges;
    for (const double edge : {0.0, static_cast<double>(size)})
        for (const double offset :
             {-pen - 1.0, -double(pen), -1.0, -0.5, 0.0, 0.5, 1.0, double(pen), pen + 1.0})
            edges.push_back(edge + offset);
    return edges;
}

// Dots on and about every edge and corner of the view, and along each edge.
Dots edgeDots(int pen, double xFactor, double yFactor)
{
    std::vector<QPointF> positions;
    std::vector<float> xs;
    std::vector<float> ys;
    for (const double x : edgesOf(kWidth, pen))
        for (const float u : around(x, xFactor))
            xs.push_back(u);
    for (const double y : edgesOf(kHeight, pen))
        for (const float u : around(y, yFactor))
            ys.push_back(u);
    const auto middleX = static_cast<float>(kWidth / 2.0 / xFactor);
    const auto middleY = static_cast<float>(kHeight / 2.0 / yFactor);
    for (const float x : xs)
        positions.push_back({x, middleY});
    for (const float y : ys)
        positions.push_back({middleX, y});
    for (const float x : xs)
        for (const float y : ys)
            positions.push_back({x, y});
    return coloured(positions);
}

// Dots far away, not finite, or a hair from zero, each among dots inside, so that a dot
// refused in the middle of a batch neither moves nor drops the others.
Dots oddDots(double xFactor, double yFactor)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto inX = static_cast<float>(11.3 / xFactor);
    const auto inY = static_cast<float>(7.6 / yFactor);
    std::vector<QPointF> positions;
    for (const float odd : {1e30f, -1e30f, inf, -inf, nan, -1e-30f, -0.0f, 1e-30f}) {
        positions.push_back({odd, inY});
        positions.push_back({inX, odd});
        positions.push_back({odd, odd});
        positions.push_back({inX + 2 / static_cast<float>(xFactor), inY});
    }
    return coloured(positions);
}

// Dots anywhere over the view and a little beyond it, from a fixed seed.
Dots scatteredDots(int count, double xFactor, double yFactor, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> x(-4.0, kWidth + 4.0);
    std::uniform_real_distribution<double> y(-4.0, kHeight + 4.0);
    std::vector<QPointF> positions;
    for (int i = 0; i < count; ++i)
        positions.push_back({x(random) / xFactor, y(random) / yFactor});
    return coloured(positions);
}

// Dots over one another, each in a colour of its own: inside, then at the edge, then inside
// again, and two batches' worth on a single pixel, where the last must show.
Dots overlappingDots(int pen, double xFactor, double yFactor)
{
    std::vector<QPointF> device;
    for (int i = 0; i < 3; ++i) {
        device.push_back({pen + 0.25, 5.5});
        device.push_back({pen - 0.75, 5.5});
        device.push_back({pen + 0.75, 6.0});
        device.push_back({kWidth - pen - 0.25, kHeight - pen - 0.25});
        device.push_back({kWidth - pen + 0.25, kHeight - pen + 0.25});
    }
    for (int i = 0; i < 2 * DotBatch::kCapacity + 3; ++i)
        device.push_back({17.5 + (i % 3) * 0.1, 9.25});
    std::vector<QPointF> positions;
    for (const QPointF& p : device)
        positions.push_back({p.x() / xFactor, p.y() / yFactor});
    return coloured(positions);
}

} // namespace

Q_DECLARE_METATYPE(Dots)

class DotBatchTest : public QObject {
    Q_OBJECT
private slots:
    void writesWhatDotsOneByOneWrite_data();
    void writesWhatDotsOneByOneWrite();
    void knownPixels_data();
    void knownPixels();
    void holdsTheDotsInOrder_data();
    void holdsTheDotsInOrder();
};

void DotBatchTest::writesWhatDotsOneByOneWrite_data()
{
    QTest::addColumn<int>("pen");
    QTest::addColumn<double>("xFactor");
    QTest::addColumn<double>("yFactor");
    QTest::addColumn<Dots>("dots");

    struct Factors {
        const char* name;
        double x, y;
    };
    // One unit to a pixel, a scale that is no power of two, and one that turns both axes.
    const Factors factors[] = {
        {"1 x 1", 1.0, 1.0}, {"1.37 x 0.61", 1.37, 0.61}, {"-0.61 x -1.37", -0.61, -1.37}};
    // The windows' pens at device pixel ratios 1, 1.5 and 2.
    for (const int pen : {1, 2, 3, 4, 5, 6}) {
        for (const Factors& f : factors) {
            const auto row = [&](const char* what, const Dots& dots) {
                QTest::addRow("pen %d, %s, %s", pen, f.name, what) << pen << f.x << f.y << dots;
            };
            row("edges and corners", edgeDots(pen, f.x, f.y));
            row("far away and not finite", oddDots(f.x, f.y));
            row("one full batch", scatteredDots(DotBatch::kCapacity, f.x, f.y, 1u));
            row("a short batch", scatteredDots(13, f.x, f.y, 2u));
            row("one dot", coloured({{20.3 / f.x, 11.7 / f.y}}));
            row("batches and a short one",
                scatteredDots(3 * DotBatch::kCapacity + 17, f.x, f.y, 4u));
            row("over one another", overlappingDots(pen, f.x, f.y));
        }
    }
}

void DotBatchTest::writesWhatDotsOneByOneWrite()
{
    QFETCH(int, pen);
    QFETCH(double, xFactor);
    QFETCH(double, yFactor);
    QFETCH(Dots, dots);

    Buffer expected;
    for (const Dot& dot : dots)
        referenceDot(expected.view(), dot, xFactor, yFactor, pen);
    Buffer batched;
    throughBatch(batched.view(), dots, xFactor, yFactor, pen);

    QVERIFY2(expected.inked() > 0, "the row draws something");
    for (std::size_t i = 0; i < expected.all().size(); ++i) {
        if (batched.all()[i] != expected.all()[i]) {
            const QPoint at = Buffer::where(i);
            QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, one by one %4")
                                 .arg(at.x())
                                 .arg(at.y())
                                 .arg(batched.all()[i], 8, 16)
                                 .arg(expected.all()[i], 8, 16)));
        }
    }
}

void DotBatchTest::knownPixels_data()
{
    QTest::addColumn<int>("pen");
    QTest::addColumn<double>("xFactor");
    QTest::addColumn<double>("yFactor");
    QTest::addColumn<Dots>("dots");
    // The pixels inked, row by row, each in the colour of the last dot on it.
    QTest::addColumn<QList<QPoint>>("pixels");
    QTest::addColumn<QList<QRgb>>("colours");

    const QRgb a = 0xff102030;
    const QRgb b = 0xff405060;
    QTest::newRow("pen 1, truncated, the later dot on top")
        << 1 << 1.37 << 0.61 << Dots{{10.0f, 10.0f, a}, {10.5f, 11.0f, b}}
        << QList<QPoint>{{13, 6}, {14, 6}} << QList<QRgb>{a, b};
    QTest::newRow("pen 1, a hair below zero draws nothing")
        << 1 << 1.0 << 1.0 << Dots{{-1e-30f, 3.0f, a}, {3.0f, -1e-30f, a}, {0.0f, 0.0f, b}}
        << QList<QPoint>{{0, 0}} << QList<QRgb>{b};
    QTest::newRow("pen 1, last column and row")
        << 1 << 1.0 << 1.0
        << Dots{{kWidth - 0.001f, kHeight - 0.001f, a},
                {float(kWidth), 0.0f, b},
                {0.0f, float(kHeight), b}}
        << QList<QPoint>{{kWidth - 1, kHeight - 1}} << QList<QRgb>{a};
    QTest::newRow("pen 3, inside")
        << 3 << 1.0 << 1.0 << Dots{{5.5f, 7.2f, a}}
        << QList<QPoint>{{4, 6}, {5, 6}, {6, 6}, {4, 7}, {5, 7}, {6, 7}, {4, 8}, {5, 8}, {6, 8}}
        << QList<QRgb>(9, a);
    QTest::newRow("pen 3, clipped at the corner")
        << 3 << 1.0 << 1.0 << Dots{{0.2f, 0.9f, a}} << QList<QPoint>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}
        << QList<QRgb>(4, a);
    QTest::newRow("pen 2, the edge dot over the inner one")
        << 2 << 1.0 << 1.0 << Dots{{2.5f, 4.0f, a}, {1.5f, 4.0f, b}}
        << QList<QPoint>{{1, 3}, {2, 3}, {3, 3}, {1, 4}, {2, 4}, {3, 4}}
        << QList<QRgb>{b, b, a, b, b, a};
}

void DotBatchTest::knownPixels()
{
    QFETCH(int, pen);
    QFETCH(double, xFactor);
    QFETCH(double, yFactor);
    QFETCH(Dots, dots);
    QFETCH(QList<QPoint>, pixels);
    QFETCH(QList<QRgb>, colours);

    Buffer buffer;
    throughBatch(buffer.view(), dots, xFactor, yFactor, pen);
    QCOMPARE(static_cast<qsizetype>(buffer.inked()), pixels.size());
    const raster::PixelView view = buffer.view();
    for (qsizetype i = 0; i < pixels.size(); ++i)
        QCOMPARE(*view.at(pixels[i].x(), pixels[i].y()), colours[i]);
}

void DotBatchTest::holdsTheDotsInOrder_data()
{
    QTest::addColumn<int>("count");

    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("one short of full") << DotBatch::kCapacity - 1;
    QTest::newRow("full") << DotBatch::kCapacity;
}

void DotBatchTest::holdsTheDotsInOrder()
{
    QFETCH(int, count);

    const Dots dots = scatteredDots(count, 1.37, 0.61, 5u);
    DotBatch batch;
    for (int i = 0; i < count; ++i)
        QCOMPARE(batch.hold(dots[i].x, dots[i].y, dots[i].colour), i + 1 == DotBatch::kCapacity);
    QCOMPARE(batch.size(), count);
    // What a hold of lines copies out of the batch.
    for (int i = 0; i < count; ++i) {
        QCOMPARE(batch.xs()[i], dots[i].x);
        QCOMPARE(batch.ys()[i], dots[i].y);
        QCOMPARE(batch.colours()[i], dots[i].colour);
    }
    batch.drop();
    QCOMPARE(batch.size(), 0);
}

QTEST_GUILESS_MAIN(DotBatchTest)
#include "tst_dot_batch.moc"
