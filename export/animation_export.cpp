#include "export/animation_export.h"

#include "animation/gif_writer.h"
#include "construction/run_replay.h"
#include "explore/construction_view.h"
#include "explore/curve_track.h"
#include "explore/curve_words.h"
#include "export/save_dialog.h"
#include "export/waiting_news.h"
#include "figure/save_file.h"
#include "messages/message_box.h"
#include "palette/palette.h"
#include "shell/long_run.h"
#include "shell/program_settings.h"
#include "surface/overlay.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace velmora {

namespace {

constexpr QRgb kWhite = 0xffffffff;
// Held before the run starts and after it ends, in hundredths of a second, so that a viewer
// that loops shows each end of the construction long enough to be seen.
constexpr int kFirstDelay = 100;
constexpr int kLastDelay = 300;
// Browsers show a shorter delay as a tenth of a second.
constexpr int kShortestDelay = 2;

// A record drawn at half the size: its area, view and scale halved, its pen left as it is,
// as the window draws in an area half as large.
velmora::DrawingState halved(velmora::DrawingState state)
{
    state.area = (state.area / 2).expandedTo(QSize(1, 1));
    state.view = (state.view / 2).expandedTo(QSize(1, 1));
    state.scale.widthPx /= 2;
    state.scale.heightPx /= 2;
    return state;
}

AnimationRequest halvedRequest(AnimationRequest request)
{
    for (plot::PlotRecord& record : request.before)
        std::visit([](auto& drawn) { drawn.state = halved(drawn.state); }, record);
    request.run.state = halved(request.run.state);
    request.area = (request.area / 2).expandedTo(QSize(1, 1));
    request.view.origin /= 2;
    return request;
}

// The colours of the palettes the figure was drawn in, the standard one first, and the white
// of the paper and of the construction's marks, which the high-contrast palette leaves out.
QList<QRgb> paletteColours(const AnimationRequest& request)
{
    std::array<bool, 2> drawnIn{};
    const auto note = [&](Colours colours) { drawnIn[static_cast<std::size_t>(colours)] = true; };
    for (const plot::PlotRecord& record : request.before)
        std::visit([&](const auto& drawing) { note(drawing.colours); }, record);
    note(request.run.colours);
    QList<QRgb> colours;
    for (const Colours palette : {Colours::Standard, Colours::HighContrast})
        if (drawnIn[static_cast<std::size_t>(palette)])
            for (int index = 0; index < 16; ++index)
                colours << (colourOf(palette, index) | 0xff000000);
    colours << kWhite;
    return colours;
}

// The frame of the replay with the construction of its last dot shown, as the play shows it.
QImage frameWithConstruction(plot::RunReplay& replay, const plot::CurveTrack& track,
                             const AnimationRequest& request)
{
    QImage frame = replay.surface().image().copy();
    const std::uint64_t dot = replay.shown() - 1;
    QPainter painter(&frame);
    painter.scale(request.devicePixelRatio, request.devicePixelRatio);
    painter.setFont(request.font);
    paintOverlay(
        painter,
        inView(plot::constructionOverlay(track, dot), request.view, replay.surface().scale()),
        replay.surface().scale(), request.devicePixelRatio, request.area, true);
    return frame;
}

int delayOf(std::uint64_t dots, double stepsPerSecond)
{
    const double hundredths = std::round(static_cast<double>(dots) * 100.0 / stepsPerSecond);
    return static_cast<int>(std::clamp(hundredths, double(kShortestDelay), 65535.0));
}

} // namespace

QString writeAnimation(QIODevice& device, const AnimationRequest& asked,
                       const std::function<bool(double, double)>& keepGoing)
{
    const AnimationRequest request = asked.half ? halvedRequest(asked) : asked;
    std::optional<plot::RunReplay> replay = plot::RunReplay::make(
        request.area, request.devicePixelRatio, kWhite, request.before, request.run,
        [](double, double) { return true; }, request.view);
    if (!replay)
        return QStringLiteral("il disegno è stato interrotto");
    const plot::CurveTrack track = plot::CurveTrack::blend(request.run);
    AnimatedGif gif(device, paletteColours(request),
                    request.transparent ? std::optional<QRgb>(kWhite) : std::nullopt);
    const std::uint64_t dots = replay->dots();
    const std::uint64_t middle = std::min<std::uint64_t>(dots, AnimationRequest::kMostFrames - 2);
    gif.addFrame(replay->surface().image(), kFirstDelay);
    std::uint64_t shown = 0;
    for (std::uint64_t frame = 1; frame <= middle; ++frame) {
        if (!keepGoing(static_cast<double>(frame), static_cast<double>(middle + 1)))
            return QStringLiteral("il salvataggio è stato annullato");
        // Even strides, the last frame of the middle ones showing every dot.
        const std::uint64_t upTo = (frame * dots + middle - 1) / middle;
        replay->showDots(upTo);
        if (!gif.addFrame(frameWithConstruction(*replay, track, request),
                          delayOf(upTo - shown, request.stepsPerSecond)))
            break;
        shown = upTo;
    }
    replay->showDots(dots);
    gif.addFrame(replay->surface().image(), kLastDelay);
    gif.finish();
    return gif.errorString();
}

namespace {

constexpr auto kTypeKey = "animation/type";

struct AnimationType {
    const char* filter;
    bool half;
    bool transparent;
};

constexpr std::array<AnimationType, 3> kTypes = {{
    {"Animazione GIF (*.gif)", false, false},
    {"Animazione GIF a metà dimensione (*.gif)", true, false},
    {"Animazione GIF con sfondo trasparente (*.gif)", false, true},
}};

std::optional<QString> askWhereToSaveAnimation(QWidget* window, const QString& name,
                                               AnimationRequest& request)
{
    QFileDialog dialog(window, QStringLiteral("Esporta animazione"));
    QStringList types;
    for (const AnimationType& type : kTypes)
        types << QString::fromUtf8(type.filter);
    prepareSaveDialog(dialog, types, kTypeKey);
    dialog.setDefaultSuffix(QStringLiteral("gif"));
    dialog.selectFile(name + QStringLiteral(".gif"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const AnimationType& type = kTypes[indexOfType(types, dialog.selectedNameFilter())];
    request.half = type.half;
    request.transparent = type.transparent;
    rememberSave(dialog, kTypeKey);
    return dialog.selectedFiles().constFirst();
}

QString saveAnimation(const QString& fileName, const AnimationRequest& request,
                      const std::function<bool(double, double)>& keepGoing)
{
    // Refused and failed as the image's save is, in the same words.
    if (QString refused = refusedTarget(fileName); !refused.isEmpty())
        return refused;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return writeFailure(file, 0);
    const QString reason = writeAnimation(file, request, keepGoing);
    if (!reason.isEmpty()) {
        file.cancelWriting();
        return reason;
    }
    return file.commit() ? QString() : writeFailure(file, file.size());
}

} // namespace

void exportAnimation(QWidget* window, ActivationTracker& activation, Announcer& announcer,
                     AnimationRequest request, const QString& name)
{
    QWidget* const top = window->window();
    WaitingNews::dropFrom(top);
    const std::optional<QString> fileName = askWhereToSaveAnimation(top, name, request);
    if (!fileName)
        return;
    QString reason;
    bool cancelled = false;
    {
        LongRun progress(top, activation);
        reason = saveAnimation(*fileName, request, [&](double done, double total) {
            // The frames are few and each costs a full picture: looked at every frame.
            return progress.keepGoing(std::floor(done) * 4096, total * 4096);
        });
        cancelled = progress.cancelled();
    }
    if (cancelled)
        return;
    if (!reason.isEmpty())
        return MsgBox(saveFailedMessage(*fileName, reason));
    new WaitingNews(top, announcer,
                    QStringLiteral("Animazione salvata: %1 %2")
                        .arg(QFileInfo(*fileName).fileName(), inFolderWords(*fileName)));
}

} // namespace velmora
