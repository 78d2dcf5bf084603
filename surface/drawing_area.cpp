#include "surface/drawing_area.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

namespace velmora {

DrawingArea::DrawingArea(QWidget* window) : QWidget(window)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_surface.setBackground(window->palette().color(QPalette::Window).rgb());
    m_surface.setChangedCallback([this] { update(); });
    window->installEventFilter(this);
    lower();
    followWindow();
}

void DrawingArea::followWindow()
{
    const QWidget* window = parentWidget();
    setGeometry(window->rect());
    m_surface.resizeArea(window->size(), window->devicePixelRatioF());
}

bool DrawingArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::ScreenChangeInternal ||
         event->type() == QEvent::Show))
        followWindow();
    return QWidget::eventFilter(watched, event);
}

void DrawingArea::paintEvent(QPaintEvent* event)
{
    m_surface.markPainted();
    QPainter painter(this);
    const QImage& image = m_surface.image();
    const qreal dpr = m_surface.devicePixelRatio();
    const QRectF target = event->rect();
    const QRectF source(target.x() * dpr, target.y() * dpr, target.width() * dpr,
                        target.height() * dpr);
    painter.drawImage(target, image, source);
}

} // namespace velmora
