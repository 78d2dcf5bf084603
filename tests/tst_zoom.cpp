// A closer look at the plot, through the real window: the view is the figure's records drawn
// again for it, dots and lines at their own widths; the drawing itself comes back bit for bit.
#include "export_support.h"

#include "curves/plot_drawing.h"
#include "plot/figure_zoom.h"
#include "plot/trial_panel.h"
#include "screen_reader/accessibility.h"
#include "shell/application.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>

using namespace velmora;
using velmora::test::ProgramAtPlot;

namespace {

struct Plot : test::PlotWindow {
    using PlotWindow::PlotWindow;
    FigureZoom& zoom = form4.zoom();

    // Ctrl and the wheel turned by notches (120 each) over a point of the drawing.
    void wheel(QPointF at, int notches)
    {
        QWheelEvent turned(at, area.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                           Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&area, &turned);
    }
    void drag(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF from, QPointF to)
    {
        const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
            QMouseEvent event(type, at, area.mapToGlobal(at), button, held, modifiers);
            QCoreApplication::sendEvent(&area, &event);
        };
        send(QEvent::MouseButtonPress, from, button);
        send(QEvent::MouseMove, (from + to) / 2, button);
        send(QEvent::MouseMove, to, button);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    // The records drawn again for the view on a bare surface, as a file would take them.
    QImage drawnAgain() const
    {
        const Surface& own = area.surface();
        Surface fresh(own.areaSize(), own.devicePixelRatio());
        fresh.setBackground(own.background());
        fresh.Cls();
        plot::drawViewAgain(fresh, zoom.view(), form4.description().drawn(),
                            [](double, double) { return true; });
        return fresh.image();
    }
    void act(const QString& step)
    {
        const QStringList word = step.split(u' ');
        if (word[0] == QLatin1String("wheel"))
            wheel(QPointF(word[2].toDouble(), word[3].toDouble()), word[1].toInt());
        else if (word[0] == QLatin1String("in"))
            keys(Qt::CTRL | Qt::Key_Plus);
        else if (word[0] == QLatin1String("out"))
            keys(Qt::CTRL | Qt::Key_Minus);
        else if (word[0] == QLatin1String("whole"))
            keys(Qt::CTRL | Qt::Key_0);
        else if (word[0] == QLatin1String("left"))
            keys(Qt::SHIFT | Qt::Key_Left);
        else if (word[0] == QLatin1String("down"))
            keys(Qt::SHIFT | Qt::Key_Down);
        else if (word[0] == QLatin1String("middle"))
            drag(Qt::MiddleButton, Qt::NoModifier, {300, 300},
                 {300 + word[1].toDouble(), 300 + word[2].toDouble()});
        else if (word[0] == QLatin1String("shiftdrag"))
            drag(Qt::LeftButton, Qt::ShiftModifier, {300, 300},
                 {300 + word[1].toDouble(), 300 + word[2].toDouble()});
        else
            QFAIL(qPrintable(QStringLiteral("no such step: ") + step));
    }
};

} // namespace

class ZoomTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
private slots:
    void initTestCase();
    void theViewArithmetic();
    void aDotKeepsItsWidth_data();
    void aDotKeepsItsWidth();
    void theViewIsTheRecordsDrawnAgain_data();
    void theViewIsTheRecordsDrawnAgain();
    void wholeAgainIsTheFigureBitForBit_data();
    void wholeAgainIsTheFigureBitForBit();
    void aLongFigureShowsAMovedPictureFirst();
    void newDrawingsAndTheWalkWorkZoomed();
    void aLongRunGrowsInSightZoomed();
    void aNewWindowSizeDrawsTheViewAgain();
    void theConstructionPlaysZoomed();
    void theTrialFollowsTheView();
    void whatIsSaved();
};

void ZoomTest::initTestCase()
{
    // The program's settings in a folder of the test's, never the user's.
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
    setUpApplication(*qApp);
    installAccessibility();
}

void ZoomTest::theViewArithmetic()
{
    // Four times about (300, 200): that pixel stays where it is.
    const ZoomView four = ZoomView{}.zoomedAbout({300, 200}, 4);
    QCOMPARE(four.zoom, 4.0);
    QCOMPARE(four.origin, QPointF(225, 150));
    QCOMPARE(four.toView({300, 200}), QPointF(300, 200));
    QCOMPARE(four.fromView({0, 0}), QPointF(225, 150));
    // Twice more about the corner, then moved 80 pixels right and 40 up on the screen.
    const ZoomView moved = four.zoomedAbout({0, 0}, 2).movedBy({80, -40});
    QCOMPARE(moved.zoom, 8.0);
    QCOMPARE(moved.origin, QPointF(215, 155));
    QVERIFY(!moved.whole());
    QVERIFY(ZoomView{}.whole());
    QCOMPARE(plot::zoomWords(4), QStringLiteral("ingrandimento 4 volte"));
    QCOMPARE(plot::zoomWords(1.5), QStringLiteral("ingrandimento 1,5 volte"));
    QCOMPARE(plot::zoomWords(1), QStringLiteral("vista intera"));
    QCOMPARE(plot::zoomStepOf(4.5), std::size_t(4)); // 4 is nearer than 6 by ratio
    QCOMPARE(plot::zoomStepOf(5), std::size_t(5));   // and 6 nearer than 4
}

void ZoomTest::aDotKeepsItsWidth_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<int>("pixels");
    // A blend dot (width 3) at (75, 50) of a scale 150 units across 1500 pixels: pixel
    // (750, 500) of the whole drawing; the view's origin at (700, 480).
    QTest::newRow("magnified 8 times") << 8.0 << 1.0 << QPoint(400, 160) << 9;
    QTest::newRow("magnified 64 times") << 64.0 << 1.0 << QPoint(3200, 1280) << 0;
    QTest::newRow("8 times at twice the ratio") << 8.0 << 2.0 << QPoint(800, 320) << 36;
    QTest::newRow("1.5 times") << 1.5 << 1.0 << QPoint(75, 30) << 9;
}

void ZoomTest::aDotKeepsItsWidth()
{
    QFETCH(double, zoom);
    QFETCH(qreal, ratio);
    QFETCH(QPoint, centre);
    QFETCH(int, pixels);
    Surface surface(QSize(1500, 1000), ratio);
    surface.setBackground(0xffffffff);
    surface.Cls();
    surface.ScaleWidth(150);
    surface.ScaleHeight(100);
    ZoomedCanvas<Surface> zoomed(surface, ZoomView{zoom, QPointF(700, 480) * ratio});
    zoomed.DrawWidth(3);
    zoomed.PSet(75, 50, 0xffff0000);
    const QImage image = surface.image();
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += image.pixel(x, y) == 0xffff0000;
    QCOMPARE(red, pixels);
    if (pixels > 0)
        QCOMPARE(image.pixel(centre), 0xffff0000u);
}

void ZoomTest::theViewIsTheRecordsDrawnAgain_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<double>("zoom");
    QTest::newRow("the wheel, two notches") << QStringList{"wheel 2 400 300"} << 2.0;
    QTest::newRow("Ctrl++ three times, about the middle") << QStringList{"in", "in", "in"} << 3.0;
    QTest::newRow("up to 64 and beyond")
        << QStringList{"wheel 12 500 200", "wheel 1 500 200", "wheel 10 500 200"} << 256.0;
    QTest::newRow("in, then moved with the middle button")
        << QStringList{"wheel 4 200 200", "middle 120 -45"} << 4.0;
    QTest::newRow("moved with Shift and a drag, unmagnified")
        << QStringList{"shiftdrag -60 35"} << 1.0;
    QTest::newRow("Shift+arrows") << QStringList{"in", "left", "down", "down"} << 1.5;
    QTest::newRow("in and out again, moved")
        << QStringList{"wheel 6 100 500", "out", "left"} << 6.0;
}

void ZoomTest::theViewIsTheRecordsDrawnAgain()
{
    QFETCH(QStringList, steps);
    QFETCH(double, zoom);
    Plot plot;
    plot.atPlot.levelLines();
    const QImage figure = plot.area.surface().image();
    for (const QString& step : steps)
        plot.act(step);
    plot.zoom.finishPicture();
    QCOMPARE(plot.zoom.view().zoom, zoom);
    QVERIFY(!plot.zoom.view().whole());
    QCOMPARE(&plot.area.shown(), &plot.area.viewed());
    QVERIFY(&plot.area.viewed() != &plot.area.surface());
    QCOMPARE(plot.area.viewed().image(), plot.drawnAgain());
    QVERIFY(plot.area.viewed().image() != figure);
    // The window's own drawing is never touched.
    QCOMPARE(plot.area.surface().image(), figure);
}

void ZoomTest::wholeAgainIsTheFigureBitForBit_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("Ctrl+0 after the wheel") << QStringList{"wheel 3 640 360", "whole"};
    QTest::newRow("Ctrl+0 after a move") << QStringList{"middle 10 10", "whole"};
    QTest::newRow("out to the end") << QStringList{
        "in", "in", "wheel 5 10 10", "out", "out", "out", "out", "out", "out", "out", "out"};
}

void ZoomTest::wholeAgainIsTheFigureBitForBit()
{
    QFETCH(QStringList, steps);
    Plot plot;
    const QImage figure = plot.area.surface().image();
    for (const QString& step : steps)
        plot.act(step);
    QVERIFY(plot.zoom.view().whole());
    QCOMPARE(&plot.area.shown(), &plot.area.surface());
    QCOMPARE(plot.area.shown().image(), figure);
    QCOMPARE(plot.news(), QStringLiteral("vista intera"));
}

void ZoomTest::aLongFigureShowsAMovedPictureFirst()
{
    Plot plot(QStringLiteral("1000000"));
    const QImage before = plot.area.shown().image();
    plot.wheel({500, 300}, 2);
    // At once: the picture that was shown, magnified twice about the pointer.
    QVERIFY(plot.zoom.picturePending());
    const ZoomView two = plot.zoom.view();
    QCOMPARE(two.zoom, 2.0);
    QImage moved;
    plot::scaledPicture(before, ZoomView{}, two, plot.area.surface().background(), moved);
    QCOMPARE(plot.area.viewed().image(), moved);
    QCOMPARE(plot.news(), QStringLiteral("ingrandimento 2 volte"));
    // Then the exact one, drawn again from the records.
    plot.zoom.finishPicture();
    QVERIFY(!plot.zoom.picturePending());
    QCOMPARE(plot.area.viewed().image(), plot.drawnAgain());
}

void ZoomTest::newDrawingsAndTheWalkWorkZoomed()
{
    Plot plot;
    plot.wheel({640, 300}, 4);
    plot.atPlot.levelLines(); // a new run, drawn while the view is magnified
    QCOMPARE(plot.area.viewed().image(), plot.drawnAgain());
    QCOMPARE(&plot.area.shown(), &plot.area.viewed());
    // A click on where the view shows dot 91 of the last run stands the walk on it.
    const plot::BlendRecord& run = *plot.form4.description().lastRun();
    const plot::CurveTrack& track = plot.form4.walkedTrack();
    const plot::Position dot = track.frame().toDrawing(track.dot(90).at);
    const UserScale& scale = plot.area.surface().scale();
    const QPointF shown = plot.zoom.view().inView({dot.x, dot.y}, scale);
    QTest::mouseClick(&plot.area, Qt::LeftButton, {},
                      QPoint(static_cast<int>(shown.x() * scale.xFactor()),
                             static_cast<int>(shown.y() * scale.yFactor())));
    QVERIFY(plot.area.overlay().has_value());
    QVERIFY2(plot.area.overlay()->caption.startsWith(QStringLiteral("passo 91 di ")),
             qPrintable(plot.area.overlay()->caption));
    QCOMPARE(run.drawn.count(), plot.form4.walkedTrack().dots());
    // The view follows the walk to the run's last dot, far outside it.
    const QRectF area(plot.area.rect());
    const auto shownMarker = [&] {
        const QPointF at = *plot.area.marker();
        return plot.zoom.view().toView({at.x() * scale.xFactor(), at.y() * scale.yFactor()});
    };
    QVERIFY(area.contains(shownMarker()));
    // From the keyboard the view is magnified about the walked dot, which stays where it is.
    const QPointF walked = shownMarker();
    for (int i = 0; i < 4; ++i)
        plot.keys(Qt::CTRL | Qt::Key_Plus);
    QCOMPARE(plot.zoom.view().zoom, 16.0);
    QVERIFY((shownMarker() - walked).manhattanLength() < 1e-6);
    const QPointF origin = plot.zoom.view().origin;
    plot.keys(Qt::Key_End);
    QVERIFY(plot.zoom.view().origin != origin);
    QVERIFY(area.contains(shownMarker()));
    QCOMPARE(plot.zoom.view().zoom, 16.0);
    QCOMPARE(plot.area.viewed().image(), plot.drawnAgain());
    // Undo while magnified: the view follows the figure back.
    plot.keys(Qt::CTRL | Qt::Key_Z);
    QCOMPARE(plot.area.viewed().image(), plot.drawnAgain());
}

void ZoomTest::aLongRunGrowsInSightZoomed()
{
    Plot plot(QStringLiteral("1000000"));
    plot.wheel({640, 300}, 2);
    plot.zoom.finishPicture();
    // A clock of the test's: the progress dialog comes up a few looks into the run, and at
    // each of its ticks the drawing itself is what the window shows, growing.
    test::ProgramClock clock(LongRun::kEventsEveryMs);
    int ticksShowingTheDrawing = 0;
    clock.atTick = [&] { ticksShowingTheDrawing += &plot.area.shown() == &plot.area.surface(); };
    plot.click("Command4");
    QVERIFY(clock.ticks > 0);
    QCOMPARE(ticksShowingTheDrawing, clock.ticks);
    // Once drawn, the view again, drawn again with the new run.
    QCOMPARE(plot.zoom.view().zoom, 2.0);
    QCOMPARE(&plot.area.shown(), &plot.area.viewed());
    QCOMPARE(plot.area.viewed().image(), plot.drawnAgain());
}

void ZoomTest::aNewWindowSizeDrawsTheViewAgain()
{
    Plot plot;
    plot.wheel({640, 300}, 3);
    plot.form4.showNormal();
    plot.form4.resize(900, 640);
    QVERIFY(QTest::qWaitFor([&] { return plot.area.surface().areaSize() == QSize(900, 640); }));
    QTRY_COMPARE(plot.area.viewed().areaSize(), QSize(900, 640));
    QCOMPARE(plot.area.viewed().image(), plot.drawnAgain());
}

void ZoomTest::theConstructionPlaysZoomed()
{
    Plot plot;
    plot.wheel({700, 250}, 5);
    const QImage view = plot.area.viewed().image();
    plot.area.setFocus();
    ConstructionPlayer& player = plot.form4.construction();
    QTest::keyClick(&plot.area, Qt::Key_Space);
    QVERIFY(player.playing());
    // Played to its last dot, the replay shows what the view shows.
    for (int i = 0; i < 171; ++i)
        QTest::keyClick(&plot.area, Qt::Key_Right);
    QTest::keyClick(&plot.area, Qt::Key_Space); // paused, then stepped to the end
    for (int i = 0; i < 171; ++i)
        QTest::keyClick(&plot.area, Qt::Key_Right);
    QCOMPARE(player.shown(), 171ull);
    QCOMPARE(plot.area.shown().image(), view);
    // Moving the view ends the play, and the view is the records drawn again.
    plot.keys(Qt::SHIFT | Qt::Key_Left);
    QVERIFY(!player.playing());
    QCOMPARE(plot.area.viewed().image(), plot.drawnAgain());
}

namespace {

// The share of the pixels of two pictures of one size that differ.
double differing(const QImage& a, const QImage& b)
{
    qint64 count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return static_cast<double>(count) / (static_cast<double>(a.width()) * a.height());
}

} // namespace

void ZoomTest::theTrialFollowsTheView()
{
    Plot plot;
    plot.wheel({640, 300}, 3);
    const QImage view = plot.area.viewed().image();
    plot.keys(Qt::CTRL | Qt::Key_K);
    auto* panel = plot.form4.findChild<TrialPanel*>();
    QVERIFY(panel && panel->isOpen());
    // The trial over the view, which stays as it was under it.
    QCOMPARE(&plot.area.shown(), &panel->picture()->surface());
    QVERIFY(plot.area.shown().image() != view);
    QVERIFY(differing(plot.area.shown().image(), view) < 0.01);
    QCOMPARE(plot.area.viewed().image(), view);
    // Magnified further, the view is drawn again and the trial over it.
    plot.keys(Qt::CTRL | Qt::Key_Plus);
    QCOMPARE(&plot.area.shown(), &panel->picture()->surface());
    QCOMPARE(plot.area.viewed().image(), plot.drawnAgain());
    const QImage further = plot.area.viewed().image();
    QVERIFY(further != view);
    // The trial drawn over the new view: they differ where the trial's curves are alone.
    QVERIFY(differing(plot.area.shown().image(), further) < 0.01);
    // Closed: the view as it is, bit for bit.
    panel->close();
    QCOMPARE(&plot.area.shown(), &plot.area.viewed());
    QCOMPARE(plot.area.shown().image(), further);
}

void ZoomTest::whatIsSaved()
{
    Plot plot;
    plot.wheel({640, 300}, 6);
    FigureMenu& menu = ProgramAtPlot::menuOf(plot.form4);
    // The view's dots and lines are those drawn again for it, the whole figure's are all.
    VectorSink viewed;
    plot::drawViewAgain(viewed, plot.zoom.view(), plot.form4.description().drawn(),
                        [](double, double) { return true; });
    const std::optional<Figure> shown = menu.vectorFigure(false);
    const std::optional<Figure> whole = menu.vectorFigure(true);
    QVERIFY(shown && whole);
    QCOMPARE(shown->pixels, plot.area.viewed().image());
    QCOMPARE(whole->pixels, plot.area.surface().image());
    QCOMPARE(shown->elements.size(), viewed.elements().size());
    QVERIFY(shown->elements.size() < whole->elements.size());
}

QTEST_MAIN(ZoomTest)
#include "tst_zoom.moc"
