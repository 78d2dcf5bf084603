#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QStringList>
#include <QTextEdit>

namespace velmora {

// A note as a screen reader reads it: one line, each line break a blank, and each symbol
// that a voice passes over in silence ("<" in "BETA0 < 20") said in words ("minore di").
// Every other character keeps its place, so an offset in the line read out and a position
// in the panel turn into each other through the spans of the symbols replaced.
class SpokenNote {
public:
    // Which side of a symbol an offset inside its words stands for: the symbol's own
    // position (a caret, a range's start) or the one after it (a range's end).
    enum class Inside { SymbolStart, SymbolEnd };

    explicit SpokenNote(const QString& shown);

    const QString& text() const { return m_text; }
    int size() const { return static_cast<int>(m_text.size()); }
    // The offset in the line read out of a position in the panel: a position on a symbol
    // gives the start of its words, the one after it their end.
    int spokenOffset(int panelPosition) const;
    // The position in the panel of an offset in the line read out.
    int panelPosition(int spokenOffset, Inside inside) const;

private:
    // One symbol of the panel and the words that stand for it in the line read out.
    struct ReplacedSpan {
        int panelPosition;
        int spokenStart;
        int spokenLength;
    };

    QString m_text;
    QList<ReplacedSpan> m_spans;
};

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

    // The document as a screen reader reads it, with the way back to the panel's positions.
    SpokenNote spokenNote() const;
    QString spokenText() const;
};

} // namespace velmora
