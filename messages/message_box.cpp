#include "messages/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace velmora {

namespace {

MessageSink& currentSink()
{
    static MessageSink sink;
    return sink;
}

void showMessageBox(const QString& prompt)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf16(kApplicationTitle), prompt,
                    QMessageBox::Ok, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    // A screen reader announces a box by its caption, which every box shares, and then by
    // the text of its label, the prompt: no description, which it would read as the prompt
    // a second time.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(
            new QSpacerItem(widthForCaption(box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
            grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
}

} // namespace

int widthForCaption(const QWidget& dialog)
{
    // A window manager's title font is larger and bolder than the program's own, and the
    // frame's buttons stand beside the caption.
    QFont title = dialog.font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.25);
    return QFontMetrics(title).horizontalAdvance(dialog.windowTitle()) + 120;
}

MessageSink setMessageSink(MessageSink sink)
{
    MessageSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

void MsgBox(const QString& prompt)
{
    if (currentSink())
        currentSink()(prompt);
    else
        showMessageBox(prompt);
}

} // namespace velmora
