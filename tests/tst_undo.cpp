// Undo and redo of the plot's drawing actions, through the real window: the figure, the
// colour index and the history exactly as before the undone action.

#include "export_support.h"

#include "screen_reader/accessibility.h"
#include "shell/application.h"
#include <QTemporaryDir>

#include <QAccessible>
#include <QAccessibleInterface>

using namespace velmora;
using velmora::test::ProgramAtPlot;

namespace {

struct Seen {
    QImage figure;
    std::int16_t colour;
    QString history;
    friend bool operator==(const Seen&, const Seen&) = default;
};

struct Plot : test::PlotWindow {
    Seen seen()
    {
        return {area.surface().image(), atPlot.program.values().Miocolor,
                form4.description().text()};
    }
};

} // namespace

class UndoTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
private slots:
    void initTestCase();
    void undoAndRedoEachAction();
    void aNewActionDropsTheRedo();
    void aFieldKeepsItsOwnUndo();
    void nothingToUndo();
    void anActivationThatDrawsNothingIsNoStep();
};

void UndoTest::undoAndRedoEachAction()
{
    Plot plot;
    std::vector<Seen> states{plot.seen()}; // the first run, from AVANTI
    plot.click("Command4");                // a run with level lines
    states.push_back(plot.seen());
    plot.click("Command2"); // cleared and drawn again
    states.push_back(plot.seen());
    plot.click("Command4");
    states.push_back(plot.seen());
    QVERIFY(states[1].figure != states[0].figure);
    QVERIFY(states[2].colour != states[1].colour);

    plot.keys(Qt::CTRL | Qt::Key_Z);
    QCOMPARE(plot.news(), QStringLiteral("Annullato: curva intermedia 2"));
    QVERIFY(plot.seen() == states[2]);
    plot.keys(Qt::CTRL | Qt::Key_Z);
    QCOMPARE(plot.news(), QStringLiteral("Annullato: curva intermedia 1"));
    QVERIFY(plot.seen() == states[1]);
    plot.keys(Qt::CTRL | Qt::Key_Z);
    QVERIFY(plot.seen() == states[0]);
    // Redone, one by one, with Ctrl+Y and Ctrl+Shift+Z.
    plot.keys(Qt::CTRL | Qt::Key_Y);
    QCOMPARE(plot.news(), QStringLiteral("Ripetuto: curva intermedia 2"));
    QVERIFY(plot.seen() == states[1]);
    plot.keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    QVERIFY(plot.seen() == states[2]);
    plot.keys(Qt::CTRL | Qt::Key_Y);
    QVERIFY(plot.seen() == states[3]);
    // Back to the first run: the walk is on it, and the next run takes the colour it took.
    for (int i = 0; i < 3; ++i)
        plot.keys(Qt::CTRL | Qt::Key_Z);
    QCOMPARE(plot.form4.walkedTrack().dots(), 171ull);
    plot.click("Command4");
    QVERIFY(plot.seen() == states[1]);
}

void UndoTest::aNewActionDropsTheRedo()
{
    Plot plot;
    plot.click("Command4");
    plot.keys(Qt::CTRL | Qt::Key_Z);
    plot.click("Command2");
    const Seen afterClear = plot.seen();
    plot.keys(Qt::CTRL | Qt::Key_Y);
    QCOMPARE(plot.news(), QStringLiteral("niente da ripetere"));
    QVERIFY(plot.seen() == afterClear);
}

void UndoTest::aFieldKeepsItsOwnUndo()
{
    Plot plot;
    plot.click("Command4");
    const Seen drawn = plot.seen();
    auto* field = plot.form4.findChild<QLineEdit*>(QStringLiteral("Text1"));
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("45"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field->text(), QStringLiteral("30"));
    QVERIFY(plot.seen() == drawn);
}

void UndoTest::nothingToUndo()
{
    Plot plot;
    plot.keys(Qt::CTRL | Qt::Key_Z);
    plot.keys(Qt::CTRL | Qt::Key_Z);
    QCOMPARE(plot.news(), QStringLiteral("niente da annullare"));
}

void UndoTest::initTestCase()
{
    // The program's settings in a folder of the test's, never the user's.
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
    setUpApplication(*qApp);
    installAccessibility();
}

void UndoTest::anActivationThatDrawsNothingIsNoStep()
{
    Plot plot;
    const Seen first = plot.seen();
    plot.click("Command4");
    plot.keys(Qt::CTRL | Qt::Key_Z);
    QVERIFY(plot.seen() == first);
    // O' refused: the activation stops at its message and draws nothing.
    velmora::test::MessageRecorder messages;
    plot.form4.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("x"));
    plot.form4.Form_Activate();
    QCOMPARE(messages.messages().size(), 1);
    plot.form4.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("30"));
    // The next undo takes back the first run, not the activation that drew nothing.
    plot.keys(Qt::CTRL | Qt::Key_Z);
    QCOMPARE(plot.news(), QStringLiteral("Annullato: curva intermedia 1"));
    QVERIFY(plot.seen().figure != first.figure);
    QCOMPARE(plot.form4.walkedTrack().dots(), 0ull);
}

QTEST_MAIN(UndoTest)
#include "tst_undo.moc"
