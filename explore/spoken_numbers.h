#pragma once

// Numbers and counts as an Italian reader hears them, for the plot's words: the decimal
// comma, no group separator.

#include "numbers/numbers.h"

#include <QLocale>
#include <QString>

#include <cmath>
#include <cstdint>

namespace velmora::plot::spoken {

inline QLocale italian()
{
    QLocale locale(QLocale::Italian, QLocale::Italy);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// A constant as the user typed it, up to 15 significant digits.
inline QString number(double value)
{
    return numberToText(value, italian());
}

// A value rounded to a few decimals; one that rounds to zero is written without a sign.
inline QString fixed(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    if (std::round(std::abs(value) * scale) == 0.0)
        value = 0.0;
    return italian().toString(value, 'f', decimals);
}

// A length or a coordinate in plot units, to one decimal.
inline QString units(double value)
{
    return fixed(value, 1);
}

inline QString count(std::uint64_t n, const char* one, const char* many)
{
    if (n == 1)
        return QStringLiteral("1 ") + QString::fromUtf8(one);
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(many);
}

} // namespace velmora::plot::spoken
