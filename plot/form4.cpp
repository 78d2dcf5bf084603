#include "plot/form4.h"

#include "plot/trial_panel.h"
#include "shell/activation.h"
#include "shell/command_button.h"
#include "shell/field_reader.h"
#include "shell/label.h"
#include "shell/long_run.h"
#include "shell/navigation.h"
#include "shell/shared_values.h"
#include "surface/drawing_area.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

namespace velmora {

namespace {

QLineEdit* textField(const QString& name, const QString& text, QWidget* parent)
{
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(name);
    return field;
}

Label* label(const QString& name, const QString& caption, QWidget* parent)
{
    auto* label = new Label(caption, parent);
    label->setObjectName(name);
    return label;
}

CommandButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new CommandButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// Miocolor is a 16-bit colour index that only ever grows by one: past 32767 it wraps
// to -32768 rather than overflowing.
std::int16_t nextColour(std::int16_t index)
{
    return static_cast<std::int16_t>(static_cast<int>(index) + 1);
}

} // namespace

Form4::Form4(Navigation& navigation, SharedValues& values, sound::SinkFactory sound)
    : FormWindow(navigation, QStringLiteral("Form4"), Opens::Maximised), m_values(values),
      m_colours(savedColours()), m_pens(savedPens()), m_announcer(this)
{
    setClientSize(10605, 6780);
    m_drawing = new DrawingArea(this);
    m_drawing->setObjectName(QStringLiteral("DrawingArea"));
    surface().setPens(m_pens);
    m_keys = std::make_unique<PlotKeys>(*this, navigation.activation(), *m_drawing, m_announcer,
                                        m_description, std::move(sound));
    m_zoom = std::make_unique<FigureZoom>(*this, navigation.activation(), *m_drawing, m_announcer,
                                          m_description);
    m_zoom->beforeViewChange([this] { m_keys->construction().stop(); });
    m_zoom->afterViewChange([this] { followTrial(); });
    addFigureMenu();
    buildControls();
    placeControls();
    wireControls();
}

void Form4::buildControls()
{
    // Created in focus order; the heading of O' goes in before its captions and fields,
    // which lie inside its box and must stay above it.
    Command3 = button(QStringLiteral("Command3"), QStringLiteral("ESCI"), this);
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("Cancella e riprendi"), this);
    Command1 = button(QStringLiteral("Command1"), QStringLiteral("RIPRENDI"), this);
    Command4 = button(QStringLiteral("Command4"), QStringLiteral("Traccia linee di LIVELLO"), this);
    Label1 = label(QStringLiteral("Label1"), QStringLiteral("Coordinate di  O'"), this);
    Label2 = label(QStringLiteral("Label2"), QStringLiteral("OX"), this);
    Label3 = label(QStringLiteral("Label3"), QStringLiteral("OY"), this);
    Text1 = textField(QStringLiteral("Text1"), QStringLiteral("30"), this);
    Text2 = textField(QStringLiteral("Text2"), QStringLiteral("20"), this);
}

void Form4::placeControls()
{
    place(Command3, {960, 1800, 1695, 615});
    place(Command2, {3000, 720, 1695, 615});
    place(Command1, {960, 720, 1695, 615});
    place(Command4, {3000, 1800, 1695, 615});
    place(Label1, {5400, 960, 1575, 1335});
    place(Label2, {5520, 1320, 375, 255});
    place(Label3, {5520, 1800, 375, 375});
    place(Text1, {6120, 1320, 495, 285});
    place(Text2, {6120, 1800, 495, 285});
    for (Label* caption : {Label1, Label2, Label3})
        caption->fitToText();
}

void Form4::wireControls()
{
    // A screen reader names each field after the caption beside it.
    Label2->setBuddy(Text1);
    Label3->setBuddy(Text2);
    // The drawing comes last in the focus order: a screen reader hears what it shows, and
    // its arrow keys walk the blend curve dot by dot.
    m_drawing->describeAs(
        QStringLiteral("Grafico"), [this] { return m_description.text(); },
        [this] { return m_description.brief(); });
    m_drawing->installEventFilter(this);
    // Any key stops the sound, whichever control has the focus.
    for (QWidget* control :
         std::initializer_list<QWidget*>{Command3, Command2, Command1, Command4, Text1, Text2})
        control->installEventFilter(this);
    setTabOrder(Text2, m_drawing);
    Command3->setFocus();

    Command1->onClick([this] { Command1_Click(); });
    Command2->onClick([this] { Command2_Click(); });
    Command3->onClick([this] { Command3_Click(); });
    Command4->onClick([this] { Command4_Click(); });
}

void Form4::LeggiText1()
{
    read(FieldReader{Text1, &OX, QStringLiteral("Asse OX non è un numero")});
}

void Form4::LeggiText2()
{
    read(FieldReader{Text2, &OY, QStringLiteral("Asse OY non è un numero")});
}

class Form4::DrawingAction {
public:
    explicit DrawingAction(Form4& window)
        : m_window(window), m_changes(window.m_description.changes())
    {
        if (m_window.m_actionDepth++ == 0)
            m_before = m_window.currentState();
    }
    ~DrawingAction()
    {
        // An action that drew nothing (a refused O') is no step to undo.
        if (--m_window.m_actionDepth == 0 && m_window.m_description.changes() != m_changes) {
            m_window.m_history.done(std::move(*m_before), m_window.currentState());
            m_window.followFigure();
        }
    }
    DrawingAction(const DrawingAction&) = delete;
    DrawingAction& operator=(const DrawingAction&) = delete;

private:
    Form4& m_window;
    std::uint64_t m_changes;
    std::optional<PlotState> m_before;
};

PlotState Form4::currentState()
{
    if (m_description.changes() != m_recordedAt) {
        m_recorded = std::make_shared<const plot::PlotDescription>(m_description);
        m_recordedAt = m_description.changes();
    }
    return {m_recorded,
            m_values.Miocolor,
            Text1->text(),
            Text2->text(),
            {Va, Vb, Vc, AF0, AF1, AFn, OX, OY},
            m_frame};
}

void Form4::Form_Activate()
{
    if (m_pendingLesson)
        return drawLesson();
    const DrawingAction action(*this);
    // What it drew is told at each way out by hand: a guard that told it on leaving slowed
    // the drawing of the curves below.
    LeggiText1();
    if (OX.isBlank())
        return tellNews();
    LeggiText2();
    if (OY.isBlank())
        return tellNews();

    P1 = plot::degreeFactor();
    Va = m_values.VALa;
    Vb = m_values.VALb;
    Vc = m_values.VALc;
    AF0 = m_values.ALFA0;
    AF1 = m_values.ALFA1;
    AFn = m_values.ALFAn;
    // The entry window holds a refused entry (the user came back here by hand): there are
    // no curves to draw until it gives six numbers again.
    for (const ValueCell* copy : {&Va, &Vb, &Vc, &AF0, &AF1, &AFn})
        if (!copy->isNumber())
            return tellNews();

    drawFrame();
    CALCOLA();
    tellNews();
}

void Form4::drawFrame()
{
    m_keys->construction().stop();
    m_drawing->clearMarker();
    Surface& s = surface();
    const DrawingState state = s.drawingState();
    const plot::PlotFrame frame = plot::drawAxes(s, m_values.Incr, *OX.value(), *OY.value());
    m_frame = frame;
    // The colour index is read at every dot: it is the shared one, not a copy.
    const plot::CurveConstants curves{*Va.value(), *Vb.value(), *Vc.value(),
                                      *OX.value(), *OY.value(), P1};
    plot::drawCurves(s, curves, frame, m_values.Miocolor, m_colours);
    m_description.curvesDrawn({state, m_values.Incr, curves, m_values.Miocolor, m_colours});
}

std::optional<plot::BlendConstants> Form4::blendConstants() const
{
    if (!m_frame)
        return std::nullopt;
    for (const ValueCell* value : {&Va, &Vb, &Vc, &AF0, &AF1, &AFn, &OX, &OY})
        if (!value->isNumber())
            return std::nullopt;
    return plot::BlendConstants{*Va.value(),  *Vb.value(),  *Vc.value(),
                                *AF0.value(), *AF1.value(), *AFn.value(),
                                *OX.value(),  *OY.value(),  P1};
}

void Form4::CALCOLA()
{
    drawRun(Command4->Value(), std::nullopt);
}

void Form4::drawRun(bool levelLines, std::optional<std::uint64_t> stepsTaken)
{
    std::int16_t& Miocolor = m_values.Miocolor;
    Miocolor = nextColour(Miocolor);
    // After a refused O' or a refused entry there is no curve to compute; nothing is drawn
    // until an activation completes.
    const std::optional<plot::BlendConstants> constants = blendConstants();
    if (!constants)
        return;

    E1 = 0;
    EDIF = constants->EDIF();
    DIF = constants->DIF();
    const plot::PlotFrame frame = *m_frame;
    m_keys->construction().stop();
    Surface& s = surface();
    m_drawing->clearMarker();
    const DrawingState state = s.drawingState();
    const std::int16_t firstColour = Miocolor;
    m_zoom->showDrawingWhileDrawn(constants->AF0);
    // A large BETA0 makes a long run: it stays responsive and can be cancelled.
    LongRun run(this, navigation().activation());
    const double steps = constants->AF0;
    // This run's dots, which the walk visits and the shape is read from once the run is over.
    plot::DrawnSteps drawn;
    const auto step = [&](const plot::BlendStep& at) {
        if (!run.keepGoing(at.k, steps))
            return false;
        if (at.end != plot::StepEnd::Drawn)
            drawn.skipped(at.k);
        return true;
    };
    // A run of a lesson that was cancelled ends where it ended then.
    const double stop = stepsTaken ? static_cast<double>(*stepsTaken) : 0;
    const plot::BlendDrawn end =
        stepsTaken
            ? plot::drawBlendRun(
                  s, *constants, frame, levelLines, Miocolor,
                  [&](const plot::BlendStep& at) { return at.k < stop && step(at); }, m_colours)
            : plot::drawBlendRun(s, *constants, frame, levelLines, Miocolor, step, m_colours);
    E1 = end.end.E1;
    drawn.finish(end.end.steps);
    // Described in the colours of the run's last dot and line: the index wraps after a run's
    // first dot, so every later dot and every line has the colour of the index it ends on.
    const std::uint64_t dots = drawn.count();
    // Fewer steps than 0 to BETA0: cancelled now, or when the lesson's run was drawn.
    const bool cut =
        run.cancelled() || (stepsTaken && static_cast<double>(*stepsTaken) <= constants->AF0);
    const plot::RunFacts facts{dots <= 1 ? firstColour + 1 : Miocolor + 1, dots, end.levelLines,
                               Miocolor + 2, cut};
    m_description.blendRunDrawn({state, *constants, frame, levelLines, firstColour, end.end.steps,
                                 facts, std::move(drawn), m_colours});
    m_keys->walkLastRun();
}

void Form4::tellNews()
{
    plot::PlotDescription::News news = m_description.takeNews();
    if (news.empty())
        return;
    m_drawing->descriptionChanged();
    // Put into words only when a screen reader reads them, not at every activation.
    m_announcer.announce([news = std::move(news)] { return news.text(); });
}

bool Form4::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_drawing && m_zoom->drawingEvent(event))
        return true;
    if (event->type() == QEvent::KeyPress &&
        m_keys->keyPressed(*static_cast<QKeyEvent*>(event), watched == m_drawing)) {
        if (!m_keys->construction().playing())
            m_zoom->keepWalkInView();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress && watched == m_drawing) {
        const auto* click = static_cast<QMouseEvent*>(event);
        if (click->button() == Qt::LeftButton)
            m_keys->clickAt(click->position());
    }
    return FormWindow::eventFilter(watched, event);
}

bool Form4::event(QEvent* event)
{
    // A student who leaves the window leaves its sound.
    if (event->type() == QEvent::WindowDeactivate)
        m_keys->stopSound();
    return FormWindow::event(event);
}

void Form4::Command1_Click()
{
    navigation().showEntry();
}

void Form4::Command2_Click()
{
    const DrawingAction action(*this);
    m_keys->construction().stop();
    surface().Cls();
    m_drawing->clearMarker();
    m_keys->forgetWalk();
    m_description.cleared();
    Form_Activate();
}

void Form4::Command3_Click()
{
    navigation().End();
}

void Form4::Command4_Click()
{
    const DrawingAction action(*this);
    CALCOLA();
    tellNews();
}

void Form4::addTrial(const plot::TrialValues& values)
{
    // One step to undo, from the colour index as it was before the entry's rule put it back.
    const DrawingAction action(*this);
    const std::array<ValueCell*, 6> entered{&m_values.VALa,  &m_values.VALb,  &m_values.VALc,
                                            &m_values.ALFA0, &m_values.ALFA1, &m_values.ALFAn};
    for (std::size_t i = 0; i < entered.size(); ++i) {
        *entered[i] = values.numbers[i];
        m_values.typed[i] = values.texts[i];
    }
    m_values.Miocolor = plot::colourAfterEntry(m_values.Miocolor);
    navigation().showTypedConstants();
    Text1->setText(values.texts[6]);
    Text2->setText(values.texts[7]);
    Form_Activate();
}

} // namespace velmora
