/*
 * Builds each window on its first request and brings it forward through Show; the last three
 * windows work on the same shared values. End sets a flag that turns later Show calls into no-ops,
 * then hides the windows and leaves the event loop. The windows themselves live until the Program
 * is destroyed.
 */
#include "app/program.h"

#include "calibration/form2.h"
#include "entry/form3.h"
#include "plot/form4.h"
#include "shell/form1.h"
#include "shell/form_window.h"
#include "sound/pulse_sink.h"

#include <QCoreApplication>

#include <utility>

namespace velmora {

Program::Program() : Program(sound::pulseAudio()) {}

Program::Program(sound::SinkFactory sound) : m_sound(std::move(sound)) {}

Program::~Program()
{
    // The windows are destroyed after this body, while m_activation still exists, so it is stopped
    // before they go.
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
        // Clears only the minimised bit, so a maximised window comes back maximised.
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    }
    window.raise();
    window.activateWindow();
}

void Program::End()
{
    if (m_ended)
        return;
    // Set before the hiding, so a Show or End call made meanwhile returns at once.
    m_ended = true;
    m_activation.stop();
    for (QWidget* window :
         {static_cast<QWidget*>(m_form1.get()), static_cast<QWidget*>(m_form2.get()),
          static_cast<QWidget*>(m_form3.get()), static_cast<QWidget*>(m_form4.get())})
        if (window)
            window->hide();
    QCoreApplication::exit(0);
}

} // namespace velmora
