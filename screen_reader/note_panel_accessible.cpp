/*
 * Answers a screen reader in offsets of the note's spoken line, while the panel keeps its caret
 * and selection as positions in the shown text. Each answer asks the panel for its note again:
 * spokenOffset turns a position into an offset on the way out, panelPosition an offset into a
 * position on the way in. A change is made on a copy of the panel's cursor, which has no effect
 * until setTextCursor hands it back.
 */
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
    // The role is that of editable text, so the state has to say that nothing can be typed here.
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
    const SpokenNote note = panel()->spokenNote();
    *startOffset = note.spokenOffset(cursor.selectionStart());
    *endOffset = note.spokenOffset(cursor.selectionEnd());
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
    // A range that starts or ends inside a symbol's words takes the whole symbol.
    const SpokenNote note = panel()->spokenNote();
    // The anchor goes to startOffset and the caret to endOffset, so a backward range widens the
    // other way. In "Se  BETA0 minore di 20" the symbol's words fill offsets 10 to 19: 12 to 15
    // puts the anchor before the symbol and the caret after it, 15 to 12 the reverse.
    const bool forward = startOffset <= endOffset;
    using Inside = SpokenNote::Inside;
    QTextCursor cursor = panel()->textCursor();
    cursor.setPosition(
        note.panelPosition(startOffset, forward ? Inside::SymbolStart : Inside::SymbolEnd));
    cursor.setPosition(
        note.panelPosition(endOffset, forward ? Inside::SymbolEnd : Inside::SymbolStart),
        QTextCursor::KeepAnchor);
    panel()->setTextCursor(cursor);
}

int NotePanelAccessible::cursorPosition() const
{
    return panel()->spokenNote().spokenOffset(panel()->textCursor().position());
}

void NotePanelAccessible::setCursorPosition(int position)
{
    // Moving without KeepAnchor also drops the selection.
    QTextCursor cursor = panel()->textCursor();
    cursor.setPosition(
        panel()->spokenNote().panelPosition(position, SpokenNote::Inside::SymbolStart));
    panel()->setTextCursor(cursor);
}

QRect NotePanelAccessible::characterRect(int offset) const
{
    if (text(offset, offset + 1).isEmpty())
        return QRect();
    // Each letter of a symbol's words stands where the symbol is shown, as wide as it.
    const int position =
        panel()->spokenNote().panelPosition(offset, SpokenNote::Inside::SymbolStart);
    // A line break has no width of its own to measure, so it is measured as a space.
    const QString shown = panel()->toPlainText().mid(position, 1).replace(u'\n', u' ');
    QTextCursor cursor(panel()->document());
    cursor.setPosition(position);
    QRect rect = panel()->cursorRect(cursor);
    // cursorRect gives the caret's narrow rectangle in the viewport's coordinates: it takes the
    // character's width, then moves to the screen's.
    rect.setWidth(QFontMetrics(panel()->font()).horizontalAdvance(shown));
    rect.moveTo(panel()->viewport()->mapToGlobal(rect.topLeft()));
    return rect;
}

int NotePanelAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint inViewport = panel()->viewport()->mapFromGlobal(point);
    return panel()->spokenNote().spokenOffset(panel()->cursorForPosition(inViewport).position());
}

void NotePanelAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The range becomes the panel's selection, and the view follows the caret at its end.
    setSelection(0, startIndex, endIndex);
    panel()->ensureCursorVisible();
}

} // namespace velmora
