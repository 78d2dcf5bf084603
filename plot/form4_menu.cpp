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

#include <functional>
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
    AnimationRequest request;
    request.before = std::move(*before);
    request.run = *run;
    request.area = surface().areaSize();
    request.devicePixelRatio = surface().devicePixelRatio();
    request.stepsPerSecond = m_keys->construction().speed();
    request.font = m_drawing->font();
    request.view = m_drawing->view();
    exportAnimation(this, navigation().activation(), m_announcer, std::move(request), runName());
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

void Form4::addLookCommand(QMenu& menu, const QString& name, std::function<bool()> isOn,
                           std::function<void(bool)> show)
{
    auto* command = new QAction(name, this);
    command->setCheckable(true);
    command->setChecked(isOn());
    menu.addAction(command);
    connect(command, &QAction::triggered, this, [command, isOn, show](bool checked) {
        show(checked);
        // Unchecked again when the drawing was cancelled.
        command->setChecked(isOn());
    });
}

void Form4::addColourCommand(QMenu& menu)
{
    menu.addSeparator();
    addLookCommand(
        menu, QStringLiteral("Colori ad alto contrasto"),
        [this] { return m_colours == Colours::HighContrast; },
        [this](bool on) { showInColours(on ? Colours::HighContrast : Colours::Standard); });
}

void Form4::showLook(const plot::PlotDescription& shown, const std::function<void()>& take,
                     const QString& said)
{
    m_keys->construction().stop();
    if (!drawAgainOnSurface(shown.drawn()))
        return;
    take();
    // The same drawings at the same places, so the walk stays where it is; the changes
    // counted tell the construction and the summary that the records are new.
    m_description.restore(shown);
    m_drawing->descriptionChanged();
    followFigure();
    m_announcer.announce(said);
}

void Form4::showInColours(Colours colours)
{
    const bool high = colours == Colours::HighContrast;
    showLook(
        m_description.inColours(colours),
        [this, colours, high] {
            m_colours = colours;
            ProgramSettings().setValue(QLatin1String(kHighContrastKey), high);
        },
        high ? QStringLiteral("colori ad alto contrasto") : QStringLiteral("colori consueti"));
}

void Form4::addViewCommands(QMenu& menu)
{
    addLookCommand(
        menu, QStringLiteral("Vista per la proiezione"),
        [this] { return m_pens == Pens::Projector; },
        [this](bool on) { showWithPens(on ? Pens::Projector : Pens::Standard); });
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
    const bool projector = pens == Pens::Projector;
    showLook(
        m_description.withPens(pens),
        [this, pens, projector] {
            m_pens = pens;
            surface().setPens(pens);
            ProgramSettings().setValue(QLatin1String(kProjectorKey), projector);
        },
        projector ? QStringLiteral("vista per la proiezione") : QStringLiteral("vista consueta"));
}

} // namespace velmora
