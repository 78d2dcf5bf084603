// Slanted lines held back until they are written, a later copy covering an earlier one
// ("last one wins"), checked where the program draws them: the plot window's runs drawn
// with the hold and without it must leave the same image to the last bit whenever it is
// looked at, and a long run keeps the hold within its bound. Registered a second time at
// twice the scale (tests/CMakeLists.txt), where a level line is two pixels across.
//
// A run's image soon fills with level lines drawn over one another, so that a line missing
// from it hides under the later ones. The plain run's calls are therefore also recorded and
// replayed on two surfaces of the window's size, with and without the hold, looked at every
// few hundred calls.
#include "app/program.h"
#include "palette/palette.h"
#include "plot/form4.h"
#include "shell/application.h"
#include "shell/command_button.h"
#include "support.h"
#include "surface/drawing_area.h"

#include <QApplication>
#include <QLineEdit>
#include <QPaintEvent>
#include <QTest>

#include <random>

using namespace velmora;

namespace {

// What the calibration and the entry window leave for the plot, and O' in its fields.
struct Start {
    double Incr = 0.75;
    double VALa = 15, VALb = 10, VALc = 10;
    double ALFA0 = 170, ALFA1 = 75, ALFAn = 250;
    QString OX = QStringLiteral("30"), OY = QStringLiteral("20");
};

} // namespace

Q_DECLARE_METATYPE(Start)

namespace {

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// What a session with the plot window leaves: the images looked at, the paints that came
// while a run was going on (behind its progress dialog), the most the hold kept, the
// messages shown.
struct Session {
    QList<QImage> looks;
    int paintsDuringRuns = 0;
    LineHold::Extent mostHeld;
    QStringList messages;
    // The window's surface as the session left it: what a replay of its calls needs.
    QSize area;
    qreal dpr = 1;
    QRgb background = 0;
    float scaleWidth = 0, scaleHeight = 0;
};

// The plot window of a program of its own, from the start values, its surface holding lines
// or not, through the steps of a session:
//   levels      "Traccia linee di LIVELLO"
//   cancella    "Cancella e riprendi" (clearing, and an activation's plot)
//   look        a repaint of the window, and its image kept for the comparison
//   origin X Y  the fields of O', read at the next activation
//   beta0 N     BETA0 as the entry window would leave it for the next activation
// The image is looked at once more at the end. A session without the hold may record its
// calls (a recorded surface holds nothing anyway).
Session play(const Start& start, const QStringList& steps, bool holding,
             std::vector<DrawOp>* record = nullptr)
{
    Session session;
    test::MessageRecorder messages;
    Program program;
    SharedValues& values = program.values();
    values.Incr = start.Incr;
    values.VALa = start.VALa;
    values.VALb = start.VALb;
    values.VALc = start.VALc;
    values.ALFA0 = start.ALFA0;
    values.ALFA1 = start.ALFA1;
    values.ALFAn = start.ALFAn;
    Form4& form4 = program.form4();
    form4.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(start.OX);
    form4.findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(start.OY);
    auto* area = form4.findChild<DrawingArea*>(QStringLiteral("DrawingArea"));
    Surface& surface = area->surface();
    surface.setHoldingLines(holding);
    if (record && !holding)
        surface.setRecorder(record);
    PaintCounter counter(area);
    program.showPlot();
    // The activation's run is drawn inside the wait.
    if (!test::waitForActivation(&form4, test::kRunDrawnInsideWaitMs))
        return session;
    const auto click = [&](const char* name) {
        const int before = counter.paints;
        form4.findChild<CommandButton*>(QString::fromLatin1(name))->click();
        session.paintsDuringRuns += counter.paints - before;
    };
    const auto look = [&] {
        area->repaint();
        session.looks.append(surface.image());
    };
    for (const QString& step : steps) {
        const QStringList words = step.split(u' ');
        if (words[0] == QLatin1String("levels")) {
            click("Command4");
        } else if (words[0] == QLatin1String("cancella")) {
            click("Command2");
        } else if (words[0] == QLatin1String("look")) {
            look();
        } else if (words[0] == QLatin1String("origin")) {
            form4.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(words[1]);
            form4.findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(words[2]);
        } else if (words[0] == QLatin1String("beta0")) {
            values.ALFA0 = words[1].toDouble();
        } else {
            session.messages.append(QStringLiteral("unknown step ") + step);
        }
    }
    look();
    session.mostHeld = surface.mostHeld();
    session.messages += messages.messages();
    session.area = surface.areaSize();
    session.dpr = surface.devicePixelRatio();
    session.background = surface.background();
    session.scaleWidth = surface.ScaleWidth();
    session.scaleHeight = surface.ScaleHeight();
    surface.setRecorder(nullptr);
    return session;
}

// Where two images of the same size first differ, for a failed comparison.
QString firstDifference(const QImage& held, const QImage& plain)
{
    if (held.size() != plain.size())
        return QStringLiteral("sizes differ");
    for (int y = 0; y < held.height(); ++y)
        for (int x = 0; x < held.width(); ++x)
            if (held.pixel(x, y) != plain.pixel(x, y))
                return QStringLiteral("pixel (%1, %2) is %3 held, %4 drawn at once")
                    .arg(x)
                    .arg(y)
                    .arg(held.pixel(x, y), 8, 16)
                    .arg(plain.pixel(x, y), 8, 16);
    return {};
}

// The recorded calls of a session drawn again on two surfaces like the window's, one holding
// its lines and one not, looked at after a random one call in every spacing (and after the
// first dozen): where they first differ, or nothing.
QString replay(const Session& session, const std::vector<DrawOp>& ops, int spacing, unsigned seed)
{
    Surface held(session.area, session.dpr);
    Surface plain(session.area, session.dpr);
    plain.setHoldingLines(false);
    for (Surface* surface : {&held, &plain}) {
        surface->setBackground(session.background);
        surface->ScaleWidth(session.scaleWidth);
        surface->ScaleHeight(session.scaleHeight);
    }
    std::mt19937 random(seed);
    const auto draw = [](Surface& surface, const DrawOp& op) {
        if (const auto* dot = std::get_if<DotOp>(&op)) {
            surface.DrawWidth(dot->width);
            surface.PSet(dot->x, dot->y, dot->colour);
        } else if (const auto* line = std::get_if<LineOp>(&op)) {
            surface.DrawWidth(line->width);
            surface.DrawStyle(line->dotted ? Surface::kDotted : 0);
            surface.Line(line->x1, line->y1, line->x2, line->y2, line->colour);
        } else {
            surface.Cls();
        }
    };
    for (std::size_t i = 0; i < ops.size(); ++i) {
        draw(held, ops[i]);
        draw(plain, ops[i]);
        if ((i < 12 || random() % unsigned(spacing) == 0) && held.image() != plain.image())
            return QStringLiteral("after call %1 of %2, %3: ")
                       .arg(i)
                       .arg(ops.size())
                       .arg(test::describe(ops[i])) +
                   firstDifference(held.image(), plain.image());
    }
    if (held.image() != plain.image())
        return QStringLiteral("at the end: ") + firstDifference(held.image(), plain.image());
    if (held.mostHeld().lines == 0)
        return QStringLiteral("no line was held");
    return {};
}

} // namespace

class LineHoldTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void plotRunsLandAsDrawnAtOnce_data();
    void plotRunsLandAsDrawnAtOnce();
    void longRunKeepsTheHoldWithinItsBound();
};

void LineHoldTest::initTestCase()
{
    setUpApplication(*qApp);
    qInfo("device pixel ratio %g", qApp->devicePixelRatio());
}

void LineHoldTest::plotRunsLandAsDrawnAtOnce_data()
{
    QTest::addColumn<Start>("start");
    QTest::addColumn<QStringList>("steps");
    // Whether the runs go on under the progress dialog; else the clock stands still and none
    // comes up, however slow the machine.
    QTest::addColumn<bool>("progressDialog");

    const auto with = [](auto change) {
        Start start;
        change(start);
        return start;
    };
    const QStringList levels{"levels"};
    // A long run's BETA0 comes after the window has opened: the first activation of the
    // window draws its blend curve at once, and a progress dialog then would stand in the
    // way of its opening.
    const auto longRun = [](const char* beta0) {
        return QStringList{QStringLiteral("beta0 ") + QLatin1String(beta0), "cancella", "levels"};
    };
    QTest::newRow("the defaults") << Start() << levels << false;
    QTest::newRow("BETA0 7") << with([](Start& s) { s.ALFA0 = 7; }) << levels << false;
    QTest::newRow("BETA0 3333") << with([](Start& s) { s.ALFA0 = 3333; }) << levels << false;
    QTest::newRow("BETA0 1e5") << Start() << longRun("1e5") << false;
    QTest::newRow("BETA0 1e6") << Start() << longRun("1e6") << false;
    // Under the progress dialog, behind which the window repaints at every tick (the
    // activation that takes the new BETA0 has one too).
    QTest::newRow("BETA0 5e5, repainted during the run") << Start() << longRun("5e5") << true;
    QTest::newRow("ratio 0.55") << with([](Start& s) {
        s.Incr = 0.55;
        s.ALFA0 = 2e4;
    }) << levels << false;
    QTest::newRow("ratio 1.11") << with([](Start& s) {
        s.Incr = 1.11;
        s.ALFA0 = 2e4;
    }) << levels << false;
    // BETA1 near 0: the first parabola points lie many window widths to the right.
    QTest::newRow("lines clipped at the window's edges") << with([](Start& s) {
        s.ALFA0 = 1e4;
        s.ALFA1 = 2;
        s.ALFAn = 358;
    }) << levels << false;
    // The parabola end moves by a third of a degree from one line to the next: hardly a line
    // comes back, and every one is the last of its kind.
    QTest::newRow("angles from -720 to 720") << with([](Start& s) {
        s.ALFA1 = -720;
        s.ALFAn = 720;
    }) << longRun("1e5") << false;
    QTest::newRow("O' far away") << with([](Start& s) {
        s.ALFA0 = 2e4;
        s.OX = QStringLiteral("900");
        s.OY = QStringLiteral("-700");
    }) << levels << false;
    QTest::newRow("repeated level lines, clearing and repaints between runs")
        << with([](Start& s) { s.ALFA0 = 3000; })
        << QStringList{"levels", "levels",        "look",      "levels",   "cancella",
                       "levels", "look",          "beta0 700", "cancella", "levels",
                       "levels", "origin -20 10", "cancella",  "look",     "levels"}
        << false;
}

void LineHoldTest::plotRunsLandAsDrawnAtOnce()
{
    QFETCH(Start, start);
    QFETCH(QStringList, steps);
    QFETCH(bool, progressDialog);
    // A run's dialog a few looks at the clock into it, and a tick at every look after.
    test::ProgramClock clock(progressDialog ? LongRun::kEventsEveryMs : 0);
    std::vector<DrawOp> ops;
    const Session held = play(start, steps, true);
    const Session plain = play(start, steps, false, &ops);
    QCOMPARE(held.messages, QStringList());
    QCOMPARE(plain.messages, QStringList());
    QCOMPARE(held.looks.size(), plain.looks.size());
    QVERIFY(!held.looks.isEmpty());
    for (qsizetype i = 0; i < held.looks.size(); ++i)
        QVERIFY2(held.looks[i] == plain.looks[i],
                 qPrintable(QStringLiteral("look %1: ").arg(i) +
                            firstDifference(held.looks[i], plain.looks[i])));
    QVERIFY(held.mostHeld.lines > 0);
    QCOMPARE(plain.mostHeld.lines, 0);
    if (progressDialog) {
        QVERIFY(clock.ticks > 0);
        QVERIFY(held.paintsDuringRuns > 0);
        QVERIFY(plain.paintsDuringRuns > 0);
    }
    const QString difference = replay(plain, ops, 400, 7);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// Ten million steps of level lines, with a repaint (and so a write-out) only every few
// hundred thousand: the hold fills up, writes out when it is full, and never keeps more than
// its room of lines and dots.
void LineHoldTest::longRunKeepsTheHoldWithinItsBound()
{
    // The dialog a couple of million steps into a run, a tick every couple of hundred
    // thousand after.
    test::ProgramClock clock(1);
    const Session held = play(Start(), {"beta0 1e7", "cancella", "levels"}, true);
    QCOMPARE(held.looks.size(), 1);
    QCOMPARE(held.messages, QStringList());
    QVERIFY(clock.ticks > 0);
    QCOMPARE(held.mostHeld.lines, 4096);
    QVERIFY(held.mostHeld.dots <= 32768);
}

QTEST_MAIN(LineHoldTest)
#include "tst_line_hold.moc"
