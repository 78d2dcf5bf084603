#include "shell/form1.h"

#include "shell/command_button.h"
#include "shell/navigation.h"
#include "shell/note_panel.h"

namespace velmora {

namespace {

NotePanel::Document titleNote()
{
    QFont font(QStringLiteral("Courier New"));
    font.setPointSizeF(12);
    return {font,
            Qt::black,
            {QString(), QString(), QStringLiteral("Allegato al capitolo “VELMORA”"), QString(),
             QStringLiteral("Esempio dell’ applicazione dei concetti di Bezier ad"),
             QStringLiteral("una Ellise e una Parabola.")},
            24};
}

} // namespace

Form1::Form1(Navigation& navigation)
    : FormWindow(navigation, QStringLiteral("Form1"), Opens::Normal),
      OLE1(new NotePanel(titleNote(), this)),
      Command1(new CommandButton(QStringLiteral("AVANTI"), this))
{
    OLE1->setObjectName(QStringLiteral("OLE1"));
    Command1->setObjectName(QStringLiteral("Command1"));
    setClientSize(11670, 8565);
    place(OLE1, {570, 210, 9495, 6135});
    place(Command1, {3600, 5640, 2895, 855});
    // The button overlaps the panel's lower edge: it stays above it, in sight.
    Command1->raise();
    // What a screen reader says before it reads the panel's text.
    OLE1->setAccessibleName(QStringLiteral("Presentazione"));
    // Heard as the window opens, after its caption: the focus starts on the button, and
    // the note would otherwise be heard only by going to it.
    setAccessibleDescription(OLE1->spokenText().simplified());
    setTabOrder(Command1, OLE1);
    Command1->setFocus();
    Command1->onClick([this] { Command1_Click(); });
    offerLessonOpening();
}

void Form1::Command1_Click()
{
    navigation().showCalibration();
}

} // namespace velmora
