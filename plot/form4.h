#pragma once

#include "shell/form_window.h"

namespace velmora {

class CommandButton;

class Form4 : public FormWindow {
    Q_OBJECT
public:
    explicit Form4(Program& program);

    void Command3_Click();

private:
    CommandButton* Command3;
};

} // namespace velmora
