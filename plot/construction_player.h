#pragma once

#include "construction/play_pace.h"
#include "construction/run_replay.h"
#include "explore/curve_sound.h"
#include "explore/curve_track.h"
#include "explore/plot_description.h"
#include "screen_reader/announcer.h"
#include "sound/player.h"

#include <QSize>
#include <QTimer>

#include <cstdint>
#include <optional>

class QKeyEvent;
class QWidget;

namespace velmora {

class ActivationTracker;
class DrawingArea;

// The last blend run built again before the student's eyes, dot by dot, each dot with its
// construction shown while it is made and its level line where the run had one, over the
// figure as it was before the run. It plays on a copy of the figure: the window's own drawing
// is never touched, so whenever the play ends the figure is exactly as it was. Each step
// plays its tone, as the walk's does. The time comes from the program's clock, which a test
// holds.
class ConstructionPlayer {
public:
    ConstructionPlayer(QWidget& window, ActivationTracker& activation, DrawingArea& drawing,
                       Announcer& announcer, const plot::PlotDescription& description,
                       sound::Player& sound);

    // Plays the last run from its first dot; says so when there is none to play.
    void play();
    // Ends the play: the figure as it was.
    void stop();
    bool playing() const { return m_progress.has_value(); }
    bool paused() const { return m_progress && m_progress->paused(); }
    // Space pauses and goes on, Escape ends, + and - change the speed, and the arrows step
    // while paused. True when the key was the play's; any other key ends the play first.
    bool key(const QKeyEvent& key);
    // A step faster (by 1) or slower (by -1), said, shown and kept for the next play.
    void changeSpeed(int by);
    double speed() const { return m_speed; }
    // What the play shows now, as the timer asks about sixty times a second.
    void tick();
    // The dots shown, while playing.
    std::uint64_t shown() const { return playing() ? m_replay->shown() : 0; }

private:
    void pauseOrGoOn();
    void stepWhilePaused(int by);
    // The dots and the construction of the dot being made, as at now.
    void show(std::uint64_t dots);
    void hear(std::uint64_t dot);
    QString stepWords(std::uint64_t dot) const;
    static double savedSpeed();
    // The replay of the last run over the figure before it, made again if it is not the
    // one kept; false when its drawing was cancelled.
    bool prepareReplay(const plot::BlendRecord& run, const std::vector<plot::PlotRecord>& before);

    QWidget& m_window;
    ActivationTracker& m_activation;
    DrawingArea& m_drawing;
    Announcer& m_announcer;
    const plot::PlotDescription& m_description;
    sound::Player& m_sound;
    // Kept after a play, for the next play of the same drawing: the figure before the run
    // is drawn again only when the drawing or the window's size changed.
    std::optional<plot::RunReplay> m_replay;
    std::uint64_t m_replayOf = 0;
    QSize m_replaySize;
    std::optional<plot::PlayProgress> m_progress;
    plot::CurveTrack m_track;
    std::optional<plot::SoundRange> m_range;
    std::int64_t m_lastTone = 0;
    double m_speed = savedSpeed();
    QTimer m_timer;
};

} // namespace velmora
