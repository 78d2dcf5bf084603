// The plot window's menu over its drawing: the figure's files, the construction's commands,
// and the looks of the figure (its zoom, palette, pens and the interface's scale).
#include "plot/form4.h"

#include "export/animation_export.h"
#include "export/figure_menu.h"
#include "export/table_export.h"
#include "figure/vector_sink.h"
#include "messages/message_box.h"
#include "numbers/numbers.h"
#include "palette/palette.h"
#include "shell/interface_scale.h"
#include "shell/navigation.h"
#include "shell/program_settings.h"
#include "surface/drawing_area.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <initializer_list>

namespace velmora {

namespace {

// The palette is the screen's, kept among the program's settings; a lesson never holds it.
constexpr auto kHighContrastKey = "view/highContrast";

// The projector view is the screen's too.
constexpr auto kProjectorKey = "view/projector";

} // namespace

Colours Form4::savedColours()
{
    return ProgramSettings().value(QLatin1String(kHighContrastKey), false).toBool()
               ? Colours::HighContrast
               : Colours::Standard;
}

Pens Form4::savedPens()
{
    return ProgramSettings().value(QLatin1String(kProjectorKey), false).toBool() ? Pens::Projector
                                                                                 : Pens::Standard;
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
                     m_keys->construction().speed(), m_drawing->font(), false, false,
                     m_drawing->view()},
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
    connect(play, &QAction::triggered, this, [this] { m_keys->construction().play(); });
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

} // namespace velmora
