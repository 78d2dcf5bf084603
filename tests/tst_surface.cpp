// The drawing surface: user scale, dots, lines, clearing and the palette, checked on the
// pixels of its backing image; its raster code checked on a plain buffer of rows.
#include "palette/palette.h"
#include "raster/raster.h"
#include "support.h"
#include "surface/surface.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

using velmora::ClsOp;
using velmora::DotOp;
using velmora::DrawOp;
using velmora::LineOp;
using velmora::QBColor;
using velmora::Surface;
namespace raster = velmora::raster;

// A copy would write into the pixels of the surface it was copied from.
static_assert(!std::is_copy_constructible_v<Surface>);
static_assert(!std::is_copy_assignable_v<Surface>);
static_assert(std::is_nothrow_move_constructible_v<Surface>);
static_assert(std::is_nothrow_move_assignable_v<Surface>);

namespace {

using Points = QList<QPoint>;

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

void sortByRow(Points& points)
{
    std::sort(points.begin(), points.end(), [](const QPoint& a, const QPoint& b) {
        return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x());
    });
}

QRect inkedBounds(const QImage& image)
{
    QRect bounds;
    for (const QPoint& p : inkedPixels(image))
        bounds |= QRect(p, QSize(1, 1));
    return bounds;
}

// Rows of pixels for the raster code, with no image around them: a view of width x height
// pixels inside a guard band two pens wide, its rows longer than the view, so that a write
// outside the view or past a row's end shows as a stray.
class PixelBuffer {
public:
    PixelBuffer(int width, int height)
        : m_width(width), m_height(height),
          m_pixels(static_cast<std::size_t>(stride() * (height + 2 * kGuard)), kWhite)
    {
    }

    raster::PixelView view()
    {
        return {m_pixels.data() + kGuard * stride() + kGuard, stride(), m_width, m_height};
    }
    // The written pixels inside the view, row by row.
    Points inked() const
    {
        Points points;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (at(x, y) != kWhite)
                    points.append({x, y});
        return points;
    }
    // The written pixels outside the view.
    int strays() const
    {
        const auto all = static_cast<int>(
            std::count_if(m_pixels.begin(), m_pixels.end(), [](QRgb p) { return p != kWhite; }));
        return all - static_cast<int>(inked().size());
    }

private:
    static constexpr int kGuard = 12;
    qsizetype stride() const { return m_width + 2 * kGuard + 1; }
    QRgb at(int x, int y) const
    {
        return m_pixels[static_cast<std::size_t>((y + kGuard) * stride() + x + kGuard)];
    }

    int m_width;
    int m_height;
    std::vector<QRgb> m_pixels;
};

// The pixels of the rectangles, row by row (each pixel once).
Points pixelsOf(const QList<QRect>& rects)
{
    Points points;
    for (const QRect& rect : rects)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (!points.contains(QPoint(x, y)))
                    points.append({x, y});
    sortByRow(points);
    return points;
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
    void lastOneWins_data();
    void lastOneWins();
    void heldLinesLandAsDrawnAtOnce_data();
    void heldLinesLandAsDrawnAtOnce();
    void holdFilledToItsBoundsKeepsTheOrder_data();
    void holdFilledToItsBoundsKeepsTheOrder();
    void linesBeyondTheHoldAreDrawnAtOnce_data();
    void linesBeyondTheHoldAreDrawnAtOnce();
    void oneRepaintRequestUntilPainted();
    void palette_data();
    void palette();

    // The raster code on a plain buffer.
    void clipSegment_data();
    void clipSegment();
    void penCorner_data();
    void penCorner();
    void squares_data();
    void squares();
    void thinLines_data();
    void thinLines();
    void dottedLinesByPairs_data();
    void dottedLinesByPairs();
    void wideLines_data();
    void wideLines();
    void widePenJustOutsideEachEdge_data();
    void widePenJustOutsideEachEdge();

    // The pen and the pixels a surface keeps through a change of ratio and a move.
    void penFollowsTheDevicePixelRatio_data();
    void penFollowsTheDevicePixelRatio();
    void movedSurfaceDrawsIntoItsOwnImage_data();
    void movedSurfaceDrawsIntoItsOwnImage();
    void movedSurfaceTakesItsRecorderAndCallback();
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
    // Not finite: no dot, so nothing to record.
    surface.PSet(std::numeric_limits<float>::infinity(), 2.5f, kInk);
    surface.PSet(1.5f, std::nanf(""), kInk);
    surface.DrawWidth(1);
    surface.DrawStyle(Surface::kDotted);
    surface.Line(0, 1, 2, 3);
    surface.Cls();
    const std::vector<DrawOp> expected = {DotOp{1.5f, 2.5f, kInk, 3},
                                          LineOp{0, 1, 2, 3, 0xff000000, 1, true}, ClsOp{}};
    QCOMPARE(ops.size(), expected.size());
    for (std::size_t i = 0; i < ops.size(); ++i)
        COMPARE_OP(ops[i], expected[i]);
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

// Slanted lines wait in a hold, where a line drawn again covers its earlier copy: the
// copy written is the last, at its own place among what came between. On a 100 x 50 area,
// line A runs from (10, 10) to (60, 40) and line B from (10, 40) to (60, 10); both pass
// through the pixel (35, 25). A's pixels at x = 34 and 36 are (34, 24) and (36, 26).
void SurfaceTest::lastOneWins_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QRgb>("colour");

    const QRgb red = QBColor(12);
    const QRgb blue = QBColor(9);
    const QRgb green = QBColor(10);
    QTest::newRow("a line drawn again lands over the one between")
        << QStringList{"A red", "B blue", "A red"} << QPoint(35, 25) << red;
    QTest::newRow("the one between stays over a line not drawn again")
        << QStringList{"A red", "B blue"} << QPoint(35, 25) << blue;
    QTest::newRow("a dot lands on the held line before it")
        << QStringList{"A red", "dot green"} << QPoint(35, 25) << green;
    QTest::newRow("a line drawn again lands over the dot between")
        << QStringList{"A red", "dot green", "A red"} << QPoint(35, 25) << red;
    // The pixels are the same whatever the colour: the later copy covers the earlier one.
    QTest::newRow("a copy in another colour lands over the one between")
        << QStringList{"A red", "B blue", "A green"} << QPoint(35, 25) << green;
    QTest::newRow("the first colour drawn again comes last")
        << QStringList{"A red", "A blue", "A red"} << QPoint(35, 25) << red;
    // Dotted, x = 36 is lit and x = 35 is not.
    QTest::newRow("a dotted copy is another line, lit where it is lit")
        << QStringList{"A red", "dotted", "A blue"} << QPoint(36, 26) << blue;
    QTest::newRow("a dotted copy is another line, its gaps left as they were")
        << QStringList{"A red", "dotted", "A blue"} << QPoint(35, 25) << red;
    QTest::newRow("a solid line drawn again covers a dotted one between")
        << QStringList{"A red", "dotted", "A blue", "solid", "A red"} << QPoint(36, 26) << red;
    // A pen three pixels across on the line A: the square from (34, 24) to (36, 26) at x = 35.
    QTest::newRow("a wide copy is another line, wider")
        << QStringList{"A red", "width 3", "A blue"} << QPoint(35, 24) << blue;
    QTest::newRow("a thin copy is another line, leaving the wide one's edge")
        << QStringList{"width 3", "A red", "width 1", "A blue"} << QPoint(35, 24) << red;
    // The square of a pen three pixels across, from (34, 24) to (36, 26).
    QTest::newRow("a thick dot between two copies keeps what the line leaves")
        << QStringList{"A red", "width 3", "dot green", "width 1", "A red"} << QPoint(35, 24)
        << green;
    QTest::newRow("a thick dot between two copies is under the second")
        << QStringList{"A red", "width 3", "dot green", "width 1", "A red"} << QPoint(36, 26)
        << red;
    QTest::newRow("clearing drops what is held")
        << QStringList{"A red", "B blue", "cls"} << QPoint(35, 25) << kWhite;
    QTest::newRow("a line drawn after clearing is drawn")
        << QStringList{"A red", "cls", "A blue"} << QPoint(35, 25) << blue;
    QTest::newRow("a copy drawn after a look is written again")
        << QStringList{"A red", "look", "B blue", "A red"} << QPoint(35, 25) << red;
    QTest::newRow("a row between two copies is written in its place")
        << QStringList{"A red", "row blue", "A red"} << QPoint(35, 25) << red;
    QTest::newRow("a row after a held line lands over it")
        << QStringList{"A red", "row blue"} << QPoint(35, 25) << blue;
}

void SurfaceTest::lastOneWins()
{
    QFETCH(QStringList, steps);
    QFETCH(QPoint, pixel);
    QFETCH(QRgb, colour);
    Surface surface = pixelSurface();
    const auto colourOf = [](const QString& name) {
        return name == QLatin1String("red")    ? QBColor(12)
               : name == QLatin1String("blue") ? QBColor(9)
                                               : QBColor(10);
    };
    for (const QString& step : steps) {
        const QStringList words = step.split(u' ');
        const QString& what = words.front();
        if (what == QLatin1String("A"))
            surface.Line(10.5f, 10.5f, 60.5f, 40.5f, colourOf(words.back()));
        else if (what == QLatin1String("B"))
            surface.Line(10.5f, 40.5f, 60.5f, 10.5f, colourOf(words.back()));
        else if (what == QLatin1String("row"))
            surface.Line(0.5f, 25.5f, 99.5f, 25.5f, colourOf(words.back()));
        else if (what == QLatin1String("dot"))
            surface.PSet(35.5f, 25.5f, colourOf(words.back()));
        else if (what == QLatin1String("width"))
            surface.DrawWidth(words.back().toInt());
        else if (what == QLatin1String("dotted"))
            surface.DrawStyle(Surface::kDotted);
        else if (what == QLatin1String("solid"))
            surface.DrawStyle(0);
        else if (what == QLatin1String("cls"))
            surface.Cls();
        else if (what == QLatin1String("look"))
            (void)surface.image();
        else
            QFAIL(qPrintable(step));
    }
    QCOMPARE(surface.image().pixel(pixel), colour);
}

// The same random stream drawn by a surface that holds its slanted lines and by one that
// writes each at once must leave the same pixels at every read and at the end: lines from a
// dozen ends (so that copies come back, between them and across the edges and far away),
// in three colours, both styles, every pen, with dots, changes of scale, clearing and
// growing between them. The hold is tried with its lines taking turns in a small area, and
// dots filling its room for them.
void SurfaceTest::heldLinesLandAsDrawnAtOnce_data()
{
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<qreal>("dpr");
    QTest::addColumn<int>("dotsPerLine");
    for (unsigned seed = 1; seed <= 4; ++seed) {
        QTest::addRow("seed %u", seed) << seed << 1.0 << 2;
        QTest::addRow("seed %u at twice the density", seed) << seed << 2.0 << 2;
    }
    QTest::newRow("dots filling the hold") << 5u << 1.0 << 400;
}

void SurfaceTest::heldLinesLandAsDrawnAtOnce()
{
    QFETCH(unsigned, seed);
    QFETCH(qreal, dpr);
    QFETCH(int, dotsPerLine);
    Surface held = pixelSurface({100, 50}, dpr);
    Surface plain = pixelSurface({100, 50}, dpr);
    plain.setHoldingLines(false);
    std::mt19937 random(seed);
    const auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    const auto both = [&](auto&& draw) {
        draw(held);
        draw(plain);
    };
    QList<QLineF> ends;
    for (int i = 0; i < 10; ++i)
        ends.append(
            QLineF(uniform(-20, 120), uniform(-20, 70), uniform(-20, 120), uniform(-20, 70)));
    ends.append(QLineF(5.5, 5.5, 1e6, 3e5));    // far away
    ends.append(QLineF(2.5, 30.5, 97.5, 30.5)); // a row
    const QRgb colours[] = {QBColor(1), QBColor(4), QBColor(14)};
    for (int step = 0; step < 6000; ++step) {
        const int what = std::uniform_int_distribution<int>(0, 99)(random);
        const QRgb colour = colours[random() % 3];
        if (what < 50) {
            const QLineF line = ends[static_cast<qsizetype>(random() % ends.size())];
            both([&](Surface& s) {
                s.Line(float(line.x1()), float(line.y1()), float(line.x2()), float(line.y2()),
                       colour);
            });
        } else if (what < 80) {
            for (int i = 0; i < dotsPerLine; ++i) {
                const float x = uniform(-4, 104);
                const float y = uniform(-4, 54);
                both([&](Surface& s) { s.PSet(x, y, colour); });
            }
        } else if (what < 86) {
            const int width = 1 + static_cast<int>(random() % 3);
            both([&](Surface& s) { s.DrawWidth(width); });
        } else if (what < 91) {
            const int style = random() % 2 ? Surface::kDotted : 0;
            both([&](Surface& s) { s.DrawStyle(style); });
        } else if (what < 93) {
            const float width = uniform(80, 120);
            both([&](Surface& s) { s.ScaleWidth(width); });
        } else if (what < 94) {
            both([&](Surface& s) { s.Cls(); });
        } else if (what < 95) {
            const QSize area(100 + step / 100, 50 + step / 200);
            both([&](Surface& s) { s.resizeArea(area, dpr); });
        } else {
            QCOMPARE(held.image(), plain.image());
        }
    }
    QCOMPARE(held.image(), plain.image());
    QVERIFY(held.mostHeld().lines > 0);
    QCOMPARE(plain.mostHeld().lines, 0);
}

// The hold is bounded in lines (4,096), dots (32,768) and runs of dots of one pen (8,192):
// a stream that fills one of them leaves the pixels the surface gives without its hold. The
// dots go row by row over a view of 45,000 pixels, so that each lands on pixels no earlier
// dot took and a line written out of its place shows; the lines come back to the same few
// places, as level lines do.
void SurfaceTest::holdFilledToItsBoundsKeepsTheOrder_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("dotsPerLine");
    QTest::addColumn<bool>("penPerDot");

    QTest::newRow("lines: 5,000, three dots after each") << 5000 << 3 << false;
    QTest::newRow("dots: 40,000 after the first of 2 lines") << 2 << 40000 << false;
    QTest::newRow("dots first: 4,000 lines, ten dots after each") << 4000 << 10 << false;
    QTest::newRow("runs: 9,000 of a pen each after a line") << 3 << 9000 << true;
}

void SurfaceTest::holdFilledToItsBoundsKeepsTheOrder()
{
    QFETCH(int, lines);
    QFETCH(int, dotsPerLine);
    QFETCH(bool, penPerDot);
    const QSize area(300, 150);
    Surface held = pixelSurface(area);
    Surface plain = pixelSurface(area);
    plain.setHoldingLines(false);
    for (Surface* s : {&held, &plain}) {
        int dot = 0;
        for (int line = 0; line < lines; ++line) {
            const float from = static_cast<float>(line % 37 * 3);
            s->DrawWidth(1);
            s->Line(from + 0.5f, 0.5f, 299.5f - from, 149.5f, QBColor(line % 7 + 9));
            for (int i = 0; i < dotsPerLine; ++i, ++dot) {
                if (penPerDot)
                    s->DrawWidth(1 + dot % 2);
                s->PSet(static_cast<float>(dot % 300) + 0.5f,
                        static_cast<float>(dot / 300 % 150) + 0.5f, QBColor(dot / 300 % 7 + 1));
            }
        }
    }
    QCOMPARE(held.image(), plain.image());
    QVERIFY(held.mostHeld().lines > 0);
}

// The hold keeps a line's ends in 16 bits and its pen in 7: a line on a wider view, or drawn
// with a wider pen, is written at once, after what is held. Two thin slanted lines cross a
// third line, the first before it and the second after it; the image is the one the surface
// gives without its hold.
void SurfaceTest::linesBeyondTheHoldAreDrawnAtOnce_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("mostHeld");

    QTest::newRow("a view 33,000 pixels across") << QSize(33000, 40) << 1 << 0;
    QTest::newRow("a pen 130 pixels across") << QSize(400, 300) << 130 << 1;
}

void SurfaceTest::linesBeyondTheHoldAreDrawnAtOnce()
{
    QFETCH(QSize, area);
    QFETCH(int, width);
    QFETCH(int, mostHeld);
    Surface held = pixelSurface(area);
    Surface plain = pixelSurface(area);
    plain.setHoldingLines(false);
    const float left = float(area.width()) - 90.5f;
    const float right = float(area.width()) - 0.5f;
    const float bottom = float(area.height()) - 0.5f;
    for (Surface* surface : {&held, &plain}) {
        surface->Line(left, 0.5f, right, bottom, QBColor(12));
        surface->DrawWidth(width);
        surface->Line(left, bottom, right, 0.5f, QBColor(9));
        surface->DrawWidth(1);
        surface->Line(left + 1, 0.5f, right, bottom - 1, QBColor(10));
    }
    QCOMPARE(held.image(), plain.image());
    QCOMPARE(held.mostHeld().lines, mostHeld);
    QVERIFY(held.image().pixel(area.width() - 1, area.height() - 1) != kWhite);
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
    // A dot of the pen the batch already holds asks again after a repaint, once.
    surface.PSet(5, 5, kInk);
    QCOMPARE(requests, 2);
    surface.markPainted();
    surface.PSet(6, 6, kInk);
    surface.PSet(7, 7, kInk);
    QCOMPARE(requests, 3);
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
    QTest::newRow("-17 wraps to 15") << -17 << QRgb(0xffffffff);
    QTest::newRow("lowest int is 0") << std::numeric_limits<int>::min() << QRgb(0xff000000);
    QTest::newRow("highest int is 15") << std::numeric_limits<int>::max() << QRgb(0xffffffff);
}

void SurfaceTest::palette()
{
    QFETCH(int, index);
    QFETCH(QRgb, colour);
    QCOMPARE(QBColor(index), colour);
}

// Clipped in double precision to [0, 20] x [0, 10]: an end outside lands exactly on the
// edge it crosses, however far away it was; a segment that passes the box draws nothing.
void SurfaceTest::clipSegment_data()
{
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QLineF>("clipped");

    QTest::newRow("inside stays whole") << QLineF(2, 3, 15, 7) << true << QLineF(2, 3, 15, 7);
    QTest::newRow("in through the left") << QLineF(-10, 5, 10, 5) << true << QLineF(0, 5, 10, 5);
    QTest::newRow("across from far away")
        << QLineF(-1e30, 4, 1e30, 4) << true << QLineF(0, 4, 20, 4);
    QTest::newRow("down through top and bottom")
        << QLineF(7, -5, 7, 15) << true << QLineF(7, 0, 7, 10);
    QTest::newRow("corner to corner") << QLineF(-4, -2, 24, 12) << true << QLineF(0, 0, 20, 10);
    QTest::newRow("corner to corner upwards")
        << QLineF(-4, 12, 24, -2) << true << QLineF(0, 10, 20, 0);
    QTest::newRow("leftwards through both sides")
        << QLineF(30, -1, -10, 9) << true << QLineF(20, 1.5, 0, 6.5);
    QTest::newRow("in through the corner") << QLineF(-2, 11, 4, 8) << true << QLineF(0, 10, 4, 8);
    QTest::newRow("in through the bottom after the left")
        << QLineF(-2, 12, 4, 9) << true << QLineF(2, 10, 4, 9);
    QTest::newRow("to beyond the single range")
        << QLineF(0.5, 0.5, 1e300, 1e300) << true << QLineF(0.5, 0.5, 10, 10);
    QTest::newRow("past the corner outside") << QLineF(-10, 6, 4, 13) << false << QLineF();
    QTest::newRow("wholly to the left") << QLineF(-5, -3, -1, 20) << false << QLineF();
}

void SurfaceTest::clipSegment()
{
    QFETCH(QLineF, line);
    QFETCH(bool, visible);
    QFETCH(QLineF, clipped);
    double x1 = line.x1(), y1 = line.y1(), x2 = line.x2(), y2 = line.y2();
    QCOMPARE(raster::clipSegment(x1, y1, x2, y2, 0, 0, 20, 10), visible);
    if (visible)
        QCOMPARE(QLineF(x1, y1, x2, y2), clipped);
}

// The first pixel of a pen's square along one axis: the floor of p - pen / 2 + 1 / 2, also
// below zero, where truncating would be one pixel off.
void SurfaceTest::penCorner_data()
{
    QTest::addColumn<double>("position");
    QTest::addColumn<int>("pen");
    QTest::addColumn<int>("corner");

    QTest::newRow("1 at a pixel's start") << 10.0 << 1 << 10;
    QTest::newRow("1 at a pixel's centre") << 10.5 << 1 << 10;
    QTest::newRow("1 at a pixel's end") << 10.999 << 1 << 10;
    QTest::newRow("1 just left of zero") << -0.3 << 1 << -1;
    QTest::newRow("2 before the middle of a pixel") << 6.49 << 2 << 5;
    QTest::newRow("2 at the middle of a pixel") << 6.5 << 2 << 6;
    QTest::newRow("3 centred") << 10.5 << 3 << 9;
    QTest::newRow("3 near zero") << 0.2 << 3 << -1;
    QTest::newRow("3 far to the left") << -60.0 << 3 << -61;
    QTest::newRow("4 on a pixel corner") << 10.0 << 4 << 8;
    // A pen wider than 64 pixels, left of the view but still reaching into it: the corner is
    // the floor, as the dot's rejection test lets it through (it once lit one column more).
    QTest::newRow("100 left of the view") << -20.0 << 100 << -70;
    QTest::newRow("100 at the rejection test's edge") << -100.75 << 100 << -151;
}

void SurfaceTest::penCorner()
{
    QFETCH(double, position);
    QFETCH(int, pen);
    QFETCH(int, corner);
    QCOMPARE(raster::penCorner(position, pen), corner);
}

// A dot a pen pixels across on a 20 x 10 view, clipped to it, nothing written outside.
void SurfaceTest::squares_data()
{
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<int>("pen");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QRect>("footprint");

    QTest::newRow("1 at a pixel's centre") << 1 << QPointF(5.5, 4.5) << QRect(5, 4, 1, 1);
    QTest::newRow("1 at the far corner") << 1 << QPointF(19.999, 9.999) << QRect(19, 9, 1, 1);
    QTest::newRow("2 before the middle") << 2 << QPointF(6.49, 4.49) << QRect(5, 3, 2, 2);
    QTest::newRow("2 at the middle") << 2 << QPointF(6.5, 4.5) << QRect(6, 4, 2, 2);
    QTest::newRow("3 at the top-left corner") << 3 << QPointF(0.2, 0.2) << QRect(0, 0, 2, 2);
    QTest::newRow("3 centred left of the view") << 3 << QPointF(-0.5, 5.5) << QRect(0, 4, 1, 3);
    QTest::newRow("3 too far left") << 3 << QPointF(-2.5, 5.5) << QRect();
    QTest::newRow("4 on a pixel corner") << 4 << QPointF(10, 5) << QRect(8, 3, 4, 4);
    QTest::newRow("5 at the far corner") << 5 << QPointF(19.5, 9.5) << QRect(17, 7, 3, 3);
    QTest::newRow("3 far away") << 3 << QPointF(1e30, 5) << QRect();
    QTest::newRow("3 infinite") << 3 << QPointF(inf, 5) << QRect();
    QTest::newRow("3 not a number") << 3 << QPointF(5, std::nan("")) << QRect();
    QTest::newRow("100 left of the view") << 100 << QPointF(-40, 5) << QRect(0, 0, 10, 10);
}

void SurfaceTest::squares()
{
    QFETCH(int, pen);
    QFETCH(QPointF, point);
    QFETCH(QRect, footprint);
    PixelBuffer buffer(20, 10);
    raster::writeDot(buffer.view(), point.x(), point.y(), pen, kInk);
    QCOMPARE(buffer.inked(), footprint.isNull() ? Points{} : pixelsOf({footprint}));
    QCOMPARE(buffer.strays(), 0);
}

// One pixel wide, between two pixels: the path of the integer line algorithm in every
// octant (the lines from (8, 8) to each of the eight mirrors of (+5, +2)), the diagonals,
// very short lines and ties, which go the way the line runs; long enough lines (14 steps)
// are walked as four stretches. Dotted is two pixels on and two off by the position along
// the major axis. Rows and columns, either way along.
void SurfaceTest::thinLines_data()
{
    QTest::addColumn<QLine>("line");
    QTest::addColumn<bool>("dotted");
    QTest::addColumn<Points>("expected");

    // clang-format off
    QTest::newRow("solid x major, right and down") << QLine(8, 8, 13, 10) << false
        << Points{{8, 8}, {9, 8}, {10, 9}, {11, 9}, {12, 10}, {13, 10}};
    QTest::newRow("solid y major, down and right") << QLine(8, 8, 10, 13) << false
        << Points{{8, 8}, {8, 9}, {9, 10}, {9, 11}, {10, 12}, {10, 13}};
    QTest::newRow("solid y major, down and left") << QLine(8, 8, 6, 13) << false
        << Points{{8, 8}, {8, 9}, {7, 10}, {7, 11}, {6, 12}, {6, 13}};
    QTest::newRow("solid x major, left and down") << QLine(8, 8, 3, 10) << false
        << Points{{8, 8}, {7, 8}, {6, 9}, {5, 9}, {4, 10}, {3, 10}};
    QTest::newRow("solid x major, left and up") << QLine(8, 8, 3, 6) << false
        << Points{{8, 8}, {7, 8}, {6, 7}, {5, 7}, {4, 6}, {3, 6}};
    QTest::newRow("solid y major, up and left") << QLine(8, 8, 6, 3) << false
        << Points{{8, 8}, {8, 7}, {7, 6}, {7, 5}, {6, 4}, {6, 3}};
    QTest::newRow("solid y major, up and right") << QLine(8, 8, 10, 3) << false
        << Points{{8, 8}, {8, 7}, {9, 6}, {9, 5}, {10, 4}, {10, 3}};
    QTest::newRow("solid x major, right and up") << QLine(8, 8, 13, 6) << false
        << Points{{8, 8}, {9, 8}, {10, 7}, {11, 7}, {12, 6}, {13, 6}};
    QTest::newRow("solid diagonal") << QLine(1, 1, 14, 14) << false
        << Points{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9},
                  {10, 10}, {11, 11}, {12, 12}, {13, 13}, {14, 14}};
    QTest::newRow("solid diagonal leftwards") << QLine(14, 1, 1, 14) << false
        << Points{{14, 1}, {13, 2}, {12, 3}, {11, 4}, {10, 5}, {9, 6}, {8, 7}, {7, 8}, {6, 9},
                  {5, 10}, {4, 11}, {3, 12}, {2, 13}, {1, 14}};
    QTest::newRow("solid two steps") << QLine(8, 8, 9, 9) << false << Points{{8, 8}, {9, 9}};
    QTest::newRow("solid three steps") << QLine(8, 8, 10, 9) << false
        << Points{{8, 8}, {9, 9}, {10, 9}};
    QTest::newRow("solid three steps back") << QLine(10, 9, 8, 8) << false
        << Points{{10, 9}, {9, 8}, {8, 8}};
    QTest::newRow("solid tie forwards") << QLine(4, 6, 8, 7) << false
        << Points{{4, 6}, {5, 6}, {6, 7}, {7, 7}, {8, 7}};
    QTest::newRow("solid tie backwards") << QLine(8, 7, 4, 6) << false
        << Points{{8, 7}, {7, 7}, {6, 6}, {5, 6}, {4, 6}};
    QTest::newRow("solid four stretches, x major") << QLine(1, 2, 14, 7) << false
        << Points{{1, 2}, {2, 2}, {3, 3}, {4, 3}, {5, 4}, {6, 4}, {7, 4}, {8, 5}, {9, 5},
                  {10, 5}, {11, 6}, {12, 6}, {13, 7}, {14, 7}};
    QTest::newRow("solid four stretches, y major") << QLine(2, 1, 7, 14) << false
        << Points{{2, 1}, {2, 2}, {3, 3}, {3, 4}, {4, 5}, {4, 6}, {4, 7}, {5, 8}, {5, 9},
                  {5, 10}, {6, 11}, {6, 12}, {7, 13}, {7, 14}};
    QTest::newRow("dotted x major, right and down") << QLine(8, 8, 13, 10) << true
        << Points{{8, 8}, {9, 8}, {12, 10}, {13, 10}};
    QTest::newRow("dotted y major, down and right") << QLine(8, 8, 10, 13) << true
        << Points{{8, 8}, {8, 9}, {10, 12}, {10, 13}};
    QTest::newRow("dotted y major, down and left") << QLine(8, 8, 6, 13) << true
        << Points{{8, 8}, {8, 9}, {6, 12}, {6, 13}};
    QTest::newRow("dotted x major, left and down") << QLine(8, 8, 3, 10) << true
        << Points{{8, 8}, {5, 9}, {4, 10}};
    QTest::newRow("dotted x major, left and up") << QLine(8, 8, 3, 6) << true
        << Points{{8, 8}, {5, 7}, {4, 6}};
    QTest::newRow("dotted y major, up and left") << QLine(8, 8, 6, 3) << true
        << Points{{8, 8}, {7, 5}, {6, 4}};
    QTest::newRow("dotted y major, up and right") << QLine(8, 8, 10, 3) << true
        << Points{{8, 8}, {9, 5}, {10, 4}};
    QTest::newRow("dotted x major, right and up") << QLine(8, 8, 13, 6) << true
        << Points{{8, 8}, {9, 8}, {12, 6}, {13, 6}};
    QTest::newRow("dotted diagonal") << QLine(1, 1, 14, 14) << true
        << Points{{1, 1}, {4, 4}, {5, 5}, {8, 8}, {9, 9}, {12, 12}, {13, 13}};
    QTest::newRow("dotted diagonal leftwards") << QLine(14, 1, 1, 14) << true
        << Points{{13, 2}, {12, 3}, {9, 6}, {8, 7}, {5, 10}, {4, 11}, {1, 14}};
    QTest::newRow("dotted two steps") << QLine(8, 8, 9, 9) << true << Points{{8, 8}, {9, 9}};
    QTest::newRow("dotted three steps") << QLine(8, 8, 10, 9) << true << Points{{8, 8}, {9, 9}};
    QTest::newRow("dotted three steps back") << QLine(10, 9, 8, 8) << true
        << Points{{9, 8}, {8, 8}};
    QTest::newRow("dotted tie forwards") << QLine(4, 6, 8, 7) << true
        << Points{{4, 6}, {5, 6}, {8, 7}};
    QTest::newRow("dotted tie backwards") << QLine(8, 7, 4, 6) << true
        << Points{{8, 7}, {5, 6}, {4, 6}};
    QTest::newRow("dotted four stretches, x major") << QLine(1, 2, 14, 7) << true
        << Points{{1, 2}, {4, 3}, {5, 4}, {8, 5}, {9, 5}, {12, 6}, {13, 7}};
    QTest::newRow("dotted four stretches, y major") << QLine(2, 1, 7, 14) << true
        << Points{{2, 1}, {3, 4}, {4, 5}, {5, 8}, {5, 9}, {6, 12}, {7, 13}};
    QTest::newRow("solid row leftwards") << QLine(9, 5, 2, 5) << false
        << Points{{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}};
    QTest::newRow("dotted row leftwards") << QLine(9, 5, 2, 5) << true
        << Points{{4, 5}, {5, 5}, {8, 5}, {9, 5}};
    QTest::newRow("solid column upwards") << QLine(3, 9, 3, 6) << false
        << Points{{3, 6}, {3, 7}, {3, 8}, {3, 9}};
    QTest::newRow("dotted column upwards") << QLine(3, 14, 3, 6) << true
        << Points{{3, 8}, {3, 9}, {3, 12}, {3, 13}};
    QTest::newRow("solid single pixel") << QLine(7, 7, 7, 7) << false << Points{{7, 7}};
    QTest::newRow("dotted single pixel in a gap") << QLine(7, 7, 7, 7) << true << Points{};
    QTest::newRow("dotted single pixel on a dot") << QLine(8, 7, 8, 7) << true << Points{{8, 7}};
    // clang-format on
}

void SurfaceTest::thinLines()
{
    QFETCH(QLine, line);
    QFETCH(bool, dotted);
    QFETCH(Points, expected);
    PixelBuffer buffer(16, 16);
    raster::thinLine(buffer.view(), line.x1(), line.y1(), line.x2(), line.y2(), kInk, dotted);
    sortByRow(expected);
    QCOMPARE(buffer.inked(), expected);
    QCOMPARE(buffer.strays(), 0);
}

// A dotted slanted line is walked from one pair of lit pixels to the next: on a 64 x 64
// view, its pixels must be those of the step-by-step walk in every octant, from every
// phase of the pattern (the start at each position modulo 4), on the diagonals and on the
// shortest lines, whose pairs either end cuts.
void SurfaceTest::dottedLinesByPairs_data()
{
    QTest::addColumn<QList<QLine>>("lines");

    std::mt19937 random(11);
    const auto draw = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    // Lines from a random start with a random major extent (up to the view), a minor one
    // up to it (below it along y, where an equal one is x major), in the given directions.
    const auto octant = [&](int sx, int sy, bool xMajor) {
        QList<QLine> lines;
        for (int i = 0; i < 400; ++i) {
            const int major = draw(1, 63);
            const int minor = draw(1, xMajor ? major : std::max(major - 1, 1));
            if (!xMajor && minor >= major)
                continue;
            const int dx = sx * (xMajor ? major : minor);
            const int dy = sy * (xMajor ? minor : major);
            const int x = dx > 0 ? draw(0, 63 - dx) : draw(-dx, 63);
            const int y = dy > 0 ? draw(0, 63 - dy) : draw(-dy, 63);
            lines.append(QLine(x, y, x + dx, y + dy));
        }
        return lines;
    };
    QTest::newRow("x major, right and down") << octant(1, 1, true);
    QTest::newRow("y major, down and right") << octant(1, 1, false);
    QTest::newRow("y major, down and left") << octant(-1, 1, false);
    QTest::newRow("x major, left and down") << octant(-1, 1, true);
    QTest::newRow("x major, left and up") << octant(-1, -1, true);
    QTest::newRow("y major, up and left") << octant(-1, -1, false);
    QTest::newRow("y major, up and right") << octant(1, -1, false);
    QTest::newRow("x major, right and up") << octant(1, -1, true);

    // Every length from every phase, in the four directions.
    QList<QLine> diagonals;
    for (const QPoint sign : {QPoint(1, 1), QPoint(-1, 1), QPoint(-1, -1), QPoint(1, -1)})
        for (int length = 1; length < 60; ++length)
            for (int phase = 0; phase < 4; ++phase) {
                const int x = sign.x() > 0 ? phase : 63 - phase;
                const int y = sign.y() > 0 ? 1 : 62;
                diagonals.append(QLine(x, y, x + sign.x() * length, y + sign.y() * length));
            }
    QTest::newRow("diagonals") << diagonals;

    // Both extents from 1 to 5, either way along each axis, from every phase along both.
    QList<QLine> short_;
    for (int adx = 1; adx <= 5; ++adx)
        for (int ady = 1; ady <= 5; ++ady)
            for (const int sx : {1, -1})
                for (const int sy : {1, -1})
                    for (int phase = 0; phase < 4; ++phase) {
                        const int x = 20 + phase;
                        const int y = 30 + phase;
                        short_.append(QLine(x, y, x + sx * adx, y + sy * ady));
                    }
    QTest::newRow("very short lines") << short_;
}

void SurfaceTest::dottedLinesByPairs()
{
    QFETCH(QList<QLine>, lines);
    for (const QLine& line : lines) {
        PixelBuffer buffer(64, 64);
        raster::thinLine(buffer.view(), line.x1(), line.y1(), line.x2(), line.y2(), kInk, true);
        Points expected = integerPath(line.p1(), line.p2(), true);
        sortByRow(expected);
        QVERIFY2(buffer.inked() == expected, qPrintable(QStringLiteral("(%1, %2) to (%3, %4)")
                                                            .arg(line.x1())
                                                            .arg(line.y1())
                                                            .arg(line.x2())
                                                            .arg(line.y2())));
        QCOMPARE(buffer.strays(), 0);
    }
}

// A pen wider than a pixel on a 20 x 10 view: its square at every step of the path, a
// solid one along an axis as one rectangle, a dotted one by units of the pen's width.
void SurfaceTest::wideLines_data()
{
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<int>("pen");
    QTest::addColumn<bool>("dotted");
    QTest::addColumn<QList<QRect>>("expected");

    // The path (2, 2) (3, 3) (4, 3) (5, 4) (6, 4) (7, 5) (8, 5), each pixel with the one
    // above, to the left and up-left of it.
    QTest::newRow("2 slanted")
        << QLineF(2.5, 2.5, 8.5, 5.5) << 2 << false
        << QList<QRect>{{1, 1, 2, 1}, {1, 2, 4, 1}, {2, 3, 5, 1}, {4, 4, 5, 1}, {6, 5, 3, 1}};
    QTest::newRow("3 down a column, clipped at both ends")
        << QLineF(10.5, 1.5, 10.5, 8.5) << 3 << false << QList<QRect>{{9, 0, 3, 10}};
    QTest::newRow("3 along a row, leftwards")
        << QLineF(15.5, 4.5, 4.5, 4.5) << 3 << false << QList<QRect>{{3, 3, 14, 3}};
    // Units of three pixels: 0-2 and 3-5 on, 6-8 and 9-11 off, 12-14 and 15-17 on.
    QTest::newRow("3 dotted along a row")
        << QLineF(0.5, 5.5, 19.5, 5.5) << 3 << true << QList<QRect>{{0, 4, 7, 3}, {11, 4, 8, 3}};
    QTest::newRow("2 dotted down a column")
        << QLineF(4.5, 0.5, 4.5, 9.5) << 2 << true << QList<QRect>{{3, 0, 2, 4}, {3, 7, 2, 3}};
}

void SurfaceTest::wideLines()
{
    QFETCH(QLineF, line);
    QFETCH(int, pen);
    QFETCH(bool, dotted);
    QFETCH(QList<QRect>, expected);
    PixelBuffer buffer(20, 10);
    QVERIFY(raster::plotLine(buffer.view(), line.x1(), line.y1(), line.x2(), line.y2(), kInk, pen,
                             dotted));
    QCOMPARE(buffer.inked(), pixelsOf(expected));
    QCOMPARE(buffer.strays(), 0);
}

// A wide pen whose centre runs just outside the view still reaches into it with part of
// its width: the line is clipped with a margin for the pen, not to the pixels themselves.
// On a 20 x 10 view, half a pixel beyond each edge.
void SurfaceTest::widePenJustOutsideEachEdge_data()
{
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<int>("pen");
    QTest::addColumn<bool>("dotted");
    QTest::addColumn<QList<QRect>>("expected");

    QTest::newRow("3 above the top")
        << QLineF(2.5, -0.5, 15.5, -0.5) << 3 << false << QList<QRect>{{1, 0, 16, 1}};
    QTest::newRow("3 below the bottom")
        << QLineF(2.5, 10.5, 15.5, 10.5) << 3 << false << QList<QRect>{{1, 9, 16, 1}};
    QTest::newRow("3 left of the left edge")
        << QLineF(-0.5, 2.5, -0.5, 7.5) << 3 << false << QList<QRect>{{0, 1, 1, 8}};
    QTest::newRow("3 right of the right edge")
        << QLineF(20.5, 2.5, 20.5, 7.5) << 3 << false << QList<QRect>{{19, 1, 1, 8}};
    // The path keeps to row -1 up to x = 8, then row -2, where the square misses the view.
    QTest::newRow("3 slanting away above the top")
        << QLineF(2.5, -0.5, 15.5, -1.5) << 3 << false << QList<QRect>{{1, 0, 9, 1}};
    QTest::newRow("2 below the bottom")
        << QLineF(2.5, 10.5, 15.5, 10.5) << 2 << false << QList<QRect>{{1, 9, 15, 1}};
    // An even pen's square reaches up and left of its centre pixel, not down and right.
    QTest::newRow("2 above the top reaches nothing")
        << QLineF(2.5, -0.5, 15.5, -0.5) << 2 << false << QList<QRect>{};
    // Units of two pixels: 0-3 on, 4-7 off, 8-11 on, 12-15 off, 16-19 on.
    QTest::newRow("2 dotted below the bottom")
        << QLineF(0.5, 10.5, 19.5, 10.5) << 2 << true
        << QList<QRect>{{0, 9, 4, 1}, {7, 9, 5, 1}, {15, 9, 5, 1}};
    QTest::newRow("2 dotted right of the right edge")
        << QLineF(20.5, 0.5, 20.5, 9.5) << 2 << true << QList<QRect>{{19, 0, 1, 4}, {19, 7, 1, 3}};
}

void SurfaceTest::widePenJustOutsideEachEdge()
{
    QFETCH(QLineF, line);
    QFETCH(int, pen);
    QFETCH(bool, dotted);
    QFETCH(QList<QRect>, expected);
    PixelBuffer buffer(20, 10);
    raster::plotLine(buffer.view(), line.x1(), line.y1(), line.x2(), line.y2(), kInk, pen, dotted);
    QCOMPARE(buffer.inked(), pixelsOf(expected));
    QCOMPARE(buffer.strays(), 0);
}

// The pen is in logical pixels: when the device pixel ratio changes, its width in device
// pixels follows, whether the image has to grow or is large enough already. A dot at
// (10.5, 10.5) and a line from (10.5, 20.5) to (30.5, 20.5), in the scale set before.
void SurfaceTest::penFollowsTheDevicePixelRatio_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<qreal>("dpr");
    QTest::addColumn<QSize>("newArea");
    QTest::addColumn<qreal>("newDpr");
    QTest::addColumn<QRect>("dot");
    QTest::addColumn<QRect>("line");

    QTest::newRow("a rising ratio grows the image and the pen")
        << QSize(100, 50) << 1.0 << QSize(100, 50) << 2.0 << QRect(10, 10, 2, 2)
        << QRect(9, 19, 22, 2);
    QTest::newRow("a falling ratio narrows the pen though the image stays")
        << QSize(100, 50) << 2.0 << QSize(100, 50) << 1.0 << QRect(21, 21, 1, 1)
        << QRect(21, 41, 41, 1);
    QTest::newRow("a rising ratio widens the pen though the image stays")
        << QSize(200, 100) << 1.0 << QSize(100, 50) << 2.0 << QRect(10, 10, 2, 2)
        << QRect(9, 19, 22, 2);
}

void SurfaceTest::penFollowsTheDevicePixelRatio()
{
    QFETCH(QSize, area);
    QFETCH(qreal, dpr);
    QFETCH(QSize, newArea);
    QFETCH(qreal, newDpr);
    QFETCH(QRect, dot);
    QFETCH(QRect, line);
    Surface surface = pixelSurface(area, dpr);
    surface.resizeArea(newArea, newDpr);
    QCOMPARE(surface.image().size(), QSize(200, 100));
    surface.PSet(10.5f, 10.5f, kInk);
    QCOMPARE(inkedPixels(surface.image()), pixelsOf({dot}));
    surface.Cls();
    surface.Line(10.5f, 20.5f, 30.5f, 20.5f, kInk);
    QCOMPARE(inkedPixels(surface.image()), pixelsOf({line}));
}

// A surface moved to another takes its pixels, the dots it holds back included; the one
// moved from keeps no way into them: whatever it draws lands nowhere, until an area of its
// own gives it pixels again.
void SurfaceTest::movedSurfaceDrawsIntoItsOwnImage_data()
{
    QTest::addColumn<bool>("assigned");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("line");
    QTest::addColumn<bool>("clear");

    for (const bool assigned : {false, true}) {
        const char* how = assigned ? "assigned" : "constructed";
        QTest::addRow("%s, then a held dot from the surface moved from", how)
            << assigned << 1 << false << false;
        QTest::addRow("%s, then a wide dot from the surface moved from", how)
            << assigned << 3 << false << false;
        QTest::addRow("%s, then a thin line from the surface moved from", how)
            << assigned << 1 << true << false;
        QTest::addRow("%s, then a wide line from the surface moved from", how)
            << assigned << 3 << true << false;
        QTest::addRow("%s, then clearing the surface moved from", how)
            << assigned << 1 << false << true;
    }
}

void SurfaceTest::movedSurfaceDrawsIntoItsOwnImage()
{
    QFETCH(bool, assigned);
    QFETCH(int, width);
    QFETCH(bool, line);
    QFETCH(bool, clear);
    Surface original = pixelSurface();
    original.PSet(10.5f, 10.5f, kInk); // held back, not yet in the pixels
    Surface moved = pixelSurface({30, 20});
    moved.PSet(2.5f, 2.5f, kInk);
    if (assigned)
        moved = std::move(original);
    else
        moved = Surface(std::move(original));
    moved.PSet(20.5f, 20.5f, kInk);
    const Points drawn{{10, 10}, {20, 20}};
    QCOMPARE(moved.image().size(), QSize(100, 50));
    QCOMPARE(inkedPixels(moved.image()), drawn);

    original.DrawWidth(width);
    if (clear)
        original.Cls();
    else if (line)
        original.Line(0, 30.5f, 99.9f, 30.5f, kInk);
    else
        for (int i = 0; i < 100; ++i)
            original.PSet(static_cast<float>(i) + 0.5f, 40.5f, kInk);
    QVERIFY(original.image().isNull());
    QCOMPARE(inkedPixels(moved.image()), drawn);

    original.resizeArea({40, 30}, 1.0);
    original.DrawWidth(1);
    original.PSet(5.5f, 5.5f, kInk);
    QCOMPARE(inkedPixels(original.image()), Points{QPoint(5, 5)});
    QCOMPARE(inkedPixels(moved.image()), drawn);
}

void SurfaceTest::movedSurfaceTakesItsRecorderAndCallback()
{
    std::vector<DrawOp> ops;
    int requests = 0;
    Surface original = pixelSurface();
    original.setRecorder(&ops);
    original.setChangedCallback([&] { ++requests; });
    original.markPainted();
    Surface moved(std::move(original));
    original.PSet(1.5f, 1.5f, kInk);
    original.Line(0, 0, 99, 49, kInk);
    moved.PSet(1.5f, 2.5f, kInk);
    moved.Cls();
    QCOMPARE(ops.size(), std::size_t(2));
    COMPARE_OP(ops[0], (DotOp{1.5f, 2.5f, kInk, 1}));
    COMPARE_OP(ops[1], ClsOp{});
    QCOMPARE(requests, 1);
}

QTEST_GUILESS_MAIN(SurfaceTest)
#include "tst_surface.moc"
