#pragma once

#include "shell/form_window.h"

namespace velmora {

class CommandButton;

class Form3 : public FormWindow {
    Q_OBJECT
public:
    explicit Form3(Program& program);

    void Command1_Click();

private:
    CommandButton* Command1;
};

} // namespace velmora
