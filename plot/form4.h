#pragma once

#include "curves/curves.h"
#include "curves/plot_drawing.h"
#include "explore/curve_track.h"
#include "explore/meetings.h"
#include "explore/plot_description.h"
#include "lesson/lesson.h"
#include "palette/palette.h"
#include "plot/drawing_history.h"
#include "plot/figure_zoom.h"
#include "plot/plot_keys.h"
#include "screen_reader/announcer.h"
#include "shell/form_window.h"
#include "shell/value_cell.h"
#include "sound/sink.h"
#include "surface/drawing_area.h"
#include "trial/trial_picture.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QEvent;
class QLineEdit;
class QMenu;

namespace velmora {

class CommandButton;
class Label;
class TrialPanel;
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

    // The lesson drawn in place of the figure at the next activation, or at once when the
    // window is the active one: its drawings again on this screen, in the ratio given (this
    // computer's own, or the lesson's), with the undo history starting from it.
    void showLesson(const Lesson& lesson, const QString& name, bool computersRatio);
    // "Salva lezione..." (Ctrl+Shift+S): what the user did, saved to a file of its own.
    void saveLesson();
    // What a lesson saved now holds.
    Lesson currentLesson() const;

    // Ctrl+Z: the last drawing action undone, the figure, the colour index and the history as
    // they were before it; Ctrl+Shift+Z and Ctrl+Y: redone. Each is said once.
    void undo();
    void redo();

    // The curve the walk goes along: the last blend run, or the last activation's ellipse
    // or parabola.
    const plot::CurveTrack& walkedTrack() const { return m_keys->walkedTrack(); }
    // What the drawing holds since its last clear.
    const plot::PlotDescription& description() const { return m_description; }
    // The last run built again dot by dot.
    ConstructionPlayer& construction() { return m_keys->construction(); }
    // The closer look at the figure.
    FigureZoom& zoom() { return *m_zoom; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The palette and the pens the screen was left with, kept among the program's settings.
    static Colours savedColours();
    static Pens savedPens();
    // The plot's menu: the figure saved, copied or printed, drawn again from its records.
    void addFigureMenu();
    // The construction's commands on the same menu: played, faster, slower, and the run's
    // table and animation exported.
    void addConstructionMenu(QMenu& menu);
    // A checkable command of the figure's looks, checked while isOn(), which show(checked)
    // turns on or off.
    void addLookCommand(QMenu& menu, const QString& name, std::function<bool()> isOn,
                        std::function<void(bool)> show);
    // The palette's command on the same menu, checked while the palette is the
    // high-contrast one.
    void addColourCommand(QMenu& menu);
    // A look of the figure the screen keeps (its palette, its pens): the figure drawn again as
    // shown, then take() makes the look the window's and the program's, and it is said once;
    // everything as it was when its progress dialog was cancelled.
    void showLook(const plot::PlotDescription& shown, const std::function<void()>& take,
                  const QString& said);
    // "Prova le costanti" (Ctrl+K) on the same menu, checked while its panel is open: the
    // constants tried live over the figure.
    void addTrialCommand(QMenu& menu);
    void showTrial(bool open);
    // What the panel opens with: the constants of the last run and O', else the entry's.
    plot::TrialValues trialStart() const;
    // The colours and level lines the next activation would draw in.
    plot::TrialLook trialLook() const;
    // "Aggiungi al disegno": the values as if typed in the entry and read by AVANTI, drawn
    // as an activation draws them, one step to undo.
    void addTrial(const plot::TrialValues& values);
    // The open trial takes the figure that changed under it as its base.
    // The figure changed: its magnified view and the constants tried over it drawn again.
    void followFigure();
    void followTrial();
    // "Colori ad alto contrasto": the figure drawn again in the palette given, which the
    // drawings after it take and the program keeps for its next start; everything as it
    // was when its progress dialog was cancelled.
    void showInColours(Colours colours);
    // The projector view's command and the interface's scale, on the same menu.
    void addViewCommands(QMenu& menu);
    void addScaleCommands(QMenu& menu);
    // "Vista per la proiezione": the figure drawn again with the pens given, which the drawings
    // after it take and the program keeps for its next start; everything as it was when its
    // progress dialog was cancelled.
    void showWithPens(Pens pens);
    // "Esporta animazione...": the last run's construction as an animated picture.
    void exportConstruction();
    // The axes, the ellipse and the parabola of the constants the window holds.
    void drawFrame();
    // CALCOLA's blend run, with level lines or not; a run that stopped after stepsTaken steps
    // ends there again, as it did.
    void drawRun(bool levelLines, std::optional<std::uint64_t> stepsTaken);
    // A drawing action of the window (an activation, a clear, a run with level lines) from
    // its start to its end, for undo: the outermost one alone is recorded.
    class DrawingAction;
    // Takes the records afresh only when an action changed them since they were last taken.
    PlotState currentState();
    // The figure drawn again from a state's records, and the window's state as it says; false,
    // and everything as it was, when its progress dialog was cancelled.
    bool showState(const PlotState& state);
    // The surface cleared and the records drawn on it again; false, and the old pixels back,
    // when its progress dialog was cancelled.
    bool drawAgainOnSurface(const std::vector<plot::PlotRecord>& records);
    void addUndoCommands(QMenu& menu);
    void addLessonCommands(QMenu& menu);
    // The pending lesson's drawings made again, one by one, as the window first made them.
    void drawLesson();
    void drawLessonDrawing(const LessonDrawing& drawing);
    // The name files of the figure are offered under.
    QString runName() const;
    // The commands, the captions and the fields of O', in focus order.
    void buildControls();
    void placeControls();
    // The captions named after their fields, the drawing described, the keys and the clicks
    // sent where they are handled.
    void wireControls();
    Surface& surface() { return m_drawing->surface(); }
    // What the last action drew, told to a screen reader once the action is over; the
    // drawing's description tells all that is on it.
    void tellNews();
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
    // The palette the window draws in: a setting of the screen, read at the start.
    Colours m_colours;
    // The pens it draws with, the projector view's or the standard ones: a setting of the
    // screen too.
    Pens m_pens;

    Announcer m_announcer;
    DrawingHistory m_history;
    // The records as the last recorded action, undo or redo left them, and the count of
    // changes they were taken at: an action's state before it shares them.
    std::shared_ptr<const plot::PlotDescription> m_recorded =
        std::make_shared<const plot::PlotDescription>();
    std::uint64_t m_recordedAt = 0;
    struct PendingLesson {
        Lesson lesson;
        QString name;
        bool computersRatio;
    };
    std::optional<PendingLesson> m_pendingLesson;
    int m_actionDepth = 0;
    // What is on the drawing since its last clear: drawn again for a file, told to a
    // screen reader, walked along.
    plot::PlotDescription m_description;
    std::unique_ptr<FigureZoom> m_zoom;
    // The constants tried live, made the first time it opens, and its command.
    TrialPanel* m_trial = nullptr;
    QAction* m_trialCommand = nullptr;
    // The drawing's keys: the walk, what lies at its dot, and the sound. Last, so that the
    // sound's thread ends before anything it tells of goes.
    std::unique_ptr<PlotKeys> m_keys;
};

} // namespace velmora
