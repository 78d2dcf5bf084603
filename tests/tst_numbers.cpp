// The numbers a user may type, and how the program writes them back.
#include "numbers/numbers.h"

#include <QTest>

#include <cmath>
#include <cstring>

using velmora::IsNumeric;
using velmora::numberToText;
using velmora::parseNumber;
using velmora::textToDouble;

namespace {

// Both locales are spelled out with their territory, so no row depends on the settings of the
// machine that runs the test.
const QLocale italian(QLocale::Italian, QLocale::Italy);
const QLocale english(QLocale::English, QLocale::UnitedStates);

// Compares the bytes, so a result one bit off fails, and so does -0.0 where 0.0 is expected, which
// == would let through. QCOMPARE on doubles allows a small relative error and would hide both.
bool sameDouble(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// Qt Test runs each slot that has a _data partner once for every row that partner adds, and
// fetches the columns by name and type. The names and types in QFETCH must therefore match those
// in addColumn. The last slot has no table and loops over its own values.
class NumbersTest : public QObject {
    Q_OBJECT
private slots:
    void readsTheLocalesNumbers_data();
    void readsTheLocalesNumbers();
    void refusesWhatIsNoNumber_data();
    void refusesWhatIsNoNumber();
    void writesAtMostFifteenDigits_data();
    void writesAtMostFifteenDigits();
    void readsBackWhatItWrites();
};

void NumbersTest::readsTheLocalesNumbers_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("it integer") << italian << "15" << 15.0;
    QTest::newRow("it comma decimal") << italian << "0,75" << 0.75;
    QTest::newRow("it point decimal too") << italian << "0.75" << 0.75;
    // Read as one and a half, not fifteen hundred, although Italian groups thousands with a point.
    QTest::newRow("it point is never a group separator") << italian << "1.500" << 1.5;
    QTest::newRow("it negative") << italian << "-2,5" << -2.5;
    QTest::newRow("it plus sign") << italian << "+3" << 3.0;
    QTest::newRow("it blanks around") << italian << "  170 " << 170.0;
    QTest::newRow("it tab and blanks") << italian << "\t10\t" << 10.0;
    QTest::newRow("it leading separator") << italian << ",5" << 0.5;
    QTest::newRow("it trailing separator") << italian << "5," << 5.0;
    QTest::newRow("it exponent") << italian << "2,5E-2" << 0.025;
    QTest::newRow("it exponent plus") << italian << "1e+3" << 1000.0;
    QTest::newRow("it zero") << italian << "0" << 0.0;
    QTest::newRow("it largest double")
        << italian << "1,7976931348623157e308" << 1.7976931348623157e308;
    // Below the smallest normal double, about 2.2e-308, a value keeps fewer bits but must not be
    // flushed to zero.
    QTest::newRow("it subnormal") << italian << "1e-320" << 1e-320;
    // Too small a number is accepted as zero, while too large a one is refused: see the overflow
    // rows of the other table.
    QTest::newRow("it underflow reads as zero") << italian << "1e-400" << 0.0;
    QTest::newRow("it many leading zeros") << italian << "000000000000000000000000042" << 42.0;
    QTest::newRow("en point decimal") << english << "0.75" << 0.75;
    QTest::newRow("en exponent") << english << "-1.5e2" << -150.0;
    QTest::newRow("en blanks") << english << " 250 " << 250.0;
}

void NumbersTest::readsTheLocalesNumbers()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(double, value);
    QVERIFY(IsNumeric(text, locale));
    const std::optional<double> parsed = parseNumber(text, locale);
    // QVERIFY returns from the slot when it fails, so the dereference below is never reached with
    // an empty optional.
    QVERIFY(parsed.has_value());
    QVERIFY2(sameDouble(*parsed, value), qPrintable(QString::number(*parsed, 'g', 17)));
    QVERIFY(sameDouble(textToDouble(text, locale), value));
}

void NumbersTest::refusesWhatIsNoNumber_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");

    for (const auto& [name, locale] : {std::pair{"it", italian}, std::pair{"en", english}}) {
        // Adds the text under the current locale, with the locale's short name in front to keep
        // row names distinct, as in "it empty" and "en empty".
        const auto row = [&](const char* what, const QString& text) {
            QTest::addRow("%s %s", name, what) << locale << text;
        };
        row("empty", "");
        row("blanks only", "   ");
        row("letters", "abc");
        row("sign alone", "-");
        row("separator alone", ".");
        row("two signs", "--5");
        row("inner blank", "1 5");
        row("two points", "1.2.3");
        row("inf", "inf");
        row("infinity", "Infinity");
        row("nan", "nan");
        row("hexadecimal", "0x10");
        row("currency", "€5");
        row("exponent without digits", "1e");
        row("exponent sign without digits", "1e+");
        row("exponent alone", "e5");
        row("trailing letters", "12abc");
        row("overflow", "1e400");
        // Four hundred nines are close to 1e400, past the largest double of about 1.8e308, with no
        // exponent to give it away.
        row("overflow by digits", QString(400, u'9'));
        row("negative overflow", "-1e309");
        row("huge exponent", "1e99999999999999999999");
        row("arabic-indic digits", QString::fromUtf8("\u0661\u0662"));
        row("infinity sign", QString::fromUtf8("\u221e"));
    }
    // A point alone passes as the Italian decimal mark, but it is not skipped as a group separator
    // when a comma follows.
    QTest::newRow("it group separator and decimal") << italian << "1.500,5";
    // The leniency is one-sided: Italian takes point or comma as the decimal mark, English only
    // the point.
    QTest::newRow("en comma is a group separator") << english << "1,5";
    QTest::newRow("en comma group") << english << "1,500";
}

void NumbersTest::refusesWhatIsNoNumber()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QVERIFY(!IsNumeric(text, locale));
    QVERIFY(!parseNumber(text, locale).has_value());
}

void NumbersTest::writesAtMostFifteenDigits_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("it ratio on activation") << italian << 0.51 << "0,51";
    // The stray 1 is the sixteenth significant digit, so rounding to fifteen drops it, and the
    // zeros left at the end are not written.
    QTest::newRow("it ratio at position 3") << italian << 0.5700000000000001 << "0,57";
    QTest::newRow("it ratio at position 29") << italian << 1.0899999999999999 << "1,09";
    QTest::newRow("it integer") << italian << 1234567.0 << "1234567";
    QTest::newRow("en ratio") << english << 0.5700000000000001 << "0.57";
    QTest::newRow("en no group separator") << english << 1234567.0 << "1234567";
    // The zero before the point does not count: the fifteenth digit is the 5, and the 6 after it
    // rounds it up to 6.
    QTest::newRow("en fifteen digits") << english << 0.1234567890123456789 << "0.123456789012346";
}

void NumbersTest::writesAtMostFifteenDigits()
{
    QFETCH(QLocale, locale);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(numberToText(value, locale), text);
}

void NumbersTest::readsBackWhatItWrites()
{
    for (const QLocale& locale : {italian, english})
        for (double value : {0.53, 1.1099999999999999, -2.5e-7, 123456789012345.0}) {
            const QString text = numberToText(value, locale);
            QVERIFY2(IsNumeric(text, locale), qPrintable(text));
            // QCOMPARE's tolerance is needed here: 1.1099999999999999 is written as 1.11, which
            // reads back as the neighbouring double, so sameDouble would fail.
            QCOMPARE(textToDouble(text, locale), value);
        }
}

// Runs the tests under a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(NumbersTest)
#include "tst_numbers.moc"
