/*
 * Turns a ratio and the drawing area's pixel size into Italian words for how round the drawn
 * figure looks. ratioAndShape builds the sentence: it checks the size, then figureShape measures
 * the deviation through widthOverHeight and shapeWords phrases it. Nothing is kept between calls.
 */
#include "calibration/figure_shape.h"

#include "calibration/figure.h"
#include "numbers/numbers.h"

#include <cmath>

namespace velmora::calibration {

namespace {

// "dell'8 %", "dell'11 %", "del 2 %": the article drops its vowel before a number that is
// spoken from a vowel (uno, otto, undici, ottanta, ottocento, undicimila).
QString ofPercent(int percent)
{
    const QString digits = QString::number(percent);
    // The range catches 11000 to 11999, while 110 to 119 begin with "cento" and keep "del".
    const bool vowel = percent == 1 || percent == 11 || (percent >= 11000 && percent < 12000) ||
                       digits.startsWith(u'8');
    return (vowel ? QStringLiteral("dell'") : QStringLiteral("del ")) + digits +
           QStringLiteral(" %");
}

} // namespace

double widthOverHeight(double incr, double widthPx, double heightPx)
{
    // Taking the height from figureFrame keeps the single-precision rounding that the drawing
    // itself uses.
    const FigureFrame frame = figureFrame(incr);
    return widthPx * static_cast<double>(frame.scaleHeight) /
           (heightPx * static_cast<double>(frame.scaleWidth));
}

FigureShape figureShape(double incr, double widthPx, double heightPx)
{
    const double ratio = widthOverHeight(incr, widthPx, heightPx);
    const bool wider = ratio >= 1;
    // Inverting a ratio below 1 measures both directions against the shorter diameter: 0.51 on
    // 1920 by 1080 pixels gives 0.9067, inverted 1.1029, so Taller by 10.
    const double excess = ((wider ? ratio : 1 / ratio) - 1) * 100;
    // Compared before rounding, so 1.7 is still a circle although it would round to 2.
    if (excess < kCirclePercent)
        return {};
    return {wider ? FigureShape::Kind::Wider : FigureShape::Kind::Taller,
            static_cast<int>(std::lround(excess))};
}

QString shapeWords(const FigureShape& shape)
{
    switch (shape.kind) {
    case FigureShape::Kind::Wider:
        return QStringLiteral("più larga che alta ") + ofPercent(shape.percent);
    case FigureShape::Kind::Taller:
        return QStringLiteral("più alta che larga ") + ofPercent(shape.percent);
    case FigureShape::Kind::Circle:
        break;
    }
    return QStringLiteral("circonferenza");
}

BarPlace barPlace(int position, int first, int last)
{
    // Tested first, so a bar with first equal to last reports First.
    if (position <= first)
        return BarPlace::First;
    if (position >= last)
        return BarPlace::Last;
    return BarPlace::Between;
}

QString ratioAndShape(double incr, double widthPx, double heightPx, BarPlace place)
{
    QString told = numberToText(incr);
    if (place == BarPlace::First)
        told += QStringLiteral(", all'inizio della barra");
    else if (place == BarPlace::Last)
        told += QStringLiteral(", alla fine della barra");
    // Written as a negation so that NaN sizes also stop here, before figureShape divides by the
    // height.
    if (!(widthPx >= 1 && heightPx >= 1))
        return told;
    return told + QStringLiteral(": ") + shapeWords(figureShape(incr, widthPx, heightPx));
}

} // namespace velmora::calibration
