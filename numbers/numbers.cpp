#include "numbers/numbers.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace velmora {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A number as it was typed: its sign, its digits before and after the decimal separator, and
// its exponent with the exponent's own sign.
struct TypedNumber {
    bool negative = false;
    std::string whole;
    std::string fraction;
    std::string exponent;
};

// The sign that stands at i, if any, stepped over: true when it is a minus.
bool readSign(const QString& text, qsizetype& i)
{
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        return text[i++] == u'-';
    return false;
}

// The digits from i on, with at most one decimal separator among them: the locale's, or '.'.
void readDigits(const QString& text, const QString& localePoint, qsizetype& i, TypedNumber& number)
{
    bool seenPoint = false;
    while (i < text.size()) {
        const QChar c = text[i];
        if (isDigit(c)) {
            (seenPoint ? number.fraction : number.whole).push_back(static_cast<char>(c.unicode()));
            ++i;
        } else if (!seenPoint &&
                   (c == u'.' || QStringView(text).sliced(i).startsWith(localePoint))) {
            seenPoint = true;
            i += c == u'.' ? 1 : localePoint.size();
        } else {
            break;
        }
    }
}

// The exponent that stands at i, if any: e or E, an optional sign, digits. False when an e
// has no digits after it.
bool readExponent(const QString& text, qsizetype& i, std::string& exponent)
{
    const qsizetype n = text.size();
    if (i >= n || (text[i] != u'e' && text[i] != u'E'))
        return true;
    ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        exponent.push_back(static_cast<char>(text[i++].unicode()));
    const qsizetype digitsStart = i;
    while (i < n && isDigit(text[i]))
        exponent.push_back(static_cast<char>(text[i++].unicode()));
    return i != digitsStart;
}

// A number too large or too small for a double, told apart by the decimal order of its
// first significant digit: too large is no number, too small is zero.
std::optional<double> beyondRange(const TypedNumber& number)
{
    const std::string digits = number.whole + number.fraction;
    const std::size_t first = digits.find_first_not_of('0');
    long long order = first == std::string::npos ? 0
                                                 : static_cast<long long>(number.whole.size()) - 1 -
                                                       static_cast<long long>(first);
    long long shift = 0;
    for (char c : number.exponent)
        if (c >= '0' && c <= '9')
            shift = std::min(shift * 10 + (c - '0'), 1'000'000'000'000LL);
    order += !number.exponent.empty() && number.exponent[0] == '-' ? -shift : shift;
    if (order > 0)
        return std::nullopt;
    return 0.0;
}

// The value of the typed digits and exponent, without the sign.
std::optional<double> magnitudeOf(const TypedNumber& number)
{
    std::string ascii = number.whole.empty() ? std::string("0") : number.whole;
    if (!number.fraction.empty())
        ascii += "." + number.fraction;
    if (!number.exponent.empty())
        ascii += "e" + number.exponent;

    double value = 0.0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (error == std::errc::result_out_of_range)
        return beyondRange(number);
    if (error != std::errc() || end != ascii.data() + ascii.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> parseNumber(const QString& text, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    TypedNumber number;
    number.negative = readSign(trimmed, i);
    readDigits(trimmed, locale.decimalPoint(), i, number);
    if (number.whole.empty() && number.fraction.empty())
        return std::nullopt;
    if (!readExponent(trimmed, i, number.exponent) || i != trimmed.size())
        return std::nullopt;
    const std::optional<double> value = magnitudeOf(number);
    if (!value)
        return std::nullopt;
    return number.negative ? -*value : *value;
}

bool IsNumeric(const QString& text, const QLocale& locale)
{
    return parseNumber(text, locale).has_value();
}

double textToDouble(const QString& text, const QLocale& locale)
{
    return parseNumber(text, locale).value_or(0.0);
}

QString numberToText(double value, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(value, 'g', 15);
}

} // namespace velmora
