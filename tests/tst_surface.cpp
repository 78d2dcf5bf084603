// The drawing surface: user scale, dots, lines, clearing and the palette, checked on the
// pixels of its backing image.
#include "surface/palette.h"
#include "surface/surface.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

using velmora::ClsOp;
using velmora::DotOp;
using velmora::DrawOp;
using velmora::LineOp;
using velmora::QBColor;
using velmora::Surface;

namespace {

constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kInk = 0xff800000;

// A 100 x 50 pixel area with a user scale of one unit to a pixel.
Surface pixelSurface(QSize size = {100, 50}, qreal dpr = 1.0)
{
    Surface surface(size, dpr);
    surface.setBackground(kWhite);
    surface.ScaleMode(Surface::kUserMode);
    surface.ScaleWidth(static_cast<float>(size.width()));
    surface.ScaleHeight(static_cast<float>(size.height()));
    return surface;
}

QList<QPoint> inkedPixels(const QImage& image, QRgb background = kWhite)
{
    QList<QPoint> points;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                points.append({x, y});
    return points;
}

QRect inkedBounds(const QImage& image)
{
    QRect bounds;
    for (const QPoint& p : inkedPixels(image))
        bounds |= QRect(p, QSize(1, 1));
    return bounds;
}

// The classic integer line algorithm, one step after the other: the path a thin line
// must follow, however the surface walks it.
QList<QPoint> integerPath(QPoint a, QPoint b, bool dotted)
{
    QList<QPoint> points;
    const int dx = std::abs(b.x() - a.x());
    const int dy = std::abs(b.y() - a.y());
    const int sx = a.x() < b.x() ? 1 : -1;
    const int sy = a.y() < b.y() ? 1 : -1;
    const bool xMajor = dx >= dy;
    int err = dx - dy;
    int x = a.x();
    int y = a.y();
    for (int n = xMajor ? dx : dy; n >= 0; --n) {
        if (!dotted || ((xMajor ? x : y) & 3) < 2)
            points.append({x, y});
        const int e2 = 2 * err;
        if (xMajor) {
            x += sx;
            err -= dy;
            if (e2 <= dx) {
                y += sy;
                err += dx;
            }
        } else {
            y += sy;
            err += dx;
            if (e2 >= -dy) {
                x += sx;
                err -= dy;
            }
        }
    }
    return points;
}

} // namespace

class SurfaceTest : public QObject {
    Q_OBJECT
private slots:
    void userScaleMapsOntoTheArea_data();
    void userScaleMapsOntoTheArea();
    void scaleKeepsTheSizeItWasSetFor();
    void dotIsPenWidthAcross_data();
    void dotIsPenWidthAcross();
    void dotsOutsideOrNotFiniteDrawNothing_data();
    void dotsOutsideOrNotFiniteDrawNothing();
    void lineStyleAndWidth_data();
    void lineStyleAndWidth();
    void straightThinLines_data();
    void straightThinLines();
    void slantedLineJoinsItsEnds();
    void slantedLinesFollowTheIntegerPath();
    void farEndpointsDrawTheVisiblePart_data();
    void farEndpointsDrawTheVisiblePart();
    void notFiniteLineDrawsNothing();
    void clsErasesEverything();
    void growingAreaKeepsTheDrawing();
    void snapshotStaysAsItWas();
    void devicePixelRatioScalesPens();
    void recordsTheExactStream();
    void heldBackDotsLandInCallOrder_data();
    void heldBackDotsLandInCallOrder();
    void oneRepaintRequestUntilPainted();
    void palette_data();
    void palette();
};

void SurfaceTest::userScaleMapsOntoTheArea_data()
{
    QTest::addColumn<float>("scaleWidth");
    QTest::addColumn<float>("scaleHeight");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QPoint>("pixel");

    // 200 x 100 pixels.
    QTest::newRow("origin top-left") << 150.0f << 75.0f << QPointF(0, 0) << QPoint(0, 0);
    QTest::newRow("middle") << 150.0f << 75.0f << QPointF(75, 37.5) << QPoint(100, 50);
    QTest::newRow("y grows downwards") << 150.0f << 75.0f << QPointF(0, 74) << QPoint(0, 98);
    QTest::newRow("calibration scale") << 146367.359375f << 74647.3515625f
                                       << QPointF(93183.6796875, 37323.67578125) << QPoint(127, 50);
    QTest::newRow("last pixel") << 150.0f << 75.0f << QPointF(149.9, 74.9) << QPoint(199, 99);
}

void SurfaceTest::userScaleMapsOntoTheArea()
{
    QFETCH(float, scaleWidth);
    QFETCH(float, scaleHeight);
    QFETCH(QPointF, point);
    QFETCH(QPoint, pixel);
    Surface surface({200, 100});
    surface.setBackground(kWhite);
    surface.ScaleMode(Surface::kUserMode);
    surface.ScaleWidth(scaleWidth);
    surface.ScaleHeight(scaleHeight);
    QCOMPARE(surface.ScaleWidth(), scaleWidth);
    QCOMPARE(surface.ScaleHeight(), scaleHeight);
    surface.DrawWidth(1);
    surface.PSet(static_cast<float>(point.x()), static_cast<float>(point.y()), kInk);
    QCOMPARE(inkedPixels(surface.image()), QList<QPoint>{pixel});
}

void SurfaceTest::scaleKeepsTheSizeItWasSetFor()
{
    Surface surface = pixelSurface({100, 50});
    surface.resizeArea({200, 100}, 1.0);
    surface.PSet(99.5f, 49.5f, kInk);
    QCOMPARE(inkedPixels(surface.image()), QList<QPoint>{QPoint(99, 49)});
    surface.ScaleWidth(100);
    surface.ScaleHeight(50);
    surface.PSet(99.5f, 49.5f, kInk);
    QVERIFY(inkedPixels(surface.image()).contains(QPoint(199, 99)));
}

void SurfaceTest::dotIsPenWidthAcross_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QRect>("footprint");

    QTest::newRow("1 at a pixel centre") << 1 << QPointF(10.5, 20.5) << QRect(10, 20, 1, 1);
    QTest::newRow("1 near a corner") << 1 << QPointF(10.01, 20.99) << QRect(10, 20, 1, 1);
    QTest::newRow("2 centred") << 2 << QPointF(10.5, 20.5) << QRect(10, 20, 2, 2);
    QTest::newRow("3 centred") << 3 << QPointF(10.5, 20.5) << QRect(9, 19, 3, 3);
    QTest::newRow("3 clipped at the corner") << 3 << QPointF(0.2, 0.2) << QRect(0, 0, 2, 2);
    QTest::newRow("3 clipped at the far edge") << 3 << QPointF(99.5, 49.5) << QRect(98, 48, 2, 2);
}

void SurfaceTest::dotIsPenWidthAcross()
{
    QFETCH(int, width);
    QFETCH(QPointF, point);
    QFETCH(QRect, footprint);
    Surface surface = pixelSurface();
    surface.DrawWidth(width);
    surface.PSet(static_cast<float>(point.x()), static_cast<float>(point.y()), kInk);
    const QList<QPoint> inked = inkedPixels(surface.image());
    QCOMPARE(inked.size(), footprint.width() * footprint.height());
    QCOMPARE(inkedBounds(surface.image()), footprint);
    QCOMPARE(surface.image().pixel(footprint.topLeft()), kInk);
}

void SurfaceTest::dotsOutsideOrNotFiniteDrawNothing_data()
{
    const float inf = std::numeric_limits<float>::infinity();
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::newRow("left") << -2.0f << 10.0f;
    QTest::newRow("below") << 10.0f << 52.0f;
    QTest::newRow("far away") << 3e38f << -3e38f;
    QTest::newRow("infinite") << inf << 10.0f;
    QTest::newRow("nan") << std::nanf("") << 10.0f;
}

void SurfaceTest::dotsOutsideOrNotFiniteDrawNothing()
{
    QFETCH(float, x);
    QFETCH(float, y);
    Surface surface = pixelSurface();
    surface.DrawWidth(3);
    surface.PSet(x, y, kInk);
    QVERIFY(inkedPixels(surface.image()).isEmpty());
}

void SurfaceTest::lineStyleAndWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("inked");
    QTest::addColumn<QRect>("bounds");

    // A horizontal line from x = 10 to x = 49 on row 20: 40 pixels long.
    QTest::newRow("solid 1") << 1 << 0 << 40 << QRect(10, 20, 40, 1);
    QTest::newRow("dotted 1: two on, two off")
        << 1 << Surface::kDotted << 20 << QRect(12, 20, 38, 1);
    QTest::newRow("dotted style at width 2 is solid")
        << 2 << Surface::kDotted << 82 << QRect(9, 19, 41, 2);
    QTest::newRow("solid 2") << 2 << 0 << 82 << QRect(9, 19, 41, 2);
    QTest::newRow("solid 3") << 3 << 0 << 126 << QRect(9, 19, 42, 3);
}

void SurfaceTest::lineStyleAndWidth()
{
    QFETCH(int, width);
    QFETCH(int, style);
    QFETCH(int, inked);
    QFETCH(QRect, bounds);
    Surface surface = pixelSurface();
    surface.DrawWidth(width);
    surface.DrawStyle(style);
    surface.Line(10.5f, 20.5f, 49.5f, 20.5f, kInk);
    QCOMPARE(inkedPixels(surface.image()).size(), inked);
    QCOMPARE(inkedBounds(surface.image()), bounds);
}

// Rows and columns one pixel wide, either way along, solid and dotted: every pixel between
// the ends, or two on and two off by the position along the line, so that the pattern
// does not depend on the direction or on where the line starts.
void SurfaceTest::straightThinLines_data()
{
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<bool>("dotted");
    QTest::addColumn<QList<QPoint>>("expected");

    const auto row = [](int y, int from, int to, bool dotted) {
        QList<QPoint> points;
        for (int x = 0; x < 100; ++x)
            if (x >= std::min(from, to) && x <= std::max(from, to) && (!dotted || (x & 3) < 2))
                points.append({x, y});
        return points;
    };
    const auto column = [](int x, int from, int to, bool dotted) {
        QList<QPoint> points;
        for (int y = 0; y < 50; ++y)
            if (y >= std::min(from, to) && y <= std::max(from, to) && (!dotted || (y & 3) < 2))
                points.append({x, y});
        return points;
    };
    for (const bool dotted : {false, true}) {
        const char* style = dotted ? "dotted" : "solid";
        QTest::addRow("%s row to the right", style)
            << QLineF(3.5, 7.5, 41.5, 7.5) << dotted << row(7, 3, 41, dotted);
        QTest::addRow("%s row to the left", style)
            << QLineF(41.5, 7.5, 3.5, 7.5) << dotted << row(7, 3, 41, dotted);
        QTest::addRow("%s row across the area", style)
            << QLineF(-20, 49.5, 120, 49.5) << dotted << row(49, 0, 99, dotted);
        QTest::addRow("%s column down", style)
            << QLineF(60.5, 1.5, 60.5, 30.5) << dotted << column(60, 1, 30, dotted);
        QTest::addRow("%s column up", style)
            << QLineF(60.5, 30.5, 60.5, 1.5) << dotted << column(60, 1, 30, dotted);
        QTest::addRow("%s column across the area", style)
            << QLineF(99.5, -10, 99.5, 80) << dotted << column(99, 0, 49, dotted);
        QTest::addRow("%s single point", style)
            << QLineF(5.5, 9.5, 5.7, 9.2) << dotted << row(9, 5, 5, dotted);
    }
}

void SurfaceTest::straightThinLines()
{
    QFETCH(QLineF, line);
    QFETCH(bool, dotted);
    QFETCH(QList<QPoint>, expected);
    Surface surface = pixelSurface();
    surface.DrawStyle(dotted ? Surface::kDotted : 0);
    surface.Line(static_cast<float>(line.x1()), static_cast<float>(line.y1()),
                 static_cast<float>(line.x2()), static_cast<float>(line.y2()), kInk);
    QList<QPoint> drawn = inkedPixels(surface.image());
    const auto byColumn = [](const QPoint& a, const QPoint& b) {
        return std::pair(a.x(), a.y()) < std::pair(b.x(), b.y());
    };
    std::sort(drawn.begin(), drawn.end(), byColumn);
    std::sort(expected.begin(), expected.end(), byColumn);
    QCOMPARE(drawn, expected);
}

void SurfaceTest::slantedLineJoinsItsEnds()
{
    Surface surface = pixelSurface();
    surface.Line(0.5f, 0.5f, 30.5f, 10.5f, kInk);
    const QList<QPoint> inked = inkedPixels(surface.image());
    QCOMPARE(inked.size(), 31); // one pixel per column along the major axis
    QVERIFY(inked.contains(QPoint(0, 0)));
    QVERIFY(inked.contains(QPoint(30, 10)));
    QVERIFY(inked.contains(QPoint(15, 5)));
}

void SurfaceTest::slantedLinesFollowTheIntegerPath()
{
    Surface surface = pixelSurface({300, 200});
    std::mt19937 random(7);
    const auto uniform = [&](float high) {
        return std::uniform_real_distribution<float>(0, high)(random);
    };
    const auto byRow = [](const QPoint& a, const QPoint& b) {
        return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x());
    };
    for (int i = 0; i < 1200; ++i) {
        const QPointF a(uniform(300), uniform(200));
        // Short and long, steep and flat, every direction.
        const float reach = i % 3 == 0 ? 8 : i % 3 == 1 ? 40 : 300;
        const QPointF b(std::clamp(a.x() + uniform(2 * reach) - reach, 0.0, 299.9),
                        std::clamp(a.y() + uniform(2 * reach) - reach, 0.0, 199.9));
        const bool dotted = i % 2 == 1;
        surface.Cls();
        surface.DrawStyle(dotted ? Surface::kDotted : 0);
        surface.Line(static_cast<float>(a.x()), static_cast<float>(a.y()),
                     static_cast<float>(b.x()), static_cast<float>(b.y()), kInk);
        QList<QPoint> expected = integerPath(QPoint(static_cast<int>(static_cast<float>(a.x())),
                                                    static_cast<int>(static_cast<float>(a.y()))),
                                             QPoint(static_cast<int>(static_cast<float>(b.x())),
                                                    static_cast<int>(static_cast<float>(b.y()))),
                                             dotted);
        std::sort(expected.begin(), expected.end(), byRow);
        QCOMPARE(inkedPixels(surface.image()), expected);
    }
}

void SurfaceTest::farEndpointsDrawTheVisiblePart_data()
{
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<QList<QPoint>>("mustInk");
    QTest::addColumn<int>("inked");

    QList<QPoint> row;
    for (int x = 5; x < 100; ++x)
        row.append({x, 10});
    QTest::newRow("to the right at 1e30") << QLineF(5.5, 10.5, 1e30, 10.5) << row << 95;
    QList<QPoint> fullRow;
    for (int x = 0; x < 100; ++x)
        fullRow.append({x, 10});
    QTest::newRow("both ends far away") << QLineF(-1e30, 10.5, 1e30, 10.5) << fullRow << 100;
    QList<QPoint> diagonal;
    for (int i = 0; i < 50; ++i)
        diagonal.append({i, i});
    QTest::newRow("diagonal to beyond single range")
        << QLineF(0.5, 0.5, 3e38, 3e38) << diagonal << 50;
    QTest::newRow("entirely outside") << QLineF(-1e30, -5, 1e30, -5) << QList<QPoint>{} << 0;
}

void SurfaceTest::farEndpointsDrawTheVisiblePart()
{
    QFETCH(QLineF, line);
    QFETCH(QList<QPoint>, mustInk);
    QFETCH(int, inked);
    Surface surface = pixelSurface();
    surface.Line(static_cast<float>(line.x1()), static_cast<float>(line.y1()),
                 static_cast<float>(line.x2()), static_cast<float>(line.y2()), kInk);
    const QList<QPoint> drawn = inkedPixels(surface.image());
    QCOMPARE(drawn.size(), inked);
    for (const QPoint& p : mustInk)
        QVERIFY2(drawn.contains(p), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
}

void SurfaceTest::notFiniteLineDrawsNothing()
{
    const float inf = std::numeric_limits<float>::infinity();
    Surface surface = pixelSurface();
    surface.Line(0, 0, inf, 10, kInk);
    surface.Line(std::nanf(""), 0, 50, 10, kInk);
    surface.Line(-inf, 10, inf, 10, kInk);
    QVERIFY(inkedPixels(surface.image()).isEmpty());
}

void SurfaceTest::clsErasesEverything()
{
    Surface surface = pixelSurface();
    surface.DrawWidth(3);
    surface.PSet(50, 25, kInk);
    surface.Line(0, 0, 100, 50);
    QVERIFY(!inkedPixels(surface.image()).isEmpty());
    surface.Cls();
    QVERIFY(inkedPixels(surface.image()).isEmpty());
}

void SurfaceTest::growingAreaKeepsTheDrawing()
{
    Surface surface = pixelSurface();
    surface.PSet(99.5f, 49.5f, kInk);
    surface.resizeArea({300, 200}, 1.0);
    QCOMPARE(surface.image().size(), QSize(300, 200));
    QCOMPARE(inkedPixels(surface.image()), QList<QPoint>{QPoint(99, 49)});
    surface.resizeArea({50, 20}, 1.0); // a smaller area keeps the larger image
    QCOMPARE(surface.image().size(), QSize(300, 200));
    QCOMPARE(inkedPixels(surface.image()), QList<QPoint>{QPoint(99, 49)});
}

// A copy of the image that a caller keeps does not change, and the drawing after it lands
// where it belongs, down to the last row.
void SurfaceTest::snapshotStaysAsItWas()
{
    Surface surface = pixelSurface();
    surface.PSet(10.5f, 10.5f, kInk);
    const QImage snapshot = surface.image();
    surface.Line(0, 49.5f, 99.9f, 49.5f, kInk);
    surface.DrawWidth(3);
    surface.PSet(97.5f, 47.5f, kInk);
    const QImage now = surface.image();
    QCOMPARE(inkedPixels(snapshot), QList<QPoint>{QPoint(10, 10)});
    QList<QPoint> expected{QPoint(10, 10)};
    for (int y = 46; y < 49; ++y)
        for (int x = 96; x < 99; ++x)
            expected.append({x, y});
    for (int x = 0; x < 100; ++x)
        expected.append({x, 49});
    QCOMPARE(inkedPixels(now), expected);
}

void SurfaceTest::devicePixelRatioScalesPens()
{
    Surface surface = pixelSurface({100, 50}, 2.0);
    QCOMPARE(surface.image().size(), QSize(200, 100));
    surface.DrawWidth(3);
    surface.PSet(50, 25, kInk);
    QCOMPARE(inkedBounds(surface.image()), QRect(97, 47, 6, 6));
    surface.Cls();
    surface.DrawWidth(1);
    surface.PSet(50.25f, 25.25f, kInk);
    QCOMPARE(inkedBounds(surface.image()), QRect(100, 50, 2, 2));

    // A thin dotted line is two device pixels thick, its dots and gaps twice as long.
    surface.Cls();
    surface.DrawStyle(Surface::kDotted);
    surface.Line(8, 10.25f, 40, 10.25f, kInk);
    const QImage image = surface.image();
    QString row;
    for (int x = 16; x < 40; ++x)
        row += image.pixel(x, 20) == kInk ? u'#' : u'.';
    QCOMPARE(row, QStringLiteral("####...#####...#####...#"));
    QCOMPARE(inkedBounds(image).height(), 2);
}

void SurfaceTest::recordsTheExactStream()
{
    std::vector<DrawOp> ops;
    Surface surface = pixelSurface();
    surface.setRecorder(&ops);
    surface.DrawWidth(3);
    surface.PSet(1.5f, 2.5f, kInk);
    surface.DrawWidth(1);
    surface.DrawStyle(Surface::kDotted);
    surface.Line(0, 1, 2, 3);
    surface.Cls();
    const std::vector<DrawOp> expected = {DotOp{1.5f, 2.5f, kInk, 3},
                                          LineOp{0, 1, 2, 3, 0xff000000, 1, true}, ClsOp{}};
    QVERIFY(ops == expected);
}

// Dots wait in a batch before they reach the pixels; a recorded surface writes each one at
// once. The same random stream of dots (every pen, near and past the edges, not finite),
// lines, pen and scale changes, clearing and reads must leave both with the same pixels,
// at every read and at the end.
void SurfaceTest::heldBackDotsLandInCallOrder_data()
{
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<qreal>("dpr");
    for (unsigned seed = 1; seed <= 6; ++seed) {
        QTest::addRow("seed %u", seed) << seed << 1.0;
        QTest::addRow("seed %u at twice the density", seed) << seed << 2.0;
    }
}

void SurfaceTest::heldBackDotsLandInCallOrder()
{
    QFETCH(unsigned, seed);
    QFETCH(qreal, dpr);
    std::vector<DrawOp> ops;
    Surface held = pixelSurface({100, 50}, dpr);
    Surface atOnce = pixelSurface({100, 50}, dpr);
    atOnce.setRecorder(&ops);
    std::mt19937 random(seed);
    const auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float specials[] = {nan, std::numeric_limits<float>::infinity(), -1e30f, 3e38f};
    for (int step = 0; step < 3000; ++step) {
        const int what = std::uniform_int_distribution<int>(0, 99)(random);
        const QRgb colour = QBColor(static_cast<int>(random() % 16));
        if (what < 80) {
            float x = uniform(-4, 104);
            float y = uniform(-4, 54);
            if (what == 0)
                x = specials[random() % 4];
            else if (what == 1)
                y = specials[random() % 4];
            held.PSet(x, y, colour);
            atOnce.PSet(x, y, colour);
        } else if (what < 86) {
            const int width = 1 + static_cast<int>(random() % 4);
            held.DrawWidth(width);
            atOnce.DrawWidth(width);
        } else if (what < 92) {
            const float x1 = uniform(-10, 110), y1 = uniform(-10, 60);
            const float x2 = uniform(-10, 110), y2 = uniform(-10, 60);
            const int style = random() % 2 ? Surface::kDotted : 0;
            held.DrawStyle(style);
            atOnce.DrawStyle(style);
            held.Line(x1, y1, x2, y2, colour);
            atOnce.Line(x1, y1, x2, y2, colour);
        } else if (what < 95) {
            const float width = uniform(50, 200);
            held.ScaleWidth(width);
            atOnce.ScaleWidth(width);
        } else if (what < 96) {
            held.Cls();
            atOnce.Cls();
        } else {
            QCOMPARE(held.image(), atOnce.image());
        }
    }
    QCOMPARE(held.image(), atOnce.image());
}

void SurfaceTest::oneRepaintRequestUntilPainted()
{
    Surface surface = pixelSurface();
    int requests = 0;
    surface.markPainted();
    surface.setChangedCallback([&] { ++requests; });
    for (int i = 0; i < 1000; ++i)
        surface.PSet(static_cast<float>(i % 100), 10, kInk);
    surface.Line(0, 0, 99, 49, kInk);
    QCOMPARE(requests, 1);
    surface.markPainted();
    surface.Cls();
    QCOMPARE(requests, 2);
}

void SurfaceTest::palette_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("0 black") << 0 << QRgb(0xff000000);
    QTest::newRow("2 green") << 2 << QRgb(0xff008000);
    QTest::newRow("4 red") << 4 << QRgb(0xff800000);
    QTest::newRow("7 white") << 7 << QRgb(0xffc0c0c0);
    QTest::newRow("12 light red") << 12 << QRgb(0xffff0000);
    QTest::newRow("15 bright white") << 15 << QRgb(0xffffffff);
    QTest::newRow("16 wraps to 0") << 16 << QRgb(0xff000000);
    QTest::newRow("-1 wraps to 15") << -1 << QRgb(0xffffffff);
    QTest::newRow("32767 is 15") << 32767 << QRgb(0xffffffff);
    QTest::newRow("-32768 is 0") << -32768 << QRgb(0xff000000);
}

void SurfaceTest::palette()
{
    QFETCH(int, index);
    QFETCH(QRgb, colour);
    QCOMPARE(QBColor(index), colour);
}

QTEST_GUILESS_MAIN(SurfaceTest)
#include "tst_surface.moc"
