#pragma once

#include <QString>

namespace velmora {

class ActivationTracker;

// What a window may ask of the program about the other windows: to bring one of them to the
// front, or to end. The windows never see each other; the program's composition root
// implements this and is the only code that knows all four.
class Navigation {
public:
    // Each brings the window to the front and makes it the active window; a window not yet
    // shown, or closed with its close box, opens as its layout says (maximised or not).
    virtual void showCalibration() = 0;
    virtual void showEntry() = 0;
    virtual void showPlot() = 0;
    // "Apri lezione..." (Ctrl+O) from any window that offers it: a lesson asked for and
    // opened, or the one named; its plot shown. A file that is no lesson has its message,
    // and nothing on the screen changes.
    virtual void openLesson(const QString& fileName = {}) = 0;
    // The entry window's fields show the constants as the shared values hold them typed, so
    // that AVANTI goes on from them; a navigation without an entry window has none to show.
    virtual void showTypedConstants() {}
    // Closes every window and ends the program; no handler runs after it.
    virtual void End() = 0;
    // The rule that runs the windows' activation handlers.
    virtual ActivationTracker& activation() = 0;

protected:
    ~Navigation() = default;
};

} // namespace velmora
