// "Colori ad alto contrasto" through the real plot window: the figure drawn again in the
// other palette, what a screen reader hears of it, the files, undo, the construction and
// its animation, the lesson, and the setting kept for the next start.
#include "dialog_support.h"
#include "export_support.h"

#include "export/animation_export.h"
#include "lesson/lesson_format.h"
#include "plot/construction_player.h"
#include "screen_reader/accessibility.h"
#include "shell/application.h"
#include "shell/program_settings.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>

#include <map>

using namespace velmora;
using velmora::test::ProgramAtPlot;

namespace {

constexpr QRgb kScreenGrey = 0xffefefef;
constexpr auto kSetting = "view/highContrast";

// The colours of the standard palette the defaults' figures use, and what the high-contrast
// one gives for the same indexes: 2 the first run's dots, 3 the second run's dots, 4 its
// level lines. The curves and the axes are black in both.
const std::map<QRgb, QRgb> kStandardToHighContrast{
    {0xff008000, 0xff287c0e},
    {0xff008080, 0xff686868},
    {0xff800000, 0xff5c1004},
};

QImage recoloured(QImage image, const std::map<QRgb, QRgb>& colours)
{
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const auto found = colours.find(image.pixel(x, y)); found != colours.end())
                image.setPixel(x, y, found->second);
    return image;
}

qsizetype pixelsOf(const QImage& image, QRgb colour)
{
    qsizetype count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) | 0xff000000) == colour;
    return count;
}

struct Plot : test::PlotWindow {
    using PlotWindow::PlotWindow;

    QImage image() const { return area.surface().image().convertToFormat(QImage::Format_ARGB32); }
    QAction* colourCommand() const { return command(QStringLiteral("Colori ad alto contrasto")); }
};

bool settingKept()
{
    return ProgramSettings().value(QLatin1String(kSetting), false).toBool();
}

} // namespace

class HighContrastTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
private slots:
    void initTestCase();
    void init() { ProgramSettings().remove(QLatin1String(kSetting)); }
    void commandDrawsTheFigureAgainInTheOtherColours();
    void descriptionNamesTheColoursShown();
    void longHistoryKeptWhole();
    void filesKeepTheColours_data();
    void filesKeepTheColours();
    void undoAndRedoShowTheColoursOfNow();
    void keptForTheNextStart();
    void constructionAndAnimationKeepTheColours();
    void lessonLeavesTheColoursOut();
    void cancelledDrawingKeepsTheFigure();
};

void HighContrastTest::initTestCase()
{
    // The program's settings in a folder of the test's, never the user's; files saved there
    // too.
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
    qputenv("HOME", QFile::encodeName(m_home.path()));
    setUpApplication(*qApp);
    installAccessibility();
}

void HighContrastTest::commandDrawsTheFigureAgainInTheOtherColours()
{
    // The defaults' figure: the curves in black, the run's dots in index 2.
    Plot plot;
    const QImage standard = plot.image();
    QAction* command = plot.colourCommand();
    QVERIFY(command && command->isCheckable() && !command->isChecked());
    const qsizetype dots = pixelsOf(standard, 0xff008000);
    QVERIFY(dots > 0);
    QCOMPARE(pixelsOf(standard, 0xff287c0e), 0);

    command->trigger();
    QVERIFY(command->isChecked());
    QCOMPARE(plot.news(), QStringLiteral("colori ad alto contrasto"));
    QVERIFY(settingKept());
    // The same dots at the same places in the other green, and nothing else changed.
    const QImage highContrast = plot.image();
    QCOMPARE(pixelsOf(highContrast, 0xff287c0e), dots);
    QCOMPARE(pixelsOf(highContrast, 0xff008000), 0);
    QVERIFY(highContrast == recoloured(standard, kStandardToHighContrast));

    // And back, exactly as it was drawn at first.
    command->trigger();
    QVERIFY(!command->isChecked());
    QCOMPARE(plot.news(), QStringLiteral("colori consueti"));
    QVERIFY(!settingKept());
    QVERIFY(plot.image() == standard);
}

void HighContrastTest::descriptionNamesTheColoursShown()
{
    // Cleared and drawn again from the index 6: the ellipse and the parabola in 6, the run's
    // dots in 8, each named apart in the two palettes.
    Plot plot;
    plot.atPlot.program.values().Miocolor = 6;
    plot.click("Command2");
    QCOMPARE(plot.news(), QStringLiteral("Grafico cancellato. Curva intermedia 1 in grigio, 171 "
                                         "punti, senza linee di livello. S per il riassunto."));
    plot.colourCommand()->trigger();
    const QString history = plot.form4.description().text();
    QVERIFY2(history.contains(QStringLiteral("Ellisse in rosso con semiassi 15 e 10. Parabola in "
                                             "rosso con parametro p")),
             qPrintable(history));
    QVERIFY2(history.contains(QStringLiteral(
                 "Curva intermedia 1 in verde acqua: 171 punti, senza linee di livello.")),
             qPrintable(history));
    QVERIFY(pixelsOf(plot.image(), 0xffd20c14) > 0);
    QVERIFY(pixelsOf(plot.image(), 0xff0c7880) > 0);
    // A run drawn now is drawn and told in the palette of now: dots in 9, lines in 10.
    plot.click("Command4");
    QCOMPARE(plot.news(), QStringLiteral("Curva intermedia 2 in blu, 171 punti, 34 linee di "
                                         "livello in verde oliva. S per il riassunto."));
    QVERIFY(pixelsOf(plot.image(), 0xff6a6c0a) > 0);
    QCOMPARE(pixelsOf(plot.image(), 0xff00ff00), 0);
}

void HighContrastTest::longHistoryKeptWhole()
{
    // Twenty runs, each covering the one before: the oldest are forgotten and only counted,
    // the latest told in full. In the other palette and back the history is the same,
    // drawing for drawing.
    Plot plot;
    for (int run = 0; run < 20; ++run)
        plot.click("Command4");
    const QImage standard = plot.image();
    const plot::PlotDescription& description = plot.form4.description();
    const QString history = description.text();
    QVERIFY2(history.startsWith(QStringLiteral("Sotto gli ultimi disegni, 6 disegni più vecchi.")),
             qPrintable(history));
    const std::size_t kept = description.entries().size();
    const std::size_t drawn = description.drawn().size();
    const std::size_t before = description.drawnBeforeLastRun()->size();
    plot.colourCommand()->trigger();
    QCOMPARE(description.entries().size(), kept);
    QCOMPARE(description.drawn().size(), drawn);
    QCOMPARE(description.drawnBeforeLastRun()->size(), before);
    QVERIFY(description.text().startsWith(
        QStringLiteral("Sotto gli ultimi disegni, 6 disegni più vecchi.")));
    QVERIFY(description.text() != history);
    plot.colourCommand()->trigger();
    QCOMPARE(description.text(), history);
    QVERIFY(plot.image() == standard);
}

void HighContrastTest::filesKeepTheColours_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("PNG") << QStringLiteral("grafico.png");
    QTest::newRow("SVG") << QStringLiteral("grafico.svg");
    QTest::newRow("PDF") << QStringLiteral("grafico.pdf");
}

void HighContrastTest::filesKeepTheColours()
{
    QFETCH(QString, name);
    // Cleared and drawn again from the index 6, and a run with level lines: the curves in 6,
    // the first run's dots in 8, the second's in 9 with lines in 10. (None of them a grey:
    // the comparison below takes a black pixel for a grey one.)
    Plot plot;
    plot.atPlot.program.values().Miocolor = 6;
    plot.click("Command2");
    plot.click("Command4");
    plot.colourCommand()->trigger();
    const QString file = QDir(m_home.path()).filePath(name);
    test::chooseInFileDialog(file);
    ProgramAtPlot::menuOf(plot.form4).saveAction()->trigger();
    QCOMPARE(plot.atPlot.messages.messages(), QStringList());
    const Figure figure = ProgramAtPlot::figureOf(plot.form4);
    const FigureFormat format = formatFor(file);
    const QImage rendered = format == FigureFormat::Png
                                ? test::asRgb(QImage(file))
                                : test::renderedBack(file, format, figure.deviceSize());
    QVERIFY2(!rendered.isNull(), "the file could not be read back");
    // Colour by colour the screen, on white.
    const QString missed =
        test::mismatches(test::onWhite(figure.pixels, kScreenGrey), rendered, 0xffffffff);
    QVERIFY2(missed.isEmpty(), qPrintable(missed));
    // The curves in the high-contrast red, the dots in its blue, none in the standard olive
    // and blue.
    QVERIFY(pixelsOf(rendered, 0xffd20c14) > 0);
    QVERIFY(pixelsOf(rendered, 0xff0020f0) > 0);
    QCOMPARE(pixelsOf(rendered, 0xff808000), 0);
    QCOMPARE(pixelsOf(rendered, 0xff0000ff), 0);
}

void HighContrastTest::undoAndRedoShowTheColoursOfNow()
{
    // Drawn in the standard palette, then shown in the other: undo and redo give back the
    // drawings in the palette of now, and the standard one once it is back.
    Plot plot;
    const QImage firstRun = plot.image();
    plot.click("Command4");
    const QImage secondRun = plot.image();
    plot.colourCommand()->trigger();
    QVERIFY(plot.image() == recoloured(secondRun, kStandardToHighContrast));

    plot.keys(Qt::CTRL | Qt::Key_Z);
    QCOMPARE(plot.news(), QStringLiteral("Annullato: curva intermedia 2"));
    QVERIFY(plot.image() == recoloured(firstRun, kStandardToHighContrast));
    plot.keys(Qt::CTRL | Qt::Key_Y);
    QVERIFY(plot.image() == recoloured(secondRun, kStandardToHighContrast));
    QVERIFY(plot.form4.description().text().contains(
        QStringLiteral("Curva intermedia 2 in grigio: 171 punti, 34 linee di livello in rosso "
                       "scuro.")));
    // A run drawn in this palette, undone and redone after the standard one is back.
    plot.click("Command4");
    const QImage thirdRun = plot.image();
    plot.colourCommand()->trigger();
    const QImage thirdStandard = plot.image();
    QVERIFY(thirdStandard != thirdRun);
    plot.keys(Qt::CTRL | Qt::Key_Z);
    QVERIFY(plot.image() == secondRun);
    plot.keys(Qt::CTRL | Qt::Key_Y);
    QVERIFY(plot.image() == thirdStandard);
}

void HighContrastTest::keptForTheNextStart()
{
    QImage standard;
    {
        Plot plot;
        standard = plot.image();
        plot.colourCommand()->trigger();
    }
    QVERIFY(settingKept());
    Plot again;
    QVERIFY(again.colourCommand()->isChecked());
    QVERIFY(again.image() == recoloured(standard, kStandardToHighContrast));
}

void HighContrastTest::constructionAndAnimationKeepTheColours()
{
    Plot plot;
    plot.colourCommand()->trigger();
    const QImage figure = plot.image();
    // The construction played: the run's dots come in the high-contrast green.
    ConstructionPlayer& player = plot.form4.construction();
    player.play();
    QVERIFY(player.playing());
    const QImage played = plot.area.shown().image();
    QVERIFY(pixelsOf(played, 0xff287c0e) > 0);
    QCOMPARE(pixelsOf(played, 0xff008000), 0);
    player.stop();
    QVERIFY(plot.image() == figure);

    // The animation: every frame of the palette's colours, the last the figure on white.
    const AnimationRequest request = test::lastRunAnimation(plot.form4, plot.area);
    const test::ReadAnimation animation = test::writtenAndRead(request);
    QCOMPARE(animation.failure, QString());
    QVERIFY(!animation.frames.empty());
    const QImage& last = animation.frames.back();
    QCOMPARE(last, test::onWhite(figure.copy(QRect(QPoint(0, 0), request.area)), kScreenGrey));
}

void HighContrastTest::lessonLeavesTheColoursOut()
{
    // The palette is the screen's: a lesson saved in either is the same file, and opened
    // in the palette of the screen that opens it.
    Plot plot;
    plot.click("Command4");
    const QByteArray standard = writeLesson(plot.form4.currentLesson());
    plot.colourCommand()->trigger();
    QCOMPARE(writeLesson(plot.form4.currentLesson()), standard);
    const QImage highContrast = plot.image();
    const Lesson lesson = plot.form4.currentLesson();
    plot.form4.showLesson(lesson, QStringLiteral("lezione.velmora"), true);
    QVERIFY(plot.image() == highContrast);
    QVERIFY(
        plot.form4.description().text().contains(QStringLiteral("Curva intermedia 2 in grigio")));
}

void HighContrastTest::cancelledDrawingKeepsTheFigure()
{
    // A long figure drawn again under the progress dialog, given up by "Annulla": the
    // pixels, the palette and the setting as they were.
    Plot plot(QStringLiteral("100000"));
    const QImage before = plot.image();
    const QString history = plot.form4.description().text();
    test::ProgramClock clock(LongRun::kEventsEveryMs);
    clock.atTick = [&] {
        if (clock.ticks == 2)
            test::pressAnnulla(plot.form4);
    };
    plot.colourCommand()->trigger();
    QCOMPARE(clock.ticks, 2);
    QVERIFY(!plot.colourCommand()->isChecked());
    QVERIFY(!settingKept());
    QVERIFY(plot.image() == before);
    QCOMPARE(plot.form4.description().text(), history);
    // The next run is drawn in the standard palette still.
    clock.atTick = nullptr;
    plot.atPlot.program.values().Miocolor = 0;
    plot.click("Command4");
    QVERIFY(pixelsOf(plot.image(), 0xff008080) > 0);
    QCOMPARE(pixelsOf(plot.image(), 0xff686868), 0);
}

QTEST_MAIN(HighContrastTest)
#include "tst_high_contrast.moc"
