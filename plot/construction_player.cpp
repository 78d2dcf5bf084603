/*
 * Replays the last blend run as an animation on a separate surface that stands in for the drawing
 * while it lasts. Starting a play prepares or reuses the replay, then sets up the curve track, the
 * sound range and the progress object, whose presence is what counts as playing. From then on
 * timer ticks and keys both ask the progress object how many dots are due at the current clock
 * time and hand that count to one routine, which draws the dots, lays the construction over them
 * and sounds a tone. Ending the play drops the progress but keeps the replay for another start.
 */
#include "plot/construction_player.h"

#include "explore/construction_view.h"
#include "explore/curve_words.h"
#include "shell/long_run.h"
#include "shell/program_settings.h"
#include "surface/drawing_area.h"

#include <QKeyEvent>
#include <QWidget>

namespace velmora {

namespace {

constexpr auto kSpeedKey = "construction/stepsPerSecond";
constexpr double kDefaultSpeed = 20; // the defaults' 171 steps in about nine seconds
// The timer only sets how often the picture is refreshed, since the dots due come from the clock.
// At 20 steps a second a dot lasts 50 ms, about three ticks, and a late tick skips dots rather
// than slowing the play.
constexpr int kFrameMilliseconds = 16;
// Tones no closer than this, however fast the play: each still heard as a note.
constexpr std::int64_t kToneGapNs = 50'000'000;

std::int64_t now()
{
    return LongRun::programNanoseconds();
}

} // namespace

ConstructionPlayer::ConstructionPlayer(QWidget& window, ActivationTracker& activation,
                                       DrawingArea& drawing, Announcer& announcer,
                                       const plot::PlotDescription& description,
                                       sound::Player& sound)
    : m_window(window), m_activation(activation), m_drawing(drawing), m_announcer(announcer),
      m_description(description), m_sound(sound)
{
    m_timer.setInterval(kFrameMilliseconds);
    QObject::connect(&m_timer, &QTimer::timeout, &m_window, [this] { tick(); });
}

double ConstructionPlayer::savedSpeed()
{
    return ProgramSettings().value(QLatin1String(kSpeedKey), kDefaultSpeed).toDouble();
}

void ConstructionPlayer::play()
{
    // Must come first: the drawing may still be showing the replay's surface, which prepareReplay
    // can destroy.
    stop();
    const plot::BlendRecord* run = m_description.lastRun();
    const std::optional<std::vector<plot::PlotRecord>> before = m_description.drawnBeforeLastRun();
    if (!run || !before || run->drawn.count() == 0)
        return m_announcer.announce(QStringLiteral("nessuna costruzione da riprodurre"));
    if (!prepareReplay(*run, *before))
        return;
    m_track = plot::CurveTrack::blend(*run);
    m_range = plot::soundRangeOf(m_track);
    // Fits the speed to this run's number of dots. The fitted value is not written to the
    // settings; only changeSpeed saves one.
    m_speed = plot::nearestSpeed(m_speed, m_replay->dots());
    m_progress.emplace(m_replay->dots(), m_speed, now());
    m_drawing.clearMarker();
    // Whatever else stood in over the figure (the constants tried) ends as the play starts.
    m_drawing.showInstead(&m_replay->surface(), [this] { stop(); });
    m_announcer.announce(QStringLiteral("Costruzione, ") + plot::playSpeedText(m_speed) +
                         QStringLiteral(". Spazio per la pausa, Esc per finire."));
    show(1);
    m_timer.start();
}

bool ConstructionPlayer::prepareReplay(const plot::BlendRecord& run,
                                       const std::vector<plot::PlotRecord>& before)
{
    const Surface& shown = m_drawing.surface();
    const QSize size = shown.image().size();
    // Played as the view shows the figure, magnified or not.
    const ZoomView& view = m_drawing.view();
    if (m_replay && m_replayOf == m_description.changes() && m_replaySize == size &&
        m_replay->view() == view) {
        // Back to no dots, so that the first dot of the new play counts as a move and sounds its
        // tone.
        m_replay->showDots(0);
        return true;
    }
    // Emptied before the drawing starts, so a cancelled one leaves no replay to reuse, whatever
    // the drawing number and size recorded below.
    m_replay.reset();
    LongRun wait(&m_window, m_activation);
    m_replay = plot::RunReplay::make(
        shown.areaSize(), shown.devicePixelRatio(), shown.background(), before, run,
        [&](double done, double total) { return wait.keepGoing(done, total); }, view);
    m_replayOf = m_description.changes();
    m_replaySize = size;
    return m_replay.has_value();
}

void ConstructionPlayer::stop()
{
    if (!playing())
        return;
    m_timer.stop();
    m_drawing.showInstead(nullptr);
    m_drawing.clearMarker();
    m_progress.reset();
}

void ConstructionPlayer::tick()
{
    // A pause also holds back the test for the end, so a play paused on its last dot stays open.
    if (!playing() || m_progress->paused())
        return;
    const std::int64_t at = now();
    // Tested before showing, because stop() clears the progress that shownAt is asked of.
    if (m_progress->endedAt(at)) {
        stop();
        return m_announcer.announce(QStringLiteral("fine della costruzione"));
    }
    show(m_progress->shownAt(at));
}

void ConstructionPlayer::show(std::uint64_t dots)
{
    // Compared before showDots changes the count. Several ticks can fall on one dot, and a pause
    // or a change of speed shows it again; none of these repeats its tone.
    const bool moved = dots != m_replay->shown();
    m_replay->showDots(dots);
    if (dots == 0)
        return;
    const std::uint64_t dot = dots - 1;
    QString after = QStringLiteral(" · ") + plot::playSpeedText(m_speed);
    if (m_progress->paused())
        after += QStringLiteral(" · in pausa");
    m_drawing.showOverlay(plot::constructionOverlay(m_track, dot, after));
    if (moved)
        hear(dot);
}

void ConstructionPlayer::hear(std::uint64_t dot)
{
    const std::int64_t at = now();
    // With ticks exactly 16 ms apart and a new dot at each, a tone sounds at every fourth: 48 ms
    // is still under the gap, 64 ms is not. While paused each step sounds, however quick. Zero
    // means no tone has been played yet.
    if (m_lastTone != 0 && at - m_lastTone < kToneGapNs && !m_progress->paused())
        return;
    m_lastTone = at;
    m_sound.play(plot::toneOf(m_track, *m_range, m_track.dot(dot)));
}

QString ConstructionPlayer::stepWords(std::uint64_t dot) const
{
    return plot::constructionWords(dot, m_track.dots(), m_track.blendStep(dot));
}

bool ConstructionPlayer::key(const QKeyEvent& key)
{
    if (!playing())
        return false;
    switch (key.key()) {
    case Qt::Key_Space:
        pauseOrGoOn();
        return true;
    case Qt::Key_Escape:
        stop();
        m_announcer.announce(QStringLiteral("fine della costruzione"));
        return true;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        changeSpeed(1);
        return true;
    case Qt::Key_Minus:
        changeSpeed(-1);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // An arrow during the play pauses it first, so the step counts from the dot reached at
        // that moment.
        if (!paused())
            pauseOrGoOn();
        stepWhilePaused(key.key() == Qt::Key_Right ? 1 : -1);
        return true;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        // Held on the way to a key of the play (+ is Shift and = on many keyboards): the play
        // goes on.
        return false;
    default:
        stop();
        return false;
    }
}

void ConstructionPlayer::pauseOrGoOn()
{
    // One reading of the clock serves both the change of state and the count of dots, so the two
    // agree.
    const std::int64_t at = now();
    if (m_progress->paused()) {
        m_progress->resume(at);
        m_announcer.announce(QStringLiteral("riprende"));
        return show(m_progress->shownAt(at));
    }
    // Paused before show(), which reads the state to add the pause note to the overlay.
    m_progress->pause(at);
    const std::uint64_t dots = m_progress->shownAt(at);
    show(dots);
    m_announcer.announce(QStringLiteral("in pausa, ") + stepWords(dots - 1));
}

void ConstructionPlayer::stepWhilePaused(int by)
{
    m_progress->step(by);
    const std::uint64_t dots = m_progress->shownAt(now());
    show(dots);
    // The count is unsigned and the index is one less, so this relies on at least one dot being
    // shown.
    m_announcer.announce(stepWords(dots - 1));
}

void ConstructionPlayer::changeSpeed(int by)
{
    // Also works with no play on: the speed is then chosen for the run the next play would take,
    // or for a single dot when there is no run.
    const std::uint64_t dots = playing()                 ? m_replay->dots()
                               : m_description.lastRun() ? m_description.lastRun()->drawn.count()
                                                         : 1;
    m_speed = plot::nextSpeed(m_speed, by, dots);
    ProgramSettings().setValue(QLatin1String(kSpeedKey), m_speed);
    if (playing()) {
        m_progress->setSpeed(m_speed, now());
        show(m_progress->shownAt(now()));
    }
    m_announcer.announce(plot::playSpeedText(m_speed));
}

} // namespace velmora
