// A lesson saved from the real plot window and opened again in another program: the same
// figure, pixel for pixel, the same history, walk and summary; and a bad file costs nothing.

#include "export_support.h"
#include "lesson/lesson_file.h"
#include "screen_reader/accessibility.h"
#include "shell/application.h"
#include "shell/form1.h"

#include <QDir>
#include <QTemporaryDir>

using namespace velmora;
using velmora::test::MessageRecorder;
using velmora::test::ProgramAtPlot;

namespace {

// The generated comparison goes through every field, the image by its pixels, so a field added
// here is compared at once in badFilesCostNothing; savedAndOpenedAgain names its fields one by one
// and needs a line for it.
struct Seen {
    QImage figure;
    QString history;
    QStringList summary;
    std::uint64_t walked;
    std::int16_t colour;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// The values fill Seen in the order its fields are declared, so the two must be changed together.
Seen seenIn(Program& program)
{
    Form4& form4 = program.form4();
    return {ProgramAtPlot::drawingOf(form4).surface().image(), form4.description().text(),
            form4.description().summarySentences(), form4.walkedTrack().dots(),
            program.values().Miocolor};
}

// The button is looked up by its object name and must exist, since the pointer is used unchecked.
// In these tests "Command4" adds a run with level lines and "Command2" clears and draws again.
void click(Form4& form4, const char* button)
{
    form4.findChild<CommandButton*>(QString::fromLatin1(button))->click();
}

// A second program, opened on the lesson from the command line's way in.
struct Reopened {
    Program program;
    explicit Reopened(const QString& fileName)
    {
        // The order matters: the first window must be active before the lesson is opened, and the
        // plot window is then awaited with the longer limit, because a run is drawn while it is
        // being activated.
        program.start();
        QVERIFY(test::waitForActivation(&program.form1()));
        program.openLesson(fileName);
        QVERIFY(test::waitForActivation(&program.form4(), test::kRunDrawnInsideWaitMs));
    }
};

} // namespace

class LessonOpenTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    // One folder for the whole class, so files outlast a single test; each test uses its own file
    // name.
    QTemporaryDir m_files;
private slots:
    void initTestCase();
    void savedAndOpenedAgain_data();
    void savedAndOpenedAgain();
    void openedFromThePlotItself();
    void anEditedOriginIsSavedAsDrawn();
    void badFilesCostNothing_data();
    void badFilesCostNothing();
};

void LessonOpenTest::initTestCase()
{
    QVERIFY(m_home.isValid() && m_files.isValid());
    // Set before the application is prepared, so that settings are looked for in the temporary
    // folder and the user's own neither affect the test nor are changed by it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
    setUpApplication(*qApp);
    installAccessibility();
}

void LessonOpenTest::savedAndOpenedAgain_data()
{
    QTest::addColumn<QString>("steps");
    // Commands after the first run: L a run with level lines, C a clear and run, O O' moved
    // and the plot cleared and drawn again.
    QTest::newRow("the defaults") << QString();
    // Two letters make three runs, since the plot already holds its first one.
    QTest::newRow("three runs, one with level lines") << QStringLiteral("LL");
    QTest::newRow("O' moved between runs") << QStringLiteral("LOL");
    QTest::newRow("a clear between runs") << QStringLiteral("LCL");
    QTest::newRow("the colours wrapping past 12") << QStringLiteral("LLLLLLLLLLLLLL");
}

void LessonOpenTest::savedAndOpenedAgain()
{
    QFETCH(QString, steps);
    const QString fileName = m_files.filePath(QStringLiteral("lezione.velmora"));
    Seen saved;
    {
        // The block destroys the first program before the second is started, so what the second
        // shows can come only from the file.
        ProgramAtPlot atPlot;
        Form4& form4 = atPlot.program.form4();
        for (const QChar step : steps) {
            if (step == u'O')
                form4.findChild<QLineEdit*>(QStringLiteral("Text1"))
                    ->setText(QStringLiteral("-12"));
            // Reached for every letter: O first types the new O' and then, like C, presses
            // "Command2", which reads it.
            click(form4, step == u'L' ? "Command4" : "Command2");
        }
        saved = seenIn(atPlot.program);
        QCOMPARE(saveLesson(form4.currentLesson(), fileName), QString());
    }
    Reopened reopened(fileName);
    const Seen opened = seenIn(reopened.program);
    // The parts are compared one by one so that a failure names the part; the figure goes through
    // QVERIFY, which prints no image.
    QVERIFY(opened.figure == saved.figure);
    QCOMPARE(opened.summary, saved.summary);
    QCOMPARE(opened.walked, saved.walked);
    QCOMPARE(opened.colour, saved.colour);
    QCOMPARE(opened.history, saved.history);
}

void LessonOpenTest::openedFromThePlotItself()
{
    const QString fileName = m_files.filePath(QStringLiteral("dal-grafico.velmora"));
    ProgramAtPlot atPlot;
    Form4& form4 = atPlot.program.form4();
    const Seen first = seenIn(atPlot.program);
    QCOMPARE(saveLesson(form4.currentLesson(), fileName), QString());
    // Two more runs change the figure and the history, so the checks below cannot pass if the
    // lesson is not drawn.
    click(form4, "Command4");
    click(form4, "Command4");
    // Ctrl+O on the plot that is already in front: no activation comes, and the lesson is
    // drawn at once.
    atPlot.program.openLesson(fileName);
    QCOMPARE(seenIn(atPlot.program).history, first.history);
    QVERIFY(seenIn(atPlot.program).figure == first.figure);
}

void LessonOpenTest::anEditedOriginIsSavedAsDrawn()
{
    const QString fileName = m_files.filePath(QStringLiteral("origine.velmora"));
    ProgramAtPlot atPlot;
    Form4& form4 = atPlot.program.form4();
    const Seen drawn = seenIn(atPlot.program);
    // Typed after the drawing and never read: the lesson keeps the O' the figure was drawn with.
    form4.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("3x"));
    // "3x" is not a number, yet the save succeeds: currentLesson goes by what was drawn, not by
    // what the box holds now.
    QCOMPARE(saveLesson(form4.currentLesson(), fileName), QString());
    Reopened reopened(fileName);
    QVERIFY(seenIn(reopened.program).figure == drawn.figure);
    // The box returns with "30", the text the figure was drawn from, and the unread "3x" is not in
    // the lesson.
    QCOMPARE(reopened.program.form4().findChild<QLineEdit*>(QStringLiteral("Text1"))->text(),
             QStringLiteral("30"));
}

void LessonOpenTest::badFilesCostNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("said");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("vuoto");
    QTest::newRow("not a lesson") << QByteArray("P5 3 3 255\n")
                                  << QStringLiteral("non è una lezione");
    QTest::newRow("truncated") << QByteArray("{\n  \"velmora-lesson\": {\"format\": \"1.")
                               << QStringLiteral("");
    // The content "dir" is a signal to the test, which then makes a directory under the file's
    // name instead of writing a file.
    QTest::newRow("a directory") << QByteArray("dir") << QStringLiteral("");
}

void LessonOpenTest::badFilesCostNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, said);
    ProgramAtPlot atPlot;
    Form4& form4 = atPlot.program.form4();
    // A run beyond the first gives the plot a state that a silent restart or redraw would not
    // reproduce.
    click(form4, "Command4");
    const Seen before = seenIn(atPlot.program);
    const QString typedBefore = atPlot.program.values().typed[3];
    QString fileName = m_files.filePath(QStringLiteral("cattiva.velmora"));
    QFile::remove(fileName);
    // An earlier row may have left a file or a directory under this name. QFile::remove does not
    // take away a directory, so both calls are needed.
    QDir(fileName).removeRecursively();
    if (content == "dir") {
        QVERIFY(QDir().mkpath(fileName));
    } else {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Has to exist before the lesson is opened, to catch the message the refusal brings.
    MessageRecorder messages;
    atPlot.program.openLesson(fileName);
    // Exactly one message; this also makes the front() calls below valid.
    QCOMPARE(messages.messages().size(), 1);
    QVERIFY2(messages.messages().front().contains(QStringLiteral("cattiva.velmora")),
             qPrintable(messages.messages().front()));
    QVERIFY2(messages.messages().front().contains(said), qPrintable(messages.messages().front()));
    // Figure, history, summary, walked dots and colour are all as before, so the file was refused
    // before anything on the plot was touched.
    QVERIFY(seenIn(atPlot.program) == before);
    QCOMPARE(atPlot.program.values().typed[3], typedBefore);
}

// Unlike the lesson file's own tests, these use real windows and need the full QApplication.
QTEST_MAIN(LessonOpenTest)
#include "tst_lesson_open.moc"
