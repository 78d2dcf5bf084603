#pragma once

#include <QString>

class QWidget;

#include <functional>

namespace velmora {

// The caption of every message box.
inline constexpr char16_t kApplicationTitle[] = u"Bezier - Ellisse e Parabola";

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
