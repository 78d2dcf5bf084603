#pragma once

#include <QAccessibleWidget>
#include <QScrollBar>

namespace velmora {

// A scroll bar that sets a value the window shows as a text of its own, such as the
// calibration's ratio: a screen reader hears that text, never the bar's position. It is
// read as the bar's description, since a screen reader writes a numeric value in its own
// way (a decimal point where the field shows a comma, and a percentage of the range). A
// note, told after the value when the bar is read, says once what the value means; the
// window tells the value alone after a move.
class SpokenValueBar : public QScrollBar {
    Q_OBJECT
public:
    SpokenValueBar(Qt::Orientation orientation, QWidget* parent);

    void setSpokenValue(const QString& text);
    QString spokenValue() const { return m_spokenValue; }
    void setSpokenNote(const QString& note);
    // The value and the note, as the bar's description.
    QString spokenDescription() const;

private:
    QString m_spokenValue;
    QString m_spokenNote;
};

// What a screen reader finds of a SpokenValueBar: a scroll bar with its name and the
// spoken text, and no numeric value.
class SpokenValueBarAccessible : public QAccessibleWidget {
public:
    explicit SpokenValueBarAccessible(SpokenValueBar* bar);

    QString text(QAccessible::Text t) const override;
};

} // namespace velmora
