#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace velmora {

// The numbers a user may type into a field, as the user's locale writes them: optional
// blanks around the text, an optional sign, digits with at most one decimal separator
// (the locale's, or '.' in any locale) and an optional exponent (e or E, an optional sign,
// digits). Group separators, hexadecimal, currency, "inf" and "nan" are not numbers, and
// neither is a text whose value lies beyond the range of a double. A value too small for a
// double reads as zero of its sign.
std::optional<double> parseNumber(const QString& text, const QLocale& locale = QLocale());

// True when parseNumber accepts the text.
bool IsNumeric(const QString& text, const QLocale& locale = QLocale());

// The value of an accepted text (0 for any other, which callers test first with IsNumeric).
double textToDouble(const QString& text, const QLocale& locale = QLocale());

// At most 15 significant digits, the locale's decimal separator, no group separator.
QString numberToText(double value, const QLocale& locale = QLocale());

} // namespace velmora
