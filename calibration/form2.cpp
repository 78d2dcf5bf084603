#include "calibration/form2.h"

#include "shell/command_button.h"
#include "shell/program.h"

namespace velmora {

Form2::Form2(Program& program)
    : FormWindow(program, QStringLiteral("Form2"), Opens::Maximised),
      Command3(new CommandButton(QStringLiteral("ESCI"), this))
{
    setClientSize(9855, 6840);
    place(Command3, {360, 4080, 1695, 615});
    Command3->onClick([this] { Command3_Click(); });
}

void Form2::Command3_Click()
{
    program().End();
}

} // namespace velmora
