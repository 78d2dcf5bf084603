#include "shell/note_panel.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace velmora {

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
    return {static_cast<int>(std::ceil(size.width())) + frame,
            static_cast<int>(std::ceil(size.height())) + frame};
}

QString NotePanel::spokenText() const
{
    return toPlainText().replace(u'\n', u' ');
}

} // namespace velmora
