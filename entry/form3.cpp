#include "entry/form3.h"

#include "shell/command_button.h"
#include "shell/program.h"

namespace velmora {

Form3::Form3(Program& program)
    : FormWindow(program, QStringLiteral("Form3"), Opens::Maximised),
      Command1(new CommandButton(QStringLiteral("ESCI"), this))
{
    setClientSize(9855, 6840);
    place(Command1, {360, 4080, 1695, 615});
    Command1->onClick([this] { Command1_Click(); });
}

void Form3::Command1_Click()
{
    program().End();
}

} // namespace velmora
