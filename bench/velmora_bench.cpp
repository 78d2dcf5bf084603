// The drawing workloads of the program, each measured along the full path (the window's
// own handler drawing into its 1920 x 1080 backing image) and as the geometry alone (the
// same loops computing the same positions and writing nothing), so that full / geometry
// says what the drawing costs.
#include "app/program.h"
#include "blend_geometry.h"
#include "calibration/form2.h"
#include "curves/curves.h"
#include "entry/form3.h"
#include "export/figure_menu.h"
#include "figure/figure.h"
#include "figure/save_file.h"
#include "figure/svg_writer.h"
#include "figure_geometry.h"
#include "messages/message_box.h"
#include "plot/form4.h"
#include "shell/application.h"
#include "shell/command_button.h"
#include "shell/long_run.h"
#include "surface/drawing_area.h"
#include "table/run_table.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

using namespace velmora;
using velmora::bench::blendGeometry;

namespace {

constexpr QSize kArea(1920, 1080);
// The scroll bar position whose ratio is 0.75.
constexpr int kPositionFor075 = 12;

// The program as a user leaves it before each workload: calibrated to 0.75, the six
// constants accepted, the plot window open, every window 1920 x 1080.
struct Session {
    Program program;
    Form2* form2 = nullptr;
    Form4* form4 = nullptr;

    void open()
    {
        setMessageSink([](const QString& prompt) {
            fprintf(stderr, "unexpected message: %s\n", qPrintable(prompt));
            std::abort();
        });
        form2 = &program.form2();
        showAtFullSize(*form2);
        form2->findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(kPositionFor075);
        showAtFullSize(program.form3());
        program.form3().Command2_Click();
        form4 = &program.form4();
        showAtFullSize(*form4);
    }

    void setBeta0(const QString& text)
    {
        acceptBeta0(text);
        form4->Form_Activate();
    }

    void acceptBeta0(const QString& text)
    {
        program.form3().findChild<QLineEdit*>(QStringLiteral("Text6"))->setText(text);
        program.form3().Command2_Click();
    }

    static void showAtFullSize(QWidget& window)
    {
        window.showNormal();
        window.resize(kArea);
        QApplication::processEvents();
    }
};

Session* session = nullptr;

DrawingArea& drawingOf(QWidget& window)
{
    return *window.findChild<DrawingArea*>(QStringLiteral("DrawingArea"));
}

// What the repaint after a handler does with the window's surface: it takes the image, for
// which whatever the surface still holds is written, and marks it painted. The full paths
// end with it, so that no drawing a handler asked for is left outside the time.
void repaint(QWidget& window)
{
    Surface& surface = drawingOf(window).surface();
    surface.markPainted();
    benchmark::DoNotOptimize(surface.image().constBits());
}

// Each workload's paths are timed in turn within every iteration, so that the ratio of
// their times compares them under the same conditions: a drift of the machine's speed
// (another process, the clock) slows both alike. Counters give the mean time of each path
// per iteration, in microseconds, and the ratio of two of them, full / geometry unless told.
struct Path {
    const char* name;
    std::function<void()> run;
};

struct Ratio {
    const char* over = "full";
    const char* under = "geometry";
};

void together(benchmark::State& state, std::initializer_list<Path> paths, Ratio ratio = {})
{
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::duration> spent(paths.size());
    for (auto _ : state) {
        std::size_t i = 0;
        for (const Path& path : paths) {
            const Clock::time_point start = Clock::now();
            path.run();
            spent[i++] += Clock::now() - start;
        }
    }
    const double iterations = static_cast<double>(state.iterations());
    std::size_t i = 0;
    for (const Path& path : paths)
        state.counters[path.name] =
            std::chrono::duration<double, std::micro>(spent[i++]).count() / iterations;
    state.counters["ratio"] = state.counters[ratio.over] / state.counters[ratio.under];
}

// Workload 1: one calibration update, the axes and the figure twice.
void calibrationUpdate(benchmark::State& state)
{
    Form2& form2 = *session->form2;
    together(state, {{"full",
                      [&] {
                          form2.Form_Activate();
                          repaint(form2);
                      }},
                     {"geometry", [] { bench::figureGeometryTwice(); }}});
}

// The constants the entry window accepts at its initial texts, with O' at (30, 20).
plot::BlendConstants defaultConstants(double beta0 = 170)
{
    return {15, 10, 10, beta0, 75, 250, 30, 20, plot::degreeFactor()};
}

plot::PlotFrame frame075()
{
    const float height = heightFor(150, session->program.values().Incr);
    return plot::PlotFrame::forScale(150, height);
}

// Workload 2: one activation of the plot window, the blend curve included.
void plotActivation(benchmark::State& state)
{
    session->setBeta0(QStringLiteral("170"));
    Form4& form4 = *session->form4;
    const plot::PlotFrame frame = frame075();
    const plot::BlendConstants c = defaultConstants();
    struct Dots {
        const plot::PlotFrame& frame;
        void ellipseDot(plot::Point p) { benchmark::DoNotOptimize(frame.toDrawing(p)); }
        void parabolaDot(plot::Point p) { benchmark::DoNotOptimize(frame.toDrawing(p)); }
    };
    std::int16_t miocolor = 0;
    together(state,
             {{"full",
               [&] {
                   form4.Form_Activate();
                   repaint(form4);
               }},
              {"geometry", [&] {
                   benchmark::DoNotOptimize(plot::axisThroughOriginX(frame, c.OX));
                   benchmark::DoNotOptimize(plot::axisThroughOriginY(frame, c.OY));
                   plot::traceCurves({c.Va, c.Vb, c.Vc, c.OX, c.OY, c.P1}, frame, Dots{frame});
                   blendGeometry(c, frame, false, miocolor);
               }}});
}

// Workload 3: CALCOLA over a million steps, with level lines ("Traccia linee di LIVELLO")
// or without them, as at the end of an activation. With the lines, a third path measures
// what keeping the run responsive costs: the geometry with the progress check at every
// step (the run is too short for the dialog to come up).
void longBlendRun(benchmark::State& state, bool levelLines)
{
    session->setBeta0(QStringLiteral("1000000"));
    auto* command4 = session->form4->findChild<CommandButton*>(QStringLiteral("Command4"));
    const plot::PlotFrame frame = frame075();
    const plot::BlendConstants c = defaultConstants(1e6);
    std::int16_t miocolor = 0;
    const Path full{"full", [&] {
                        if (levelLines)
                            command4->click();
                        else
                            session->form4->CALCOLA();
                        repaint(*session->form4);
                    }};
    const Path geometry{"geometry", [&] { blendGeometry(c, frame, levelLines, miocolor); }};
    // Drawn once before the time, so that every timed run draws again what the surface
    // holds, whatever ran before (the first drawing after Cls is a workload of its own).
    full.run();
    if (!levelLines) {
        together(state, {full, geometry});
        return;
    }
    together(state,
             {full, geometry, {"checked", [&] {
                                   LongRun run(session->form4, session->program.activation());
                                   blendGeometry(c, frame, true, miocolor,
                                                 [&](double k) { return run.keepGoing(k, c.AF0); });
                               }}});
}

// Workload 3 as the first drawing after Cls ("Cancella e riprendi" and the run that follows):
// nothing drawn before to follow, every dot lands on a wiped image. It should cost what the
// repeated drawing costs. The image is wiped outside the time, as the geometry has nothing
// to wipe.
void firstBlendRun(benchmark::State& state, bool levelLines)
{
    session->setBeta0(QStringLiteral("1000000"));
    Form4& form4 = *session->form4;
    auto* command4 = form4.findChild<CommandButton*>(QStringLiteral("Command4"));
    Surface& surface = drawingOf(form4).surface();
    const plot::PlotFrame frame = frame075();
    const plot::BlendConstants c = defaultConstants(1e6);
    std::int16_t miocolor = 0;
    together(state, {{"full",
                      [&] {
                          if (levelLines)
                              command4->click();
                          else
                              form4.CALCOLA();
                          repaint(form4);
                      }},
                     {"geometry", [&] { blendGeometry(c, frame, levelLines, miocolor); }},
                     {"cls", [&] {
                          surface.Cls();
                          repaint(form4);
                      }}});
    // The window left holding a run, as the other workloads find it.
    form4.Form_Activate();
    repaint(form4);
}

// Workload 4: clearing the full backing image and repainting the window from it: the
// drawing area's own paint, into an image of the window system's usual format (the
// offscreen platform's flush would add a copy of its own).
void clsAndRepaint(benchmark::State& state)
{
    DrawingArea& area = drawingOf(*session->form4);
    QImage window(area.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        area.surface().Cls();
        area.render(&window, QPoint(), QRegion(), QWidget::RenderFlags());
        benchmark::DoNotOptimize(window.constBits());
    }
}

FigureMenu& figureMenuOf(QWidget& window)
{
    return *drawingOf(window).findChild<FigureMenu*>();
}

// "Salva immagine..." to a .svg name: the figure drawn again from the window's records (under
// the progress dialog, which comes up and goes without anyone's click) and written as SVG.
void saveSvg(const FigureMenu& menu)
{
    const std::optional<Figure> figure = menu.vectorFigure();
    if (!figure) {
        fprintf(stderr, "the figure was not drawn again\n");
        std::abort();
    }
    benchmark::DoNotOptimize(svgOf(*figure).size());
}

// The figure of a long run leaving the program. "Cancella e riprendi" with BETA0 at ten
// million steps and without level lines clears the drawing and its records, then draws the
// axes, the curves and the run, which is all the records hold. Then saving it as SVG,
// against the time of that run, and Ctrl+C, which takes the pixels and leaves the SVG until
// a program asks for it. (A CALCOLA over the run instead would start from another pen and
// keep a second record.) The run takes about a second: one iteration a repetition.
void figureOfLongRun(benchmark::State& state)
{
    session->acceptBeta0(QStringLiteral("10000000"));
    Form4& form4 = *session->form4;
    FigureMenu& menu = figureMenuOf(form4);
    together(state,
             {{"run",
               [&] {
                   form4.Command2_Click();
                   repaint(form4);
               }},
              {"svg", [&] { saveSvg(menu); }},
              {"copy", [&] { menu.copy(); }}},
             {"svg", "run"});
    // The clipboard lets the image go, so that the next drawing owns its pixels alone.
    QGuiApplication::clipboard()->clear();
}

// The figure of workload 3 (BETA0 = 10^6 and "Traccia linee di LIVELLO" over the
// activation's run) saved as SVG and PDF into folder, for bench/open_figures.py to open in
// the programs a teacher uses.
void writeFigures(const QString& folder)
{
    session->setBeta0(QStringLiteral("1000000"));
    Form4& form4 = *session->form4;
    form4.Command4_Click();
    const std::optional<Figure> figure = figureMenuOf(form4).vectorFigure();
    for (const char* name : {"figure.svg", "figure.pdf"}) {
        const QString file = QDir(folder).filePath(QLatin1String(name));
        if (const QString reason = saveFigure(*figure, file); !reason.isEmpty()) {
            fprintf(stderr, "%s: %s\n", qPrintable(file), qPrintable(reason));
            std::abort();
        }
    }
}

// The table of a run of ten million steps written to a file, as "Esporta tabella dei
// punti..." writes it: the run's own loop, and its numbers as text in the Italian way, in
// the frame of the session's ratio. One iteration a repetition: the file has some 2 GB.
void tableOfLongRun(benchmark::State& state)
{
    plot::BlendRecord run{};
    run.constants = {15, 10, 10, 1e7, 5, 300, 30, 20};
    run.frame = {75, 56.25f};
    run.steps = 10'000'001;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("grafico-BETA0-10000000.csv"));
    std::int64_t bytes = 0;
    for (auto _ : state) {
        if (const QString reason = saveRunTable(run, file, TableConvention::Italian);
            !reason.isEmpty()) {
            fprintf(stderr, "%s: %s\n", qPrintable(file), qPrintable(reason));
            std::abort();
        }
        bytes += QFileInfo(file).size();
    }
    state.SetBytesProcessed(bytes);
}

} // namespace

BENCHMARK(calibrationUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(plotActivation)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(longBlendRun, levelLines, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(longBlendRun, withoutLines, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstBlendRun, levelLines, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstBlendRun, withoutLines, false)->Unit(benchmark::kMillisecond);
BENCHMARK(clsAndRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(figureOfLongRun)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(tableOfLongRun)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    setUpApplication(application);
    benchmark::Initialize(&argc, argv);
    Session opened;
    opened.open();
    session = &opened;
    if (const QString figures = qEnvironmentVariable("VELMORA_BENCH_FIGURES"); !figures.isEmpty())
        writeFigures(figures);
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    session = nullptr;
    return 0;
}
