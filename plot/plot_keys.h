#pragma once

#include "explore/curve_sound.h"
#include "explore/curve_track.h"
#include "explore/plot_description.h"
#include "explore/walk.h"
#include "plot/construction_player.h"
#include "screen_reader/announcer.h"
#include "sound/player.h"
#include "sound/sink.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;
class QPointF;
class QString;
class QWidget;

namespace velmora {

class ActivationTracker;
class DrawingArea;

// The keys of the plot's drawing, for a student who cannot see it: the walk dot by dot along
// the blend curve, the ellipse or the parabola, with a ring round the walked dot, and to its
// highest and lowest dots, its jumps and where it meets other curves; what lies at that dot; the
// summary and the whole description; and the walked curve heard. It reads what is on the drawing
// from the window's description and speaks with the window's announcer; the sound's own news go on
// a notification of their own.
class PlotKeys {
public:
    // The sounds go to the sinks that sound opens; that none opens is told on the window.
    PlotKeys(QWidget& window, ActivationTracker& activation, DrawingArea& drawing,
             Announcer& announcer, const plot::PlotDescription& description,
             sound::SinkFactory sound);

    // A key pressed on one of the window's controls, or on the drawing: any key stops the
    // sound. True when the key was the drawing's and nothing else should have it.
    bool keyPressed(const QKeyEvent& key, bool onDrawing);
    // What plays stops at once.
    void stopSound();
    // The walk goes along the last blend run, standing on none of its dots yet.
    void walkLastRun();
    // The drawing was cleared: there is nothing to walk along.
    void forgetWalk();

    // The curve the walk goes along: the last blend run, or the last activation's ellipse
    // or parabola.
    const plot::CurveTrack& walkedTrack() const { return m_walk.track(); }

    // A click on the drawing at that place, in logical pixels: on or near a dot of the last
    // run the walk stands on it and its construction is shown; elsewhere the construction
    // and the ring are hidden.
    void clickAt(QPointF at);
    // The last run built again dot by dot; what plays it.
    ConstructionPlayer& construction() { return m_construction; }

private:
    // The sound of the keys: H on the drawing plays the walked curve from the walk's dot, and
    // H again or Escape stops it with the walk on the dot it reached; + and - on the drawing
    // make it faster or slower, playing or not; any other key stops what plays. True when
    // the key was the sound's.
    bool soundKey(const QKeyEvent& key, bool onDrawing);
    void hear();
    // The walk stands on the dot the curve's sound reached, and tells it.
    void standWhereHeard(const plot::SoundControl& heard);
    // A dot a step shorter (by -1) or longer (by 1), said and kept for the next start.
    void changeSpeed(int by);
    static int savedDotMilliseconds();
    // The tone of one dot of the walk.
    void hearDot(const plot::CurveTrack& track, std::uint64_t dot);
    // The walk goes along this curve from now on, standing on none of its dots.
    void walkAlong(plot::CurveTrack track);
    // The walk, the switch of curve, what lies at the walk's dot, the summary and the
    // description.
    bool drawingKey(const QKeyEvent& key);
    // A step of the walk along the walked curve.
    void walk(plot::WalkMove move);
    // The walk stands on that dot of the walked curve and tells it; none: the curve has none.
    void goTo(std::optional<std::uint64_t> dot);
    // N and Shift+N: the next jump of the walked curve, or the previous one.
    void jump(bool ahead);
    // I and Shift+I: the next dot where the walked curve meets another conic, or the
    // previous one, told with what meets there.
    void meet(bool ahead);
    // The walked curve's meeting dots, found once for the curve and the drawing it is on.
    const std::vector<plot::MeetingDot>& meetingsOfWalk();
    // The conics the walked curve meets: the blend run's own ellipse and parabola, or the
    // other conics on the drawing; and the conics of the walked curve's own drawing.
    std::vector<plot::Meeting> meetingsFound() const;
    std::vector<plot::Conic> ownConics() const;
    // Over a blend run's dot, how it is made: its ellipse point, its parabola point, the
    // segment between them and the caption; over another curve's, nothing.
    void showConstruction(const plot::CurveTrack& track, std::uint64_t dot);
    // The ring round a dot the walk now stands on, and the dot's words with its cues.
    QString stepAt(std::uint64_t dot);
    // Up and Down: the previous or the next of the blend curve, the ellipse and the parabola,
    // at the dot of the same angle.
    void switchCurve(int by);
    plot::CurveTrack trackOf(plot::CurveKind kind) const;
    // E, P and L: the ellipse point, the parabola point and the level line of the blend
    // step the walk stands on.
    void tellAtDot(int key);
    // W: where the walk's dot lies among its curve's dots.
    void tellPlace();
    // V: the walk's words brief or full, said and kept for the next run.
    void switchWording();
    static plot::Wording savedWording();
    // S and Shift+S: the summary's next sentence, or the one before.
    void tellSummary(bool ahead);

    DrawingArea& m_drawing;
    Announcer& m_announcer;
    const plot::PlotDescription& m_description;
    plot::Walk m_walk;
    // The walked curve's meeting dots, once I has needed them, and the drawing's count of
    // changes they were found at.
    std::optional<std::vector<plot::MeetingDot>> m_meetings;
    std::uint64_t m_meetingsOf = 0;
    // The sound's range of the walked curve, once a tone of it has needed it.
    std::optional<plot::SoundRange> m_walkedRange;
    plot::Wording m_wording = savedWording();
    // The summary's sentence last told, of the drawing as its changes counted then: none
    // before the first, the count of sentences past the last.
    std::optional<std::size_t> m_summaryAt;
    std::uint64_t m_summaryOf = 0;
    // The sound's own news, on a notification of its own: told from the player's thread
    // just after a step was told, it leaves the step's words in place.
    Announcer m_soundNews;
    // The curve's sound that H started, until a key stops it.
    std::shared_ptr<plot::SoundControl> m_hearing;
    int m_dotMilliseconds = savedDotMilliseconds();
    // Last, so that its thread ends before anything it tells of goes.
    sound::Player m_player;
    // Plays its tones on the player, so it goes first.
    ConstructionPlayer m_construction;
};

} // namespace velmora
