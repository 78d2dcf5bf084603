#pragma once

// What the tests of the files share: the program driven up to the plot, a figure drawn on
// a bare surface and again into a sink, the tools that render a file back, and the colour
// by colour comparison of a rendering with the screen.
#include "app/program.h"
#include "calibration/form2.h"
#include "entry/form3.h"
#include "export/animation_export.h"
#include "export/clipboard.h"
#include "export/figure_menu.h"
#include "figure/figure.h"
#include "figure/figure_painter.h"
#include "figure/pdf_document.h"
#include "figure/png_writer.h"
#include "figure/save_file.h"
#include "figure/svg_writer.h"
#include "figure/vector_sink.h"
#include "plot/form4.h"
#include "shell/command_button.h"
#include "support.h"
#include "surface/drawing_area.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace velmora::test {

// The program up to the plot: the calibration moved to the ratio 0.75, the entry's
// constants with BETA0 as given, the plot drawn once; at the plot window's size if one is
// given ("Cancella e riprendi" draws it again there). Its long runs see a clock that stands
// still, so that no progress dialog comes up on a slow machine either, unless a test puts a
// clock of its own in place.
class ProgramAtPlot {
public:
    explicit ProgramAtPlot(const QString& beta0 = QStringLiteral("170"), QSize plotSize = QSize())
    {
        program.Show(program.form2());
        QVERIFY(test::waitForActivation(&program.form2()));
        program.form2().findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(12);
        program.Show(program.form3());
        QVERIFY(test::waitForActivation(&program.form3()));
        program.form3().findChild<QLineEdit*>(QStringLiteral("Text6"))->setText(beta0);
        program.form3().Command2_Click();
        // A long run draws inside the wait.
        QVERIFY(test::waitForActivation(&program.form4(), test::kRunDrawnInsideWaitMs));
        if (plotSize.isValid()) {
            program.form4().showNormal();
            program.form4().resize(plotSize);
            QVERIFY(QTest::qWaitFor([&] { return program.form4().size() == plotSize; }));
            QVERIFY(test::waitForActivation(&program.form4(), test::kRunDrawnInsideWaitMs));
            program.form4().findChild<CommandButton*>(QStringLiteral("Command2"))->click();
        }
    }

    static DrawingArea& drawingOf(QWidget& window)
    {
        return *window.findChild<DrawingArea*>(QStringLiteral("DrawingArea"));
    }
    static FigureMenu& menuOf(QWidget& window)
    {
        return *drawingOf(window).findChild<FigureMenu*>();
    }
    // The window's figure with its dots and lines drawn again, as the files take it.
    static Figure figureOf(QWidget& window) { return *menuOf(window).vectorFigure(); }
    void levelLines()
    {
        program.form4().findChild<CommandButton*>(QStringLiteral("Command4"))->click();
    }

    test::MessageRecorder messages;
    Program program;

private:
    ProgramClock m_stillClock;
};

// The plot window of a program driven up to it, with what its tests do there: a button
// clicked, keys on the focused drawing, a command of the drawing's menu or of one of its
// submenus, and what the window last announced.
struct PlotWindow {
    explicit PlotWindow(const QString& beta0 = QStringLiteral("170")) : atPlot(beta0) {}

    ProgramAtPlot atPlot;
    Form4& form4 = atPlot.program.form4();
    DrawingArea& area = ProgramAtPlot::drawingOf(form4);

    void click(const char* button) const
    {
        form4.findChild<CommandButton*>(QString::fromLatin1(button))->click();
    }
    void keys(QKeyCombination key) const
    {
        area.setFocus();
        QTest::keyClick(&area, key.key(), key.keyboardModifiers());
    }
    QMenu& menu() const { return *ProgramAtPlot::menuOf(form4).menu(); }
    QAction* command(const QString& text) const
    {
        for (QAction* action : menu().actions()) {
            if (action->text() == text)
                return action;
            if (action->menu())
                for (QAction* inside : action->menu()->actions())
                    if (inside->text() == text)
                        return inside;
        }
        return nullptr;
    }
    QString news() const
    {
        QWidget* notice = form4.findChild<QWidget*>(QStringLiteral("Announcement"));
        return QAccessible::queryAccessibleInterface(notice)->text(QAccessible::Name);
    }
};

// What draw draws on a bare surface, and again into a sink from the state it began in:
// the figure, as a window gives it.
template <class Draw> Figure drawnFigure(Surface& surface, Draw&& draw)
{
    VectorSink sink;
    sink.begin(surface.drawingState());
    draw(surface);
    draw(sink);
    return figureOf(surface, sink);
}

inline QImage asRgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// Runs a tool of the test machine; its standard output, or a failure.
inline QByteArray runTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        qWarning("%s %s failed: %s", qPrintable(tool), qPrintable(arguments.join(u' ')),
                 process.readAllStandardError().constData());
    return process.exitCode() == 0 ? process.readAllStandardOutput() : QByteArray();
}

// The file rendered back with its pixels the size of the figure's: an SVG to the size, the
// area of a PDF's page that holds the figure at the resolution that gives it that size.
inline QImage renderedBack(const QString& file, FigureFormat format, QSize size)
{
    const QString png = file + QStringLiteral(".rendered.png");
    if (format == FigureFormat::Svg) {
        runTool(QStringLiteral("rsvg-convert"),
                {QStringLiteral("--width"), QString::number(size.width()),
                 QStringLiteral("--height"), QString::number(size.height()), QStringLiteral("-o"),
                 png, file});
    } else {
        const QRectF area = pdfPageArea(size);
        const double points = area.width() / size.width(); // a pixel of the figure
        runTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QString::number(72 / points, 'g', 17), QStringLiteral("-x"),
                 QString::number(qRound(area.x() / points)), QStringLiteral("-y"),
                 QString::number(qRound(area.y() / points)), QStringLiteral("-W"),
                 QString::number(size.width()), QStringLiteral("-H"),
                 QString::number(size.height()), QStringLiteral("-singlefile"),
                 QStringLiteral("-png"), file, png.chopped(4)});
    }
    return asRgb(QImage(png));
}

// The screen as the files show it: its background white.
inline QImage onWhite(const QImage& screen, QRgb background)
{
    QImage white = asRgb(screen);
    for (int y = 0; y < white.height(); ++y)
        for (int x = 0; x < white.width(); ++x)
            if ((white.pixel(x, y) | 0xff000000) == (background | 0xff000000))
                white.setPixel(x, y, 0xffffffff);
    return white;
}

// The request the drawing's menu makes for the animation of the plot's last run: the figure
// before the run, the run, the drawing's area and font, and the view it shows.
inline AnimationRequest lastRunAnimation(const Form4& form4, const DrawingArea& area)
{
    AnimationRequest request;
    request.before =
        form4.description().drawnBeforeLastRun().value_or(std::vector<plot::PlotRecord>());
    request.run = *form4.description().lastRun();
    request.area = area.surface().areaSize();
    request.font = area.font();
    request.view = area.view();
    return request;
}

// An animation written as the menu writes it and read back by Qt's reader: each frame whole,
// as a viewer shows it, and how long it stays, in milliseconds; why the writing failed, if it
// did.
struct ReadAnimation {
    QString failure;
    std::vector<QImage> frames;
    std::vector<int> delays;
};

inline ReadAnimation writtenAndRead(const AnimationRequest& request)
{
    ReadAnimation read;
    QBuffer buffer;
    if (!buffer.open(QIODevice::WriteOnly))
        return {QStringLiteral("the buffer does not open"), {}, {}};
    read.failure = writeAnimation(buffer, request, [](double, double) { return true; });
    buffer.close();
    if (!buffer.open(QIODevice::ReadOnly))
        return {QStringLiteral("the buffer does not open again"), {}, {}};
    QImageReader reader(&buffer, "gif");
    while (reader.canRead()) {
        read.frames.push_back(reader.read().convertToFormat(QImage::Format_RGB32));
        read.delays.push_back(reader.nextImageDelay());
    }
    return read;
}

// Each pixel a square of two by two.
inline QImage twice(const QImage& image)
{
    QImage big(image.size() * 2, QImage::Format_RGB32);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            big.setPixel(x, y, image.pixel(x / 2, y / 2));
    return big;
}

// How much of colour a rendered pixel is made of, over the background and possibly mixed
// with one other colour (where two colours meet, a smooth rendering mixes them at their
// edges): the colour's share, or -1 when the pixel is not such a mixture.
inline double share(QRgb pixel, QRgb colour, QRgb background, QRgb other = 0)
{
    const auto from = [&](QRgb c) {
        return std::array<double, 3>{double(qRed(c)) - qRed(background),
                                     double(qGreen(c)) - qGreen(background),
                                     double(qBlue(c)) - qBlue(background)};
    };
    const auto p = from(pixel);
    const auto d = from(colour);
    const auto e = from(other);
    const auto dot = [](const auto& u, const auto& v) {
        return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    };
    double a = dot(p, d) / dot(d, d);
    double b = 0;
    const double dd = dot(d, d), ee = dot(e, e), de = dot(d, e);
    const double det = dd * ee - de * de;
    if (other != 0 && ee > 0 && det > 1e-6 * dd * ee) {
        // p = a d + b e, least squares
        a = (dot(p, d) * ee - dot(p, e) * de) / det;
        b = (dot(p, e) * dd - dot(p, d) * de) / det;
        if (b < -0.1)
            return -1;
    }
    double off = 0;
    for (int c = 0; c < 3; ++c)
        off = std::max(off, std::abs(p[c] - a * d[c] - b * e[c]));
    return off <= 40 ? a : -1;
}

// Colour by colour: every pixel of a colour on the screen has, within one pixel, a
// rendered pixel made of at least a quarter of that colour (alone over the background, or
// mixed with a colour the screen shows there); and every rendered pixel that shows it in
// full has a pixel of it on the screen within one pixel. Where three colours cross in one
// pixel the mixture is none of these: one pixel in 500 of a colour may miss. What misses,
// as a list of the colours and counts (empty when it matches).
inline QString mismatches(const QImage& screen, const QImage& rendered, QRgb background)
{
    if (screen.size() != rendered.size())
        return QStringLiteral("rendered %1 x %2, the screen %3 x %4")
            .arg(rendered.width())
            .arg(rendered.height())
            .arg(screen.width())
            .arg(screen.height());
    background |= 0xff000000;
    std::set<QRgb> colours;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (const QRgb p = screen.pixel(x, y) | 0xff000000; p != background)
                colours.insert(p);
    const auto inside = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < screen.width() && y < screen.height();
    };
    const auto near = [&](int x, int y, auto&& test) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (inside(x + dx, y + dy) && test(x + dx, y + dy))
                    return true;
        return false;
    };
    // Made of enough of colour, alone or with a colour the screen shows next to it.
    const auto shows = [&](int x, int y, QRgb colour) {
        const QRgb p = rendered.pixel(x, y) | 0xff000000;
        if (share(p, colour, background) >= 0.25)
            return true;
        return near(x, y, [&](int nx, int ny) {
            const QRgb other = screen.pixel(nx, ny) | 0xff000000;
            return other != colour && other != background &&
                   share(p, colour, background, other) >= 0.25;
        });
    };
    QStringList found;
    for (const QRgb colour : colours) {
        int count = 0;
        int missing = 0;
        int extra = 0;
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x) {
                count += (screen.pixel(x, y) | 0xff000000) == colour;
                if ((screen.pixel(x, y) | 0xff000000) == colour &&
                    !near(x, y, [&](int nx, int ny) { return shows(nx, ny, colour); }))
                    ++missing;
                if (share(rendered.pixel(x, y) | 0xff000000, colour, background) >= 0.95 &&
                    !near(x, y, [&](int nx, int ny) {
                        return (screen.pixel(nx, ny) | 0xff000000) == colour;
                    }))
                    ++extra;
            }
        if ((missing + extra) * 500 > count)
            found << QStringLiteral(
                         "%1: %2 on the screen not rendered, %3 rendered not on the screen")
                         .arg(colour, 8, 16, QLatin1Char('0'))
                         .arg(missing)
                         .arg(extra);
    }
    return found.join(QStringLiteral("; "));
}

} // namespace velmora::test
