// The lesson's file: a table of lessons written and read back to the last bit, the defaults'
// lesson typed in as a file holds it, every bad text and every bad file refused with its
// message, a lesson cut anywhere told as cut short, a newer major version refused and a
// newer minor one read, and a long run's lesson a few hundred bytes.
#include "curves/plot_drawing.h"
#include "file_support.h"
#include "lesson/lesson.h"
#include "lesson/lesson_file.h"
#include "lesson/lesson_format.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <variant>

using namespace velmora;

namespace velmora {

// A lesson that differs shows as the text it would be written as.
char* toString(const Lesson& lesson)
{
    // QTest finds this overload by argument-dependent lookup, which is why it sits in the lesson's
    // own namespace. It takes ownership of the returned array and frees it with delete[], so the
    // text is copied with qstrdup: the QByteArray behind constData() is gone once the statement
    // ends.
    return qstrdup(writeLesson(lesson).constData());
}

} // namespace velmora

// Lets a Lesson travel in a QVariant, which addColumn<Lesson> and QFETCH need. The macro
// specialises a Qt template, so it has to stand at global scope, after the namespace is closed.
Q_DECLARE_METATYPE(velmora::Lesson)

using velmora::test::AsNobody;

namespace {

// A folder everyone may look into, which only its owner writes.
constexpr QFileDevice::Permissions kOpenFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                 QFileDevice::ExeOther;

// Text and number are given apart, so a row can pair "-12,5" with -12.5. Nothing here checks that
// the two agree; the reader does, and refuses a pair that differs.
TypedField typed(const char* text, double number)
{
    return {QString::fromUtf8(text), number};
}

// Va, Vb and Vc are fixed at the 15, 10, 10 of the defaults' constants; a row chooses only the
// ratio, O' and the colour.
CurvesDrawing curves(double incr, double OX, double OY, std::int16_t colour)
{
    return {incr, {15, 10, 10, OX, OY}, colour};
}

// AF1 and AFn stay at 75 and 250. The caller must keep steps at no more than the whole part of AF0
// plus one, 171 for an AF0 of 170, or the reader refuses the lesson.
RunDrawing run(double AF0, double OX, double OY, bool levelLines, std::int16_t firstColour,
               std::uint64_t steps)
{
    return {{15, 10, 10, AF0, 75, 250, OX, OY}, levelLines, firstColour, steps};
}

// The program as it opens: the entry's and the plot's first texts, the calibration bar three
// clicks on, and the activation's curves and run.
Lesson defaults()
{
    Lesson lesson;
    lesson.program = QStringLiteral("0.1.0");
    lesson.locale = QStringLiteral("it_IT");
    // The order is VALa, VALb, VALc, ALFA0, ALFA1, ALFAn, as defaultsAreWrittenAsTyped shows; the
    // two equal tens are VALb and VALc.
    lesson.constants = {typed("15", 15),   typed("10", 10), typed("10", 10),
                        typed("170", 170), typed("75", 75), typed("250", 250)};
    lesson.origin = {typed("30", 30), typed("20", 20)};
    lesson.Miocolor = 1;
    // A double next to 0.57 but not equal to it. A writer that rounded to fifteen digits would
    // give 0.57 back, and the round trip would fail.
    lesson.Incr = 0.5700000000000001;
    // The curves come first because a run is refused when no curves stand before it.
    lesson.drawings = {curves(0.5700000000000001, 30, 20, 0), run(170, 30, 20, false, 1, 171)};
    return lesson;
}

// The defaults' lesson after "Traccia linee di LIVELLO" twice.
Lesson threeRuns()
{
    // Four drawings in all: the defaults' curves and run, then two more runs. First colours go 1,
    // 2, 3, and only the middle run has level lines.
    Lesson lesson = defaults();
    lesson.Miocolor = 3;
    lesson.drawings.push_back(run(170, 30, 20, true, 2, 171));
    lesson.drawings.push_back(run(170, 30, 20, false, 3, 171));
    return lesson;
}

// Qt's JSON calls answer a text that does not parse, or a missing key, with an empty object
// instead of an error, so a slip here shows up later as a missing field.
QJsonObject bodyOf(const QByteArray& bytes)
{
    return QJsonDocument::fromJson(bytes)
        .object()
        .value(QStringLiteral("velmora-lesson"))
        .toObject();
}

// Puts back the wrapper bodyOf took off. QJsonObject keeps its keys sorted, so the order in which
// a test inserts fields has no effect on the bytes.
QByteArray fileOf(const QJsonObject& body)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("velmora-lesson"), body}}).toJson();
}

// The defaults' lesson with one change made to its JSON.
QByteArray changed(const std::function<void(QJsonObject&)>& change)
{
    // The body comes from the writer itself, so a row differs from an accepted lesson only in what
    // its change does.
    QJsonObject body = bodyOf(writeLesson(defaults()));
    change(body);
    return fileOf(body);
}

// The same, in the object of a typed field or of a drawing.
QByteArray fieldChanged(const char* group, const char* field, const char* key,
                        const QJsonValue& value)
{
    // Each toObject() gives a copy, so the inner object goes back into the outer one and the outer
    // one into the body; without either step the change would be lost. A key that is not there yet
    // is added.
    return changed([=](QJsonObject& body) {
        QJsonObject outer = body[QLatin1String(group)].toObject();
        QJsonObject inner = outer[QLatin1String(field)].toObject();
        inner[QLatin1String(key)] = value;
        outer[QLatin1String(field)] = inner;
        body[QLatin1String(group)] = outer;
    });
}

QByteArray drawingChanged(qsizetype index, const char* key, const QJsonValue& value)
{
    // The index counts from 0 while the reader's messages count from 1: drawingChanged(1, ...) is
    // what the messages call "disegno 2". As above, the copies have to be stored back, from the
    // inside out.
    return changed([=](QJsonObject& body) {
        QJsonArray drawings = body[QStringLiteral("drawings")].toArray();
        QJsonObject drawing = drawings[index].toObject();
        drawing[QLatin1String(key)] = value;
        drawings[index] = drawing;
        body[QStringLiteral("drawings")] = drawings;
    });
}

QByteArray withDrawings(const QJsonArray& drawings)
{
    // Only the list is replaced. The constants, O' and Miocolor stay the defaults', so a refusal
    // comes from the drawings.
    return changed([=](QJsonObject& body) { body[QStringLiteral("drawings")] = drawings; });
}

// AF0 is a text because the format writes its real numbers as texts, while steps is a plain JSON
// number. Taking steps as a double lets a row ask for 1e300, which no 64-bit integer holds.
QJsonObject runJson(const char* AF0, double steps)
{
    // Element 1 of the defaults' drawings is the run; element 0 is the curves that curvesJson
    // takes.
    QJsonObject run = bodyOf(writeLesson(defaults()))[QStringLiteral("drawings")][1].toObject();
    run[QStringLiteral("AF0")] = QString::fromLatin1(AF0);
    run[QStringLiteral("steps")] = steps;
    return run;
}

// An accepted first drawing for the lists built by hand, so that a run after it is not refused for
// want of curves.
QJsonObject curvesJson()
{
    return bodyOf(writeLesson(defaults()))[QStringLiteral("drawings")][0].toObject();
}

// Turns either outcome into a text, so that comparing with "(accepted)" prints the reader's reason
// when a good lesson is refused, and a bad one that got through shows as "(accepted)".
QString refusal(const std::variant<Lesson, QString>& read)
{
    if (const auto* why = std::get_if<QString>(&read))
        return *why;
    return QStringLiteral("(accepted)");
}

} // namespace

// QTest calls a slot ending in _data first, then the slot of the same name once for each of its
// rows. The class has no fields, so the tests share no state through it; those that write files
// make a temporary folder of their own.
class LessonTest : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void defaultsAreWrittenAsTyped();
    void badTextIsRefused_data();
    void badTextIsRefused();
    void aLessonCutAnywhereIsCutShort();
    void newerMinorVersionAndUnknownFieldsAreRead();
    void longRunsLessonIsSmall();
    void savedLessonOpensAgain();
    void badFileIsRefused_data();
    void badFileIsRefused();
    void failedSaveReadsLikeTheImagesAndKeepsTheOldFile_data();
    void failedSaveReadsLikeTheImagesAndKeepsTheOldFile();
    void drawingsComeFromTheRecords();
    void fuzzersSeedsAreLessons_data();
    void fuzzersSeedsAreLessons();
    void formatsExampleIsTheDefaultsLesson();
};

void LessonTest::roundTrip_data()
{
    QTest::addColumn<Lesson>("lesson");
    QTest::newRow("the defaults") << defaults();
    QTest::newRow("three runs, one with level lines") << threeRuns();
    Lesson moved = defaults();
    // The decimal comma is read under the defaults' it_IT locale. The blanks around the 0 belong
    // to the typed text and must come back with it, though the number is a plain 0.
    moved.origin = {typed("-12,5", -12.5), typed(" 0 ", 0)};
    moved.Miocolor = 2;
    moved.drawings.push_back(curves(0.5700000000000001, -12.5, 0, 1));
    moved.drawings.push_back(run(170, -12.5, 0, true, 2, 171));
    QTest::newRow("O' moved between runs") << moved;
    Lesson wrapping = defaults();
    wrapping.Miocolor = 1;
    // The indexes 12 and 13 are kept as they are, not folded back into a range, and Miocolor, 1
    // here, need not match the last run's first colour.
    wrapping.drawings = {curves(0.61, 30, 20, 11), run(170, 30, 20, true, 12, 171),
                         curves(0.61, 30, 20, 12), run(170, 30, 20, true, 13, 171)};
    QTest::newRow("colours wrapping past 12") << wrapping;
    Lesson extremes = defaults();
    // Compared as doubles, -0.0 equals 0.0, so for the zeros of this row the comparison of lessons
    // proves nothing about the sign; the comparison of bytes in roundTrip does.
    extremes.Miocolor = -32768;
    extremes.constants.VALa = typed("-0", -0.0);
    // 4.9e-324 and the 5e-324 below are read as the same double, the smallest above zero. This one
    // keeps its typed text beside the number.
    extremes.constants.VALb = typed("4,9e-324", 4.9e-324);
    extremes.constants.VALc = typed("1.7976931348623157e308", 1.7976931348623157e308);
    // The two drawings hold both ends of the 16-bit colour range, 32767 and -32768. The run has an
    // AF0 of 0 and one step, the most that a zero allows.
    extremes.drawings = {
        CurvesDrawing{1e-300, {-0.0, 5e-324, 1e300, -0.1, 0.30000000000000004}, 32767},
        run(0, -0.0, 0, false, -32768, 1)};
    QTest::newRow("signed zeros, the smallest and largest numbers") << extremes;
    Lesson cancelled = defaults();
    cancelled.constants.ALFA0 = typed("1e7", 1e7);
    // 4096 * 1221 is 5,001,216 steps, about half of the 10,000,001 that an AF0 of 1e7 allows: a
    // run stopped early is a lesson as good as a full one.
    cancelled.drawings = {curves(0.5700000000000001, 30, 20, 0),
                          run(1e7, 30, 20, true, 1, 4096 * 1221)};
    QTest::newRow("a cancelled long run") << cancelled;
    Lesson cleared = defaults();
    // A list without drawings is accepted; the rule that curves come before a run has nothing to
    // apply to.
    cleared.drawings.clear();
    QTest::newRow("an empty drawing list") << cleared;
}

void LessonTest::roundTrip()
{
    QFETCH(Lesson, lesson);
    const QByteArray written = writeLesson(lesson);
    // Pins the indented layout and the wrapper key at the very start of the text.
    QVERIFY(written.startsWith("{\n    \"velmora-lesson\": {\n"));
    const std::variant<Lesson, QString> read = readLesson(written);
    // Must come before std::get, which throws if the variant holds the refusal; a failed QCOMPARE
    // leaves the test with the reason printed.
    QCOMPARE(refusal(read), QStringLiteral("(accepted)"));
    QCOMPARE(std::get<Lesson>(read), lesson);
    // Written again, the same bytes: every double to its last bit, the sign of zero too.
    QCOMPARE(writeLesson(std::get<Lesson>(read)), written);
}

void LessonTest::defaultsAreWrittenAsTyped()
{
    // Compared byte for byte, the newline after the last brace included. Keys stand in
    // QJsonObject's sorted order, capitals before small letters, so "Incr" and "Miocolor" precede
    // "constants". Real numbers are texts; colours and steps are JSON numbers.
    const QByteArray expected = R"({
    "velmora-lesson": {
        "Incr": "0.5700000000000001",
        "Miocolor": 1,
        "constants": {
            "ALFA0": {
                "number": "170",
                "text": "170"
            },
            "ALFA1": {
                "number": "75",
                "text": "75"
            },
            "ALFAn": {
                "number": "250",
                "text": "250"
            },
            "VALa": {
                "number": "15",
                "text": "15"
            },
            "VALb": {
                "number": "10",
                "text": "10"
            },
            "VALc": {
                "number": "10",
                "text": "10"
            }
        },
        "drawings": [
            {
                "Incr": "0.5700000000000001",
                "OX": "30",
                "OY": "20",
                "Va": "15",
                "Vb": "10",
                "Vc": "10",
                "colourIndex": 0,
                "kind": "curves"
            },
            {
                "AF0": "170",
                "AF1": "75",
                "AFn": "250",
                "OX": "30",
                "OY": "20",
                "Va": "15",
                "Vb": "10",
                "Vc": "10",
                "firstColour": 1,
                "kind": "run",
                "levelLines": false,
                "steps": 171
            }
        ],
        "format": "1.0",
        "locale": "it_IT",
        "origin": {
            "OX": {
                "number": "30",
                "text": "30"
            },
            "OY": {
                "number": "20",
                "text": "20"
            }
        },
        "program": "0.1.0"
    }
}
)";
    QCOMPARE(writeLesson(defaults()), expected);
}

void LessonTest::badTextIsRefused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    // The messages hold accented letters and «», so they are decoded as UTF-8; the lesson's text
    // stays raw bytes, since some rows are not valid UTF-8.
    const auto row = [](const char* name, const QByteArray& text, const char* message) {
        QTest::newRow(name) << text << QString::fromUtf8(message);
    };
    row("empty", "", "il file è vuoto");
    row("only blanks", " \n\t\n", "il file è vuoto");
    row("an image", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", "il file non è una lezione di velmora");
    // Valid JSON without the lesson's key, here and in the next row, is told as something that is
    // no lesson, not as a damaged one.
    row("a JSON list", "[1, 2]", "il file non è una lezione di velmora");
    row("another program's JSON", R"({"version": 3, "layers": []})",
        "il file non è una lezione di velmora");
    row("truncated", writeLesson(defaults()).left(700),
        "il file è troncato: la lezione si interrompe a metà");
    // Counting from 0, the brace that stands where a colon belongs is byte 18; the position in the
    // message, 19, is just past it.
    row("corrupted JSON", R"({"velmora-lesson" {"format": "1.0"}})",
        "il file è danneggiato: il suo testo non è JSON valido alla posizione 19");
    // Counting from 0, the byte 0xff is number 33: 20 bytes up to and with the second brace, 10 of
    // key, colon and blank, then the quote, the 1 and the dot.
    row("a byte that is no UTF-8", "{\"velmora-lesson\": {\"format\": \"1.\xff\"}}",
        "il file è danneggiato: il suo testo non è JSON valido alla posizione 33");
    // One byte over the limit, and blanks alone. The size is judged before the content, or this
    // would be refused as an empty file.
    row("too large", QByteArray(kMaxLessonBytes + 1, ' '),
        "il file è troppo grande per essere una lezione (più di 4 MB)");
    row("a newer major version", changed([](QJsonObject& b) { b["format"] = "2.0"; }),
        "la lezione è stata fatta da una versione più recente di velmora (formato 2.0): questa "
        "versione legge le lezioni del formato 1");
    row("a version that is none", changed([](QJsonObject& b) { b["format"] = "uno"; }),
        "la versione del formato, «uno», non è una versione di lezione");
    // Well formed as a version, but the major number starts at 1.
    row("a version zero", changed([](QJsonObject& b) { b["format"] = "0.9"; }),
        "la versione del formato, «0.9», non è una versione di lezione");
    row("no version", changed([](QJsonObject& b) { b.remove("format"); }),
        "manca il campo \"format\"");
    row("no ratio", changed([](QJsonObject& b) { b.remove("Incr"); }), "manca il campo \"Incr\"");
    // Zero itself is outside the range, as the message says with "escluso".
    row("a ratio of zero", changed([](QJsonObject& b) { b["Incr"] = "0"; }),
        "il rapporto altezza/larghezza \"Incr\", 0, non è fra 0 (escluso) e 10");
    // Refused even though the value is a fine ratio: real numbers must be texts in this format.
    row("a ratio as a JSON number", changed([](QJsonObject& b) { b["Incr"] = 0.57; }),
        "il campo \"Incr\" non è un testo");
    // "inf" is a spelling that number parsers often accept, so the reader has to turn it away on
    // its own account.
    row("a ratio that is infinite", changed([](QJsonObject& b) { b["Incr"] = "inf"; }),
        "il campo \"Incr\", «inf», non è un numero");
    // The largest double is about 1.8e308, so 1e400 has no finite value.
    row("a ratio beyond a double", changed([](QJsonObject& b) { b["Incr"] = "1e400"; }),
        "il campo \"Incr\", «1e400», non è un numero");
    // A grouping dot is refused even in a locale that writes numbers so. The number beside it is
    // still "15", which shows that the text is read before the two are compared.
    row("a constant the reader refuses", fieldChanged("constants", "VALa", "text", "1.500,5"),
        "il testo di «Asse Maggiore», «1.500,5», non è un numero");
    row("a constant whose number is not its text",
        fieldChanged("constants", "ALFA0", "number", "171"),
        "il numero di «Valore di BETA0», «171», non è quello del suo testo, «170»");
    // A typed text is read by the locale the lesson names. Under "C" the comma is no decimal sign,
    // and the correct "2.5" in the number does not save it.
    row("a comma in a locale without it", changed([](QJsonObject& b) {
            b["locale"] = "C";
            b["origin"] = QJsonObject{{"OX", QJsonObject{{"text", "2,5"}, {"number", "2.5"}}},
                                      {"OY", QJsonObject{{"text", "20"}, {"number", "20"}}}};
        }),
        "il testo di «OX», «2,5», non è un numero");
    // The other five constants are missing too, but VALa is judged first, so the message is about
    // its number.
    row("a constant without its number", changed([](QJsonObject& b) {
            b["constants"] = QJsonObject{{"VALa", QJsonObject{{"text", "15"}}}};
        }),
        "manca il campo \"number\" di «Asse Maggiore»");
    // One past the largest signed 16-bit value, so a narrowing conversion without a check would
    // wrap it to -32768.
    row("a colour index beyond 16 bits", changed([](QJsonObject& b) { b["Miocolor"] = 32768; }),
        "il campo \"Miocolor\", 32768, è fuori dall'intervallo da -32768 a 32767");
    row("a colour index not whole", drawingChanged(0, "colourIndex", 1.5),
        "il campo \"colourIndex\" del disegno 1 non è un numero intero");
    // The reverse of the ratio's rule: a whole number must be a JSON number, not a text.
    row("a colour index as a text", changed([](QJsonObject& b) { b["Miocolor"] = "1"; }),
        "il campo \"Miocolor\" non è un numero intero");
    // The most allowed is the whole part of BETA0 plus one, 170 + 1 = 171, so 172 is the first
    // count refused.
    row("more steps than BETA0 gives", drawingChanged(1, "steps", 172),
        "i passi del disegno 2, 172, sono più di quanti ne dà il suo BETA0, 170, che sono al più "
        "171");
    row("steps not whole", drawingChanged(1, "steps", 170.5),
        "il campo \"steps\" del disegno 2 non è un numero intero");
    row("steps below zero", drawingChanged(1, "steps", -1),
        "i passi del disegno 2, -1, sono meno di zero");
    row("level lines neither true nor false", drawingChanged(1, "levelLines", 1),
        "il campo \"levelLines\" del disegno 2 non è true o false");
    // Unknown fields are passed over, as newerMinorVersionAndUnknownFieldsAreRead shows, but an
    // unknown kind is refused: the drawing would otherwise go missing from the figure.
    row("a drawing of no kind known", drawingChanged(1, "kind", "spline"),
        "il disegno 2 è di un tipo sconosciuto, «spline»");
    row("a drawing that is no object", withDrawings({curvesJson(), 3}),
        "il disegno 2 non è un oggetto");
    // Both drawings are good by themselves; only their order is wrong. A run takes its frame from
    // curves drawn before it.
    row("a run before any curves", withDrawings({runJson("170", 171), curvesJson()}),
        "il disegno 1 è una curva intermedia senza gli assi e le curve prima di sé");
    QJsonArray many{curvesJson()};
    // One curves drawing and 1000 runs make 1001. The runs add up to 171,000 steps, far below the
    // limit on steps, so the count alone is at fault.
    for (int i = 0; i < 1000; ++i)
        many.append(runJson("170", 171));
    row("too many drawings", withDrawings(many),
        "la lezione ha 1001 disegni, più dei 1000 che può avere");
    // Each run is within its own BETA0 and below 10,000,000,000 steps; only the sum, 6e9 + 5e9,
    // goes over. The message names the drawing at which the running total passes the limit.
    row("runs that would take hours",
        withDrawings({curvesJson(), runJson("1e10", 6e9), runJson("1e10", 5e9)}),
        "i disegni fino a quello del disegno 3 hanno in tutto 11000000000 passi, più dei "
        "10000000000 che il programma disegna in un tempo ragionevole");
    // The total must be judged as a double, before it is turned into the 64-bit count of a
    // RunDrawing, which cannot hold 1e300.
    row("one run of more steps than a double counts",
        withDrawings({curvesJson(), runJson("1e300", 1e300)}),
        "i disegni fino a quello del disegno 2 hanno in tutto 1e+300 passi, più dei 10000000000 "
        "che il programma disegna in un tempo ragionevole");
    // 32768 digits, one over the limit. The length is judged before the value: read as a number,
    // this text would not match its "10" either.
    row("a text longer than a line edit's",
        fieldChanged("constants", "VALb", "text", QString(32768, u'1')),
        "il campo \"text\" di «Asse Minore» è più lungo di 32767 caratteri");
    // 0xd800 is the first half of a surrogate pair without its second half, so it stands for no
    // character.
    row("a lone surrogate", changed([](QJsonObject& b) { b["program"] = QString(QChar(0xd800)); }),
        "il campo \"program\" contiene caratteri non validi");
}

void LessonTest::badTextIsRefused()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    // The whole message is compared, so rewording one in the reader means changing its row here.
    QCOMPARE(refusal(readLesson(text)), message);
}

void LessonTest::aLessonCutAnywhereIsCutShort()
{
    // However the copy was cut, inside a key, a number, a word or between them.
    const QByteArray text = writeLesson(threeRuns()).trimmed();
    // The loop starts at 1 because no bytes at all would be told as an empty file. The final
    // newline was trimmed because a lesson lacking only that is complete; the longest cut
    // therefore lacks just the last brace.
    for (qsizetype size = 1; size < text.size(); ++size) {
        const QString why = refusal(readLesson(text.left(size)));
        // A plain comparison with QFAIL, not QCOMPARE, so that the failure can show the last 20
        // bytes before the cut.
        if (why != QStringLiteral("il file è troncato: la lezione si interrompe a metà"))
            QFAIL(qPrintable(QStringLiteral("cut after «%1»: %2")
                                 .arg(QString::fromUtf8(text.left(size).right(20)), why)));
    }
}

void LessonTest::newerMinorVersionAndUnknownFieldsAreRead()
{
    // Unknown fields go in at several depths: in the body, in a drawing and in a constant, and
    // below also beside the lesson's own key.
    const QByteArray newer = changed([](QJsonObject& body) {
        body["format"] = "1.7";
        body["teacherNote"] = "per la terza B";
        QJsonArray drawings = body["drawings"].toArray();
        QJsonObject run = drawings[1].toObject();
        run["dotShape"] = QJsonObject{{"round", true}};
        drawings[1] = run;
        body["drawings"] = drawings;
        QJsonObject constants = body["constants"].toObject();
        QJsonObject VALa = constants["VALa"].toObject();
        VALa["hint"] = "semiasse";
        constants["VALa"] = VALa;
        body["constants"] = constants;
    });
    QJsonObject outer = QJsonDocument::fromJson(newer).object();
    outer["thumbnail"] = "";
    const std::variant<Lesson, QString> read = readLesson(QJsonDocument(outer).toJson());
    QCOMPARE(refusal(read), QStringLiteral("(accepted)"));
    // Equal to the plain defaults: the unknown fields are dropped without a trace in the Lesson.
    QCOMPARE(std::get<Lesson>(read), defaults());
}

void LessonTest::longRunsLessonIsSmall()
{
    Lesson lesson = defaults();
    lesson.constants.ALFA0 = typed("1e7", 1e7);
    lesson.drawings = {curves(0.5700000000000001, 30, 20, 0),
                       run(1e7, 30, 20, true, 1, 10'000'001)};
    const QByteArray written = writeLesson(lesson);
    // The file holds what a run was drawn from, not its dots, so ten million steps cost only the
    // digits of the count.
    QVERIFY2(written.size() < 2048, qPrintable(QString::number(written.size())));
    QCOMPARE(std::get<Lesson>(readLesson(written)), lesson);
}

void LessonTest::savedLessonOpensAgain()
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("dimostrazione.velmora"));
    // An empty string is how saveLesson reports success; any other is the reason for the failure.
    QCOMPARE(saveLesson(threeRuns(), fileName), QString());
    QCOMPARE(std::get<Lesson>(openLesson(fileName)), threeRuns());
    // Saved again over it, the new lesson whole, and nothing else left in the folder.
    QCOMPARE(saveLesson(defaults(), fileName), QString());
    QCOMPARE(std::get<Lesson>(openLesson(fileName)), defaults());
    // Hidden files are listed as well, so a temporary file with a leading dot left by the save
    // would be seen.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("dimostrazione.velmora")});
}

// The names refer to what badFileIsRefused creates. It makes all of them for every row, except
// "mancante.velmora", which has to stay absent.
void LessonTest::badFileIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("a file that is not there") << "mancante.velmora"
                                              << "il file non esiste";
    QTest::newRow("a folder") << "cartella.velmora"
                              << "è una cartella";
    QTest::newRow("a named pipe") << "canale.velmora"
                                  << "non è un file ordinario";
    QTest::newRow("a file that may not be read") << "privata.velmora"
                                                 << "non è permesso leggere il file";
    QTest::newRow("a gigabyte") << "enorme.velmora"
                                << "il file è troppo grande per essere una lezione (più di 4 MB)";
    QTest::newRow("an empty file") << "vuota.velmora"
                                   << "il file è vuoto";
}

void LessonTest::badFileIsRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QTemporaryDir folder;
    // QTemporaryDir creates its folder for the owner alone. Without this, the reader running as
    // AsNobody could not look inside, and rows would fail on permissions instead of on their own
    // fault.
    QVERIFY(QFile::setPermissions(folder.path(), kOpenFolder));
    const QString path = folder.filePath(name);
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("cartella.velmora")));
    // Opening a pipe to read normally waits for a writer, and none ever comes here: a reader that
    // did not notice the pipe would hang the test.
    QVERIFY(mkfifo(qPrintable(folder.filePath(QStringLiteral("canale.velmora"))), 0644) == 0);
    QFile privateFile(folder.filePath(QStringLiteral("privata.velmora")));
    QVERIFY(privateFile.open(QIODevice::WriteOnly));
    privateFile.write(writeLesson(defaults()));
    privateFile.close();
    // Done only after the content is written and the file closed; from here nobody has the right
    // to read it.
    QVERIFY(privateFile.setPermissions(QFileDevice::WriteOwner));
    // A sparse gigabyte: read whole, it would take the time and the memory of one.
    QFile huge(folder.filePath(QStringLiteral("enorme.velmora")));
    // resize() sets the length to 2^30 bytes without writing any, so the row costs almost no disk.
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(1) << 30));
    huge.close();
    QFile empty(folder.filePath(QStringLiteral("vuota.velmora")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();

    // Root passes over permission bits, so the reading has to be done as another user. Declared
    // after the files are made, and, as the last local, it ends before the temporary folder is
    // removed.
    const AsNobody nobody;
    QCOMPARE(refusal(openLesson(path)), message);
    QCOMPARE(openFailedMessage(path, message),
             QStringLiteral("Impossibile aprire la lezione %1: %2").arg(path, message));
}

// The folder's path is not known while the rows are built, so %1 holds its place until the test
// puts it in.
void LessonTest::failedSaveReadsLikeTheImagesAndKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("a folder that is not there") << "mancante/lezione.velmora"
                                                << "la cartella %1/mancante non esiste";
    QTest::newRow("a folder under the name") << "cartella"
                                             << "è una cartella";
    QTest::newRow("a folder that may not be written")
        << "sola-lettura/lezione.velmora"
        << "non è permesso scrivere nella cartella %1/sola-lettura";
}

void LessonTest::failedSaveReadsLikeTheImagesAndKeepsTheOldFile()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QTemporaryDir folder;
    QVERIFY(QFile::setPermissions(folder.path(), kOpenFolder));
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("cartella")));
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sola-lettura")));
    const QString old = folder.filePath(QStringLiteral("sola-lettura/lezione.velmora"));
    // The old lesson has to be saved before the next step takes the right to write away from its
    // folder.
    QCOMPARE(saveLesson(threeRuns(), old), QString());
    QVERIFY(QFile::setPermissions(folder.filePath(QStringLiteral("sola-lettura")),
                                  kOpenFolder & ~QFileDevice::WriteOwner));
    {
        // The inner block ends the change of user before the old file is read back and the folder
        // listed.
        const AsNobody nobody;
        // replace() does nothing to a message without %1, such as "è una cartella", where arg()
        // would print a warning.
        QCOMPARE(saveLesson(defaults(), folder.filePath(name)),
                 QString(message).replace(QStringLiteral("%1"), folder.path()));
    }
    // Checked for every row, though only the last one aims at this file: a refused save leaves the
    // earlier lesson whole and no half-written file beside it.
    QCOMPARE(std::get<Lesson>(openLesson(old)), threeRuns());
    QCOMPARE(
        QDir(folder.filePath(QStringLiteral("sola-lettura"))).entryList(QDir::Files | QDir::Hidden),
        QStringList{QStringLiteral("lezione.velmora")});
}

void LessonTest::drawingsComeFromTheRecords()
{
    const plot::CurveConstants curves{15, 10, 10, 30, 20};
    const plot::BlendConstants blend{15, 10, 10, 170, 75, 250, 30, 20};
    DrawingState state;
    state.area = {1200, 700};
    const plot::FrameRecord frame{state, 0.61, curves, 4};
    const plot::PlotFrame drawnIn = plot::frameOf(frame);
    const plot::BlendRecord run{state, blend, drawnIn, true, 5, 99, {}, {}};
    // A lesson keeps from the records only the ratio, the constants, the colours, the level lines
    // and the steps; the drawing state and the dots' containers are left behind.
    const std::vector<LessonDrawing> drawings = drawingsOf({frame, run});
    QCOMPARE(drawings.size(), std::size_t(2));
    QCOMPARE(std::get<CurvesDrawing>(drawings[0]), (CurvesDrawing{0.61, curves, 4}));
    QCOMPARE(std::get<RunDrawing>(drawings[1]), (RunDrawing{blend, true, 5, 99}));
    // 150 units across and 0.61 of that down: the centre at 75, 45.75.
    QCOMPARE(frameOfRun(drawings, 1), std::optional(plot::PlotFrame{75.0f, 45.75f}));
    // Index 0 is the curves, not a run, so there is no frame to give.
    QVERIFY(!frameOfRun(drawings, 0));
    // A run without curves before it gets no frame either, the case the reader refuses in a file.
    QVERIFY(!frameOfRun({RunDrawing{blend, false, 1, 3}}, 0));
}

void LessonTest::fuzzersSeedsAreLessons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Lesson>("lesson");
    QTest::newRow("the defaults") << "defaults.velmora" << defaults();
    QTest::newRow("three runs") << "three-runs-with-level-lines.velmora" << threeRuns();
    Lesson cancelled = defaults();
    cancelled.constants.ALFA0 = typed("1e7", 1e7);
    // The same half-finished run as in roundTrip_data: 5,001,216 steps out of 10,000,001.
    cancelled.drawings = {curves(0.5700000000000001, 30, 20, 0),
                          run(1e7, 30, 20, true, 1, 4096 * 1221)};
    QTest::newRow("a cancelled long run") << "cancelled-long-run.velmora" << cancelled;
    Lesson cleared = defaults();
    cleared.origin.OX = typed("-12,5", -12.5);
    cleared.drawings.clear();
    QTest::newRow("a clear's empty lesson") << "cleared.velmora" << cleared;
}

void LessonTest::fuzzersSeedsAreLessons()
{
    QFETCH(QString, name);
    QFETCH(Lesson, lesson);
    // The macro has to expand to a string literal, since it is joined to the "/" at compile time.
    const QString path = QStringLiteral(VELMORA_LESSON_CORPUS "/") + name;
    QCOMPARE(refusal(openLesson(path)), QStringLiteral("(accepted)"));
    QCOMPARE(std::get<Lesson>(openLesson(path)), lesson);
    QFile seed(path);
    QVERIFY(seed.open(QIODevice::ReadOnly));
    // The seeds must be the writer's exact bytes, so a change to its layout or key order means
    // writing these files again.
    QCOMPARE(seed.readAll(), writeLesson(lesson));
}

void LessonTest::formatsExampleIsTheDefaultsLesson()
{
    QFile format(QStringLiteral(VELMORA_LESSON_FORMAT));
    QVERIFY(format.open(QIODevice::ReadOnly));
    const QByteArray text = format.readAll();
    // 8 is the length of the opening fence with its newline, so start falls on the example's first
    // brace.
    const qsizetype start = text.indexOf("```json\n") + 8;
    // The text runs up to the closing fence and keeps the newline before it, which matches the
    // newline the writer ends with.
    const QByteArray example = text.mid(start, text.indexOf("```", start) - start);
    Lesson lesson = defaults();
    lesson.Miocolor = 2;
    // The documented example is the defaults after one more run, with level lines and first colour
    // 2, so Miocolor is 2 as well.
    lesson.drawings.push_back(run(170, 30, 20, true, 2, 171));
    QCOMPARE(example, writeLesson(lesson));
}

// Runs on a QCoreApplication: these tests open no window and need no display.
QTEST_GUILESS_MAIN(LessonTest)
#include "tst_lesson.moc"
