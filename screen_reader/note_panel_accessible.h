#pragma once

#include "screen_reader/text_run_accessible.h"
#include "shell/note_panel.h"

namespace velmora {

// What a screen reader finds of a note panel: read-only text that it reads whole when the
// panel is reached. A screen reader reads the line at the caret as it comes to a text, and
// the panel's lines are the halves of sentences ("Se  BETA0 < 20 la curva risultante"):
// here the whole note is one line, its symbols in words ("Se  BETA0 minore di 20"). Every
// offset a screen reader gives or is given is one of that line, turned into the panel's
// position and back through the note's replaced spans.
class NotePanelAccessible : public TextRunAccessible {
public:
    explicit NotePanelAccessible(NotePanel* panel);

    using TextRunAccessible::text;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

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

private:
    QString spokenText() const override;
    NotePanel* panel() const;
};

} // namespace velmora
