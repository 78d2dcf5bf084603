#pragma once

#include "shell/field_reader.h"
#include "shell/form_window.h"
#include "shell/shared_values.h"

#include <array>
#include <cstdint>

class QGroupBox;
class QLineEdit;

namespace velmora {

class CommandButton;
class NotePanel;

// The parameter entry window: the ellipse's semi-axes and BETA0 in "ELLISSE A", the
// parabola's p, BETA1 and BETAn in "PARABOLA", two notes of advice, and "AVANTI", which
// reads the six fields in order into the shared values and opens the plot when all of
// them hold numbers.
class Form3 : public FormWindow {
    Q_OBJECT
public:
    Form3(Navigation& navigation, SharedValues& values);

    void Form_Activate() override;
    void Command1_Click();
    void Command2_Click();
    // The fields show these texts, as typed in a lesson, so that AVANTI goes on from them.
    void showConstants(const std::array<QString, 6>& typed);

    void LeggiText1();
    void LeggiText2();
    void LeggiText3();
    void LeggiText6();
    void LeggiText7();
    void LeggiText8();

    // The six constants as the last "AVANTI" read them.
    const ValueCell& VALa() const { return m_values.VALa; }
    const ValueCell& VALb() const { return m_values.VALb; }
    const ValueCell& VALc() const { return m_values.VALc; }
    const ValueCell& ALFA0() const { return m_values.ALFA0; }
    const ValueCell& ALFA1() const { return m_values.ALFA1; }
    const ValueCell& ALFAn() const { return m_values.ALFAn; }

    // The colour index of the curves drawn next.
    std::int16_t Miocolor() const { return m_values.Miocolor; }
    void setMiocolor(std::int16_t value) { m_values.Miocolor = value; }

private:
    // The readers in the order "AVANTI" runs them: Text1, Text2, Text3, Text6, Text7, Text8.
    enum Reader { ReadsText1, ReadsText2, ReadsText3, ReadsText6, ReadsText7, ReadsText8 };

    // The window's size and background, then each part of it in turn.
    void arrange();
    void placeTitle();
    // The captions and the fields of "ELLISSE A" (Frame1) and "PARABOLA" (Frame2).
    void placeCaptions(QGroupBox* Frame1, QGroupBox* Frame2);
    void placeFields(QGroupBox* Frame1, QGroupBox* Frame2);
    // The two notes of advice beside the frames.
    void placeNotes();
    // The two commands, and the focus order that starts on "AVANTI".
    void placeCommands();

    SharedValues& m_values;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QLineEdit* Text6;
    QLineEdit* Text7;
    QLineEdit* Text8;
    NotePanel* d;
    NotePanel* OLE1;
    CommandButton* Command1;
    CommandButton* Command2;

    std::array<FieldReader, 6> m_readers;
};

} // namespace velmora
