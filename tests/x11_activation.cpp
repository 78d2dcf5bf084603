// The activation rule in a real X server with a window manager, where the toolkit reports
// activations that the offscreen platform never produces: a message box closing over its
// window, the user coming back from another application, a window closed by its frame.
#include "app/program.h"
#include "export/figure_menu.h"
#include "messages/message_box.h"
#include "screen_reader/announcer.h"
#include "shell/application.h"
#include "shell/form_window.h"
#include "surface/drawing_area.h"

#include "support.h"
#include <QAbstractButton>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>

using namespace velmora;

namespace {

using test::CountingWindow;

// What the user does with the window manager: activate a window by clicking it or from
// the list of windows, close it.
void xdotool(const QStringList& arguments)
{
    QProcess::execute(QStringLiteral("xdotool"), arguments);
}

void userActivates(const QWidget& window)
{
    xdotool({QStringLiteral("windowactivate"), QString::number(window.winId())});
}

bool becomesActive(const QWidget& window)
{
    return QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 5000);
}

// Lets the event loop run long enough for a late activation to have arrived.
void settle()
{
    QTest::qWait(400);
}

} // namespace

class ActivationX11Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void showAndSwitchingByHandRunTheHandler();
    void closingMessageBoxRunsNothing();
    void comingBackFromAnotherApplicationRunsNothing();
    void closingAWindowActivatesTheOneBeneath();
    void closingTheDrawingsDialogsRunsNothing_data();
    void closingTheDrawingsDialogsRunsNothing();
};

void ActivationX11Test::initTestCase()
{
    setUpApplication(*qApp);
    QVERIFY2(QGuiApplication::platformName() == QStringLiteral("xcb"),
             "run this test in an X session");
}

void ActivationX11Test::showAndSwitchingByHandRunTheHandler()
{
    Program program;
    CountingWindow a(program, QStringLiteral("A"));
    CountingWindow b(program, QStringLiteral("B"));
    program.Show(a);
    QVERIFY(becomesActive(a));
    QCOMPARE(a.activations, 1);

    program.Show(b);
    QVERIFY(becomesActive(b));
    QCOMPARE(b.activations, 1);

    userActivates(a);
    QVERIFY(becomesActive(a));
    settle();
    QCOMPARE(a.activations, 2);
    QCOMPARE(b.activations, 1);
}

void ActivationX11Test::closingMessageBoxRunsNothing()
{
    Program program;
    CountingWindow a(program, QStringLiteral("A"));
    program.Show(a);
    QVERIFY(becomesActive(a));
    QCOMPARE(a.activations, 1);

    // The real message box, answered once it is on the screen and active.
    bool boxWasActive = false;
    QTimer answer;
    answer.setInterval(50);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && QApplication::activeWindow() == box) {
            boxWasActive = true;
            QCOMPARE(box->windowTitle(), QString::fromUtf16(kApplicationTitle));
            box->button(QMessageBox::Ok)->click();
        }
    });
    answer.start();
    MsgBox(QStringLiteral("Impostare la risoluzione SCHERMO"));
    answer.stop();
    QVERIFY(boxWasActive);
    QVERIFY(becomesActive(a));
    settle();
    QCOMPARE(a.activations, 1);
}

void ActivationX11Test::comingBackFromAnotherApplicationRunsNothing()
{
    Program program;
    CountingWindow a(program, QStringLiteral("A"));
    program.Show(a);
    QVERIFY(becomesActive(a));

    QProcess other;
    other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--other-application")});
    QVERIFY(other.waitForStarted());
    QVERIFY2(QTest::qWaitFor([] { return QApplication::activeWindow() == nullptr; }, 5000),
             "the other application's window did not take the focus");

    userActivates(a);
    QVERIFY(becomesActive(a));
    settle();
    QCOMPARE(a.activations, 1);
    other.kill();
    other.waitForFinished();
}

void ActivationX11Test::closingAWindowActivatesTheOneBeneath()
{
    Program program;
    CountingWindow a(program, QStringLiteral("A"));
    CountingWindow b(program, QStringLiteral("B"));
    program.Show(a);
    QVERIFY(becomesActive(a));
    program.Show(b);
    QVERIFY(becomesActive(b));

    // The window manager's close command (the close box, or its key) asks the window to close.
    // On a loaded machine the window manager may not have taken the focus over when the key
    // comes, and lets it go by: the key again, as a user would press it again.
    bool closed = false;
    for (int attempt = 0; attempt < 3 && !closed; ++attempt) {
        xdotool({QStringLiteral("key"), QStringLiteral("--window"), QString::number(b.winId()),
                 QStringLiteral("alt+F4")});
        closed = QTest::qWaitFor([&] { return !b.isVisible(); }, 3000);
    }
    QVERIFY(closed);
    // The close box hides the window and keeps it for a later Show.
    QVERIFY(becomesActive(a));
    settle();
    QCOMPARE(a.activations, 2);
    program.Show(b);
    QVERIFY(becomesActive(b));
    QCOMPARE(b.activations, 2);
}

void ActivationX11Test::closingTheDrawingsDialogsRunsNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Salva immagine...") << QStringLiteral("save");
    QTest::newRow("Stampa...") << QStringLiteral("print");
}

void ActivationX11Test::closingTheDrawingsDialogsRunsNothing()
{
    // The toolkit's file and print dialogs over a window's drawing, given up once they are
    // on the screen and active: the window becomes active again, runs nothing and tells
    // nothing.
    QFETCH(QString, command);
    Program program;
    CountingWindow a(program, QStringLiteral("A"));
    auto* area = new DrawingArea(&a);
    Announcer announcer(&a);
    auto* menu = new FigureMenu(
        area, program.activation(), announcer,
        {QStringLiteral("Disegno"), [] { return QStringLiteral("disegno"); },
         [] { return [](VectorSink&, const ZoomView&, const KeepDrawing&) { return true; }; }});
    program.Show(a);
    QVERIFY(becomesActive(a));
    QCOMPARE(a.activations, 1);

    bool dialogWasActive = false;
    QTimer answer;
    answer.setInterval(50);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && QApplication::activeWindow() == dialog) {
            dialogWasActive = true;
            dialog->reject();
        }
    });
    answer.start();
    (command == QLatin1String("save") ? menu->saveAction() : menu->printAction())->trigger();
    answer.stop();
    QVERIFY(dialogWasActive);
    QVERIFY(becomesActive(a));
    settle();
    QCOMPARE(a.activations, 1);
    QCOMPARE(announcer.lastAnnouncement(), QString());
}

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (QCoreApplication::arguments().contains(QStringLiteral("--other-application"))) {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Another application"));
        window.resize(200, 100);
        window.show();
        return QApplication::exec();
    }
    application.setQuitOnLastWindowClosed(false);
    ActivationX11Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "x11_activation.moc"
