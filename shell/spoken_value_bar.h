#pragma once

#include <QAccessibleWidget>
#include <QScrollBar>

namespace velmora {

// A scroll bar that sets a value the window shows as a text of its own, such as the
// calibration's ratio: a screen reader hears that text, never the bar's position. It is
// read as the bar's description, since a screen reader writes a numeric value in its own
// way (a decimal point where the field shows a comma, and a percentage of the range).
class SpokenValueBar : public QScrollBar {
    Q_OBJECT
public:
    SpokenValueBar(Qt::Orientation orientation, QWidget* parent);

    void setSpokenValue(const QString& text);
    QString spokenValue() const { return m_spokenValue; }

private:
    QString m_spokenValue;
};

// What a screen reader finds of a SpokenValueBar: a scroll bar with its name and the
// spoken text, and no numeric value.
class SpokenValueBarAccessible : public QAccessibleWidget {
public:
    explicit SpokenValueBarAccessible(SpokenValueBar* bar);

    QString text(QAccessible::Text t) const override;
};

} // namespace velmora
