#pragma once

#include "shell/form_window.h"

namespace velmora {

class CommandButton;

class Form2 : public FormWindow {
    Q_OBJECT
public:
    explicit Form2(Program& program);

    void Command3_Click();

    // The height-to-width ratio of the user scale, read by the plot window.
    double Incr() const { return m_Incr; }

private:
    CommandButton* Command3;
    double m_Incr = 0.0;
};

} // namespace velmora
