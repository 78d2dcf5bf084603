#pragma once

#include "shell/twips.h"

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

    // Runs each time this window becomes the program's active window in place of
    // another of its windows.
    virtual void Form_Activate() {}

protected:
    bool event(QEvent* event) override;

    Navigation& navigation() const { return m_navigation; }
    double dpi() const { return logicalDpiX(); }
    void setClientSize(int widthTwips, int heightTwips);
    void place(QWidget* control, TwipsRect rect) const;

private:
    Navigation& m_navigation;
    Opens m_opens;
};

} // namespace velmora
