#pragma once

#include <QColor>
#include <QLabel>

namespace velmora {

// A caption as the layouts draw it: in its box, word-wrapped, and never clipped: where
// the text needs more lines than the box holds, the box grows downwards to fit them.
class Label : public QLabel {
    Q_OBJECT
public:
    Label(const QString& caption, QWidget* parent);

    void setTextColour(const QColor& colour);
    // Call after the label has its place and font.
    void fitToText();
};

} // namespace velmora
