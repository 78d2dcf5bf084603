/*
 * Puts the plot into Italian: summaries of a blend run, sentences on where curves meet, and what
 * is told at each dot of a walk or in a caption. Helpers make the small pieces, such as a point,
 * the nearer curve, a jump or a conic's name, and the public functions join them. Points are told
 * through spoken::units, and values are often compared by that text, so that what reads alike
 * counts as alike. No state is kept between calls.
 */
#include "explore/curve_words.h"

#include "explore/run_shape.h"
#include "explore/spoken_numbers.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace velmora::plot {

namespace {

using spoken::count;
using spoken::fixed;
using spoken::number;
using spoken::units;

QString at(Point p)
{
    // Both values go into one arg call, which fills the places in a single pass, so text put in
    // for one is not searched for the place of another.
    return QStringLiteral("x %1, y %2").arg(units(p.x), units(p.y));
}

// The place among the drawn dots, told from 1: index 0 is step 1 even when earlier steps of the
// run drew nothing. The walk's captions count the same way.
QString ordinalStep(const ShapeDot& dot)
{
    return QString::number(dot.index + 1);
}

RunShape shapeOf(const BlendRecord& run)
{
    return shapeOf(run.constants, run.frame, run.drawn);
}

// Where a dot lies against the nearer of the run's ellipse and parabola: on it, within the
// twentieth of a unit that rounds to nothing, or at a distance from it.
struct NearerCurve {
    bool known = false; // false: both have collapsed
    bool ellipse = true;
    QString distance; // empty: on the curve
    // Empty when no curve is known, so a caller that puts a comma or a verb before it has to look
    // at known first.
    QString text() const
    {
        if (!known)
            return {};
        if (distance.isEmpty())
            return ellipse ? QStringLiteral("sull'ellisse") : QStringLiteral("sulla parabola");
        return QStringLiteral("a ") + distance +
               (ellipse ? QStringLiteral(" dall'ellisse") : QStringLiteral(" dalla parabola"));
    }
};

NearerCurve nearerCurve(const BlendRecord& run, Point p)
{
    const double fromEllipse = distanceTo(runEllipse(run.constants, run.frame), p);
    const double fromParabola = distanceTo(runParabola(run.constants, run.frame), p);
    if (!std::isfinite(fromEllipse) && !std::isfinite(fromParabola))
        return {};
    // Only a strictly smaller distance picks the parabola; a tie is told as the ellipse.
    const bool ellipse = !(fromParabola < fromEllipse);
    const QString distance = units(ellipse ? fromEllipse : fromParabola);
    // The comparison is between the texts, not the numbers: a distance of 0.04 reads as zero does
    // and leaves the field empty, which text() tells as lying on the curve.
    return {true, ellipse, distance == units(0) ? QString() : distance};
}

// "Parte a 0,2 dall'ellisse, in x 15,2, y 0,3.", "Arriva sulla parabola, in x 27,4, y
// 13,0.": an end by the nearer curve, and where it lies. Each end is a sentence of its own,
// short enough to take in at once.
QString endText(const BlendRecord& run, const ShapeDot& end, bool start)
{
    const NearerCurve nearer = nearerCurve(run, end.at);
    const QString verb = start ? QStringLiteral("Parte") : QStringLiteral("Arriva");
    if (!nearer.known)
        return QStringLiteral("%1 in %2.").arg(verb, at(end.at));
    return QStringLiteral("%1 %2, in %3.").arg(verb, nearer.text(), at(end.at));
}

// The jumps of the run, as the walk tells them at its dots: the dot of each and the distance
// from the dot before. A run too long to read whole is read at the dots after its gaps and
// at its widest step, as the walk seeks them there.
std::vector<std::pair<std::uint64_t, double>> jumpsOf(const BlendRecord& run, const RunShape& shape)
{
    Walk walk;
    walk.set(CurveTrack::blend(run));
    std::vector<std::pair<std::uint64_t, double>> jumps;
    // The first dot has none before it to jump from, and the bound keeps any candidate index
    // within the run.
    const auto take = [&](std::uint64_t i) {
        if (i > 0 && i < shape.dots)
            if (const std::optional<double> jump = walk.cues(i).jump)
                jumps.emplace_back(i, *jump);
    };
    if (shape.dots <= kShapeReadWhole) {
        for (std::uint64_t i = 1; i < shape.dots; ++i)
            take(i);
        return jumps;
    }
    // The widest step may also follow a gap, so its dot can come up twice. Sorting and dropping
    // the repeats keeps one jump from being told as two, and leaves the jumps in run order.
    std::vector<std::uint64_t> candidates{shape.widestTo.index};
    run.drawn.forEachGapEnd([&](std::uint64_t after) { candidates.push_back(after); });
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (const std::uint64_t i : candidates)
        take(i);
    return jumps;
}

// "Nessun salto.", "Un salto, di 16,9 al passo 2.", "2 salti; il più lungo, di 16,9, al
// passo 2."
QString jumpsText(const BlendRecord& run, const RunShape& shape)
{
    const auto jumps = jumpsOf(run, shape);
    if (jumps.empty())
        return QStringLiteral("Nessun salto.");
    // Among jumps of equal length max_element returns the first, so the earliest one is told.
    const auto longest =
        std::max_element(jumps.begin(), jumps.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    const QString where = QString::number(longest->first + 1);
    if (jumps.size() == 1)
        return QStringLiteral("Un salto, di %1 al passo %2.").arg(units(longest->second), where);
    return QStringLiteral("%1; il più lungo, di %2, al passo %3.")
        .arg(count(jumps.size(), "salto", "salti"), units(longest->second), where);
}

QString conicName(const Conic& conic)
{
    // The ellipse is told by the sizes of its semi-axes, without their signs. The parabola's p
    // keeps its sign, since that decides which way the curve opens.
    const CurveConstants& c = conic.constants;
    if (conic.kind == CurveKind::Ellipse)
        return QStringLiteral("l'ellisse %1 per %2")
            .arg(number(std::abs(c.Va)), number(std::abs(c.Vb)));
    return QStringLiteral("la parabola con p %1 e fuoco in x %2, y %3")
        .arg(number(c.Vc), number(c.OX), number(c.OY));
}

QString capitalised(QString text)
{
    // The check is needed because an empty text has no first character. A leading digit is left as
    // it is, so counts can pass through too.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// Two coordinates that are one another's mirror image as told: the same to one decimal
// but for the sign.
bool mirrored(double a, double b)
{
    // The second test keeps out equal values: 3 and 3 have the same size but are no mirror image,
    // while 3 and -3 are. Comparing texts lets 2.04 and -2.01 pair up.
    return units(std::abs(a)) == units(std::abs(b)) && units(a) != units(b);
}
bool same(double a, double b)
{
    return units(a) == units(b);
}

QString howMany(std::size_t n)
{
    // The number of points is the index into the words, so their order matters; five points and
    // more are told by count().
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
    // With the points sorted by x and then y, (-3, -2), (-3, 2), (3, -2), (3, 2) put the mirrored
    // x in places 0 and 2 and the mirrored y in 0 and 1. All six tests must pass, as the phrase
    // tells p[0] alone and stands for the other three. Four points that do not pair up this way
    // are listed one by one below.
    if (p.size() == 4 && mirrored(p[0].x, p[2].x) && same(p[0].x, p[1].x) && same(p[2].x, p[3].x) &&
        mirrored(p[0].y, p[1].y) && same(p[0].y, p[2].y) && same(p[1].y, p[3].y))
        return in + QStringLiteral(", x %1, y %2").arg(plusMinus(p[0].x), plusMinus(p[0].y));
    // Two points at one height on either side of the vertical axis: (-2, 5) and (2, 5) share one
    // phrase, with "più o meno" on x alone.
    if (p.size() == 2 && mirrored(p[0].x, p[1].x) && same(p[0].y, p[1].y))
        return in + QStringLiteral(", x %1, y %2").arg(plusMinus(p[0].x), units(p[0].y));
    // The same about the horizontal axis, as for (4, -3) and (4, 3), where only y takes "più o
    // meno".
    if (p.size() == 2 && same(p[0].x, p[1].x) && mirrored(p[0].y, p[1].y))
        return in + QStringLiteral(", x %1, y %2").arg(units(p[0].x), plusMinus(p[0].y));
    // Many points, as where a long run winds across a conic: the first and the last.
    if (p.size() > 4)
        return in +
               QStringLiteral(", il primo in %1, l'ultimo in %2").arg(at(p.front()), at(p.back()));
    QStringList each;
    for (const Point& point : p)
        each << at(point);
    if (each.size() == 1)
        return in + QStringLiteral(", ") + each.front();
    // takeLast needs an element, so p must not be empty; meeting() deals with no points before it
    // comes here. The points are parted by semicolons because each has a comma of its own.
    const QString lastPoint = each.takeLast();
    return in + QStringLiteral(": ") + each.join(QStringLiteral("; ")) + QStringLiteral(" e ") +
           lastPoint;
}

QString meeting(const QString& pair, const std::vector<Point>& points)
{
    // This return also keeps an empty list away from pointsPhrase, which cannot take one.
    if (points.empty())
        return pair + QStringLiteral(" non si incontrano.");
    return pair + QStringLiteral(" si incontrano ") + pointsPhrase(points) + QLatin1Char('.');
}

// How the curve goes from the dot before: up or down, and to the right or to the left.
QString courseText(const WalkCues& cues)
{
    // A direction of zero adds no word: level and to the right gives ", verso destra", and with
    // neither direction the text is empty, without a stray comma.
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
    // Every piece brings its own leading comma, so any of them may be missing and the whole can be
    // put straight after a point.
    QString text = courseText(cues);
    if (cues.jump)
        text += QStringLiteral(", salto di ") + units(*cues.jump);
    // Tested before the single cases, as a curve of one dot is both first and last and would
    // otherwise be told as the first only.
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

QString wordingText(Wording wording)
{
    return wording == Wording::Brief ? QStringLiteral("livello breve")
                                     : QStringLiteral("livello completo");
}

QStringList runShapeSentences(const BlendRecord& run)
{
    // Read once and used for all the sentences; the extremes, the ends and the dot count below
    // come from this one shape.
    const RunShape shape = shapeOf(run);
    QStringList parts;
    // A run without dots has no ends or extremes to tell, but the sentence on steps outside the
    // plot still follows, so the list is never empty.
    if (shape.dots == 0)
        parts << QStringLiteral("Nessun punto nel grafico.");
    else if (shape.dots == 1)
        parts << QStringLiteral("Un solo punto, in %1%2.")
                     .arg(at(shape.first.at),
                          nearerCurve(run, shape.first.at).known
                              ? QStringLiteral(", ") + nearerCurve(run, shape.first.at).text()
                              : QString());
    else
        parts << endText(run, shape.first, true) << endText(run, shape.last, false)
              << QStringLiteral("Il punto più alto è il passo %1, in %2.")
                     .arg(ordinalStep(shape.highest), at(shape.highest.at))
              << QStringLiteral("Il più basso è il passo %1, in %2.")
                     .arg(ordinalStep(shape.lowest), at(shape.lowest.at))
              // H spreads the run over its own ranges: heights over two octaves, the width
              // across the ears.
              << QStringLiteral("x va da %1 a %2, y da %3 a %4; il suono di H va da sinistra a "
                                "destra %5.")
                     .arg(units(shape.minX), units(shape.maxX), units(shape.lowest.at.y),
                          units(shape.highest.at.y),
                          shape.highest.at.y > shape.lowest.at.y
                              ? QStringLiteral("su due ottave")
                              : QStringLiteral("su un solo tono"));
    // A step draws at most one dot, so the difference is the number of steps that drew none: 180
    // steps with 171 dots leave 9.
    const std::uint64_t outside = run.steps - shape.dots;
    parts << (outside == 0 ? QStringLiteral("Nessun passo")
                           : capitalised(count(outside, "passo", "passi"))) +
                 QStringLiteral(" fuori dal grafico.");
    // A jump lies between two dots, so with fewer there is nothing to say about jumps, not even
    // that there are none.
    if (shape.dots >= 2)
        parts << jumpsText(run, shape);
    return parts;
}

QString runShapeText(const BlendRecord& run)
{
    return runShapeSentences(run).join(QLatin1Char(' '));
}

std::vector<Point> runMeetingPoints(const CurveTrack& run, const Conic& conic)
{
    const std::uint64_t dots = run.dots();
    if (dots == 0)
        return {};
    std::vector<Point> points = runMeets(run.constants(), run.frame(), run.drawnSteps(), conic);
    // An end told as on the curve meets it, though the dots may not cross it.
    const auto onIt = [&](Point p) {
        // Nearness and sameness are both judged as told: the end must read as at distance zero,
        // and no point already found may read as the same place. Otherwise a crossing right beside
        // the end would be told twice.
        return units(distanceTo(conic, p)) == units(0) &&
               std::none_of(points.begin(), points.end(), [&](Point q) { return at(q) == at(p); });
    };
    const Point first = run.dot(0).at;
    const Point last = run.dot(dots - 1).at;
    // Goes in before the last dot is tested, so a run that ends where it began has that point told
    // once. Front and back keep the ends in their places along the run.
    if (onIt(first))
        points.insert(points.begin(), first);
    if (dots > 1 && onIt(last))
        points.push_back(last);
    return points;
}

QStringList runMeetingSentences(const BlendRecord& run)
{
    const CurveTrack track = CurveTrack::blend(run);
    // Without dots there is no curve to speak of, so the list stays empty instead of saying that
    // the curves do not meet.
    if (track.dots() == 0)
        return {};
    const auto meets = [&](const Conic& conic, const QString& pair) {
        return meeting(pair, runMeetingPoints(track, conic));
    };
    return {meets(runEllipse(run.constants, run.frame),
                  QStringLiteral("La curva intermedia e l'ellisse")),
            meets(runParabola(run.constants, run.frame),
                  QStringLiteral("La curva intermedia e la parabola"))};
}

QString parabolaShapeText(const FrameRecord& curves)
{
    const CurveConstants& c = curves.curves;
    const Point vertex = parabolaVertex(c);
    // With p zero there is no side for the parabola to open to, so it is told as a point before
    // the sign of p is used below.
    if (c.Vc == 0)
        return QStringLiteral("La parabola si riduce al punto O', in ") + at(vertex) +
               QLatin1Char('.');
    return QStringLiteral("La parabola si apre verso %1, con il vertice in %2%3.")
        .arg(c.Vc > 0 ? QStringLiteral("destra") : QStringLiteral("sinistra"), at(vertex),
             shows(parabolaOf(curves), vertex) ? QString() : QStringLiteral(", fuori dal grafico"));
}

QStringList meetingSentences(const std::vector<Conic>& conics, const FrameRecord& latest, bool all)
{
    const Conic ellipse = ellipseOf(latest);
    const Conic parabola = parabolaOf(latest);
    // Found by comparing values, so the latest ellipse and parabola are recognised wherever they
    // stand in conics.
    const auto isLatest = [&](const Conic& c) { return c == ellipse || c == parabola; };
    // The latest pair is told first and in any case, even when it does not meet; the pairs after
    // it are told only where they do.
    QStringList parts{
        meeting(QStringLiteral("L'ellisse e la parabola"), meetingPoints(ellipse, parabola))};
    for (std::size_t i = 0; i < conics.size(); ++i)
        for (std::size_t j = i + 1; j < conics.size(); ++j) {
            const Conic& a = conics[i];
            const Conic& b = conics[j];
            // Passes over the latest pair, told above, and, unless all is set, any pair without a
            // latest conic. With older conics A and B and the latest E and P, A and B are each
            // compared with E and P; all adds A with B.
            if ((isLatest(a) && isLatest(b)) || (!all && !isLatest(a) && !isLatest(b)))
                continue;
            const std::vector<Point> points = meetingPoints(a, b);
            if (!points.empty())
                parts << meeting(capitalised(conicName(a)) + QStringLiteral(" e ") + conicName(b),
                                 points);
        }
    return parts;
}

QString meetingText(const std::vector<Conic>& conics, const FrameRecord& latest, bool all)
{
    return meetingSentences(conics, latest, all).join(QLatin1Char(' '));
}

QString summaryEndText(bool atEnd)
{
    return atEnd ? QStringLiteral("fine del riassunto") : QStringLiteral("inizio del riassunto");
}

QString briefText(const QString& latestName)
{
    return latestName + QStringLiteral(", frecce per esplorare, S riassunto, V livello.");
}

namespace {

QString stepAngle(double k)
{
    // Below this bound, 2 to the power 53, a double holds every whole number exactly, so the
    // integer prints all its digits. A negative, larger or NaN k fails the test and goes to
    // number(), because the cast is not defined for all such values.
    return k >= 0 && k < 9007199254740992.0 ? QString::number(static_cast<qulonglong>(k))
                                            : number(k);
}

} // namespace

QString constructionCaption(std::uint64_t index, std::uint64_t dots, const BlendStep& step)
{
    // The step number k serves as the ellipse's angle, while the parabola's angle and the angle of
    // the weight have values of their own. The weight is told as the sine and as its value to two
    // decimals.
    return QStringLiteral("passo %1 di %2 · ellisse a %3° · parabola a %4° · peso sin %5° = %6 · ")
               .arg(QString::number(index + 1), QString::number(dots), stepAngle(step.k),
                    units(step.beta), units(step.E1), fixed(step.t, 2)) +
           at(step.blend);
}

QString constructionWords(std::uint64_t index, std::uint64_t dots, const BlendStep& step)
{
    // The same values in the same order as in constructionCaption, with the signs for degrees and
    // equality put into words for the voice. A change to one belongs in the other too.
    return QStringLiteral("passo %1 di %2, ellisse a %3 gradi, parabola a %4 gradi, peso seno di "
                          "%5 gradi, %6, ")
               .arg(QString::number(index + 1), QString::number(dots), stepAngle(step.k),
                    units(step.beta), units(step.E1), fixed(step.t, 2)) +
           at(step.blend);
}

QString playSpeedText(double stepsPerSecond)
{
    // Only exactly 1 takes the singular; any other speed, a fraction included, takes the plural.
    return stepsPerSecond == 1 ? QStringLiteral("1 passo al secondo")
                               : number(stepsPerSecond) + QStringLiteral(" passi al secondo");
}

QString walkStepText(std::uint64_t index, std::uint64_t dots, const BlendStep& step,
                     const WalkCues& cues, Wording wording)
{
    // The brief wording leaves out the construction but not the cues: jumps and the ends of the
    // curve are told at both levels.
    const QString words =
        wording == Wording::Full ? constructionWords(index, dots, step) : at(step.blend);
    return words + cueText(cues);
}

QString curveDotText(const CurveTrack& track, std::uint64_t index, const WalkCues& cues,
                     Wording wording)
{
    // The comma belongs to the place, so that the brief wording starts straight with the point.
    const QString place =
        wording == Wording::Full ? dotPlaceText(track, index) + QStringLiteral(", ") : QString();
    return place + at(track.dot(index).at) + cueText(cues);
}

QString dotPlaceText(const CurveTrack& track, std::uint64_t index)
{
    // The local number hides spoken::number within this function.
    const QString number = QString::number(index + 1), dots = QString::number(track.dots());
    // Only a blend run's dot has a weight, and blendStep works from a blend run's inputs, so the
    // kind has to be tested first; the other curves tell the angle of the dot instead.
    if (track.kind() == CurveKind::Blend)
        return QStringLiteral("passo %1 di %2, peso %3")
            .arg(number, dots, fixed(track.blendStep(index).t, 2));
    return QStringLiteral("punto %1 di %2, angolo %3 gradi")
        .arg(number, dots, units(track.dot(index).step));
}

QString switchText(const CurveTrack& track)
{
    // Indexed by the value of CurveKind, so the names must stay in the order Blend, Ellipse,
    // Parabola; a kind added there needs its name here and in emptyWalkText.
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
    // In the order of CurveKind as well, here with the article because the name opens a sentence.
    static const char* const curves[] = {"La curva intermedia", "L'ellisse", "La parabola"};
    return QString::fromUtf8(curves[static_cast<int>(kind)]) +
           QStringLiteral(" non ha punti da esplorare.");
}

QString meetingCueText(const std::vector<Conic>& with, const std::vector<Conic>& own)
{
    QStringList names;
    for (const Conic& conic : with) {
        // A conic of the walked curve's own drawing is told by its bare name, which is enough
        // there. One from elsewhere gets its measures, or two ellipses would sound the same.
        const bool ofItsDrawing = std::find(own.begin(), own.end(), conic) != own.end();
        if (!ofItsDrawing)
            names << conicName(conic);
        else
            names << (conic.kind == CurveKind::Ellipse ? QStringLiteral("l'ellisse")
                                                       : QStringLiteral("la parabola"));
    }
    if (names.isEmpty())
        return {};
    // Taken off so that "e" can stand before the last name: one conic is told alone, two as
    // "l'ellisse e la parabola", and more with commas before the "e". The check above makes sure
    // there is a last one.
    const QString lastName = names.takeLast();
    return QStringLiteral(", incontro con ") +
           (names.isEmpty() ? lastName
                            : names.join(QStringLiteral(", ")) + QStringLiteral(" e ") + lastName);
}

QString noMeetingText(bool ahead)
{
    return ahead ? QStringLiteral("nessun incontro più avanti")
                 : QStringLiteral("nessun incontro più indietro");
}

QString ellipsePointText(const BlendStep& step, const PlotFrame& frame)
{
    // The frame is asked about this point by itself: a blend dot in the plot may be made from an
    // ellipse point that lies outside it. The parabola's point below is told the same way.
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
    // Tested first, so that no ends are told for a line that the plot does not show.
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
