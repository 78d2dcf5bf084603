// What a file makes of the figure: a long run with level lines rendered back shows the
// screen, its dots apart; a column of one pixel stays one column; the file's background is
// white or nothing, where the drawing erased too; the PNG at two and four times the screen's
// pixels; a figure cropped to what is drawn; the PDF on an A4 page; the title and the
// description read back from each format.
#include "export_support.h"
#include "palette/palette.h"
#include "shell/application.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace velmora;
using namespace velmora::test;

namespace {

constexpr QRgb kWindowGrey = 0xfff0f0f0;
constexpr QRgb kPaper = 0xffffffff;

QString pathOf(const QTemporaryDir& folder, const QString& name, FigureFormat format)
{
    const char* suffix = format == FigureFormat::Png   ? ".png"
                         : format == FigureFormat::Svg ? ".svg"
                                                       : ".pdf";
    return folder.filePath(name + QLatin1String(suffix));
}

// The file's pixels with their transparency: a PNG as it is, an SVG rendered at its size.
QImage withAlpha(const QString& file, FigureFormat format, QSize size)
{
    if (format == FigureFormat::Png)
        return QImage(file).convertToFormat(QImage::Format_ARGB32);
    if (format == FigureFormat::Pdf)
        return renderedBack(file, format, size).convertToFormat(QImage::Format_ARGB32);
    const QString png = file + QStringLiteral(".alpha.png");
    runTool(QStringLiteral("rsvg-convert"),
            {QStringLiteral("--width"), QString::number(size.width()), QStringLiteral("--height"),
             QString::number(size.height()), QStringLiteral("-o"), png, file});
    return QImage(png).convertToFormat(QImage::Format_ARGB32);
}

// What pdfinfo says of an entry, such as "Title" or "Page size".
QString pdfInfo(const QString& file, const QString& entry)
{
    for (const QString& line :
         QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {file})).split(u'\n'))
        if (line.startsWith(entry + u':'))
            return line.mid(entry.size() + 1).trimmed();
    return {};
}

// The text of an SVG's element, such as its title.
QString svgText(const QString& file, const QString& element)
{
    QFile svg(file);
    if (!svg.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&svg);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == element)
            return xml.readElementText();
    return {};
}

// Pixels white on the screen that the file inks by half or more: none where the file keeps
// the gaps between dots (an edge a hair off the pixels' edges, smoothed, inks its neighbour
// by a quarter or so; a dash's slanted end bleeding into a gap inks it whole).
int inkedPaper(const QImage& screen, const QImage& rendered)
{
    int inked = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            const QRgb p = rendered.pixel(x, y);
            inked += (screen.pixel(x, y) | 0xff000000) == kPaper &&
                     std::min({qRed(p), qGreen(p), qBlue(p)}) < 128;
        }
    return inked;
}

// Red dots, a blue line, and in the window's grey one dot wiped out, a dot's lower rows
// and a stretch of the line, on a surface of the window's grey.
Figure erasedFigure(Surface& surface)
{
    surface.setBackground(kWindowGrey);
    return drawnFigure(surface, [](auto& canvas) {
        canvas.ScaleWidth(60);
        canvas.ScaleHeight(40);
        canvas.DrawWidth(3);
        for (const float x : {10.5f, 20.5f, 30.5f})
            canvas.PSet(x, 10.5f, QBColor(4));
        canvas.DrawWidth(1);
        canvas.Line(5.5f, 30.5f, 50.5f, 30.5f, QBColor(1));
        canvas.DrawWidth(3);
        canvas.PSet(20.5f, 10.5f, kWindowGrey);
        canvas.PSet(30.5f, 11.5f, kWindowGrey);
        canvas.DrawWidth(1);
        canvas.Line(20.5f, 30.5f, 30.5f, 30.5f, kWindowGrey);
    });
}

} // namespace

class ExportFilesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void millionStepRunShowsTheScreen_data();
    void millionStepRunShowsTheScreen();
    void onePixelColumnStaysOneColumn_data();
    void onePixelColumnStaysOneColumn();
    void fileBackground_data();
    void fileBackground();
    void pngAtTimesTheScreen_data();
    void pngAtTimesTheScreen();
    void croppedToTheDrawing_data();
    void croppedToTheDrawing();
    void pdfOnAnA4Page_data();
    void pdfOnAnA4Page();
    void describedInTheFile_data();
    void describedInTheFile();

private:
    QTemporaryDir m_folder;
};

void ExportFilesTest::initTestCase()
{
    setUpApplication(*qApp);
    QVERIFY(m_folder.isValid());
}

void ExportFilesTest::millionStepRunShowsTheScreen_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("SVG by rsvg-convert") << int(FigureFormat::Svg);
    QTest::newRow("PDF by pdftoppm") << int(FigureFormat::Pdf);
}

void ExportFilesTest::millionStepRunShowsTheScreen()
{
    // BETA0 10^6 on a full HD screen, the run with level lines over the activation's: the
    // level lines' dots apart as on the screen, the blend curve over them.
    QFETCH(int, format);
    const auto kind = FigureFormat(format);
    ProgramAtPlot atPlot(QStringLiteral("1000000"), QSize(1920, 1080));
    atPlot.levelLines();
    const Figure figure = ProgramAtPlot::figureOf(atPlot.program.form4());
    QCOMPARE(figure.deviceSize(), QSize(1920, 1080));
    const QString file = pathOf(m_folder, QStringLiteral("million"), kind);
    QCOMPARE(saveFigure(figure, file), QString());
    if (kind == FigureFormat::Svg)
        QVERIFY2(QFileInfo(file).size() < 6'000'000,
                 qPrintable(QStringLiteral("SVG of %1 bytes").arg(QFileInfo(file).size())));
    const QImage rendered = renderedBack(file, kind, figure.deviceSize());
    QVERIFY2(!rendered.isNull(), "the file could not be rendered back");
    const QImage screen = onWhite(figure.pixels, figure.background);
    const QString missed = mismatches(screen, rendered, kPaper);
    QVERIFY2(missed.isEmpty(), qPrintable(missed));
    QCOMPARE(inkedPaper(screen, rendered), 0);
}

void ExportFilesTest::onePixelColumnStaysOneColumn_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("dots");
    // Off the middle of their pixels: the raster code draws them in columns 20 and 40.
    for (const auto& [name, kind] :
         {std::pair{"SVG", FigureFormat::Svg}, {"PDF", FigureFormat::Pdf}}) {
        QTest::newRow(QByteArray(name) + ", a line") << int(kind) << false;
        QTest::newRow(QByteArray(name) + ", a column of dots") << int(kind) << true;
    }
}

void ExportFilesTest::onePixelColumnStaysOneColumn()
{
    QFETCH(int, format);
    QFETCH(bool, dots);
    const auto kind = FigureFormat(format);
    Surface surface(QSize(60, 40));
    const Figure figure = drawnFigure(surface, [&](auto& canvas) {
        canvas.ScaleWidth(60);
        canvas.ScaleHeight(40);
        canvas.DrawWidth(1);
        if (dots)
            for (int y = 5; y <= 35; ++y)
                canvas.PSet(40.9f, float(y) + 0.1f, QBColor(0));
        else
            canvas.Line(20.9f, 5.2f, 20.9f, 35.7f, QBColor(0));
    });
    const int column = dots ? 40 : 20;
    QCOMPARE(figure.pixels.pixel(column, 20), QBColor(0));
    const QString file = pathOf(m_folder, QStringLiteral("column"), kind);
    QCOMPARE(saveFigure(figure, file), QString());
    const QImage rendered = renderedBack(file, kind, figure.deviceSize());
    QCOMPARE(rendered.size(), QSize(60, 40));
    for (int y = 10; y <= 30; ++y) {
        const auto black = [&](int x) { return share(rendered.pixel(x, y), QBColor(0), kPaper); };
        QVERIFY2(black(column) > 0.9 && black(column - 1) < 0.25 && black(column + 1) < 0.25,
                 qPrintable(QStringLiteral("row %1: %2, %3, %4 black")
                                .arg(y)
                                .arg(black(column - 1))
                                .arg(black(column))
                                .arg(black(column + 1))));
    }
}

void ExportFilesTest::fileBackground_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("transparent");
    QTest::newRow("PNG on white") << int(FigureFormat::Png) << false;
    QTest::newRow("PNG on nothing") << int(FigureFormat::Png) << true;
    QTest::newRow("SVG on white") << int(FigureFormat::Svg) << false;
    QTest::newRow("SVG on nothing") << int(FigureFormat::Svg) << true;
    QTest::newRow("PDF on white") << int(FigureFormat::Pdf) << false;
}

void ExportFilesTest::fileBackground()
{
    QFETCH(int, format);
    QFETCH(bool, transparent);
    const auto kind = FigureFormat(format);
    Surface surface(QSize(60, 40));
    const Figure figure = erasedFigure(surface);
    QCOMPARE(figure.pixels.pixel(20, 10), kWindowGrey);
    FigureOptions options;
    options.background =
        transparent ? FigureOptions::Background::Transparent : FigureOptions::Background::White;
    const QString file = pathOf(m_folder, QStringLiteral("background"), kind);
    QCOMPARE(saveFigure(figure, file, options), QString());
    const QImage pixels = withAlpha(file, kind, QSize(60, 40));
    QCOMPARE(pixels.size(), QSize(60, 40));
    const QRgb paper = transparent ? 0x00000000 : kPaper;
    // The dots and the line where they still show; the paper where nothing was drawn and
    // where the grey wiped them out, never the grey.
    const std::vector<std::pair<QPoint, QRgb>> expected{
        {{10, 10}, QBColor(4)}, {{30, 9}, QBColor(4)}, {{10, 30}, QBColor(1)},
        {{45, 30}, QBColor(1)}, {{20, 10}, paper},     {{30, 10}, paper},
        {{30, 11}, paper},      {{25, 30}, paper},     {{55, 5}, paper}};
    for (const auto& [at, colour] : expected) {
        const QRgb p = pixels.pixel(at);
        QVERIFY2(transparent && colour == paper ? qAlpha(p) == 0 : p == colour,
                 qPrintable(QStringLiteral("%1 at %2, %3, not %4")
                                .arg(p, 8, 16, QLatin1Char('0'))
                                .arg(at.x())
                                .arg(at.y())
                                .arg(colour, 8, 16, QLatin1Char('0'))));
    }
}

void ExportFilesTest::pngAtTimesTheScreen_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<QSize>("size");
    QTest::newRow("once") << 1 << QSize(40, 30);
    QTest::newRow("twice") << 2 << QSize(80, 60);
    QTest::newRow("four times") << 4 << QSize(160, 120);
}

void ExportFilesTest::pngAtTimesTheScreen()
{
    QFETCH(int, scale);
    QFETCH(QSize, size);
    Surface surface(QSize(40, 30));
    surface.setBackground(kWindowGrey);
    surface.ScaleWidth(40);
    surface.ScaleHeight(30);
    surface.DrawWidth(3);
    for (int i = 0; i < 8; ++i)
        surface.PSet(4.5f + 4 * float(i), 6.5f + 2 * float(i), QBColor(i + 1));
    surface.DrawWidth(1);
    surface.DrawStyle(Surface::kDotted);
    surface.Line(2, 25, 37, 20, QBColor(4));
    FigureOptions options;
    options.scale = scale;
    const QString file = m_folder.filePath(QStringLiteral("scaled.png"));
    QCOMPARE(saveFigure(figureOf(surface), file, options), QString());
    const QImage saved = asRgb(QImage(file));
    QCOMPARE(saved.size(), size);
    // Each pixel of the screen a square of scale pixels, on white.
    const QImage screen = onWhite(surface.image(), kWindowGrey);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            QVERIFY2(saved.pixel(x, y) == screen.pixel(x / scale, y / scale),
                     qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
}

void ExportFilesTest::croppedToTheDrawing_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("PNG") << int(FigureFormat::Png);
    QTest::newRow("SVG") << int(FigureFormat::Svg);
    QTest::newRow("PDF") << int(FigureFormat::Pdf);
}

void ExportFilesTest::croppedToTheDrawing()
{
    // A dot's square over 49 to 51 and 39 to 41, a line from 60, 50 to 120, 80: with eight
    // pixels around them, 88 x 58 from 41, 31.
    QFETCH(int, format);
    const auto kind = FigureFormat(format);
    Surface surface(QSize(200, 120));
    surface.setBackground(kWindowGrey);
    const Figure figure = drawnFigure(surface, [](auto& canvas) {
        canvas.ScaleWidth(200);
        canvas.ScaleHeight(120);
        canvas.DrawWidth(3);
        canvas.PSet(50.5f, 40.5f, QBColor(4));
        canvas.DrawWidth(1);
        canvas.Line(60.5f, 50.5f, 120.5f, 80.5f, QBColor(1));
    });
    FigureOptions options;
    options.crop = true;
    const QString file = pathOf(m_folder, QStringLiteral("cropped"), kind);
    QCOMPARE(saveFigure(figure, file, options), QString());
    const QImage screen = onWhite(figure.pixels, kWindowGrey).copy(41, 31, 88, 58);
    if (kind == FigureFormat::Png) {
        QCOMPARE(asRgb(QImage(file)), screen);
        return;
    }
    if (kind == FigureFormat::Svg) {
        QCOMPARE(svgText(file, QStringLiteral("title")),
                 QStringLiteral("Bezier - Ellisse e Parabola"));
        QFile svg(file);
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QVERIFY(svg.readAll().contains(R"(width="88px" height="58px" viewBox="41 31 88 58")"));
    } else {
        QCOMPARE(pdfInfo(file, QStringLiteral("Page size")),
                 QStringLiteral("841.89 x 595.276 pts (A4)"));
    }
    const QImage rendered = renderedBack(file, kind, QSize(88, 58));
    const QString missed = mismatches(screen, rendered, kPaper);
    QVERIFY2(missed.isEmpty(), qPrintable(missed));
}

void ExportFilesTest::pdfOnAnA4Page_data()
{
    QTest::addColumn<QSize>("figure");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QRectF>("placed");
    QTest::addColumn<QRect>("drawnAt72");
    // Within margins of 15 mm (42.52 points), its aspect kept, centred, set off from the
    // page's corner by whole pixels of the figure (51 and 54 of 0.841 points; 36 and 34 of
    // 1.261 points).
    QTest::newRow("wider than tall: on its side")
        << QSize(900, 600) << QStringLiteral("841.89 x 595.276 pts (A4)")
        << QRectF(42.888189, 45.411024, 756.850394, 504.566929) << QRect(43, 45, 757, 505);
    QTest::newRow("taller than wide: upright")
        << QSize(400, 600) << QStringLiteral("595.276 x 841.89 pts (A4)")
        << QRectF(45.411024, 42.888189, 504.566929, 756.850394) << QRect(45, 43, 505, 757);
}

void ExportFilesTest::pdfOnAnA4Page()
{
    QFETCH(QSize, figure);
    QFETCH(QString, page);
    QFETCH(QRectF, placed);
    QFETCH(QRect, drawnAt72);
    const QRectF area = pdfPageArea(figure);
    for (const auto& [actual, expected] : {std::pair{area.x(), placed.x()},
                                           {area.y(), placed.y()},
                                           {area.width(), placed.width()},
                                           {area.height(), placed.height()}})
        QVERIFY2(std::abs(actual - expected) < 1e-5,
                 qPrintable(QStringLiteral("%1 for %2").arg(actual).arg(expected)));
    // Dots in the four corners: what is drawn reaches the edges of the figure.
    Surface surface(figure);
    const Figure drawn = drawnFigure(surface, [&](auto& canvas) {
        canvas.ScaleWidth(float(figure.width()));
        canvas.ScaleHeight(float(figure.height()));
        canvas.DrawWidth(3);
        for (const float x : {1.5f, float(figure.width()) - 1.5f})
            for (const float y : {1.5f, float(figure.height()) - 1.5f})
                canvas.PSet(x, y, QBColor(0));
    });
    const QString file = m_folder.filePath(QStringLiteral("a4.pdf"));
    QCOMPARE(saveFigure(drawn, file), QString());
    QCOMPARE(pdfInfo(file, QStringLiteral("Pages")), QStringLiteral("1"));
    QCOMPARE(pdfInfo(file, QStringLiteral("Page size")), page);
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-singlefile"),
             QStringLiteral("-png"), file, m_folder.filePath(QStringLiteral("a4"))});
    const QImage rendered = asRgb(QImage(m_folder.filePath(QStringLiteral("a4.png"))));
    QRect inked;
    for (int y = 0; y < rendered.height(); ++y)
        for (int x = 0; x < rendered.width(); ++x)
            if (share(rendered.pixel(x, y), QBColor(0), kPaper) > 0.3)
                inked |= QRect(x, y, 1, 1);
    QVERIFY2(std::abs(inked.left() - drawnAt72.left()) <= 1 &&
                 std::abs(inked.top() - drawnAt72.top()) <= 1 &&
                 std::abs(inked.right() - drawnAt72.right()) <= 1 &&
                 std::abs(inked.bottom() - drawnAt72.bottom()) <= 1,
             qPrintable(QStringLiteral("drawn at %1, %2, %3 x %4")
                            .arg(inked.left())
                            .arg(inked.top())
                            .arg(inked.width())
                            .arg(inked.height())));
}

void ExportFilesTest::describedInTheFile_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expectedTitle");
    const QString plot = QStringLiteral("Grafico");
    const QString program = QStringLiteral("Bezier - Ellisse e Parabola");
    QTest::newRow("PNG") << int(FigureFormat::Png) << plot << plot;
    QTest::newRow("SVG") << int(FigureFormat::Svg) << plot << plot;
    QTest::newRow("PDF") << int(FigureFormat::Pdf) << plot << plot;
    QTest::newRow("PDF, no title: the program's") << int(FigureFormat::Pdf) << QString() << program;
    QTest::newRow("SVG, no title: the program's") << int(FigureFormat::Svg) << QString() << program;
}

void ExportFilesTest::describedInTheFile()
{
    QFETCH(int, format);
    QFETCH(QString, title);
    QFETCH(QString, expectedTitle);
    const auto kind = FigureFormat(format);
    Surface surface(QSize(40, 30));
    const Figure figure = drawnFigure(surface, [](auto& canvas) {
        canvas.ScaleWidth(40);
        canvas.ScaleHeight(30);
        canvas.PSet(20, 15, QBColor(4));
    });
    FigureOptions options;
    options.title = title;
    options.description = QStringLiteral("Un'ellisse & una parabola: α < β, più punti");
    const QString file = pathOf(m_folder, QStringLiteral("described"), kind);
    QCOMPARE(saveFigure(figure, file, options), QString());
    if (kind == FigureFormat::Png) {
        const QImage png(file);
        QCOMPARE(png.text(QStringLiteral("Title")), expectedTitle);
        QCOMPARE(png.text(QStringLiteral("Description")), options.description);
    } else if (kind == FigureFormat::Svg) {
        QCOMPARE(svgText(file, QStringLiteral("title")), expectedTitle);
        QCOMPARE(svgText(file, QStringLiteral("desc")), options.description);
    } else {
        QCOMPARE(pdfInfo(file, QStringLiteral("Title")), expectedTitle);
        QCOMPARE(pdfInfo(file, QStringLiteral("Subject")), options.description);
        QCOMPARE(pdfInfo(file, QStringLiteral("Creator")),
                 QStringLiteral("velmora ") + QStringLiteral(VELMORA_VERSION));
        // The file still reads as a whole: its one page renders.
        QVERIFY(!renderedBack(file, kind, figure.deviceSize()).isNull());
    }
}

QTEST_MAIN(ExportFilesTest)
#include "tst_export_files.moc"
