#include "plot/figure_zoom.h"

#include "explore/spoken_numbers.h"
#include "shell/long_run.h"
#include "surface/drawing_area.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>
#include <iterator>

namespace velmora {

namespace plot {

std::size_t zoomStepOf(double zoom)
{
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < std::size(kZooms); ++i)
        if (std::abs(std::log(kZooms[i] / zoom)) < std::abs(std::log(kZooms[nearest] / zoom)))
            nearest = i;
    return nearest;
}

QString zoomWords(double zoom)
{
    if (zoom == 1)
        return QStringLiteral("vista intera");
    return QStringLiteral("ingrandimento %1 volte").arg(spoken::number(zoom));
}

void scaledPicture(const QImage& shown, const ZoomView& from, const ZoomView& to, QRgb background,
                   QImage& into)
{
    // A pixel the old view showed at s is where the whole drawing has s / from.zoom +
    // from.origin, which the new view shows at (that - to.origin) * to.zoom.
    if (into.size() != shown.size() || into.format() != shown.format())
        into = QImage(shown.size(), shown.format());
    into.fill(background);
    const double factor = to.zoom / from.zoom;
    const QPointF shift = (from.origin - to.origin) * to.zoom;
    QPainter painter(&into);
    painter.setTransform(QTransform(factor, 0, 0, factor, shift.x(), shift.y()));
    painter.drawImage(QPointF(0, 0), shown);
}

} // namespace plot

namespace {

// Figures of more steps than this are drawn again for a view after the moved picture is
// shown, rather than at once.
constexpr double kStepsDrawnAtOnce = 2e5;
// How long the wheel rests before the exact picture is drawn.
constexpr int kRestMs = 120;

} // namespace

FigureZoom::FigureZoom(QWidget& window, ActivationTracker& activation, DrawingArea& drawing,
                       Announcer& announcer, const plot::PlotDescription& description)
    : m_window(window), m_activation(activation), m_drawing(drawing), m_announcer(announcer),
      m_description(description)
{
    m_exact.setSingleShot(true);
    m_exact.setInterval(kRestMs);
    connect(&m_exact, &QTimer::timeout, this, [this] { drawExact(); });
}

void FigureZoom::addCommands(QMenu& menu)
{
    // Window shortcuts, so that they work whichever control has the focus; Ctrl+= is Ctrl++
    // on the key that bears both.
    auto* in = new QAction(QStringLiteral("Ingrandisci"), &m_window);
    in->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    auto* out = new QAction(QStringLiteral("Riduci"), &m_window);
    out->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    auto* whole = new QAction(QStringLiteral("Vista intera"), &m_window);
    whole->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    for (QAction* action : {in, out, whole})
        action->setShortcutContext(Qt::WindowShortcut);
    m_window.addActions({in, out, whole});
    menu.addSeparator();
    menu.addActions({in, out, whole});
    connect(in, &QAction::triggered, this, [this] { zoomBy(1); });
    connect(out, &QAction::triggered, this, [this] { zoomBy(-1); });
    connect(whole, &QAction::triggered, this, [this] { showWhole(); });
}

QPointF FigureZoom::walkedDotShown() const
{
    const Surface& own = m_drawing.surface();
    const qreal dpr = own.devicePixelRatio();
    if (const std::optional<QPointF> marker = m_drawing.marker()) {
        const UserScale& scale = own.scale();
        const QPointF whole(marker->x() * scale.xFactor(), marker->y() * scale.yFactor());
        return m_view.toView(whole) / dpr;
    }
    return QPointF(m_drawing.width(), m_drawing.height()) / 2;
}

void FigureZoom::zoomBy(int steps, std::optional<QPointF> about)
{
    const auto last = static_cast<int>(std::size(plot::kZooms)) - 1;
    const int step = std::clamp(static_cast<int>(plot::zoomStepOf(m_view.zoom)) + steps, 0, last);
    const double zoom = plot::kZooms[step];
    if (zoom == m_view.zoom)
        return m_announcer.announce(plot::zoomWords(zoom));
    // Back to no magnification is back to the drawing itself.
    if (zoom == 1)
        return showWhole();
    const qreal dpr = m_drawing.surface().devicePixelRatio();
    const QPointF centre = about.value_or(walkedDotShown()) * dpr;
    showView(m_view.zoomedAbout(centre, zoom / m_view.zoom), true);
}

void FigureZoom::showWhole()
{
    showView(ZoomView{}, true);
}

void FigureZoom::moveBy(QPointF distance)
{
    showView(m_view.movedBy(distance * m_drawing.surface().devicePixelRatio()), false);
}

void FigureZoom::showView(const ZoomView& next, bool announce)
{
    if (m_beforeChange)
        m_beforeChange();
    const ZoomView from = m_view;
    m_view = next;
    m_exact.stop();
    if (announce && (next.zoom != from.zoom || next.whole() != from.whole()))
        m_announcer.announce(plot::zoomWords(next.zoom));
    if (next.whole()) {
        m_drawing.showView(next, nullptr);
        return pictureChanged();
    }
    std::vector<plot::PlotRecord> records = m_description.drawn();
    if (plot::stepsOf(records) <= kStepsDrawnAtOnce) {
        drawExact(records);
        return;
    }
    // A long figure: what was shown, moved and magnified, at once; the exact picture once the
    // wheel or the drag has rested.
    const Surface& own = m_drawing.surface();
    plot::scaledPicture(m_drawing.viewed().image(), from, next, own.background(), m_moved);
    if (m_picture.areaSize() != own.areaSize() ||
        m_picture.devicePixelRatio() != own.devicePixelRatio())
        m_picture = Surface(own.areaSize(), own.devicePixelRatio());
    m_picture.restore(m_moved);
    m_drawing.showView(next, &m_picture);
    m_exact.start();
    pictureChanged();
}

void FigureZoom::pictureChanged()
{
    if (m_afterChange)
        m_afterChange();
}

bool FigureZoom::drawExact()
{
    return drawExact(m_description.drawn());
}

bool FigureZoom::drawExact(const std::vector<plot::PlotRecord>& records)
{
    m_exact.stop();
    // Drawn on the spare surface while the picture shown stays, then the two change places:
    // neither is made anew at each look.
    const Surface& own = m_drawing.surface();
    if (m_spare.areaSize() != own.areaSize() ||
        m_spare.devicePixelRatio() != own.devicePixelRatio())
        m_spare = Surface(own.areaSize(), own.devicePixelRatio());
    m_spare.setBackground(own.background());
    m_spare.Cls();
    {
        LongRun run(&m_window, m_activation);
        const bool drawn =
            plot::drawViewAgain(m_spare, m_view, records, [&](double done, double total) {
                return run.keepGoing(done, total);
            });
        // Cancelled: the moved picture stays, until the next look.
        if (!drawn)
            return false;
    }
    std::swap(m_picture, m_spare);
    m_spare.setChangedCallback({});
    m_drawing.showView(m_view, &m_picture);
    pictureChanged();
    return true;
}

void FigureZoom::showDrawingWhileDrawn(double steps)
{
    // A short drawing is drawn again for the view before anyone sees it grow.
    if (!m_view.whole() && steps > kStepsDrawnAtOnce)
        m_drawing.showView(ZoomView{}, nullptr);
}

void FigureZoom::keepWalkInView()
{
    if (m_view.whole() || !m_drawing.marker())
        return;
    // A tenth of the drawing from its edges is still outside: the ring would be cut there.
    const QRectF inside = QRectF(m_drawing.rect())
                              .adjusted(m_drawing.width() / 10.0, m_drawing.height() / 10.0,
                                        -m_drawing.width() / 10.0, -m_drawing.height() / 10.0);
    const QPointF at = walkedDotShown();
    if (!inside.contains(at))
        moveBy(QRectF(m_drawing.rect()).center() - at);
}

bool FigureZoom::follow()
{
    if (m_view.whole())
        return false;
    drawExact();
    return true;
}

void FigureZoom::finishPicture()
{
    if (m_exact.isActive())
        drawExact();
}

bool FigureZoom::drawingEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Wheel:
        return wheel(*static_cast<QWheelEvent*>(event));
    case QEvent::KeyPress:
        return key(*static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return mouse(event);
    case QEvent::Resize:
        // The drawing's own surface takes its new size after the widget does: the view is
        // drawn again once it has.
        if (!m_view.whole())
            QMetaObject::invokeMethod(
                this, [this] { follow(); }, Qt::QueuedConnection);
        return false;
    default:
        return false;
    }
}

bool FigureZoom::wheel(const QWheelEvent& event)
{
    if (!(event.modifiers() & Qt::ControlModifier))
        return false;
    // A notch is 120; a touchpad turns it in smaller parts, which add up to notches.
    m_wheelTurned += event.angleDelta().y();
    const int notches = m_wheelTurned / 120;
    m_wheelTurned -= notches * 120;
    // About the middle of the pixel under the pointer, which stays where it is.
    if (notches != 0)
        zoomBy(notches, event.position() + QPointF(0.5, 0.5));
    return true;
}

bool FigureZoom::key(const QKeyEvent& event)
{
    if (event.modifiers() != Qt::ShiftModifier)
        return false;
    // An eighth of the drawing at a time; the arrow says where the eye goes, so the figure
    // moves the other way.
    const double across = m_drawing.width() / 8.0;
    const double down = m_drawing.height() / 8.0;
    switch (event.key()) {
    case Qt::Key_Left:
        moveBy({across, 0});
        return true;
    case Qt::Key_Right:
        moveBy({-across, 0});
        return true;
    case Qt::Key_Up:
        moveBy({0, down});
        return true;
    case Qt::Key_Down:
        moveBy({0, -down});
        return true;
    default:
        return false;
    }
}

bool FigureZoom::mouse(QEvent* event)
{
    const auto& mouse = *static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress) {
        const bool grab =
            mouse.button() == Qt::MiddleButton ||
            (mouse.button() == Qt::LeftButton && (mouse.modifiers() & Qt::ShiftModifier));
        if (!grab)
            return false;
        m_dragFrom = mouse.position();
        m_drawing.setCursor(Qt::ClosedHandCursor);
        return true;
    }
    if (!m_dragFrom)
        return false;
    const QPointF distance = mouse.position() - *m_dragFrom;
    if (!distance.isNull()) {
        m_dragFrom = mouse.position();
        moveBy(distance);
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        m_dragFrom.reset();
        m_drawing.unsetCursor();
    }
    return true;
}

} // namespace velmora
