/*
 * Runs one stored handler per click with a flag raised around it, and paints in two passes: the
 * style's button without text, then the wrapped caption over it.
 */
#include "shell/command_button.h"

#include <QScopedValueRollback>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace velmora {

namespace {
constexpr int kCaptionFlags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
}

CommandButton::CommandButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &CommandButton::runHandler);
}

void CommandButton::runHandler()
{
    if (!m_handler)
        return;
    // Puts back the earlier value on leaving the scope, even by an exception; a nested run
    // therefore leaves it true for the outer one.
    const QScopedValueRollback<bool> pressed(m_value, true);
    m_handler();
}

void CommandButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // Emptied for the style's pass only, or the caption would be drawn twice.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    option.text = caption;
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(contents, kCaptionFlags, caption);
}

} // namespace velmora
