#include "shell/field_reader.h"

#include "messages/message_box.h"
#include "numbers/numbers.h"

#include <QEvent>
#include <QLineEdit>
#include <QMetaObject>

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

// Empties a refused field once the focus has reached it. When the message box closes, the
// field's window is often not active again yet: the window manager gives it back a moment
// later, and the focus reaches the field only then. Emptied before that, the field would
// be heard of first through its emptied text, and a screen reader that hears of a text
// before any focus takes the field for the focused one without a word, then finds the
// focus already there and says nothing at all.
class EmptiedOnFocus : public QObject {
public:
    static constexpr char kName[] = "emptiedOnFocus";

    explicit EmptiedOnFocus(QLineEdit& field) : QObject(&field), m_field(field)
    {
        setObjectName(QLatin1String(kName));
        field.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            m_field.removeEventFilter(this);
            // The focus is told to a screen reader once this event has been handled.
            QMetaObject::invokeMethod(
                &m_field, [field = &m_field] { field->setText(QString()); }, Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

private:
    QLineEdit& m_field;
};

void emptyOnceFocused(QLineEdit& field)
{
    // Focused already (its window is active), or in a window that is not on the screen and
    // so has no focus to wait for: at once.
    if (field.hasFocus() || !field.isVisible())
        field.setText(QString());
    else if (!field.findChild<QObject*>(QLatin1String(EmptiedOnFocus::kName),
                                        Qt::FindDirectChildrenOnly))
        new EmptiedOnFocus(field);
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
        // Once the box is answered the user is where the correction goes: the focus moves
        // there, and then the field is emptied.
        reader.field->setFocus();
        emptyOnceFocused(*reader.field);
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
