// The plot window's «Prova le costanti»: its command, its panel and what the panel starts from.
#include "plot/form4.h"

#include "numbers/numbers.h"
#include "plot/trial_panel.h"
#include "shell/command_button.h"
#include "shell/navigation.h"
#include "shell/shared_values.h"
#include "surface/drawing_area.h"

#include <QAction>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>

namespace velmora {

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

} // namespace velmora
