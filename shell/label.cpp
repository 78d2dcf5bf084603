/*
 * Sets up a word-wrapped caption at the top left of its box, with adjustable colour and height.
 */
#include "shell/label.h"

namespace velmora {

Label::Label(const QString& caption, QWidget* parent) : QLabel(caption, parent)
{
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Label::setTextColour(const QColor& colour)
{
    // Changes a copy, so the other colour roles stay as they were.
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, colour);
    setPalette(palette);
}

void Label::fitToText()
{
    const int needed = heightForWidth(width());
    if (needed > height())
        resize(width(), needed);
}

} // namespace velmora
