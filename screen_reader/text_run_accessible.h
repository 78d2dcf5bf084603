#pragma once

#include <QAccessibleWidget>

namespace velmora {

// What a screen reader asks of a control that shows plain text in one font and colour, as
// the program's text fields and note panels do: the text as the control gives it for a
// screen reader, at the control's own offsets, read as one run without attributes (Qt's
// answer of an empty run at every offset has a screen reader that reads run by run drop
// the last character), the caret's offset asked for as -2. A control gives its text, its
// caret and its selection.
class TextRunAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    TextRunAccessible(QWidget* widget, QAccessible::Role role);

    void* interface_cast(QAccessible::InterfaceType t) override;

    void addSelection(int startOffset, int endOffset) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    using QAccessibleWidget::text;

protected:
    // The whole text a screen reader reads.
    virtual QString spokenText() const = 0;
};

} // namespace velmora
