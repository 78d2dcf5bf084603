// The drawing workloads of the program, each measured along the full path (the window's
// own handler drawing into its 1920 x 1080 backing image) and as the geometry alone (the
// same loops computing the same positions and writing nothing), so that full / geometry
// says what the drawing costs.
#include "animation/gif_writer.h"
#include "app/program.h"
#include "blend_geometry.h"
#include "calibration/figure.h"
#include "calibration/form2.h"
#include "construction/play_pace.h"
#include "construction/run_replay.h"
#include "curves/curves.h"
#include "entry/form3.h"
#include "explore/construction_view.h"
#include "explore/curve_track.h"
#include "explore/curve_words.h"
#include "explore/plot_description.h"
#include "export/animation_export.h"
#include "export/figure_menu.h"
#include "figure/figure.h"
#include "figure/save_file.h"
#include "figure/svg_writer.h"
#include "figure_geometry.h"
#include "lesson/lesson_file.h"
#include "lesson/lesson_format.h"
#include "messages/message_box.h"
#include "palette/palette.h"
#include "plot/form4.h"
#include "shell/application.h"
#include "shell/command_button.h"
#include "shell/long_run.h"
#include "surface/drawing_area.h"
#include "surface/overlay.h"
#include "table/run_table.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

using namespace velmora;
using velmora::bench::blendGeometry;

namespace {

constexpr QSize kArea(1920, 1080);
// The scroll bar position whose ratio is 0.75.
constexpr int kPositionFor075 = 12;
// The first position whose ratio the calibration accepts: 0.55, the construction's figures'.
constexpr std::int16_t kPositionFor055 = 2;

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
        calibrate(kPositionFor075);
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

    // The calibration's scroll bar at a position, which sets the ratio the plot draws with.
    void calibrate(int position)
    {
        form2->findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(position);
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

// The plot as Form4 draws it, recorded as Form4 records it, from the defaults (BETA0 apart)
// at the ratio 0.55: an activation (the axes, the ellipse and the parabola, and CALCOLA's
// run) and, with level lines, "Traccia linee di LIVELLO" after it, the run again with them.
struct PlotFigure {
    Surface& surface;
    plot::BlendConstants constants;
    plot::PlotFrame frame;
    std::int16_t Miocolor = 0;
    plot::PlotDescription description;

    PlotFigure(Surface& on, double beta0, bool levelLines)
        : surface(on), constants(defaultConstants(beta0))
    {
        const double incr = calibration::ratioForPosition(kPositionFor055);
        const DrawingState state = surface.drawingState();
        frame = plot::drawAxes(surface, incr, constants.OX, constants.OY);
        const plot::CurveConstants curves{constants.Va, constants.Vb, constants.Vc,
                                          constants.OX, constants.OY, constants.P1};
        plot::drawCurves(surface, curves, frame, Miocolor);
        description.curvesDrawn({state, incr, curves, Miocolor});
        CALCOLA(false);
        if (levelLines)
            CALCOLA(true);
    }

    void CALCOLA(bool levelLines)
    {
        Miocolor = static_cast<std::int16_t>(Miocolor + 1);
        const DrawingState state = surface.drawingState();
        const std::int16_t firstColour = Miocolor;
        plot::DrawnSteps drawn;
        const auto noteSkipped = [&](const plot::BlendStep& step) {
            if (step.end != plot::StepEnd::Drawn)
                drawn.skipped(step.k);
            return true;
        };
        const plot::BlendDrawn end =
            plot::drawBlendRun(surface, constants, frame, levelLines, Miocolor, noteSkipped);
        drawn.finish(end.end.steps);
        const std::uint64_t dots = drawn.count();
        const plot::RunFacts facts{dots <= 1 ? firstColour + 1 : Miocolor + 1, dots, end.levelLines,
                                   Miocolor + 2, false};
        description.blendRunDrawn({state, constants, frame, levelLines, firstColour, end.end.steps,
                                   facts, std::move(drawn)});
    }

    const plot::BlendRecord& lastRun() const { return *description.lastRun(); }
    std::vector<plot::PlotRecord> beforeLastRun() const
    {
        return *description.drawnBeforeLastRun();
    }
};

// A window of 1920 x 1080 holding a drawing area alone: the plot's drawing without the
// window's controls. On the offscreen platform its backing store is an image.
struct DrawingWindow {
    QWidget window;
    DrawingArea* area;

    DrawingWindow() : area(new DrawingArea(&window))
    {
        window.resize(kArea);
        window.show();
        QApplication::processEvents();
        if (area->size() != kArea) {
            fprintf(stderr, "the drawing is not 1920 x 1080\n");
            std::abort();
        }
    }
};

// The repaint Qt does when the window system asks for one: what the calls before it marked,
// painted by the widgets into the window's backing store, asked for at once rather than at
// the next frame, so that a time taken around it ends with the pixels in place.
void paintMarked(QWidget& window)
{
    QEvent request(QEvent::UpdateRequest);
    QApplication::sendEvent(&window, &request);
}

// The construction of a run's dot as the plot shows it over the drawing (PlotKeys, and
// ConstructionPlayer with after): its ellipse point, its parabola point, the point made,
// and the caption.
Overlay constructionOf(const plot::CurveTrack& track, std::uint64_t dot, const QString& after = {})
{
    return plot::constructionOverlay(track, dot, after);
}

template <class Work> double microsecondsOf(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto spent = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::micro>(spent).count();
}

// Counters: the worst and the median of the times, in microseconds.
void countWorstAndMedian(benchmark::State& state, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    state.counters["worst"] = times.back();
    state.counters["median"] = times[times.size() / 2];
}

// Showing the construction of a step, as the walk's keys and a click show it: the step's
// construction taken from the run and shown over the drawing in place of the step before
// it, and the repaint of what that marked (the two overlays' rectangles). Timed by hand,
// the step before shown and painted outside the time. The steps go a prime stride apart,
// so that those timed spread over the whole run, with short segments and long ones.
void constructionOfStep(benchmark::State& state, bool longRun)
{
    constexpr std::uint64_t kStride = 7919;
    DrawingWindow shown;
    DrawingArea& area = *shown.area;
    const PlotFigure figure(area.surface(), longRun ? 1e6 : 170, longRun);
    const plot::CurveTrack track = plot::CurveTrack::blend(figure.lastRun());
    std::uint64_t dot = 0;
    std::vector<double> times;
    for (auto _ : state) {
        dot = 1 + (dot + kStride) % (track.dots() - 1);
        area.showOverlay(constructionOf(track, dot - 1));
        paintMarked(shown.window);
        const double spent = microsecondsOf([&] {
            area.showOverlay(constructionOf(track, dot));
            paintMarked(shown.window);
        });
        state.SetIterationTime(spent / 1e6);
        times.push_back(spent);
    }
    countWorstAndMedian(state, std::move(times));
}

// What the play shows at a frame: the replay's dots up to then, the construction of the
// last with the play's caption, and the drawing, which shows the replay, repainted.
void showFrame(DrawingWindow& shown, plot::RunReplay& replay, const plot::CurveTrack& track,
               std::uint64_t dots, const QString& caption)
{
    replay.showDots(dots);
    shown.area->showOverlay(constructionOf(track, dots - 1, caption));
    paintMarked(shown.window);
}

// Playing the construction of workload 3's run (BETA0 = 10^6, with level lines) at the
// highest speed of its ladder, 60 frames a second, the whole play, each frame timed; one
// iteration a repetition. The space bar starts it as the player's play() does: the figure
// before the run drawn again on the replay's surface ("start"), then the first dot shown
// at once ("first"). The timer's frames follow, each with the dots its time has come to
// (the counters "worst" and "median" of them).
void playOfLongRun(benchmark::State& state)
{
    DrawingWindow shown;
    DrawingArea& area = *shown.area;
    const PlotFigure figure(area.surface(), 1e6, true);
    const plot::BlendRecord& run = figure.lastRun();
    const std::vector<plot::PlotRecord> before = figure.beforeLastRun();
    const plot::CurveTrack track = plot::CurveTrack::blend(run);
    const double speed = plot::playSpeeds(track.dots()).back();
    const QString caption = QStringLiteral(" · ") + plot::playSpeedText(speed);
    const auto frameTime = [](std::int64_t frame) { return frame * 1'000'000'000 / 60; };
    std::vector<double> frames;
    double start = 0, first = 0;
    for (auto _ : state) {
        std::optional<plot::RunReplay> replay;
        start += microsecondsOf([&] {
            const Surface& drawing = area.surface();
            replay = plot::RunReplay::make(drawing.areaSize(), drawing.devicePixelRatio(),
                                           drawing.background(), before, run,
                                           [](double, double) { return true; });
            area.showInstead(&replay->surface());
        });
        const plot::PlayProgress progress(track.dots(), speed, 0);
        first += microsecondsOf([&] { showFrame(shown, *replay, track, 1, caption); });
        for (std::int64_t frame = 1; !progress.endedAt(frameTime(frame)); ++frame)
            frames.push_back(microsecondsOf([&] {
                showFrame(shown, *replay, track, progress.shownAt(frameTime(frame)), caption);
            }));
        area.showInstead(nullptr);
        area.clearOverlay();
    }
    const double plays = double(state.iterations());
    state.counters["start"] = start / plays;
    state.counters["first"] = first / plays;
    state.counters["frames"] = double(frames.size()) / plays;
    state.counters["speed"] = speed;
    countWorstAndMedian(state, std::move(frames));
}

// "Esporta animazione..." of the defaults' construction, its drawing 1280 x 1005, at 20
// steps a second, from the records the plot window makes: the GIF written into memory.
// Counter: its size in bytes.
void animationOfDefaults(benchmark::State& state)
{
    Surface surface(QSize(1280, 1005));
    const PlotFigure figure(surface, 170, false);
    AnimationRequest request;
    request.before = figure.beforeLastRun();
    request.run = figure.lastRun();
    request.area = surface.areaSize();
    request.devicePixelRatio = 1;
    request.stepsPerSecond = 20;
    request.font = drawingOf(*session->form4).font();
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        const QString reason = writeAnimation(buffer, request, [](double, double) { return true; });
        if (!reason.isEmpty()) {
            fprintf(stderr, "the animation: %s\n", qPrintable(reason));
            std::abort();
        }
        bytes = buffer.size();
    }
    state.counters["bytes"] = double(bytes);
}

// Workload 6: the construction of a drawing as an animated GIF. 200 frames of 1280 x 1005 on
// a transparent white, each adding three dots of 3 x 3 pixels along an ellipse and moving a
// 7 x 7 mark onto the newest, written into memory; the frames are drawn between the writer's
// calls, each into the image the writer still holds as the last frame, as a caller would.
struct ConstructionFrame {
    static constexpr QSize kSize{1280, 1005};
    static constexpr int kFrames = 200;
    static constexpr QRgb kMark = 0xffff8000;
    QImage pixels{kSize, QImage::Format_RGB32};
    QImage underMark;
    QPoint markAt;

    ConstructionFrame()
    {
        pixels.fill(QBColor(15));
        square({kSize.width() / 2, kSize.height() / 2}, 1, QBColor(0));
    }
    void square(QPoint centre, int half, QRgb colour)
    {
        for (int y = centre.y() - half; y <= centre.y() + half; ++y)
            std::fill_n(reinterpret_cast<QRgb*>(pixels.scanLine(y)) + centre.x() - half,
                        2 * half + 1, colour);
    }
    void step(int frame)
    {
        if (!underMark.isNull())
            for (int y = 0; y < underMark.height(); ++y)
                std::memcpy(pixels.scanLine(markAt.y() - 3 + y) + (markAt.x() - 3) * 4,
                            underMark.constScanLine(y), 7 * 4);
        for (int dot = 0; dot < 3; ++dot) {
            const double angle = (3 * frame + dot) * 6.283185307179586 / (3 * kFrames);
            markAt = {640 + int(560 * std::cos(angle)), 500 + int(440 * std::sin(angle))};
            square(markAt, 1, QBColor(1 + frame / 20 % 14));
        }
        underMark = pixels.copy(markAt.x() - 3, markAt.y() - 3, 7, 7);
        square(markAt, 3, kMark);
    }
};

void gifOfConstruction(benchmark::State& state)
{
    QList<QRgb> colours(kPalette.begin(), kPalette.end());
    colours.append(ConstructionFrame::kMark);
    qint64 bytes = 0;
    for (auto _ : state) {
        ConstructionFrame frame;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        AnimatedGif gif(buffer, colours, QBColor(15));
        for (int i = 0; i < ConstructionFrame::kFrames; ++i) {
            frame.step(i);
            if (!gif.addFrame(frame.pixels, 4)) {
                fprintf(stderr, "%s\n", qPrintable(gif.errorString()));
                std::abort();
            }
        }
        gif.finish();
        bytes = buffer.size();
    }
    state.counters["bytes"] = double(bytes);
    state.counters["bytes_per_frame"] = double(bytes) / ConstructionFrame::kFrames;
}

// While it lives, every long run of the program reads a clock that stands still: a run still
// asks its clock every few thousand steps, as in the program, but the progress dialog never
// comes up, so that a run measured against another holds no dialog's events and repaints
// however long either takes.
class StillClock {
public:
    StillClock()
        : m_previous(LongRun::setProgramWorld(
              {[] { return std::int64_t{0}; }, [] {}, [] { return false; }, [] { return false; }}))
    {
    }
    ~StillClock() { LongRun::setProgramWorld(std::move(m_previous)); }
    StillClock(const StillClock&) = delete;
    StillClock& operator=(const StillClock&) = delete;

private:
    LongRun::World m_previous;
};

void saveLessonOrAbort(const Lesson& lesson, const QString& file)
{
    if (const QString reason = velmora::saveLesson(lesson, file); !reason.isEmpty()) {
        fprintf(stderr, "%s: %s\n", qPrintable(file), qPrintable(reason));
        std::abort();
    }
}

// The steps of the plot's last run.
std::uint64_t lastRunSteps()
{
    const plot::BlendRecord* run = session->form4->description().lastRun();
    return run ? run->steps : 0;
}

void abortUnless(bool holds, const char* what)
{
    if (!holds) {
        fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

CommandButton& levelLinesButton()
{
    return *session->form4->findChild<CommandButton*>(QStringLiteral("Command4"));
}

// Opening a lesson ("Apri lezione..." once the file is chosen, or a file named on the command
// line): the lesson of a run of ten million steps, made as a user makes it (the calibration at
// 0.55, BETA0 at ten million, "Cancella e riprendi") and saved, then opened on the plot
// window: the file read, the drawing cleared and its drawings made again (the axes, the curves
// and the run). Against that run's own drawing: CALCOLA over the figure the lesson left, as
// workload 3 draws it. One iteration a repetition.
void lessonOfLongRun(benchmark::State& state)
{
    const StillClock still;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("lezione.velmora"));
    Form4& form4 = *session->form4;
    session->calibrate(kPositionFor055);
    session->acceptBeta0(QStringLiteral("10000000"));
    form4.Command2_Click();
    saveLessonOrAbort(form4.currentLesson(), file);
    const Path lesson{"lesson", [&] {
                          session->program.openLesson(file);
                          repaint(form4);
                      }};
    // The plot window the active one, as it is when "Apri lezione..." is chosen on it: a
    // window shown by another workload since would leave the lesson for the next activation.
    form4.activateWindow();
    QApplication::processEvents();
    // Opened once before the time, over a second run, so that an open drawn in place of the
    // figure is told from one left for the next activation.
    form4.CALCOLA();
    lesson.run();
    abortUnless(form4.description().entries().size() == 2 && lastRunSteps() > 10'000'000,
                "the lesson was not drawn when it was opened");
    together(state,
             {lesson,
              {"run",
               [&] {
                   form4.CALCOLA();
                   repaint(form4);
               }}},
             {"lesson", "run"});
    session->calibrate(kPositionFor075);
}

// "Salva lezione..." once the file is named (Ctrl+Shift+S): the lesson of the plot taken and
// written whole, over the one before, with ten runs since the last clear: "Cancella e
// riprendi" at BETA0 ten million, then at the defaults an activation and eight presses of
// "Traccia linee di LIVELLO". Beside it, the lesson's text alone, made in memory ("text").
// Counter: the file's size in bytes.
void savingLesson(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("lezione.velmora"));
    Form4& form4 = *session->form4;
    {
        const StillClock still;
        session->acceptBeta0(QStringLiteral("10000000"));
        form4.Command2_Click();
    }
    session->setBeta0(QStringLiteral("170"));
    for (int press = 0; press < 8; ++press)
        levelLinesButton().click();
    const std::vector<LessonDrawing> drawings = form4.currentLesson().drawings;
    abortUnless(std::count_if(drawings.begin(), drawings.end(),
                              [](const LessonDrawing& drawing) {
                                  return std::holds_alternative<RunDrawing>(drawing);
                              }) == 10,
                "the lesson does not hold ten runs");
    together(
        state,
        {{"save", [&] { saveLessonOrAbort(form4.currentLesson(), file); }},
         {"text", [&] { benchmark::DoNotOptimize(writeLesson(form4.currentLesson()).size()); }}},
        {"save", "text"});
    state.counters["bytes"] = double(QFileInfo(file).size());
}

// Ctrl+Z after ten presses of "Traccia linee di LIVELLO" at the defaults, since "Cancella e
// riprendi": the last run undone, the figure cleared and drawn again from the records before
// it, and repainted. Timed by hand, the run redone outside the time. Counters: the worst and
// the median undo.
void undoOfDefaultRun(benchmark::State& state)
{
    Form4& form4 = *session->form4;
    session->acceptBeta0(QStringLiteral("170"));
    form4.Command2_Click();
    for (int press = 0; press < 10; ++press)
        levelLinesButton().click();
    std::vector<double> times;
    for (auto _ : state) {
        const double spent = microsecondsOf([&] {
            form4.undo();
            repaint(form4);
        });
        state.SetIterationTime(spent / 1e6);
        times.push_back(spent);
        form4.redo();
        repaint(form4);
    }
    countWorstAndMedian(state, std::move(times));
}

// Ctrl+Z after a run of ten million steps drawn after a few default runs: "Cancella e
// riprendi" and three presses of "Traccia linee di LIVELLO" at the defaults, then BETA0 at
// ten million and the activation that draws it. The undo ("undo") against drawing the
// figure that remains again from its records, as the undo draws it ("again": the drawing
// cleared, plot::drawAgain of the same records, the repaint), and the same with the pixels
// shown kept aside until it is drawn, as the undo keeps them for "Annulla" ("kept"). Each of
// the three comes after the long run's figure, as an undo after the run finds the drawing:
// "redo", or the whole figure drawn again from its records ("whole", "whole2"). One
// iteration a repetition.
void undoOfLongRun(benchmark::State& state)
{
    const StillClock still;
    Form4& form4 = *session->form4;
    Surface& surface = drawingOf(form4).surface();
    session->acceptBeta0(QStringLiteral("170"));
    form4.Command2_Click();
    for (int press = 0; press < 3; ++press)
        levelLinesButton().click();
    session->setBeta0(QStringLiteral("10000000"));
    abortUnless(lastRunSteps() > 10'000'000, "the long run was not drawn");
    const std::vector<plot::PlotRecord> whole = form4.description().drawn();
    form4.undo();
    abortUnless(lastRunSteps() < 1000, "the undo left the long run");
    const std::vector<plot::PlotRecord> remaining = form4.description().drawn();
    form4.redo();
    const auto drawRecords = [&](const std::vector<plot::PlotRecord>& records) {
        surface.Cls();
        plot::drawAgain(surface, records, [](double, double) { return true; });
        repaint(form4);
    };
    together(state,
             {{"undo",
               [&] {
                   form4.undo();
                   repaint(form4);
               }},
              {"redo",
               [&] {
                   form4.redo();
                   repaint(form4);
               }},
              {"again", [&] { drawRecords(remaining); }},
              {"whole", [&] { drawRecords(whole); }},
              {"kept",
               [&] {
                   const QImage shown = surface.image();
                   drawRecords(remaining);
               }},
              {"whole2", [&] { drawRecords(whole); }}},
             {"undo", "again"});
}

// The repaint of what the plot's drawing shows, magnified or not.
void repaintShown(QWidget& window)
{
    const Surface& shown = drawingOf(window).shown();
    const_cast<Surface&>(shown).markPainted();
    benchmark::DoNotOptimize(shown.image().constBits());
}

// A step of the zoom on the defaults' figure (with level lines), Ctrl++ about the middle
// of the drawing and Ctrl+- back, between 2 and 3 times: the figure drawn again from its
// records for the view, and repainted. Timed by hand. Counters: the worst and the median
// step.
void zoomOfDefaults(benchmark::State& state)
{
    Form4& form4 = *session->form4;
    session->acceptBeta0(QStringLiteral("170"));
    form4.Command2_Click();
    levelLinesButton().click();
    FigureZoom& zoom = form4.zoom();
    const QPointF middle(kArea.width() / 2.0, kArea.height() / 2.0);
    zoom.zoomBy(2, middle);
    std::vector<double> times;
    int way = 1;
    for (auto _ : state) {
        const double spent = microsecondsOf([&] {
            zoom.zoomBy(way, middle);
            repaintShown(form4);
        });
        way = -way;
        state.SetIterationTime(spent / 1e6);
        times.push_back(spent);
    }
    zoom.showWhole();
    countWorstAndMedian(state, std::move(times));
}

// The zoom on workload 3's figure (BETA0 = 10^6, with level lines), to 2 or 3 times about
// the middle, from the figure itself: the picture shown magnified at once ("moved"), then
// the exact one drawn again from the records for the view ("exact"), against the run's own
// drawing ("run": "Traccia linee di LIVELLO" pressed on the figure itself, the run again
// with its level lines). Each repainted.
void zoomOfLongRun(benchmark::State& state)
{
    const StillClock still;
    Form4& form4 = *session->form4;
    session->acceptBeta0(QStringLiteral("1000000"));
    form4.Command2_Click();
    levelLinesButton().click();
    FigureZoom& zoom = form4.zoom();
    const QPointF middle(kArea.width() / 2.0, kArea.height() / 2.0);
    int steps = 2;
    together(state,
             {{"run",
               [&] {
                   levelLinesButton().click();
                   repaint(form4);
               }},
              {"moved",
               [&] {
                   zoom.zoomBy(steps, middle);
                   steps = 5 - steps;
                   abortUnless(zoom.picturePending(), "no moved picture first");
                   repaintShown(form4);
               }},
              {"exact",
               [&] {
                   zoom.finishPicture();
                   repaintShown(form4);
                   zoom.showWhole();
               }}},
             {"exact", "run"});
}

// A move of a slider of "Prova le costanti" (Ctrl+K) over the figure, p between 10 and 10,5:
// the trial drawn again over the figure as the drawing showed it, and repainted. On the
// defaults' figure the run is drawn whole; on workload 3's (BETA0 = 10^6) only its first
// steps, as while a slider moves. Timed by hand. Counters: the worst and the median move.
void trialOfSlider(benchmark::State& state, const char* beta0)
{
    const StillClock still;
    Form4& form4 = *session->form4;
    session->acceptBeta0(QString::fromLatin1(beta0));
    form4.Command2_Click();
    QAction* command = nullptr;
    for (QAction* action : form4.actions())
        if (action->text().startsWith(QStringLiteral("Prova le costanti")))
            command = action;
    abortUnless(command != nullptr, "no command Prova le costanti");
    command->trigger();
    auto* slider = form4.findChild<QScrollBar*>(QStringLiteral("VcSlider"));
    abortUnless(slider != nullptr, "no slider of p");
    std::vector<double> times;
    int way = 1;
    for (auto _ : state) {
        const double spent = microsecondsOf([&] {
            slider->setValue(slider->value() + way);
            repaintShown(form4);
        });
        way = -way;
        state.SetIterationTime(spent / 1e6);
        times.push_back(spent);
    }
    command->trigger();
    countWorstAndMedian(state, std::move(times));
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
BENCHMARK_CAPTURE(constructionOfStep, defaults, false)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(constructionOfStep, levelLines, true)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK(playOfLongRun)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(animationOfDefaults)->Unit(benchmark::kMillisecond);
BENCHMARK(gifOfConstruction)->Unit(benchmark::kMillisecond);
BENCHMARK(lessonOfLongRun)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(savingLesson)->Unit(benchmark::kMillisecond);
BENCHMARK(undoOfDefaultRun)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(undoOfLongRun)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(zoomOfDefaults)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(zoomOfLongRun)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(trialOfSlider, defaults, "170")->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(trialOfSlider, longRun, "1000000")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The bench's settings are its own: a ratio calibrated on this computer would draw the
    // lessons it opens in place of theirs, and the folder of a lesson opened is remembered.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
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
