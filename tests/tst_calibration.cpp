// The calibration window: the ratio each scroll bar position sets, what "OK - continua"
// lets through, the exact stream of one update, the figure on the rendered image, the
// text field, the scroll bar, the focus order, the figure's shape as the bar tells it, the
// drawing as a screen reader finds it and the layout.
#include "app/program.h"
#include "calibration/figure.h"
#include "calibration/figure_shape.h"
#include "calibration/form2.h"
#include "entry/form3.h"
#include "palette/palette.h"
#include "screen_reader/accessibility.h"
#include "shell/application.h"
#include "shell/command_button.h"
#include "shell/label.h"
#include "support.h"
#include "surface/drawing_area.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>

#include <bit>
#include <cmath>
#include <cstdint>

using namespace velmora;
namespace figure = velmora::calibration;

namespace {

// Checks the calibration window from the numbers behind its figure up to what the user sees and
// hears. A few tests call the figure's functions directly; the rest build a Calibration, open its
// window, move the scroll bar or press a key or button, and read the outcome as ratio bits,
// recorded drawing operations, image pixels or accessible texts. Drawing is seen only from the
// moment record() is called, so its place before or after opening decides what a test counts.
// Opening leaves the ratio at 0.51 with the bar at position 1, whose own ratio is 0.53, so tests
// of position 1 must first move away. The default locale is shared by the whole process and is put
// back after each run.
constexpr QRgb kRed = QBColor(4);
// The opaque alpha byte is part of the value, because recorded colours and image pixels are
// compared as whole 32-bit numbers.
constexpr QRgb kBlack = 0xff000000;
// The width of the drawing's scale is the same for all ratios tested here; the ratio acts on the
// height alone, which is ratio times this width.
constexpr float kScaleWidth = 146367.359375f;
// Half the scale width plus 20000: 73183.6796875 + 20000. The figure therefore stands right of the
// middle, at 0.6366 of the width.
constexpr float kCX = 93183.6796875f;
// Divided by kScaleWidth this is 0.24847, the fraction the image tests use. In fractions of the
// width the figure runs from 0.6366 - 0.2485 = 0.3882 to 0.8851.
constexpr double kRadius = 36367.36328125;
// Not the plain 359.9: the last bits count, since the angle is compared bit for bit. A loop that
// worked out each angle as 3599 / 10.0 would fail here.
constexpr double kLastAngle = 359.90000000001334;

using test::describe;
using test::exact;

// QCOMPARE on doubles forgives a few ulps; the ratios must match to the last bit.
#define COMPARE_BITS(actual, expected)                                                             \
    QVERIFY2(std::bit_cast<std::uint64_t>(double(actual)) ==                                       \
                 std::bit_cast<std::uint64_t>(double(expected)),                                   \
             qPrintable(exact(actual) + QStringLiteral(" is not ") + exact(expected)))

// The program with its calibration window open, shown as "AVANTI" shows it or in the
// normal state at a given size, and its controls.
struct Calibration {
    Program program;
    // Members are initialised in the order they are declared, so program has to come before form,
    // and form before the pointers looked up in it.
    Form2& form = program.form2();
    DrawingArea* area = form.findChild<DrawingArea*>();
    QScrollBar* scroll = form.findChild<QScrollBar*>(QStringLiteral("HScroll1"));
    QLineEdit* text = form.findChild<QLineEdit*>(QStringLiteral("Text1"));
    std::vector<DrawOp> ops;

    // Goes through Program::Show and returns once the window is active, so the activation's
    // drawing is already done when a test goes on.
    bool open()
    {
        program.Show(form);
        return test::waitForActivation(&form);
    }
    // Shows the form directly at a fixed size, for tests that work in pixels. The area's size is
    // checked after the activation, and a mismatch fails the open instead of giving wrong
    // measurements later.
    bool openAt(QSize size)
    {
        form.resize(size);
        form.show();
        return test::waitForActivation(&form) && area->surface().areaSize() == size;
    }
    // Starts a fresh recording. The surface is handed the address of ops, so the tests read that
    // vector in place; anything drawn before this call is left out of the counts.
    void record()
    {
        ops.clear();
        area->surface().setRecorder(&ops);
    }
    Surface& surface() { return area->surface(); }
    CommandButton* button(const char* name)
    {
        // findChild gives null for an unknown name. layout() checks the pointer for each of the
        // three buttons; the other callers click it straight away.
        return form.findChild<CommandButton*>(QLatin1String(name));
    }
};

// The bounding box of the figure's red pixels within the drawing area.
QRect redBounds(const Surface& surface)
{
    const QImage& image = surface.image();
    // Starts as a null rectangle, and uniting a null rectangle with another gives the other one,
    // so the first red pixel sets the bounds. With no red at all the result stays null, with width
    // and height 0.
    QRect bounds;
    // The limits are the area's size, not the image's, so pixels of the image outside the area
    // could not widen the result.
    for (int y = 0; y < surface.areaSize().height(); ++y) {
        // Reading the row as QRgb needs an image of 32 bits per pixel. The comparison is exact, so
        // a blended shade of red would not count as part of the figure.
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < surface.areaSize().width(); ++x)
            if (row[x] == kRed)
                bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

} // namespace

// Qt Test finds the tests through the private slots. A slot with a twin ending in _data runs once
// for each row the twin adds, and QFETCH takes the row's values by column name and exact type.
class CalibrationTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void figureWithoutAWindow_data();
    void figureWithoutAWindow();
    void ratioForEveryPosition_data();
    void ratioForEveryPosition();
    void okAcceptsOnlyAbove053_data();
    void okAcceptsOnlyAbove053();
    void esciEndsTheProgram();
    void oneUpdateDrawsTheAxesThenTheFigureTwice_data();
    void oneUpdateDrawsTheAxesThenTheFigureTwice();
    void clsOnlyWhenTheRatioFalls_data();
    void clsOnlyWhenTheRatioFalls();
    void figureOnTheImage_data();
    void figureOnTheImage();
    void openedFigureFillsTheMaximisedWindow();
    void circleOnTheScreenWhenIncrIsHeightOverWidth_data();
    void circleOnTheScreenWhenIncrIsHeightOverWidth();
    void shapeOnTheAreasPixels_data();
    void shapeOnTheAreasPixels();
    void endsOfTheBarAreTold_data();
    void endsOfTheBarAreTold();
    void barTellsTheShapeOfTheFigureDrawn_data();
    void barTellsTheShapeOfTheFigureDrawn();
    void text1ShowsIncrInTheLocale_data();
    void text1ShowsIncrInTheLocale();
    void scrollBarMovesOnePositionPerClick();
    void draggedThumbChangesOnceAtRelease();
    void scrollBarHasTheFocusAndTabOrder();
    void drawingTakesTheFocusByAClick_data();
    void drawingTakesTheFocusByAClick();
    void drawingIsANamedGraphic_data();
    void drawingIsANamedGraphic();
    void layout();
};

void CalibrationTest::initTestCase()
{
    // Runs once, before the first test, so the windows of all tests are made in an application
    // that is already set up.
    setUpApplication(*qApp);
    installAccessibility();
}

void CalibrationTest::cleanup()
{
    // Runs after each row, not just after each test. Without it, the Italian locale set by one row
    // would carry over into later tests and change the decimal sign in their texts.
    QLocale::setDefault(QLocale::c());
}

void CalibrationTest::figureWithoutAWindow_data()
{
    QTest::addColumn<double>("incr");
    // The expected height is the ratio times kScaleWidth, rounded to float. For 1.11 the product
    // is about 162467.769, and floats of this size lie 1/64 apart, so the nearest is
    // 162467.765625.
    QTest::addColumn<float>("scaleHeight");
    QTest::newRow("activation 0.51") << 0.51 << 74647.3515625f;
    QTest::newRow("position 16") << 0.8300000000000001 << 121484.90625f;
    QTest::newRow("position 30") << 1.1099999999999999 << 162467.765625f;
}

void CalibrationTest::figureWithoutAWindow()
{
    QFETCH(double, incr);
    QFETCH(float, scaleHeight);
    const figure::FigureFrame frame = figure::figureFrame(incr);
    QCOMPARE(frame.scaleWidth, kScaleWidth);
    QCOMPARE(frame.scaleHeight, scaleHeight);
    QCOMPARE(frame.CX, kCX);
    QCOMPARE(frame.CY, scaleHeight / 2);

    int count = 0;
    figure::FigurePoint first{}, last{};
    double widest = 0;
    // The points arrive through the callback in drawing order, so keeping the first, the last and
    // the greatest distance from the centre is enough; no list of 3600 points is needed.
    figure::forEachFigurePoint(figure::degreeFactor(), frame.CX, frame.CY,
                               [&](const figure::FigurePoint& point) {
                                   // The counter is compared before it is raised, so only the
                                   // first call stores the starting point.
                                   if (count++ == 0)
                                       first = point;
                                   last = point;
                                   widest = std::max(widest, std::hypot(point.XR, point.YR));
                               });
    // One point for each tenth of a degree, from 0 to 359.9. The full 360 is not visited, as it
    // would repeat the first point.
    QCOMPARE(count, 3600);
    COMPARE_BITS(first.angle, 0.0);
    COMPARE_BITS(first.XR, kRadius);
    QCOMPARE(first.x, static_cast<float>(kCX + kRadius));
    QCOMPARE(first.y, frame.CY);
    // The sine of 359.9 degrees times the radius is about -63. As y grows downwards, that puts the
    // last point some 63 units above the centre line, within the 100 allowed below.
    COMPARE_BITS(last.angle, kLastAngle);
    // The last point stands just above the first: the figure runs clockwise on the screen.
    QVERIFY(last.y < frame.CY && last.y > frame.CY - 100);
    // The first point already lies at kRadius, so this shows that no other point lies farther out.
    // The tolerance covers the rounding of sine and cosine.
    QVERIFY(std::abs(widest - kRadius) < 1e-6);
}

void CalibrationTest::ratioForEveryPosition_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<double>("incr");
    // Position n stands for 0.51 + 0.02 n, so position 16 is 0.83. The values are spelled out to
    // the last digit because the sums do not all land on the nearest double: position 3 must give
    // 0.5700000000000001, not 0.57.
    const double expected[] = {0.53,
                               0.55,
                               0.5700000000000001,
                               0.59,
                               0.61,
                               0.63,
                               0.65,
                               0.67,
                               0.69,
                               0.71,
                               0.73,
                               0.75,
                               0.77,
                               0.79,
                               0.81,
                               0.8300000000000001,
                               0.8500000000000001,
                               0.87,
                               0.89,
                               0.91,
                               0.9299999999999999,
                               0.95,
                               0.97,
                               0.99,
                               1.01,
                               1.03,
                               1.05,
                               1.07,
                               1.0899999999999999,
                               1.1099999999999999};
    // Positions count from 1 and the array from 0, hence the shift by one in the lookup.
    for (int position = 1; position <= 30; ++position)
        QTest::addRow("position %d", position) << position << expected[position - 1];
}

void CalibrationTest::ratioForEveryPosition()
{
    QFETCH(int, position);
    QFETCH(double, incr);
    Calibration c;
    QVERIFY(c.open());
    // The activation sets 0.51, a ratio that none of the bar's positions gives.
    COMPARE_BITS(c.form.Incr(), 0.51);
    // Position 1 is where the bar starts: it is reached by moving away and back.
    if (position == 1)
        c.scroll->setValue(2);
    // QScrollBar reports a change only when the value differs. Setting 1 on a bar already at 1
    // would leave the ratio at 0.51.
    c.scroll->setValue(position);
    COMPARE_BITS(c.form.Incr(), incr);
}

void CalibrationTest::okAcceptsOnlyAbove053_data()
{
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<bool>("activateAgain");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("0.51 at activation") << QList<int>{} << false << false;
    // The limit itself is refused. Position 1 gives exactly 0.53, and the detour over 2 is what
    // brings the ratio there.
    QTest::newRow("0.53 at position 1") << QList<int>{2, 1} << false << false;
    QTest::newRow("0.55 at position 2") << QList<int>{2} << false << true;
    QTest::newRow("1.11 at position 30") << QList<int>{30} << false << true;
    // Position 5 alone would pass with 0.61. The new activation puts the ratio back to 0.51 while
    // the bar stays at 5, which shows that the button judges the ratio and not the bar.
    QTest::newRow("0.51 again after a new activation, bar at 5") << QList<int>{5} << true << false;
}

void CalibrationTest::okAcceptsOnlyAbove053()
{
    QFETCH(QList<int>, moves);
    QFETCH(bool, activateAgain);
    QFETCH(bool, accepted);
    Calibration c;
    QVERIFY(c.open());
    for (int position : moves)
        c.scroll->setValue(position);
    // Rows that activate again need at least one move, because last() on an empty list is not
    // allowed.
    if (activateAgain) {
        c.form.Form_Activate();
        QCOMPARE(c.scroll->value(), moves.last());
    }
    // Ratio, position and image are taken after the moves and before the click, so that the checks
    // at the end see the effect of the click alone.
    const double incr = c.form.Incr();
    const int position = c.scroll->value();
    // QImage shares its pixels until one side is written to, so this copy keeps the old picture
    // even if the surface is painted later.
    const QImage before = c.surface().image();
    // Has to exist before the click, so that the message the refusal brings up is caught.
    test::MessageRecorder messages;
    c.record();

    c.button("Command1")->click();

    if (accepted) {
        QVERIFY(messages.messages().isEmpty());
        QVERIFY(c.program.hasForm3());
        QVERIFY(test::waitForActivation(&c.program.form3()));
    } else {
        // Compares the whole list, so a second message would fail as well as a different wording.
        QCOMPARE(messages.messages(),
                 QStringList{QStringLiteral("Impostare la risoluzione SCHERMO")});
        QVERIFY(!c.program.hasForm3());
    }
    // Nothing else changes: the ratio, the bar and the drawing stay as they were.
    COMPARE_BITS(c.form.Incr(), incr);
    QCOMPARE(c.scroll->value(), position);
    QVERIFY(c.ops.empty());
    QVERIFY(c.surface().image() == before);
}

void CalibrationTest::esciEndsTheProgram()
{
    Calibration c;
    QVERIFY(c.open());
    // Command3 is the button captioned ESCI, as layout() checks. The shared helper does the click
    // and judges the outcome.
    QVERIFY(test::esciEndsTheProgram(c.program, c.form, "Command3"));
}

void CalibrationTest::oneUpdateDrawsTheAxesThenTheFigureTwice_data()
{
    QTest::addColumn<int>("position"); // 0: the activation
    QTest::addColumn<double>("incr");
    QTest::newRow("activation") << 0 << 0.51;
    QTest::newRow("position 16") << 16 << 0.8300000000000001;
    QTest::newRow("position 30") << 30 << 1.1099999999999999;
}

void CalibrationTest::oneUpdateDrawsTheAxesThenTheFigureTwice()
{
    QFETCH(int, position);
    QFETCH(double, incr);
    Calibration c;
    // For the activation the recording must start before the window opens. For a bar position it
    // starts after, so the activation's own drawing is not counted.
    if (position == 0)
        c.record();
    QVERIFY(c.open());
    if (position != 0) {
        c.record();
        c.scroll->setValue(position);
    }

    // The product is formed in double and rounded to float once: 0.51 gives 74647.35328125, stored
    // as 74647.3515625. The centre line is half of the rounded value, not of the exact one.
    const float scaleHeight = static_cast<float>(incr * kScaleWidth);
    const float CY = scaleHeight / 2;
    QCOMPARE(c.surface().ScaleWidth(), kScaleWidth);
    QCOMPARE(c.surface().ScaleHeight(), scaleHeight);
    // Two axis lines and two passes of 3600 dots make 7202 operations. The exact count also shows
    // that opening the window draws only once.
    QCOMPARE(c.ops.size(), std::size_t(2 + 2 * 3600));
    // The vertical axis comes first, through the figure's centre and over the full height, then
    // the horizontal one. Both precede the dots, so the red figure lies on top of the axes.
    COMPARE_OP(c.ops[0], (LineOp{kCX, 0, kCX, scaleHeight, kBlack, 1, false}));
    COMPARE_OP(c.ops[1], (LineOp{0, CY, kScaleWidth, CY, kBlack, 1, false}));

    // The factor from degrees to radians is rounded to float before use, while the angle and the
    // radius stay double. The expected dots have to take the same rounding to match.
    const float P1 = static_cast<float>(3.1415927 / 180);
    COMPARE_OP(c.ops[2], (DotOp{static_cast<float>(kCX + kRadius), CY, kRed, 1}));
    // Index 3601 is 2 axis lines plus 3599 dots, the last dot of the first pass.
    COMPARE_OP(c.ops[3601],
               (DotOp{static_cast<float>(kCX + std::cos(kLastAngle * P1) * kRadius),
                      static_cast<float>(CY + std::sin(kLastAngle * P1) * kRadius), kRed, 1}));
    // Each dot of the first pass, at 2 to 3601, is matched with the one 3600 places on. The last
    // pair is 3601 and 7201, the end of the stream.
    for (std::size_t i = 2; i < 3602; ++i) {
        QVERIFY2(std::holds_alternative<DotOp>(c.ops[i]), qPrintable(describe(c.ops[i])));
        COMPARE_OP(c.ops[i + 3600], c.ops[i]);
    }
}

void CalibrationTest::clsOnlyWhenTheRatioFalls_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("activateAgain");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("cleared");
    // Position 5 gives 0.61 and position 4 gives 0.59, so the ratio falls and the area is wiped.
    QTest::newRow("down 5 to 4") << 5 << false << 4 << true;
    QTest::newRow("down 30 to 1") << 30 << false << 1 << true;
    QTest::newRow("up 4 to 5") << 4 << false << 5 << false;
    // The bar is not moved before the recording when it starts at 1, so the ratio rises from the
    // activation's 0.51 here, not from 0.53.
    QTest::newRow("up 1 to 30") << 1 << false << 30 << false;
    QTest::newRow("up from the activation's 0.51") << 1 << false << 2 << false;
    // The test is on Incr, not on the bar: after a new activation Incr is 0.51 again.
    QTest::newRow("down 5 to 4 after a new activation") << 5 << true << 4 << false;
}

void CalibrationTest::clsOnlyWhenTheRatioFalls()
{
    QFETCH(int, from);
    QFETCH(bool, activateAgain);
    QFETCH(int, to);
    QFETCH(bool, cleared);
    Calibration c;
    QVERIFY(c.open());
    if (from != 1)
        c.scroll->setValue(from);
    if (activateAgain)
        c.form.Form_Activate();
    // Recording starts after the preparation, so the operations are those of the last move alone.
    c.record();
    c.scroll->setValue(to);

    const auto clears = std::count_if(c.ops.begin(), c.ops.end(),
                                      [](const DrawOp& op) { return op == DrawOp(ClsOp{}); });
    QCOMPARE(clears, cleared ? 1 : 0);
    // A falling ratio adds one operation to the usual 7202, making 7203.
    QCOMPARE(c.ops.size(), std::size_t(7202 + clears));
    // The wipe has to be the first operation; anywhere later it would erase part of the new
    // drawing.
    if (cleared)
        QVERIFY(std::holds_alternative<ClsOp>(c.ops.front()));
}

void CalibrationTest::figureOnTheImage_data()
{
    QTest::addColumn<int>("position"); // 0: the activation
    QTest::addColumn<double>("incr");
    QTest::newRow("activation, 97 % of the height") << 0 << 0.51;
    QTest::newRow("position 1") << 1 << 0.53;
    QTest::newRow("position 15") << 15 << 0.81;
    QTest::newRow("position 30") << 30 << 1.1099999999999999;
}

void CalibrationTest::figureOnTheImage()
{
    QFETCH(int, position);
    QFETCH(double, incr);
    const QSize size(800, 520);
    Calibration c;
    QVERIFY(c.openAt(size));
    // Moves off position 1 so that the later return to it counts as a change. The figure this
    // draws is removed by the Cls that follows.
    if (position == 1)
        c.scroll->setValue(2);
    // Removes the figures drawn so far. Rising ratios keep the earlier figures on the image, and
    // redBounds() would measure them all together.
    c.surface().Cls();
    if (position == 0)
        c.form.Form_Activate();
    else
        c.scroll->setValue(position);

    // The centre stands at 63.7 % of the width, the radius is 24.85 % of it whatever the
    // ratio; down the height the radius is 24.85 % of it divided by the ratio.
    const QRect red = redBounds(c.surface());
    const double W = size.width();
    const double H = size.height();
    // At a width of 800 the left edge is expected at 310.6 and the right edge at 708.1. One pixel
    // of slack covers the rounding of dots to pixels.
    QVERIFY2(std::abs(red.left() - 0.3882 * W) <= 1, qPrintable(QString::number(red.left())));
    // QRect::right() is the last column inside the rectangle, so 1 is added to get the outer edge.
    QVERIFY2(std::abs(red.right() + 1 - 0.8851 * W) <= 1, qPrintable(QString::number(red.right())));
    // The scale's height is the ratio times its width, so a larger ratio flattens the figure. At
    // 520 pixels it is about 507 tall for 0.51 and 233 for 1.11.
    const double height = 2 * 0.24847 * H / incr;
    QVERIFY2(std::abs(red.height() - height) <= 1.5, qPrintable(QString::number(red.height())));
    QVERIFY(std::abs((red.top() + red.bottom() + 1) / 2.0 - H / 2) <= 1);
    // The axes cross at the centre, in black over the whole area.
    const QImage& image = c.surface().image();
    // Sampled near the area's edges because the red dots cover the axes where they meet. The
    // tallest figure, for 0.51, starts about 7 pixels from the top, so row 2 is still plain axis.
    QCOMPARE(image.pixel(int(0.6366 * W), 2), kBlack);
    QCOMPARE(image.pixel(2, int(H / 2)), kBlack);
}

void CalibrationTest::openedFigureFillsTheMaximisedWindow()
{
    // The window is shown at its own size and takes the screen's a moment later; here the
    // activation comes first, as on a desktop whose window manager is slow. The figure was
    // drawn for the small size and stayed in a corner of the maximised window.
    Calibration c;
    QVERIFY(c.open());
    QVERIFY(c.form.isMaximized());
    const QSize size = c.form.size();
    QVERIFY(size.width() > 657); // 9855 twips, the window's own width
    QCOMPARE(c.surface().areaSize(), size);
    // The image is measured as it stands, with no Cls first. A figure left over from the 657 pixel
    // width would start near column 255 and pull the left edge out of its tolerance.
    const QRect red = redBounds(c.surface());
    QVERIFY2(std::abs(red.left() - 0.3882 * size.width()) <= 2,
             qPrintable(QString::number(red.left())));
    QVERIFY2(std::abs(red.right() + 1 - 0.8851 * size.width()) <= 2,
             qPrintable(QString::number(red.right())));
    // The ratio is still the activation's 0.51, so the figure takes up about 97 % of the window's
    // height.
    QVERIFY2(std::abs(red.height() - 2 * 0.24847 * size.height() / 0.51) <= 1.5,
             qPrintable(QString::number(red.height())));
}

void CalibrationTest::circleOnTheScreenWhenIncrIsHeightOverWidth_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("round");
    // The area is 800 x 520: 0.65, position 7, is its height over its width.
    QTest::newRow("0.65 at 800 x 520") << 7 << true;
    // About 410 pixels tall against 398 wide. One position to either side of 0.65 is already well
    // beyond the one pixel allowed.
    QTest::newRow("0.63 is taller") << 6 << false;
    QTest::newRow("0.67 is flatter") << 8 << false;
}

void CalibrationTest::circleOnTheScreenWhenIncrIsHeightOverWidth()
{
    QFETCH(int, position);
    QFETCH(bool, round);
    Calibration c;
    QVERIFY(c.openAt({800, 520}));
    // Without this the activation's figure, 507 pixels tall, would set the height for each of the
    // three rows.
    c.surface().Cls();
    c.scroll->setValue(position);
    const QRect red = redBounds(c.surface());
    const int difference = red.height() - red.width();
    QVERIFY2((std::abs(difference) <= 1) == round,
             qPrintable(QStringLiteral("%1 x %2").arg(red.width()).arg(red.height())));
}

void CalibrationTest::shapeOnTheAreasPixels_data()
{
    QTest::addColumn<double>("incr");
    QTest::addColumn<QSize>("pixels"); // the drawing area's, device pixels
    QTest::addColumn<QString>("told");
    // By how much the longer diameter exceeds the shorter, to the whole per cent; under 2 %
    // a circle.
    QTest::newRow("round at 1000 x 550") << 0.55 << QSize(1000, 550) << "0,55: circonferenza";
    // Height over width on the screen is the area's height over its width, divided by the ratio:
    // 0.55 / 0.51 = 1.078, told as 8 %. When the quotient is below 1 it is turned over and the
    // figure is told as wider.
    QTest::newRow("taller by 7.8 %")
        << 0.51 << QSize(1000, 550) << "0,51: più alta che larga dell'8 %";
    QTest::newRow("wider by 10.9 %")
        << 0.61 << QSize(1000, 550) << "0,61: più larga che alta dell'11 %";
    QTest::newRow("twice the pixels, the same shape")
        << 0.51 << QSize(2000, 1100) << "0,51: più alta che larga dell'8 %";
    QTest::newRow("16:9, 1.3 % is round") << 0.57 << QSize(1920, 1080) << "0,57: circonferenza";
    QTest::newRow("16:9, 2.3 % is not")
        << 0.55 << QSize(1920, 1080) << "0,55: più alta che larga del 2 %";
    // This row and the next stand on either side of the 2 % limit. With one more pixel of width,
    // 0.51 * 2001 / 1000 gives 1.0205 and the shape is named.
    QTest::newRow("1.99998 % is round") << 0.51 << QSize(2000, 1000) << "0,51: circonferenza";
    QTest::newRow("2.05 % is not")
        << 0.51 << QSize(2001, 1000) << "0,51: più larga che alta del 2 %";
    QTest::newRow("2.45 % rounds down")
        << 0.51 << QSize(2000, 1045) << "0,51: più alta che larga del 2 %";
    QTest::newRow("2.55 % rounds up")
        << 0.51 << QSize(2000, 1046) << "0,51: più alta che larga del 3 %";
    // The article changes with the number's sound in Italian: dell' before 8, 11 and 85, which
    // begin with a vowel, and del before 2 and 3.
    QTest::newRow("85.1 %") << 0.51 << QSize(1000, 944) << "0,51: più alta che larga dell'85 %";
    QTest::newRow("square pixels of a square area")
        << 1.11 << QSize(1000, 1000) << "1,11: più larga che alta dell'11 %";
    // With no pixels there is no shape to work out, so the ratio stands alone, without the colon.
    QTest::newRow("an area with no size yet") << 0.51 << QSize(0, 0) << "0,51";
}

void CalibrationTest::shapeOnTheAreasPixels()
{
    QFETCH(double, incr);
    QFETCH(QSize, pixels);
    QFETCH(QString, told);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QCOMPARE(figure::ratioAndShape(incr, pixels.width(), pixels.height()), told);
}

void CalibrationTest::endsOfTheBarAreTold_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QSize>("pixels"); // the drawing area's, device pixels
    QTest::addColumn<QString>("told");
    // The bar's positions run from 1 to 30; at either end it can go no further.
    QTest::newRow("first position")
        << 1 << QSize(1000, 550) << "0,53, all'inizio della barra: più alta che larga del 4 %";
    QTest::newRow("second position, between") << 2 << QSize(1000, 550) << "0,55: circonferenza";
    QTest::newRow("one before the last, between")
        << 29 << QSize(1000, 550) << "1,09: più larga che alta del 98 %";
    QTest::newRow("last position")
        << 30 << QSize(1000, 550) << "1,11, alla fine della barra: più larga che alta del 102 %";
    // The place depends on the position alone, so it is told even where the shape has to be left
    // out.
    QTest::newRow("first position, an area with no size yet")
        << 1 << QSize(0, 0) << "0,53, all'inizio della barra";
    QTest::newRow("last position, an area with no size yet")
        << 30 << QSize(0, 0) << "1,11, alla fine della barra";
}

void CalibrationTest::endsOfTheBarAreTold()
{
    QFETCH(int, position);
    QFETCH(QSize, pixels);
    QFETCH(QString, told);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Goes the way from a position to its words without a window: the position gives the ratio,
    // and barPlace() compares it with the ends 1 and 30.
    QCOMPARE(figure::ratioAndShape(figure::ratioForPosition(static_cast<std::int16_t>(position)),
                                   pixels.width(), pixels.height(),
                                   figure::barPlace(position, 1, 30)),
             told);
}

void CalibrationTest::barTellsTheShapeOfTheFigureDrawn_data()
{
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QString>("told");
    // The area is 800 x 520: round at 0,65, the figures drawn round in
    // circleOnTheScreenWhenIncrIsHeightOverWidth.
    QTest::newRow("0,65 round") << QList<int>{7} << "0,65: circonferenza";
    QTest::newRow("0,63 taller") << QList<int>{6} << "0,63: più alta che larga del 3 %";
    QTest::newRow("0,67 flatter") << QList<int>{8} << "0,67: più larga che alta del 3 %";
    // At either end of the bar the words say so, between the ratio and the shape.
    QTest::newRow("back at the first position, 0,53")
        << QList<int>{2, 1} << "0,53, all'inizio della barra: più alta che larga del 23 %";
    QTest::newRow("one before the last, 1,09")
        << QList<int>{29} << "1,09: più larga che alta del 68 %";
    QTest::newRow("the last position, 1,11")
        << QList<int>{30} << "1,11, alla fine della barra: più larga che alta del 71 %";
}

void CalibrationTest::barTellsTheShapeOfTheFigureDrawn()
{
    QFETCH(QList<int>, positions);
    QFETCH(QString, told);
    // Set before the window is made, so the words of the activation already carry the decimal
    // comma.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    Calibration c;
    QVERIFY(c.openAt({800, 520}));
    // The description is asked for again after the moves through the same interface, so it has to
    // follow the figure and not keep the words of the opening.
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(c.scroll);
    // The window opens with the bar at its first position.
    QCOMPARE(bar->text(QAccessible::Description),
             QStringLiteral("0,51, all'inizio della barra: più alta che larga del 27 %. La forma "
                            "è quella della figura rossa sui punti di questo schermo"));
    for (int position : positions)
        c.scroll->setValue(position);
    QCOMPARE(bar->text(QAccessible::Description),
             told + QStringLiteral(". La forma è quella della figura rossa sui punti di questo "
                                   "schermo"));
    // The announcement holds the ratio, place and shape only. The sentence that explains the shape
    // belongs to the bar's description.
    QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(
        c.form.findChild<QWidget*>(QStringLiteral("Announcement")));
    QCOMPARE(notice->text(QAccessible::Name), told);
}

void CalibrationTest::text1ShowsIncrInTheLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("position"); // 0: the activation
    QTest::addColumn<QString>("text");
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    QTest::newRow("Italian at activation") << italian << 0 << QStringLiteral("0,51");
    QTest::newRow("Italian position 1") << italian << 1 << QStringLiteral("0,53");
    // The ratio behind this text is 0.5700000000000001. The field shows it without the stray last
    // digit, as it shows 0.9299999999999999 as 0,93 at position 21.
    QTest::newRow("Italian position 3") << italian << 3 << QStringLiteral("0,57");
    QTest::newRow("Italian position 21") << italian << 21 << QStringLiteral("0,93");
    QTest::newRow("Italian position 30") << italian << 30 << QStringLiteral("1,11");
    QTest::newRow("English position 3") << QLocale(QLocale::English) << 3 << QStringLiteral("0.57");
}

void CalibrationTest::text1ShowsIncrInTheLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(int, position);
    QFETCH(QString, text);
    QLocale::setDefault(locale);
    Calibration c;
    // Until the first activation the field holds its initial text; the ratio is written when the
    // window becomes active.
    QCOMPARE(c.text->text(), QStringLiteral("Text1"));
    QVERIFY(c.open());
    if (position == 1)
        c.scroll->setValue(2);
    if (position != 0)
        c.scroll->setValue(position);
    QCOMPARE(c.text->text(), text);
    // Typing into the field changes nothing; the next activation writes it again.
    const double incr = c.form.Incr();
    // The key goes straight to the field, so the text changes while the ratio behind it must not.
    QTest::keyClicks(c.text, QStringLiteral("9"));
    COMPARE_BITS(c.form.Incr(), incr);
    c.form.Form_Activate();
    QCOMPARE(c.text->text(), locale.language() == QLocale::Italian ? QStringLiteral("0,51")
                                                                   : QStringLiteral("0.51"));
}

void CalibrationTest::scrollBarMovesOnePositionPerClick()
{
    Calibration c;
    QVERIFY(c.open());
    QCOMPARE(c.scroll->minimum(), 1);
    QCOMPARE(c.scroll->maximum(), 30);
    QCOMPARE(c.scroll->value(), 1);

    // The style needs a filled-in option to say where the bar's parts lie. QScrollBar's own
    // initStyleOption is protected, so the fields are set by hand.
    QStyleOptionSlider option;
    option.initFrom(c.scroll);
    option.orientation = Qt::Horizontal;
    option.minimum = c.scroll->minimum();
    option.maximum = c.scroll->maximum();
    option.sliderPosition = c.scroll->sliderPosition();
    option.sliderValue = c.scroll->value();
    option.pageStep = c.scroll->pageStep();
    option.singleStep = c.scroll->singleStep();
    const auto centreOfPart = [&](QStyle::SubControl part) {
        // Read again at each call, since the thumb has moved after each click and the page areas
        // on either side of it have changed size.
        option.sliderPosition = c.scroll->sliderPosition();
        option.sliderValue = c.scroll->value();
        return c.scroll->style()
            ->subControlRect(QStyle::CC_ScrollBar, &option, part, c.scroll)
            .center();
    };

    QTest::mouseClick(c.scroll, Qt::LeftButton, {}, centreOfPart(QStyle::SC_ScrollBarAddLine));
    QCOMPARE(c.scroll->value(), 2);
    COMPARE_BITS(c.form.Incr(), 0.55);
    // A click in the trough moves one position as well, the same as a click on the arrow: 2 to 3,
    // not a larger page.
    QTest::mouseClick(c.scroll, Qt::LeftButton, {}, centreOfPart(QStyle::SC_ScrollBarAddPage));
    QCOMPARE(c.scroll->value(), 3);
    QTest::mouseClick(c.scroll, Qt::LeftButton, {}, centreOfPart(QStyle::SC_ScrollBarSubLine));
    QCOMPARE(c.scroll->value(), 2);
    QTest::mouseClick(c.scroll, Qt::LeftButton, {}, centreOfPart(QStyle::SC_ScrollBarSubPage));
    QCOMPARE(c.scroll->value(), 1);
    // Back at position 1 the ratio is 0.53. The activation's 0.51 does not return by moving the
    // bar.
    COMPARE_BITS(c.form.Incr(), 0.53);
}

void CalibrationTest::draggedThumbChangesOnceAtRelease()
{
    Calibration c;
    QVERIFY(c.open());
    c.record();
    // Puts the bar in the state of a held thumb. The positions that follow move the thumb, while
    // the value must wait until it is let go.
    c.scroll->setSliderDown(true);
    for (int position = 2; position <= 12; ++position)
        c.scroll->setSliderPosition(position);
    QVERIFY(c.ops.empty());
    COMPARE_BITS(c.form.Incr(), 0.51);
    c.scroll->setSliderDown(false);
    QCOMPARE(c.scroll->value(), 12);
    COMPARE_BITS(c.form.Incr(), 0.75);
    // Exactly one update: the ten positions passed on the way to 12 draw nothing. The ratio rises
    // from 0.51 to 0.75, so no wipe is added.
    QCOMPARE(c.ops.size(), std::size_t(7202));
}

void CalibrationTest::scrollBarHasTheFocusAndTabOrder()
{
    Calibration c;
    QVERIFY(c.open());
    QCOMPARE(QApplication::focusWidget(), c.scroll);
    // Two steps right and one left end at position 2, which shows that each arrow key moves by a
    // single position.
    QTest::keyClick(c.scroll, Qt::Key_Right);
    QTest::keyClick(c.scroll, Qt::Key_Right);
    QCOMPARE(c.scroll->value(), 3);
    QTest::keyClick(c.scroll, Qt::Key_Left);
    QCOMPARE(c.scroll->value(), 2);
    COMPARE_BITS(c.form.Incr(), 0.55);

    // The controls in their order, then the drawing, then round again; Shift+Tab the other
    // way.
    QStringList order;
    for (int i = 0; i < 6; ++i) {
        // Each key goes to the widget that has the focus at that moment, as on a real keyboard.
        // After six steps the focus is back on the bar, where the reverse round starts.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order,
             (QStringList{"Text1", "Command1", "Command2", "Command3", "DrawingArea", "HScroll1"}));
    QStringList back;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        back << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(back,
             (QStringList{"DrawingArea", "Command3", "Command2", "Command1", "Text1", "HScroll1"}));
    // On the drawing the arrows move nothing.
    c.area->setFocus();
    // The drawing has the focus here, so an arrow passed on to the bar would show as a value other
    // than 2.
    QTest::keyClick(c.area, Qt::Key_Right);
    QCOMPARE(c.scroll->value(), 2);
}

void CalibrationTest::drawingTakesTheFocusByAClick_data()
{
    QTest::addColumn<QString>("focused"); // where the focus is before the click
    QTest::addColumn<QPoint>("at");       // in the drawing's pixels
    // The lowest button ends at y 312, so a point at y 400 has only the drawing under it.
    QTest::newRow("from the bar, below the controls")
        << QStringLiteral("HScroll1") << QPoint(600, 400);
    QTest::newRow("from the field, beside the label") << QStringLiteral("Text1") << QPoint(620, 10);
    // This point lies between the field, which ends at x 72, and Command1, which begins at x 208.
    QTest::newRow("from ESCI, between the buttons")
        << QStringLiteral("Command3") << QPoint(160, 200);
}

void CalibrationTest::drawingTakesTheFocusByAClick()
{
    QFETCH(QString, focused);
    QFETCH(QPoint, at);
    Calibration c;
    // The window's own size, so that the fixed points of the rows keep their place among the
    // controls.
    QVERIFY(c.openAt(QSize(657, 456)));
    // mouseClick hands the event to the area whatever lies above it. This makes sure that a real
    // click at the point would reach the area too and not a control.
    QVERIFY(c.area->childAt(at) == nullptr && c.form.childAt(at) == c.area);
    c.form.findChild<QWidget*>(focused)->setFocus();
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    const double incr = c.form.Incr();
    c.record();
    QTest::mouseClick(c.area, Qt::LeftButton, {}, at);
    QCOMPARE(QApplication::focusWidget(), c.area);
    // A click only takes the focus: nothing is drawn and the ratio stays.
    QVERIFY(c.ops.empty());
    COMPARE_BITS(c.form.Incr(), incr);
    // Tab goes on from the drawing to the bar, as the order goes round.
    QTest::keyClick(c.area, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), c.scroll);
}

void CalibrationTest::drawingIsANamedGraphic_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QList<int>>("positions"); // the bar set to each in turn
    QTest::addColumn<bool>("activatedAgain");
    QTest::addColumn<QString>("description");
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    // Inside this function the name hides the namespace alias figure. The ratio has to stay the
    // eighth word with a comma after it, because the last check cuts it out by that place to
    // compare it with the field.
    const QString figure = QStringLiteral("La figura rossa per il rapporto altezza/larghezza %1, "
                                          "con i due assi che passano per il suo centro");
    QTest::newRow("at activation") << italian << QList<int>{} << false << figure.arg("0,51") + ".";
    QTest::newRow("up from the activation's figure")
        << italian << QList<int>{3} << false
        << figure.arg("0,57") + "; resta visibile quella per 0,51.";
    QTest::newRow("up twice") << italian << QList<int>{2, 5} << false
                              << figure.arg("0,61") + "; restano visibili quelle per 0,51 e 0,55.";
    // Earlier figures are listed from the oldest on, and a new one joins the list only while the
    // ratio rises. The wording is plural as soon as two or more are left.
    QTest::newRow("up three times")
        << italian << QList<int>{2, 3, 5} << false
        << figure.arg("0,61") + "; restano visibili quelle per 0,51, 0,55 e 0,57.";
    // Position 4 is below position 5, so the area is wiped and the figures for 0.51 and 0.61 are
    // gone from the text as well.
    QTest::newRow("down wipes the earlier figures")
        << italian << QList<int>{5, 4} << false << figure.arg("0,59") + ".";
    QTest::newRow("down to the first position")
        << italian << QList<int>{2, 1} << false << figure.arg("0,53") + ".";
    // The same ratio drawn again covers the same dots, so it is not listed as an earlier figure.
    QTest::newRow("the activation's ratio again is one figure")
        << italian << QList<int>{} << true << figure.arg("0,51") + ".";
    // An activation does not wipe the area although the ratio drops from 0.61 to 0.51, so the
    // figure for 0.61 stays and is told.
    QTest::newRow("a new activation over the figure")
        << italian << QList<int>{5} << true
        << figure.arg("0,51") + "; resta visibile quella per 0,61.";
    QTest::newRow("in the locale, as the field")
        << QLocale(QLocale::English) << QList<int>{3} << false
        << figure.arg("0.57") + "; resta visibile quella "
                                "per 0.51.";
}

void CalibrationTest::drawingIsANamedGraphic()
{
    QFETCH(QLocale, locale);
    QFETCH(QList<int>, positions);
    QFETCH(bool, activatedAgain);
    QFETCH(QString, description);
    QLocale::setDefault(locale);
    Calibration c;
    QVERIFY(c.open());
    for (const int position : positions)
        c.scroll->setValue(position);
    if (activatedAgain)
        c.form.Form_Activate();
    QAccessibleInterface* drawing = QAccessible::queryAccessibleInterface(c.area);
    QCOMPARE(drawing->role(), QAccessible::Graphic);
    QCOMPARE(drawing->text(QAccessible::Name), QStringLiteral("Figura di calibrazione"));
    QVERIFY(drawing->state().focusable);
    QCOMPARE(c.area->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(drawing->text(QAccessible::Description), description);
    // The latest figure's ratio is the one the field shows.
    QCOMPARE(c.text->text(), description.section(QLatin1Char(' '), 7, 7).chopped(1));
}

void CalibrationTest::layout()
{
    Calibration c;
    // Checked before opening, since opening maximises the window and this size is lost.
    QCOMPARE(c.form.size(), QSize(657, 456)); // 9855 x 6840 twips at 96 dpi
    QVERIFY(c.open());
    QVERIFY(c.form.isMaximized());
    QCOMPARE(c.form.windowTitle(), QStringLiteral("Form2"));
    // The drawing lies under the whole client area, beneath every control.
    QCOMPARE(c.area->geometry(), c.form.rect());
    QCOMPARE(c.surface().areaSize(), c.form.size());
    // Sibling widgets are stacked in the order of their parent's children, so the first child lies
    // beneath all the others.
    QCOMPARE(c.form.children().indexOf(c.area), 0);

    auto* label = c.form.findChild<Label*>(QStringLiteral("Label1"));
    QVERIFY(label);
    QCOMPARE(
        label->text(),
        QStringLiteral("Per calibrare l' impostazione corretta della risoluzione dello SCHERMO"));
    // QFontInfo reports the font really in use, not the one asked for, so this fails on a machine
    // where Liberation Sans is not installed.
    QCOMPARE(QFontInfo(label->font()).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(label->font().pointSizeF(), 13.5);
    QCOMPARE(label->palette().color(QPalette::WindowText).rgb(), QRgb(0xffff0000));
    QCOMPARE(label->pos(), QPoint(24, 16));
    // The text wraps, so the height it needs depends on the width. A label that is too low would
    // cut off the last line.
    QVERIFY(label->height() >= label->heightForWidth(label->width()));
    QVERIFY(label->geometry().bottom() < c.scroll->geometry().top());

    QCOMPARE(c.scroll->geometry(), QRect(32, 72, 393, 17));
    QCOMPARE(c.text->geometry(), QRect(24, 192, 49, 25));
    // The captions are compared to the letter, double spaces included.
    const struct {
        const char* name;
        QString caption;
        QRect geometry;
    } buttons[] = {
        {"Command2",
         QStringLiteral("KLICCARE  sulla barra di scorrimento fino a che la figura  risulti una "
                        "CIRCONFERENZA"),
         QRect(24, 104, 417, 49)},
        {"Command1", QStringLiteral("OK - continua"), QRect(208, 192, 105, 41)},
        {"Command3", QStringLiteral("ESCI"), QRect(24, 272, 113, 41)},
    };
    for (const auto& expected : buttons) {
        CommandButton* button = c.button(expected.name);
        // Stops the test with the button's name when it is not found, before the pointer is used.
        QVERIFY2(button, expected.name);
        QCOMPARE(button->text(), expected.caption);
        QCOMPARE(button->geometry(), expected.geometry);
    }

    // Command2 only tells the user what to do.
    test::MessageRecorder messages;
    // The opening has drawn already, so from here an empty list means that the click on Command2
    // drew nothing.
    c.record();
    c.button("Command2")->click();
    QVERIFY(c.ops.empty());
    QVERIFY(messages.messages().isEmpty());
}

// Supplies main() with a QApplication, which initTestCase() reaches through qApp. The moc file is
// included after it because the class with Q_OBJECT is declared in a source file and not in a
// header.
QTEST_MAIN(CalibrationTest)
#include "tst_calibration.moc"
