// The construction of the plot's last run, shown for a chosen dot and played, through the
// real window: the play's time is a clock the test holds, so no verdict waits on the machine.

#include "export_support.h"

#include "plot/construction_player.h"
#include "screen_reader/accessibility.h"
#include "shell/application.h"
#include "shell/program_settings.h"
#include <QTemporaryDir>

#include "export/animation_export.h"

#include <QMouseEvent>

using namespace velmora;
using velmora::test::ProgramAtPlot;

namespace {

// The program's clock, set by the test: the play reads it at every frame. Made after the
// program's fixture, whose own clock it stands in for.
class SetClock {
public:
    SetClock()
        : m_previous(LongRun::setProgramWorld({[this] { return now; },
                                               [] { QCoreApplication::processEvents(); },
                                               [] { return false; }, [] { return false; }}))
    {
    }
    ~SetClock() { LongRun::setProgramWorld(std::move(m_previous)); }
    SetClock(const SetClock&) = delete;
    SetClock& operator=(const SetClock&) = delete;
    void seconds(double s) { now = static_cast<std::int64_t>(s * 1e9); }
    std::int64_t now = 1;

private:
    LongRun::World m_previous;
};

const QRgb kSixteen[] = {0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080,
                         0xff008080, 0xffc0c0c0, 0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00,
                         0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff};

void press(QWidget& area, Qt::Key key)
{
    QTest::keyClick(&area, key);
}

} // namespace

class PlayTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
private slots:
    void initTestCase();
    void init() { ProgramSettings().remove(QStringLiteral("construction")); }
    void playsAndLeavesTheFigureAsItWas_data();
    void playsAndLeavesTheFigureAsItWas();
    void pauseStepAndSpeed();
    void playedAgainAfterANewRun();
    void clickShowsTheNearestDot_data();
    void clickShowsTheNearestDot();
    void constructionOfTheWalkedDot_data();
    void constructionOfTheWalkedDot();
    void animationReadBack_data();
    void animationReadBack();
};

void PlayTest::playsAndLeavesTheFigureAsItWas_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape halfway") << QStringLiteral("escape");
    QTest::newRow("played to the end") << QStringLiteral("end");
    QTest::newRow("a button pressed while it plays") << QStringLiteral("button");
}

void PlayTest::playsAndLeavesTheFigureAsItWas()
{
    QFETCH(QString, how);
    ProgramAtPlot atPlot; // with a clock that stands still, which the test's replaces
    SetClock clock;
    Form4& form4 = atPlot.program.form4();
    DrawingArea& area = ProgramAtPlot::drawingOf(form4);
    const QImage figure = area.surface().image();
    area.setFocus();
    ConstructionPlayer& player = form4.construction();
    clock.seconds(10);
    press(area, Qt::Key_Space);
    QVERIFY(player.playing());
    QCOMPARE(player.speed(), 20.0); // the default: the defaults' 171 dots in under nine seconds
    // At 20 dots a second, 0.75 s in: the first dot and 15 more.
    clock.seconds(10.75);
    player.tick();
    QCOMPARE(player.shown(), 16ull);
    QVERIFY(&area.shown() != &area.surface());
    QVERIFY(area.shown().image() != figure);
    QVERIFY(area.overlay().has_value());
    QVERIFY(
        area.overlay()->caption.startsWith(QStringLiteral("passo 16 di 171 · ellisse a 15° · ")));
    if (how == QLatin1String("escape")) {
        press(area, Qt::Key_Escape);
    } else if (how == QLatin1String("end")) {
        clock.seconds(10 + 171 / 20.0 + 0.05);
        player.tick();
    } else {
        form4.findChild<CommandButton*>(QStringLiteral("Command1"))->setFocus();
        QTest::keyClick(form4.findChild<CommandButton*>(QStringLiteral("Command1")), Qt::Key_Tab);
    }
    QVERIFY(!player.playing());
    QCOMPARE(&area.shown(), &area.surface());
    QVERIFY(!area.overlay());
    QCOMPARE(area.surface().image(), figure);
}

void PlayTest::pauseStepAndSpeed()
{
    ProgramAtPlot atPlot; // with a clock that stands still, which the test's replaces
    SetClock clock;
    Form4& form4 = atPlot.program.form4();
    DrawingArea& area = ProgramAtPlot::drawingOf(form4);
    area.setFocus();
    ConstructionPlayer& player = form4.construction();
    press(area, Qt::Key_Space);
    clock.seconds(0.46);
    player.tick();
    QCOMPARE(player.shown(), 10ull);
    press(area, Qt::Key_Space); // pause
    clock.seconds(50);
    player.tick();
    QCOMPARE(player.shown(), 10ull);
    press(area, Qt::Key_Right);
    press(area, Qt::Key_Right);
    press(area, Qt::Key_Left);
    QCOMPARE(player.shown(), 11ull);
    QVERIFY(area.overlay()->caption.contains(QStringLiteral("in pausa")));
    // Shift, held on the way to + on many keyboards, leaves the play as it is.
    press(area, Qt::Key_Shift);
    QVERIFY(player.playing());
    press(area, Qt::Key_Minus); // 10 a second
    press(area, Qt::Key_Minus); // 5
    press(area, Qt::Key_Minus); // 2
    QCOMPARE(player.speed(), 2.0);
    press(area, Qt::Key_Space); // on again from dot 11
    clock.seconds(52);
    player.tick();
    QCOMPARE(player.shown(), 15ull);
    QVERIFY(area.overlay()->caption.endsWith(QStringLiteral("2 passi al secondo")));
    // The speed is kept for the next play.
    QCOMPARE(ProgramSettings().value(QStringLiteral("construction/stepsPerSecond")).toDouble(),
             2.0);
}

void PlayTest::playedAgainAfterANewRun()
{
    ProgramAtPlot atPlot;
    SetClock clock;
    Form4& form4 = atPlot.program.form4();
    DrawingArea& area = ProgramAtPlot::drawingOf(form4);
    ConstructionPlayer& player = form4.construction();
    area.setFocus();
    press(area, Qt::Key_Space);
    press(area, Qt::Key_Escape);
    // The same run again: the figure before it as the first play had it.
    press(area, Qt::Key_Space);
    const QImage firstDotAgain = area.shown().image();
    press(area, Qt::Key_Escape);
    // A run with level lines over the first: its play starts from the figure with the first
    // run on it, not from the one the earlier play kept.
    const QImage withFirstRun = area.surface().image();
    form4.findChild<CommandButton*>(QStringLiteral("Command4"))->click();
    const QImage figure = area.surface().image();
    area.setFocus();
    press(area, Qt::Key_Space);
    QVERIFY(player.playing());
    // The new run's first dot, a square of 3 by 3 pixels, over the first run's figure.
    const QImage shown = area.shown().image();
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            differing += shown.pixel(x, y) != withFirstRun.pixel(x, y);
    QVERIFY2(differing > 0 && differing <= 9, qPrintable(QString::number(differing)));
    QVERIFY(shown != firstDotAgain);
    clock.seconds(20);
    player.tick();
    QVERIFY(!player.playing());
    QCOMPARE(area.surface().image(), figure);
}

void PlayTest::clickShowsTheNearestDot_data()
{
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<bool>("picked");
    QTest::newRow("on the dot") << QPointF(0, 0) << true;
    QTest::newRow("three pixels beside it") << QPointF(3, 0) << true;
    QTest::newRow("far from the curve") << QPointF(0, 40) << false;
}

void PlayTest::clickShowsTheNearestDot()
{
    QFETCH(QPointF, offset);
    QFETCH(bool, picked);
    ProgramAtPlot atPlot;
    Form4& form4 = atPlot.program.form4();
    DrawingArea& area = ProgramAtPlot::drawingOf(form4);
    // The third dot of the defaults, where the drawing set it: the first dots lie a few
    // pixels apart, and the curve rises there, so a click beside it is nearest to it.
    const plot::CurveTrack& track = form4.walkedTrack();
    const plot::Position drawn = track.frame().toDrawing(track.dot(2).at);
    const UserScale& scale = area.surface().scale();
    const QPointF at((std::floor(drawn.x * scale.xFactor()) + 0.5),
                     (std::floor(drawn.y * scale.yFactor()) + 0.5));
    QTest::mouseClick(&area, Qt::LeftButton, {}, (at + offset).toPoint());
    QCOMPARE(area.overlay().has_value(), picked);
    if (picked) {
        QVERIFY(area.hasFocus() || !QGuiApplication::focusWindow());
        QVERIFY(
            area.overlay()->caption.startsWith(QStringLiteral("passo 3 di 171 · ellisse a 2° · ")));
    }
}

void PlayTest::constructionOfTheWalkedDot_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("k");
    QTest::newRow("the first dot") << QList<int>{Qt::Key_Home} << 0;
    QTest::newRow("the highest") << QList<int>{Qt::Key_A} << 90;
    QTest::newRow("the last") << QList<int>{Qt::Key_End} << 170;
    QTest::newRow("six along") << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
                                             Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}
                               << 5;
}

void PlayTest::constructionOfTheWalkedDot()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, k);
    ProgramAtPlot atPlot;
    Form4& form4 = atPlot.program.form4();
    DrawingArea& area = ProgramAtPlot::drawingOf(form4);
    area.setFocus();
    for (int key : keys)
        QTest::keyClick(&area, Qt::Key(key));
    // The run's own step, as it drew it.
    const plot::BlendRecord& run = *form4.description().lastRun();
    std::optional<plot::BlendStep> drawn;
    plot::traceBlend(run.constants, run.frame, [&](const plot::BlendStep& step) {
        if (step.k == k)
            drawn = step;
    });
    QVERIFY(drawn);
    const plot::Position ellipse = run.frame.toDrawing(drawn->ellipse);
    const plot::Position parabola = run.frame.toDrawing(drawn->parabola);
    const plot::Position blend = run.frame.toDrawing(drawn->blend);
    QVERIFY(area.overlay());
    QCOMPARE(area.overlay()->from, QPointF(ellipse.x, ellipse.y));
    QCOMPARE(area.overlay()->to, QPointF(parabola.x, parabola.y));
    QCOMPARE(area.overlay()->made, QPointF(blend.x, blend.y));
    QVERIFY(area.overlay()->caption.contains(QStringLiteral(" · ellisse a %1° · ").arg(k)));
    QTest::keyClick(&area, Qt::Key_Escape);
    QVERIFY(!area.overlay());
}

void PlayTest::animationReadBack_data()
{
    QTest::addColumn<QString>("beta0");
    QTest::addColumn<bool>("half");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("zoomSteps");
    // The figure before, a frame a dot, the figure after.
    QTest::newRow("the defaults") << QStringLiteral("170") << false << 173 << 0;
    QTest::newRow("the defaults at half the size") << QStringLiteral("170") << true << 173 << 0;
    // Ten thousand dots in 298 even strides.
    QTest::newRow("a long run, sampled") << QStringLiteral("9999") << true << 300 << 0;
    // As the drawing shows them magnified four times.
    QTest::newRow("the defaults magnified") << QStringLiteral("170") << false << 173 << 4;
    QTest::newRow("magnified, at half the size") << QStringLiteral("170") << true << 173 << 4;
}

void PlayTest::animationReadBack()
{
    QFETCH(QString, beta0);
    QFETCH(bool, half);
    QFETCH(int, frames);
    QFETCH(int, zoomSteps);
    ProgramAtPlot atPlot(beta0, QSize(640, 480));
    Form4& form4 = atPlot.program.form4();
    DrawingArea& area = ProgramAtPlot::drawingOf(form4);
    if (zoomSteps > 0)
        form4.zoom().zoomBy(zoomSteps, QPointF(420, 160));
    QVERIFY(form4.description().drawnBeforeLastRun());
    AnimationRequest request = test::lastRunAnimation(form4, area);
    request.devicePixelRatio = 1;
    request.stepsPerSecond = 20;
    request.half = half;
    const test::ReadAnimation animation = test::writtenAndRead(request);
    QCOMPARE(animation.failure, QString());
    const std::vector<QImage>& read = animation.frames;
    const std::vector<int>& delays = animation.delays;
    QVERIFY(!read.empty());
    QCOMPARE(int(read.size()), frames);
    const QSize size = half ? request.area / 2 : request.area;
    QCOMPARE(read.front().size(), size);
    // Every pixel one of the sixteen colours: nothing smoothed.
    QSet<QRgb> colours;
    for (const QImage& image : read)
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y));
    for (QRgb colour : colours)
        QVERIFY2(std::find_if(std::begin(kSixteen), std::end(kSixteen),
                              [&](QRgb c) { return c == colour; }) != std::end(kSixteen),
                 qPrintable(QString::number(colour, 16)));
    // The last frame is the figure after the run, drawn for the file on white; at the
    // drawing's own size it is the window's figure with white for its grey.
    if (!half) {
        QCOMPARE(read.back(), test::onWhite(area.viewed().image().copy(QRect(QPoint(0, 0), size)),
                                            area.surface().background()));
    }
    QVERIFY(read.front() != read.back());
    // A second on the figure before, each frame its stride at 20 dots a second (a dot, or
    // 34 of the long run's), three seconds on the figure after; in milliseconds.
    QCOMPARE(delays.front(), 1000);
    QCOMPARE(delays[1], beta0 == QLatin1String("170") ? 50 : 1700);
    QCOMPARE(delays.back(), 3000);
}

void PlayTest::initTestCase()
{
    // The program's settings in a folder of the test's, never the user's.
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
    setUpApplication(*qApp);
    installAccessibility();
}

QTEST_MAIN(PlayTest)
#include "tst_play.moc"
