/*
 * Answers the text questions that need only the whole text, the caret and the selection, which a
 * subclass supplies through spokenText, cursorPosition and setSelection. Nothing is stored here:
 * each answer is worked out from the text as it is at that moment. Boundary searches are left to
 * Qt's own code once the caret's special offset has been replaced.
 */
#include "screen_reader/text_run_accessible.h"

namespace velmora {

namespace {

// -2 asks for the offset of the caret.
constexpr int kCaretOffset = -2;

} // namespace

TextRunAccessible::TextRunAccessible(QWidget* widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role)
{
}

void* TextRunAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // The cast comes before the pointer turns into void*: the text interface is a second base,
    // with an address of its own inside the object.
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

void TextRunAccessible::addSelection(int startOffset, int endOffset)
{
    // There is one selection at most, so adding one replaces it.
    setSelection(0, startOffset, endOffset);
}

QString TextRunAccessible::text(int startOffset, int endOffset) const
{
    // From 5 to 4 the length would be -1, for which mid returns everything from 5 on.
    if (startOffset > endOffset)
        return QString();
    return spokenText().mid(startOffset, endOffset - startOffset);
}

int TextRunAccessible::characterCount() const
{
    return static_cast<int>(spokenText().size());
}

QString TextRunAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const
{
    if (offset == kCaretOffset)
        offset = cursorPosition();
    return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset, endOffset);
}

QString TextRunAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const
{
    if (offset == kCaretOffset)
        offset = cursorPosition();
    return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset, endOffset);
}

QString TextRunAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const
{
    if (offset == kCaretOffset)
        offset = cursorPosition();
    return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
}

QString TextRunAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    // No attributes of its own: the whole text is one run, which holds every offset, the
    // one just past the last character included.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

} // namespace velmora
