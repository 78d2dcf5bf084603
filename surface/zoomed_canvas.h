#pragma once

#include "surface/canvas.h"
#include "surface/drawing_state.h"
#include "surface/user_scale.h"

#include <QPointF>
#include <QRgb>

namespace velmora {

// A closer look at a drawing: its device pixels magnified zoom times, with the pixel origin
// of the whole drawing at the view's top-left corner. Whole, it is the drawing itself.
struct ZoomView {
    double zoom = 1;
    QPointF origin; // device pixels of the whole drawing

    bool whole() const { return zoom == 1 && origin.isNull(); }
    // A device pixel of the whole drawing to where the view shows it, and back.
    QPointF toView(QPointF whole) const { return (whole - origin) * zoom; }
    QPointF fromView(QPointF shown) const { return shown / zoom + origin; }
    // The view magnified by factor about a point it shows, which stays where it is.
    ZoomView zoomedAbout(QPointF shown, double factor) const
    {
        const QPointF under = fromView(shown);
        ZoomView next{zoom * factor, {}};
        next.origin = under - shown / next.zoom;
        return next;
    }
    // The view moved by a distance in its own device pixels.
    ZoomView movedBy(QPointF shown) const { return {zoom, origin - shown / zoom}; }
    // A position in a scale's user units moved to where the view shows it, in the same
    // units: what a canvas drawn on through the view is handed, and a mark over the drawing
    // placed as a dot there.
    QPointF inView(QPointF user, const UserScale& scale) const
    {
        return {viewed(user.x(), origin.x() / scale.xFactor(), zoom),
                viewed(user.y(), origin.y() / scale.yFactor(), zoom)};
    }
    static float viewed(double position, double originInUnits, double zoom)
    {
        return toSingle((position - originInUnits) * zoom);
    }
    friend bool operator==(const ZoomView&, const ZoomView&) = default;
};

// A canvas drawn on through a view: every position is moved to where the view shows it,
// in the user units of the canvas's own scale, which then maps it to its pixels as it maps
// any. Pens and styles pass untouched, so a dot keeps its own width at any magnification.
// The canvas's drawing code is the same; only a drawing drawn again for a view pays for it.
template <Canvas C> class ZoomedCanvas {
public:
    ZoomedCanvas(C& canvas, ZoomView view) : m_canvas(canvas), m_view(view) { follow(); }

    void ScaleMode(int mode)
    {
        m_canvas.ScaleMode(mode);
        follow();
    }
    void ScaleWidth(float width)
    {
        m_canvas.ScaleWidth(width);
        follow();
    }
    void ScaleHeight(float height)
    {
        m_canvas.ScaleHeight(height);
        follow();
    }
    float ScaleWidth() const { return m_canvas.ScaleWidth(); }
    float ScaleHeight() const { return m_canvas.ScaleHeight(); }
    const UserScale& scale() const { return m_canvas.scale(); }
    void DrawWidth(int width) { m_canvas.DrawWidth(width); }
    void DrawStyle(int style) { m_canvas.DrawStyle(style); }
    void PSet(float x, float y, QRgb colour) { m_canvas.PSet(viewX(x), viewY(y), colour); }
    void Line(float x1, float y1, float x2, float y2, QRgb colour)
    {
        m_canvas.Line(viewX(x1), viewY(y1), viewX(x2), viewY(y2), colour);
    }
    void Line(float x1, float y1, float x2, float y2)
    {
        m_canvas.Line(viewX(x1), viewY(y1), viewX(x2), viewY(y2));
    }
    void begin(const DrawingState& state) requires RedrawCanvas<C>
    {
        m_canvas.begin(state);
        follow();
    }

    const ZoomView& view() const { return m_view; }

private:
    // The view's origin in the user units of the scale just set.
    void follow()
    {
        const UserScale& scale = m_canvas.scale();
        m_originX = m_view.origin.x() / scale.xFactor();
        m_originY = m_view.origin.y() / scale.yFactor();
    }
    float viewX(float x) const { return ZoomView::viewed(x, m_originX, m_view.zoom); }
    float viewY(float y) const { return ZoomView::viewed(y, m_originY, m_view.zoom); }

    C& m_canvas;
    ZoomView m_view;
    double m_originX = 0;
    double m_originY = 0;
};

} // namespace velmora
