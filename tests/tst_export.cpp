// The drawing leaving the window: the saved PNG is the backing image on white; the SVG and
// the PDF, rendered back, show every colour where the screen shows it, within a pixel; a long
// run gives a file of a few megabytes; a file that cannot be written gives the message and
// leaves nothing behind; the menu, the shortcuts, the clipboard, the toolkit's own dialogs
// (whose closing runs no activation and changes nothing), the confirmation a screen reader
// hears of a save and a copy, and printing fitted to the page.
#include "app/program.h"
#include "calibration/form2.h"
#include "dialog_support.h"
#include "entry/form3.h"
#include "export/figure_menu.h"
#include "export_support.h"
#include "figure/figure.h"
#include "figure/vector_sink.h"
#include "file_support.h"
#include "palette/palette.h"
#include "plot/form4.h"
#include "screen_reader/accessibility.h"
#include "shell/application.h"
#include "shell/command_button.h"
#include "support.h"
#include "surface/drawing_area.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QLineF>
#include <QMenu>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <sys/fsuid.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <functional>
#include <set>

using namespace velmora;
using namespace velmora::test;

using velmora::test::AsNobody;
using velmora::test::everythingIn;

namespace {

} // namespace

class ExportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pngIsTheBackingImage_data();
    void pngIsTheBackingImage();
    void vectorFilesShowTheScreen_data();
    void vectorFilesShowTheScreen();
    void overlapsKeepTheirOrder_data();
    void overlapsKeepTheirOrder();
    void dottedLinesKeepTheirDots_data();
    void dottedLinesKeepTheirDots();
    void millionStepRunGivesAFewMegabytes();
    void savedThroughTheDialog_data();
    void savedThroughTheDialog();
    void unwritableFileGivesTheMessageAndLeavesNothing_data();
    void unwritableFileGivesTheMessageAndLeavesNothing();
    void nameOfAFolderIsRefused();
    void imageThatCannotBeEncodedLeavesNothing();
    void cancelledExportWritesNothing();
    void copyLeavesTheSvgForLater();
    void savedMessageNamesTheFolder_data();
    void savedMessageNamesTheFolder();
    void saveAndCopyAreConfirmed_data();
    void saveAndCopyAreConfirmed();
    void menuOnTheDrawing_data();
    void menuOnTheDrawing();
    void ctrlCCopiesTheImageUnlessAFieldHasTheFocus();
    void printedFittedToThePage_data();
    void printedFittedToThePage();
    void printDialogClosingChangesNothing();

private:
    QTemporaryDir m_folder;
};

void ExportTest::initTestCase()
{
    setUpApplication(*qApp);
    // As the program does before any window: what a screen reader hears is checked here too.
    installAccessibility();
    QVERIFY(m_folder.isValid());
    // Everyone may look into the test's folder (a test saves there as another user), and
    // the file dialog starts there.
    QVERIFY(QFile::setPermissions(
        m_folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                             QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    qputenv("HOME", QFile::encodeName(m_folder.path()));
}

void ExportTest::pngIsTheBackingImage_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("the calibration") << QStringLiteral("Form2") << 1.0;
    QTest::newRow("the plot") << QStringLiteral("Form4") << 1.0;
    QTest::newRow("a surface at twice the density") << QString() << 2.0;
}

void ExportTest::pngIsTheBackingImage()
{
    QFETCH(QString, window);
    QFETCH(qreal, ratio);
    ProgramAtPlot atPlot(QStringLiteral("170"), QSize(900, 600));
    const QString file = m_folder.filePath(QStringLiteral("backing.png"));
    QImage expected;
    QRgb background = 0;
    QSize device;
    if (window.isEmpty()) {
        // Pen and pixels in device pixels: 320 x 200 on the screen is 640 x 400 here.
        Surface surface(QSize(320, 200), ratio);
        surface.ScaleWidth(100);
        surface.ScaleHeight(50);
        surface.DrawWidth(3);
        for (int i = 0; i < 100; ++i)
            surface.PSet(float(i), 25 + 20 * std::sin(float(i) / 10), QBColor(i % 16));
        surface.Line(0, 0, 100, 50, QBColor(4));
        QCOMPARE(saveFigure(figureOf(surface), file), QString());
        expected = surface.image();
        background = surface.background();
        device = QSize(640, 400);
    } else {
        QWidget& form = window == QLatin1String("Form2")
                            ? static_cast<QWidget&>(atPlot.program.form2())
                            : atPlot.program.form4();
        const Surface& surface = ProgramAtPlot::drawingOf(form).surface();
        QCOMPARE(saveFigure(figureOf(surface), file), QString());
        expected = surface.image();
        background = surface.background();
        device = form.size();
    }
    const QImage saved(file);
    QCOMPARE(saved.size(), device);
    // On white, as every file shows the drawing.
    QCOMPARE(asRgb(saved), onWhite(expected.copy(QRect(QPoint(0, 0), device)), background));
}

void ExportTest::vectorFilesShowTheScreen_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("levelLines");
    QTest::addColumn<int>("format");
    QTest::newRow("the calibration as SVG")
        << QStringLiteral("Form2") << false << int(FigureFormat::Svg);
    QTest::newRow("the plot as SVG") << QStringLiteral("Form4") << false << int(FigureFormat::Svg);
    QTest::newRow("level lines as SVG")
        << QStringLiteral("Form4") << true << int(FigureFormat::Svg);
    QTest::newRow("the calibration as PDF")
        << QStringLiteral("Form2") << false << int(FigureFormat::Pdf);
    QTest::newRow("level lines as PDF")
        << QStringLiteral("Form4") << true << int(FigureFormat::Pdf);
}

void ExportTest::vectorFilesShowTheScreen()
{
    QFETCH(QString, window);
    QFETCH(bool, levelLines);
    QFETCH(int, format);
    ProgramAtPlot atPlot;
    if (levelLines)
        atPlot.levelLines();
    QWidget& form = window == QLatin1String("Form2") ? static_cast<QWidget&>(atPlot.program.form2())
                                                     : atPlot.program.form4();
    const Surface& surface = ProgramAtPlot::drawingOf(form).surface();
    const Figure figure = ProgramAtPlot::figureOf(form);
    const auto kind = FigureFormat(format);
    const QString file = m_folder.filePath(
        kind == FigureFormat::Svg ? QStringLiteral("drawing.svg") : QStringLiteral("drawing.pdf"));
    QCOMPARE(saveFigure(figure, file), QString());
    if (kind == FigureFormat::Pdf)
        QVERIFY2(runTool(QStringLiteral("pdfinfo"), {file}).contains("Pages:           1\n"),
                 "the PDF has not one page");
    const QImage rendered = renderedBack(file, kind, figure.deviceSize());
    QVERIFY2(!rendered.isNull(), "the file could not be rendered back");
    if (qEnvironmentVariableIsSet("VELMORA_DEBUG_MISMATCH")) {
        figure.pixels.save(m_folder.filePath(QStringLiteral("dbg-screen.png")));
        rendered.save(m_folder.filePath(QStringLiteral("dbg-") + QString::number(format) +
                                        QStringLiteral(".png")));
    }
    const QString missed =
        mismatches(onWhite(figure.pixels, surface.background()), rendered, 0xffffffff);
    QVERIFY2(missed.isEmpty(), qPrintable(missed));
}

void ExportTest::overlapsKeepTheirOrder_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("dotAgain");
    QTest::addColumn<QRgb>("atFirstDot");
    // A red dot, a blue line over it, red dots away from it and one on the line: the files
    // gather the red dots into one path only where that changes nothing, so the line stays
    // over the first dot (unless that dot is drawn again after it) and under the last.
    for (const auto& [name, kind] :
         {std::pair{"SVG", FigureFormat::Svg}, {"PDF", FigureFormat::Pdf}}) {
        const QByteArray format(name);
        QTest::newRow(format + ", the line over the dot before it")
            << int(kind) << false << QBColor(1);
        QTest::newRow(format + ", the dot drawn again over the line")
            << int(kind) << true << QBColor(4);
    }
}

void ExportTest::overlapsKeepTheirOrder()
{
    QFETCH(int, format);
    QFETCH(bool, dotAgain);
    QFETCH(QRgb, atFirstDot);
    Surface surface(QSize(60, 40));
    const Figure figure = drawnFigure(surface, [&](auto& canvas) {
        canvas.ScaleWidth(60);
        canvas.ScaleHeight(40);
        canvas.DrawWidth(3);
        canvas.PSet(20.5f, 20.5f, QBColor(4));
        canvas.DrawWidth(1);
        canvas.Line(5.5f, 20.5f, 55.5f, 20.5f, QBColor(1));
        canvas.DrawWidth(3);
        canvas.PSet(40.5f, 5.5f, QBColor(4));
        canvas.PSet(40.5f, 20.5f, QBColor(4));
        if (dotAgain)
            canvas.PSet(20.5f, 20.5f, QBColor(4));
        canvas.PSet(45.5f, 33.5f, QBColor(4));
    });
    QCOMPARE(figure.pixels.pixel(20, 20), atFirstDot);
    QCOMPARE(figure.pixels.pixel(40, 20), QBColor(4));
    const auto kind = FigureFormat(format);
    const QString file = m_folder.filePath(kind == FigureFormat::Svg ? QStringLiteral("order.svg")
                                                                     : QStringLiteral("order.pdf"));
    QCOMPARE(saveFigure(figure, file), QString());
    const QImage rendered = renderedBack(file, kind, figure.deviceSize());
    for (const auto& [at, colour] :
         {std::pair{QPoint(20, 20), atFirstDot}, {QPoint(40, 20), QBColor(4)}})
        QVERIFY2(share(rendered.pixel(at), colour, surface.background()) > 0.9,
                 qPrintable(QStringLiteral("%1 at %2, %3")
                                .arg(rendered.pixel(at), 0, 16)
                                .arg(at.x())
                                .arg(at.y())));
    const QString missed = mismatches(asRgb(figure.pixels), rendered, surface.background());
    QVERIFY2(missed.isEmpty(), qPrintable(missed));
}

void ExportTest::dottedLinesKeepTheirDots_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<bool>("across"); // a column rather than a row
    QTest::addColumn<QList<int>>("rows");
    // Lines through the middle of pixels, so that a smooth rendering keeps them crisp: the
    // rendered dots must be the screen's, pixel for pixel, along the line.
    for (const auto& [name, kind] :
         {std::pair{"SVG", FigureFormat::Svg}, {"PDF", FigureFormat::Pdf}}) {
        const QByteArray format(name);
        QTest::newRow(format + ", a row left to right")
            << int(kind) << 1.0 << QLineF(2.5, 10.5, 40.5, 10.5) << false << QList<int>{10};
        QTest::newRow(format + ", a row right to left from between two dots")
            << int(kind) << 1.0 << QLineF(42.5, 10.5, 3.5, 10.5) << false << QList<int>{10};
        QTest::newRow(format + ", a column")
            << int(kind) << 1.0 << QLineF(20.5, 1.5, 20.5, 35.5) << true << QList<int>{20};
        // Twice the density: a pen two pixels across, dots of two units of it.
        QTest::newRow(format + ", a row of a wide pen")
            << int(kind) << 2.0 << QLineF(2, 10, 30, 10) << false << QList<int>{19, 20};
    }
}

void ExportTest::dottedLinesKeepTheirDots()
{
    QFETCH(int, format);
    QFETCH(qreal, ratio);
    QFETCH(QLineF, line);
    QFETCH(bool, across);
    QFETCH(QList<int>, rows);
    Surface surface(QSize(60, 40), ratio);
    const QRgb colour = QBColor(4);
    const Figure figure = drawnFigure(surface, [&](auto& canvas) {
        canvas.ScaleWidth(60);
        canvas.ScaleHeight(40);
        canvas.DrawWidth(1);
        canvas.DrawStyle(Surface::kDotted);
        canvas.Line(float(line.x1()), float(line.y1()), float(line.x2()), float(line.y2()), colour);
    });
    const auto kind = FigureFormat(format);
    const QString file = m_folder.filePath(
        kind == FigureFormat::Svg ? QStringLiteral("dotted.svg") : QStringLiteral("dotted.pdf"));
    QCOMPARE(saveFigure(figure, file), QString());
    const QImage rendered = renderedBack(file, kind, figure.deviceSize());
    const QImage screen = asRgb(figure.pixels);
    QCOMPARE(rendered.size(), screen.size());
    int dots = 0;
    for (int row : rows)
        for (int along = 0; along < (across ? screen.height() : screen.width()); ++along) {
            const int x = across ? row : along;
            const int y = across ? along : row;
            const bool onScreen = screen.pixel(x, y) == colour;
            const bool onFile = share(rendered.pixel(x, y), colour, surface.background()) >= 0.5;
            dots += onScreen;
            QVERIFY2(
                onScreen == onFile,
                qPrintable(QStringLiteral("pixel %1, %2: %3 on the screen, %4 in the file")
                               .arg(x)
                               .arg(y)
                               .arg(onScreen ? QStringLiteral("a dot") : QStringLiteral("none"),
                                    onFile ? QStringLiteral("a dot") : QStringLiteral("none"))));
        }
    QVERIFY(dots > 8);
}

void ExportTest::millionStepRunGivesAFewMegabytes()
{
    // BETA0 10^6 on a full HD screen: the activation's blend curve and one run with level
    // lines over it, a million steps each.
    ProgramAtPlot atPlot(QStringLiteral("1000000"), QSize(1920, 1080));
    atPlot.levelLines();
    QCOMPARE(atPlot.program.form4().size(), QSize(1920, 1080));
    const Figure figure = ProgramAtPlot::figureOf(atPlot.program.form4());
    const qsizetype svg = svgOf(figure).size();
    const qsizetype pdf = pdfOf(figure).size();
    QVERIFY2(svg < 8'000'000, qPrintable(QStringLiteral("SVG of %1 bytes").arg(svg)));
    QVERIFY2(pdf < 4'000'000, qPrintable(QStringLiteral("PDF of %1 bytes").arg(pdf)));
}

void ExportTest::savedThroughTheDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QByteArray>("starts");
    QTest::newRow("PNG") << QStringLiteral("figura.png") << QString()
                         << QStringLiteral("figura.png") << QByteArray("\x89PNG");
    QTest::newRow("SVG") << QStringLiteral("figura.svg") << QString()
                         << QStringLiteral("figura.svg") << QByteArray("<?xml");
    QTest::newRow("PDF in capitals") << QStringLiteral("FIGURA.PDF") << QString()
                                     << QStringLiteral("FIGURA.PDF") << QByteArray("%PDF-");
    QTest::newRow("no extension: PNG") << QStringLiteral("figura") << QString()
                                       << QStringLiteral("figura.png") << QByteArray("\x89PNG");
    QTest::newRow("no extension, SVG chosen")
        << QStringLiteral("disegno") << QStringLiteral("Disegno SVG (*.svg)")
        << QStringLiteral("disegno.svg") << QByteArray("<?xml");
    QTest::newRow("another extension: PNG")
        << QStringLiteral("figura.jpeg") << QString() << QStringLiteral("figura.jpeg")
        << QByteArray("\x89PNG");
}

void ExportTest::savedThroughTheDialog()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, saved);
    QFETCH(QByteArray, starts);
    ProgramAtPlot atPlot;
    Form4& form4 = atPlot.program.form4();
    const QImage before = ProgramAtPlot::drawingOf(form4).surface().image().copy();
    const std::int16_t colour = atPlot.program.form3().Miocolor();
    const QString folder =
        m_folder.filePath(QStringLiteral("dialog-") + QString::number(qHash(typed)));
    QVERIFY(QDir().mkpath(folder));

    chooseInFileDialog(QDir(folder).filePath(typed), filter);
    ProgramAtPlot::menuOf(form4).saveAction()->trigger();
    QCOMPARE(atPlot.messages.messages(), QStringList());
    QFile file(QDir(folder).filePath(saved));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(everythingIn(folder).join(u' ')));
    QVERIFY(file.read(starts.size()) == starts);
    QCOMPARE(everythingIn(folder), QStringList{saved});

    // No activation ran: the plot would have been drawn again in the next colour. (The
    // window system's activation as the dialog closes is tested in a real X session.)
    QTest::qWait(50);
    QCOMPARE(atPlot.program.form3().Miocolor(), colour);
    QCOMPARE(ProgramAtPlot::drawingOf(form4).surface().image(), before);
}

void ExportTest::unwritableFileGivesTheMessageAndLeavesNothing_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder that may not be written")
        << QStringLiteral("sola-lettura") << QStringLiteral("read-only")
        << QStringLiteral("non è permesso scrivere nella cartella %1");
    QTest::newRow("a folder that is not there")
        << QStringLiteral("mancante") << QStringLiteral("missing")
        << QStringLiteral("la cartella %1 non esiste");
    // A disk of 16 KiB, filled before the plot's SVG (some 15 KB) is saved on it.
    QTest::newRow("a full disk") << QStringLiteral("disco-pieno") << QStringLiteral("full")
                                 << QStringLiteral("il disco è pieno");
    // The kind of error first: the folder's own answer, not the disk's free space.
    QTest::newRow("a folder that may not be written, on a full disk")
        << QStringLiteral("sola-lettura-piena") << QStringLiteral("read-only full")
        << QStringLiteral("non è permesso scrivere nella cartella %1");
}

void ExportTest::unwritableFileGivesTheMessageAndLeavesNothing()
{
    QFETCH(QString, folderName);
    QFETCH(QString, folder);
    QFETCH(QString, reason);
    const QString kind = folder;
    ProgramAtPlot atPlot;
    Form4& form4 = atPlot.program.form4();
    const Surface& surface = ProgramAtPlot::drawingOf(form4).surface();
    const QImage before = surface.image().copy();
    const std::vector<VectorElement> held = ProgramAtPlot::figureOf(form4).elements;
    folder = m_folder.filePath(folderName);
    const bool full = kind.endsWith(QLatin1String("full"));
    if (kind != QLatin1String("missing"))
        QVERIFY(QDir().mkpath(folder));
    if (full) {
        // A disk of its own: the administrator can mount one; others cannot.
        if (QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               QStringLiteral("size=16k"), QStringLiteral("tmpfs"), folder}) != 0)
            QSKIP("a small disk cannot be mounted here");
    }
    // Filled to its last block, so that the save finds no room however small the file.
    const QString filler = QDir(folder).filePath(QStringLiteral("riempitivo"));
    if (full) {
        QFile file(filler);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(1024, 'x');
        while (file.write(block) == block.size()) {
        }
    }
    const auto unmount = qScopeGuard([&] {
        if (full)
            QProcess::execute(QStringLiteral("umount"), {folder});
    });
    if (kind.startsWith(QLatin1String("read-only")))
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup |
                                                  QFile::ReadOther | QFile::ExeOther));
    const QString fileName = QDir(folder).filePath(QStringLiteral("grafico.svg"));
    {
        AsNobody nobody;
        chooseInFileDialog(fileName);
        ProgramAtPlot::menuOf(form4).saveAction()->trigger();
    }
    QCOMPARE(atPlot.messages.messages(),
             QStringList{QStringLiteral("Impossibile salvare il file %1: %2")
                             .arg(QDir::toNativeSeparators(fileName), reason.arg(folder))});
    QVERIFY(!QFileInfo::exists(fileName));
    if (full)
        QVERIFY(QFile::remove(filler));
    if (kind == QLatin1String("missing"))
        QVERIFY(!QFileInfo::exists(folder));
    else
        QCOMPARE(everythingIn(folder), QStringList());
    // Nothing of the drawing was lost.
    QCOMPARE(surface.image(), before);
    QVERIFY(ProgramAtPlot::figureOf(form4).elements == held);
}

void ExportTest::nameOfAFolderIsRefused()
{
    // The dialog opens a folder of that name rather than saving over it; the file writer
    // refuses it too, and leaves the folder as it was.
    const QString folder = m_folder.filePath(QStringLiteral("cartella.png"));
    QVERIFY(QDir().mkpath(folder));
    Surface surface(QSize(50, 40));
    surface.PSet(10, 10, QBColor(4));
    QCOMPARE(saveFigure(figureOf(surface), folder), QStringLiteral("è una cartella"));
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(everythingIn(m_folder.path()).filter(QStringLiteral("cartella")),
             QStringList{QStringLiteral("cartella.png")});
}

void ExportTest::imageThatCannotBeEncodedLeavesNothing()
{
    // An image the encoder refuses (here one of no pixels) is no PNG: the message, and no
    // empty file under the name.
    const QString folder = m_folder.filePath(QStringLiteral("vuota"));
    QVERIFY(QDir().mkpath(folder));
    Figure figure;
    QCOMPARE(saveFigure(figure, QDir(folder).filePath(QStringLiteral("grafico.png"))),
             QStringLiteral("l'immagine non può essere composta"));
    QCOMPARE(everythingIn(folder), QStringList());
}

void ExportTest::cancelledExportWritesNothing()
{
    // A long figure drawn again for its SVG under the progress dialog, given up by
    // "Annulla" at the dialog's second tick, well before its end: no file, no temporary
    // file, and the drawing as it was.
    ProgramAtPlot atPlot(QStringLiteral("100000"));
    Form4& form4 = atPlot.program.form4();
    const QImage before = ProgramAtPlot::drawingOf(form4).surface().image().copy();
    const std::int16_t colour = atPlot.program.form3().Miocolor();
    const QString folder = m_folder.filePath(QStringLiteral("annullato"));
    QVERIFY(QDir().mkpath(folder));
    ProgramClock clock(LongRun::kEventsEveryMs);
    int dialogValue = -1;
    clock.atTick = [&] {
        if (clock.ticks != 2)
            return;
        dialogValue = form4.findChild<QProgressDialog*>()->value();
        pressAnnulla(form4);
    };
    chooseInFileDialog(QDir(folder).filePath(QStringLiteral("grafico.svg")));
    ProgramAtPlot::menuOf(form4).saveAction()->trigger();
    QCOMPARE(clock.ticks, 2);
    QVERIFY2(dialogValue > 0 && dialogValue < 999,
             qPrintable(QStringLiteral("cancelled at %1 of 999").arg(dialogValue)));
    QCOMPARE(everythingIn(folder), QStringList());
    QCOMPARE(atPlot.messages.messages(), QStringList());
    QCOMPARE(atPlot.program.form3().Miocolor(), colour);
    QCOMPARE(ProgramAtPlot::drawingOf(form4).surface().image(), before);
}

void ExportTest::copyLeavesTheSvgForLater()
{
    // Ctrl+C puts the pixels and offers the SVG; the SVG pasted after the drawing has moved
    // on is the drawing as it was copied.
    ProgramAtPlot atPlot;
    Form4& form4 = atPlot.program.form4();
    const Figure copied = ProgramAtPlot::figureOf(form4);
    ProgramAtPlot::menuOf(form4).copy();
    atPlot.levelLines();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data->formats().contains(QStringLiteral("image/svg+xml")));
    QCOMPARE(data->data(QStringLiteral("image/svg+xml")), svgOf(copied));
    QVERIFY(svgOf(copied) != svgOf(ProgramAtPlot::figureOf(form4)));
}

void ExportTest::savedMessageNamesTheFolder_data()
{
    QTest::addColumn<QString>("fileName"); // under the home folder unless absolute
    QTest::addColumn<QString>("told");
    QTest::newRow("a folder by its name")
        << "Immagini/grafico-BETA0-170.png"
        << "Immagine salvata: grafico-BETA0-170.png nella cartella Immagini";
    QTest::newRow("the home folder") << "grafico.svg"
                                     << "Immagine salvata: grafico.svg nella cartella personale";
    QTest::newRow("a folder in the home folder's name")
        << QFileInfo(QDir::homePath()).fileName() + QStringLiteral("/figura.pdf")
        << "Immagine salvata: figura.pdf nella cartella " + QFileInfo(QDir::homePath()).fileName();
    QTest::newRow("the disk's root, which has no name")
        << "/calibrazione-0,55.png"
        << "Immagine salvata: calibrazione-0,55.png nella cartella /";
}

void ExportTest::savedMessageNamesTheFolder()
{
    QFETCH(QString, fileName);
    QFETCH(QString, told);
    QCOMPARE(savedMessage(QDir::home().filePath(fileName)), told);
}

void ExportTest::saveAndCopyAreConfirmed_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("typed"); // in the save dialog, under the home folder
    QTest::addColumn<QString>("told");  // empty: the plot's news stays the last word
    QTest::newRow("a PNG in a folder") << "save"
                                       << "Immagini/grafico.png"
                                       << "Immagine salvata: grafico.png nella cartella Immagini";
    QTest::newRow("an SVG in the home folder")
        << "save"
        << "dispensa.svg"
        << "Immagine salvata: dispensa.svg nella cartella personale";
    QTest::newRow("copied") << "copy"
                            << ""
                            << "Immagine copiata";
    QTest::newRow("a folder that is not there") << "save"
                                                << "mancante/grafico.png"
                                                << "";
    QTest::newRow("given up") << "save"
                              << ""
                              << "";
}

void ExportTest::saveAndCopyAreConfirmed()
{
    QFETCH(QString, command);
    QFETCH(QString, typed);
    QFETCH(QString, told);
    ProgramAtPlot atPlot;
    Form4& form4 = atPlot.program.form4();
    QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(
        form4.findChild<QWidget*>(QStringLiteral("Announcement")));
    const QString news = notice->text(QAccessible::Name);
    QVERIFY(QDir::home().mkpath(QStringLiteral("Immagini")));

    if (command == QLatin1String("copy")) {
        ProgramAtPlot::menuOf(form4).copy();
    } else {
        if (typed.isEmpty())
            answerWhenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
        else
            chooseInFileDialog(QDir::home().filePath(typed));
        ProgramAtPlot::menuOf(form4).save();
        // A desktop's window manager gives the window back as the dialog closes; the
        // offscreen platform leaves that to the program. The confirmation waits for it.
        form4.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form4));
    }
    if (told.isEmpty()) {
        QTest::qWait(100);
        QCOMPARE(notice->text(QAccessible::Name), news);
    } else {
        QTRY_COMPARE(notice->text(QAccessible::Name), told);
        QCOMPARE(atPlot.messages.messages(), QStringList());
    }
    // A file that could not be saved has its message box, and no confirmation.
    QCOMPARE(atPlot.messages.messages().size(),
             typed.startsWith(QLatin1String("mancante")) ? 1 : 0);
}

void ExportTest::menuOnTheDrawing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the right button") << QStringLiteral("mouse");
    QTest::newRow("the Menu key") << QStringLiteral("menu key");
    QTest::newRow("Shift+F10") << QStringLiteral("shift+f10");
}

void ExportTest::menuOnTheDrawing()
{
    QFETCH(QString, how);
    ProgramAtPlot atPlot;
    Form4& form4 = atPlot.program.form4();
    DrawingArea& area = ProgramAtPlot::drawingOf(form4);
    const QPoint at(600, 400);
    if (how == QLatin1String("mouse")) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, area.mapToGlobal(at));
        QCoreApplication::sendEvent(&area, &event);
    } else if (how == QLatin1String("menu key")) {
        // What the window system sends the focused widget for the Menu key.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), area.mapToGlobal(QPoint()));
        QCoreApplication::sendEvent(&area, &event);
    } else {
        QTest::keyClick(&area, Qt::Key_F10, Qt::ShiftModifier);
    }
    QMenu* menu = ProgramAtPlot::menuOf(form4).menu();
    QVERIFY(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu; }));
    QStringList entries;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            entries << action->text() + u'\t' +
                           action->shortcut().toString(QKeySequence::PortableText);
    // The figure's commands with their shortcuts, then the construction's with the drawing's
    // own keys named beside them.
    QCOMPARE(
        entries,
        (QStringList{QStringLiteral("Salva immagine...\tCtrl+S"),
                     QStringLiteral("Copia immagine\tCtrl+C"), QStringLiteral("Stampa...\tCtrl+P"),
                     QStringLiteral("Riproduci la costruzione\tSpazio\t"),
                     QStringLiteral("Costruzione più veloce\t+\t"),
                     QStringLiteral("Costruzione più lenta\t-\t"),
                     QStringLiteral("Esporta animazione...\t"),
                     QStringLiteral("Esporta tabella dei punti...\t"),
                     QStringLiteral("Prova le costanti\tCtrl+K"), QStringLiteral("Vista\t"),
                     QStringLiteral("Annulla\tCtrl+Z"), QStringLiteral("Ripeti\tCtrl+Shift+Z"),
                     QStringLiteral("Salva lezione...\tCtrl+Shift+S"),
                     QStringLiteral("Apri lezione...\tCtrl+O")}));
    // How the figure is looked at, on a submenu.
    QStringList view;
    for (const QAction* action : menu->actions())
        if (action->menu() && action->text() == QStringLiteral("Vista"))
            for (const QAction* inside : action->menu()->actions())
                if (!inside->isSeparator())
                    view << inside->text() + u'\t' +
                                inside->shortcut().toString(QKeySequence::PortableText);
    QCOMPARE(view,
             (QStringList{QStringLiteral("Ingrandisci\tCtrl++"), QStringLiteral("Riduci\tCtrl+-"),
                          QStringLiteral("Vista intera\tCtrl+0"),
                          QStringLiteral("Colori ad alto contrasto\t"),
                          QStringLiteral("Vista per la proiezione\t"),
                          QStringLiteral("Scala dell'interfaccia\t")}));
    // The mouse's menu where it was pressed, the keyboard's in the middle of the drawing.
    const QPoint expected = how == QLatin1String("mouse") ? area.mapToGlobal(at)
                                                          : area.mapToGlobal(area.rect().center());
    QVERIFY2((menu->geometry().topLeft() - expected).manhattanLength() <= 1 ||
                 menu->geometry().contains(expected),
             qPrintable(QStringLiteral("menu at %1, %2").arg(menu->x()).arg(menu->y())));
    // Opened by a key, the menu starts on its first command (what a screen reader then
    // says); by the mouse, on none.
    QCOMPARE(menu->activeAction(),
             how == QLatin1String("mouse") ? nullptr : ProgramAtPlot::menuOf(form4).saveAction());
    menu->close();
}

void ExportTest::ctrlCCopiesTheImageUnlessAFieldHasTheFocus()
{
    ProgramAtPlot atPlot;
    Form4& form4 = atPlot.program.form4();
    const Figure figure = ProgramAtPlot::figureOf(form4);
    QClipboard* clipboard = QGuiApplication::clipboard();

    // A button has the focus: the drawing goes to the clipboard, as an image and as SVG.
    clipboard->clear();
    form4.findChild<CommandButton*>(QStringLiteral("Command3"))->setFocus();
    QTest::keyClick(&form4, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(clipboard->mimeData()->hasImage());
    // On white, each pixel of the screen a square of two by two.
    QCOMPARE(asRgb(clipboard->image()), twice(onWhite(figure.pixels, figure.background)));
    QCOMPARE(clipboard->mimeData()->data(QStringLiteral("image/svg+xml")), svgOf(figure));

    // A field has the focus: Ctrl+C copies its selected text, as it always did.
    auto* field = form4.findChild<QLineEdit*>(QStringLiteral("Text1"));
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QStringLiteral("30"));
    QVERIFY(!clipboard->mimeData()->hasImage());
}

void ExportTest::printedFittedToThePage_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("pageAt50");
    QTest::addColumn<QRect>("drawingAt50");
    // A4 at 50 pixels to the inch is 414 x 585 (413.4 x 584.6, rounded up); the drawing, 900 x 600,
    // fills the width of the page either way, centred, its aspect kept.
    QTest::newRow("an upright page")
        << int(QPageLayout::Portrait) << QSize(414, 585) << QRect(0, 154, 414, 276);
    QTest::newRow("a page on its side")
        << int(QPageLayout::Landscape) << QSize(585, 414) << QRect(0, 12, 585, 390);
}

void ExportTest::printedFittedToThePage()
{
    QFETCH(int, orientation);
    QFETCH(QSize, pageAt50);
    QFETCH(QRect, drawingAt50);
    ProgramAtPlot atPlot(QStringLiteral("170"), QSize(900, 600));
    const Figure figure = ProgramAtPlot::figureOf(atPlot.program.form4());
    QCOMPARE(figure.deviceSize(), QSize(900, 600));
    const QString file = m_folder.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Orientation(orientation));
    printer.setFullPage(true);
    QVERIFY(printFigure(figure, printer));
    QVERIFY(runTool(QStringLiteral("pdfinfo"), {file}).contains("Pages:           1\n"));
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-singlefile"),
             QStringLiteral("-png"), file, m_folder.filePath(QStringLiteral("printed"))});
    const QImage page = asRgb(QImage(m_folder.filePath(QStringLiteral("printed.png"))));
    QCOMPARE(page.size(), pageAt50);
    // The drawing is on white, as the paper: its axes, which run from edge to edge of its
    // area, show where it lies.
    QRect drawn;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) != 0xffffffff)
                drawn |= QRect(x, y, 1, 1);
    QVERIFY2(std::abs(drawn.left() - drawingAt50.left()) <= 1 &&
                 std::abs(drawn.top() - drawingAt50.top()) <= 1 &&
                 std::abs(drawn.width() - drawingAt50.width()) <= 2 &&
                 std::abs(drawn.height() - drawingAt50.height()) <= 2,
             qPrintable(QStringLiteral("drawn at %1, %2, %3 x %4")
                            .arg(drawn.left())
                            .arg(drawn.top())
                            .arg(drawn.width())
                            .arg(drawn.height())));
}

void ExportTest::printDialogClosingChangesNothing()
{
    // The toolkit's print dialog over the plot, given up: nothing is printed and no
    // activation ran.
    ProgramAtPlot atPlot;
    Form4& form4 = atPlot.program.form4();
    const QImage before = ProgramAtPlot::drawingOf(form4).surface().image().copy();
    const std::int16_t colour = atPlot.program.form3().Miocolor();
    bool wasUp = false;
    answerWhenShown<QPrintDialog>([&](QPrintDialog& dialog) {
        wasUp = true;
        dialog.reject();
    });
    ProgramAtPlot::menuOf(form4).printAction()->trigger();
    QVERIFY(wasUp);
    QTest::qWait(50);
    QCOMPARE(atPlot.program.form3().Miocolor(), colour);
    QCOMPARE(ProgramAtPlot::drawingOf(form4).surface().image(), before);
    QCOMPARE(atPlot.messages.messages(), QStringList());
}

QTEST_MAIN(ExportTest)
#include "tst_export.moc"
