/*
 * Keeps the records of what the plot has drawn and turns them into Italian sentences. Each new
 * drawing passes through add, which puts it both in the lasting records and in the news. The whole
 * description is worded from the records and can be read repeatedly, while the news is handed over
 * once and starts again empty. Both use the same wording for a drawing, and a clear empties both
 * and restarts the numbering of the runs. The words for a walk along the curve depend only on
 * their arguments.
 */
#include "plot/plot_description.h"

#include "surface/numbers.h"
#include "surface/palette.h"

#include <QLocale>
#include <QStringList>

#include <cmath>
#include <utility>

namespace velmora::plot {

namespace {

QLocale italian()
{
    // Fixed to Italian whatever the user's locale, and without group separators: a million is
    // written 1000000, not 1.000.000.
    QLocale locale(QLocale::Italian, QLocale::Italy);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// A constant as the user typed it, up to 15 significant digits.
QString number(double value)
{
    return numberToText(value, italian());
}

// A value rounded to a few decimals; one that rounds to zero is written without a sign.
QString fixed(double value, int decimals)
{
    // Tests whether the digits kept would all be zero: -0.04 to one decimal gives 0.4, which
    // rounds to 0, so "0,0" is written and not "-0,0".
    const double scale = std::pow(10.0, decimals);
    if (std::round(std::abs(value) * scale) == 0.0)
        value = 0.0;
    return italian().toString(value, 'f', decimals);
}

QString colour(int index)
{
    return QString::fromLatin1(colourName(index));
}

QString count(std::uint64_t n, const char* one, const char* many)
{
    // Only 1 takes the singular; 0 takes the plural. The words are read as UTF-8 because some
    // callers pass accented ones, such as "più".
    if (n == 1)
        return QStringLiteral("1 ") + QString::fromUtf8(one);
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(many);
}

} // namespace

void PlotDescription::cleared()
{
    m_records.clear();
    m_cleared = true;
    m_runs = 0;
    // Replaces the whole news, so drawings not yet told are dropped along with the figure they
    // were part of.
    m_news = {true, {}};
}

void PlotDescription::curvesDrawn(const FrameRecord& curves)
{
    add(curves);
}

void PlotDescription::blendRunDrawn(BlendRecord run)
{
    // Numbered before add, so that the records and the news hold the same number; the first run
    // after a clear is 1.
    run.told.number = ++m_runs;
    add(std::move(run));
}

void PlotDescription::add(PlotRecord drawing)
{
    // The copy for the news comes first, because the next line moves the drawing away.
    m_news.drawings.push_back(drawing);
    m_records.add(std::move(drawing));
}

// Searches from the newest entry back, passing over ellipses and parabolas; null when there is no
// run. The pointer leads into the records, so it should not be kept across a change to them.
const BlendRecord* PlotDescription::lastRun() const
{
    const auto& entries = m_records.entries();
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        if (const auto* run = std::get_if<BlendRecord>(&entry->record))
            return run;
    return nullptr;
}

PlotDescription::News PlotDescription::takeNews()
{
    return std::exchange(m_news, News{});
}

QString PlotDescription::News::text() const
{
    QStringList parts;
    // The clear is told first because it empties the news: the drawings listed were made after it.
    if (cleared)
        parts << QStringLiteral("Grafico cancellato.");
    for (const PlotRecord& drawing : drawings)
        parts << sentence(drawing);
    return parts.join(QLatin1Char(' '));
}

QString PlotDescription::sentence(const PlotRecord& drawing)
{
    if (const auto* frame = std::get_if<FrameRecord>(&drawing)) {
        const CurveConstants& curves = frame->curves;
        // A single arg call fills every place, including both uses of %1.
        return QStringLiteral("Ellisse in %1 con semiassi %2 e %3. Parabola in %1 con parametro p "
                              "%4 e fuoco O' in x %5, y %6.")
            .arg(colour(frame->colourIndex), number(curves.Va), number(curves.Vb),
                 number(curves.Vc), number(curves.OX), number(curves.OY));
    }
    const RunTold& run = std::get<BlendRecord>(drawing).told;
    QString sentence = QStringLiteral("Curva intermedia %1 in %2: ")
                           .arg(QString::number(run.number), colour(run.dotColourIndex));
    sentence += run.dots == 0 ? QStringLiteral("nessun punto") : count(run.dots, "punto", "punti");
    if (run.cancelled)
        sentence += QStringLiteral(", interrotta");
    // Without level lines their colour is left out too. A cancelled run 2 with 171 dots and 3
    // lines gives "171 punti, interrotta, 3 linee di livello" after its name and colour.
    if (run.levelLines == 0)
        sentence += QStringLiteral(", senza linee di livello.");
    else
        sentence += QStringLiteral(", %1 in %2.")
                        .arg(count(static_cast<std::uint64_t>(run.levelLines), "linea di livello",
                                   "linee di livello"),
                             colour(run.lineColourIndex));
    return sentence;
}

QString PlotDescription::text() const
{
    QStringList parts;
    if (m_cleared)
        parts << QStringLiteral("Grafico cancellato.");
    const auto& entries = m_records.entries();
    // The comparison keeps the unsigned subtraction from wrapping when there are few entries. With
    // 20 entries and 5 forgotten, toldFrom is 4 and 9 older drawings are counted, leaving 16 told
    // in full.
    const std::size_t toldFrom = entries.size() > kToldInFull ? entries.size() - kToldInFull : 0;
    const std::uint64_t older = m_records.forgotten() + toldFrom;
    if (older > 0)
        parts << QStringLiteral("Sotto gli ultimi disegni, %1.")
                     .arg(count(older, "disegno più vecchio", "disegni più vecchi"));
    for (std::size_t i = toldFrom; i < entries.size(); ++i)
        parts << sentence(entries[i].record);
    if (entries.empty())
        parts << QStringLiteral("Nessuna curva disegnata.");
    return parts.join(QLatin1Char(' '));
}

QString walkStepText(std::uint64_t index, std::uint64_t dots, const BlendStep& step)
{
    // index counts from 0 and is told from 1: index 11 is "passo 12".
    return QStringLiteral("passo %1 di %2, peso %3, x %4, y %5")
        .arg(QString::number(index + 1), QString::number(dots), fixed(step.t, 2),
             fixed(step.blend.x, 1), fixed(step.blend.y, 1));
}

QString emptyWalkText()
{
    return QStringLiteral("La curva intermedia non ha punti da esplorare.");
}

} // namespace velmora::plot
