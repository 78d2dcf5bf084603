// The plot window's lessons: what it drew, saved, and a lesson's drawings made again.
#include "plot/form4.h"

#include "export/lesson_dialogs.h"
#include "export/waiting_news.h"
#include "figure/save_file.h"
#include "lesson/lesson_file.h"
#include "messages/message_box.h"
#include "numbers/numbers.h"
#include "shell/activation.h"
#include "shell/navigation.h"
#include "shell/shared_values.h"
#include "surface/drawing_area.h"

#include <QAction>
#include <QFileInfo>
#include <QKeySequence>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>

#include <array>
#include <cstdint>

namespace velmora {

// Keeps the lesson as the pending one, in place of any that still waits, for drawLesson to take
// up. computersRatio only chooses the words said after the ratio; the ratio itself is read from
// m_values.Incr when the lesson is drawn.
void Form4::showLesson(const Lesson& lesson, const QString& name, bool computersRatio)
{
    m_pendingLesson = PendingLesson{lesson, name, computersRatio};
    // The plot that is already the program's window in front draws it at once: showing it
    // again runs no activation handler.
    if (navigation().activation().lastActive() == this)
        drawLesson();
}

// Wipes the undo history, the surface and the description, then makes the lesson's drawings in
// their order through the window's own drawing methods. A lesson must be pending when this is
// called: the optional is read without a check.
void Form4::drawLesson()
{
    // Moved to a local, and the member reset, before any drawing starts, so that a lesson handed
    // to showLesson in the meantime is not lost to a reset at the end.
    const PendingLesson pending = std::move(*m_pendingLesson);
    m_pendingLesson.reset();
    m_keys->construction().stop();
    // The states kept for undo belong to the figure that is about to be wiped.
    m_history.clear();
    surface().Cls();
    m_drawing->clearMarker();
    m_keys->forgetWalk();
    m_description.restore(plot::PlotDescription());
    if (pending.lesson.cleared) {
        // As the history told it; the news of the lesson is what it draws.
        m_description.cleared();
        // cleared() has just put "Grafico cancellato." in the news. Dropping it here keeps it out
        // of the announcement below, while the description still tells that the plot was cleared.
        m_description.takeNews();
    }
    std::size_t drawn = 0;
    for (const LessonDrawing& drawing : pending.lesson.drawings) {
        drawLessonDrawing(drawing);
        ++drawn;
        // Annulla on a long run keeps what was drawn, and the lesson stops there.
        const plot::BlendRecord* run = m_description.lastRun();
        // The kind of drawing is tested first because lastRun() passes over ellipses and parabolas
        // and would find an earlier run. The run cut short is already counted: when the third of
        // five is stopped, the message says 3 disegni di 5.
        if (std::holds_alternative<RunDrawing>(drawing) && run &&
            run->steps < std::get<RunDrawing>(drawing).steps)
            break;
    }
    // Set after the loop, because each drawing writes its own colour index over this one.
    m_values.Miocolor = pending.lesson.Miocolor;
    Text1->setText(pending.lesson.origin.OX.text);
    Text2->setText(pending.lesson.origin.OY.text);
    const QString ratio = numberToText(m_values.Incr) + (pending.computersRatio
                                                             ? QStringLiteral(" di questo computer")
                                                             : QStringLiteral(" della lezione"));
    m_drawing->descriptionChanged();
    followFigure();
    plot::PlotDescription::News news = m_description.takeNews();
    // Both values go into a single arg call, so a "%2" inside the lesson's name is left as it is
    // and not replaced by the ratio.
    QString opened = QStringLiteral("Lezione aperta: %1, rapporto %2.").arg(pending.name, ratio);
    if (drawn < pending.lesson.drawings.size())
        opened += QStringLiteral(" Interrotta dopo %1 disegni di %2.")
                      .arg(drawn)
                      .arg(pending.lesson.drawings.size());
    // The news travels inside the lambda and is put into words only when that is called; with
    // empty news the opening sentence stands alone.
    m_announcer.announce([opened, news = std::move(news)] {
        return news.empty() ? opened : opened + u' ' + news.text();
    });
}

// Puts the drawing's constants into the window's own cells and its colour into the shared index,
// because drawFrame and drawRun are handed no constants.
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
    // std::get throws if the variant holds anything else, so a further kind of drawing would need
    // its own branch before this line.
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
    // The steps asked for here are those that drawLesson compares with the steps recorded, to see
    // whether the run was cut short.
    drawRun(run.levelLines, run.steps);
}

namespace {

// O' as the last activation read it: the field's text while it still reads as that number,
// else the number's own text (a field edited since, or refused, would make a lesson that
// cannot be opened again).
TypedField typedOrigin(const QString& text, const ValueCell& read)
{
    // A cell that holds no number counts as 0.
    const double number = read.value().value_or(0);
    const std::optional<double> typed = parseNumber(text);
    // The text and the number returned must agree. With 30 read and the field since changed to 45,
    // the result is 30 with the text of 30; a text that is no number ends the same way.
    if (typed && *typed == number)
        return {text, number};
    return {numberToText(number), number};
}

} // namespace

Lesson Form4::currentLesson() const
{
    Lesson lesson;
    // The constants are saved as they were typed, so the name of the locale in force goes with
    // them.
    lesson.locale = QLocale().name();
    const std::array<const ValueCell*, 6> numbers{&m_values.VALa,  &m_values.VALb,
                                                  &m_values.VALc,  &m_values.ALFA0,
                                                  &m_values.ALFA1, &m_values.ALFAn};
    // The same order as the cells above and as m_values.typed: the loop pairs the three by index
    // alone, and a change of order in one would save a text beside another constant's number.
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
    // Carried along so that drawLesson can mark its fresh description as cleared too.
    lesson.cleared = m_description.wasCleared();
    return lesson;
}

void Form4::saveLesson()
{
    // No file name means the dialog was given up: nothing is written or announced.
    const std::optional<QString> fileName = askWhereToSaveLesson(this, runName());
    if (!fileName)
        return;
    // Qualified because inside the class the plain name finds this method, which takes no
    // arguments. An empty reason means the lesson was saved.
    const QString reason = velmora::saveLesson(currentLesson(), *fileName);
    if (!reason.isEmpty())
        return MsgBox(saveFailedMessage(*fileName, reason));
    // Reached only after a successful save, so a folder that could not be written to is not
    // remembered.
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
    // The window holds the actions as well as the menu, so that their shortcuts work while the
    // menu is closed.
    addActions({save, open});
    menu.addSeparator();
    menu.addActions({save, open});
    connect(save, &QAction::triggered, this, [this] { saveLesson(); });
    connect(open, &QAction::triggered, this, [this] { navigation().openLesson(); });
}

} // namespace velmora
