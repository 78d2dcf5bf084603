// The parameter entry window: its six numeric field readers, "AVANTI", the activation that
// turns the fields white again, the tab order and the two notes of advice; and what a
// screen reader finds after a refusal: the focus on the refused field, described as not
// valid while it is red.
#include "app/program.h"
#include "entry/form3.h"
#include "plot/form4.h"
#include "shell/application.h"
#include "shell/command_button.h"
#include "shell/field_reader.h"
#include "shell/label.h"
#include "shell/note_panel.h"
#include "support.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <memory>

using velmora::backColor;
using velmora::Form3;
using velmora::kFieldRed;
using velmora::kFieldWhite;
using velmora::Program;
using velmora::ValueCell;
using velmora::test::MessageRecorder;

namespace velmora {

// QtTest finds this overload by argument-dependent lookup, which is why it sits in the namespace
// of ValueCell; a failed QCOMPARE of two cells then prints their contents. QtTest frees the
// returned text with delete[], so it has to come from qstrdup.
char* toString(const ValueCell& cell)
{
    if (cell.isEmpty())
        return qstrdup("empty");
    // Empty and blank are two different states, and both must be ruled out before value() is
    // dereferenced below.
    if (cell.isBlank())
        return qstrdup("blank");
    // Seventeen significant digits tell any two different doubles apart, so two unequal cells
    // cannot print as the same number.
    return qstrdup(qPrintable(QString::number(*cell.value(), 'g', 17)));
}

} // namespace velmora

namespace {

// The six readers as the window lists them, with what each reads and says.
struct Reader {
    // The object name of the line edit. It is also the key that reader() looks up and the text
    // QVERIFY2 shows when a check on this field fails.
    const char* field;
    // Pointers to members, so that one test body can run any of the six readers on the form of the
    // moment, as in (m_form->*r.read)().
    void (Form3::*read)();
    const ValueCell& (Form3::*cell)() const;
    QString message;
};

// The order matters: it is the order in which AVANTI reads the fields, and
// avantiStopsAtTheFirstRefusedField takes the entries before the refused one as read and those
// after it as untouched. Lists of FieldState are filled in this order too and matched to the table
// by index.
const Reader kReaders[] = {
    {"Text1", &Form3::LeggiText1, &Form3::VALa, QStringLiteral("Asse Magg.di A non è un numero")},
    {"Text2", &Form3::LeggiText2, &Form3::VALb, QStringLiteral("Asse Min. di A non è un numero")},
    {"Text3", &Form3::LeggiText3, &Form3::VALc, QStringLiteral("Asse Magg. di B non è un numero")},
    {"Text6", &Form3::LeggiText6, &Form3::ALFA0, QStringLiteral("ALFA0 non è un numero")},
    {"Text7", &Form3::LeggiText7, &Form3::ALFA1, QStringLiteral("ALFA1 non è un numero")},
    {"Text8", &Form3::LeggiText8, &Form3::ALFAn, QStringLiteral("ALFAn non è un numero")},
};

// The blank at the end belongs to the message; the comparison is exact and fails without it.
const QString kZeroMessage = QStringLiteral("Non Valido BETA0=0 ");

// The search goes through the children at any depth, so a field inside a frame is found by its
// name alone. The form keeps the ownership of the line edit, and the pointer is good until
// cleanup() destroys the program.
QLineEdit* field(Form3& form, const char* name)
{
    auto* edit = form.findChild<QLineEdit*>(QString::fromLatin1(name));
    Q_ASSERT(edit);
    return edit;
}

// Returns a reference into kReaders and not a copy, because readerRefusesWhatIsNoNumber compares
// addresses to leave the tested entry out. The name must be one of the six in the table: the end
// of the function is declared unreachable, so a data row with another name has undefined
// behaviour.
const Reader& reader(const char* name)
{
    for (const Reader& r : kReaders)
        if (qstrcmp(r.field, name) == 0)
            return r;
    Q_UNREACHABLE();
}

// What one field shows and holds, to see that a reader left a field alone.
struct FieldState {
    QString text;
    QRgb colour;
    ValueCell cell;
    // Compares text, colour and cell member by member; a member added to the struct joins the
    // comparison by itself.
    bool operator==(const FieldState&) const = default;
};

// Takes the cell by value, so the result is a snapshot that a later reading of the form does not
// change.
FieldState stateOf(Form3& form, const Reader& r)
{
    QLineEdit* edit = field(form, r.field);
    return {edit->text(), backColor(*edit), (form.*r.cell)()};
}

} // namespace

// QtTest runs init() and cleanup() around each test function and around each of its data rows, so
// no cell, colour or Miocolor is carried over from one row to the next. A slot whose name ends in
// _data supplies the rows of the slot without the ending.
class EntryTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readerRefusesWhatIsNoNumber_data();
    void readerRefusesWhatIsNoNumber();
    void readerAcceptsNumbers_data();
    void readerAcceptsNumbers();
    void cellKeepsItsValueWhileTheMessageIsOpen();
    void beta0RefusesZero_data();
    void beta0RefusesZero();
    void readsTheLocalesDecimalSeparator_data();
    void readsTheLocalesDecimalSeparator();
    void fieldRefusedTwice();

    void avantiStopsAtTheFirstRefusedField_data();
    void avantiStopsAtTheFirstRefusedField();
    void avantiWithTheInitialTextsOpensThePlot();
    void avantiBringsMiocolorIntoRange_data();
    void avantiBringsMiocolorIntoRange();
    void correctedFieldStaysRedUntilTheNextActivation();
    void refusalLeavesTheFocusOnTheField_data();
    void refusalLeavesTheFocusOnTheField();
    void refusalAnsweredBeforeTheWindowIsBackEmptiesTheFieldAfterTheFocus();
    void refusedFieldDescribedWhileRed();
    void activationWhitensEveryFieldAndKeepsTextsAndValues();
    void esciEndsTheProgram();

    void tabOrderStartsAtAvanti();
    void notePanels_data();
    void notePanels();
    void layoutShowsEveryCaptionWhole();

private:
    // Owns the windows under test; it lives from init() to cleanup().
    std::unique_ptr<Program> m_program;
    // Borrowed from m_program and valid just as long.
    Form3* m_form = nullptr;
};

void EntryTest::initTestCase()
{
    velmora::setUpApplication(*qApp);
}

void EntryTest::init()
{
    // The data rows write their numbers with a point, so the locale is fixed whatever the
    // machine's own is. Rows that need the Italian comma set their own default later, when the
    // form already exists.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_program = std::make_unique<Program>();
    m_form = &m_program->form3();
}

// Runs after a failed test as well, so a default locale changed by a row does not outlive it.
void EntryTest::cleanup()
{
    m_program.reset();
    m_form = nullptr;
    QLocale::setDefault(QLocale::system());
}

// The table gives two rows for each of the six readers; the six rows after it spread the rarer
// malformed texts over the fields, one to a field.
void EntryTest::readerRefusesWhatIsNoNumber_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    for (const Reader& r : kReaders) {
        const QString name = QString::fromLatin1(r.field);
        QTest::addRow("%s letters", r.field) << name << "abc";
        QTest::addRow("%s empty", r.field) << name << "";
    }
    QTest::newRow("Text1 blanks only") << "Text1"
                                       << "   ";
    QTest::newRow("Text2 trailing letters") << "Text2"
                                            << "12abc";
    QTest::newRow("Text3 two separators") << "Text3"
                                          << "1.2.3";
    QTest::newRow("Text6 sign alone") << "Text6"
                                      << "-";
    QTest::newRow("Text7 exponent without digits") << "Text7"
                                                   << "1e";
    // The greatest double is about 1.8e308, so 1e400 overflows; the row expects it to be refused
    // like a text that is no number and not taken as infinity.
    QTest::newRow("Text8 beyond a double") << "Text8"
                                           << "1e400";
}

void EntryTest::readerRefusesWhatIsNoNumber()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    const Reader& r = reader(qPrintable(name));
    // The state of the whole form before the reading. The last loop holds the five other fields
    // against it, to show that a reader touches nothing but its own field and cell.
    QList<FieldState> others;
    for (const Reader& other : kReaders)
        others.append(stateOf(*m_form, other));

    field(*m_form, r.field)->setText(text);
    MessageRecorder messages;
    (m_form->*r.read)();

    QCOMPARE(messages.messages(), QStringList{r.message});
    // The window is not shown in this test, and the text is gone as soon as the reader returns.
    // When the window is shown but not active the emptying waits for the focus, which
    // refusalAnsweredBeforeTheWindowIsBackEmptiesTheFieldAfterTheFocus checks.
    QCOMPARE(field(*m_form, r.field)->text(), QString());
    QCOMPARE(backColor(*field(*m_form, r.field)), kFieldRed);
    // Blank and not empty: a refusal leaves a mark of its own in the cell, and a number held
    // before is lost.
    QCOMPARE((m_form->*r.cell)(), ValueCell::blank());
    for (qsizetype i = 0; i < std::ssize(kReaders); ++i)
        if (&kReaders[i] != &r)
            QVERIFY2(stateOf(*m_form, kReaders[i]) == others[i], kReaders[i].field);
}

// The limits named in the notes beside the fields are advice and not rules of the readers: 60
// passes where the note says 45, 5 where it says 20 and 3 where it says 10. Zero passes in Text1
// and Text7, whereas Text6 refuses it.
void EntryTest::readerAcceptsNumbers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("Text1 initial") << "Text1"
                                   << "15" << 15.0;
    QTest::newRow("Text1 zero is a semi-axis like any other") << "Text1"
                                                              << "0" << 0.0;
    QTest::newRow("Text2 above the notes' 45") << "Text2"
                                               << "60" << 60.0;
    QTest::newRow("Text3 negative p") << "Text3"
                                      << "-10" << -10.0;
    QTest::newRow("Text6 below the notes' 20") << "Text6"
                                               << "5" << 5.0;
    QTest::newRow("Text6 fraction") << "Text6"
                                    << "0.5" << 0.5;
    QTest::newRow("Text6 negative") << "Text6"
                                    << "-170" << -170.0;
    QTest::newRow("Text7 below the notes' 10") << "Text7"
                                               << "3" << 3.0;
    QTest::newRow("Text7 zero angle") << "Text7"
                                      << "0" << 0.0;
    // Blanks around a number are allowed, and the reader does not tidy the text: the cell gets 250
    // while the field still shows the blanks and the exponent.
    QTest::newRow("Text8 exponent and blanks") << "Text8"
                                               << " 2.5e2 " << 250.0;
    QTest::newRow("Text8 very large") << "Text8"
                                      << "1e300" << 1e300;
}

void EntryTest::readerAcceptsNumbers()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(double, value);
    const Reader& r = reader(qPrintable(name));
    QLineEdit* edit = field(*m_form, r.field);
    edit->setText(text);

    MessageRecorder messages;
    (m_form->*r.read)();

    QCOMPARE(messages.messages(), QStringList());
    QCOMPARE((m_form->*r.cell)(), ValueCell(value));
    QCOMPARE(edit->text(), text);
    QCOMPARE(backColor(*edit), kFieldWhite);
}

void EntryTest::cellKeepsItsValueWhileTheMessageIsOpen()
{
    QLineEdit* Text1 = field(*m_form, "Text1");
    // Reads the initial 15 first, so that the cell holds a known number for the refusal to
    // replace.
    m_form->LeggiText1();
    QCOMPARE(m_form->VALa(), ValueCell(15.0));

    // The box comes first; only once it is closed is the field emptied and reddened.
    int checks = 0;
    // The callback runs while the message is up, which is the one moment to see the form before
    // the refusal has changed it. A QCOMPARE that fails in here returns from the lambda alone,
    // with the failure recorded, and the test function goes on.
    MessageRecorder messages([&](const QString&) {
        ++checks;
        QCOMPARE(m_form->VALa(), ValueCell(15.0));
        QCOMPARE(Text1->text(), QStringLiteral("quindici"));
        QCOMPARE(backColor(*Text1), kFieldWhite);
    });
    Text1->setText(QStringLiteral("quindici"));
    m_form->LeggiText1();
    // Without this count the test would pass even if the callback had not run and its checks had
    // not been made.
    QCOMPARE(checks, 1);
    QCOMPARE(m_form->VALa(), ValueCell::blank());
    QCOMPARE(Text1->text(), QString());
    QCOMPARE(backColor(*Text1), kFieldRed);
}

void EntryTest::beta0RefusesZero_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wasRed");

    const QLocale italian(QLocale::Italian, QLocale::Italy);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("0") << english << "0" << false;
    QTest::newRow("-0") << english << "-0" << false;
    QTest::newRow("0,0 Italian") << italian << "0,0" << false;
    QTest::newRow("0e5") << english << "0e5" << false;
    // 1e-400 lies below the smallest double, about 4.9e-324, and comes out as zero. It is
    // therefore expected to get the message for zero and not the one for a text that is no number.
    QTest::newRow("too small for a double") << english << "1e-400" << false;
    QTest::newRow("red field stays red") << english << "0" << true;
}

// A zero is refused more mildly than a text that is no number: the cell goes blank, but the text
// and the colour stay as they were. The field may thus be white or still red from an earlier
// refusal, and the test covers both.
void EntryTest::beta0RefusesZero()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(bool, wasRed);
    QLocale::setDefault(locale);
    QLineEdit* Text6 = field(*m_form, "Text6");
    Text6->setText(text);
    if (wasRed)
        velmora::setBackColor(*Text6, kFieldRed);
    // Taken after the optional reddening, so that the last check asks for no change of colour and
    // not for a particular one.
    const QRgb colour = backColor(*Text6);

    MessageRecorder messages([&](const QString&) { QCOMPARE(Text6->text(), text); });
    m_form->LeggiText6();

    QCOMPARE(messages.messages(), QStringList{kZeroMessage});
    QCOMPARE(m_form->ALFA0(), ValueCell::blank());
    QCOMPARE(Text6->text(), text);
    QCOMPARE(backColor(*Text6), colour);
}

void EntryTest::readsTheLocalesDecimalSeparator_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("value");

    const QLocale italian(QLocale::Italian, QLocale::Italy);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("Italian comma") << italian << "12,5" << true << 12.5;
    QTest::newRow("Italian negative comma") << italian << "-0,25" << true << -0.25;
    QTest::newRow("English point") << english << "12.5" << true << 12.5;
    // In this locale the comma separates groups of three digits, and a lone 5 after it is no such
    // group, so the text is refused instead of being read as 125. The 0.0 is a filler: a refused
    // row compares with the blank cell.
    QTest::newRow("English comma is no number") << english << "12,5" << false << 0.0;
}

void EntryTest::readsTheLocalesDecimalSeparator()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(double, value);
    // The form was built in init() under the English locale, so the Italian rows also show that
    // the separator is the one in force when the field is read and not when the window was made.
    QLocale::setDefault(locale);
    field(*m_form, "Text7")->setText(text);

    MessageRecorder messages;
    m_form->LeggiText7();

    QCOMPARE(m_form->ALFA1(), accepted ? ValueCell(value) : ValueCell::blank());
    QCOMPARE(messages.messages().size(), accepted ? 0 : 1);
}

// The second AVANTI meets the field as the first refusal left it and must refuse it again with the
// same message. Text1 comes before Text2 and is read both times, hence its 15; the plot window
// must not come into being.
void EntryTest::fieldRefusedTwice()
{
    field(*m_form, "Text2")->setText(QStringLiteral("dieci"));
    MessageRecorder messages;
    m_form->Command2_Click();
    m_form->Command2_Click();

    const QString message = QStringLiteral("Asse Min. di A non è un numero");
    QCOMPARE(messages.messages(), (QStringList{message, message}));
    QCOMPARE(field(*m_form, "Text2")->text(), QString());
    QCOMPARE(backColor(*field(*m_form, "Text2")), kFieldRed);
    QCOMPARE(m_form->VALb(), ValueCell::blank());
    QCOMPARE(m_form->VALa(), ValueCell(15.0));
    QVERIFY(!m_program->hasForm4());
}

void EntryTest::avantiStopsAtTheFirstRefusedField_data()
{
    QTest::addColumn<QStringList>("badFields");
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QString>("stopsAt");
    QTest::addColumn<QString>("message");

    QTest::newRow("Text1") << QStringList{"Text1"} << "abc"
                           << "Text1"
                           << "Asse Magg.di A non è un numero";
    QTest::newRow("Text2 and Text8") << QStringList{"Text2", "Text8"} << "abc"
                                     << "Text2"
                                     << "Asse Min. di A non è un numero";
    QTest::newRow("Text3 empty") << QStringList{"Text3"} << ""
                                 << "Text3"
                                 << "Asse Magg. di B non è un numero";
    // Zero is refused in Text6 but would be accepted in Text7, so a reading that wrongly went on
    // would show no second message; it would show in the cell of Text7, turned from 5 to 0.
    QTest::newRow("Text6 zero before Text7") << QStringList{"Text6", "Text7"} << "0"
                                             << "Text6"
                                             << "Non Valido BETA0=0 ";
    QTest::newRow("Text7 and Text8") << QStringList{"Text7", "Text8"} << "x"
                                     << "Text7"
                                     << "ALFA1 non è un numero";
    QTest::newRow("Text8 last") << QStringList{"Text8"} << "x"
                                << "Text8"
                                << "ALFAn non è un numero";
}

// Takes the cells through three stages: earlier values 1 to 6, then the text 7 in the fields, then
// the bad text of the row. For "Text2 and Text8" AVANTI must leave Text1 at 7 and Text2 blank,
// while the cells from Text3 on still hold 3, 4, 5 and 6.
void EntryTest::avantiStopsAtTheFirstRefusedField()
{
    QFETCH(QStringList, badFields);
    QFETCH(QString, bad);
    QFETCH(QString, stopsAt);
    QFETCH(QString, message);

    // Every cell holds an earlier value (1 to 6) so that a cell left alone can be told
    // from one read again.
    int earlier = 0;
    for (const Reader& r : kReaders) {
        field(*m_form, r.field)->setText(QString::number(++earlier));
        (m_form->*r.read)();
        // The new text is set without a reading, so text and cell now disagree on purpose: a 7 in
        // a cell can only come from AVANTI.
        field(*m_form, r.field)->setText(QStringLiteral("7"));
    }
    for (const QString& name : badFields)
        field(*m_form, qPrintable(name))->setText(bad);
    // Taken after the bad texts are in place, so that a second bad field beyond the stop is
    // expected to keep its bad text and its colour.
    QList<FieldState> before;
    for (const Reader& r : kReaders)
        before.append(stateOf(*m_form, r));

    MessageRecorder messages;
    m_form->Command2_Click();

    QCOMPARE(messages.messages(), QStringList{message});
    QVERIFY(!m_program->hasForm4());
    // Splits the table into three parts: entries before the refused field must have been read
    // anew, the field itself must be blank, and those after it must equal their snapshot in text,
    // colour and cell.
    bool afterStop = false;
    for (qsizetype i = 0; i < std::ssize(kReaders); ++i) {
        const Reader& r = kReaders[i];
        const FieldState now = stateOf(*m_form, r);
        if (afterStop)
            QVERIFY2(now == before[i], r.field);
        else if (stopsAt != QLatin1String(r.field))
            QCOMPARE(now.cell, ValueCell(7.0));
        else {
            QCOMPARE(now.cell, ValueCell::blank());
            afterStop = true;
        }
    }
    // Guards the data: a row whose stopsAt names no field of the table would otherwise leave the
    // untouched fields unchecked.
    QVERIFY(afterStop);
}

void EntryTest::avantiWithTheInitialTextsOpensThePlot()
{
    MessageRecorder messages;
    m_form->Command2_Click();

    QCOMPARE(messages.messages(), QStringList());
    QCOMPARE(m_form->VALa(), ValueCell(15.0));
    QCOMPARE(m_form->VALb(), ValueCell(10.0));
    QCOMPARE(m_form->VALc(), ValueCell(10.0));
    QCOMPARE(m_form->ALFA0(), ValueCell(170.0));
    QCOMPARE(m_form->ALFA1(), ValueCell(75.0));
    QCOMPARE(m_form->ALFAn(), ValueCell(250.0));
    QCOMPARE(m_form->Miocolor(), std::int16_t(0));
    QVERIFY(m_program->hasForm4());
    QVERIFY(m_program->form4().isVisible());
}

// The allowed range is 0 to 6. A value outside it goes back to 0 and is not wrapped round: 12
// gives 0, where a remainder by 7 would give 5. The first and last rows before the refused ones
// are the ends of a 16-bit integer.
void EntryTest::avantiBringsMiocolorIntoRange_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("after");

    QTest::newRow("lowest") << -32768 << false << 0;
    QTest::newRow("-1") << -1 << false << 0;
    QTest::newRow("0 stays") << 0 << false << 0;
    QTest::newRow("3 stays") << 3 << false << 3;
    QTest::newRow("6 stays") << 6 << false << 6;
    QTest::newRow("7") << 7 << false << 0;
    QTest::newRow("12") << 12 << false << 0;
    QTest::newRow("highest") << 32767 << false << 0;
    QTest::newRow("refused AVANTI leaves 9") << 9 << true << 9;
    QTest::newRow("refused AVANTI leaves -3") << -3 << true << -3;
}

void EntryTest::avantiBringsMiocolorIntoRange()
{
    QFETCH(int, before);
    QFETCH(bool, refused);
    QFETCH(int, after);
    m_form->setMiocolor(static_cast<std::int16_t>(before));
    // Text8 is the last field read, so the five others have been accepted by then. That Miocolor
    // is still out of range afterwards shows that it is corrected only once the whole reading has
    // succeeded.
    if (refused)
        field(*m_form, "Text8")->setText(QStringLiteral("?"));

    MessageRecorder messages;
    m_form->Command2_Click();

    QCOMPARE(int(m_form->Miocolor()), after);
    QCOMPARE(m_program->hasForm4(), !refused);
}

// The colour follows the activation of the window and not the value. After the correction to 12
// the cell is right and the plot opens, yet the field stays red until the entry window is
// activated again.
void EntryTest::correctedFieldStaysRedUntilTheNextActivation()
{
    m_program->Show(*m_form);
    QVERIFY(velmora::test::waitForActivation(m_form));
    QLineEdit* Text3 = field(*m_form, "Text3");
    Text3->setText(QStringLiteral("p"));
    MessageRecorder messages;
    m_form->Command2_Click();
    QCOMPARE(backColor(*Text3), kFieldRed);

    Text3->setText(QStringLiteral("12"));
    m_form->Command2_Click();
    QCOMPARE(m_form->VALc(), ValueCell(12.0));
    QCOMPARE(backColor(*Text3), kFieldRed);
    QVERIFY(m_program->hasForm4());
    // The change of active window arrives through the event loop, so the test polls for it. The
    // cast gives both sides of the comparison the same pointer type, which the macro needs.
    QTRY_COMPARE(m_program->activation().lastActive(),
                 static_cast<velmora::FormWindow*>(&m_program->form4()));
    QCOMPARE(backColor(*Text3), kFieldRed);

    // Back from the plot, as "RIPRENDI" brings it: the activation turns it white.
    m_program->Show(*m_form);
    QTRY_COMPARE(backColor(*Text3), kFieldWhite);
    QCOMPARE(Text3->text(), QStringLiteral("12"));
    QCOMPARE(messages.messages().size(), 1);
}

namespace {

// Asks through the accessibility interface, the way a screen reader does, and not through the
// widget's own property. Qt keeps the interface in a cache of its own, so it must not be deleted
// here.
QString described(QLineEdit* edit)
{
    return QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Description);
}

} // namespace

void EntryTest::refusalLeavesTheFocusOnTheField_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("description");
    QTest::newRow("letters in the first field") << "Text1"
                                                << "abc"
                                                << "valore non valido";
    QTest::newRow("the last field emptied") << "Text8"
                                            << ""
                                            << "valore non valido";
    // The zero leaves the field as it is, white: its message alone says why.
    QTest::newRow("BETA0 zero") << "Text6"
                                << "0"
                                << "";
}

void EntryTest::refusalLeavesTheFocusOnTheField()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, description);
    m_program->Show(*m_form);
    QVERIFY(velmora::test::waitForActivation(m_form));
    QLineEdit* refused = field(*m_form, qPrintable(name));
    refused->setText(text);
    // The window opens with the focus on AVANTI. Checking this first makes sure that the focus
    // found on the field later was moved there by the refusal.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Command2"));
    MessageRecorder messages;
    m_form->Command2_Click();
    QCOMPARE(messages.messages().size(), 1);
    QCOMPARE(QApplication::focusWidget(), refused);
    QCOMPARE(described(refused), description);
    // The fields before it were read and stay undescribed.
    QCOMPARE(described(field(*m_form, "Text2")), QString());
}

namespace {

// The focus's arrivals at a field and the changes of its text, in order: what a screen
// reader is told of it (the focus is told as it arrives).
class FieldLog : public QObject {
public:
    // Listens in two ways, since the focus comes as an event and the change of text as a signal;
    // both write into the same list, which keeps their order. The field outlives the log in the
    // test, and Qt drops the filter and the connection when the log is destroyed.
    explicit FieldLog(QLineEdit& field)
    {
        field.installEventFilter(this);
        connect(&field, &QLineEdit::textChanged, this,
                [this] { events << QStringLiteral("text"); });
    }
    // Returns false so that the field still handles the event; true would swallow it, and the
    // field would not react to its own focus.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            events << QStringLiteral("focus");
        return false;
    }
    QStringList events;
};

} // namespace

void EntryTest::refusalAnsweredBeforeTheWindowIsBackEmptiesTheFieldAfterTheFocus()
{
    // On a desktop the message box closes before the window manager gives the entry window
    // back: the focus reaches the refused field only then. Emptied before it, the field
    // would be heard of through its text first, and a screen reader would not say it.
    m_program->Show(*m_form);
    QVERIFY(velmora::test::waitForActivation(m_form));
    QLineEdit* refused = field(*m_form, "Text1");
    refused->setText(QStringLiteral("abc"));
    // A second window takes the activation away, so that the refusal happens while the entry
    // window is shown but not active.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));

    // Made after the text is set to "abc", which would otherwise stand in the list as a first
    // change of text.
    FieldLog log(*refused);
    MessageRecorder messages;
    m_form->Command2_Click();
    QCOMPARE(messages.messages(), QStringList{QStringLiteral("Asse Magg.di A non è un numero")});
    // Asks the form and not the application: a window remembers which child has its focus while it
    // is inactive, whereas QApplication::focusWidget() has no answer from an inactive window.
    QCOMPARE(m_form->focusWidget(), refused);
    // Refused at once: red, described, its cell blank; its text waits for the focus.
    QCOMPARE(backColor(*refused), kFieldRed);
    QCOMPARE(described(refused), QStringLiteral("valore non valido"));
    QCOMPARE(m_form->VALa(), ValueCell::blank());
    QCOMPARE(refused->text(), QStringLiteral("abc"));

    m_form->activateWindow();
    QVERIFY(velmora::test::waitForActivation(m_form));
    // The emptying follows the return of the focus and may need a further turn of the event loop,
    // so it is polled for. The exact list below then also rules out a second change of text.
    QTRY_COMPARE(refused->text(), QString());
    QCOMPARE(log.events, (QStringList{QStringLiteral("focus"), QStringLiteral("text")}));
}

// Colour and description part ways here. Text2 is refused, then corrected to 10 and accepted: it
// loses its description at once but keeps its red. Text7, refused by the same second AVANTI, takes
// over both the description and the focus.
void EntryTest::refusedFieldDescribedWhileRed()
{
    m_program->Show(*m_form);
    QVERIFY(velmora::test::waitForActivation(m_form));
    QLineEdit* Text2 = field(*m_form, "Text2");
    QLineEdit* Text7 = field(*m_form, "Text7");
    MessageRecorder messages;
    Text2->setText(QStringLiteral("due"));
    m_form->Command2_Click();
    QCOMPARE(described(Text2), QStringLiteral("valore non valido"));

    // Read as a number again, still red until the next activation: no longer refused.
    Text2->setText(QStringLiteral("10"));
    Text7->setText(QStringLiteral("x"));
    m_form->Command2_Click();
    QCOMPARE(backColor(*Text2), kFieldRed);
    QCOMPARE(described(Text2), QString());
    QCOMPARE(described(Text7), QStringLiteral("valore non valido"));
    QCOMPARE(QApplication::focusWidget(), Text7);

    // The activation turns every field white, and none is described.
    m_form->Form_Activate();
    QCOMPARE(backColor(*Text7), kFieldWhite);
    QCOMPARE(described(Text7), QString());
    QCOMPARE(messages.messages(),
             (QStringList{"Asse Min. di A non è un numero", "ALFA1 non è un numero"}));
}

void EntryTest::activationWhitensEveryFieldAndKeepsTextsAndValues()
{
    MessageRecorder messages;
    QList<FieldState> refused;
    for (const Reader& r : kReaders) {
        field(*m_form, r.field)->setText(QStringLiteral("no"));
        (m_form->*r.read)();
        // Gives each field a text of its own after the refusal has emptied it. With six empty
        // fields, an activation that wrongly cleared the texts would go unnoticed.
        field(*m_form, r.field)->setText(QString::fromLatin1(r.field));
        refused.append(stateOf(*m_form, r));
        QCOMPARE(refused.last().colour, kFieldRed);
    }

    m_form->Form_Activate();

    for (qsizetype i = 0; i < std::ssize(kReaders); ++i) {
        // The expected state is the one before the activation with the colour alone changed: the
        // cells stay blank and the texts, though no numbers, are not read again.
        FieldState expected = refused[i];
        expected.colour = kFieldWhite;
        QVERIFY2(stateOf(*m_form, kReaders[i]) == expected, kReaders[i].field);
    }
}

void EntryTest::esciEndsTheProgram()
{
    m_program->Show(*m_form);
    QVERIFY(velmora::test::esciEndsTheProgram(*m_program, *m_form, "Command1"));
}

void EntryTest::tabOrderStartsAtAvanti()
{
    m_program->Show(*m_form);
    QVERIFY(velmora::test::waitForActivation(m_form));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Command2"));

    QStringList visited;
    // Ten steps go once round the window: nine other stops and then AVANTI again, which shows that
    // the ring is closed. Both note panels are stops although they are read-only, so their text
    // can be reached by keyboard. A new widget that takes the Tab focus has to be added to the
    // list below.
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(visited, (QStringList{"Command1", "Text1", "Text2", "Text3", "Text6", "Text7", "Text8",
                                   "d", "OLE1", "Command2"}));
}

// The lines are compared character by character, so double blanks and blanks at the end of a line
// are part of the expected text.
void EntryTest::notePanels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("d, beside the ellipse")
        << "d"
        << "Arial" << QColor(255, 0, 0)
        << QStringList{"Se  BETA0 < 20 la curva risultante", "sarà data con punti molto distanti.",
                       "", "Gli ASSI non devono superare il ", "valore 45."};
    QTest::newRow("OLE1, beside the parabola")
        << "OLE1"
        << "Courier New" << QColor(0, 0, 255)
        << QStringList{"Se  BETA1 < 10 la curva risultante", "risulterà incompleta perché punti",
                       "della Parabola sono fuori campo.",   "",
                       "Per p negativo parabola aperta a",   "sinistra."};
}

void EntryTest::notePanels()
{
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(QColor, colour);
    QFETCH(QStringList, lines);
    auto* panel = m_form->findChild<velmora::NotePanel*>(name);
    QVERIFY(panel);

    QVERIFY(panel->isReadOnly());
    QCOMPARE(panel->toPlainText().split(QLatin1Char('\n')), lines);
    // Walks the runs of equal formatting within each paragraph, so that a single word in another
    // colour, font or size is caught. A blank line has no run and is passed over.
    for (QTextBlock block = panel->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            QCOMPARE(format.foreground().color(), colour);
            QCOMPARE(format.font().family(), family);
            QCOMPARE(format.font().pointSizeF(), 10.0);
        }
    // The panel's lines are the note's lines: none wraps, none is cut off.
    QCOMPARE(panel->document()->blockCount(), lines.size());
    // The count above is of paragraphs, this one of the lines a paragraph takes on the screen; a
    // paragraph too wide for the panel would have two or more.
    for (QTextBlock block = panel->document()->begin(); block.isValid(); block = block.next())
        QCOMPARE(block.layout()->lineCount(), 1);
    QVERIFY(panel->width() >= panel->documentSize().width());
    QVERIFY(panel->height() >= panel->documentSize().height());
}

void EntryTest::layoutShowsEveryCaptionWhole()
{
    // Restored, before it first opens maximised: the client area of the layout.
    const double dpi = m_form->logicalDpiX();
    // A twip is 1/1440 of an inch, so at 96 dots per inch 15 of them make a pixel and the size is
    // 707 by 483. The same horizontal resolution serves for both directions.
    QCOMPARE(m_form->size(),
             QSize(velmora::twipsToPixels(10605, dpi), velmora::twipsToPixels(7245, dpi)));
    m_program->Show(*m_form);
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    QVERIFY(m_form->isMaximized());
    QCOMPARE(m_form->palette().color(m_form->backgroundRole()), QColor(255, 255, 255));
    QVERIFY(m_form->autoFillBackground());

    auto* Label1 = m_form->findChild<velmora::Label*>(QStringLiteral("Label1"));
    QVERIFY(Label1);
    QCOMPARE(Label1->text(), QStringLiteral("IMPOSTARE I VALORI DELLE COSTANTI"));
    QCOMPARE(Label1->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(Label1->font().pointSizeF(), 13.5);
    QVERIFY(Label1->font().bold());
    QCOMPARE(Label1->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    // Ties a label to its frame as well as to its caption, since a label in the wrong frame would
    // still be found by name from the form. The blank before "Asse Maggiore" is part of the
    // caption.
    const struct {
        const char* label;
        const char* frame;
        const char* caption;
    } captions[] = {
        {"Label2", "Frame1", " Asse Maggiore"},  {"Label3", "Frame1", "Asse Minore"},
        {"Label7", "Frame1", "Valore di BETA0"}, {"Label5", "Frame2", "PARAMETRO = p"},
        {"Label8", "Frame2", "Valore di BETA1"}, {"Label9", "Frame2", "Valore di BETAn"},
    };
    QCOMPARE(m_form->findChild<QGroupBox*>(QStringLiteral("Frame1"))->title(),
             QStringLiteral("ELLISSE A"));
    QCOMPARE(m_form->findChild<QGroupBox*>(QStringLiteral("Frame2"))->title(),
             QStringLiteral("PARABOLA"));
    for (const auto& c : captions) {
        auto* label = m_form->findChild<velmora::Label*>(QString::fromLatin1(c.label));
        QVERIFY2(label, c.label);
        QCOMPARE(label->parentWidget()->objectName(), QString::fromLatin1(c.frame));
        QCOMPARE(label->text(), QString::fromLatin1(c.caption));
    }
    // Nothing is clipped: every caption's wrapped lines fit its box, and its widest word
    // fits the box's width.
    for (velmora::Label* label : m_form->findChildren<velmora::Label*>()) {
        // Asks how high the caption becomes when wrapped at the label's present width. The window
        // is maximised by now, so this concerns the layout as the user sees it.
        QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                 qPrintable(label->objectName()));
        // Wrapping breaks between words, so a single word wider than the box would be cut at the
        // side without adding to the height; the check above would miss it.
        for (const QString& word : label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            QVERIFY2(label->fontMetrics().horizontalAdvance(word) <= label->contentsRect().width(),
                     qPrintable(label->objectName()));
        // A label's geometry is given in its parent's coordinates, hence the comparison with the
        // parent's rect() and not with its geometry().
        QVERIFY2(label->parentWidget()->rect().contains(label->geometry()),
                 qPrintable(label->objectName()));
    }
    QCOMPARE(m_form->findChild<velmora::CommandButton*>(QStringLiteral("Command1"))->text(),
             QStringLiteral("ESCI"));
    QCOMPARE(m_form->findChild<velmora::CommandButton*>(QStringLiteral("Command2"))->text(),
             QStringLiteral("AVANTI"));
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(EntryTest)
#include "tst_entry.moc"
