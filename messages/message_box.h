#pragma once

#include "messages/title.h"

#include <QString>

#include <functional>

class QWidget;

namespace velmora {

// Where messages go: by default a modal box with the prompt and one OK button; a test
// puts a sink of its own in place to see which messages were shown and to answer them.
using MessageSink = std::function<void(const QString& prompt)>;

// Replaces the sink (an empty one restores the message box) and returns the previous one.
MessageSink setMessageSink(MessageSink sink);

// How wide a dialog must be for its whole caption to show in the title bar: a box is
// otherwise only as wide as a short prompt.
int widthForCaption(const QWidget& dialog);

// Shows the prompt to the user and returns when the user has closed it.
void MsgBox(const QString& prompt);

} // namespace velmora
