// Fuzzes the numeric test and the text-to-double conversion under an Italian and an
// English locale. Properties, for every input:
//  - nothing crashes and no sanitizer speaks;
//  - an accepted text gives a finite double;
//  - an accepted text gives the value that the C library's conversion gives for the same
//    text with '.' as its decimal point;
//  - a finite double written with 17 significant digits in the locale is accepted and
//    reads back to the very same double.
#include "numbers/numbers.h"

#include <QLocale>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void fail(const char* what, const QString& text)
{
    fprintf(stderr, "property broken: %s for \"%s\"\n", what, text.toUtf8().constData());
    abort();
}

void checkText(const QString& text, const QLocale& locale)
{
    const std::optional<double> value = velmora::parseNumber(text, locale);
    if (velmora::IsNumeric(text, locale) != value.has_value())
        fail("IsNumeric and the conversion disagree", text);
    if (!value)
        return;
    if (!std::isfinite(*value))
        fail("accepted text is not finite", text);
    QString rewritten = text.trimmed();
    rewritten.replace(locale.decimalPoint(), QStringLiteral("."));
    const std::string ascii = rewritten.toStdString();
    const double reference = std::strtod(ascii.c_str(), nullptr);
    // The C library reads a value too small for a double as the nearest subnormal or zero,
    // as the program does; both keep the sign.
    if (std::memcmp(&reference, &*value, sizeof reference) != 0 &&
        !(reference == 0.0 && *value == 0.0 && std::signbit(reference) == std::signbit(*value)))
        fail("value differs from the reference conversion", text);
}

void checkRoundTrip(double value, const QLocale& locale)
{
    if (!std::isfinite(value))
        return;
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString text = plain.toString(value, 'g', 17);
    const std::optional<double> back = velmora::parseNumber(text, locale);
    if (!back)
        fail("a written double is refused", text);
    // Compared as numbers: the locale writes -0 as "0".
    if (*back != value)
        fail("a written double reads back to another value", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QLocale italian(QLocale::Italian, QLocale::Italy);
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    checkText(text, italian);
    checkText(text, english);
    if (size >= sizeof(double)) {
        double value;
        std::memcpy(&value, data, sizeof value);
        checkRoundTrip(value, italian);
        checkRoundTrip(value, english);
    }
    return 0;
}
