#pragma once

#include "curves/plot_drawing.h"
#include "surface/surface.h"
#include "surface/zoomed_canvas.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace velmora::plot {

// A blend run made again over the figure as it was before it, on a surface of its own: up
// to any of its drawn dots, each dot and level line as the run drew it, so that a student
// watches the curve being built. The window's own drawing is never touched.
class RunReplay {
public:
    // Asked between the steps of the figure drawn again, with how far it has come; false
    // ends it.
    using KeepGoing = std::function<bool(double done, double total)>;

    // The figure before the run drawn again on a surface of area logical pixels at the
    // ratio, on background, as the view shows it; none when keepGoing ended that.
    static std::optional<RunReplay> make(QSize area, qreal devicePixelRatio, QRgb background,
                                         const std::vector<PlotRecord>& before,
                                         const BlendRecord& run, const KeepGoing& keepGoing,
                                         const ZoomView& view = {});

    const BlendRecord& run() const { return m_run; }
    const ZoomView& view() const { return m_view; }
    // The run's drawn dots, and how many of them the surface shows.
    std::uint64_t dots() const { return m_run.drawn.count(); }
    std::uint64_t shown() const { return m_shown; }
    // The surface shows the figure before the run and its first dots: going back starts
    // again from the figure before the run.
    void showDots(std::uint64_t dots);
    Surface& surface() { return m_surface; }
    // The figure before the run, as the replay began.
    const QImage& before() const { return m_before; }

private:
    RunReplay(Surface surface, BlendRecord run, const ZoomView& view);
    // The steps from where the surface stands up to the dot count given.
    void drawOn(std::uint64_t dots);

    Surface m_surface;
    BlendRecord m_run;
    ZoomView m_view;
    QImage m_before;
    DrawingState m_beforeState;
    std::uint64_t m_shown = 0;
    // Where the run is taken up next, and its colour index there.
    BlendResume m_next;
    std::int16_t m_colour;
};

} // namespace velmora::plot
