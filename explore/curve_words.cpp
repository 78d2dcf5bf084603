#include "explore/curve_words.h"

#include "explore/run_shape.h"
#include "explore/spoken_numbers.h"

#include <QStringList>

#include <cmath>

namespace velmora::plot {

namespace {

using spoken::count;
using spoken::fixed;
using spoken::number;
using spoken::units;

QString at(Point p)
{
    return QStringLiteral("x %1, y %2").arg(units(p.x), units(p.y));
}

QString ordinalStep(const ShapeDot& dot)
{
    return QString::number(dot.index + 1);
}

// Where a run starts (from) or ends: a blend dot whose weight is within a tenth of 0 lies
// by the ellipse, within a tenth of 1 by the parabola. The run starts at the one and ends
// at the other unless the frame cuts it.
QString byCurve(double t, bool from)
{
    if (t <= 0.1)
        return from ? QStringLiteral("dall'ellisse in ") : QStringLiteral("all'ellisse in ");
    if (t >= 0.9)
        return from ? QStringLiteral("dalla parabola in ") : QStringLiteral("alla parabola in ");
    return from ? QStringLiteral("da ") : QStringLiteral("a ");
}

QString runName(const BlendRecord& run)
{
    return QStringLiteral("Curva intermedia %1").arg(run.facts.number);
}

RunShape shapeOf(const BlendRecord& run)
{
    return shapeOf(run.constants, run.frame, run.drawn);
}

// "dall'ellisse in x 15,2, y 0,3 alla parabola in x 27,4, y 13,0"
QString ends(const BlendRecord& run, const RunShape& shape)
{
    const double t0 = blendStepAt(run.constants, run.frame, shape.first.k).t;
    const double t1 = blendStepAt(run.constants, run.frame, shape.last.k).t;
    return byCurve(t0, true) + at(shape.first.at) + QLatin1Char(' ') + byCurve(t1, false) +
           at(shape.last.at);
}

QString conicName(const Conic& conic)
{
    const CurveConstants& c = conic.constants;
    if (conic.kind == CurveKind::Ellipse)
        return QStringLiteral("l'ellisse %1 per %2")
            .arg(number(std::abs(c.Va)), number(std::abs(c.Vb)));
    return QStringLiteral("la parabola con p %1 e fuoco in x %2, y %3")
        .arg(number(c.Vc), number(c.OX), number(c.OY));
}

QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// Two coordinates that are one another's mirror image as told: the same to one decimal
// but for the sign.
bool mirrored(double a, double b)
{
    return units(std::abs(a)) == units(std::abs(b)) && units(a) != units(b);
}
bool same(double a, double b)
{
    return units(a) == units(b);
}

QString howMany(std::size_t n)
{
    static const char* const words[] = {"nessun punto", "un punto", "due punti", "tre punti",
                                        "quattro punti"};
    if (n < std::size(words))
        return QString::fromUtf8(words[n]);
    return count(n, "punto", "punti");
}

// The points where two curves meet, sorted by x and then y; mirror images told once with
// "più o meno", as two ellipses about the centre meet. Words, not signs: a screen reader's
// voice reads a sign in another language or not at all.
QString pointsPhrase(const std::vector<Point>& p)
{
    const QString in = QStringLiteral("in ") + howMany(p.size());
    const auto plusMinus = [](double v) {
        return QStringLiteral("più o meno ") + units(std::abs(v));
    };
    if (p.size() == 4 && mirrored(p[0].x, p[2].x) && same(p[0].x, p[1].x) && same(p[2].x, p[3].x) &&
        mirrored(p[0].y, p[1].y) && same(p[0].y, p[2].y) && same(p[1].y, p[3].y))
        return in + QStringLiteral(", x %1, y %2").arg(plusMinus(p[0].x), plusMinus(p[0].y));
    if (p.size() == 2 && mirrored(p[0].x, p[1].x) && same(p[0].y, p[1].y))
        return in + QStringLiteral(", x %1, y %2").arg(plusMinus(p[0].x), units(p[0].y));
    if (p.size() == 2 && same(p[0].x, p[1].x) && mirrored(p[0].y, p[1].y))
        return in + QStringLiteral(", x %1, y %2").arg(units(p[0].x), plusMinus(p[0].y));
    QStringList each;
    for (const Point& point : p)
        each << at(point);
    if (each.size() == 1)
        return in + QStringLiteral(", ") + each.front();
    const QString lastPoint = each.takeLast();
    return in + QStringLiteral(": ") + each.join(QStringLiteral("; ")) + QStringLiteral(" e ") +
           lastPoint;
}

QString meeting(const QString& pair, const std::vector<Point>& points)
{
    if (points.empty())
        return pair + QStringLiteral(" non si incontrano.");
    return pair + QStringLiteral(" si incontrano ") + pointsPhrase(points) + QLatin1Char('.');
}

// How the curve goes from the dot before: up or down, and to the right or to the left.
QString courseText(const WalkCues& cues)
{
    QStringList course;
    if (cues.rise > 0)
        course << QStringLiteral("sale");
    else if (cues.rise < 0)
        course << QStringLiteral("scende");
    if (cues.across > 0)
        course << QStringLiteral("verso destra");
    else if (cues.across < 0)
        course << QStringLiteral("verso sinistra");
    return course.isEmpty() ? QString() : QStringLiteral(", ") + course.join(QLatin1Char(' '));
}

QString cueText(const WalkCues& cues)
{
    QString text = courseText(cues);
    if (cues.jump)
        text += QStringLiteral(", salto di ") + units(*cues.jump);
    if (cues.first && cues.last)
        text += QStringLiteral(", unico punto");
    else if (cues.first)
        text += QStringLiteral(", primo punto");
    else if (cues.last)
        text += QStringLiteral(", ultimo punto");
    return text;
}

QString outsideText(const PlotFrame& frame, Point p)
{
    return frame.contains(p) ? QString() : QStringLiteral(", fuori dal grafico");
}

} // namespace

QString runShapeNews(const BlendRecord& run)
{
    const RunShape shape = shapeOf(run);
    if (shape.dots == 0)
        return {};
    if (shape.dots == 1)
        return runName(run) + QStringLiteral(" con un solo punto, in ") + at(shape.first.at) +
               QLatin1Char('.');
    return QStringLiteral("%1 %2, più alta al passo %3, in y %4.")
        .arg(runName(run), ends(run, shape), ordinalStep(shape.highest), units(shape.highest.at.y));
}

QString runShapeText(const BlendRecord& run)
{
    const RunShape shape = shapeOf(run);
    QStringList parts;
    if (shape.dots == 0)
        parts << runName(run) + QStringLiteral(": nessun punto nel grafico.");
    else if (shape.dots == 1)
        parts << runName(run) + QStringLiteral(": un solo punto, in ") + at(shape.first.at) +
                     QLatin1Char('.');
    else
        parts << QStringLiteral("%1, %2, %3.")
                     .arg(runName(run), count(shape.dots, "punto", "punti"), ends(run, shape))
              << QStringLiteral("Il punto più alto è il passo %1, in %2; il più basso il passo "
                                "%3, in %4.")
                     .arg(ordinalStep(shape.highest), at(shape.highest.at),
                          ordinalStep(shape.lowest), at(shape.lowest.at))
              << QStringLiteral("x va da %1 a %2, y da %3 a %4.")
                     .arg(units(shape.minX), units(shape.maxX), units(shape.lowest.at.y),
                          units(shape.highest.at.y));
    const std::uint64_t outside = run.steps - shape.dots;
    parts << (outside == 0 ? QStringLiteral("Nessun passo")
                           : capitalised(count(outside, "passo", "passi"))) +
                 QStringLiteral(" fuori dal grafico.");
    if (shape.dots >= 2)
        parts << QStringLiteral("Il salto più lungo fra due punti vicini è di %1, fra i passi %2 "
                                "e %3.")
                     .arg(units(std::sqrt(shape.widestSquared)),
                          QString::number(shape.widestTo.index), ordinalStep(shape.widestTo));
    return parts.join(QLatin1Char(' '));
}

QString parabolaShapeText(const FrameRecord& curves)
{
    const CurveConstants& c = curves.curves;
    const Point vertex = parabolaVertex(c);
    if (c.Vc == 0)
        return QStringLiteral("La parabola si riduce al punto O', in ") + at(vertex) +
               QLatin1Char('.');
    return QStringLiteral("La parabola si apre verso %1, con il vertice in %2%3.")
        .arg(c.Vc > 0 ? QStringLiteral("destra") : QStringLiteral("sinistra"), at(vertex),
             shows(parabolaOf(curves), vertex) ? QString() : QStringLiteral(", fuori dal grafico"));
}

QString meetingText(const std::vector<Conic>& conics, const FrameRecord& latest, bool all)
{
    const Conic ellipse = ellipseOf(latest);
    const Conic parabola = parabolaOf(latest);
    const auto isLatest = [&](const Conic& c) { return c == ellipse || c == parabola; };
    QStringList parts{
        meeting(QStringLiteral("L'ellisse e la parabola"), meetingPoints(ellipse, parabola))};
    for (std::size_t i = 0; i < conics.size(); ++i)
        for (std::size_t j = i + 1; j < conics.size(); ++j) {
            const Conic& a = conics[i];
            const Conic& b = conics[j];
            if ((isLatest(a) && isLatest(b)) || (!all && !isLatest(a) && !isLatest(b)))
                continue;
            const std::vector<Point> points = meetingPoints(a, b);
            if (!points.empty())
                parts << meeting(capitalised(conicName(a)) + QStringLiteral(" e ") + conicName(b),
                                 points);
        }
    return parts.join(QLatin1Char(' '));
}

QString briefText(const QString& latestDrawing)
{
    return latestDrawing + QStringLiteral(" Frecce per esplorare, Su e Giù per cambiare curva, "
                                          "H ascolta, S riassunto, D storia.");
}

QString walkStepText(std::uint64_t index, std::uint64_t dots, const BlendStep& step,
                     const WalkCues& cues)
{
    return QStringLiteral("passo %1 di %2, peso %3, x %4, y %5")
               .arg(QString::number(index + 1), QString::number(dots), fixed(step.t, 2),
                    units(step.blend.x), units(step.blend.y)) +
           cueText(cues);
}

QString curveDotText(const CurveTrack& track, std::uint64_t index, const WalkCues& cues)
{
    const TrackDot dot = track.dot(index);
    return QStringLiteral("punto %1 di %2, angolo %3 gradi, %4")
               .arg(QString::number(index + 1), QString::number(track.dots()), units(dot.step),
                    at(dot.at)) +
           cueText(cues);
}

QString switchText(const CurveTrack& track)
{
    static const char* const names[] = {"Curva intermedia", "Ellisse", "Parabola"};
    const std::uint64_t dots = track.dots();
    return QString::fromUtf8(names[static_cast<int>(track.kind())]) + QStringLiteral(", ") +
           (dots == 0 ? QStringLiteral("nessun punto") : count(dots, "punto", "punti"));
}

QString switchedText(const CurveTrack& track, const QString& landedOn)
{
    return switchText(track) + QStringLiteral(": ") + landedOn;
}

QString noJumpText(bool ahead)
{
    return ahead ? QStringLiteral("nessun salto più avanti")
                 : QStringLiteral("nessun salto più indietro");
}

QString emptyWalkText(CurveKind kind)
{
    static const char* const curves[] = {"La curva intermedia", "L'ellisse", "La parabola"};
    return QString::fromUtf8(curves[static_cast<int>(kind)]) +
           QStringLiteral(" non ha punti da esplorare.");
}

QString ellipsePointText(const BlendStep& step, const PlotFrame& frame)
{
    return QStringLiteral("punto dell'ellisse, ") + at(step.ellipse) +
           outsideText(frame, step.ellipse);
}

QString parabolaPointText(const BlendStep& step, const PlotFrame& frame)
{
    return QStringLiteral("punto della parabola, ") + at(step.parabola) +
           outsideText(frame, step.parabola);
}

QString levelLineText(const BlendStep& step, bool drawn)
{
    if (!drawn)
        return QStringLiteral("nessuna linea di livello");
    return QStringLiteral("linea di livello da ") + at(step.ellipse) + QStringLiteral(" a ") +
           at(step.parabola);
}

QString noDotChosenText()
{
    return QStringLiteral("Nessun punto scelto: le frecce scelgono un punto della curva.");
}

QString onlyOnBlendText()
{
    return QStringLiteral("E, P e L valgono sulla curva intermedia: Su o Giù per tornarci.");
}

} // namespace velmora::plot
