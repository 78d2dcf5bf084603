// «Vista per la proiezione» and «Scala dell'interfaccia»: the pens' widths in device pixels on
// the surface, the plot window drawing its records again with the wider pens, its files,
// undo, the animation and the settings kept; and the rule that gives the interface's scale
// at the start.
#include "dialog_support.h"
#include "export_support.h"

#include "export/animation_export.h"
#include "screen_reader/accessibility.h"
#include "shell/application.h"
#include "shell/interface_scale.h"
#include "shell/program_settings.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>

using namespace velmora;
using velmora::test::ProgramAtPlot;

namespace {

constexpr QRgb kInk = 0xff000000;
constexpr QRgb kPaper = 0xffffffff;
constexpr QRgb kScreenGrey = 0xffefefef;
constexpr QRgb kSecondRunCyan = 0xff008080; // the dots of a run with level lines
constexpr auto kProjectorSetting = "view/projector";
constexpr auto kScaleSetting = "view/interfaceScale";
// The row near the bottom of the plot where the axes are measured across, from its end.
constexpr int kBottomRow = 3;

// What the plot draws with each of its widths, on a bare surface whose user units are its
// device pixels.
enum class Drawing { SolidAxis, DottedAxis, CurveDot, LevelLine, BlendDot };

template <Canvas C> void draw(C& s, Drawing drawing)
{
    switch (drawing) {
    case Drawing::SolidAxis:
        s.DrawWidth(2);
        s.Line(10, 50.5f, 110, 50.5f, kInk);
        break;
    case Drawing::DottedAxis:
        s.DrawWidth(1);
        s.DrawStyle(DrawingState::kDotted);
        s.Line(0, 50.5f, 110, 50.5f, kInk);
        break;
    case Drawing::CurveDot:
        s.DrawWidth(1);
        s.PSet(60.5f, 60.5f, kInk);
        break;
    case Drawing::LevelLine:
        // Slanted, as a level line runs from the ellipse to the parabola.
        s.DrawWidth(1);
        s.Line(10.5f, 40.5f, 110.5f, 60.5f, kInk);
        break;
    case Drawing::BlendDot:
        s.DrawWidth(3);
        s.PSet(60.5f, 60.5f, kInk);
        break;
    }
}

int inkDown(const QImage& image, int x)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        count += image.pixel(x, y) == kInk;
    return count;
}

// The runs of a colour along a row of pixels, by their first pixel and their length.
QList<QPair<int, int>> runsAlong(const QImage& image, int y, QRgb colour)
{
    QList<QPair<int, int>> runs;
    int length = 0;
    for (int x = 0; x <= image.width(); ++x) {
        if (x < image.width() && (image.pixel(x, y) | 0xff000000) == colour) {
            ++length;
        } else if (length > 0) {
            runs.append({x - length, length});
            length = 0;
        }
    }
    return runs;
}

// How many device pixels across the drawing is: a dot's square by its side (and a square it
// must be), a line by its thinnest column between its ends.
int across(const QImage& image, Drawing drawing)
{
    if (drawing == Drawing::CurveDot || drawing == Drawing::BlendDot) {
        int inked = 0;
        int side = 0;
        for (int x = 0; x < image.width(); ++x) {
            const int down = inkDown(image, x);
            inked += down;
            side += down > 0;
        }
        return inked == side * side ? side : -inked;
    }
    int thinnest = image.height();
    for (int x = 30; x < 90; ++x)
        if (const int down = inkDown(image, x); down > 0)
            thinnest = std::min(thinnest, down);
    return thinnest;
}

QImage drawnAlone(Drawing drawing, qreal ratio, Pens pens)
{
    Surface s(QSize(128, 128), ratio);
    s.setBackground(kPaper);
    s.setPens(pens);
    draw(s, drawing);
    return s.image().convertToFormat(QImage::Format_ARGB32);
}

qsizetype pixelsOf(const QImage& image, QRgb colour)
{
    qsizetype count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) | 0xff000000) == colour;
    return count;
}

// The widths of the black runs along a row near the bottom of the plot: the solid vertical
// axis, and the dotted one through O', a dot of which lies there.
QList<int> axesAtTheBottom(const QImage& plot)
{
    QList<int> widths;
    for (const auto& [start, length] : runsAlong(plot, plot.height() - kBottomRow, kInk))
        widths << length;
    return widths;
}

struct Plot : test::PlotWindow {
    using PlotWindow::PlotWindow;

    QImage image() const { return area.surface().image().convertToFormat(QImage::Format_ARGB32); }
    QAction* projector() const { return command(QStringLiteral("Vista per la proiezione")); }
    QList<QAction*> scales() const
    {
        QAction* submenu = command(QStringLiteral("Scala dell'interfaccia"));
        return submenu && submenu->menu() ? submenu->menu()->actions() : QList<QAction*>();
    }
};

bool projectorKept()
{
    return ProgramSettings().value(QLatin1String(kProjectorSetting), false).toBool();
}

// The figures of a window that draws with the projector's pens from its start: after its
// activation, after a run with level lines, and after another.
struct ProjectorFigures {
    QImage activation, withLevelLines, twice;
};

ProjectorFigures projectorFigures()
{
    ProgramSettings().setValue(QLatin1String(kProjectorSetting), true);
    Plot plot;
    ProjectorFigures figures{plot.image(), {}, {}};
    plot.click("Command4");
    figures.withLevelLines = plot.image();
    plot.click("Command4");
    figures.twice = plot.image();
    ProgramSettings().remove(QLatin1String(kProjectorSetting));
    return figures;
}

} // namespace

Q_DECLARE_METATYPE(Drawing)
Q_DECLARE_METATYPE(velmora::Pens)

class ProjectorTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
private slots:
    void initTestCase();
    void init();
    void penWidths_data();
    void penWidths();
    void dottedAxisStaysDotted_data();
    void dottedAxisStaysDotted();
    void commandDrawsTheFigureAgainWithTheWiderPens();
    void filesKeepThePens_data();
    void filesKeepThePens();
    void undoAndRedoShowThePensOfNow();
    void animationKeepsThePens();
    void magnifiedViewFollowsThePens();
    void cancelledDrawingKeepsTheFigure();
    void keptForTheNextStart();
    void scaleChosenForTheNextStart();
    void scaleAtTheStart_data();
    void scaleAtTheStart();
};

void ProjectorTest::initTestCase()
{
    // The program's settings in a folder of the test's, never the user's; files saved there
    // too.
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
    qputenv("HOME", QFile::encodeName(m_home.path()));
    setUpApplication(*qApp);
    installAccessibility();
}

void ProjectorTest::init()
{
    ProgramSettings().remove(QLatin1String(kProjectorSetting));
    ProgramSettings().remove(QLatin1String(kScaleSetting));
}

void ProjectorTest::penWidths_data()
{
    QTest::addColumn<Drawing>("drawing");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("standard");
    QTest::addColumn<int>("projector");
    // Device pixels across. The projector's lines are three, its blend dots five, but never
    // thinner than the standard pen at the ratio.
    QTest::newRow("solid axis at 1") << Drawing::SolidAxis << 1.0 << 2 << 3;
    QTest::newRow("solid axis at 1.5") << Drawing::SolidAxis << 1.5 << 3 << 3;
    QTest::newRow("solid axis at 2") << Drawing::SolidAxis << 2.0 << 4 << 4;
    QTest::newRow("dotted axis at 1") << Drawing::DottedAxis << 1.0 << 1 << 3;
    QTest::newRow("dotted axis at 1.5") << Drawing::DottedAxis << 1.5 << 2 << 3;
    QTest::newRow("dotted axis at 2") << Drawing::DottedAxis << 2.0 << 2 << 3;
    QTest::newRow("dotted axis at 3") << Drawing::DottedAxis << 3.0 << 3 << 3;
    QTest::newRow("curve dot at 1") << Drawing::CurveDot << 1.0 << 1 << 3;
    QTest::newRow("curve dot at 2") << Drawing::CurveDot << 2.0 << 2 << 3;
    QTest::newRow("level line at 1") << Drawing::LevelLine << 1.0 << 1 << 3;
    QTest::newRow("level line at 2") << Drawing::LevelLine << 2.0 << 2 << 3;
    QTest::newRow("blend dot at 1") << Drawing::BlendDot << 1.0 << 3 << 5;
    QTest::newRow("blend dot at 1.5") << Drawing::BlendDot << 1.5 << 5 << 5;
    QTest::newRow("blend dot at 2") << Drawing::BlendDot << 2.0 << 6 << 6;
    QTest::newRow("blend dot at 3") << Drawing::BlendDot << 3.0 << 9 << 9;
}

void ProjectorTest::penWidths()
{
    QFETCH(Drawing, drawing);
    QFETCH(qreal, ratio);
    QFETCH(int, standard);
    QFETCH(int, projector);
    QCOMPARE(across(drawnAlone(drawing, ratio, Pens::Standard), drawing), standard);
    QCOMPARE(across(drawnAlone(drawing, ratio, Pens::Projector), drawing), projector);

    // The same drawing begun again from a state of the other set takes that state's pens.
    Surface s(QSize(128, 128), ratio);
    s.setBackground(kPaper);
    Surface projectorSurface(QSize(128, 128), ratio);
    projectorSurface.setPens(Pens::Projector);
    s.begin(projectorSurface.drawingState());
    draw(s, drawing);
    QCOMPARE(across(s.image().convertToFormat(QImage::Format_ARGB32), drawing), projector);
    // And the sink that draws it again for the files holds it with that pen.
    VectorSink sink;
    sink.begin(projectorSurface.drawingState());
    draw(sink, drawing);
    const std::vector<VectorElement> elements = sink.elements();
    QVERIFY(!elements.empty());
    QCOMPARE(elements.front().pen, projector);
}

void ProjectorTest::dottedAxisStaysDotted_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<Pens>("pens");
    QTest::addColumn<int>("dash");
    QTest::addColumn<int>("gap");
    // Two steps of the pen on, two off, each dash a pen's square at every step: dashes of
    // three pens less a pixel, gaps of a pen and a pixel.
    QTest::newRow("standard at 1") << 1.0 << Pens::Standard << 2 << 2;
    QTest::newRow("standard at 2") << 2.0 << Pens::Standard << 5 << 3;
    QTest::newRow("projector at 1") << 1.0 << Pens::Projector << 8 << 4;
    QTest::newRow("projector at 2") << 2.0 << Pens::Projector << 8 << 4;
}

void ProjectorTest::dottedAxisStaysDotted()
{
    QFETCH(qreal, ratio);
    QFETCH(Pens, pens);
    QFETCH(int, dash);
    QFETCH(int, gap);
    // Along the axis through O', away from its ends.
    const QList<QPair<int, int>> runs =
        runsAlong(drawnAlone(Drawing::DottedAxis, ratio, pens), 50, kInk);
    QVERIFY(runs.size() > 4);
    for (qsizetype i = 1; i + 2 < runs.size(); ++i) {
        QCOMPARE(runs[i].second, dash);
        QCOMPARE(runs[i + 1].first - (runs[i].first + runs[i].second), gap);
    }
}

void ProjectorTest::commandDrawsTheFigureAgainWithTheWiderPens()
{
    const ProjectorFigures expected = projectorFigures();
    Plot plot;
    plot.click("Command4");
    const QImage standard = plot.image();
    QAction* command = plot.projector();
    QVERIFY(command && command->isCheckable() && !command->isChecked());
    // The solid axis two pixels across, and to its right the dotted one through O' one.
    QCOMPARE(axesAtTheBottom(standard), QList<int>({2, 1}));

    command->trigger();
    QVERIFY(command->isChecked());
    QCOMPARE(plot.news(), QStringLiteral("vista per la proiezione"));
    QVERIFY(projectorKept());
    // Drawn again from its records as a window drawing with these pens from its start draws
    // it, pixel for pixel: both axes three pixels across, the blend dots larger.
    const QImage projector = plot.image();
    QVERIFY(projector == expected.withLevelLines);
    QCOMPARE(axesAtTheBottom(projector), QList<int>({3, 3}));
    QVERIFY(pixelsOf(projector, kSecondRunCyan) > pixelsOf(standard, kSecondRunCyan));

    // And back: the figure as it was drawn at first, bit for bit.
    command->trigger();
    QVERIFY(!command->isChecked());
    QCOMPARE(plot.news(), QStringLiteral("vista consueta"));
    QVERIFY(!projectorKept());
    QVERIFY(plot.image() == standard);

    // A run drawn in the view takes its wider pens.
    command->trigger();
    plot.click("Command4");
    QVERIFY(plot.image() == expected.twice);
}

void ProjectorTest::filesKeepThePens_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("PNG") << QStringLiteral("proiezione.png");
    QTest::newRow("SVG") << QStringLiteral("proiezione.svg");
}

void ProjectorTest::filesKeepThePens()
{
    QFETCH(QString, name);
    Plot plot;
    plot.click("Command4");
    plot.projector()->trigger();
    const QString file = QDir(m_home.path()).filePath(name);
    test::chooseInFileDialog(file);
    ProgramAtPlot::menuOf(plot.form4).saveAction()->trigger();
    QCOMPARE(plot.atPlot.messages.messages(), QStringList());
    const Figure figure = ProgramAtPlot::figureOf(plot.form4);
    // The figure's elements: lines and curve dots three pixels across, blend dots five.
    int lines = 0;
    for (const VectorElement& element : figure.elements) {
        if (element.kind == VectorElement::Kind::Line) {
            QCOMPARE(element.pen, 3);
            ++lines;
        } else {
            QVERIFY2(element.pen == 3 || element.pen == 5,
                     qPrintable(QString::number(element.pen)));
        }
    }
    QCOMPARE(lines, 4 + 34);
    const FigureFormat format = formatFor(file);
    const QImage rendered = format == FigureFormat::Png
                                ? test::asRgb(QImage(file))
                                : test::renderedBack(file, format, figure.deviceSize());
    QVERIFY2(!rendered.isNull(), "the file could not be read back");
    // Colour by colour the screen with its wider pens, on white.
    const QString missed =
        test::mismatches(test::onWhite(plot.image(), kScreenGrey), rendered, 0xffffffff);
    QVERIFY2(missed.isEmpty(), qPrintable(missed));
    QCOMPARE(axesAtTheBottom(rendered), QList<int>({3, 3}));
}

void ProjectorTest::undoAndRedoShowThePensOfNow()
{
    // Drawn with the standard pens, then shown in the projector view: undo and redo give the
    // drawings back with the pens of now, and with the standard ones once they are back.
    const ProjectorFigures projector = projectorFigures();
    Plot plot;
    const QImage firstRun = plot.image();
    plot.click("Command4");
    const QImage secondRun = plot.image();
    plot.projector()->trigger();
    QVERIFY(plot.image() == projector.withLevelLines);

    plot.keys(Qt::CTRL | Qt::Key_Z);
    QCOMPARE(plot.news(), QStringLiteral("Annullato: curva intermedia 2"));
    QVERIFY(plot.image() == projector.activation);
    plot.keys(Qt::CTRL | Qt::Key_Y);
    QVERIFY(plot.image() == projector.withLevelLines);

    plot.projector()->trigger();
    QVERIFY(plot.image() == secondRun);
    plot.keys(Qt::CTRL | Qt::Key_Z);
    QVERIFY(plot.image() == firstRun);
    plot.keys(Qt::CTRL | Qt::Key_Y);
    QVERIFY(plot.image() == secondRun);
}

void ProjectorTest::animationKeepsThePens()
{
    // The construction's animation ends on the figure as the screen shows it, wider pens
    // and all.
    Plot plot;
    plot.projector()->trigger();
    const QImage figure = plot.image();
    const AnimationRequest request = test::lastRunAnimation(plot.form4, plot.area);
    const test::ReadAnimation animation = test::writtenAndRead(request);
    QCOMPARE(animation.failure, QString());
    QVERIFY(!animation.frames.empty());
    const QImage& first = animation.frames.front();
    const QImage& last = animation.frames.back();
    QCOMPARE(last, test::onWhite(figure.copy(QRect(QPoint(0, 0), request.area)), kScreenGrey));
    // The first frame, the figure before the run, has the wider axes too.
    QCOMPARE(axesAtTheBottom(first.convertToFormat(QImage::Format_ARGB32)), QList<int>({3, 3}));
}

void ProjectorTest::magnifiedViewFollowsThePens()
{
    // Magnified twice about the walked dot: the view drawn again with the pens of now, as a
    // window drawing with them from its start shows it.
    QImage expected;
    {
        ProgramSettings().setValue(QLatin1String(kProjectorSetting), true);
        Plot plot;
        plot.keys(Qt::CTRL | Qt::Key_Plus);
        plot.keys(Qt::CTRL | Qt::Key_Plus);
        expected = plot.area.shown().image();
        ProgramSettings().remove(QLatin1String(kProjectorSetting));
    }
    Plot plot;
    plot.keys(Qt::CTRL | Qt::Key_Plus);
    plot.keys(Qt::CTRL | Qt::Key_Plus);
    const QImage standard = plot.area.shown().image();
    QVERIFY(&plot.area.shown() != &plot.area.surface());
    QVERIFY(standard != expected);
    plot.projector()->trigger();
    QVERIFY(plot.area.shown().image() == expected);
}

void ProjectorTest::cancelledDrawingKeepsTheFigure()
{
    // A long figure drawn again under the progress dialog, given up by "Annulla": the
    // pixels, the pens and the setting as they were.
    Plot plot(QStringLiteral("100000"));
    const QImage before = plot.image();
    test::ProgramClock clock(LongRun::kEventsEveryMs);
    clock.atTick = [&] {
        if (clock.ticks == 2)
            test::pressAnnulla(plot.form4);
    };
    plot.projector()->trigger();
    QCOMPARE(clock.ticks, 2);
    QVERIFY(!plot.projector()->isChecked());
    QVERIFY(!projectorKept());
    QVERIFY(plot.image() == before);
    // The next drawing is made with the standard pens still.
    clock.atTick = nullptr;
    QCOMPARE(plot.area.surface().pens(), Pens::Standard);
}

void ProjectorTest::keptForTheNextStart()
{
    QImage projector;
    {
        Plot plot;
        plot.projector()->trigger();
        projector = plot.image();
    }
    QVERIFY(projectorKept());
    Plot again;
    QVERIFY(again.projector()->isChecked());
    QVERIFY(again.image() == projector);
}

void ProjectorTest::scaleChosenForTheNextStart()
{
    {
        Plot plot;
        const QList<QAction*> scales = plot.scales();
        QStringList names;
        for (const QAction* scale : scales) {
            QVERIFY(scale->isCheckable());
            names << scale->text() + (scale->isChecked() ? QStringLiteral(" *") : QString());
        }
        QCOMPARE(names, QStringList({QStringLiteral("100 % *"), QStringLiteral("125 %"),
                                     QStringLiteral("150 %"), QStringLiteral("200 %")}));
        const QImage figure = plot.image();
        scales[2]->trigger();
        QCOMPARE(plot.atPlot.messages.messages(),
                 QStringList(QStringLiteral("La scala dell'interfaccia sarà del 150 % dal "
                                            "prossimo avvio del programma.")));
        QVERIFY(scales[2]->isChecked() && !scales[0]->isChecked());
        // Nothing of the running window changes: the scale is the next start's.
        QVERIFY(plot.image() == figure);
    }
    QCOMPARE(ProgramSettings().value(QLatin1String(kScaleSetting)).toInt(), 150);
    QCOMPARE(savedInterfaceScale(), 150);
    Plot again;
    QStringList checked;
    for (const QAction* scale : again.scales())
        if (scale->isChecked())
            checked << scale->text();
    QCOMPARE(checked, QStringList(QStringLiteral("150 %")));
}

void ProjectorTest::scaleAtTheStart_data()
{
    QTest::addColumn<QByteArray>("environment");
    QTest::addColumn<QVariant>("kept");
    QTest::addColumn<QByteArray>("factor"); // empty: QT_SCALE_FACTOR left as it is
    QTest::newRow("nothing anywhere") << QByteArray() << QVariant() << QByteArray();
    QTest::newRow("kept 125") << QByteArray() << QVariant(QStringLiteral("125"))
                              << QByteArray("1.25");
    QTest::newRow("kept 150") << QByteArray() << QVariant(QStringLiteral("150"))
                              << QByteArray("1.5");
    QTest::newRow("kept 200") << QByteArray() << QVariant(QStringLiteral("200")) << QByteArray("2");
    QTest::newRow("kept 150 as a number") << QByteArray() << QVariant(150) << QByteArray("1.5");
    QTest::newRow("kept 100: the unscaled interface")
        << QByteArray() << QVariant(QStringLiteral("100")) << QByteArray();
    QTest::newRow("the environment's 2 wins")
        << QByteArray("2") << QVariant(QStringLiteral("150")) << QByteArray();
    QTest::newRow("the environment's 1 wins")
        << QByteArray("1") << QVariant(QStringLiteral("200")) << QByteArray();
    QTest::newRow("the environment's alone") << QByteArray("1.75") << QVariant() << QByteArray();
    QTest::newRow("an empty variable sets nothing")
        << QByteArray("") << QVariant(QStringLiteral("150")) << QByteArray("1.5");
    QTest::newRow("a blank variable sets nothing")
        << QByteArray("  ") << QVariant(QStringLiteral("125")) << QByteArray("1.25");
    QTest::newRow("a scale not offered")
        << QByteArray() << QVariant(QStringLiteral("130")) << QByteArray();
    QTest::newRow("not a number") << QByteArray() << QVariant(QStringLiteral("grande"))
                                  << QByteArray();
}

void ProjectorTest::scaleAtTheStart()
{
    QFETCH(QByteArray, environment);
    QFETCH(QVariant, kept);
    QFETCH(QByteArray, factor);
    const std::optional<QByteArray> given = startScaleFactor(environment, kept);
    QCOMPARE(given.has_value(), !factor.isEmpty());
    QCOMPARE(given.value_or(QByteArray()), factor);
}

QTEST_MAIN(ProjectorTest)
#include "tst_projector.moc"
