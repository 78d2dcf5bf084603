#pragma once

#include "curves/plot_drawing.h"
#include "explore/plot_description.h"
#include "screen_reader/announcer.h"
#include "surface/surface.h"
#include "surface/zoomed_canvas.h"

#include <QObject>
#include <QPointF>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QEvent;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class QWheelEvent;
class QWidget;

namespace velmora {

class ActivationTracker;
class DrawingArea;

namespace plot {

// The magnifications a zoom goes through, one step at a time, from the drawing itself.
inline constexpr double kZooms[] = {1,  1.5, 2,  3,  4,  6,   8,   12, 16,
                                    24, 32,  48, 64, 96, 128, 192, 256};

// The step of the ladder nearest a magnification.
std::size_t zoomStepOf(double zoom);

// "ingrandimento 4 volte", "ingrandimento 1,5 volte"; the drawing itself: "vista intera".
QString zoomWords(double zoom);

// What the view showed, moved and magnified as the next view shows it, into an image of its
// size (made so if it is not): the picture shown at once while the exact one is drawn.
// Uncovered parts are the background.
void scaledPicture(const QImage& shown, const ZoomView& from, const ZoomView& to, QRgb background,
                   QImage& into);

} // namespace plot

// A closer look at the plot: Ctrl+wheel, Ctrl++ and Ctrl+- magnify about the pointer, or from
// the keyboard about the walked dot (else the middle); Ctrl+0 gives back the drawing itself.
// A drag with the middle button, or with Shift, and Shift+arrows move the view. The figure is
// drawn again from its records for the view, its dots and lines at their own widths; a long
// figure shows the last picture moved and magnified at once, and the exact one when it is
// drawn, under the progress dialog if it takes long. The window's own drawing is never
// touched: the drawing itself is shown again, bit for bit, whenever the view is whole.
class FigureZoom : public QObject {
    Q_OBJECT
public:
    FigureZoom(QWidget& window, ActivationTracker& activation, DrawingArea& drawing,
               Announcer& announcer, const plot::PlotDescription& description);

    // "Ingrandisci", "Riduci" and "Vista intera", with their keys.
    void addCommands(QMenu& menu);

    // By steps of the ladder (negative: smaller), about a point of the drawing in logical
    // pixels; about the walked dot, else the middle, when none is given.
    void zoomBy(int steps, std::optional<QPointF> about = std::nullopt);
    void showWhole();
    // The view moved by a distance in logical pixels: what was there is shown that far on.
    void moveBy(QPointF distance);
    const ZoomView& view() const { return m_view; }
    // Called before the view changes: what is shown over the drawing for one view (a
    // construction played) ends.
    void beforeViewChange(std::function<void()> call) { m_beforeChange = std::move(call); }
    // Called once the view shows another picture: what is drawn over the view for the
    // moment (the constants tried) is drawn again over it.
    void afterViewChange(std::function<void()> call) { m_afterChange = std::move(call); }

    // A long drawing about to be made on the figure: the drawing itself is shown while it
    // grows, and the view comes back when the figure is followed (follow()).
    void showDrawingWhileDrawn(double steps);
    // A magnified view follows the walk: a walked dot that would stand outside it comes to
    // its middle.
    void keepWalkInView();
    // An event on the drawing: true when it was the zoom's.
    bool drawingEvent(QEvent* event);
    // The figure changed (a drawing, an undo, a lesson, another palette): drawn again for
    // the view, if it is not whole; true then.
    bool follow();
    // The exact picture drawn now rather than when its timer comes: what a test waits for.
    void finishPicture();
    bool picturePending() const { return m_exact.isActive(); }

private:
    void showView(const ZoomView& next, bool announce);
    bool drawExact();
    bool drawExact(const std::vector<plot::PlotRecord>& records);
    void pictureChanged();
    bool wheel(const QWheelEvent& event);
    bool key(const QKeyEvent& event);
    bool mouse(QEvent* event);
    QPointF walkedDotShown() const;

    QWidget& m_window;
    ActivationTracker& m_activation;
    DrawingArea& m_drawing;
    Announcer& m_announcer;
    const plot::PlotDescription& m_description;
    ZoomView m_view;
    Surface m_picture;
    Surface m_spare;
    // Where the moved picture is made, kept for the next.
    QImage m_moved;
    // The exact picture, once the moved one has been seen and the wheel has rested.
    QTimer m_exact;
    // A wheel turned by less than a notch at a time, as a touchpad turns it.
    int m_wheelTurned = 0;
    std::optional<QPointF> m_dragFrom;
    std::function<void()> m_beforeChange;
    std::function<void()> m_afterChange;
};

} // namespace velmora
