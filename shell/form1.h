#pragma once

#include "shell/form_window.h"

namespace velmora {

class CommandButton;
class NotePanel;

// The title page: the note that names the chapter, and "AVANTI" to the calibration.
class Form1 : public FormWindow {
    Q_OBJECT
public:
    explicit Form1(Navigation& navigation);

    void Command1_Click();

private:
    NotePanel* OLE1;
    CommandButton* Command1;
};

} // namespace velmora
