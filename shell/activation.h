#pragma once

#include <QPointer>

namespace velmora {

class FormWindow;

// The activation rule: a window's activation handler runs each time it becomes the
// program's active window in place of another of the program's windows.
//
// The toolkit reports an activation also when a message box the window showed closes,
// and when the user comes back from another application; by then the window that was
// active before can no longer be asked for. So this remembers the last of the program's
// own windows to become active, never forgets it on deactivation, and sees only the four
// windows (message boxes and other dialogs never reach it): an activation of the window
// it already remembers runs nothing.
class ActivationTracker {
public:
    void windowActivated(FormWindow& window);
    // After End no handler runs any more.
    void stop() { m_stopped = true; }
    // While a long run's progress dialog is up, activations run nothing and are forgotten.
    void suspend() { ++m_suspended; }
    void resume() { --m_suspended; }
    FormWindow* lastActive() const;

private:
    QPointer<FormWindow> m_last;
    bool m_stopped = false;
    int m_suspended = 0;
};

} // namespace velmora
