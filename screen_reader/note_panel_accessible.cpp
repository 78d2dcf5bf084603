#include "screen_reader/note_panel_accessible.h"

#include <QFontMetrics>
#include <QTextCursor>
#include <QTextDocument>

namespace velmora {

NotePanelAccessible::NotePanelAccessible(NotePanel* panel)
    : TextRunAccessible(panel, QAccessible::EditableText)
{
}

NotePanel* NotePanelAccessible::panel() const
{
    return static_cast<NotePanel*>(widget());
}

QString NotePanelAccessible::spokenText() const
{
    return panel()->spokenText();
}

QString NotePanelAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return panel()->spokenText();
    return QAccessibleWidget::text(t);
}

QAccessible::State NotePanelAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

void NotePanelAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    const QTextCursor cursor = panel()->textCursor();
    if (selectionIndex != 0 || !cursor.hasSelection())
        return;
    *startOffset = cursor.selectionStart();
    *endOffset = cursor.selectionEnd();
}

int NotePanelAccessible::selectionCount() const
{
    return panel()->textCursor().hasSelection() ? 1 : 0;
}

void NotePanelAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0)
        return;
    QTextCursor cursor = panel()->textCursor();
    cursor.clearSelection();
    panel()->setTextCursor(cursor);
}

void NotePanelAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    QTextCursor cursor = panel()->textCursor();
    cursor.setPosition(startOffset);
    cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
    panel()->setTextCursor(cursor);
}

int NotePanelAccessible::cursorPosition() const
{
    return panel()->textCursor().position();
}

void NotePanelAccessible::setCursorPosition(int position)
{
    QTextCursor cursor = panel()->textCursor();
    cursor.setPosition(position);
    panel()->setTextCursor(cursor);
}

QRect NotePanelAccessible::characterRect(int offset) const
{
    const QString character = text(offset, offset + 1);
    if (character.isEmpty())
        return QRect();
    QTextCursor cursor(panel()->document());
    cursor.setPosition(offset);
    QRect rect = panel()->cursorRect(cursor);
    rect.setWidth(QFontMetrics(panel()->font()).horizontalAdvance(character));
    rect.moveTo(panel()->viewport()->mapToGlobal(rect.topLeft()));
    return rect;
}

int NotePanelAccessible::offsetAtPoint(const QPoint& point) const
{
    return panel()->cursorForPosition(panel()->viewport()->mapFromGlobal(point)).position();
}

void NotePanelAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    setSelection(0, startIndex, endIndex);
    panel()->ensureCursorVisible();
}

} // namespace velmora
