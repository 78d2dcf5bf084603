// The shell: windows created once and shown by Show, the activation rule on the offscreen
// platform, the title page's layout, End, and the controls every window builds on.
#include "app/program.h"
#include "calibration/form2.h"
#include "shell/application.h"
#include "shell/command_button.h"
#include "shell/form1.h"
#include "shell/label.h"
#include "shell/note_panel.h"
#include "shell/twips.h"

#include "support.h"

#include <QApplication>
#include <QTest>

using namespace velmora;

namespace {

using test::CountingWindow;

void activate(QWidget& window)
{
    window.show();
    window.raise();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

} // namespace

class ShellTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void twipsAtTheScreensResolution_data();
    void twipsAtTheScreensResolution();
    void activationRule();
    void activationOfTheRememberedWindowRunsNothing();
    void noHandlerRunsAfterEnd();
    void maximisedWindowActivatedAtTheScreensSize_data();
    void maximisedWindowActivatedAtTheScreensSize();
    void maximisedWindowLeftBeforeItsSizeCameIsActivatedAllTheSame();
    void titlePageLayout();
    void avantiShowsOneCalibrationWindow();
    void endHidesEveryWindow();
    void buttonValueIsTrueOnlyInItsHandler();
    void longCaptionsWrapInTheirButton();
    void labelGrowsToItsText();
};

void ShellTest::initTestCase()
{
    setUpApplication(*qApp);
}

void ShellTest::twipsAtTheScreensResolution_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("pixels");
    QTest::newRow("title page width at 96") << 11670 << 96.0 << 778;
    QTest::newRow("title page height at 96") << 8565 << 96.0 << 571;
    QTest::newRow("one pixel") << 15 << 96.0 << 1;
    QTest::newRow("at 144") << 1440 << 144.0 << 144;
    QTest::newRow("rounds to nearest") << 1695 << 96.0 << 113;
}

void ShellTest::twipsAtTheScreensResolution()
{
    QFETCH(int, twips);
    QFETCH(double, dpi);
    QFETCH(int, pixels);
    QCOMPARE(twipsToPixels(twips, dpi), pixels);
}

void ShellTest::activationRule()
{
    Program program;
    CountingWindow a(program, QStringLiteral("A"));
    CountingWindow b(program, QStringLiteral("B"));

    activate(a); // first shown
    QCOMPARE(a.activations, 1);
    program.Show(b); // Show of another window while A is active
    QVERIFY(test::waitForActivation(&b));
    QCOMPARE(b.activations, 1);
    activate(a); // the user switches back by hand
    QCOMPARE(a.activations, 2);
    QCOMPARE(b.activations, 1);
}

void ShellTest::activationOfTheRememberedWindowRunsNothing()
{
    // A message box that A showed closes, or the user comes back to A from another
    // application: A is activated again with no other of the program's windows between.
    Program program;
    CountingWindow a(program, QStringLiteral("A"));
    activate(a);
    QCOMPARE(a.activations, 1);
    program.activation().windowActivated(a);
    program.activation().windowActivated(a);
    QCOMPARE(a.activations, 1);
    QCOMPARE(program.activation().lastActive(), &a);
}

void ShellTest::noHandlerRunsAfterEnd()
{
    Program program;
    CountingWindow a(program, QStringLiteral("A"));
    CountingWindow b(program, QStringLiteral("B"));
    activate(a);
    program.End();
    QVERIFY(program.ended());
    program.activation().windowActivated(b);
    QCOMPARE(b.activations, 0);
}

void ShellTest::maximisedWindowActivatedAtTheScreensSize_data()
{
    QTest::addColumn<bool>("shownAtTheScreensSize");
    // The usual case: shown small, the maximised size comes as a resize.
    QTest::newRow("the screen's size comes later") << false;
    // No resize ever comes: the handler runs all the same, after a moment.
    QTest::newRow("already of the screen's size") << true;
}

void ShellTest::maximisedWindowActivatedAtTheScreensSize()
{
    // Here the window system activates a window before it gives it the screen's size, as a
    // slow window manager does now and then: the handler, which draws for the window's
    // size, waits for it.
    QFETCH(bool, shownAtTheScreensSize);
    QWidget probe;
    probe.resize(300, 200);
    probe.showMaximized();
    QVERIFY(QTest::qWaitFor([&] { return probe.size() != QSize(300, 200); }));
    const QSize maximised = probe.size();
    probe.hide();

    test::StandAloneNavigation navigation;
    struct SizedWindow : CountingWindow {
        using CountingWindow::CountingWindow;
        void Form_Activate() override
        {
            CountingWindow::Form_Activate();
            sizeAtActivation = size();
        }
        QSize sizeAtActivation;
    } window(navigation, QStringLiteral("A"), FormWindow::Opens::Maximised);
    if (shownAtTheScreensSize)
        window.resize(maximised);
    window.showMaximized();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(QTest::qWaitFor([&] { return window.activations > 0; }));
    QCOMPARE(window.activations, 1);
    QCOMPARE(window.sizeAtActivation, maximised);
    // Closed and shown again, it has the screen's size already: nothing to wait for.
    window.hide();
    window.showMaximized();
    QVERIFY(!window.awaitsOpeningSize());
}

void ShellTest::maximisedWindowLeftBeforeItsSizeCameIsActivatedAllTheSame()
{
    // A is active and waits for its size when B comes up: the rule hears of A before B, as
    // without the wait. Dropped, A's activation left the rule remembering an older window,
    // and coming back to that one ran nothing.
    test::StandAloneNavigation navigation;
    CountingWindow a(navigation, QStringLiteral("A"), FormWindow::Opens::Maximised);
    CountingWindow b(navigation, QStringLiteral("B"), FormWindow::Opens::Maximised);
    a.showMaximized();
    a.activateWindow();
    b.showMaximized();
    b.activateWindow();
    QVERIFY(test::waitForActivation(&b));
    QVERIFY(QTest::qWaitFor([&] { return !a.awaitsOpeningSize(); }));
    QCOMPARE(a.activations, 1);
    QCOMPARE(b.activations, 1);
    QCOMPARE(navigation.tracker.lastActive(), &b);
}

void ShellTest::titlePageLayout()
{
    Program program;
    program.start();
    Form1& form1 = program.form1();
    QVERIFY(QTest::qWaitForWindowExposed(&form1));
    QCOMPARE(form1.windowTitle(), QStringLiteral("Form1"));
    QCOMPARE(form1.size(), QSize(778, 571));
    QVERIFY(!form1.isMaximized());
    QVERIFY(!program.hasForm2());

    auto* note = form1.findChild<NotePanel*>();
    QVERIFY(note);
    QCOMPARE(note->geometry(), QRect(38, 14, 633, 409));
    QVERIFY(note->isReadOnly());
    QCOMPARE(note->toPlainText(), QStringLiteral("\n\nAllegato al capitolo “VELMORA”\n\n"
                                                 "Esempio dell’ applicazione dei concetti di "
                                                 "Bezier ad\nuna Ellise e una Parabola."));
    QCOMPARE(QFontInfo(note->document()->defaultFont()).family(),
             QStringLiteral("Liberation Mono"));
    QCOMPARE(note->document()->defaultFont().pointSizeF(), 12.0);
    // Every line fits the panel: nothing is cut off on the right or below.
    QVERIFY(note->documentSize().width() <= note->width());
    QVERIFY(note->documentSize().height() <= note->height());

    auto* avanti = form1.findChild<CommandButton*>();
    QVERIFY(avanti);
    QCOMPARE(avanti->text(), QStringLiteral("AVANTI"));
    QCOMPARE(avanti->geometry(), QRect(240, 376, 193, 57));
    QVERIFY(avanti->hasFocus());
    // The button overlaps the panel and stays above it.
    QCOMPARE(form1.childAt(avanti->geometry().center()), avanti);
}

void ShellTest::avantiShowsOneCalibrationWindow()
{
    Program program;
    program.start();
    QVERIFY(test::waitForActivation(&program.form1()));
    program.form1().Command1_Click();
    QVERIFY(program.hasForm2());
    Form2* form2 = &program.form2();
    QVERIFY(test::waitForActivation(form2));
    QVERIFY(form2->isMaximized());
    QCOMPARE(form2->windowTitle(), QStringLiteral("Form2"));
    QVERIFY(program.form1().isVisible());

    activate(program.form1());
    program.form1().Command1_Click();
    QVERIFY(test::waitForActivation(form2));
    QCOMPARE(&program.form2(), form2);
    QCOMPARE(program.activation().lastActive(), form2);
}

void ShellTest::endHidesEveryWindow()
{
    Program program;
    program.start();
    program.form1().Command1_Click();
    QVERIFY(QTest::qWaitForWindowExposed(&program.form2()));
    program.End();
    QVERIFY(program.ended());
    QVERIFY(!program.form1().isVisible());
    QVERIFY(!program.form2().isVisible());
}

void ShellTest::buttonValueIsTrueOnlyInItsHandler()
{
    QWidget window;
    CommandButton button(QStringLiteral("Traccia linee di LIVELLO"), &window);
    CommandButton other(QStringLiteral("ESCI"), &window);
    QList<bool> seen;
    button.onClick([&] { seen << button.Value() << other.Value(); });
    other.onClick([&] { seen << button.Value(); });
    QVERIFY(!button.Value());
    button.click();
    other.click();
    QCOMPARE(seen, (QList<bool>{true, false, false}));
    QVERIFY(!button.Value());
}

void ShellTest::longCaptionsWrapInTheirButton()
{
    QWidget window;
    window.resize(600, 200);
    CommandButton button(QStringLiteral("Traccia linee di LIVELLO"), &window);
    button.setGeometry(0, 0, 60, 41);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage image = button.grab().toImage();
    // Ink on more than one text line: the caption wrapped instead of running off.
    int inkedRows = 0;
    for (int y = 4; y < image.height() - 4; ++y)
        for (int x = 4; x < image.width() - 4; ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                ++inkedRows;
                break;
            }
    QVERIFY2(inkedRows > QFontMetrics(button.font()).height(),
             qPrintable(QString::number(inkedRows)));
}

void ShellTest::labelGrowsToItsText()
{
    QWidget window;
    Label label(QStringLiteral("Per calibrare l' impostazione corretta della risoluzione"),
                &window);
    label.setGeometry(0, 0, 80, 10);
    label.fitToText();
    QCOMPARE(label.width(), 80);
    QVERIFY(label.height() >= label.heightForWidth(80));
    QVERIFY(label.height() > 2 * QFontMetrics(label.font()).height());
}

QTEST_MAIN(ShellTest)
#include "tst_shell.moc"
