#pragma once

#include "curves/plot_drawing.h"
#include "surface/zoomed_canvas.h"

#include <QFont>
#include <QSize>
#include <QString>

#include <vector>

class QIODevice;
class QWidget;

namespace velmora {

class ActivationTracker;
class Announcer;

// The construction of a run as an animated GIF: the figure before the run, then frames of
// its dots built up as the play builds them, each with the construction of the dot being
// made, and last the figure after the run. At most kMostFrames frames: a long run's dots
// are taken in even strides, and each frame lasts what its stride lasts at the speed.
struct AnimationRequest {
    std::vector<plot::PlotRecord> before;
    plot::BlendRecord run;
    QSize area; // the drawing's, logical pixels
    qreal devicePixelRatio = 1;
    double stepsPerSecond = 20;
    QFont font;        // the caption's
    bool half = false; // half the drawing's size
    bool transparent = false;
    // The closer look the drawing shows, which the animation shows too.
    ZoomView view;

    static constexpr int kMostFrames = 300;
};

// Writes the animation to device; keepGoing(done, total) between frames, false ending it.
// Empty on success, otherwise why it failed, in Italian.
QString writeAnimation(QIODevice& device, const AnimationRequest& request,
                       const std::function<bool(double, double)>& keepGoing);

// "Esporta animazione...": asks where, at the drawing's size or half of it, on white or
// transparent; writes it under the progress dialog ("Annulla" leaves no file); a failure has
// its message box, a saved file is told through the announcer once the window is active.
void exportAnimation(QWidget* window, ActivationTracker& activation, Announcer& announcer,
                     AnimationRequest request, const QString& name);

} // namespace velmora
