#pragma once

#include <QSettings>
#include <QString>

namespace velmora {

// The program's own settings (~/.config/velmora/velmora.conf on Linux), named as its desktop
// entry names the program: the save dialog's folder and type, the walk's words, the sound's
// speed.
class ProgramSettings : public QSettings {
public:
    ProgramSettings() : QSettings(QStringLiteral("velmora"), QStringLiteral("velmora")) {}
};

} // namespace velmora
