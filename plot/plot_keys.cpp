/*
 * Turns key presses and clicks on the drawing into spoken words, tones and a ring on the drawing.
 * A key passes through keyPressed to the construction while that plays, then to soundKey and last
 * to drawingKey, each of which may use it up. Most moves end the same way: the walk stands on a
 * dot, stepAt marks it and builds its words, and hearDot plays its tone. The walk is the shared
 * state, and walkAlong changes its curve, dropping what was worked out for the curve before.
 */
#include "plot/plot_keys.h"

#include "construction/dot_near.h"
#include "curves/curves.h"
#include "curves/plot_drawing.h"
#include "explore/construction_view.h"
#include "explore/curve_sound.h"
#include "explore/curve_words.h"
#include "explore/run_shape.h"
#include "shell/program_settings.h"
#include "surface/drawing_area.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <QPointF>
#include <QWidget>

#include <optional>
#include <utility>

namespace velmora {

namespace {

// A modifier sends a key press of its own before the key it goes with, so keyPressed must tell it
// from a key that ends the construction.
bool isModifier(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        return true;
    default:
        return false;
    }
}

} // namespace

// The sound's failure callback runs on the player's thread, so it only queues the announcement on
// the window's event loop. The queued call holds this, so the object has to be alive when it runs.
// m_construction takes a reference to m_player, which is declared before it and so is already
// built.
PlotKeys::PlotKeys(QWidget& window, ActivationTracker& activation, DrawingArea& drawing,
                   Announcer& announcer, const plot::PlotDescription& description,
                   sound::SinkFactory sound)
    : m_drawing(drawing), m_announcer(announcer), m_description(description), m_soundNews(&window),
      m_player(std::move(sound),
               [this, &window] {
                   // From the player's thread: told on the window's.
                   QMetaObject::invokeMethod(
                       &window,
                       [this] { m_soundNews.announce(QStringLiteral("audio non disponibile")); },
                       Qt::QueuedConnection);
               }),
      m_construction(window, activation, drawing, announcer, description, m_player)
{
}

bool PlotKeys::keyPressed(const QKeyEvent& key, bool onDrawing)
{
    // While the construction plays its keys are its own; any other key ends it.
    if (m_construction.playing()) {
        // Off the drawing the construction is not offered the key, so even one of its own keys
        // ends it there.
        if (onDrawing && m_construction.key(key))
            return true;
        // A modifier held on the way to one of its keys leaves it playing.
        if (isModifier(key))
            return false;
        // The key is not used up by ending the construction: it goes on below and does its usual
        // work.
        m_construction.stop();
    }
    // Asked wherever the key was pressed, since a key on another control also stops the sound. It
    // comes before drawingKey so that Escape during the curve's sound stops on the dot reached
    // instead of hiding the ring.
    if (soundKey(key, onDrawing))
        return true;
    return onDrawing && drawingKey(key);
}

void PlotKeys::clickAt(QPointF at)
{
    m_construction.stop();
    const plot::BlendRecord* run = m_description.lastRun();
    const Surface& surface = m_drawing.surface();
    // The click comes in logical pixels and the dots are searched in the surface's device pixels.
    // At a ratio of 2 a click at (100, 50) is looked for at (200, 100), with a reach of 12.
    const qreal dpr = surface.devicePixelRatio();
    // Within a few pixels of a dot's centre: about the reach of a finger on a touchpad.
    constexpr double kReach = 6;
    // Among the dots where the view shows them, magnified or not.
    const std::optional<std::uint64_t> dot =
        run ? plot::drawnDotNear(*run, surface.scale(), at.x() * dpr, at.y() * dpr, kReach * dpr,
                                 m_drawing.view())
            : std::nullopt;
    // Without a run, or with no dot in reach, only the marker goes: the walk keeps its curve and
    // its dot.
    if (!dot) {
        m_drawing.clearMarker();
        return;
    }
    // The dot found is numbered along the blend run, so a walk on the ellipse or the parabola has
    // to change to the run before goTo can use that number.
    if (m_walk.track().kind() != plot::CurveKind::Blend)
        walkLastRun();
    goTo(dot);
}

void PlotKeys::stopSound()
{
    // Unlike H or Escape during the sound, this leaves the walk where it was. With m_hearing
    // dropped, the next H starts a sound instead of being taken as a stop.
    m_player.stop();
    m_hearing.reset();
}

void PlotKeys::walkLastRun()
{
    walkAlong(trackOf(plot::CurveKind::Blend));
}

void PlotKeys::forgetWalk()
{
    walkAlong(plot::CurveTrack());
}

namespace {

// The length of a dot and the level of the words are the program's own settings.
constexpr auto kDotMillisecondsKey = "sound/dotMilliseconds";
constexpr auto kWordingKey = "walk/words";

// + makes the sound faster (-1, a shorter dot), - slower (1); 0 for any other key. + is
// taken with the Shift it needs on some layouts, from the keypad, and as = on the key that
// bears both.
int speedStepOf(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return 0;
    switch (key.key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return -1;
    case Qt::Key_Minus:
        return 1;
    default:
        return 0;
    }
}

} // namespace

bool PlotKeys::soundKey(const QKeyEvent& key, bool onDrawing)
{
    const bool hearKey = onDrawing && key.key() == Qt::Key_H && key.modifiers() == Qt::NoModifier;
    // H held down goes on with the sound it started.
    if (hearKey && key.isAutoRepeat())
        return true;
    // Handled before the stop below, so that a change of speed leaves the sound playing.
    if (const int step = onDrawing ? speedStepOf(key) : 0) {
        changeSpeed(step);
        return true;
    }
    // Read before the player is stopped. m_hearing alone is not enough, since it stays set when a
    // sound ends by itself.
    const bool hearing = m_hearing && m_player.playing();
    m_player.stop();
    // Takes the control out of the member but keeps it alive here, so the dot reached can still be
    // read after the stop.
    const std::shared_ptr<plot::SoundControl> heard = std::exchange(m_hearing, nullptr);
    const bool escape = key.key() == Qt::Key_Escape && key.modifiers() == Qt::NoModifier;
    if (hearing && (hearKey || escape)) {
        standWhereHeard(*heard);
        return true;
    }
    if (hearKey)
        hear();
    // Any other key has silenced the sound by now and is still free for drawingKey. Right, for
    // one, steps on from the walk's own dot and not from the dot the sound had reached.
    return hearKey;
}

void PlotKeys::hear()
{
    const plot::CurveTrack& track = m_walk.track();
    if (track.dots() == 0) {
        m_announcer.announce(plot::emptyWalkText(track.kind()));
        return;
    }
    const std::uint64_t from = m_walk.at().value_or(0);
    // A new control for each start, shared with the sound: changeSpeed writes the dot's length
    // into it, and soundKey reads from it the dot reached.
    m_hearing = std::make_shared<plot::SoundControl>();
    m_hearing->dotSeconds = m_dotMilliseconds / 1000.0;
    // A stop before the sound has reported any progress then lands on the dot it started from.
    m_hearing->reached = from;
    m_player.play(plot::soundOf(track, from, m_hearing));
}

void PlotKeys::standWhereHeard(const plot::SoundControl& heard)
{
    const std::uint64_t dot = heard.reached;
    // A number past the curve's last dot moves nothing and says nothing: with 500 dots, the last
    // one accepted is 499.
    if (dot >= m_walk.track().dots())
        return;
    // Does the first part of goTo by hand, so that no tone follows the sound just stopped.
    m_walk.standOn(dot);
    m_announcer.announce(stepAt(dot));
}

void PlotKeys::changeSpeed(int by)
{
    m_dotMilliseconds = plot::dotMillisecondsAfter(m_dotMilliseconds, by);
    // A sound started by H shares this control, so the new length reaches it without a restart.
    if (m_hearing)
        m_hearing->dotSeconds = m_dotMilliseconds / 1000.0;
    ProgramSettings().setValue(QLatin1String(kDotMillisecondsKey), m_dotMilliseconds);
    m_soundNews.announce(plot::dotSpeedText(m_dotMilliseconds));
}

int PlotKeys::savedDotMilliseconds()
{
    const int saved = ProgramSettings()
                          .value(QLatin1String(kDotMillisecondsKey), plot::kDefaultDotMilliseconds)
                          .toInt();
    // A stored text that is not a number reads as 0. The value goes through the same function as a
    // change of speed, with a step of 0, and is not used as it stands.
    return plot::dotMillisecondsAfter(saved, 0);
}

// The track must be the one the walk is on: the range is kept for that curve and only walkAlong
// drops it.
void PlotKeys::hearDot(const plot::CurveTrack& track, std::uint64_t dot)
{
    // The range is the walked curve's, read once for it: a long run's takes a sample of a
    // million dots, too many to read again at every key.
    if (!m_walkedRange)
        m_walkedRange = plot::soundRangeOf(track);
    m_player.play(plot::toneOf(track, *m_walkedRange, track.dot(dot)));
}

// The one place that gives the walk a curve. The range and the meeting dots belong to the curve
// before, so they have to be dropped together with it.
void PlotKeys::walkAlong(plot::CurveTrack track)
{
    m_walk.set(std::move(track));
    m_walkedRange.reset();
    m_meetings.reset();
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
    case Qt::Key_I:
        meet(!(key.modifiers() & Qt::ShiftModifier));
        return true;
    case Qt::Key_E:
    case Qt::Key_P:
    case Qt::Key_L:
        tellAtDot(key.key());
        return true;
    case Qt::Key_S:
        tellSummary(!(key.modifiers() & Qt::ShiftModifier));
        return true;
    case Qt::Key_W:
        tellPlace();
        return true;
    case Qt::Key_V:
        switchWording();
        return true;
    case Qt::Key_D:
        m_announcer.announce(m_description.text());
        return true;
    case Qt::Key_Space:
        m_construction.play();
        return true;
    // Hides the marker only: the walk still stands on its dot, so W still tells its place and the
    // arrows go on from there.
    case Qt::Key_Escape:
        m_drawing.clearMarker();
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
    // Asked first, because an empty curve and a curve with no further jump would both give no dot,
    // and each has its own words.
    if (m_walk.track().dots() == 0)
        return m_announcer.announce(plot::emptyWalkText(m_walk.track().kind()));
    const std::optional<std::uint64_t> to = ahead ? m_walk.nextJump() : m_walk.previousJump();
    if (!to)
        return m_announcer.announce(plot::noJumpText(ahead));
    goTo(to);
}

void PlotKeys::meet(bool ahead)
{
    if (m_walk.track().dots() == 0)
        return m_announcer.announce(plot::emptyWalkText(m_walk.track().kind()));
    const std::vector<plot::MeetingDot>& meetings = meetingsOfWalk();
    // Points into the kept list, so nothing before its last use below may call walkAlong or look
    // for the meetings again.
    const plot::MeetingDot* to =
        ahead ? m_walk.nextMeeting(meetings) : m_walk.previousMeeting(meetings);
    if (!to)
        return m_announcer.announce(plot::noMeetingText(ahead));
    m_walk.standOn(to->index);
    m_announcer.announce(stepAt(to->index) + plot::meetingCueText(to->with, ownConics()));
    hearDot(m_walk.track(), to->index);
}

// The kept list holds for one curve and one state of the drawing. walkAlong drops it when the
// curve changes, and the count of changes shows when the drawing has: a list found at count 4 is
// found again at 5. The reference returned is good until either happens.
const std::vector<plot::MeetingDot>& PlotKeys::meetingsOfWalk()
{
    // Found once: a long run's crossings are read along a million of its dots.
    if (!m_meetings || m_meetingsOf != m_description.changes()) {
        m_meetings = plot::meetingDots(m_walk.track(), meetingsFound());
        m_meetingsOf = m_description.changes();
    }
    return *m_meetings;
}

std::vector<plot::Meeting> PlotKeys::meetingsFound() const
{
    const plot::CurveTrack& track = m_walk.track();
    std::vector<plot::Meeting> meetings;
    if (track.kind() == plot::CurveKind::Blend) {
        for (const plot::Conic& conic : ownConics())
            meetings.push_back({conic, plot::runMeetingPoints(track, conic)});
        return meetings;
    }
    const plot::FrameRecord* curves = m_description.lastCurves();
    if (!curves)
        return meetings;
    const plot::Conic walked = track.kind() == plot::CurveKind::Ellipse ? plot::ellipseOf(*curves)
                                                                        : plot::parabolaOf(*curves);
    // Leaves out the walked conic itself, and also any equal one drawn again.
    for (const plot::Conic& other : m_description.conics())
        if (!(other == walked))
            meetings.push_back({other, plot::meetingPoints(walked, other)});
    return meetings;
}

// The ellipse comes first, then the parabola. For a blend run both are built from the track's own
// constants and frame, not from the last curves drawn.
std::vector<plot::Conic> PlotKeys::ownConics() const
{
    const plot::CurveTrack& track = m_walk.track();
    if (track.kind() == plot::CurveKind::Blend)
        return {plot::runEllipse(track.constants(), track.frame()),
                plot::runParabola(track.constants(), track.frame())};
    const plot::FrameRecord* curves = m_description.lastCurves();
    if (!curves)
        return {};
    return {plot::ellipseOf(*curves), plot::parabolaOf(*curves)};
}

void PlotKeys::showConstruction(const plot::CurveTrack& track, std::uint64_t dot)
{
    // Takes away the construction that an earlier blend dot may have left on the drawing.
    if (track.kind() != plot::CurveKind::Blend)
        return m_drawing.clearOverlay();
    m_drawing.showOverlay(plot::constructionOverlay(track, dot));
}

// Besides returning the words it moves the ring and the overlay, so it is called once for each dot
// the walk lands on. The dot must be one of the walked curve's.
QString PlotKeys::stepAt(std::uint64_t dot)
{
    const plot::CurveTrack& track = m_walk.track();
    const plot::Position position = track.frame().toDrawing(track.dot(dot).at);
    m_drawing.showMarker(position.x, position.y);
    showConstruction(track, dot);
    const plot::WalkCues cues = m_walk.cues(dot);
    return track.kind() == plot::CurveKind::Blend
               ? plot::walkStepText(dot, track.dots(), track.blendStep(dot), cues, m_wording)
               : plot::curveDotText(track, dot, cues, m_wording);
}

void PlotKeys::switchCurve(int by)
{
    constexpr int kCurves = 3;
    // A copy, not a reference: walkAlong replaces the walk's track, and the old one is still
    // needed to find the matching dot. The old place is read before that for the same reason.
    const plot::CurveTrack from = m_walk.track();
    const std::optional<std::uint64_t> at = m_walk.at();
    const int now = static_cast<int>(from.kind());
    // Adding kCurves keeps the remainder from going negative. From kind 0, Up gives (0 - 1 + 3) %
    // 3 = 2, and from kind 2, Down gives (2 + 1 + 3) % 3 = 0.
    walkAlong(trackOf(static_cast<plot::CurveKind>((now + by + kCurves) % kCurves)));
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

// With nothing drawn it gives an empty track that still carries the kind asked for, so the walk
// can change to it and the words for an empty curve can depend on it.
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
    // The run is needed as well as the dot, since the level line's words below read its settings.
    if (!at || !run)
        return m_announcer.announce(plot::noDotChosenText());
    const plot::BlendStep step = track.blendStep(*at);
    if (key == Qt::Key_E)
        return m_announcer.announce(plot::ellipsePointText(step, track.frame()));
    if (key == Qt::Key_P)
        return m_announcer.announce(plot::parabolaPointText(step, track.frame()));
    // Whatever is neither E nor P is taken as L. The flag is true only if the run has level lines
    // and their cadence falls on this dot.
    m_announcer.announce(
        plot::levelLineText(step, run->levelLines && plot::LevelLineCadence::atDotIndex(*at)));
}

void PlotKeys::tellPlace()
{
    const plot::CurveTrack& track = m_walk.track();
    if (track.dots() == 0)
        return m_announcer.announce(plot::emptyWalkText(track.kind()));
    if (!m_walk.at())
        return m_announcer.announce(plot::noDotChosenText());
    m_announcer.announce(plot::dotPlaceText(track, *m_walk.at()));
}

plot::Wording PlotKeys::savedWording()
{
    // Anything but this exact word, a missing setting included, gives the brief wording.
    // switchWording must go on writing the same word.
    return ProgramSettings().value(QLatin1String(kWordingKey)).toString() ==
                   QLatin1String("completo")
               ? plot::Wording::Full
               : plot::Wording::Brief;
}

void PlotKeys::switchWording()
{
    m_wording = m_wording == plot::Wording::Brief ? plot::Wording::Full : plot::Wording::Brief;
    ProgramSettings().setValue(QLatin1String(kWordingKey), m_wording == plot::Wording::Full
                                                               ? QStringLiteral("completo")
                                                               : QStringLiteral("breve"));
    m_announcer.announce(plot::wordingText(m_wording));
}

// With three sentences, S tells 0, 1 and 2, and a further S sets the place to 3 and tells the end.
// Shift+S then goes back to 2, so the last sentence is heard again and not skipped. At sentence 0
// Shift+S tells the start and stays there.
void PlotKeys::tellSummary(bool ahead)
{
    const QStringList sentences = m_description.summarySentences();
    const std::size_t count = static_cast<std::size_t>(sentences.size());
    // A new drawing, or a clear, has a summary of its own, told from its start.
    if (m_summaryOf != m_description.changes())
        m_summaryAt.reset();
    m_summaryOf = m_description.changes();
    if (ahead && m_summaryAt && *m_summaryAt + 1 >= count) {
        m_summaryAt = count;
        return m_announcer.announce(plot::summaryEndText(true));
    }
    if (!ahead && (!m_summaryAt || *m_summaryAt == 0))
        return m_announcer.announce(plot::summaryEndText(false));
    // The place is unsigned: the check above has already turned away 0 and no place at all, so the
    // subtraction cannot wrap.
    m_summaryAt = ahead ? (m_summaryAt ? *m_summaryAt + 1 : 0) : *m_summaryAt - 1;
    m_announcer.announce(sentences[static_cast<qsizetype>(*m_summaryAt)]);
}

} // namespace velmora
