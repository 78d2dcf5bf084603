/*
 * Keeps the record of what is on the plot and turns it into Italian sentences for a screen reader.
 * Each drawing enters through add(), which puts it both in the records, the source of the full
 * text, the summary and the conics, and in the pending news, which takeNews() hands over once and
 * empties. A change counter rises with each clearing, drawing and restoring. Palette and pen
 * changes leave this description as it is and return a copy with its drawings recorded again.
 */
#include "explore/plot_description.h"

#include "explore/spoken_numbers.h"
#include "palette/palette.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace velmora::plot {

namespace {

using spoken::count;
using spoken::number;

QString colour(Colours colours, int index)
{
    return QString::fromLatin1(colourNameOf(colours, index));
}

// Takes the record by value, so the recolouring touches a copy and never the entry it came from.
// The visit needs each kind of record to have a colours member.
PlotRecord inPalette(PlotRecord record, Colours colours)
{
    std::visit([colours](auto& drawing) { drawing.colours = colours; }, record);
    return record;
}

PlotRecord withPensOf(PlotRecord record, Pens pens)
{
    std::visit([pens](auto& drawing) { drawing.state.pens = pens; }, record);
    return record;
}

// The latest record of that kind.
template <class Record, class Records> const Record* lastOf(const Records& records)
{
    // Searched from the newest entry back. The pointer leads into the records themselves, not to a
    // copy, and is null when no drawing of that kind is kept.
    for (auto entry = records.rbegin(); entry != records.rend(); ++entry)
        if (const auto* record = std::get_if<Record>(&entry->record()))
            return record;
    return nullptr;
}

} // namespace

// The counter goes up rather than back to 0, so a cleared plot still counts as a change. Run
// numbers start again at 1, and news not yet taken is dropped: its drawings are gone from the
// plot.
void PlotDescription::cleared()
{
    ++m_changes;
    m_records.clear();
    m_forgottenBefore = 0;
    m_cleared = true;
    m_runs = 0;
    m_news = {true, {}};
}

void PlotDescription::curvesDrawn(const FrameRecord& curves)
{
    add(curves);
}

void PlotDescription::blendRunDrawn(BlendRecord run)
{
    // Overwrites whatever number the caller set. The count comes back with restore(), so after
    // returning to a state with 2 runs the next one drawn is number 3 again.
    run.facts.number = ++m_runs;
    add(std::move(run));
}

void PlotDescription::add(PlotRecord drawing)
{
    ++m_changes;
    // Copied here before the move on the next line, which leaves the drawing unusable.
    m_news.drawings.push_back(drawing);
    m_records.add(std::move(drawing));
}

const BlendRecord* PlotDescription::lastRun() const
{
    return lastOf<BlendRecord>(m_records.entries());
}

void PlotDescription::restore(const PlotDescription& earlier)
{
    // Worked out before the assignment overwrites m_changes. The result is above both counts, so
    // neither state can be mistaken for the restored one: at 7 now and 4 earlier it becomes 8.
    const std::uint64_t changes = std::max(m_changes, earlier.m_changes) + 1;
    *this = earlier;
    m_changes = changes;
    // The copy brings along the news that was pending in the earlier state, which must not be told
    // again.
    m_news = {};
}

template <class Change> PlotDescription PlotDescription::recordedAgain(Change change) const
{
    // The records are shared with the undo history and never changed: the drawings are
    // recorded again, in order. Covering does not look at the palette, and the pens are
    // changed alike for all: a forgotten drawing was covered by a later one that is kept,
    // which covers all it covered, so the same drawings come out covered.
    PlotDescription shown = *this;
    shown.m_records.clear();
    for (const auto& entry : m_records.entries())
        shown.m_records.add(change(entry.record()));
    // Drawings already forgotten are not among the entries added again, so their number is carried
    // over here for text() to count them among the older ones.
    shown.m_forgottenBefore = m_forgottenBefore + m_records.forgotten();
    // The pending news holds its own copies of the drawings, and without this it would still name
    // the former colours.
    for (PlotRecord& drawing : shown.m_news.drawings)
        drawing = change(std::move(drawing));
    return shown;
}

// True when there are no drawings, so an empty plot counts as drawn in whichever palette or pens
// are asked about.
template <class Test> bool PlotDescription::everyDrawing(Test test) const
{
    const auto& entries = m_records.entries();
    return std::all_of(entries.begin(), entries.end(), [&test](const auto& entry) {
        return std::visit([&test](const auto& drawing) { return test(drawing); }, entry.record());
    });
}

PlotDescription PlotDescription::inColours(Colours colours) const
{
    return recordedAgain(
        [colours](PlotRecord record) { return inPalette(std::move(record), colours); });
}

bool PlotDescription::drawnIn(Colours colours) const
{
    return everyDrawing([colours](const auto& drawing) { return drawing.colours == colours; });
}

PlotDescription PlotDescription::withPens(Pens pens) const
{
    return recordedAgain([pens](PlotRecord record) { return withPensOf(std::move(record), pens); });
}

bool PlotDescription::drawnWith(Pens pens) const
{
    return everyDrawing([pens](const auto& drawing) { return drawing.state.pens == pens; });
}

// Gives nothing when the newest drawing is not a run, even if an earlier one is: curves drawn
// after a run end its turn as the latest.
std::optional<std::vector<PlotRecord>> PlotDescription::drawnBeforeLastRun() const
{
    const auto& entries = m_records.entries();
    if (entries.empty() || !std::holds_alternative<BlendRecord>(entries.back().record()))
        return std::nullopt;
    return m_records.drawnBeforeLatest();
}

const FrameRecord* PlotDescription::lastCurves() const
{
    return lastOf<FrameRecord>(m_records.entries());
}

std::vector<Conic> PlotDescription::conics() const
{
    std::vector<Conic> conics;
    for (const auto& entry : m_records.entries())
        if (const auto* curves = std::get_if<FrameRecord>(&entry.record()))
            for (const Conic& conic : {ellipseOf(*curves), parabolaOf(*curves)}) {
                // A conic drawn again moves to the end instead of appearing twice. An ellipse E
                // drawn with parabola P, then again with parabola Q, gives P, E, Q. The latest
                // ellipse and parabola are thus the last two, as meetingSentences() needs them
                // among the conics.
                std::erase(conics, conic);
                conics.push_back(conic);
            }
    return conics;
}

PlotDescription::News PlotDescription::takeNews()
{
    // Filled in only now, from all the drawings kept and not just the new ones, so that the news
    // carries the conics as they stand when it is taken.
    m_news.conics = conics();
    return std::exchange(m_news, News{});
}

QString PlotDescription::News::text() const
{
    QStringList parts;
    if (cleared)
        parts << QStringLiteral("Grafico cancellato.");
    const bool runDrawn = std::any_of(drawings.begin(), drawings.end(), [](const PlotRecord& d) {
        return std::holds_alternative<BlendRecord>(d);
    });
    // The ellipse and the parabola are told by S and D: the news names them only when no run
    // was drawn with them.
    for (const PlotRecord& drawing : drawings)
        if (!runDrawn || std::holds_alternative<BlendRecord>(drawing))
            parts << sentence(drawing, QLatin1Char(','));
    if (!drawings.empty())
        parts << QStringLiteral("S per il riassunto.");
    return parts.join(QLatin1Char(' '));
}

QString PlotDescription::sentence(const PlotRecord& drawing, QLatin1Char afterName)
{
    if (const auto* frame = std::get_if<FrameRecord>(&drawing)) {
        const CurveConstants& curves = frame->curves;
        return QStringLiteral("Ellisse in %1 con semiassi %2 e %3. Parabola in %1 con parametro p "
                              "%4 e fuoco O' in x %5, y %6.")
            .arg(colour(frame->colours, frame->colourIndex), number(curves.Va), number(curves.Vb),
                 number(curves.Vc), number(curves.OX), number(curves.OY));
    }
    const Colours colours = std::get<BlendRecord>(drawing).colours;
    const RunFacts& run = std::get<BlendRecord>(drawing).facts;
    // The first arg fills %1 and %2 together, which leaves %3 as the lowest marker for afterName.
    QString sentence = QStringLiteral("Curva intermedia %1 in %2%3 ")
                           .arg(QString::number(run.number), colour(colours, run.dotColourIndex))
                           .arg(afterName);
    sentence += run.dots == 0 ? QStringLiteral("nessun punto") : count(run.dots, "punto", "punti");
    if (run.cancelled)
        sentence += QStringLiteral(", interrotta");
    if (run.levelLines == 0)
        sentence += QStringLiteral(", senza linee di livello.");
    else
        sentence += QStringLiteral(", %1 in %2.")
                        .arg(count(static_cast<std::uint64_t>(run.levelLines), "linea di livello",
                                   "linee di livello"),
                             colour(colours, run.lineColourIndex));
    return sentence;
}

QString PlotDescription::text() const
{
    QStringList parts;
    if (m_cleared)
        parts << QStringLiteral("Grafico cancellato.");
    const auto& entries = m_records.entries();
    // The comparison comes first because the sizes are unsigned: with few entries the subtraction
    // would wrap round to a huge index.
    const std::size_t describedFrom =
        entries.size() > kDescribedInFull ? entries.size() - kDescribedInFull : 0;
    // Adds the drawings no longer kept to those kept but not described: with 5 forgotten and 2
    // entries beyond kDescribedInFull, the sentence speaks of 7.
    const std::uint64_t older = m_forgottenBefore + m_records.forgotten() + describedFrom;
    if (older > 0)
        parts << QStringLiteral("Sotto gli ultimi disegni, %1.")
                     .arg(count(older, "disegno più vecchio", "disegni più vecchi"));
    for (std::size_t i = describedFrom; i < entries.size(); ++i)
        parts << sentence(entries[i].record());
    if (entries.empty())
        parts << QStringLiteral("Nessuna curva disegnata.");
    return parts.join(QLatin1Char(' '));
}

// Empty when nothing is drawn, which brief() takes as the sign to fall back on text().
QString PlotDescription::latestName() const
{
    const auto& entries = m_records.entries();
    if (entries.empty())
        return {};
    if (const auto* run = std::get_if<BlendRecord>(&entries.back().record()))
        return QStringLiteral("Curva intermedia %1").arg(run->facts.number);
    return QStringLiteral("Ellisse e parabola");
}

QString PlotDescription::brief() const
{
    const QString latest = latestName();
    return latest.isEmpty() ? text() : briefText(latest);
}

// One sentence per element, so they can be told one at a time. The run and the curves are looked
// up separately: the latest curves may have been drawn after the run, whose own meetings are
// therefore told from its record at the end. With neither, the single element is the text of the
// empty plot.
QStringList PlotDescription::summarySentences() const
{
    const BlendRecord* run = lastRun();
    const FrameRecord* curves = lastCurves();
    if (!run && !curves)
        return {text()};
    QStringList parts;
    if (run)
        parts << runShapeSentences(*run);
    if (curves)
        parts << parabolaShapeText(*curves) << meetingSentences(conics(), *curves, true);
    if (run)
        parts << runMeetingSentences(*run);
    return parts;
}

QString PlotDescription::summary() const
{
    return summarySentences().join(QLatin1Char(' '));
}

} // namespace velmora::plot
