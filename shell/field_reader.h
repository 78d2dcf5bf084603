#pragma once

#include "shell/value_cell.h"

#include <QRgb>
#include <QString>

class QLineEdit;

namespace velmora {

// Text-field background colours the readers and the entry window use.
inline constexpr QRgb kFieldWhite = 0xffffffff;
inline constexpr QRgb kFieldRed = 0xffff0000;

void setBackColor(QLineEdit& field, QRgb colour);
QRgb backColor(const QLineEdit& field);

// One numeric field reader: which field goes into which cell, and what it says when the
// field holds no number. The entry window's BETA0 reader also refuses a zero.
struct FieldReader {
    QLineEdit* field;
    ValueCell* cell;
    QString message;
    bool refusesZero = false;
};

inline constexpr char16_t kZeroBeta0Message[] = u"Non Valido BETA0=0 ";
// A screen reader's description of a field that is red after a refusal.
inline constexpr char16_t kRefusedFieldDescription[] = u"valore non valido";

// Tests the field's text: a number goes into the cell and nothing else changes; any other
// text shows the reader's message, then empties the field, turns it red and leaves the
// blank marker in the cell (which keeps its old value while the message is open). A zero
// refused by the BETA0 reader shows its own message and leaves the field alone. After a
// refusal the field has the focus; while it is red after one, a screen reader describes it
// as not valid, until it is read as a number again or turns white. A field whose window is
// on the screen but not active (the message box has just closed) is emptied once the focus
// has reached it, when the window is active again.
void read(const FieldReader& reader);

} // namespace velmora
