#pragma once

#include "shell/twips.h"

#include <QSize>
#include <QTimer>
#include <QWidget>

namespace velmora {

class Navigation;

// One of the program's four windows. Its activation handler runs by the activation rule
// (see ActivationTracker); its controls are placed in twips.
class FormWindow : public QWidget {
    Q_OBJECT
public:
    enum class Opens { Normal, Maximised };

    FormWindow(Navigation& navigation, const QString& caption, Opens opens);

    Opens opens() const { return m_opens; }
    // Shown maximised, and not yet of the screen's size: an activation waits for it.
    bool awaitsOpeningSize() const { return m_awaitingOpeningSize; }

    // Runs each time this window becomes the program's active window in place of
    // another of its windows.
    virtual void Form_Activate() {}

protected:
    bool event(QEvent* event) override;

    Navigation& navigation() const { return m_navigation; }
    double dpi() const { return logicalDpiX(); }
    void setClientSize(int widthTwips, int heightTwips);
    void place(QWidget* control, TwipsRect rect) const;
    // Ctrl+O opens a lesson from this window too.
    void offerLessonOpening();

private:
    void activated();
    void openingSizeReached();

    Navigation& m_navigation;
    Opens m_opens;
    // A window that opens maximised is shown at its own size, and the window system gives
    // it the screen's a moment later: on some platforms always after its activation, on a
    // desktop now and then, when the window manager is slow to answer. Its activation
    // handler draws for the window's size, so it waits for the screen's (or, if none comes,
    // for the time below).
    static constexpr int kOpeningSizeWaitMs = 1000;
    QSize m_sizeWhenShown;
    QSize m_openedSize;
    bool m_awaitingOpeningSize = false;
    bool m_activatedMeanwhile = false;
    QTimer m_openingSizeWait;
};

} // namespace velmora
