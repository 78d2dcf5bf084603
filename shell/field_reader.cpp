#include "shell/field_reader.h"

#include "surface/dialogs.h"
#include "surface/numbers.h"

#include <QLineEdit>

namespace velmora {

namespace {

// What a screen reader says of a field while it is red: the colour tells the eye that the
// field was refused, this tells the ear.
void markRefused(QLineEdit& field, bool refused)
{
    const QString description = refused ? QString::fromUtf16(kRefusedFieldDescription) : QString();
    if (field.accessibleDescription() != description)
        field.setAccessibleDescription(description);
}

} // namespace

void setBackColor(QLineEdit& field, QRgb colour)
{
    QPalette palette = field.palette();
    palette.setColor(QPalette::Base, QColor::fromRgb(colour));
    field.setPalette(palette);
    if (colour != kFieldRed)
        markRefused(field, false);
}

QRgb backColor(const QLineEdit& field)
{
    return field.palette().color(QPalette::Base).rgb();
}

void read(const FieldReader& reader)
{
    const std::optional<double> number = parseNumber(reader.field->text());
    if (!number) {
        MsgBox(reader.message);
        // Once the box is answered the user is where the correction goes. The focus moves
        // first: a screen reader that hears of the emptied text first takes the field for
        // the focused one without a word, and then finds the focus already there.
        reader.field->setFocus();
        reader.field->setText(QString());
        setBackColor(*reader.field, kFieldRed);
        markRefused(*reader.field, true);
        *reader.cell = ValueCell::blank();
        return;
    }
    *reader.cell = *number;
    // Read as a number again: a field still red until its window's next activation is no
    // longer refused.
    markRefused(*reader.field, false);
    if (reader.refusesZero && *number == 0.0) {
        MsgBox(QString::fromUtf16(kZeroBeta0Message));
        *reader.cell = ValueCell::blank();
        reader.field->setFocus();
    }
}

} // namespace velmora
