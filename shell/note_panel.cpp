/*
 * Fills a read-only text panel with fixed lines and turns its text into one line for a screen
 * reader, with some symbols replaced by Italian words. The panel builds that line afresh from its
 * current text at each request. While building it, the note records a span per replaced symbol, in
 * text order, and both offset conversions walk those spans, adding up how far the words have
 * shifted what follows.
 */
#include "shell/note_panel.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace velmora {

namespace {

// The symbols of the notes that the Italian voice reads as nothing ("se beta zero venti"
// for "Se  BETA0 < 20"), in the words a reader says for them.
QString wordsFor(QChar symbol)
{
    switch (symbol.unicode()) {
    case u'<':
        return QStringLiteral("minore di");
    case u'>':
        return QStringLiteral("maggiore di");
    case u'×':
        return QStringLiteral("per");
    case u'±':
        return QStringLiteral("più o meno");
    default:
        return QString();
    }
}

} // namespace

SpokenNote::SpokenNote(const QString& shown)
{
    // One character replaces one, so positions in this line still match the panel's.
    const QString line = QString(shown).replace(u'\n', u' ');
    for (qsizetype i = 0; i < line.size(); ++i) {
        QString words = wordsFor(line[i]);
        if (words.isEmpty()) {
            m_text += line[i];
            continue;
        }
        // "5×3" is read "5 per 3": the words stand apart from what touches the symbol.
        if (i > 0 && !line[i - 1].isSpace())
            words.prepend(u' ');
        if (i + 1 < line.size() && !line[i + 1].isSpace())
            words.append(u' ');
        // Recorded before the words are appended, while size() is still their start. "5×3" gives
        // the span {1, 1, 5}: the length counts the added blanks.
        m_spans.append({static_cast<int>(i), size(), static_cast<int>(words.size())});
        m_text += words;
    }
}

int SpokenNote::spokenOffset(int panelPosition) const
{
    // In "5×3" the "3" at position 2 lies past the span, so it gains 5 - 1 and lands at 6 in "5
    // per 3".
    int longer = 0; // how much longer the words read so far are than their symbols
    for (const ReplacedSpan& span : m_spans) {
        if (panelPosition <= span.panelPosition)
            break;
        longer += span.spokenLength - 1;
    }
    return panelPosition + longer;
}

int SpokenNote::panelPosition(int spokenOffset, Inside inside) const
{
    int longer = 0;
    for (const ReplacedSpan& span : m_spans) {
        // An offset exactly at the words' start is the symbol's own position, even for SymbolEnd:
        // a range ending there leaves the symbol out.
        if (spokenOffset <= span.spokenStart)
            break;
        if (spokenOffset < span.spokenStart + span.spokenLength)
            return span.panelPosition + (inside == Inside::SymbolEnd ? 1 : 0);
        longer += span.spokenLength - 1;
    }
    return spokenOffset - longer;
}

NotePanel::NotePanel(const Document& document, QWidget* parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QTextEdit::NoWrap);
    setUndoRedoEnabled(false);
    setFont(document.font);
    QTextDocument* doc = this->document();
    doc->setDefaultFont(document.font);
    doc->setDocumentMargin(2);

    QTextCharFormat characters;
    characters.setFont(document.font);
    characters.setForeground(document.colour);
    QTextBlockFormat block;
    block.setLeftMargin(document.indentPixels);
    QTextCursor cursor(doc);
    // A new document already holds one empty block, which takes the first line; hence the loop
    // inserts blocks from the second line on.
    cursor.setBlockFormat(block);
    cursor.setBlockCharFormat(characters);
    for (qsizetype i = 0; i < document.lines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock(block, characters);
        cursor.insertText(document.lines[i], characters);
    }
    moveCursor(QTextCursor::Start);
}

QSize NotePanel::documentSize() const
{
    const QSizeF size = document()->documentLayout()->documentSize();
    const int frame = 2 * frameWidth();
    // Rounded up, since a truncated fraction would cut the last pixel.
    return {static_cast<int>(std::ceil(size.width())) + frame,
            static_cast<int>(std::ceil(size.height())) + frame};
}

SpokenNote NotePanel::spokenNote() const
{
    return SpokenNote(toPlainText());
}

QString NotePanel::spokenText() const
{
    return spokenNote().text();
}

} // namespace velmora
