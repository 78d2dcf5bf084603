/*
 * Draws the figure before a run once, keeps its image, and then draws the run over it up to a
 * wanted dot count. A higher count goes on from m_next, while a lower one restores the image and
 * draws the run from its start. The surface, m_shown, m_next and m_colour describe one moment of
 * the run and must change together.
 */
#include "construction/run_replay.h"

#include <utility>

namespace velmora::plot {

std::optional<RunReplay> RunReplay::make(QSize area, qreal devicePixelRatio, QRgb background,
                                         const std::vector<PlotRecord>& before,
                                         const BlendRecord& run, const KeepGoing& keepGoing,
                                         const ZoomView& view)
{
    Surface surface(area, devicePixelRatio);
    surface.setBackground(background);
    // The drawing itself is drawn straight onto the surface, as the window drew it.
    const bool drawn = view.whole() ? drawAgain(surface, before, keepGoing) : [&] {
        ZoomedCanvas<Surface> zoomed(surface, view);
        return drawAgain(zoomed, before, keepGoing);
    }();
    if (!drawn)
        return std::nullopt;
    return RunReplay(std::move(surface), run, view);
}

// The parameter run is already moved from when m_colour is set, so the colour is read from m_run,
// which is declared earlier.
RunReplay::RunReplay(Surface surface, BlendRecord run, const ZoomView& view)
    : m_surface(std::move(surface)), m_run(std::move(run)), m_view(view),
      m_colour(m_run.firstColour)
{
    m_surface.begin(m_run.state);
    m_beforeState = m_surface.drawingState();
    m_before = m_surface.image();
}

void RunReplay::showDots(std::uint64_t dots)
{
    dots = std::min(dots, this->dots());
    if (dots < m_shown) {
        m_surface.restore(m_before);
        m_surface.begin(m_run.state);
        m_shown = 0;
        m_next = {};
        m_colour = m_run.firstColour;
    }
    if (dots > m_shown)
        drawOn(dots);
}

void RunReplay::drawOn(std::uint64_t dots)
{
    const double steps = static_cast<double>(m_run.steps);
    std::uint64_t drawn = m_shown;
    // Stays at steps when no further dot is met, which leaves no step to resume.
    double stoppedAt = steps;
    const auto visit = [&](const BlendStep& step) {
        if (step.k >= steps)
            return false;
        if (step.end == StepEnd::Drawn) {
            // Stops at the first dot past the count, not on the last wanted one: with dots at
            // steps 0, 1 and 4, showing 2 stops at 4, and the next call starts there.
            if (drawn == dots) {
                stoppedAt = step.k;
                return false;
            }
            ++drawn;
        }
        return true;
    };
    if (m_view.whole()) {
        drawBlendRunFrom(m_surface, m_run.constants, m_run.frame, m_run.levelLines, m_colour,
                         m_next, visit, m_run.colours);
    } else {
        ZoomedCanvas<Surface> zoomed(m_surface, m_view);
        drawBlendRunFrom(zoomed, m_run.constants, m_run.frame, m_run.levelLines, m_colour, m_next,
                         visit, m_run.colours);
    }
    m_shown = drawn;
    m_next = {stoppedAt, drawn};
}

} // namespace velmora::plot
