#pragma once

#include "curves/curves.h"
#include "curves/plot_drawing.h"
#include "palette/palette.h"
#include "surface/surface.h"
#include "surface/zoomed_canvas.h"

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace velmora::plot {

// The steps of a run a trial draws while a slider moves; the rest waits until it rests.
inline constexpr std::uint64_t kStepsWhileMoving = 100'000;

// The eight values of a trial in the panel's order: VALa, VALb, VALc, ALFA0, ALFA1, ALFAn,
// then O' (OX, OY); each as a number and as the text that gives it.
struct TrialValues {
    std::array<double, 8> numbers{};
    std::array<QString, 8> texts;

    BlendConstants constants() const;
};

// What a trial is drawn in besides its constants, as the next activation would draw: the
// calibrated ratio, the colour index its curves take, the palette, and whether its run has
// level lines.
struct TrialLook {
    double incr = 0;
    std::int16_t colourIndex = 0;
    Colours colours = Colours::Standard;
    bool levelLines = false;
};

// The entry puts the colour index back to the first colours outside 0 to 6 before the
// plot draws the constants it read.
std::int16_t colourAfterEntry(std::int16_t index);

// The constants tried over the figure: the figure as the drawing showed it, kept once, and
// over it the ellipse, the parabola and the blend run of the constants as they stand, in the
// colours the next activation would give them, through the drawing's view. The axes are not
// drawn again. The window's own drawing is never touched: the trial lives on a surface of
// its own, which the drawing shows in place of the figure.
class TrialPicture {
public:
    // Asked between the steps of a run drawn to its end, with how far it has come; false
    // ends it there.
    using KeepGoing = std::function<bool(double done, double total)>;

    // The figure as shown keeps: its pixels, its area, its background and its pens.
    explicit TrialPicture(const Surface& shown);
    // The figure shown now becomes the base: after a drawing, an undo, a new window size.
    void takeBase(const Surface& shown);

    // The base again, then the curves and the run, whose steps stop after most of them
    // (none: all of them).
    void draw(const BlendConstants& constants, const TrialLook& look, const ZoomView& view,
              std::optional<std::uint64_t> most);
    // The rest of a partial run; false when keepGoing ended it, still partial.
    bool complete(const KeepGoing& keepGoing);

    bool partial() const { return !m_runEnded; }
    // The steps of the run drawn so far, and all the steps it has: BETA0 + 1 for a whole
    // BETA0, none below 0.
    std::uint64_t stepsDrawn() const { return m_steps; }
    std::uint64_t stepsOfRun() const;

    Surface& surface() { return m_surface; }
    const QImage& base() const { return m_base; }

private:
    // The run's steps from where it stands, up to the step count given (none: to its end).
    void drawRunOn(std::optional<std::uint64_t> upTo, const KeepGoing& keepGoing);

    Surface m_surface;
    QImage m_base;
    DrawingState m_baseState;
    BlendConstants m_constants;
    PlotFrame m_frame;
    TrialLook m_look;
    ZoomView m_view;
    // Where the run is taken up next, and its colour index there.
    BlendResume m_next;
    std::int16_t m_colour = 0;
    std::uint64_t m_steps = 0;
    bool m_runEnded = true;
};

} // namespace velmora::plot
