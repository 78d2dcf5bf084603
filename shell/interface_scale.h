#pragma once

#include <QByteArray>
#include <QVariant>

#include <array>
#include <optional>

namespace velmora {

// The interface's scale («Scala dell'interfaccia»), in per cent: the windows, their texts and
// controls, and the drawing with them. The toolkit scales a program's widgets only as it
// starts, so a scale chosen is kept in the program's settings and applied at the next start.
inline constexpr std::array<int, 4> kInterfaceScales{100, 125, 150, 200};

// The scale kept in the settings, 100 when none or no scale of the list is kept.
int savedInterfaceScale();
void saveInterfaceScale(int percent);

// What QT_SCALE_FACTOR is given as the program starts, from what the environment holds and
// the scale kept: nothing when the user's environment sets one already (the user's own
// wins), else the kept scale's factor ("1.5") when it is one of the list above 100, else
// nothing.
std::optional<QByteArray> startScaleFactor(const QByteArray& environment, const QVariant& kept);

// The same with the program's environment and settings, before the application is made.
void applyInterfaceScale();

} // namespace velmora
