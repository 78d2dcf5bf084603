#include "shell/form_window.h"

#include "shell/activation.h"
#include "shell/navigation.h"

#include <QEvent>

namespace velmora {

FormWindow::FormWindow(Navigation& navigation, const QString& caption, Opens opens)
    : m_navigation(navigation), m_opens(opens)
{
    setWindowTitle(caption);
}

bool FormWindow::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate)
        m_navigation.activation().windowActivated(*this);
    return handled;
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

} // namespace velmora
