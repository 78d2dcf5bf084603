#include "plot/plot_keys.h"

#include "curves/curves.h"
#include "curves/plot_drawing.h"
#include "explore/curve_sound.h"
#include "explore/curve_words.h"
#include "surface/drawing_area.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <QWidget>

#include <optional>
#include <utility>

namespace velmora {

PlotKeys::PlotKeys(QWidget& window, DrawingArea& drawing, Announcer& announcer,
                   const plot::PlotDescription& description, sound::SinkFactory sound)
    : m_drawing(drawing), m_announcer(announcer), m_description(description), m_soundNews(&window),
      m_player(std::move(sound), [this, &window] {
          // From the player's thread: told on the window's.
          QMetaObject::invokeMethod(
              &window, [this] { m_soundNews.announce(QStringLiteral("audio non disponibile")); },
              Qt::QueuedConnection);
      })
{
}

bool PlotKeys::keyPressed(const QKeyEvent& key, bool onDrawing)
{
    if (soundKey(key, onDrawing))
        return true;
    return onDrawing && drawingKey(key);
}

void PlotKeys::stopSound()
{
    m_player.stop();
}

void PlotKeys::walkLastRun()
{
    m_walk.set(trackOf(plot::CurveKind::Blend));
}

void PlotKeys::forgetWalk()
{
    m_walk.set(plot::CurveTrack());
}

bool PlotKeys::soundKey(const QKeyEvent& key, bool onDrawing)
{
    const bool hearKey = onDrawing && key.key() == Qt::Key_H && key.modifiers() == Qt::NoModifier;
    // H held down goes on with the sound it started.
    if (hearKey && key.isAutoRepeat())
        return true;
    m_player.stop();
    if (hearKey)
        hear();
    return hearKey;
}

void PlotKeys::hear()
{
    const plot::CurveTrack& track = m_walk.track();
    if (track.dots() == 0) {
        m_announcer.announce(plot::emptyWalkText(track.kind()));
        return;
    }
    m_player.play(plot::soundOf(track));
}

void PlotKeys::hearDot(const plot::CurveTrack& track, std::uint64_t dot)
{
    m_player.play(plot::toneOf(track, track.dot(dot)));
}

bool PlotKeys::drawingKey(const QKeyEvent& key)
{
    // With a modifier a key is the menu's or the window's.
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    using plot::WalkMove;
    switch (key.key()) {
    case Qt::Key_Left:
        walk(WalkMove::Back);
        return true;
    case Qt::Key_Right:
        walk(WalkMove::Forward);
        return true;
    case Qt::Key_Home:
        walk(WalkMove::First);
        return true;
    case Qt::Key_End:
        walk(WalkMove::Last);
        return true;
    case Qt::Key_PageUp:
        walk(WalkMove::BackTen);
        return true;
    case Qt::Key_PageDown:
        walk(WalkMove::ForwardTen);
        return true;
    case Qt::Key_Up:
        switchCurve(-1);
        return true;
    case Qt::Key_Down:
        switchCurve(1);
        return true;
    case Qt::Key_A:
        goTo(m_walk.highest());
        return true;
    case Qt::Key_B:
        goTo(m_walk.lowest());
        return true;
    case Qt::Key_N:
        jump(!(key.modifiers() & Qt::ShiftModifier));
        return true;
    case Qt::Key_E:
    case Qt::Key_P:
    case Qt::Key_L:
        tellAtDot(key.key());
        return true;
    case Qt::Key_S:
        m_announcer.announce(m_description.summary());
        return true;
    case Qt::Key_D:
        m_announcer.announce(m_description.text());
        return true;
    default:
        return false;
    }
}

void PlotKeys::walk(plot::WalkMove move)
{
    goTo(m_walk.move(move));
}

void PlotKeys::goTo(std::optional<std::uint64_t> dot)
{
    if (!dot)
        return m_announcer.announce(plot::emptyWalkText(m_walk.track().kind()));
    m_walk.standOn(*dot);
    m_announcer.announce(stepAt(*dot));
    hearDot(m_walk.track(), *dot);
}

void PlotKeys::jump(bool ahead)
{
    if (m_walk.track().dots() == 0)
        return m_announcer.announce(plot::emptyWalkText(m_walk.track().kind()));
    const std::optional<std::uint64_t> to = ahead ? m_walk.nextJump() : m_walk.previousJump();
    if (!to)
        return m_announcer.announce(plot::noJumpText(ahead));
    goTo(to);
}

QString PlotKeys::stepAt(std::uint64_t dot)
{
    const plot::CurveTrack& track = m_walk.track();
    const plot::Position position = track.frame().toDrawing(track.dot(dot).at);
    m_drawing.showMarker(position.x, position.y);
    const plot::WalkCues cues = m_walk.cues(dot);
    return track.kind() == plot::CurveKind::Blend
               ? plot::walkStepText(dot, track.dots(), track.blendStep(dot), cues)
               : plot::curveDotText(track, dot, cues);
}

void PlotKeys::switchCurve(int by)
{
    constexpr int kCurves = 3;
    const plot::CurveTrack from = m_walk.track();
    const std::optional<std::uint64_t> at = m_walk.at();
    const int now = static_cast<int>(from.kind());
    m_walk.set(trackOf(static_cast<plot::CurveKind>((now + by + kCurves) % kCurves)));
    const plot::CurveTrack& to = m_walk.track();
    // The walk keeps its place along the figure: the dot of the same angle on the other
    // curve. Standing on none, it stands on none there either.
    const std::optional<std::uint64_t> landing =
        at ? plot::switchLanding(from, *at, to) : std::nullopt;
    if (!landing) {
        m_drawing.clearMarker();
        return m_announcer.announce(plot::switchText(to));
    }
    m_walk.standOn(*landing);
    m_announcer.announce(plot::switchedText(to, stepAt(*landing)));
    hearDot(to, *landing);
}

plot::CurveTrack PlotKeys::trackOf(plot::CurveKind kind) const
{
    if (kind == plot::CurveKind::Blend) {
        const plot::BlendRecord* run = m_description.lastRun();
        return run ? plot::CurveTrack::blend(*run) : plot::CurveTrack::none(kind);
    }
    const plot::FrameRecord* curves = m_description.lastCurves();
    if (!curves)
        return plot::CurveTrack::none(kind);
    return kind == plot::CurveKind::Ellipse ? plot::CurveTrack::ellipse(*curves)
                                            : plot::CurveTrack::parabola(*curves);
}

void PlotKeys::tellAtDot(int key)
{
    const plot::CurveTrack& track = m_walk.track();
    const std::optional<std::uint64_t> at = m_walk.at();
    const plot::BlendRecord* run = m_description.lastRun();
    if (track.kind() != plot::CurveKind::Blend)
        return m_announcer.announce(plot::onlyOnBlendText());
    if (!at || !run)
        return m_announcer.announce(plot::noDotChosenText());
    const plot::BlendStep step = track.blendStep(*at);
    if (key == Qt::Key_E)
        return m_announcer.announce(plot::ellipsePointText(step, track.frame()));
    if (key == Qt::Key_P)
        return m_announcer.announce(plot::parabolaPointText(step, track.frame()));
    m_announcer.announce(
        plot::levelLineText(step, run->levelLines && plot::LevelLineCadence::atDotIndex(*at)));
}

} // namespace velmora
