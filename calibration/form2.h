#pragma once

#include "shell/form_window.h"

namespace velmora {

class CommandButton;

class Form2 : public FormWindow {
    Q_OBJECT
public:
    explicit Form2(Program& program);

    void Command3_Click();

private:
    CommandButton* Command3;
};

} // namespace velmora
