/*
 * Passes each prompt to one sink shared by the whole program, or to a modal box while that sink is
 * empty.
 */
#include "surface/dialogs.h"

#include <QApplication>
#include <QMessageBox>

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
    box.exec();
}

} // namespace

MessageSink setMessageSink(MessageSink sink)
{
    // Moved out before the new sink goes in, so the caller can put the old one back later.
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
