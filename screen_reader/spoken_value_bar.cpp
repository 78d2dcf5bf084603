/*
 * Keeps the words that stand for a scroll bar's value and hands them to a screen reader as its
 * description and value. The window sets them; moving the bar does not change them here.
 */
#include "screen_reader/spoken_value_bar.h"

namespace velmora {

SpokenValueBar::SpokenValueBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{
}

void SpokenValueBar::setSpokenValue(const QString& text)
{
    // The same text again sends no event.
    if (text == m_spokenValue)
        return;
    // Stored before the event goes out, so that a reader asking on hearing it gets the new text.
    m_spokenValue = text;
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

void SpokenValueBar::setSpokenNote(const QString& note)
{
    m_spokenNote = note;
}

QString SpokenValueBar::spokenDescription() const
{
    if (m_spokenNote.isEmpty())
        return m_spokenValue;
    return m_spokenValue + QStringLiteral(". ") + m_spokenNote;
}

SpokenValueBarAccessible::SpokenValueBarAccessible(SpokenValueBar* bar)
    : QAccessibleWidget(bar, QAccessible::ScrollBar)
{
}

QString SpokenValueBarAccessible::text(QAccessible::Text t) const
{
    const auto* bar = static_cast<const SpokenValueBar*>(widget());
    if (t == QAccessible::Description)
        return bar->spokenDescription();
    if (t == QAccessible::Value)
        return bar->spokenValue();
    return QAccessibleWidget::text(t);
}

} // namespace velmora
