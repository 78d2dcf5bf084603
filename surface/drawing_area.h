#pragma once

#include "surface/overlay.h"
#include "surface/surface.h"
#include "surface/zoomed_canvas.h"

#include <QAccessibleWidget>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

namespace velmora {

// The part of a window that shows its drawing surface: it covers the whole client area
// beneath the window's controls and repaints from the backing image.
class DrawingArea : public QWidget {
    Q_OBJECT
public:
    explicit DrawingArea(QWidget* window);

    Surface& surface() { return m_surface; }
    const Surface& surface() const { return m_surface; }

    // Makes the drawing a graphic that the keyboard reaches and a screen reader names, and
    // describes with what the window says it shows (a saved file carries it too), asked for
    // only when it is read. Where the whole would be long to listen to, spoken is what a
    // screen reader hears each time the drawing gets the focus instead. descriptionChanged()
    // lets the screen reader know it has changed.
    void describeAs(const QString& name, std::function<QString()> description,
                    std::function<QString()> spoken = {});
    bool isDescribed() const { return static_cast<bool>(m_description); }
    QString description() const { return m_description ? m_description() : QString(); }
    QString spokenDescription() const { return m_spoken ? m_spoken() : description(); }
    void descriptionChanged();

    // A ring round one position of the user scale, for those who watch a blind classmate
    // explore the curve. It is painted over the drawing and is never part of the image.
    void showMarker(float x, float y);
    // The ring, and the overlay with it.
    void clearMarker();
    // Where the ring stands, in user units.
    std::optional<QPointF> marker() const { return m_marker; }

    // How a point is made, shown over the drawing like the ring and never part of the image.
    void showOverlay(Overlay overlay);
    void clearOverlay();
    const std::optional<Overlay>& overlay() const { return m_overlay; }

    // Shows the pixels of another surface in place of its own, which stays as it is: a
    // drawing made again on a copy of the figure. None: its own again. One at a time: when
    // another surface takes the place of one shown, what showed it is told it has ended
    // (ended) first, so that it lets its surface go as when it ends by itself.
    void showInstead(Surface* other, std::function<void()> ended = {});
    const Surface& shown() const { return const_cast<DrawingArea*>(this)->shownSurface(); }

    // A closer look: the drawing drawn again for a view, on a surface of the caller's, shown
    // in place of its own (a stand-in above still goes over it); the marker and the overlay
    // follow the view. The whole view and none: the drawing itself again.
    void showView(const ZoomView& view, Surface* picture);
    const ZoomView& view() const { return m_view; }
    // What the view shows of the figure, whatever stands in over it: the drawing itself, or
    // its closer look.
    const Surface& viewed() const { return m_viewPicture ? *m_viewPicture : m_surface; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // A drawing the keyboard reaches shows that it has the focus: a frame round its edge,
    // painted over the drawing like the marker, never part of the image.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followWindow();
    // The stand-in, else the closer look, else the drawing itself.
    Surface& shownSurface()
    {
        return m_standIn ? *m_standIn : m_viewPicture ? *m_viewPicture : m_surface;
    }
    // The marker's place on the widget, and the part of it the ring covers.
    QPointF markerCentre() const;
    QRect markerRect() const;
    QRect overlayArea() const;
    // The overlay's positions where the view shows them.
    Overlay viewedOverlay() const;
    void updateFocusFrame();

    Surface m_surface;
    std::function<QString()> m_description;
    std::function<QString()> m_spoken;
    std::optional<QPointF> m_marker;
    std::optional<Overlay> m_overlay;
    Surface* m_standIn = nullptr;
    std::function<void()> m_standInEnded;
    ZoomView m_view;
    Surface* m_viewPicture = nullptr;
};

// What a screen reader finds of a drawing area: a graphic once it is described, else the
// bare area behind the controls.
class DrawingAreaAccessible : public QAccessibleWidget {
public:
    explicit DrawingAreaAccessible(DrawingArea* area);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
};

} // namespace velmora
