#include "shell/interface_scale.h"

#include "shell/program_settings.h"

#include <QtGlobal>

#include <algorithm>

namespace velmora {

namespace {

// A setting of the screen, never of a lesson.
constexpr auto kInterfaceScaleKey = "view/interfaceScale";
constexpr auto kScaleVariable = "QT_SCALE_FACTOR";

// The kept value when it is one of the scales, read as the settings file writes it.
std::optional<int> scaleOf(const QVariant& kept)
{
    bool ok = false;
    const int percent = kept.toString().toInt(&ok);
    if (!ok || std::find(kInterfaceScales.begin(), kInterfaceScales.end(), percent) ==
                   kInterfaceScales.end())
        return std::nullopt;
    return percent;
}

} // namespace

int savedInterfaceScale()
{
    return scaleOf(ProgramSettings().value(QLatin1String(kInterfaceScaleKey))).value_or(100);
}

void saveInterfaceScale(int percent)
{
    ProgramSettings().setValue(QLatin1String(kInterfaceScaleKey), percent);
}

std::optional<QByteArray> startScaleFactor(const QByteArray& environment, const QVariant& kept)
{
    // An empty variable scales nothing: the toolkit reads no factor from it.
    if (!environment.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<int> percent = scaleOf(kept);
    if (!percent || *percent == 100)
        return std::nullopt;
    return QByteArray::number(*percent / 100.0);
}

void applyInterfaceScale()
{
    const std::optional<QByteArray> factor = startScaleFactor(
        qgetenv(kScaleVariable), ProgramSettings().value(QLatin1String(kInterfaceScaleKey)));
    if (factor)
        qputenv(kScaleVariable, *factor);
}

} // namespace velmora
