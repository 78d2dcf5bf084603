#pragma once

#include "surface/user_scale.h"
#include "surface/zoomed_canvas.h"

#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

class QFont;
class QPainter;

namespace velmora {

// What is shown over a drawing and is never part of it: how one point of a curve is made
// from two others. Two points marked (a square and a diamond), the segment between them,
// the point made on it ringed, and a short caption in a bottom corner of the drawing. The
// positions are in the drawing's user units, mapped through its scale as its dots are.
struct Overlay {
    QPointF from;    // the ellipse's point
    QPointF to;      // the parabola's point; a NaN coordinate leaves it and the segment out
    QPointF made;    // the point made between them; a NaN coordinate leaves it out
    QString caption; // empty: none
};

// The overlay's positions where a view of the drawing shows them, in the same units.
Overlay inView(Overlay overlay, const ZoomView& view, const UserScale& scale);

// Where an overlay lies on a drawing of size logical pixels at the device pixel ratio dpr,
// painted with font: its marks and its caption, for a repaint of just that.
QRect overlayRect(const Overlay& overlay, const UserScale& scale, qreal dpr, QSize size,
                  const QFont& font);

// Paints the overlay in black and white alone, without smoothing, so that it shows on any
// colour of the drawing and a file of few colours holds it exactly; the caption's letters
// too when exact is set, else smoothed for the screen.
void paintOverlay(QPainter& painter, const Overlay& overlay, const UserScale& scale, qreal dpr,
                  QSize size, bool exact);

} // namespace velmora
