#pragma once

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

} // namespace velmora
