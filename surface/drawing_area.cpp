/*
 * Shows a drawing surface behind a window's controls and keeps it at the window's size. Painting
 * copies the exposed part of one surface's image, chosen by shownSurface(), then lays ring,
 * overlay and focus frame on top, so none of these enters the image. A surface's changed callback
 * schedules a repaint; switching surfaces moves that callback along. Ring and overlay are kept in
 * user units and mapped again through the current view and scale each time they are needed.
 */
#include "surface/drawing_area.h"

#include <QAccessible>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <cmath>
#include <utility>

namespace velmora {

namespace {

// The ring round an explored dot, in logical pixels: wide enough to stand out from the
// thick dots of the curve, drawn white on black so that it shows on any colour.
constexpr qreal kMarkerRadius = 7;
constexpr qreal kMarkerPen = 2;
// The focus frame along the drawing's edge, in logical pixels: in the colour the style
// marks a selection with, thick enough to be seen at a glance from the back of a class.
constexpr int kFocusFrame = 3;

} // namespace

DrawingArea::DrawingArea(QWidget* window) : QWidget(window)
{
    // Qt then skips erasing the background, so the image drawn in paintEvent has to cover the
    // exposed part.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_surface.setBackground(window->palette().color(QPalette::Window).rgb());
    m_surface.setChangedCallback([this] { update(); });
    window->installEventFilter(this);
    lower();
    followWindow();
}

void DrawingArea::describeAs(const QString& name, std::function<QString()> description,
                             std::function<QString()> spoken)
{
    m_description = std::move(description);
    m_spoken = std::move(spoken);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(name);
}

void DrawingArea::descriptionChanged()
{
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

void DrawingArea::followWindow()
{
    const QWidget* window = parentWidget();
    setGeometry(window->rect());
    m_surface.resizeArea(window->size(), window->devicePixelRatioF());
}

// Passes on the base class's answer rather than true, so the window still handles its own resize
// and show.
bool DrawingArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::ScreenChangeInternal ||
         event->type() == QEvent::Show))
        followWindow();
    return QWidget::eventFilter(watched, event);
}

void DrawingArea::showMarker(float x, float y)
{
    // The old ring's place must be marked for repainting first: markerRect() works from m_marker,
    // which is about to change.
    if (m_marker)
        update(markerRect());
    m_marker = QPointF(x, y);
    update(markerRect());
}

// The overlay goes even when there is no ring. Both are marked for repainting before their reset,
// since the rectangles are computed from the values being dropped.
void DrawingArea::clearMarker()
{
    clearOverlay();
    if (!m_marker)
        return;
    update(markerRect());
    m_marker.reset();
}

void DrawingArea::showOverlay(Overlay overlay)
{
    if (m_overlay)
        update(overlayArea());
    m_overlay = std::move(overlay);
    update(overlayArea());
}

void DrawingArea::clearOverlay()
{
    if (!m_overlay)
        return;
    update(overlayArea());
    m_overlay.reset();
}

// Needs an overlay to be set, as viewedOverlay() dereferences m_overlay unchecked.
QRect DrawingArea::overlayArea() const
{
    const Surface& s = shown();
    return overlayRect(viewedOverlay(), s.scale(), s.devicePixelRatio(), size(), font());
}

// The ended callback is taken out of its member before it runs, so if it calls
// showInstead(nullptr) in turn it isn't called twice. m_standIn is then read afresh, as that call
// may have cleared it. Passing null drops the callback without calling it.
void DrawingArea::showInstead(Surface* other, std::function<void()> ended)
{
    if (other == m_standIn)
        return;
    // The one shown before ends first, and lets its surface go itself.
    if (other)
        if (std::function<void()> before = std::exchange(m_standInEnded, {}); before && m_standIn)
            before();
    m_standInEnded = other ? std::move(ended) : std::function<void()>();
    if (m_standIn)
        m_standIn->setChangedCallback({});
    m_standIn = other;
    if (m_standIn)
        m_standIn->setChangedCallback([this] { update(); });
    update();
}

void DrawingArea::showView(const ZoomView& view, Surface* picture)
{
    if (m_viewPicture && m_viewPicture != picture)
        m_viewPicture->setChangedCallback({});
    m_view = view;
    m_viewPicture = view.whole() ? nullptr : picture;
    if (m_viewPicture)
        m_viewPicture->setChangedCallback([this] { update(); });
    // The whole widget, because ring and overlay move with the view and their old places are not
    // tracked.
    update();
}

Overlay DrawingArea::viewedOverlay() const
{
    return inView(*m_overlay, m_view, shown().scale());
}

QPointF DrawingArea::markerCentre() const
{
    // Through the scale to device pixels, then to the widget's logical pixels; the centre
    // of the pixel the position falls in, as a dot is drawn.
    const UserScale& scale = shown().scale();
    const qreal dpr = shown().devicePixelRatio();
    const QPointF at = m_view.whole() ? *m_marker : m_view.inView(*m_marker, scale);
    // For example, at a ratio of 2 a position at 101.3 device pixels goes to the pixel centre
    // 101.5, which is 50.75 logical pixels.
    const double px = std::floor(at.x() * scale.xFactor()) + 0.5;
    const double py = std::floor(at.y() * scale.yFactor()) + 0.5;
    return {px / dpr, py / dpr};
}

QRect DrawingArea::markerRect() const
{
    // 7 + 4 + 1 = 12, while the black pen, 6 wide, paints out to 7 + 3 = 10: the rest leaves room
    // for smoothed edges.
    const qreal reach = kMarkerRadius + 2 * kMarkerPen + 1;
    const QPointF centre = markerCentre();
    return QRectF(centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach).toAlignedRect();
}

void DrawingArea::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    updateFocusFrame();
}

void DrawingArea::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    updateFocusFrame();
}

// Only the frame's strip is repainted; its shape must match the one paintEvent fills.
void DrawingArea::updateFocusFrame()
{
    const QRect all = rect();
    const QRect inside = all.adjusted(kFocusFrame, kFocusFrame, -kFocusFrame, -kFocusFrame);
    update(QRegion(all).subtracted(inside));
}

void DrawingArea::paintEvent(QPaintEvent* event)
{
    Surface& surface = shownSurface();
    surface.markPainted();
    QPainter painter(this);
    const QImage& image = surface.image();
    const qreal dpr = surface.devicePixelRatio();
    const QRectF target = event->rect();
    // The image is in device pixels: at a ratio of 1.5, an exposed rectangle at 10, 20 of 100 by
    // 50 reads from 15, 30, 150 by 75.
    const QRectF source(target.x() * dpr, target.y() * dpr, target.width() * dpr,
                        target.height() * dpr);
    painter.drawImage(target, image, source);
    if (m_marker) {
        const QPointF centre = markerCentre();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        // Black 6 wide under white 2 wide leaves 2 pixels of black on either side of the white.
        painter.setPen(QPen(Qt::black, 2 * kMarkerPen + 2));
        painter.drawEllipse(centre, kMarkerRadius, kMarkerRadius);
        painter.setPen(QPen(Qt::white, kMarkerPen));
        painter.drawEllipse(centre, kMarkerRadius, kMarkerRadius);
    }
    if (m_overlay)
        paintOverlay(painter, viewedOverlay(), surface.scale(), dpr, size(), false);
    if (hasFocus()) {
        const QRect all = rect();
        const QRect inside = all.adjusted(kFocusFrame, kFocusFrame, -kFocusFrame, -kFocusFrame);
        // The clip keeps the fill off the drawing. It stays set on the painter, so anything
        // painted after it would be cut to the frame.
        painter.setClipRegion(QRegion(all).subtracted(inside));
        painter.fillRect(all, palette().color(QPalette::Highlight));
    }
}

DrawingAreaAccessible::DrawingAreaAccessible(DrawingArea* area) : QAccessibleWidget(area) {}

QAccessible::Role DrawingAreaAccessible::role() const
{
    return static_cast<const DrawingArea*>(widget())->isDescribed() ? QAccessible::Graphic
                                                                    : QAccessible::Client;
}

// Only the description is replaced, with the spoken text if there is one; the name set in
// describeAs() still comes from the base class.
QString DrawingAreaAccessible::text(QAccessible::Text t) const
{
    const auto* area = static_cast<const DrawingArea*>(widget());
    if (t == QAccessible::Description && area->isDescribed())
        return area->spokenDescription();
    return QAccessibleWidget::text(t);
}

} // namespace velmora
