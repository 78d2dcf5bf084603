#pragma once

#include "shell/text_run_accessible.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QTextEdit>

namespace velmora {

// A read-only panel showing a fixed document, line by line as given, in one font and
// colour. The program never edits it; a screen reader reads it as text.
class NotePanel : public QTextEdit {
    Q_OBJECT
public:
    struct Document {
        QFont font;
        QColor colour;
        QStringList lines;
        int indentPixels = 0;
    };

    NotePanel(const Document& document, QWidget* parent);

    // The size the document needs, frame included, so that no line is clipped.
    QSize documentSize() const;

    // The document as a screen reader reads it: one line, each line break a blank.
    QString spokenText() const;
};

// What a screen reader finds of a note panel: read-only text that it reads whole when the
// panel is reached. A screen reader reads the line at the caret as it comes to a text, and
// the panel's lines are the halves of sentences ("Se  BETA0 < 20 la curva risultante"):
// here the whole note is one line, at the same offsets as the panel's own characters.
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
