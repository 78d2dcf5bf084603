#pragma once

#include "shell/twips.h"

#include <QWidget>

namespace velmora {

class Program;

// One of the program's four windows. Its activation handler runs by the activation rule
// (see ActivationTracker); its controls are placed in twips.
class FormWindow : public QWidget {
    Q_OBJECT
public:
    enum class Opens { Normal, Maximised };

    FormWindow(Program& program, const QString& caption, Opens opens);

    Opens opens() const { return m_opens; }

    // Runs each time this window becomes the program's active window in place of
    // another of its windows.
    virtual void Form_Activate() {}

protected:
    bool event(QEvent* event) override;

    Program& program() const { return m_program; }
    double dpi() const { return logicalDpiX(); }
    void setClientSize(int widthTwips, int heightTwips);
    void place(QWidget* control, TwipsRect rect) const;

private:
    Program& m_program;
    Opens m_opens;
};

} // namespace velmora
