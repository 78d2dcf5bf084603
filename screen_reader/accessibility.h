#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;

namespace velmora {

// What a screen reader finds of the program's own controls, where Qt's answer falls short:
// text fields read whole, note panels read whole as they are reached, a bar heard by its
// spoken value, a drawing reached as a graphic
// and notifications. Installed after the application object and before any window, since
// a control's first accessibility event settles what answers for it.
void installAccessibility();

// The factory itself, for a test to see what it gives.
QAccessibleInterface* accessibleFor(const QString& key, QObject* object);

} // namespace velmora
