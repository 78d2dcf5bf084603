#pragma once

#include "curves/curves.h"
#include "curves/plot_drawing.h"
#include "explore/curve_track.h"
#include "explore/meetings.h"
#include "explore/plot_description.h"
#include "explore/walk.h"
#include "palette/palette.h"
#include "screen_reader/announcer.h"
#include "shell/form_window.h"
#include "shell/value_cell.h"
#include "sound/player.h"
#include "sound/sink.h"
#include "surface/drawing_area.h"

#include <cstdint>
#include <optional>

class QKeyEvent;
class QLineEdit;

namespace velmora {

class CommandButton;
class Label;
struct SharedValues;

// The plot window: the axes, the ellipse and the parabola drawn at each activation, the
// blend curve between them, and the four commands. It draws from the shared values: the
// calibrated ratio, the six constants and the colour index, which it advances. Its sounds
// go to the sinks that sound opens.
class Form4 : public FormWindow {
    Q_OBJECT
public:
    Form4(Navigation& navigation, SharedValues& values, sound::SinkFactory sound);

    void Form_Activate() override;
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

    void LeggiText1();
    void LeggiText2();
    void CALCOLA();

    // The curve the walk goes along: the last blend run, or the last activation's ellipse
    // or parabola.
    const plot::CurveTrack& walkedTrack() const { return m_walk.track(); }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Surface& surface() { return m_drawing->surface(); }
    // What the last action drew, told to a screen reader once the action is over; the
    // drawing's description tells all that is on it.
    void tellNews();
    // The keys of the focused drawing, all of them here: the walk, the switch of curve,
    // what lies at the walk's dot, the summary and the history.
    bool drawingKey(const QKeyEvent& key);
    // A step of the walk along the walked curve.
    void walk(plot::WalkMove move);
    // Up and Down: the previous or the next of the blend curve, the ellipse and the parabola.
    void switchCurve(int by);
    plot::CurveTrack trackOf(plot::CurveKind kind) const;
    // E, P and L: the ellipse point, the parabola point and the level line of the blend
    // step the walk stands on.
    void tellAtDot(int key);
    // The sound of the drawing's keys: any key stops what plays, and H on the drawing plays
    // the walked curve. True when the key was H.
    bool soundKey(QObject* watched, const QKeyEvent& key);
    void hear();
    // The tone of one dot of the walk.
    void hearDot(const plot::CurveTrack& track, std::uint64_t dot);
    // The constants of a blend run, or none while any of them is not a number: an
    // activation stopped at a refused O', or copied a refused entry, or none has yet set
    // the plot centre.
    std::optional<plot::BlendConstants> blendConstants() const;

    SharedValues& m_values;
    CommandButton* Command3;
    CommandButton* Command2;
    CommandButton* Command1;
    CommandButton* Command4;
    Label* Label1;
    Label* Label2;
    Label* Label3;
    QLineEdit* Text1;
    QLineEdit* Text2;
    DrawingArea* m_drawing;

    ValueCell OX, OY;
    float P1 = 0;
    ValueCell Va, Vb, Vc, AF0, AF1, AFn;
    // Set by the first activation that gets as far as the user scale.
    std::optional<plot::PlotFrame> m_frame;
    double E1 = 0, EDIF = 0, DIF = 0;

    Announcer m_announcer;
    // What is on the drawing since its last clear: drawn again for a file, told to a
    // screen reader, walked along.
    plot::PlotDescription m_description;
    plot::Walk m_walk;
    // The sound's own news, on a notification of its own: told from the player's thread
    // just after a step was told, it leaves the step's words in place.
    Announcer m_soundNews;
    // Last, so that its thread ends before anything it tells of goes.
    sound::Player m_player;
};

} // namespace velmora
