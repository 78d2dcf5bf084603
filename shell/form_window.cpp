#include "shell/form_window.h"

#include "shell/activation.h"
#include "shell/navigation.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>

#include <utility>

namespace velmora {

FormWindow::FormWindow(Navigation& navigation, const QString& caption, Opens opens)
    : m_navigation(navigation), m_opens(opens)
{
    setWindowTitle(caption);
    m_openingSizeWait.setSingleShot(true);
    m_openingSizeWait.setInterval(kOpeningSizeWaitMs);
    connect(&m_openingSizeWait, &QTimer::timeout, this, [this] { openingSizeReached(); });
}

bool FormWindow::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
        // Shown again after a close, it has the screen's size already.
        if (!event->spontaneous() && m_opens == Opens::Maximised &&
            windowState().testFlag(Qt::WindowMaximized) && size() != m_openedSize) {
            m_sizeWhenShown = size();
            m_awaitingOpeningSize = true;
            m_activatedMeanwhile = false;
            m_openingSizeWait.start();
        }
        break;
    case QEvent::Resize:
        // After the surface has followed the new size (its filter saw the event first) and
        // the rest of the resize has been handled.
        if (m_awaitingOpeningSize && size() != m_sizeWhenShown)
            QTimer::singleShot(0, this, [this] { openingSizeReached(); });
        break;
    case QEvent::WindowActivate:
        activated();
        break;
    case QEvent::WindowDeactivate:
        // Left before its size came: the rule hears of the activation before the next
        // window's, as it would have at once, so that it knows which window was last.
        if (std::exchange(m_activatedMeanwhile, false))
            m_navigation.activation().windowActivated(*this);
        break;
    default:
        break;
    }
    return handled;
}

void FormWindow::activated()
{
    if (m_awaitingOpeningSize)
        m_activatedMeanwhile = true;
    else
        m_navigation.activation().windowActivated(*this);
}

void FormWindow::openingSizeReached()
{
    if (!m_awaitingOpeningSize)
        return;
    m_awaitingOpeningSize = false;
    m_openingSizeWait.stop();
    m_openedSize = size();
    if (std::exchange(m_activatedMeanwhile, false))
        m_navigation.activation().windowActivated(*this);
}

void FormWindow::setClientSize(int widthTwips, int heightTwips)
{
    resize(twipsToPixels(widthTwips, dpi()), twipsToPixels(heightTwips, dpi()));
}

void FormWindow::place(QWidget* control, TwipsRect rect) const
{
    // A control inside a frame is placed from the frame's corner: the frame is its parent.
    control->setGeometry(rect.toPixels(dpi()));
}

void FormWindow::offerLessonOpening()
{
    auto* open = new QAction(QStringLiteral("Apri lezione..."), this);
    open->setShortcut(QKeySequence::Open);
    open->setShortcutContext(Qt::WindowShortcut);
    addAction(open);
    connect(open, &QAction::triggered, this, [this] { navigation().openLesson(); });
}

} // namespace velmora
