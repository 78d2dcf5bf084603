#include "trial/trial_picture.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace velmora::plot {

BlendConstants TrialValues::constants() const
{
    const std::array<double, 8>& n = numbers;
    return {n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], degreeFactor()};
}

std::int16_t colourAfterEntry(std::int16_t index)
{
    return index < 0 || index > 6 ? std::int16_t{0} : index;
}

TrialPicture::TrialPicture(const Surface& shown)
{
    takeBase(shown);
}

void TrialPicture::takeBase(const Surface& shown)
{
    m_base = shown.image();
    const qreal ratio = shown.devicePixelRatio();
    // The surface is the one the drawing shows, and is resized in place. A backing image
    // only grows, so the figure's may be larger than its area: this one grows to hold it
    // all before it takes the figure's area.
    const QSize whole(qCeil(m_base.width() / ratio), qCeil(m_base.height() / ratio));
    m_surface.setBackground(shown.background());
    m_surface.resizeArea(whole.expandedTo(shown.areaSize()), ratio);
    m_surface.resizeArea(shown.areaSize(), ratio);
    m_baseState = shown.drawingState();
    m_surface.restore(m_base);
    m_surface.begin(m_baseState);
}

void TrialPicture::draw(const BlendConstants& constants, const TrialLook& look,
                        const ZoomView& view, std::optional<std::uint64_t> most)
{
    m_surface.restore(m_base);
    m_surface.begin(m_baseState);
    m_constants = constants;
    m_look = look;
    m_view = view;
    ZoomedCanvas<Surface> canvas(m_surface, view);
    // The scale and pen an activation's axes leave, without the axes: the figure has them.
    canvas.ScaleMode(DrawingState::kCentimetreMode);
    canvas.ScaleWidth(kScaleWidth);
    canvas.ScaleHeight(heightFor(canvas.ScaleWidth(), look.incr));
    canvas.DrawWidth(1);
    canvas.DrawStyle(DrawingState::kDotted);
    m_frame = PlotFrame::forScale(canvas.ScaleWidth(), canvas.ScaleHeight());
    drawCurves(canvas,
               {constants.Va, constants.Vb, constants.Vc, constants.OX, constants.OY, constants.P1},
               m_frame, look.colourIndex, look.colours);
    // CALCOLA moves the index on before its run, which wraps it as it goes.
    m_colour = static_cast<std::int16_t>(static_cast<int>(look.colourIndex) + 1);
    m_next = {};
    m_steps = 0;
    m_runEnded = false;
    drawRunOn(most, {});
}

bool TrialPicture::complete(const KeepGoing& keepGoing)
{
    if (!m_runEnded)
        drawRunOn(std::nullopt, keepGoing);
    return m_runEnded;
}

std::uint64_t TrialPicture::stepsOfRun() const
{
    // The run's counter stops growing at 2^53, where adding 1 no longer moves it.
    constexpr double kLastCount = 9007199254740992.0;
    const double beta0 = m_constants.AF0;
    if (!(beta0 >= 0))
        return 0;
    return static_cast<std::uint64_t>(std::min(std::floor(beta0), kLastCount)) + 1;
}

void TrialPicture::drawRunOn(std::optional<std::uint64_t> upTo, const KeepGoing& keepGoing)
{
    const double total = static_cast<double>(stepsOfRun());
    std::uint64_t steps = m_steps;
    std::uint64_t dots = m_next.dotsBefore;
    std::optional<double> stoppedAt;
    const auto visit = [&](const BlendStep& step) {
        if ((upTo && steps >= *upTo) || (keepGoing && !keepGoing(step.k, total))) {
            stoppedAt = step.k;
            return false;
        }
        ++steps;
        if (step.end == StepEnd::Drawn)
            ++dots;
        return true;
    };
    ZoomedCanvas<Surface> canvas(m_surface, m_view);
    drawBlendRunFrom(canvas, m_constants, m_frame, m_look.levelLines, m_colour, m_next, visit,
                     m_look.colours);
    m_steps = steps;
    m_runEnded = !stoppedAt;
    m_next = {stoppedAt.value_or(0), dots};
}

} // namespace velmora::plot
