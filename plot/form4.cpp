#include "plot/form4.h"

#include "export/animation_export.h"
#include "export/figure_menu.h"
#include "export/lesson_dialogs.h"
#include "export/table_export.h"
#include "export/waiting_news.h"
#include "figure/save_file.h"
#include "figure/vector_sink.h"
#include "lesson/lesson_file.h"
#include "messages/message_box.h"
#include "numbers/numbers.h"
#include "palette/palette.h"
#include "plot/trial_panel.h"
#include "shell/activation.h"
#include "shell/command_button.h"
#include "shell/field_reader.h"
#include "shell/interface_scale.h"
#include "shell/label.h"
#include "shell/long_run.h"
#include "shell/navigation.h"
#include "shell/program_settings.h"
#include "shell/shared_values.h"
#include "surface/drawing_area.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>

#include <array>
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

// The palette is the screen's, kept among the program's settings; a lesson never holds it.
constexpr auto kHighContrastKey = "view/highContrast";

Colours savedColours()
{
    return ProgramSettings().value(QLatin1String(kHighContrastKey), false).toBool()
               ? Colours::HighContrast
               : Colours::Standard;
}

// The projector view is the screen's too.
constexpr auto kProjectorKey = "view/projector";

Pens savedPens()
{
    return ProgramSettings().value(QLatin1String(kProjectorKey), false).toBool() ? Pens::Projector
                                                                                 : Pens::Standard;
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

void Form4::addFigureMenu()
{
    // The plot can be saved, copied and printed from its menu and the window's keys, drawn
    // again from its records.
    auto* menu = new FigureMenu(m_drawing, navigation().activation(), m_announcer,
                                {QStringLiteral("Grafico"), [this] { return runName(); },
                                 [this] {
                                     return [records = m_description.drawn()](
                                                VectorSink& sink, const ZoomView& view,
                                                const KeepDrawing& keepGoing) {
                                         return plot::drawViewAgain(sink, view, records, keepGoing);
                                     };
                                 }});
    addConstructionMenu(*menu->menu());
    addTrialCommand(*menu->menu());
    // How the figure is looked at, on a submenu of its own, so that the menu stays short
    // enough for a small screen at a large interface's scale.
    menu->menu()->addSeparator();
    QMenu* view = menu->menu()->addMenu(QStringLiteral("Vista"));
    m_zoom->addCommands(*view);
    addColourCommand(*view);
    addViewCommands(*view);
    addUndoCommands(*menu->menu());
    addLessonCommands(*menu->menu());
}

void Form4::exportConstruction()
{
    const plot::BlendRecord* run = m_description.lastRun();
    std::optional<std::vector<plot::PlotRecord>> before = m_description.drawnBeforeLastRun();
    if (!run || !before)
        return m_announcer.announce(QStringLiteral("nessuna costruzione da esportare"));
    m_keys->construction().stop();
    exportAnimation(this, navigation().activation(), m_announcer,
                    {std::move(*before), *run, surface().areaSize(), surface().devicePixelRatio(),
                     m_keys->construction().speed(), m_drawing->font()},
                    runName());
}

QString Form4::runName() const
{
    // Described apart by the BETA0 of the last run: grafico-BETA0-1000000.
    const plot::BlendRecord* run = m_description.lastRun();
    return run ? QStringLiteral("grafico-BETA0-") + numberToText(run->constants.AF0)
               : QStringLiteral("grafico");
}

void Form4::addConstructionMenu(QMenu& menu)
{
    // The keys are named beside the commands; they are the drawing's own, not shortcuts of
    // the window, so that the space bar still presses a focused button.
    menu.addSeparator();
    QAction* play = menu.addAction(QStringLiteral("Riproduci la costruzione\tSpazio"));
    QAction* faster = menu.addAction(QStringLiteral("Costruzione più veloce\t+"));
    QAction* slower = menu.addAction(QStringLiteral("Costruzione più lenta\t-"));
    menu.addSeparator();
    QAction* animation = menu.addAction(QStringLiteral("Esporta animazione..."));
    QAction* table = menu.addAction(QStringLiteral("Esporta tabella dei punti..."));
    connect(play, &QAction::triggered, this, [this] {
        showTrial(false);
        m_keys->construction().play();
    });
    connect(faster, &QAction::triggered, this, [this] { m_keys->construction().changeSpeed(1); });
    connect(slower, &QAction::triggered, this, [this] { m_keys->construction().changeSpeed(-1); });
    connect(table, &QAction::triggered, this, [this] {
        if (const plot::BlendRecord* run = m_description.lastRun())
            exportRunTable(this, navigation().activation(), m_announcer, *run, runName());
    });
    connect(animation, &QAction::triggered, this, [this] { exportConstruction(); });
    // Offered only while there is a run to play and to write.
    connect(&menu, &QMenu::aboutToShow, this, [this, play, faster, slower, animation, table] {
        const bool run = m_description.lastRun() != nullptr;
        for (QAction* action : {play, faster, slower, animation, table})
            action->setEnabled(run);
    });
}

void Form4::addColourCommand(QMenu& menu)
{
    auto* highContrast = new QAction(QStringLiteral("Colori ad alto contrasto"), this);
    highContrast->setCheckable(true);
    highContrast->setChecked(m_colours == Colours::HighContrast);
    menu.addSeparator();
    menu.addAction(highContrast);
    connect(highContrast, &QAction::triggered, this, [this, highContrast](bool checked) {
        showInColours(checked ? Colours::HighContrast : Colours::Standard);
        // Unchecked again when the drawing was cancelled.
        highContrast->setChecked(m_colours == Colours::HighContrast);
    });
}

void Form4::showInColours(Colours colours)
{
    m_keys->construction().stop();
    const plot::PlotDescription shown = m_description.inColours(colours);
    if (!drawAgainOnSurface(shown.drawn()))
        return;
    m_colours = colours;
    ProgramSettings().setValue(QLatin1String(kHighContrastKey), colours == Colours::HighContrast);
    // The same drawings, so the walk stays where it is; the changes counted tell the
    // construction and the summary that the records are new.
    m_description.restore(shown);
    m_drawing->descriptionChanged();
    followFigure();
    m_announcer.announce(colours == Colours::HighContrast
                             ? QStringLiteral("colori ad alto contrasto")
                             : QStringLiteral("colori consueti"));
}

void Form4::addViewCommands(QMenu& menu)
{
    auto* projector = new QAction(QStringLiteral("Vista per la proiezione"), this);
    projector->setCheckable(true);
    projector->setChecked(m_pens == Pens::Projector);
    menu.addAction(projector);
    connect(projector, &QAction::triggered, this, [this, projector](bool checked) {
        showWithPens(checked ? Pens::Projector : Pens::Standard);
        // Unchecked again when the drawing was cancelled.
        projector->setChecked(m_pens == Pens::Projector);
    });
    addScaleCommands(menu);
}

void Form4::addScaleCommands(QMenu& menu)
{
    // Checked at the scale kept, which the program started at unless the user's environment
    // gave one of its own.
    QMenu* scales = menu.addMenu(QStringLiteral("Scala dell'interfaccia"));
    auto* choices = new QActionGroup(scales);
    const int kept = savedInterfaceScale();
    for (const int percent : kInterfaceScales) {
        QAction* scale = scales->addAction(QStringLiteral("%1 %").arg(percent));
        scale->setCheckable(true);
        scale->setChecked(percent == kept);
        choices->addAction(scale);
        connect(scale, &QAction::triggered, this, [percent] {
            saveInterfaceScale(percent);
            MsgBox(QStringLiteral("La scala dell'interfaccia sarà del %1 % dal prossimo avvio del "
                                  "programma.")
                       .arg(percent));
        });
    }
}

void Form4::showWithPens(Pens pens)
{
    m_keys->construction().stop();
    const plot::PlotDescription shown = m_description.withPens(pens);
    if (!drawAgainOnSurface(shown.drawn()))
        return;
    m_pens = pens;
    surface().setPens(pens);
    ProgramSettings().setValue(QLatin1String(kProjectorKey), pens == Pens::Projector);
    // The same drawings at the same places: the walk stays where it is.
    m_description.restore(shown);
    m_drawing->descriptionChanged();
    followFigure();
    m_announcer.announce(pens == Pens::Projector ? QStringLiteral("vista per la proiezione")
                                                 : QStringLiteral("vista consueta"));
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

namespace {

// Steps that a figure drawn again may take long enough over for its progress dialog to come
// up, and "Annulla" with it.
constexpr double kStepsOfALongRedraw = 2e6;

} // namespace

bool Form4::drawAgainOnSurface(const std::vector<plot::PlotRecord>& records)
{
    Surface& s = surface();
    // The pixels are kept aside, to be given back on "Annulla", only for a redraw long enough
    // to be cancelled: keeping them copies the whole image, which for a short figure would
    // cost more than drawing it.
    const bool cancellable = plot::stepsOf(records) > kStepsOfALongRedraw;
    const QImage kept = cancellable ? s.image() : QImage();
    const DrawingState keptState = s.drawingState();
    s.Cls();
    {
        LongRun run(this, navigation().activation());
        if (plot::drawAgain(s, records,
                            [&](double done, double total) { return run.keepGoing(done, total); }))
            return true;
    }
    if (cancellable) {
        s.restore(kept);
    } else {
        // Cancelled on a slow machine: the figure as it was, from its own records.
        s.Cls();
        plot::drawAgain(s, m_description.drawn(), [](double, double) { return true; });
    }
    s.begin(keptState);
    return false;
}

bool Form4::showState(const PlotState& state)
{
    m_keys->construction().stop();
    // A state from before the palette or the pens changed is shown in the palette and with
    // the pens of now.
    const plot::PlotDescription& kept = *state.description;
    const std::shared_ptr<const plot::PlotDescription> shown =
        kept.drawnIn(m_colours) && kept.drawnWith(m_pens)
            ? state.description
            : std::make_shared<const plot::PlotDescription>(
                  kept.inColours(m_colours).withPens(m_pens));
    if (!drawAgainOnSurface(shown->drawn()))
        return false;
    m_description.restore(*shown);
    m_recorded = shown;
    m_recordedAt = m_description.changes();
    m_values.Miocolor = state.colour;
    Text1->setText(state.OXText);
    Text2->setText(state.OYText);
    Va = state.cells[0];
    Vb = state.cells[1];
    Vc = state.cells[2];
    AF0 = state.cells[3];
    AF1 = state.cells[4];
    AFn = state.cells[5];
    OX = state.cells[6];
    OY = state.cells[7];
    m_frame = state.frame;
    m_drawing->clearMarker();
    if (m_description.lastRun())
        m_keys->walkLastRun();
    else
        m_keys->forgetWalk();
    m_drawing->descriptionChanged();
    followFigure();
    return true;
}

namespace {

// "Annullato: curva intermedia 2"; a clear that drew nothing is told as one.
QString actionWords(const char* what, const plot::PlotDescription& after)
{
    const QString name = after.latestName();
    return QLatin1String(what) + (name.isEmpty() ? QStringLiteral("cancellazione")
                                                 : name.left(1).toLower() + name.mid(1));
}

} // namespace

void Form4::undo()
{
    if (!m_history.canUndo())
        return m_announcer.announce(QStringLiteral("niente da annullare"));
    const QString words = actionWords("Annullato: ", *m_history.undoneAction().description);
    if (!showState(m_history.beforeUndo()))
        return;
    m_history.undone();
    m_announcer.announce(words);
}

void Form4::redo()
{
    if (!m_history.canRedo())
        return m_announcer.announce(QStringLiteral("niente da ripetere"));
    const QString words = actionWords("Ripetuto: ", *m_history.afterRedo().description);
    if (!showState(m_history.afterRedo()))
        return;
    m_history.redone();
    m_announcer.announce(words);
}

void Form4::addUndoCommands(QMenu& menu)
{
    // Window shortcuts: a text field that has the focus keeps Ctrl+Z for its own typing.
    auto* undo = new QAction(QStringLiteral("Annulla"), this);
    undo->setShortcut(QKeySequence::Undo);
    auto* redo = new QAction(QStringLiteral("Ripeti"), this);
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction* action : {undo, redo})
        action->setShortcutContext(Qt::WindowShortcut);
    addActions({undo, redo});
    menu.addSeparator();
    menu.addActions({undo, redo});
    connect(undo, &QAction::triggered, this, [this] { this->undo(); });
    connect(redo, &QAction::triggered, this, [this] { this->redo(); });
    connect(&menu, &QMenu::aboutToShow, this, [this, undo, redo] {
        undo->setEnabled(m_history.canUndo());
        redo->setEnabled(m_history.canRedo());
    });
}

void Form4::showLesson(const Lesson& lesson, const QString& name, bool computersRatio)
{
    m_pendingLesson = PendingLesson{lesson, name, computersRatio};
    // The plot that is already the program's window in front draws it at once: showing it
    // again runs no activation handler.
    if (navigation().activation().lastActive() == this)
        drawLesson();
}

void Form4::drawLesson()
{
    const PendingLesson pending = std::move(*m_pendingLesson);
    m_pendingLesson.reset();
    m_keys->construction().stop();
    m_history.clear();
    surface().Cls();
    m_drawing->clearMarker();
    m_keys->forgetWalk();
    m_description.restore(plot::PlotDescription());
    if (pending.lesson.cleared) {
        // As the history told it; the news of the lesson is what it draws.
        m_description.cleared();
        m_description.takeNews();
    }
    std::size_t drawn = 0;
    for (const LessonDrawing& drawing : pending.lesson.drawings) {
        drawLessonDrawing(drawing);
        ++drawn;
        // Annulla on a long run keeps what was drawn, and the lesson stops there.
        const plot::BlendRecord* run = m_description.lastRun();
        if (std::holds_alternative<RunDrawing>(drawing) && run &&
            run->steps < std::get<RunDrawing>(drawing).steps)
            break;
    }
    m_values.Miocolor = pending.lesson.Miocolor;
    Text1->setText(pending.lesson.origin.OX.text);
    Text2->setText(pending.lesson.origin.OY.text);
    const QString ratio = numberToText(m_values.Incr) + (pending.computersRatio
                                                             ? QStringLiteral(" di questo computer")
                                                             : QStringLiteral(" della lezione"));
    m_drawing->descriptionChanged();
    followFigure();
    plot::PlotDescription::News news = m_description.takeNews();
    QString opened = QStringLiteral("Lezione aperta: %1, rapporto %2.").arg(pending.name, ratio);
    if (drawn < pending.lesson.drawings.size())
        opened += QStringLiteral(" Interrotta dopo %1 disegni di %2.")
                      .arg(drawn)
                      .arg(pending.lesson.drawings.size());
    m_announcer.announce([opened, news = std::move(news)] {
        return news.empty() ? opened : opened + u' ' + news.text();
    });
}

void Form4::drawLessonDrawing(const LessonDrawing& drawing)
{
    P1 = plot::degreeFactor();
    if (const auto* curves = std::get_if<CurvesDrawing>(&drawing)) {
        const plot::CurveConstants& k = curves->curves;
        Va = k.Va;
        Vb = k.Vb;
        Vc = k.Vc;
        OX = k.OX;
        OY = k.OY;
        m_values.Miocolor = curves->colourIndex;
        return drawFrame();
    }
    const auto& run = std::get<RunDrawing>(drawing);
    const plot::BlendConstants& c = run.constants;
    Va = c.Va;
    Vb = c.Vb;
    Vc = c.Vc;
    AF0 = c.AF0;
    AF1 = c.AF1;
    AFn = c.AFn;
    OX = c.OX;
    OY = c.OY;
    // CALCOLA moves the index on before it draws.
    m_values.Miocolor = static_cast<std::int16_t>(static_cast<int>(run.firstColour) - 1);
    drawRun(run.levelLines, run.steps);
}

namespace {

// O' as the last activation read it: the field's text while it still reads as that number,
// else the number's own text (a field edited since, or refused, would make a lesson that
// cannot be opened again).
TypedField typedOrigin(const QString& text, const ValueCell& read)
{
    const double number = read.value().value_or(0);
    const std::optional<double> typed = parseNumber(text);
    if (typed && *typed == number)
        return {text, number};
    return {numberToText(number), number};
}

} // namespace

Lesson Form4::currentLesson() const
{
    Lesson lesson;
    lesson.locale = QLocale().name();
    const std::array<const ValueCell*, 6> numbers{&m_values.VALa,  &m_values.VALb,
                                                  &m_values.VALc,  &m_values.ALFA0,
                                                  &m_values.ALFA1, &m_values.ALFAn};
    std::array<TypedField*, 6> fields{&lesson.constants.VALa,  &lesson.constants.VALb,
                                      &lesson.constants.VALc,  &lesson.constants.ALFA0,
                                      &lesson.constants.ALFA1, &lesson.constants.ALFAn};
    for (std::size_t i = 0; i < fields.size(); ++i)
        *fields[i] = {m_values.typed[i], numbers[i]->value().value_or(0)};
    lesson.origin.OX = typedOrigin(Text1->text(), OX);
    lesson.origin.OY = typedOrigin(Text2->text(), OY);
    lesson.Miocolor = m_values.Miocolor;
    lesson.Incr = m_values.Incr;
    std::vector<plot::PlotRecord> records;
    for (const auto& entry : m_description.entries())
        records.push_back(entry.record());
    lesson.drawings = drawingsOf(records);
    lesson.cleared = m_description.wasCleared();
    return lesson;
}

void Form4::saveLesson()
{
    const std::optional<QString> fileName = askWhereToSaveLesson(this, runName());
    if (!fileName)
        return;
    const QString reason = velmora::saveLesson(currentLesson(), *fileName);
    if (!reason.isEmpty())
        return MsgBox(saveFailedMessage(*fileName, reason));
    rememberLessonFolder(*fileName);
    new WaitingNews(this, m_announcer,
                    QStringLiteral("Lezione salvata: %1 %2")
                        .arg(QFileInfo(*fileName).fileName(), inFolderWords(*fileName)));
}

void Form4::addLessonCommands(QMenu& menu)
{
    auto* save = new QAction(QStringLiteral("Salva lezione..."), this);
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    auto* open = new QAction(QStringLiteral("Apri lezione..."), this);
    open->setShortcut(QKeySequence::Open);
    for (QAction* action : {save, open})
        action->setShortcutContext(Qt::WindowShortcut);
    addActions({save, open});
    menu.addSeparator();
    menu.addActions({save, open});
    connect(save, &QAction::triggered, this, [this] { saveLesson(); });
    connect(open, &QAction::triggered, this, [this] { navigation().openLesson(); });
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
    closeTrialForPlay(watched, event);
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

void Form4::addTrialCommand(QMenu& menu)
{
    // A shortcut of the window, which the menu names after the command: the same key opens
    // the panel from the drawing and closes it from within the panel.
    m_trialCommand = new QAction(QStringLiteral("Prova le costanti"), this);
    m_trialCommand->setCheckable(true);
    m_trialCommand->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    m_trialCommand->setShortcutContext(Qt::WindowShortcut);
    addAction(m_trialCommand);
    menu.addSeparator();
    menu.addAction(m_trialCommand);
    connect(m_trialCommand, &QAction::triggered, this, [this](bool open) { showTrial(open); });
}

void Form4::showTrial(bool open)
{
    if (open && !m_trial) {
        m_trial = new TrialPanel(*this, navigation().activation(), *m_drawing, m_announcer,
                                 {[this] { return trialLook(); },
                                  [this](const plot::TrialValues& values) { addTrial(values); }});
        connect(m_trial, &TrialPanel::closed, this, [this] { m_trialCommand->setChecked(false); });
    }
    if (open && !m_trial->isOpen()) {
        // The construction plays over the figure too: one stand-in at a time.
        m_keys->construction().stop();
        // At the window's left edge, below the commands and O', over a part of the drawing
        // that the curves of the first constants leave bare.
        m_trial->move(0, twipsToPixels(2640, dpi()));
        m_trial->open(trialStart());
    } else if (!open && m_trial) {
        m_trial->close();
    }
    m_trialCommand->setChecked(m_trial && m_trial->isOpen());
}

plot::TrialValues Form4::trialStart() const
{
    plot::TrialValues start;
    if (const std::optional<plot::BlendConstants> run = blendConstants()) {
        start.numbers = {run->Va, run->Vb, run->Vc, run->AF0, run->AF1, run->AFn, run->OX, run->OY};
    } else {
        // No run yet: the entry's values, where it read them, and O' as its fields read.
        start.numbers = {15, 10, 10, 170, 75, 250, 30, 20};
        const std::array<const ValueCell*, 6> entered{&m_values.VALa,  &m_values.VALb,
                                                      &m_values.VALc,  &m_values.ALFA0,
                                                      &m_values.ALFA1, &m_values.ALFAn};
        for (std::size_t i = 0; i < entered.size(); ++i)
            if (entered[i]->isNumber())
                start.numbers[i] = *entered[i]->value();
        start.numbers[6] = parseNumber(Text1->text()).value_or(start.numbers[6]);
        start.numbers[7] = parseNumber(Text2->text()).value_or(start.numbers[7]);
    }
    // Each value as it was typed, while the text typed still gives it.
    const std::array<QString, 8> typed{m_values.typed[0], m_values.typed[1], m_values.typed[2],
                                       m_values.typed[3], m_values.typed[4], m_values.typed[5],
                                       Text1->text(),     Text2->text()};
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const std::optional<double> number = parseNumber(typed[i]);
        start.texts[i] =
            number && *number == start.numbers[i] ? typed[i] : numberToText(start.numbers[i]);
    }
    return start;
}

plot::TrialLook Form4::trialLook() const
{
    // CALCOLA reads the level lines' command, which is down only while its own click runs.
    return {m_values.Incr, plot::colourAfterEntry(m_values.Miocolor), m_colours, Command4->Value()};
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

void Form4::followFigure()
{
    // A magnified view drawn again draws the constants tried over itself.
    if (!m_zoom->follow())
        followTrial();
}

void Form4::followTrial()
{
    if (m_trial)
        m_trial->follow();
}

void Form4::closeTrialForPlay(QObject* watched, QEvent* event)
{
    if (m_trial && m_trial->isOpen() && watched == m_drawing && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)
        showTrial(false);
}

} // namespace velmora
