/*
 * Keeps the text that stands for a scroll bar's value and tells the accessibility layer when it
 * changes; the accessible object gives that text as both description and value.
 */
#include "shell/spoken_value_bar.h"

namespace velmora {

SpokenValueBar::SpokenValueBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{
}

void SpokenValueBar::setSpokenValue(const QString& text)
{
    if (text == m_spokenValue)
        return;
    m_spokenValue = text;
    // Sent after the text is stored, so a reader asking back at once gets the new one.
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

SpokenValueBarAccessible::SpokenValueBarAccessible(SpokenValueBar* bar)
    : QAccessibleWidget(bar, QAccessible::ScrollBar)
{
}

QString SpokenValueBarAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Description || t == QAccessible::Value)
        return static_cast<const SpokenValueBar*>(widget())->spokenValue();
    return QAccessibleWidget::text(t);
}

} // namespace velmora
