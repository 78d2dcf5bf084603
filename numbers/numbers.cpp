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

} // namespace

std::optional<double> parseNumber(const QString& text, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    const QString localePoint = locale.decimalPoint();
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(trimmed.size()));

    qsizetype i = 0;
    const qsizetype n = trimmed.size();
    bool negative = false;
    if (i < n && (trimmed[i] == u'+' || trimmed[i] == u'-')) {
        negative = trimmed[i] == u'-';
        ++i;
    }
    std::string whole;
    std::string fraction;
    bool seenPoint = false;
    while (i < n) {
        const QChar c = trimmed[i];
        if (isDigit(c)) {
            (seenPoint ? fraction : whole).push_back(static_cast<char>(c.unicode()));
            ++i;
        } else if (!seenPoint &&
                   (c == u'.' || QStringView(trimmed).sliced(i).startsWith(localePoint))) {
            seenPoint = true;
            i += c == u'.' ? 1 : localePoint.size();
        } else {
            break;
        }
    }
    if (whole.empty() && fraction.empty())
        return std::nullopt;

    std::string exponent;
    if (i < n && (trimmed[i] == u'e' || trimmed[i] == u'E')) {
        ++i;
        if (i < n && (trimmed[i] == u'+' || trimmed[i] == u'-'))
            exponent.push_back(static_cast<char>(trimmed[i++].unicode()));
        const qsizetype digitsStart = i;
        while (i < n && isDigit(trimmed[i]))
            exponent.push_back(static_cast<char>(trimmed[i++].unicode()));
        if (i == digitsStart)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;

    ascii = whole.empty() ? std::string("0") : whole;
    if (!fraction.empty())
        ascii += "." + fraction;
    if (!exponent.empty())
        ascii += "e" + exponent;

    double value = 0.0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double: tell them apart by the decimal order of the
        // first significant digit. Too large is no number; too small is zero.
        const std::string digits = whole + fraction;
        const std::size_t first = digits.find_first_not_of('0');
        long long order = first == std::string::npos ? 0
                                                     : static_cast<long long>(whole.size()) - 1 -
                                                           static_cast<long long>(first);
        long long shift = 0;
        for (char c : exponent)
            if (c >= '0' && c <= '9')
                shift = std::min(shift * 10 + (c - '0'), 1'000'000'000'000LL);
        order += !exponent.empty() && exponent[0] == '-' ? -shift : shift;
        if (order > 0)
            return std::nullopt;
        value = 0.0;
    } else if (error != std::errc() || end != ascii.data() + ascii.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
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
