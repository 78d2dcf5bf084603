/*
 * Decides whether a reported activation runs the window's handler.
 */
#include "shell/activation.h"

#include "shell/form_window.h"

namespace velmora {

void ActivationTracker::windowActivated(FormWindow& window)
{
    if (m_stopped || m_suspended > 0 || m_last == &window)
        return;
    // Remembered first, so an activation of it reported inside the handler runs nothing.
    m_last = &window;
    window.Form_Activate();
}

FormWindow* ActivationTracker::lastActive() const
{
    return m_last;
}

} // namespace velmora
