#include "shell/field_reader.h"

#include "surface/dialogs.h"
#include "surface/numbers.h"

#include <QLineEdit>

namespace velmora {

void setBackColor(QLineEdit& field, QRgb colour)
{
    QPalette palette = field.palette();
    palette.setColor(QPalette::Base, QColor::fromRgb(colour));
    field.setPalette(palette);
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
        reader.field->setText(QString());
        setBackColor(*reader.field, kFieldRed);
        *reader.cell = ValueCell::blank();
        return;
    }
    *reader.cell = *number;
    if (reader.refusesZero && *number == 0.0) {
        MsgBox(QString::fromUtf16(kZeroBeta0Message));
        *reader.cell = ValueCell::blank();
    }
}

} // namespace velmora
