// The plot window in a real program: its layout, the activation's axes and curves, the
// blend curve and its level lines in their colours, and the four commands, checked on the
// exact stream of drawing operations.
#include "app/program.h"
#include "calibration/form2.h"
#include "curves/curves.h"
#include "entry/form3.h"
#include "palette/palette.h"
#include "plot/form4.h"
#include "plot_support.h"
#include "shell/application.h"
#include "shell/command_button.h"
#include "shell/field_reader.h"
#include "support.h"
#include "surface/drawing_area.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <memory>
#include <vector>

using namespace velmora;

namespace {

constexpr QRgb kBlack = 0xff000000;

std::vector<DotOp> dots(const std::vector<DrawOp>& ops, int width)
{
    std::vector<DotOp> found;
    for (const DrawOp& op : ops)
        if (const auto* dot = std::get_if<DotOp>(&op); dot && dot->width == width)
            found.push_back(*dot);
    return found;
}

std::vector<LineOp> lines(const std::vector<DrawOp>& ops)
{
    std::vector<LineOp> found;
    for (const DrawOp& op : ops)
        if (const auto* line = std::get_if<LineOp>(&op))
            found.push_back(*line);
    return found;
}

// The program on its way to the plot window, whose drawing is recorded from its very first
// operation.
class RecordedPlot : public test::CalibratedProgram {
public:
    explicit RecordedPlot(int scrollPosition = 12) : CalibratedProgram(scrollPosition)
    {
        drawing()->surface().setRecorder(&ops);
    }
    ~RecordedPlot() { drawing()->surface().setRecorder(nullptr); }
    RecordedPlot(const RecordedPlot&) = delete;
    RecordedPlot& operator=(const RecordedPlot&) = delete;

    std::vector<DrawOp> ops;
};

} // namespace

class Form4Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void layout_data();
    void layout();
    void focusOrderAndSize();
    void firstPlotWithTheInitialValues();
    void plotsFromTheSharedValuesAlone();
    void levelLines_data();
    void levelLines();
    void colourIndexesOverThirteenClicks();
    void cancellaERiprendiAroundNewOrigin();
    void riprendiThenAvantiDrawsOverTheOldPlot();
    void refusedOrigin();
    void blankConstantsDrawNothing();
    void levelLinesBeforeAnyCompleteActivation();
    void runsThatDrawNoDot_data();
    void runsThatDrawNoDot();
    void originBeyondSinglePrecision();
    void levelLinesFarOutsideTheWindow();
    void constantsBeyondDoublePrecision_data();
    void constantsBeyondDoublePrecision();
    void windowsClosedByTheirFrameKeepTheirValues();
    void colourIndexBeyondThePalette_data();
    void colourIndexBeyondThePalette();
    void esciEndsTheProgram();
};

void Form4Test::initTestCase()
{
    setUpApplication(*qApp);
}

void Form4Test::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("twips");
    QTest::newRow("Command3") << "Command3"
                              << "ESCI" << QRect(960, 1800, 1695, 615);
    QTest::newRow("Command2") << "Command2"
                              << "Cancella e riprendi" << QRect(3000, 720, 1695, 615);
    QTest::newRow("Command1") << "Command1"
                              << "RIPRENDI" << QRect(960, 720, 1695, 615);
    QTest::newRow("Command4") << "Command4"
                              << "Traccia linee di LIVELLO" << QRect(3000, 1800, 1695, 615);
    QTest::newRow("Label1") << "Label1"
                            << "Coordinate di  O'" << QRect(5400, 960, 1575, 1335);
    QTest::newRow("Label2") << "Label2"
                            << "OX" << QRect(5520, 1320, 375, 255);
    QTest::newRow("Label3") << "Label3"
                            << "OY" << QRect(5520, 1800, 375, 375);
    QTest::newRow("Text1") << "Text1"
                           << "30" << QRect(6120, 1320, 495, 285);
    QTest::newRow("Text2") << "Text2"
                           << "20" << QRect(6120, 1800, 495, 285);
}

void Form4Test::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, twips);
    Program program;
    QWidget* control = program.form4().findChild<QWidget*>(name);
    QVERIFY(control);
    const QRect pixels = TwipsRect{twips.x(), twips.y(), twips.width(), twips.height()}.toPixels(
        control->logicalDpiX());
    QCOMPARE(control->pos(), pixels.topLeft());
    QCOMPARE(control->width(), pixels.width());
    // A caption may grow downwards to show its whole text, never shrink.
    QVERIFY(control->height() >= pixels.height());
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        QCOMPARE(button->text(), text);
    else if (auto* label = qobject_cast<QLabel*>(control))
        QCOMPARE(label->text(), text);
    else
        QCOMPARE(qobject_cast<QLineEdit*>(control)->text(), text);
}

void Form4Test::focusOrderAndSize()
{
    Program program;
    Form4& form4 = program.form4();
    QCOMPARE(form4.windowTitle(), QStringLiteral("Form4"));
    const double dpi = form4.logicalDpiX();
    QCOMPARE(form4.size(), QSize(twipsToPixels(10605, dpi), twipsToPixels(6780, dpi)));

    QStringList order;
    QWidget* first = form4.findChild<QWidget*>(QStringLiteral("Command3"));
    QWidget* widget = first;
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != first && order.size() < 20);
    QCOMPARE(order, (QStringList{"Command3", "Command2", "Command1", "Command4", "Text1", "Text2",
                                 "DrawingArea"}));

    // The fields and their captions lie inside the heading's box, above it.
    const QList<QWidget*> children = form4.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const auto stackedAt = [&](const char* name) {
        return children.indexOf(form4.findChild<QWidget*>(QString::fromLatin1(name)));
    };
    for (const char* above : {"Label2", "Label3", "Text1", "Text2"})
        QVERIFY(stackedAt(above) > stackedAt("Label1"));
    QCOMPARE(stackedAt("DrawingArea"), 0);
}

void Form4Test::firstPlotWithTheInitialValues()
{
    RecordedPlot fixture;
    QVERIFY(fixture.avanti());
    const std::vector<DrawOp>& ops = fixture.ops;

    // Solid axes through the plot centre (75, 56.25), dotted ones through O' (105, 36.25).
    const std::vector<LineOp> axes = lines(ops);
    QCOMPARE(axes.size(), std::size_t(4));
    QCOMPARE(axes[0], (LineOp{75, 0, 75, 112.5f, kBlack, 2, false}));
    QCOMPARE(axes[1], (LineOp{0, 56.25f, 150, 56.25f, kBlack, 2, false}));
    QCOMPARE(axes[2], (LineOp{105, 0, 105, 112.5f, kBlack, 1, true}));
    QCOMPARE(axes[3], (LineOp{0, 36.25f, 150, 36.25f, kBlack, 1, true}));
    for (std::size_t i = 0; i < 4; ++i)
        QVERIFY(std::holds_alternative<LineOp>(ops[i]));

    // The ellipse and the parabola in colour 0, one pixel, starting at (90, 56.25); the
    // parabola's vertex among them.
    const std::vector<DotOp> curves = dots(ops, 1);
    QCOMPARE(curves.front(), (DotOp{90, 56.25f, QBColor(0), 1}));
    QVERIFY(std::all_of(curves.begin(), curves.end(),
                        [](const DotOp& d) { return d.colour == QBColor(0); }));
    QVERIFY(std::find(curves.begin(), curves.end(), DotOp{100, 36.25f, QBColor(0), 1}) !=
            curves.end());
    // θ = 0 gives no parabola dot: the second dot is the ellipse's at θ = 0.1.
    QCOMPARE(curves[1], (DotOp{89.9999771118164f, 56.232547760009766f, QBColor(0), 1}));

    // Then the blend curve: 171 thick dots in colour 2, after every curve dot, no lines.
    const std::vector<DotOp> blend = dots(ops, 3);
    QCOMPARE(blend.size(), std::size_t(171));
    QVERIFY(std::all_of(blend.begin(), blend.end(),
                        [](const DotOp& d) { return d.colour == QBColor(2); }));
    QVERIFY(std::get<DotOp>(ops.back()).width == 3);
    QCOMPARE(ops.size(), 4 + curves.size() + blend.size());
    QCOMPARE(fixture.Miocolor(), 1);
}

void Form4Test::plotsFromTheSharedValuesAlone()
{
    std::vector<DrawOp> throughTheWindows;
    {
        RecordedPlot fixture;
        QVERIFY(fixture.avanti());
        throughTheWindows = fixture.ops;
    }
    // The calibration and the entry only write the shared values: filled in by hand, they
    // give the plot window the same drawing, and neither window is ever made.
    Program program;
    SharedValues& values = program.values();
    values.Incr = 0.75;
    values.VALa = 15;
    values.VALb = 10;
    values.VALc = 10;
    values.ALFA0 = 170;
    values.ALFA1 = 75;
    values.ALFAn = 250;
    std::vector<DrawOp> ops;
    program.form4()
        .findChild<DrawingArea*>(QStringLiteral("DrawingArea"))
        ->surface()
        .setRecorder(&ops);
    program.showPlot();
    QVERIFY(test::waitForActivation(&program.form4()));
    QVERIFY(!program.hasForm2());
    QVERIFY(!program.hasForm3());
    QCOMPARE(ops.size(), throughTheWindows.size());
    QVERIFY(ops == throughTheWindows);
    QCOMPARE(values.Miocolor, 1);
}

void Form4Test::levelLines_data()
{
    QTest::addColumn<QString>("semiAxisA");
    QTest::addColumn<int>("blendDots");
    // The first line's ends: the ellipse point of its step k and that step's parabola point
    // (at 75 + 175 / 170 k degrees about O'), in the plot's user units.
    QTest::addColumn<QPointF>("firstLineFrom");
    QTest::addColumn<QPointF>("firstLineTo");
    QTest::newRow("initial values: lines at k = 4, 9, ..., 169")
        << "15" << 171 << QPointF(89.96346282958984, 55.55243682861328)
        << QPointF(107.32730865478516, 24.144372940063477);
    // Wider than the frame: the first blend points fail the frame test and the lines move
    // to later steps (the first at k = 30).
    QTest::newRow("ellipse wider than the frame") << "100" << 145 << QPointF(161.6025390625, 51.25)
                                                  << QPointF(102.85137176513672, 28.69835090637207);
}

void Form4Test::levelLines()
{
    QFETCH(QString, semiAxisA);
    QFETCH(int, blendDots);
    QFETCH(QPointF, firstLineFrom);
    QFETCH(QPointF, firstLineTo);
    RecordedPlot fixture;
    fixture.setEntry("Text1", semiAxisA);
    QVERIFY(fixture.avanti());
    QVERIFY(lines(fixture.ops).size() == 4); // the activation draws no level line
    fixture.ops.clear();

    fixture.click("Command4");
    const std::vector<DotOp> blend = dots(fixture.ops, 3);
    const std::vector<LineOp> level = lines(fixture.ops);
    QCOMPARE(int(blend.size()), blendDots);
    QCOMPARE(int(level.size()), blendDots / 5);
    // Each line comes right after every fifth dot, one pixel wide, dotted, in colour 4.
    std::size_t dotsSoFar = 0;
    for (const DrawOp& op : fixture.ops) {
        if (std::holds_alternative<DotOp>(op))
            ++dotsSoFar;
        else
            QVERIFY(dotsSoFar % 5 == 0);
    }
    for (const LineOp& line : level) {
        QCOMPARE(line.colour, QBColor(4));
        QCOMPARE(line.width, 1);
        QVERIFY(line.dotted);
    }
    QCOMPARE(level.front(),
             (LineOp{float(firstLineFrom.x()), float(firstLineFrom.y()), float(firstLineTo.x()),
                     float(firstLineTo.y()), QBColor(4), 1, true}));
    QCOMPARE(fixture.Miocolor(), 2);

    // Outside its own click the button's Value is false: a direct run draws no lines.
    fixture.ops.clear();
    fixture.form4().CALCOLA();
    QVERIFY(lines(fixture.ops).empty());
}

void Form4Test::colourIndexesOverThirteenClicks()
{
    RecordedPlot fixture;
    QVERIFY(fixture.avanti());
    struct Run {
        int Miocolor, firstDot, otherDots, lines;
    };
    // From the first click on; the 12th finds 13: its first dot has 14, the rest 2.
    const Run runs[] = {{2, 3, 3, 4},     {3, 4, 4, 5},     {4, 5, 5, 6},     {5, 6, 6, 7},
                        {6, 7, 7, 8},     {7, 8, 8, 9},     {8, 9, 9, 10},    {9, 10, 10, 11},
                        {10, 11, 11, 12}, {11, 12, 12, 13}, {12, 13, 13, 14}, {1, 14, 2, 3},
                        {2, 3, 3, 4}};
    for (std::size_t click = 0; click < std::size(runs); ++click) {
        const Run& run = runs[click];
        fixture.ops.clear();
        fixture.click("Command4");
        const std::vector<DotOp> blend = dots(fixture.ops, 3);
        QCOMPARE(blend.size(), std::size_t(171));
        QCOMPARE(fixture.Miocolor(), run.Miocolor);
        QCOMPARE(blend.front().colour, QBColor(run.firstDot));
        QVERIFY(std::all_of(blend.begin() + 1, blend.end(),
                            [&](const DotOp& d) { return d.colour == QBColor(run.otherDots); }));
        for (const LineOp& line : lines(fixture.ops))
            QCOMPARE(line.colour, QBColor(run.lines));
    }
}

void Form4Test::cancellaERiprendiAroundNewOrigin()
{
    RecordedPlot fixture;
    QVERIFY(fixture.avanti());
    fixture.click("Command4");
    fixture.ops.clear();
    fixture.plotField("Text1")->setText(QStringLiteral("-20"));
    fixture.plotField("Text2")->setText(QStringLiteral("10"));

    fixture.click("Command2");
    QVERIFY(std::holds_alternative<ClsOp>(fixture.ops.front()));
    const std::vector<LineOp> axes = lines(fixture.ops);
    QCOMPARE(axes.size(), std::size_t(4)); // no level lines
    QCOMPARE(axes[2], (LineOp{55, 0, 55, 112.5f, kBlack, 1, true}));
    QCOMPARE(axes[3], (LineOp{0, 46.25f, 150, 46.25f, kBlack, 1, true}));
    // Ellipse and parabola in the colour the clicks left (2), the vertex at (50, 46.25).
    const std::vector<DotOp> curves = dots(fixture.ops, 1);
    QCOMPARE(curves.front(), (DotOp{90, 56.25f, QBColor(2), 1}));
    QVERIFY(std::find(curves.begin(), curves.end(), DotOp{50, 46.25f, QBColor(2), 1}) !=
            curves.end());
    QCOMPARE(dots(fixture.ops, 3).size(), std::size_t(171));
    QCOMPARE(fixture.Miocolor(), 3);
}

void Form4Test::riprendiThenAvantiDrawsOverTheOldPlot()
{
    RecordedPlot fixture;
    QVERIFY(fixture.avanti());
    const QImage firstPlot = fixture.form4().findChild<DrawingArea*>()->surface().image();
    QVERIFY(fixture.riprendi());
    fixture.ops.clear();
    fixture.setEntry("Text1", QStringLiteral("30"));
    QVERIFY(fixture.avanti());

    // Nothing cleared: the new ellipse, from (105, 56.25), goes over the old drawing, in
    // the colour index the last run left (1, kept by "AVANTI").
    QVERIFY(std::none_of(fixture.ops.begin(), fixture.ops.end(),
                         [](const DrawOp& op) { return std::holds_alternative<ClsOp>(op); }));
    QCOMPARE(dots(fixture.ops, 1).front(), (DotOp{105, 56.25f, QBColor(1), 1}));
    QCOMPARE(dots(fixture.ops, 3).front().colour, QBColor(3));
    // Every pixel of the first plot that the new one did not cover is still there.
    const QImage now = fixture.form4().findChild<DrawingArea*>()->surface().image();
    const QRgb background = fixture.form4().palette().color(QPalette::Window).rgb();
    int kept = 0;
    for (int y = 0; y < firstPlot.height(); ++y)
        for (int x = 0; x < firstPlot.width(); ++x)
            if (firstPlot.pixel(x, y) == QBColor(0) && now.pixel(x, y) == QBColor(0))
                ++kept;
    QVERIFY(kept > 100);
    QVERIFY(background != QBColor(0));
}

void Form4Test::refusedOrigin()
{
    RecordedPlot fixture;
    fixture.form4().findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("abc"));
    fixture.form4().findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("xyz"));
    QVERIFY(fixture.avanti());

    // One message, the field emptied and red, Text2 not read, nothing drawn, no CALCOLA.
    QCOMPARE(fixture.messages.messages(), QStringList{"Asse OX non è un numero"});
    QCOMPARE(fixture.plotField("Text1")->text(), QString());
    QCOMPARE(backColor(*fixture.plotField("Text1")), kFieldRed);
    QCOMPARE(fixture.plotField("Text2")->text(), QStringLiteral("xyz"));
    QVERIFY(fixture.ops.empty());
    QCOMPARE(fixture.Miocolor(), 0);

    // Text1 corrected, Text2 refused in turn.
    fixture.messages.clear();
    fixture.plotField("Text1")->setText(QStringLiteral("30"));
    fixture.click("Command2");
    QCOMPARE(fixture.messages.messages(), QStringList{"Asse OY non è un numero"});
    QCOMPARE(fixture.plotField("Text2")->text(), QString());
    QCOMPARE(fixture.ops.size(), std::size_t(1)); // the Cls alone

    // Level lines now: the run advances the colour index and draws nothing.
    fixture.ops.clear();
    fixture.click("Command4");
    QVERIFY(fixture.ops.empty());
    QCOMPARE(fixture.Miocolor(), 1);

    // Both corrected: the whole plot, and the two fields stay red for good.
    fixture.messages.clear();
    fixture.plotField("Text2")->setText(QStringLiteral("20"));
    fixture.click("Command2");
    QVERIFY(fixture.messages.messages().isEmpty());
    QCOMPARE(dots(fixture.ops, 3).size(), std::size_t(171));
    QCOMPARE(backColor(*fixture.plotField("Text1")), kFieldRed);
    QCOMPARE(backColor(*fixture.plotField("Text2")), kFieldRed);
}

void Form4Test::blankConstantsDrawNothing()
{
    RecordedPlot fixture;
    QVERIFY(fixture.avanti());
    QVERIFY(fixture.riprendi());
    fixture.setEntry("Text2", QStringLiteral("abc"));
    QVERIFY(!fixture.avanti()); // refused: the entry window stays in front
    QVERIFY(fixture.form3().VALb().isBlank());
    fixture.messages.clear();
    fixture.ops.clear();

    // The user switches back to the plot by hand: O' is read, the blank copied, and
    // nothing at all is drawn.
    fixture.program.Show(fixture.form4());
    QVERIFY(test::waitForActivation(&fixture.form4()));
    QVERIFY(fixture.ops.empty());
    QVERIFY(fixture.messages.messages().isEmpty());
    QCOMPARE(fixture.Miocolor(), 1);
    fixture.click("Command4");
    QVERIFY(fixture.ops.empty());
    QCOMPARE(fixture.Miocolor(), 2);
    fixture.click("Command2");
    QCOMPARE(fixture.ops.size(), std::size_t(1));

    // Six numbers again: the next activation plots in full.
    QVERIFY(fixture.riprendi());
    fixture.setEntry("Text2", QStringLiteral("10"));
    fixture.ops.clear();
    QVERIFY(fixture.avanti());
    QCOMPARE(dots(fixture.ops, 3).size(), std::size_t(171));
}

void Form4Test::levelLinesBeforeAnyCompleteActivation()
{
    RecordedPlot fixture;
    fixture.plotField("Text2")->setText(QString());
    QVERIFY(fixture.avanti());
    QCOMPARE(fixture.messages.messages(), QStringList{"Asse OY non è un numero"});
    fixture.click("Command4");
    fixture.click("Command4");
    QVERIFY(fixture.ops.empty());
    QCOMPARE(fixture.Miocolor(), 2);
}

void Form4Test::runsThatDrawNoDot_data()
{
    QTest::addColumn<QString>("beta0");
    QTest::addColumn<QString>("beta1");
    QTest::addColumn<QString>("betan");
    QTest::newRow("negative BETA0: no pass") << "-5"
                                             << "75"
                                             << "250";
    QTest::newRow("BETA1 and BETAn both 0: no parabola point") << "20"
                                                               << "0"
                                                               << "0";
}

void Form4Test::runsThatDrawNoDot()
{
    QFETCH(QString, beta0);
    QFETCH(QString, beta1);
    QFETCH(QString, betan);
    RecordedPlot fixture;
    fixture.setEntry("Text6", beta0);
    fixture.setEntry("Text7", beta1);
    fixture.setEntry("Text8", betan);
    fixture.form3().setMiocolor(6);
    QVERIFY(fixture.avanti());
    // The index still advances, but with no dot drawn it is never tested: 7, and 14 after
    // seven clicks, past the 12 above which a drawn dot would set it back to 1.
    QVERIFY(dots(fixture.ops, 3).empty());
    QCOMPARE(fixture.Miocolor(), 7);
    for (int click = 0; click < 7; ++click)
        fixture.click("Command4");
    QVERIFY(dots(fixture.ops, 3).empty());
    QCOMPARE(lines(fixture.ops).size(), std::size_t(4));
    QCOMPARE(fixture.Miocolor(), 14);
}

void Form4Test::originBeyondSinglePrecision()
{
    RecordedPlot fixture;
    fixture.plotField("Text1")->setText(QStringLiteral("1e300"));
    QVERIFY(fixture.avanti());
    // The dotted axis through O' lies at an infinite position, which the surface leaves
    // undrawn; no parabola or blend point passes the frame; the ellipse is whole.
    const std::vector<LineOp> axes = lines(fixture.ops);
    QCOMPARE(axes.size(), std::size_t(4));
    QVERIFY(std::isinf(axes[2].x1) && std::isinf(axes[2].x2));
    QCOMPARE(dots(fixture.ops, 1).size(), std::size_t(3600));
    QVERIFY(dots(fixture.ops, 3).empty());
    for (const DotOp& dot : dots(fixture.ops, 1))
        QVERIFY(std::isfinite(dot.x) && std::isfinite(dot.y));
}

void Form4Test::levelLinesFarOutsideTheWindow()
{
    // BETA1 close to 0: the first parabola points lie dozens of window widths to the right,
    // while the blend points, at the small first weights of a thousand steps, stay near the
    // ellipse and pass the frame.
    RecordedPlot fixture;
    fixture.setEntry("Text6", QStringLiteral("1000"));
    fixture.setEntry("Text7", QStringLiteral("2"));
    fixture.setEntry("Text8", QStringLiteral("358"));
    QVERIFY(fixture.avanti());
    fixture.ops.clear();
    fixture.click("Command4");

    // Positions map as the scale was set; the area may have grown since, and the line
    // goes on to its present edge.
    Surface& surface = fixture.form4().findChild<DrawingArea*>()->surface();
    const QImage image = surface.image();
    const int width = surface.areaSize().width();
    const double xFactor = surface.scale().xFactor();
    const double yFactor = surface.scale().yFactor();
    const QRgb ink = QBColor(4);
    std::vector<LineOp> far;
    for (const LineOp& line : lines(fixture.ops))
        if (line.x2 > 10 * surface.ScaleWidth())
            far.push_back(line);
    QCOMPARE(far.size(), std::size_t(2));

    for (const LineOp& line : far) {
        // The visible part, from the ellipse end to the window's right edge, in dots two
        // pixels on and two off across the columns; later blend dots may cover a few.
        const double x1 = line.x1 * xFactor, y1 = line.y1 * yFactor;
        const double slope = (line.y2 * yFactor - y1) / (line.x2 * xFactor - x1);
        int on = 0, inked = 0, lastInked = -1;
        for (int x = int(std::ceil(x1)) + 1; x < width; ++x) {
            if ((x & 3) >= 2)
                continue;
            ++on;
            const int y = int(std::floor(y1 + (x + 0.5 - x1) * slope));
            for (int dy = -1; dy <= 1; ++dy)
                if (y + dy >= 0 && y + dy < image.height() && image.pixel(x, y + dy) == ink) {
                    ++inked;
                    lastInked = x;
                    break;
                }
        }
        QVERIFY2(inked >= on * 9 / 10, qPrintable(QStringLiteral("%1 of %2").arg(inked).arg(on)));
        QVERIFY(lastInked >= width - 4);
    }
}

void Form4Test::constantsBeyondDoublePrecision_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("curveDots");
    // A semi-axis of 1e308 puts every ellipse point outside the frame, and with it every
    // parabola dot of the angle loop and every blend point.
    QTest::newRow("semi-axis 1e308") << "Text1"
                                     << "1e308" << 0;
    // p of 1e308: the radius overflows to infinity near θ = 0 and is far outside
    // everywhere else; the ellipse is whole.
    QTest::newRow("parameter 1e308") << "Text3"
                                     << "1e308" << 3600;
    // BETAn - BETA1 overflows: DIF is infinite and every parabola angle NaN.
    QTest::newRow("BETAn 1e308 against BETA1 -1e308") << "Text8"
                                                      << "1e308" << -1;
}

void Form4Test::constantsBeyondDoublePrecision()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, curveDots);
    RecordedPlot fixture;
    fixture.setEntry(field.toLatin1().constData(), text);
    if (field == QLatin1String("Text8"))
        fixture.setEntry("Text7", QStringLiteral("-1e308"));
    QVERIFY(fixture.avanti());
    // The axes, the dots that lie inside, no blend dot; nothing that is not finite reaches
    // the surface, and the colour index advances as after any run.
    QCOMPARE(lines(fixture.ops).size(), std::size_t(4));
    const std::vector<DotOp> curves = dots(fixture.ops, 1);
    if (curveDots >= 0)
        QCOMPARE(int(curves.size()), curveDots);
    else
        QVERIFY(curves.size() > 3600); // the usual ellipse and parabola
    for (const DotOp& dot : curves)
        QVERIFY(std::isfinite(dot.x) && std::isfinite(dot.y));
    QVERIFY(dots(fixture.ops, 3).empty());
    QCOMPARE(fixture.Miocolor(), 1);
    fixture.click("Command4");
    QVERIFY(dots(fixture.ops, 3).empty());
    QCOMPARE(fixture.Miocolor(), 2);
}

void Form4Test::windowsClosedByTheirFrameKeepTheirValues()
{
    RecordedPlot fixture;
    fixture.setEntry("Text1", QStringLiteral("20"));
    QVERIFY(fixture.avanti());

    // The entry window closed by its frame: the plot still copies its values.
    fixture.form3().close();
    QVERIFY(!fixture.form3().isVisible());
    fixture.ops.clear();
    fixture.click("Command2");
    QCOMPARE(dots(fixture.ops, 1).front(), (DotOp{95, 56.25f, QBColor(1), 1}));
    QCOMPARE(dots(fixture.ops, 3).size(), std::size_t(171));

    // "RIPRENDI" opens it again, maximised, with the texts it had.
    fixture.plotField("Text1")->setText(QStringLiteral("-10"));
    QVERIFY(fixture.riprendi());
    QVERIFY(fixture.form3().isMaximized());
    QCOMPARE(fixture.form3().findChild<QLineEdit*>(QStringLiteral("Text1"))->text(),
             QStringLiteral("20"));

    // The plot window closed in turn: "AVANTI" opens it again with its own O' field as it
    // was, and plots around it.
    fixture.form4().close();
    QVERIFY(!fixture.form4().isVisible());
    fixture.ops.clear();
    QVERIFY(fixture.avanti());
    QVERIFY(fixture.form4().isMaximized());
    QCOMPARE(fixture.plotField("Text1")->text(), QStringLiteral("-10"));
    QCOMPARE(lines(fixture.ops)[2].x1, 65.0f);
}

void Form4Test::colourIndexBeyondThePalette_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("curves");
    QTest::addColumn<int>("firstDot");
    QTest::addColumn<int>("after");
    QTest::addColumn<QRgb>("curveColour");
    // Runs that draw nothing leave the index untested; coming back by hand then draws
    // with it. The index wraps onto the palette modulo 16: 20 draws as 4, dark red.
    QTest::newRow("past 15") << 20 << 20 << 22 << 1 << QRgb(0xff800000);
    // The 16-bit index wraps past 32767 to -32768, which the reset above 12 never meets;
    // 32767 draws as 15, white.
    QTest::newRow("past 32767") << 32767 << 32767 << -32767 << -32768 << QRgb(0xffffffff);
}

void Form4Test::colourIndexBeyondThePalette()
{
    QFETCH(int, start);
    QFETCH(int, curves);
    QFETCH(int, firstDot);
    QFETCH(int, after);
    QFETCH(QRgb, curveColour);
    RecordedPlot fixture;
    QVERIFY(fixture.avanti());
    QVERIFY(fixture.riprendi());
    fixture.form3().setMiocolor(static_cast<std::int16_t>(start));
    fixture.ops.clear();
    fixture.program.Show(fixture.form4());
    QVERIFY(test::waitForActivation(&fixture.form4()));
    QCOMPARE(dots(fixture.ops, 1).front().colour, QBColor(curves));
    QCOMPARE(QBColor(curves), curveColour);
    const std::vector<DotOp> blend = dots(fixture.ops, 3);
    QCOMPARE(blend.size(), std::size_t(171));
    QCOMPARE(blend.front().colour, QBColor(firstDot));
    QCOMPARE(int(fixture.Miocolor()), after);
}

void Form4Test::esciEndsTheProgram()
{
    RecordedPlot fixture;
    QVERIFY(fixture.avanti());
    QVERIFY(test::esciEndsTheProgram(fixture.program, fixture.form4(), "Command3"));
}

QTEST_MAIN(Form4Test)
#include "tst_form4.moc"
