#pragma once

#include "screen_reader/text_run_accessible.h"

class QAccessibleEvent;
class QLineEdit;

namespace velmora {

// What a screen reader asks of a text field. Qt's own answer for a line edit reports an
// empty run of text attributes at every offset, and a screen reader that reads a line run
// by run then drops the field's last character: "17" for 170. This one answers as Qt's does
// in everything else, and gives the whole text as one run without attributes.
class LineEditAccessible : public TextRunAccessible, public QAccessibleEditableTextInterface {
public:
    explicit LineEditAccessible(QLineEdit* field);

    using TextRunAccessible::text;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    QString spokenText() const override;
    QLineEdit* lineEdit() const;
};

// Tab into a text field selects its whole text, and the field left loses its selection,
// before the toolkit tells a screen reader that the focus moved. Orca then hears the new
// selection of a field that is not yet its focus and says the value ("170", "selezionato")
// before it reads the field itself with its selected value, and it hears the field left
// behind as "Testo non selezionato". While the focus moves, neither is told: the arriving
// field's caret and selection are read with the field as the focus reaches it, and the
// field left has a selection no one is in any more. What the fields show does not change.
// A window that opens on a selected text, as the save dialog opens on the name it offers,
// selects it before it is active: Orca says that selection as news of a field that is not
// its focus, and then again as the focus reaches the field, which it reads with its
// selection. No one is in a window that is not the active one: the caret and selection of
// its text fields are not told, and a screen reader reads them with the field.
void tellFieldSelectionsWithTheFocus();
// Whether the event is the caret or the selection of a text field whose window is not the
// active one, which is not told.
bool isFieldNewsOfAnInactiveWindow(QAccessibleEvent* event);

} // namespace velmora
