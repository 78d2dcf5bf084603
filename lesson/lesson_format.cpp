/*
 * Turns a lesson into indented JSON and back, giving a message in Italian when the text cannot be
 * taken. writeLesson nests one JSON object for each part; readLesson checks size, first character
 * and syntax, then hands the inner object to lessonOf, which reads it through Fields. The Fields
 * of one reading share a single Faults, so after the first fault later reads give defaults and the
 * half-filled lesson is dropped. Order matters: the format version is read first, the locale
 * before the typed fields parsed in it, and a run's AF0 before its steps.
 */
#include "lesson/lesson_format.h"

#include "numbers/numbers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace velmora {

namespace {

// The one key of the file's outer object, whose bytes every lesson begins with.
const QString kLessonKey = QStringLiteral("velmora-lesson");
// Limit in UTF-16 units for each text of the file except the typed ones, which have kMaxFieldText:
// version, program, locale, kind and the doubles written as texts.
constexpr qsizetype kMaxNameText = 64;
// A text quoted in a message is cut here: a field may hold a whole line edit's worth.
constexpr qsizetype kQuotedLength = 40;

// The shortest text that reads back to the same double, sign of zero included: the
// toolkit's JSON numbers write -0 as 0, so the program's doubles are written as texts.
QString numberText(double value)
{
    // The longest shortest form of a double has 24 characters, as in -2.2250738585072014e-308, so
    // the buffer cannot run out and the error code need not be looked at.
    std::array<char, 32> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    return QString::fromLatin1(digits.data(), written.ptr - digits.data());
}

// A whole number in a message, in all its digits while a double holds them all.
QString countText(double whole)
{
    // The bound also keeps the cast within qint64. Without this branch 10000000000 would be told
    // as 1e+10, the shorter form that to_chars picks.
    if (std::abs(whole) < 1e15)
        return QString::number(static_cast<qint64>(whole));
    return numberText(whole);
}

// The reverse of numberText, independent of the locale: the whole text must be one finite number.
// An empty text, "1.5x", " 1" and "+1" all give none.
std::optional<double> numberOfText(const QString& text)
{
    // A character outside Latin-1 becomes '?', which from_chars does not take, so such a text is
    // refused rather than read in part.
    const QByteArray ascii = text.toLatin1();
    double value = 0;
    const char* end = ascii.constData() + ascii.size();
    const auto [stop, error] = std::from_chars(ascii.constData(), end, value);
    // from_chars also accepts "inf" and "nan", hence the test for a finite value; a stop before
    // the end means something follows the number.
    if (text.size() > kMaxNameText || error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Unlike ==, this tells 0 from -0, so a typed "-0" has to be stored with its sign.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A text of 41 characters shows its first 40 and an ellipsis; one of 40 is shown whole.
QString quoted(const QString& text)
{
    if (text.size() <= kQuotedLength)
        return QStringLiteral("«%1»").arg(text);
    return QStringLiteral("«%1…»").arg(text.left(kQuotedLength));
}

// Keeps both what was typed and the double read from it; typedField compares the two when the
// lesson is opened.
QJsonObject fieldJson(const TypedField& field)
{
    return {{QStringLiteral("text"), field.text},
            {QStringLiteral("number"), numberText(field.number)}};
}

// The keys must stay the ones constantsOf asks for, since each of them is required there.
QJsonObject constantsJson(const LessonConstants& c)
{
    return {{QStringLiteral("VALa"), fieldJson(c.VALa)},
            {QStringLiteral("VALb"), fieldJson(c.VALb)},
            {QStringLiteral("VALc"), fieldJson(c.VALc)},
            {QStringLiteral("ALFA0"), fieldJson(c.ALFA0)},
            {QStringLiteral("ALFA1"), fieldJson(c.ALFA1)},
            {QStringLiteral("ALFAn"), fieldJson(c.ALFAn)}};
}

// One overload for each kind of drawing, chosen by type in writeLesson. The "kind" text takes the
// place of the type in the file, and drawingOf picks the reader by it.
QJsonObject drawingJson(const CurvesDrawing& d)
{
    const plot::CurveConstants& k = d.curves;
    return {{QStringLiteral("kind"), QStringLiteral("curves")},
            {QStringLiteral("Incr"), numberText(d.incr)},
            {QStringLiteral("Va"), numberText(k.Va)},
            {QStringLiteral("Vb"), numberText(k.Vb)},
            {QStringLiteral("Vc"), numberText(k.Vc)},
            {QStringLiteral("OX"), numberText(k.OX)},
            {QStringLiteral("OY"), numberText(k.OY)},
            {QStringLiteral("colourIndex"), d.colourIndex}};
}

// The keys here are the ones runOf requires; "steps" is checked against AF0 when it is read back.
QJsonObject drawingJson(const RunDrawing& d)
{
    const plot::BlendConstants& k = d.constants;
    return {{QStringLiteral("kind"), QStringLiteral("run")},
            {QStringLiteral("Va"), numberText(k.Va)},
            {QStringLiteral("Vb"), numberText(k.Vb)},
            {QStringLiteral("Vc"), numberText(k.Vc)},
            {QStringLiteral("AF0"), numberText(k.AF0)},
            {QStringLiteral("AF1"), numberText(k.AF1)},
            {QStringLiteral("AFn"), numberText(k.AFn)},
            {QStringLiteral("OX"), numberText(k.OX)},
            {QStringLiteral("OY"), numberText(k.OY)},
            {QStringLiteral("levelLines"), d.levelLines},
            {QStringLiteral("firstColour"), d.firstColour},
            // Whole numbers to 2^53 are exact in a JSON number, far above any run's steps.
            {QStringLiteral("steps"), static_cast<double>(d.steps)}};
}

// The first fault found, which is the one told.
class Faults {
public:
    // The message itself is the flag, so a fault must never be added with an empty text.
    bool any() const { return !m_first.isEmpty(); }
    void add(const QString& fault)
    {
        // Later faults are dropped, so the message names the cause and not something that followed
        // from it.
        if (m_first.isEmpty())
            m_first = fault;
    }
    QString first() const { return m_first; }

private:
    QString m_first;
};

// An object of the file read field by field, each required; where names the object in the
// messages ("" for the lesson itself, " del disegno 3"). Once a fault is found every read
// gives a default value and adds nothing.
class Fields {
public:
    // Only a reference to the Faults is kept: it must outlive this object and the ones made from
    // it by object().
    Fields(QJsonObject object, QString where, Faults& faults)
        : m_object(std::move(object)), m_where(std::move(where)), m_faults(faults)
    {
    }

    bool failed() const { return m_faults.any(); }
    void fail(const QString& fault) { m_faults.add(fault); }
    Faults& faults() const { return m_faults; }

    // A text that is too long or malformed is still returned with its fault recorded, so a caller
    // must look at failed() before relying on it.
    QString text(const QString& key, qsizetype maxLength = kMaxNameText)
    {
        const QJsonValue value = field(key);
        if (failed())
            return {};
        if (!value.isString()) {
            refused(key, QStringLiteral("non è un testo"));
            return {};
        }
        const QString text = value.toString();
        if (text.size() > maxLength)
            refused(key, QStringLiteral("è più lungo di %1 caratteri").arg(maxLength));
        else if (!text.isValidUtf16())
            refused(key, QStringLiteral("contiene caratteri non validi"));
        return text;
    }

    // A double, written as its shortest text.
    double number(const QString& key)
    {
        // Going through text() means that a bare JSON number, 2.5 without quotes, is refused as
        // not being a text.
        const QString written = text(key);
        if (failed())
            return 0;
        const std::optional<double> value = numberOfText(written);
        if (!value)
            refused(key, QStringLiteral("%1, non è un numero").arg(quoted(written)), true);
        return value.value_or(0);
    }

    // A JSON number that is a whole number, or none.
    std::optional<double> whole(const QString& key)
    {
        const QJsonValue value = field(key);
        if (failed())
            return std::nullopt;
        const double number = value.toDouble();
        if (!value.isDouble() || std::floor(number) != number) {
            refused(key, QStringLiteral("non è un numero intero"));
            return std::nullopt;
        }
        return number;
    }

    std::int16_t colourIndex(const QString& key)
    {
        const std::optional<double> index = whole(key);
        if (!index)
            return 0;
        // The range is tested on the double before the cast, because converting a value that does
        // not fit, such as 40000, is undefined behaviour.
        constexpr double lowest = std::numeric_limits<std::int16_t>::min();
        constexpr double highest = std::numeric_limits<std::int16_t>::max();
        if (*index < lowest || *index > highest) {
            refused(key,
                    QStringLiteral("%1, è fuori dall'intervallo da -32768 a 32767")
                        .arg(countText(*index)),
                    true);
            return 0;
        }
        return static_cast<std::int16_t>(*index);
    }

    // A flag that older lessons may lack: false then.
    bool optionalFlag(const QString& key) { return m_object.contains(key) ? flag(key) : false; }

    // A value of another type gives false with a fault recorded, so 0 and 1 do not stand for
    // flags.
    bool flag(const QString& key)
    {
        const QJsonValue value = field(key);
        if (!failed() && !value.isBool())
            refused(key, QStringLiteral("non è true o false"));
        return value.toBool();
    }

    // A value that is no object yields Fields over an empty object. This adds no second message,
    // because the fault just recorded already stops its reads. The given where replaces this
    // object's own and does not extend it.
    Fields object(const QString& key, const QString& where)
    {
        const QJsonValue value = field(key);
        if (!failed() && !value.isObject())
            refused(key, QStringLiteral("non è un oggetto"));
        return Fields(value.toObject(), where, m_faults);
    }

    // As with object(), a wrong type gives an empty list and a fault, so the caller has to tell
    // that apart from a list that is really empty.
    QJsonArray array(const QString& key)
    {
        const QJsonValue value = field(key);
        if (!failed() && !value.isArray())
            refused(key, QStringLiteral("non è un elenco"));
        return value.toArray();
    }

    QString where() const { return m_where; }

private:
    // Every required read passes through here, which is what makes reads after a fault do nothing.
    // A missing key is undefined and told as missing; an explicit null counts as present and is
    // refused by the caller's test of the type.
    QJsonValue field(const QString& key)
    {
        if (failed())
            return {};
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined())
            fail(QStringLiteral("manca il campo \"%1\"%2").arg(key, m_where));
        return value;
    }

    // "il campo "Va" del disegno 2 non è un testo"; with a value, a comma before the reason.
    void refused(const QString& key, const QString& reason, bool valueFirst = false)
    {
        // All four values go in with one call of arg, so a "%1" inside a text quoted from the file
        // is not taken for a placeholder.
        fail(QStringLiteral("il campo \"%1\"%2%3%4")
                 .arg(key, m_where, valueFirst ? QStringLiteral(", ") : QStringLiteral(" "),
                      reason));
    }

    QJsonObject m_object;
    QString m_where;
    // Shared with the enclosing and the nested objects of the same reading, so a fault in any one
    // of them stops them all.
    Faults& m_faults;
};

// The format's version, "major.minor": true when this program reads it.
bool formatRead(Fields& lesson)
{
    // Read before anything else, so that a lesson of a newer major version is told as such and not
    // as a fault in some field. With major 1, "1.7" is read, "2.0" is too recent and "0.9" is no
    // lesson version.
    const QString version = lesson.text(QStringLiteral("format"));
    if (lesson.failed())
        return false;
    // Nine digits at most keep toInt from overflowing: 999999999 still fits an int.
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,9})\\.[0-9]{1,9}$"));
    const QRegularExpressionMatch match = form.match(version);
    const int major = match.hasMatch() ? match.captured(1).toInt() : 0;
    // A text that does not match leaves major at 0, so it gets the same message as a version 0.
    if (major < 1) {
        lesson.fail(QStringLiteral("la versione del formato, %1, non è una versione di lezione")
                        .arg(quoted(version)));
        return false;
    }
    if (major > kLessonFormatMajor) {
        lesson.fail(QStringLiteral("la lezione è stata fatta da una versione più recente di "
                                   "velmora (formato %1): questa versione legge le lezioni del "
                                   "formato %2")
                        .arg(version)
                        .arg(kLessonFormatMajor));
        return false;
    }
    return true;
}

// A ratio of the calibration: positive, and within what a calibration could give.
double ratio(Fields& fields)
{
    // Serves both the lesson's own ratio and the one in each drawing of curves; where() tells them
    // apart in the message. 0 is refused and kMaxLessonRatio itself is accepted.
    const QString key = QStringLiteral("Incr");
    const double incr = fields.number(key);
    if (!fields.failed() && !(incr > 0 && incr <= kMaxLessonRatio))
        fields.fail(QStringLiteral("il rapporto altezza/larghezza \"Incr\"%1, %2, non è fra 0 "
                                   "(escluso) e %3")
                        .arg(fields.where(), numberText(incr), numberText(kMaxLessonRatio)));
    return incr;
}

// A typed field: its text must be one the strict reader takes, in the locale it was typed
// in, and its number the very one read from it.
TypedField typedField(Fields& within, const QString& key, const QString& caption,
                      const QLocale& locale)
{
    Fields fields = within.object(key, QStringLiteral(" di «%1»").arg(caption));
    TypedField typed;
    typed.text = fields.text(QStringLiteral("text"), kMaxFieldText);
    // The same key is read twice: as a text, to be quoted in a message as the file has it, and
    // then as a double.
    const QString written = fields.text(QStringLiteral("number"));
    typed.number = fields.number(QStringLiteral("number"));
    if (fields.failed())
        return typed;
    // In a locale with a decimal comma "2,50" reads as 2.5, so the stored number must be 2.5 to
    // the last bit. This keeps a lesson from showing one value in a field and holding another.
    const std::optional<double> read = parseNumber(typed.text, locale);
    if (!read)
        fields.fail(QStringLiteral("il testo di «%1», %2, non è un numero")
                        .arg(caption, quoted(typed.text)));
    else if (!sameBits(*read, typed.number))
        fields.fail(QStringLiteral("il numero di «%1», %2, non è quello del suo testo, %3")
                        .arg(caption, quoted(written), quoted(typed.text)));
    return typed;
}

// The entries fill LessonConstants by position and are read in the order written, so of several
// faulty fields the first in this list is told. The captions serve only the messages; the keys are
// the file's.
LessonConstants constantsOf(Fields& lesson, const QLocale& locale)
{
    Fields c = lesson.object(QStringLiteral("constants"), QStringLiteral(" delle costanti"));
    return {typedField(c, QStringLiteral("VALa"), QStringLiteral("Asse Maggiore"), locale),
            typedField(c, QStringLiteral("VALb"), QStringLiteral("Asse Minore"), locale),
            typedField(c, QStringLiteral("VALc"), QStringLiteral("PARAMETRO = p"), locale),
            typedField(c, QStringLiteral("ALFA0"), QStringLiteral("Valore di BETA0"), locale),
            typedField(c, QStringLiteral("ALFA1"), QStringLiteral("Valore di BETA1"), locale),
            typedField(c, QStringLiteral("ALFAn"), QStringLiteral("Valore di BETAn"), locale)};
}

// Filled by position like the constants, OX before OY.
LessonOrigin originOf(Fields& lesson, const QLocale& locale)
{
    Fields o = lesson.object(QStringLiteral("origin"), QStringLiteral(" di O'"));
    return {typedField(o, QStringLiteral("OX"), QStringLiteral("OX"), locale),
            typedField(o, QStringLiteral("OY"), QStringLiteral("OY"), locale)};
}

// Reads the keys that drawingJson writes for curves. Only the ratio and the colour have a range;
// the other values need only be finite.
CurvesDrawing curvesOf(Fields& d)
{
    CurvesDrawing curves;
    curves.incr = ratio(d);
    curves.curves.Va = d.number(QStringLiteral("Va"));
    curves.curves.Vb = d.number(QStringLiteral("Vb"));
    curves.curves.Vc = d.number(QStringLiteral("Vc"));
    curves.curves.OX = d.number(QStringLiteral("OX"));
    curves.curves.OY = d.number(QStringLiteral("OY"));
    curves.colourIndex = d.colourIndex(QStringLiteral("colourIndex"));
    return curves;
}

// The steps a run of BETA0 can take: k from 0 to BETA0, none below 0.
double mostStepsFor(double AF0)
{
    // For AF0 = 2.5 the steps are k = 0, 1 and 2, and floor(2.5) + 1 = 3. For AF0 = 0 there is
    // one.
    return AF0 >= 0 ? std::floor(AF0) + 1 : 0;
}

// A run's steps, added to the steps of the lesson's runs before it.
std::uint64_t stepsOf(Fields& d, double AF0, double& total)
{
    // Everything is compared as doubles and cast only at the end. AF0 must have been read already,
    // since it sets how many steps are possible.
    const std::optional<double> steps = d.whole(QStringLiteral("steps"));
    if (!steps)
        return 0;
    if (*steps < 0)
        d.fail(
            QStringLiteral("i passi%1, %2, sono meno di zero").arg(d.where(), countText(*steps)));
    else if (*steps > mostStepsFor(AF0))
        d.fail(
            QStringLiteral("i passi%1, %2, sono più di quanti ne dà il suo BETA0, %3, che "
                           "sono al più %4")
                .arg(d.where(), countText(*steps), numberText(AF0), countText(mostStepsFor(AF0))));
    // The limit holds for the runs together: two of 6000000000 steps each pass alone, but the
    // second brings the total to 12000000000, above kMaxLessonSteps, and is refused.
    total += *steps;
    if (!d.failed() && total > static_cast<double>(kMaxLessonSteps))
        d.fail(
            QStringLiteral("i disegni fino a quello%1 hanno in tutto %2 passi, più dei %3 che "
                           "il programma disegna in un tempo ragionevole")
                .arg(d.where(), countText(total), countText(static_cast<double>(kMaxLessonSteps))));
    // Without a fault the count is whole, not negative and no greater than kMaxLessonSteps, so the
    // cast is exact.
    return d.failed() ? 0 : static_cast<std::uint64_t>(*steps);
}

// total is carried from run to run by drawingsOf, and stepsOf adds this run's steps to it.
RunDrawing runOf(Fields& d, double& total)
{
    RunDrawing run;
    plot::BlendConstants& k = run.constants;
    k.Va = d.number(QStringLiteral("Va"));
    k.Vb = d.number(QStringLiteral("Vb"));
    k.Vc = d.number(QStringLiteral("Vc"));
    k.AF0 = d.number(QStringLiteral("AF0"));
    k.AF1 = d.number(QStringLiteral("AF1"));
    k.AFn = d.number(QStringLiteral("AFn"));
    k.OX = d.number(QStringLiteral("OX"));
    k.OY = d.number(QStringLiteral("OY"));
    run.levelLines = d.flag(QStringLiteral("levelLines"));
    run.firstColour = d.colourIndex(QStringLiteral("firstColour"));
    // Comes after k.AF0 is read, because the count is checked against it.
    run.steps = stepsOf(d, k.AF0, total);
    return run;
}

// The drawing at that place of the list (counted from 1 in the messages).
LessonDrawing drawingOf(const QJsonValue& value, qsizetype number, bool afterCurves, Faults& faults,
                        double& totalSteps)
{
    // The leading space belongs to the text: the messages put where straight after a word, and it
    // is empty for the lesson itself.
    const QString where = QStringLiteral(" del disegno %1").arg(number);
    // Tested here because an element of a list has no key, and the messages of Fields are built
    // around one.
    if (!value.isObject()) {
        faults.add(QStringLiteral("il disegno %1 non è un oggetto").arg(number));
        return {};
    }
    Fields d(value.toObject(), where, faults);
    const QString kind = d.text(QStringLiteral("kind"));
    if (d.failed())
        return {};
    // Only a known kind gets a reader. The empty drawings returned beside a fault are
    // placeholders, dropped with the lesson.
    if (kind == QStringLiteral("curves"))
        return curvesOf(d);
    if (kind != QStringLiteral("run")) {
        d.fail(QStringLiteral("il disegno %1 è di un tipo sconosciuto, %2")
                   .arg(number)
                   .arg(quoted(kind)));
        return {};
    }
    // A run is drawn in the frame of the activation before it, which the program always
    // draws first.
    if (!afterCurves) {
        d.fail(QStringLiteral("il disegno %1 è una curva intermedia senza gli assi e le curve "
                              "prima di sé")
                   .arg(number));
        return {};
    }
    return runOf(d, totalSteps);
}

std::vector<LessonDrawing> drawingsOf(Fields& lesson)
{
    const QJsonArray list = lesson.array(QStringLiteral("drawings"));
    if (lesson.failed())
        return {};
    // Tested before anything is reserved or read, so the length of the list bounds the work that
    // follows.
    if (static_cast<std::size_t>(list.size()) > kMaxLessonDrawings) {
        lesson.fail(QStringLiteral("la lezione ha %1 disegni, più dei %2 che può avere")
                        .arg(list.size())
                        .arg(kMaxLessonDrawings));
        return {};
    }
    std::vector<LessonDrawing> drawings;
    drawings.reserve(static_cast<std::size_t>(list.size()));
    double totalSteps = 0;
    bool afterCurves = false;
    // Stops at the first fault, so a placeholder drawing can only be the last one and is never
    // taken for curves that a later run could follow.
    for (qsizetype i = 0; i < list.size() && !lesson.failed(); ++i) {
        drawings.push_back(drawingOf(list[i], i + 1, afterCurves, lesson.faults(), totalSteps));
        // Once true it stays true: several runs may follow the same curves, and only a run before
        // the first curves is refused.
        afterCurves = afterCurves || std::holds_alternative<CurvesDrawing>(drawings.back());
    }
    return drawings;
}

std::variant<Lesson, QString> lessonOf(const QJsonObject& object)
{
    Faults faults;
    Fields fields(object, {}, faults);
    if (!formatRead(fields))
        return faults.first();
    Lesson lesson;
    lesson.program = fields.text(QStringLiteral("program"));
    lesson.locale = fields.text(QStringLiteral("locale"));
    // Must stand before the constants and the origin, whose texts are parsed with it. A name
    // QLocale does not recognise gives the C locale, where "2,5" is no number.
    const QLocale locale(lesson.locale);
    lesson.Incr = ratio(fields);
    lesson.Miocolor = fields.colourIndex(QStringLiteral("Miocolor"));
    lesson.constants = constantsOf(fields, locale);
    lesson.origin = originOf(fields, locale);
    lesson.drawings = drawingsOf(fields);
    lesson.cleared = fields.optionalFlag(QStringLiteral("cleared"));
    // One test is enough for all the reads above, since each of them gives harmless defaults after
    // a fault.
    if (faults.any())
        return faults.first();
    return lesson;
}

// Whether a JSON text that does not parse was cut short: it ends inside a string, an object
// or an array, or its fault lies at its end or in its last word or number, which ends too
// soon.
bool cutShort(const QByteArray& bytes, const QJsonParseError& error)
{
    switch (error.error) {
    case QJsonParseError::UnterminatedObject:
    case QJsonParseError::UnterminatedArray:
    case QJsonParseError::UnterminatedString:
        return true;
    default:
        break;
    }
    // strchr also finds the terminating zero of its list, so without the first test a zero byte in
    // the file would count as a member of every set.
    const auto isAny = [](char c, const char* of) { return c != '\0' && std::strchr(of, c); };
    // Trailing white space is left out, so that a fault at the end of the real content is seen as
    // one. The offsets count from the start of bytes, as the parser's do.
    qsizetype end = bytes.size();
    while (end > 0 && isAny(bytes[end - 1], " \t\n\v\f\r"))
        --end;
    if (error.offset >= end)
        return true;
    // Goes back to the last separator or quote: in {"a":tr the end is 7 and the start 5, which
    // leaves "tr".
    qsizetype start = end;
    while (start > 0 && !isAny(bytes[start - 1], "{}[],: \t\n\v\f\r\""))
        --start;
    const QByteArray last = bytes.sliced(start, end - start);
    // A text that ends in a separator has no last word, and a fault before that word is damage in
    // the middle, not a cut.
    if (last.isEmpty() || error.offset < start)
        return false;
    // Takes any run of number characters, so a number broken off as "12e" or "-" counts as cut.
    const bool number = std::all_of(last.begin(), last.end(), [&](char c) {
        return (c >= '0' && c <= '9') || isAny(c, "+-.eE");
    });
    // A word broken off is the beginning of a JSON literal: "tr" begins "true", while "tx" begins
    // none and is told as damage.
    return number || QByteArrayLiteral("true").startsWith(last) ||
           QByteArrayLiteral("false").startsWith(last) ||
           QByteArrayLiteral("null").startsWith(last);
}

// Shared by a text that does not begin as an object and by valid JSON without the lesson's key.
QString notALesson()
{
    return QStringLiteral("il file non è una lezione di velmora");
}

} // namespace

QString lessonTooLarge()
{
    // Megabytes of a million bytes: 4'000'000 / 1'000'000 gives 4.
    return QStringLiteral("il file è troppo grande per essere una lezione (più di %1 MB)")
        .arg(kMaxLessonBytes / 1'000'000);
}

QByteArray writeLesson(const Lesson& lesson)
{
    QJsonArray drawings;
    // The order of the list is kept, and reading depends on it, as a run must come after curves. A
    // new kind of drawing needs its own drawingJson, or this does not compile.
    for (const LessonDrawing& drawing : lesson.drawings)
        drawings.append(std::visit([](const auto& d) { return drawingJson(d); }, drawing));
    QJsonObject body{{QStringLiteral("format"),
                      QStringLiteral("%1.%2").arg(kLessonFormatMajor).arg(kLessonFormatMinor)},
                     {QStringLiteral("program"), lesson.program},
                     {QStringLiteral("locale"), lesson.locale},
                     {QStringLiteral("Incr"), numberText(lesson.Incr)},
                     {QStringLiteral("Miocolor"), lesson.Miocolor},
                     {QStringLiteral("constants"), constantsJson(lesson.constants)},
                     {QStringLiteral("origin"),
                      QJsonObject{{QStringLiteral("OX"), fieldJson(lesson.origin.OX)},
                                  {QStringLiteral("OY"), fieldJson(lesson.origin.OY)}}},
                     {QStringLiteral("drawings"), drawings}};
    // Written only when so, as lessons before it have none.
    if (lesson.cleared)
        body.insert(QStringLiteral("cleared"), true);
    // Qt writes the keys of an object in sorted order, so the fixed beginning of the file holds
    // only while the outer object has this single key.
    return QJsonDocument(QJsonObject{{kLessonKey, body}}).toJson(QJsonDocument::Indented);
}

std::variant<Lesson, QString> readLesson(const QByteArray& bytes)
{
    if (bytes.size() > kMaxLessonBytes)
        return lessonTooLarge();
    // Used only to look at the beginning. The parser gets the untrimmed bytes, so the position in
    // a message is the position in the file.
    const QByteArray text = bytes.trimmed();
    if (text.isEmpty())
        return QStringLiteral("il file è vuoto");
    // Sorts out other kinds of file before parsing, so that they are told as no lesson and not as
    // a damaged one.
    if (!text.startsWith('{'))
        return notALesson();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        if (cutShort(bytes, error))
            return QStringLiteral("il file è troncato: la lezione si interrompe a metà");
        return QStringLiteral("il file è danneggiato: il suo testo non è JSON valido alla "
                              "posizione %1")
            .arg(error.offset);
    }
    // A missing key gives an undefined value, which is no object either, so both cases end in the
    // same message. Other keys beside it are ignored.
    const QJsonValue body = document.object().value(kLessonKey);
    if (!body.isObject())
        return notALesson();
    return lessonOf(body.toObject());
}

} // namespace velmora
