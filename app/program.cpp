/*
 * Makes the four windows on first request, keeps them, and brings one to the front at a time
 * through Show. The values they work from sit in m_values, which opening a lesson fills before its
 * plot appears. End closes the round: from then on Show does nothing.
 */
#include "app/program.h"

#include "calibration/form2.h"
#include "entry/form3.h"
#include "export/lesson_dialogs.h"
#include "lesson/lesson_file.h"
#include "messages/message_box.h"
#include "plot/form4.h"
#include "shell/form1.h"
#include "shell/form_window.h"
#include "shell/program_settings.h"
#include "sound/pulse_sink.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>

#include <utility>
#include <variant>

namespace velmora {

Program::Program() : Program(sound::pulseAudio()) {}

Program::Program(sound::SinkFactory sound) : m_sound(std::move(sound)) {}

// The body runs before any member is destroyed, so the stop comes while the windows still exist.
Program::~Program()
{
    m_activation.stop();
}

void Program::start()
{
    Show(form1());
}

Form1& Program::form1()
{
    if (!m_form1)
        m_form1 = std::make_unique<Form1>(*this);
    return *m_form1;
}

Form2& Program::form2()
{
    if (!m_form2)
        m_form2 = std::make_unique<Form2>(*this, m_values);
    return *m_form2;
}

Form3& Program::form3()
{
    if (!m_form3)
        m_form3 = std::make_unique<Form3>(*this, m_values);
    return *m_form3;
}

Form4& Program::form4()
{
    if (!m_form4)
        m_form4 = std::make_unique<Form4>(*this, m_values, m_sound);
    return *m_form4;
}

void Program::showCalibration()
{
    Show(form2());
}

void Program::showEntry()
{
    Show(form3());
}

void Program::showPlot()
{
    Show(form4());
}

void Program::showTypedConstants()
{
    form3().showConstants(m_values.typed);
}

void Program::openLesson(const QString& named)
{
    QWidget* over = QApplication::activeWindow();
    QString fileName = named;
    if (fileName.isEmpty()) {
        const std::optional<QString> chosen = askWhichLessonToOpen(over);
        if (!chosen)
            return;
        fileName = *chosen;
    }
    openLessonFile(fileName);
}

bool Program::openLessonFile(const QString& fileName)
{
    // Qualified, because the member openLesson would otherwise hide the function that reads the
    // file.
    std::variant<Lesson, QString> opened = velmora::openLesson(fileName);
    // A failed read returns here, before the remembered folder, m_values or any window has
    // changed.
    if (const QString* reason = std::get_if<QString>(&opened)) {
        MsgBox(openFailedMessage(fileName, *reason));
        return false;
    }
    rememberLessonFolder(fileName);
    const Lesson& lesson = std::get<Lesson>(opened);
    // The calibration belongs to the screen: the ratio last calibrated on this computer draws
    // the lesson, and only where none was the lesson's own.
    const QVariant calibrated = ProgramSettings().value(QStringLiteral("calibration/ratio"));
    // Text that is no number converts to 0 and counts as no calibration. With a lesson ratio of
    // 0.98, a stored 1.02 draws at 1.02, a stored 0 at 0.98.
    const bool ownRatio = calibrated.isValid() && calibrated.toDouble() > 0;
    m_values.Incr = ownRatio ? calibrated.toDouble() : lesson.Incr;
    const LessonConstants& c = lesson.constants;
    m_values.VALa = c.VALa.number;
    m_values.VALb = c.VALb.number;
    m_values.VALc = c.VALc.number;
    m_values.ALFA0 = c.ALFA0.number;
    m_values.ALFA1 = c.ALFA1.number;
    m_values.ALFAn = c.ALFAn.number;
    m_values.typed = {c.VALa.text,  c.VALb.text,  c.VALc.text,
                      c.ALFA0.text, c.ALFA1.text, c.ALFAn.text};
    // m_values must be complete by now: form3() and form4() may make their windows here, from
    // those values.
    form3().showConstants(m_values.typed);
    form4().showLesson(lesson, QFileInfo(fileName).fileName(), ownRatio);
    Show(form4());
    return true;
}

void Program::Show(FormWindow& window)
{
    if (m_ended)
        return;
    if (!window.isVisible()) {
        if (window.opens() == FormWindow::Opens::Maximised)
            window.showMaximized();
        else
            window.showNormal();
    } else if (window.isMinimized()) {
        // A minimised window still counts as visible. Only the minimised bit is cleared, so one
        // that was maximised comes back maximised.
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    }
    window.raise();
    window.activateWindow();
}

void Program::End()
{
    if (m_ended)
        return;
    // Set before the windows are hidden, so that a call to Show or End made meanwhile returns at
    // once.
    m_ended = true;
    m_activation.stop();
    // A window never asked for is null and skipped; the others are hidden, not destroyed.
    for (QWidget* window :
         {static_cast<QWidget*>(m_form1.get()), static_cast<QWidget*>(m_form2.get()),
          static_cast<QWidget*>(m_form3.get()), static_cast<QWidget*>(m_form4.get())})
        if (window)
            window->hide();
    QCoreApplication::exit(0);
}

} // namespace velmora
