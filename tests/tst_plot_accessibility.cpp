// What a student who cannot see the plot window hears of it: the drawing is a graphic named
// "Grafico" whose short description names its latest drawing and its keys, each command
// tells in a sentence what it drew, D tells the whole history and S, a sentence at a time,
// the shape of the curves and where they meet; the keys of the focused drawing walk the last
// blend run, the ellipse or the parabola dot by dot, in brief or full words, with cues of its
// course and a ring for those watching that is never part of the drawing.
#include "app/program.h"
#include "calibration/form2.h"
#include "entry/form3.h"
#include "plot/form4.h"
#include "plot_support.h"
#include "screen_reader/accessibility.h"
#include "shell/application.h"
#include "shell/command_button.h"
#include "support.h"
#include "surface/drawing_area.h"
#include "words_support.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <vector>

using namespace velmora;

Q_DECLARE_METATYPE(std::vector<Qt::Key>)
Q_DECLARE_METATYPE(std::vector<QKeyCombination>)

namespace {

QAccessibleInterface* accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The program on its way to the plot window, heard as a screen reader hears it.
class HeardPlot : public test::CalibratedProgram {
public:
    // One step of a row: "AVANTI", "RIPRENDI", "LIVELLO", "CANCELLA", or Form.Field=text.
    void run(const QString& step)
    {
        if (step == QLatin1String("AVANTI")) {
            program.form3().Command2_Click();
            QVERIFY(test::waitForActivation(&form4()));
        } else if (step == QLatin1String("RIPRENDI")) {
            click("Command1");
            QVERIFY(test::waitForActivation(&program.form3()));
        } else if (step == QLatin1String("LIVELLO")) {
            click("Command4");
        } else if (step == QLatin1String("CANCELLA")) {
            click("Command2");
        } else {
            const QStringList place = step.split(QLatin1Char('='));
            const QStringList where = place[0].split(QLatin1Char('.'));
            QWidget& window = where[0] == QLatin1String("Form3")
                                  ? static_cast<QWidget&>(program.form3())
                                  : static_cast<QWidget&>(form4());
            window.findChild<QLineEdit*>(where[1])->setText(place[1]);
        }
    }

    void click(const char* button)
    {
        form4().findChild<CommandButton*>(QString::fromLatin1(button))->click();
    }

    QString description() { return accessible(drawing())->text(QAccessible::Description); }
    // What the focused drawing says after these keys.
    QString heard(const std::vector<QKeyCombination>& keys)
    {
        drawing()->setFocus();
        for (const QKeyCombination key : keys)
            QTest::keyClick(drawing(), key.key(), key.keyboardModifiers());
        return news();
    }
    // The last thing the plot window told, as a screen reader reads it.
    QString news()
    {
        return accessible(form4().findChild<QWidget*>(QStringLiteral("Announcement")))
            ->text(QAccessible::Name);
    }
};

// The level of the walk's words, as the program keeps it between runs: "breve", "completo",
// or none (the brief words).
void keepWording(const QString& level)
{
    QSettings settings(QStringLiteral("velmora"), QStringLiteral("velmora"));
    if (level.isEmpty())
        settings.remove(QStringLiteral("walk/words"));
    else
        settings.setValue(QStringLiteral("walk/words"), level);
}

using velmora::test::repeatedPhrase;

const QString kDefaults =
    QStringLiteral("Ellisse in nero con semiassi 15 e 10. Parabola in nero con parametro p 10 e "
                   "fuoco O' in x 30, y 20. Curva intermedia 1 in verde: 171 punti, senza linee "
                   "di livello.");
const QString kKeys = QStringLiteral(", frecce per esplorare, S riassunto, V livello.");
const QString kSummaryKey = QStringLiteral(" S per il riassunto.");

// The surface's image and what the drawing area shows, pixel for pixel.
QImage shown(DrawingArea* area)
{
    return area->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
QImage drawn(DrawingArea* area)
{
    return area->surface().image().convertToFormat(QImage::Format_RGB32);
}
// Inside the frame that a focused drawing shows along its edge, three pixels across.
QImage insideFrame(const QImage& image)
{
    return image.copy(image.rect().adjusted(3, 3, -3, -3));
}

} // namespace

class PlotAccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void drawingIsANamedGraphicAfterTheFields();
    void description_data();
    void description();
    void walk_data();
    void walk();
    void drawingKeys_data();
    void drawingKeys();
    void wording_data();
    void wording();
    void wordingIsKept();
    void summary_data();
    void summary();
    void summaryStartsAgainWithANewDrawing();
    void walkWithoutDots();
    void ringFollowsTheWalkedCurve();
    void ringIsNeverPartOfTheDrawing();

private:
    QTemporaryDir m_home;
};

void PlotAccessibilityTest::initTestCase()
{
    // The program's settings in a folder of the test's, never the user's.
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
    setUpApplication(*qApp);
    installAccessibility();
}

void PlotAccessibilityTest::init()
{
    keepWording({});
}

void PlotAccessibilityTest::drawingIsANamedGraphicAfterTheFields()
{
    HeardPlot fixture;
    QAccessibleInterface* drawing = accessible(fixture.drawing());
    QCOMPARE(drawing->role(), QAccessible::Graphic);
    QCOMPARE(drawing->text(QAccessible::Name), QStringLiteral("Grafico"));
    QVERIFY(drawing->state().focusable);
    QCOMPARE(drawing->text(QAccessible::Description), QStringLiteral("Nessuna curva disegnata."));
    QCOMPARE(fixture.drawing()->focusPolicy(), Qt::StrongFocus);
    // Tab from the last field reaches it, and on from it the first button again.
    fixture.run(QStringLiteral("AVANTI"));
    QWidget* Text2 = fixture.form4().findChild<QWidget*>(QStringLiteral("Text2"));
    Text2->setFocus();
    QTest::keyClick(Text2, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), fixture.drawing());
    QTest::keyClick(fixture.drawing(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Command3"));

    // The news is a notification in a status bar, never on the screen.
    QAccessibleInterface* notice =
        accessible(fixture.form4().findChild<QWidget*>(QStringLiteral("Announcement")));
    QCOMPARE(notice->role(), QAccessible::Notification);
    QCOMPARE(notice->parent()->role(), QAccessible::StatusBar);
    QVERIFY(!fixture.form4().findChild<QWidget*>(QStringLiteral("AnnouncementBar"))->isVisible());
}

void PlotAccessibilityTest::description_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("history"); // on D
    QTest::addColumn<QString>("brief");   // as the drawing gets the focus
    QTest::addColumn<QString>("news");

    QTest::newRow("the default constants")
        << QStringList{"AVANTI"} << kDefaults << "Curva intermedia 1" + kKeys
        << "Curva intermedia 1 in verde, 171 punti, senza linee di livello." + kSummaryKey;
    const QString second =
        QStringLiteral("Ellisse in blu scuro con semiassi 15 e 10. Parabola in blu scuro con "
                       "parametro p 10 e fuoco O' in x 30, y 20. Curva intermedia 2 in verde "
                       "acqua: 21 punti, senza linee di livello.");
    QTest::newRow("a second run, BETA0 20")
        << QStringList{"AVANTI", "RIPRENDI", "Form3.Text6=20", "AVANTI"}
        << kDefaults + QLatin1Char(' ') + second << "Curva intermedia 2" + kKeys
        << "Curva intermedia 2 in verde acqua, 21 punti, senza linee di livello." + kSummaryKey;
    const QString levelLines = QStringLiteral(
        "Curva intermedia 2 in verde acqua: 171 punti, 34 linee di livello in rosso scuro.");
    QTest::newRow("level lines") << QStringList{"AVANTI", "LIVELLO"}
                                 << kDefaults + QLatin1Char(' ') + levelLines
                                 << "Curva intermedia 2" + kKeys
                                 << "Curva intermedia 2 in verde acqua, 171 punti, 34 linee di "
                                    "livello in rosso scuro." +
                                        kSummaryKey;
    const QString afterClear = QStringLiteral(
        "Ellisse in verde con semiassi 15 e 10. Parabola in verde con parametro p 10 e fuoco O' "
        "in x 30, y 20. Curva intermedia 1 in rosso scuro: 171 punti, senza linee di livello.");
    QTest::newRow("a clear") << QStringList{"AVANTI", "LIVELLO", "CANCELLA"}
                             << "Grafico cancellato. " + afterClear << "Curva intermedia 1" + kKeys
                             << "Grafico cancellato. Curva intermedia 1 in rosso scuro, 171 punti, "
                                "senza linee di livello." +
                                    kSummaryKey;
    QTest::newRow("a clear with a refused O'")
        << QStringList{"AVANTI", "Form4.Text1=abc", "CANCELLA"}
        << "Grafico cancellato. Nessuna curva disegnata."
        << "Grafico cancellato. Nessuna curva disegnata."
        << "Grafico cancellato.";
    const QString noDot =
        QStringLiteral("Ellisse in nero con semiassi 15 e 10. Parabola in nero con parametro p 10 "
                       "e fuoco O' in x 30, y 20. Curva intermedia 1 in verde: nessun punto, senza "
                       "linee di livello.");
    QTest::newRow("a run that draws no dot")
        << QStringList{"Form3.Text7=0", "Form3.Text8=0", "AVANTI"} << noDot
        << "Curva intermedia 1" + kKeys
        << "Curva intermedia 1 in verde, nessun punto, senza linee di livello." + kSummaryKey;
    const QString decimal = QStringLiteral(
        "Ellisse in nero con semiassi 12,5 e 10. Parabola in nero con parametro p -2,25 e fuoco "
        "O' in x 30, y 20. Curva intermedia 1 in verde: 1 punto, senza linee di livello.");
    QTest::newRow("decimal constants")
        << QStringList{"Form3.Text1=12.5", "Form3.Text3=-2.25", "Form3.Text6=0.5", "AVANTI"}
        << decimal << "Curva intermedia 1" + kKeys
        << "Curva intermedia 1 in verde, 1 punto, senza linee di livello." + kSummaryKey;
    // The ellipse of the first drawing is still on the plot: where the new one meets it is
    // news.
    const QString wide = QStringLiteral(
        "Ellisse in blu scuro con semiassi 25 e 8. Parabola in blu scuro con parametro p 10 e "
        "fuoco O' in x 30, y 20. Curva intermedia 2 in verde acqua: 171 punti, senza linee di "
        "livello.");
    QTest::newRow("two ellipses, 15 x 10 and 25 x 8")
        << QStringList{"AVANTI", "RIPRENDI", "Form3.Text1=25", "Form3.Text2=8", "AVANTI"}
        << kDefaults + QLatin1Char(' ') + wide << "Curva intermedia 2" + kKeys
        << "Curva intermedia 2 in verde acqua, 171 punti, senza linee di livello." + kSummaryKey;
}

void PlotAccessibilityTest::description()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, history);
    QFETCH(QString, brief);
    QFETCH(QString, news);
    HeardPlot fixture;
    for (const QString& step : steps)
        fixture.run(step);
    QCOMPARE(fixture.news(), news);
    QCOMPARE(fixture.description(), brief);
    // Each is heard at once, a phrase once.
    QVERIFY2(repeatedPhrase(news).isEmpty(), qPrintable(news));
    QVERIFY2(repeatedPhrase(brief).isEmpty(), qPrintable(brief));
    // The drawing's whole history is on D, and a saved file carries it.
    QCOMPARE(fixture.drawing()->description(), history);
    QCOMPARE(fixture.heard({Qt::Key_D}), history);
}

void PlotAccessibilityTest::walk_data()
{
    QTest::addColumn<std::vector<Qt::Key>>("keys");
    QTest::addColumn<QString>("heard");
    QTest::addColumn<QPointF>("ring");

    // The blend points of the default constants, in plot units from the centre (75, 56.25)
    // with y upwards; the ring stands at the drawing position of the point.
    const QString first =
        QStringLiteral("passo 1 di 171, ellisse a 0 gradi, parabola a 75,0 gradi, peso seno di 0,5 "
                       "gradi, 0,01, x 15,2, y 0,3, primo punto");
    const QPointF firstRing(90.17086, 55.94479);
    QTest::newRow("right from the start") << std::vector{Qt::Key_Right} << first << firstRing;
    QTest::newRow("left from the start") << std::vector{Qt::Key_Left} << first << firstRing;
    QTest::newRow("right three times")
        << std::vector{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}
        << "passo 3 di 171, ellisse a 2 gradi, parabola a 77,1 gradi, peso seno di 1,6 gradi, "
           "0,03, x 15,5, y 1,2, sale verso destra"
        << QPointF(90.48685, 55.00827);
    QTest::newRow("page down from the start")
        << std::vector{Qt::Key_PageDown}
        << "passo 10 di 171, ellisse a 9 gradi, parabola a 84,3 gradi, peso seno di 5,3 gradi, "
           "0,09, x 16,3, y 4,3, sale verso destra"
        << QPointF(91.31883, 51.96463);
    const QString last =
        QStringLiteral("passo 171 di 171, ellisse a 170 gradi, parabola a 250,0 gradi, peso seno "
                       "di 90,5 gradi, 1,00, x 27,4, y 13,0, scende verso destra, "
                       "ultimo punto");
    const QPointF lastRing(102.44965, 43.25256);
    QTest::newRow("end") << std::vector{Qt::Key_End} << last << lastRing;
    QTest::newRow("right past the end stays on it")
        << std::vector{Qt::Key_End, Qt::Key_Right} << last << lastRing;
    QTest::newRow("end then page up")
        << std::vector{Qt::Key_End, Qt::Key_PageUp}
        << "passo 161 di 171, ellisse a 160 gradi, parabola a 239,7 gradi, peso seno di 85,2 "
           "gradi, 1,00, x 26,5, y 14,2, scende verso destra"
        << QPointF(101.50620, 42.02679);
    QTest::newRow("home after end") << std::vector{Qt::Key_End, Qt::Key_Home} << first << firstRing;
    // The first steps are three and a half times the median step: the curve runs faster by
    // the ellipse, it does not break.
    QTest::newRow("right twice: no jump where the steps are longer")
        << std::vector{Qt::Key_Right, Qt::Key_Right}
        << "passo 2 di 171, ellisse a 1 gradi, parabola a 76,0 gradi, peso seno di 1,1 gradi, "
           "0,02, x 15,3, y 0,8, sale verso destra"
        << QPointF(90.33376, 55.47273);
}

void PlotAccessibilityTest::walk()
{
    QFETCH(std::vector<Qt::Key>, keys);
    QFETCH(QString, heard);
    QFETCH(QPointF, ring);
    keepWording(QStringLiteral("completo"));
    HeardPlot fixture;
    fixture.run(QStringLiteral("AVANTI"));
    DrawingArea* drawing = fixture.drawing();
    drawing->setFocus();
    QVERIFY(drawing->hasFocus());
    for (Qt::Key key : keys)
        QTest::keyClick(drawing, key);
    QCOMPARE(fixture.news(), heard);
    QVERIFY(drawing->marker());
    QVERIFY(std::abs(drawing->marker()->x() - ring.x()) < 1e-4);
    QVERIFY(std::abs(drawing->marker()->y() - ring.y()) < 1e-4);
    // With a modifier a letter is the window's: Alt+D tells nothing.
    QTest::keyClick(drawing, Qt::Key_D, Qt::AltModifier);
    QCOMPARE(fixture.news(), heard);
    // The walk does not change what the drawing describes.
    QCOMPARE(fixture.description(), "Curva intermedia 1" + kKeys);
}

void PlotAccessibilityTest::drawingKeys_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<std::vector<QKeyCombination>>("keys");
    QTest::addColumn<QString>("heard");

    const QStringList defaults{"AVANTI"};
    const QString first =
        QStringLiteral("passo 1 di 171, ellisse a 0 gradi, parabola a 75,0 gradi, peso seno di 0,5 "
                       "gradi, 0,01, x 15,2, y 0,3, primo punto");
    // 61 dots, whose first steps jump across the plot from x 59,4 to 42,5.
    const QStringList jumps{"Form3.Text1=25", "Form3.Text2=8",   "Form3.Text3=5", "Form3.Text6=60",
                            "Form3.Text7=5",  "Form3.Text8=300", "AVANTI"};
    using K = std::vector<QKeyCombination>;
    const QKeyCombination shiftN = Qt::ShiftModifier | Qt::Key_N;
    QTest::newRow("cue: the first dot")
        << jumps << K{Qt::Key_Right}
        << "passo 1 di 61, ellisse a 0 gradi, parabola a 5,0 gradi, peso seno di 1,5 gradi, 0,03, "
           "x 59,4, y 3,5, primo punto";
    // The first step runs 16,9 to the left and a little up, 46 times the median step; the
    // next 5,8, still more than ten.
    QTest::newRow("cue: a jump") << jumps << K{Qt::Key_Right, Qt::Key_Right}
                                 << "passo 2 di 61, ellisse a 1 gradi, parabola a 9,9 gradi, peso "
                                    "seno di 3,0 gradi, 0,05, x 42,5, y 4,2, sale verso "
                                    "sinistra, salto di 16,9";
    QTest::newRow("cue: a second jump")
        << jumps << K{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}
        << "passo 3 di 61, ellisse a 2 gradi, parabola a 14,8 gradi, peso seno di 4,5 gradi, 0,08, "
           "x 36,8, y 4,8, sale verso sinistra, salto di 5,8";
    QTest::newRow("cue: no jump further on")
        << jumps << K{Qt::Key_PageDown, Qt::Key_PageDown}
        << "passo 20 di 61, ellisse a 19 gradi, parabola a 98,4 gradi, peso seno di 30,0 gradi, "
           "0,50, x 26,5, y 13,5, sale verso sinistra";
    QTest::newRow("cue: falling")
        << jumps << K{Qt::Key_End, Qt::Key_PageUp}
        << "passo 51 di 61, ellisse a 50 gradi, parabola a 250,8 gradi, peso seno di 76,5 gradi, "
           "0,97, x 28,4, y 16,2, scende verso destra";
    // The last step falls back from the parabola, 1,5 long: four times the median step.
    QTest::newRow("cue: the last dot, no jump")
        << jumps << K{Qt::Key_End}
        << "passo 61 di 61, ellisse a 60 gradi, parabola a 300,0 gradi, peso seno di 91,5 gradi, "
           "1,00, x 35,0, y 11,3, scende verso destra, ultimo punto";
    // The parabola's steps by the frame's corner are 0,3, nineteen times its median step,
    // but a fiftieth of the plot's width is 3.
    QTest::newRow("cue: long steps shorter than a fiftieth of the plot")
        << defaults << K{Qt::Key_Up, Qt::Key_Right, Qt::Key_Right}
        << "punto 2 di 2899, angolo 35,2 gradi, x 74,7, y 51,5, scende verso sinistra";

    QTest::newRow("down: the ellipse") << defaults << K{Qt::Key_Down} << "Ellisse, 3600 punti";
    // The parabola's dots of the angles whose points lie inside the frame.
    QTest::newRow("down twice: the parabola")
        << defaults << K{Qt::Key_Down, Qt::Key_Down} << "Parabola, 2899 punti";
    QTest::newRow("down three times: the blend curve again")
        << defaults << K{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << "Curva intermedia, 171 punti";
    QTest::newRow("up: the parabola") << defaults << K{Qt::Key_Up} << "Parabola, 2899 punti";
    QTest::newRow("the ellipse's first dot")
        << defaults << K{Qt::Key_Down, Qt::Key_Right}
        << "punto 1 di 3600, angolo 0,0 gradi, x 15,0, y 0,0, primo punto";
    QTest::newRow("the ellipse's last dot")
        << defaults << K{Qt::Key_Down, Qt::Key_End}
        << "punto 3600 di 3600, angolo 359,9 gradi, x 15,0, y 0,0, sale verso destra, ultimo "
           "punto";
    QTest::newRow("the parabola's first dot")
        << defaults << K{Qt::Key_Up, Qt::Key_Right}
        << "punto 1 di 2899, angolo 35,1 gradi, x 75,0, y 51,6, primo punto";

    // The switch keeps the walk's place: step 3 (the fourth dot) is at 3 degrees on the
    // ellipse, at beta 78,1 on the parabola.
    const K fourth{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right};
    const auto then = [](K keys, std::initializer_list<QKeyCombination> more) {
        keys.insert(keys.end(), more);
        return keys;
    };
    QTest::newRow("down from a step: the ellipse at its angle")
        << defaults << then(fourth, {Qt::Key_Down})
        << "Ellisse, 3600 punti: punto 31 di 3600, angolo 3,0 gradi, x 15,0, y 0,5, sale verso "
           "sinistra";
    QTest::newRow("up from a step: the parabola at its beta")
        << defaults << then(fourth, {Qt::Key_Up})
        << "Parabola, 2899 punti: punto 431 di 2899, angolo 78,1 gradi, x 32,6, y 32,3, scende "
           "verso sinistra";
    const QString backOnTheFourth =
        QStringLiteral("Curva intermedia, 171 punti: passo 4 di 171, ellisse a 3 gradi, parabola a "
                       "78,1 gradi, peso seno di 2,1 gradi, 0,04, x 15,6, y 1,7, sale verso "
                       "destra");
    QTest::newRow("back from the ellipse: the step of its angle")
        << defaults << then(fourth, {Qt::Key_Down, Qt::Key_Up}) << backOnTheFourth;
    QTest::newRow("back from the parabola: the step of its beta")
        << defaults << then(fourth, {Qt::Key_Up, Qt::Key_Down}) << backOnTheFourth;
    // 359,9 degrees lie a tenth from the first step's 0, and 35 from the parabola's last dot.
    QTest::newRow("from the ellipse's last dot: the first step, round the turn")
        << defaults << K{Qt::Key_Down, Qt::Key_End, Qt::Key_Up}
        << "Curva intermedia, 171 punti: passo 1 di 171, ellisse a 0 gradi, parabola a 75,0 gradi, "
           "peso seno di 0,5 gradi, 0,01, x 15,2, y 0,3, primo punto";
    QTest::newRow("from the ellipse to the parabola: the nearest angle drawn")
        << defaults << K{Qt::Key_Down, Qt::Key_End, Qt::Key_Down}
        << "Parabola, 2899 punti: punto 2899 di 2899, angolo 324,9 gradi, x 75,0, y -11,6, "
           "scende verso destra, ultimo punto";
    QTest::newRow("back on the blend curve the walk is where it was")
        << defaults << K{Qt::Key_End, Qt::Key_Down, Qt::Key_Up, Qt::Key_Right}
        << "passo 171 di 171, ellisse a 170 gradi, parabola a 250,0 gradi, peso seno di 90,5 "
           "gradi, 1,00, x 27,4, y 13,0, scende verso destra, ultimo punto";

    QTest::newRow("A: the highest dot")
        << defaults << K{Qt::Key_A}
        << "passo 91 di 171, ellisse a 90 gradi, parabola a 167,6 gradi, peso seno di 48,2 gradi, "
           "0,75, x 18,7, y 18,3, sale verso destra";
    QTest::newRow("B: the lowest dot") << defaults << K{Qt::Key_End, Qt::Key_B} << first;
    QTest::newRow("A on the ellipse")
        << defaults << K{Qt::Key_Down, Qt::Key_A}
        << "punto 901 di 3600, angolo 90,0 gradi, x 0,0, y 10,0, sale verso sinistra";
    QTest::newRow("B on the ellipse")
        << defaults << K{Qt::Key_Down, Qt::Key_B}
        << "punto 2701 di 3600, angolo 270,0 gradi, x 0,0, y -10,0, scende verso destra";
    QTest::newRow("A without dots")
        << QStringList{} << K{Qt::Key_A} << "La curva intermedia non ha punti da esplorare.";
    const QString firstJump =
        QStringLiteral("passo 2 di 61, ellisse a 1 gradi, parabola a 9,9 gradi, peso seno di 3,0 "
                       "gradi, 0,05, x 42,5, y 4,2, sale verso sinistra, salto di 16,9");
    const QString secondJump =
        QStringLiteral("passo 3 di 61, ellisse a 2 gradi, parabola a 14,8 gradi, peso seno di 4,5 "
                       "gradi, 0,08, x 36,8, y 4,8, sale verso sinistra, salto di 5,8");
    QTest::newRow("N from the start: the first jump") << jumps << K{Qt::Key_N} << firstJump;
    QTest::newRow("N twice: the next jump") << jumps << K{Qt::Key_N, Qt::Key_N} << secondJump;
    QTest::newRow("N past the last jump")
        << jumps << K{Qt::Key_N, Qt::Key_N, Qt::Key_N} << "nessun salto più avanti";
    QTest::newRow("N past the last jump stays on it")
        << jumps << K{Qt::Key_N, Qt::Key_N, Qt::Key_N, Qt::Key_Right}
        << "passo 4 di 61, ellisse a 3 gradi, parabola a 19,8 gradi, peso seno di 6,0 gradi, 0,10, "
           "x 33,9, y 5,5, sale verso sinistra";
    QTest::newRow("shift N from the end: the last jump")
        << jumps << K{Qt::Key_End, shiftN} << secondJump;
    QTest::newRow("shift N twice from the end")
        << jumps << K{Qt::Key_End, shiftN, shiftN} << firstJump;
    QTest::newRow("shift N before the first jump")
        << jumps << K{Qt::Key_End, shiftN, shiftN, shiftN} << "nessun salto più indietro";
    QTest::newRow("shift N on no dot") << jumps << K{shiftN} << "nessun salto più indietro";
    QTest::newRow("N on the smooth defaults")
        << defaults << K{Qt::Key_N} << "nessun salto più avanti";
    // The ellipse 56,3 high rises above the frame, 56,25 high, between 87,6 and 92,4 degrees:
    // the dot after those angles is 1,3 from the one before, a jump for the gap alone.
    QTest::newRow("N: a dot after a gap")
        << QStringList{"Form3.Text2=56.3", "AVANTI"} << K{Qt::Key_Down, Qt::Key_N}
        << "punto 877 di 3502, angolo 92,5 gradi, x -0,7, y 56,2, sale verso sinistra, salto di "
           "1,3";
    QTest::newRow("N without dots")
        << QStringList{} << K{Qt::Key_N} << "La curva intermedia non ha punti da esplorare.";

    // I walks to where the walked curve meets another conic. The defaults' blend curve ends
    // on its parabola; the run 25 x 8 crosses its parabola twice and ends on it.
    const QKeyCombination shiftI = Qt::ShiftModifier | Qt::Key_I;
    const QString endsOnTheParabola =
        QStringLiteral("passo 171 di 171, ellisse a 170 gradi, parabola a 250,0 gradi, peso seno "
                       "di 90,5 gradi, 1,00, x 27,4, y 13,0, scende verso destra, ultimo punto, "
                       "incontro con la parabola");
    QTest::newRow("I: the blend curve meets its parabola at its last dot")
        << defaults << K{Qt::Key_I} << endsOnTheParabola;
    QTest::newRow("I past the last meeting")
        << defaults << K{Qt::Key_I, Qt::Key_I} << "nessun incontro più avanti";
    QTest::newRow("I past the last meeting stays on it")
        << defaults << K{Qt::Key_I, Qt::Key_I, Qt::Key_Left}
        << "passo 170 di 171, ellisse a 169 gradi, parabola a 249,0 gradi, peso seno di 90,0 "
           "gradi, 1,00, x 27,4, y 13,1, scende verso destra";
    QTest::newRow("shift I from the meeting at the last dot")
        << defaults << K{Qt::Key_I, shiftI} << "nessun incontro più indietro";
    QTest::newRow("shift I on no dot") << defaults << K{shiftI} << "nessun incontro più indietro";
    QTest::newRow("I from the last but one dot")
        << defaults << K{Qt::Key_End, Qt::Key_Left, Qt::Key_I} << endsOnTheParabola;
    // The first crossing, x 54,0, y 3,7, lies on the long step from the first dot, nearer it.
    const QString firstCrossing =
        QStringLiteral("passo 1 di 61, ellisse a 0 gradi, parabola a 5,0 gradi, peso seno di 1,5 "
                       "gradi, 0,03, x 59,4, y 3,5, primo punto, incontro con la parabola");
    const QString secondCrossing = QStringLiteral(
        "passo 60 di 61, ellisse a 59 gradi, parabola a 295,1 gradi, peso seno di 90,0 gradi, "
        "1,00, x 33,7, y 12,1, scende verso destra, incontro con la parabola");
    const QString lastOnIt =
        QStringLiteral("passo 61 di 61, ellisse a 60 gradi, parabola a 300,0 gradi, peso seno di "
                       "91,5 gradi, 1,00, x 35,0, y 11,3, scende verso destra, ultimo "
                       "punto, incontro con la parabola");
    QTest::newRow("I: the first of three meetings") << jumps << K{Qt::Key_I} << firstCrossing;
    QTest::newRow("I twice: the second") << jumps << K{Qt::Key_I, Qt::Key_I} << secondCrossing;
    QTest::newRow("I three times: the last dot, on the parabola")
        << jumps << K{Qt::Key_I, Qt::Key_I, Qt::Key_I} << lastOnIt;
    QTest::newRow("I past the third meeting")
        << jumps << K{Qt::Key_I, Qt::Key_I, Qt::Key_I, Qt::Key_I} << "nessun incontro più avanti";
    QTest::newRow("shift I from the end: the second meeting")
        << jumps << K{Qt::Key_End, shiftI} << secondCrossing;
    QTest::newRow("shift I twice from the end: the first meeting")
        << jumps << K{Qt::Key_End, shiftI, shiftI} << firstCrossing;
    QTest::newRow("shift I before the first meeting")
        << jumps << K{Qt::Key_End, shiftI, shiftI, shiftI} << "nessun incontro più indietro";
    QTest::newRow("I on the defaults' ellipse, which meets nothing")
        << defaults << K{Qt::Key_Down, Qt::Key_I} << "nessun incontro più avanti";
    // The ellipse 25 x 8 drawn after the ellipse 15 x 10 meets it in four points, x plus or
    // minus 10,3, y plus or minus 7,3.
    const QStringList twoEllipses{"AVANTI", "RIPRENDI", "Form3.Text1=25", "Form3.Text2=8",
                                  "AVANTI"};
    QTest::newRow("I on an ellipse that meets an earlier one")
        << twoEllipses << K{Qt::Key_Down, Qt::Key_I}
        << "punto 659 di 3600, angolo 65,8 gradi, x 10,2, y 7,3, sale verso sinistra, incontro "
           "con l'ellisse 15 per 10";
    QTest::newRow("I twice on an ellipse that meets an earlier one")
        << twoEllipses << K{Qt::Key_Down, Qt::Key_I, Qt::Key_I}
        << "punto 1143 di 3600, angolo 114,2 gradi, x -10,2, y 7,3, scende verso sinistra, "
           "incontro con l'ellisse 15 per 10";
    QTest::newRow("shift I from the ellipse's end")
        << twoEllipses << K{Qt::Key_Down, Qt::Key_End, shiftI}
        << "punto 2943 di 3600, angolo 294,2 gradi, x 10,2, y -7,3, sale verso destra, incontro "
           "con l'ellisse 15 per 10";
    QTest::newRow("I past the ellipse's last meeting")
        << twoEllipses << K{Qt::Key_Down, Qt::Key_End, Qt::Key_I} << "nessun incontro più avanti";
    QTest::newRow("I without dots")
        << QStringList{} << K{Qt::Key_I} << "La curva intermedia non ha punti da esplorare.";

    QTest::newRow("E before a dot")
        << defaults << K{Qt::Key_E}
        << "Nessun punto scelto: le frecce scelgono un punto della curva.";
    QTest::newRow("E: the step's ellipse point")
        << defaults << K{Qt::Key_Right, Qt::Key_E} << "punto dell'ellisse, x 15,0, y 0,0";
    QTest::newRow("P: the step's parabola point")
        << defaults << K{Qt::Key_Right, Qt::Key_P} << "punto della parabola, x 33,5, y 33,0";
    QTest::newRow("L without level lines")
        << defaults << K{Qt::Key_PageDown, Qt::Key_L} << "nessuna linea di livello";
    const QStringList lines{"AVANTI", "LIVELLO"};
    QTest::newRow("L at the tenth dot") << lines << K{Qt::Key_PageDown, Qt::Key_L}
                                        << "linea di livello da x 14,8, y 1,6 a x 31,1, y 31,1";
    QTest::newRow("L between the cadence's dots")
        << lines << K{Qt::Key_PageDown, Qt::Key_Right, Qt::Key_L} << "nessuna linea di livello";
    QTest::newRow("E on the ellipse")
        << defaults << K{Qt::Key_Down, Qt::Key_Right, Qt::Key_E}
        << "E, P e L valgono sulla curva intermedia: Su o Giù per tornarci.";
}

void PlotAccessibilityTest::drawingKeys()
{
    QFETCH(QStringList, steps);
    QFETCH(std::vector<QKeyCombination>, keys);
    QFETCH(QString, heard);
    // The walk's words in full, with each dot's number and weight or angle.
    keepWording(QStringLiteral("completo"));
    HeardPlot fixture;
    for (const QString& step : steps)
        fixture.run(step);
    QCOMPARE(fixture.heard(keys), heard);
    QVERIFY2(repeatedPhrase(heard).isEmpty(), qPrintable(heard));
}

// The walk's words at the brief level, which a first run starts at: each dot by its place
// and its cues, W for its number and its weight or angle, and V to change the level.
void PlotAccessibilityTest::wording_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<std::vector<QKeyCombination>>("keys");
    QTest::addColumn<QString>("heard");

    using K = std::vector<QKeyCombination>;
    const QStringList defaults{"AVANTI"};
    const QStringList second{"Form3.Text1=25", "Form3.Text2=8",   "Form3.Text3=5", "Form3.Text6=60",
                             "Form3.Text7=5",  "Form3.Text8=300", "AVANTI"};
    const QStringList negative{"Form3.Text3=-10", "AVANTI"};
    const QStringList below{"Form4.Text2=-20", "AVANTI"};
    const K twelfth(12, Qt::Key_Right);
    QTest::newRow("the defaults' first dot")
        << defaults << K{Qt::Key_Right} << "x 15,2, y 0,3, primo punto";
    QTest::newRow("the defaults' twelfth dot")
        << defaults << twelfth << "x 16,5, y 5,1, sale verso destra";
    QTest::newRow("W: the twelfth dot's step and weight") << defaults << [&] {
        K keys = twelfth;
        keys.push_back(Qt::Key_W);
        return keys;
    }() << "passo 12 di 171, peso 0,11";
    QTest::newRow("the defaults' last dot")
        << defaults << K{Qt::Key_End} << "x 27,4, y 13,0, scende verso destra, ultimo punto";
    QTest::newRow("I at the brief level: the last dot, on the parabola")
        << defaults << K{Qt::Key_I}
        << "x 27,4, y 13,0, scende verso destra, ultimo punto, incontro con la parabola";
    QTest::newRow("W before a dot")
        << defaults << K{Qt::Key_W}
        << "Nessun punto scelto: le frecce scelgono un punto della curva.";
    QTest::newRow("W without dots")
        << QStringList{} << K{Qt::Key_W} << "La curva intermedia non ha punti da esplorare.";
    QTest::newRow("the second run's jump") << second << K{Qt::Key_Right, Qt::Key_Right}
                                           << "x 42,5, y 4,2, sale verso sinistra, salto di 16,9";
    QTest::newRow("W at the second run's jump")
        << second << K{Qt::Key_Right, Qt::Key_Right, Qt::Key_W} << "passo 2 di 61, peso 0,05";
    QTest::newRow("a negative p: the last dot")
        << negative << K{Qt::Key_End} << "x 32,5, y 27,0, sale verso sinistra, ultimo punto";
    QTest::newRow("O' below the axis: the lowest dot")
        << below << K{Qt::Key_B} << "x 27,4, y -27,0, scende verso destra, ultimo punto";
    QTest::newRow("the ellipse's first dot")
        << defaults << K{Qt::Key_Down, Qt::Key_Right} << "x 15,0, y 0,0, primo punto";
    QTest::newRow("W on the ellipse") << defaults << K{Qt::Key_Down, Qt::Key_Right, Qt::Key_W}
                                      << "punto 1 di 3600, angolo 0,0 gradi";
    QTest::newRow("W on the parabola") << defaults << K{Qt::Key_Up, Qt::Key_End, Qt::Key_W}
                                       << "punto 2899 di 2899, angolo 324,9 gradi";
    QTest::newRow("down from the fourth dot: the ellipse at its angle")
        << defaults << K{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down}
        << "Ellisse, 3600 punti: x 15,0, y 0,5, sale verso sinistra";
    QTest::newRow("V: the full level") << defaults << K{Qt::Key_V} << "livello completo";
    QTest::newRow("V twice: the brief level again")
        << defaults << K{Qt::Key_V, Qt::Key_V} << "livello breve";
    QTest::newRow("V, then a dot in full")
        << defaults << K{Qt::Key_V, Qt::Key_Right}
        << "passo 1 di 171, ellisse a 0 gradi, parabola a 75,0 gradi, peso seno di 0,5 gradi, "
           "0,01, x 15,2, y 0,3, primo punto";
    QTest::newRow("V, then the parabola's dot in full")
        << defaults << K{Qt::Key_V, Qt::Key_Up, Qt::Key_Right}
        << "punto 1 di 2899, angolo 35,1 gradi, x 75,0, y 51,6, primo punto";
    QTest::newRow("V, then W is the same")
        << defaults << K{Qt::Key_V, Qt::Key_Right, Qt::Key_W} << "passo 1 di 171, peso 0,01";
    QTest::newRow("V twice, then a dot in brief")
        << defaults << K{Qt::Key_V, Qt::Key_V, Qt::Key_Right} << "x 15,2, y 0,3, primo punto";
}

void PlotAccessibilityTest::wording()
{
    QFETCH(QStringList, steps);
    QFETCH(std::vector<QKeyCombination>, keys);
    QFETCH(QString, heard);
    HeardPlot fixture;
    for (const QString& step : steps)
        fixture.run(step);
    QCOMPARE(fixture.heard(keys), heard);
}

void PlotAccessibilityTest::wordingIsKept()
{
    {
        HeardPlot fixture;
        fixture.run(QStringLiteral("AVANTI"));
        QCOMPARE(fixture.heard({Qt::Key_V}), QStringLiteral("livello completo"));
    }
    QCOMPARE(QSettings(QStringLiteral("velmora"), QStringLiteral("velmora"))
                 .value(QStringLiteral("walk/words"))
                 .toString(),
             QStringLiteral("completo"));
    {
        // The next run of the program starts at the level chosen.
        HeardPlot fixture;
        fixture.run(QStringLiteral("AVANTI"));
        QCOMPARE(fixture.heard({Qt::Key_Right}),
                 QStringLiteral("passo 1 di 171, ellisse a 0 gradi, parabola a 75,0 gradi, peso "
                                "seno di 0,5 gradi, 0,01, x 15,2, y 0,3, primo punto"));
        QCOMPARE(fixture.heard({Qt::Key_V}), QStringLiteral("livello breve"));
    }
    HeardPlot fixture;
    fixture.run(QStringLiteral("AVANTI"));
    QCOMPARE(fixture.heard({Qt::Key_Right}), QStringLiteral("x 15,2, y 0,3, primo punto"));
}

// S tells the summary a sentence at a time: where the blend curve starts and ends, by the
// nearer curve; its highest and lowest dots, its ranges, the steps outside the plot, its
// jumps; the parabola; and where the curves meet.
void PlotAccessibilityTest::summary_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("sentences");

    QTest::newRow("the defaults")
        << QStringList{"AVANTI"}
        << QStringList{
               "Parte a 0,2 dall'ellisse, in x 15,2, y 0,3.",
               "Arriva sulla parabola, in x 27,4, y 13,0.",
               "Il punto più alto è il passo 91, in x 18,7, y 18,3.",
               "Il più basso è il passo 1, in x 15,2, y 0,3.",
               "x va da 15,2 a 27,4, y da 0,3 a 18,3; il suono di H va da sinistra a destra su due "
               "ottave.",
               "Nessun passo fuori dal grafico.",
               "Nessun salto.",
               "La parabola si apre verso destra, con il vertice in x 25,0, y 20,0.",
               "L'ellisse e la parabola non si incontrano.",
               "La curva intermedia e l'ellisse non si incontrano.",
               "La curva intermedia e la parabola si incontrano in un punto, x 27,4, y 13,0."};
    QTest::newRow("25 x 8, p 5, BETA0 60, BETA1 5, BETAn 300")
        << QStringList{"Form3.Text1=25", "Form3.Text2=8",   "Form3.Text3=5", "Form3.Text6=60",
                       "Form3.Text7=5",  "Form3.Text8=300", "AVANTI"}
        << QStringList{
               "Parte a 1,3 dalla parabola, in x 59,4, y 3,5.",
               "Arriva sulla parabola, in x 35,0, y 11,3.",
               "Il punto più alto è il passo 41, in x 26,6, y 17,4.",
               "Il più basso è il passo 1, in x 59,4, y 3,5.",
               "x va da 26,0 a 59,4, y da 3,5 a 17,4; il suono di H va da sinistra a destra su due "
               "ottave.",
               "Nessun passo fuori dal grafico.",
               "2 salti; il più lungo, di 16,9, al passo 2.",
               "La parabola si apre verso destra, con il vertice in x 27,5, y 20,0.",
               "L'ellisse e la parabola non si incontrano.",
               "La curva intermedia e l'ellisse non si incontrano.",
               "La curva intermedia e la parabola si incontrano in tre punti: x 54,0, y 3,7; x "
               "33,7, y 12,1 e x 35,0, y 11,3."};
    QTest::newRow("two ellipses on the drawing")
        << QStringList{"AVANTI", "RIPRENDI", "Form3.Text1=25", "Form3.Text2=8", "AVANTI"}
        << QStringList{
               "Parte a 0,1 dall'ellisse, in x 25,1, y 0,3.",
               "Arriva sulla parabola, in x 27,4, y 13,0.",
               "Il punto più alto è il passo 97, in x 19,0, y 17,8.",
               "Il più basso è il passo 1, in x 25,1, y 0,3.",
               "x va da 18,5 a 27,4, y da 0,3 a 17,8; il suono di H va da sinistra a destra su due "
               "ottave.",
               "Nessun passo fuori dal grafico.",
               "Nessun salto.",
               "La parabola si apre verso destra, con il vertice in x 25,0, y 20,0.",
               "L'ellisse e la parabola non si incontrano.",
               "L'ellisse 15 per 10 e l'ellisse 25 per 8 si incontrano in quattro punti, x più o "
               "meno 10,3, y più o meno 7,3.",
               "La curva intermedia e l'ellisse non si incontrano.",
               "La curva intermedia e la parabola si incontrano in un punto, x 27,4, y 13,0."};
    QTest::newRow("before anything is drawn")
        << QStringList{} << QStringList{"Nessuna curva disegnata."};
}

void PlotAccessibilityTest::summary()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, sentences);
    HeardPlot fixture;
    for (const QString& step : steps)
        fixture.run(step);
    // Shift+S before the first sentence goes nowhere.
    QCOMPARE(fixture.heard({Qt::ShiftModifier | Qt::Key_S}),
             QStringLiteral("inizio del riassunto"));
    for (const QString& sentence : sentences) {
        QCOMPARE(fixture.heard({Qt::Key_S}), sentence);
        QVERIFY2(repeatedPhrase(sentence).isEmpty(), qPrintable(sentence));
    }
    QVERIFY(sentences.front().split(QLatin1Char(' ')).size() <= 20);
    // Past the end it says so, and stays there.
    QCOMPARE(fixture.heard({Qt::Key_S}), QStringLiteral("fine del riassunto"));
    QCOMPARE(fixture.heard({Qt::Key_S}), QStringLiteral("fine del riassunto"));
    // Shift+S goes back a sentence at a time, down to the first.
    for (qsizetype i = sentences.size() - 1; i >= 0; --i)
        QCOMPARE(fixture.heard({Qt::ShiftModifier | Qt::Key_S}), sentences[i]);
    QCOMPARE(fixture.heard({Qt::ShiftModifier | Qt::Key_S}),
             QStringLiteral("inizio del riassunto"));
    QCOMPARE(fixture.heard({Qt::Key_S}), sentences.value(1, QStringLiteral("fine del riassunto")));
}

void PlotAccessibilityTest::summaryStartsAgainWithANewDrawing()
{
    HeardPlot fixture;
    fixture.run(QStringLiteral("AVANTI"));
    const QString first = QStringLiteral("Parte a 0,2 dall'ellisse, in x 15,2, y 0,3.");
    QCOMPARE(fixture.heard({Qt::Key_S}), first);
    fixture.heard({Qt::Key_S, Qt::Key_S});
    fixture.run(QStringLiteral("LIVELLO"));
    QCOMPARE(fixture.heard({Qt::Key_S}), first);
    fixture.heard({Qt::Key_S});
    // After a clear, the new drawing's summary starts again too.
    fixture.run(QStringLiteral("CANCELLA"));
    QCOMPARE(fixture.heard({Qt::Key_S}), first);
    // The walk and its words do not move the summary on.
    fixture.heard({Qt::Key_Right, Qt::Key_V});
    QCOMPARE(fixture.heard({Qt::Key_S}),
             QStringLiteral("Arriva sulla parabola, in x 27,4, y 13,0."));
}

void PlotAccessibilityTest::walkWithoutDots()
{
    HeardPlot fixture;
    // Before any plot, and after a run that drew no dot, there is nothing to walk along.
    fixture.drawing()->setFocus();
    QTest::keyClick(fixture.drawing(), Qt::Key_Right);
    QCOMPARE(fixture.news(), QStringLiteral("La curva intermedia non ha punti da esplorare."));
    for (const char* step : {"Form3.Text7=0", "Form3.Text8=0", "AVANTI"})
        fixture.run(QString::fromLatin1(step));
    fixture.drawing()->setFocus();
    QTest::keyClick(fixture.drawing(), Qt::Key_End);
    QCOMPARE(fixture.news(), QStringLiteral("La curva intermedia non ha punti da esplorare."));
    QVERIFY(!fixture.drawing()->marker());

    // A clear takes the dots away: the walk has none until the next run.
    fixture.run(QStringLiteral("Form3.Text7=75"));
    fixture.run(QStringLiteral("Form3.Text8=250"));
    fixture.run(QStringLiteral("RIPRENDI"));
    fixture.run(QStringLiteral("AVANTI"));
    fixture.run(QStringLiteral("Form4.Text1=abc"));
    fixture.run(QStringLiteral("CANCELLA"));
    fixture.drawing()->setFocus();
    QTest::keyClick(fixture.drawing(), Qt::Key_Right);
    QCOMPARE(fixture.news(), QStringLiteral("La curva intermedia non ha punti da esplorare."));
    // Nor has the cleared drawing an ellipse or a parabola.
    QCOMPARE(fixture.heard({Qt::Key_Down}), QStringLiteral("Ellisse, nessun punto"));
    QCOMPARE(fixture.heard({Qt::Key_Right}),
             QStringLiteral("L'ellisse non ha punti da esplorare."));
    QCOMPARE(fixture.heard({Qt::Key_Down, Qt::Key_End}),
             QStringLiteral("La parabola non ha punti da esplorare."));
    QVERIFY(!fixture.drawing()->marker());
}

void PlotAccessibilityTest::ringFollowsTheWalkedCurve()
{
    HeardPlot fixture;
    fixture.run(QStringLiteral("AVANTI"));
    fixture.heard({Qt::Key_Right});
    QVERIFY(fixture.drawing()->marker());
    // The switch keeps the walk's place, on the curve the sound takes too: the first step's
    // angle is 0, the ellipse's first dot, at (90, 56.25) in the scale of 150 x 112.5.
    fixture.heard({Qt::Key_Down});
    QCOMPARE(fixture.form4().walkedTrack().kind(), plot::CurveKind::Ellipse);
    QCOMPARE(*fixture.drawing()->marker(), QPointF(90, 56.25));
    // A new run walks its own curve again, on none of its dots: a switch then shows no ring.
    fixture.run(QStringLiteral("LIVELLO"));
    QCOMPARE(fixture.form4().walkedTrack().kind(), plot::CurveKind::Blend);
    QCOMPARE(fixture.form4().walkedTrack().dots(), std::uint64_t(171));
    fixture.heard({Qt::Key_Down});
    QVERIFY(!fixture.drawing()->marker());
    QCOMPARE(fixture.form4().walkedTrack().kind(), plot::CurveKind::Ellipse);
}

void PlotAccessibilityTest::ringIsNeverPartOfTheDrawing()
{
    HeardPlot fixture;
    fixture.run(QStringLiteral("AVANTI"));
    DrawingArea* drawing = fixture.drawing();
    const QImage before = drawn(drawing);
    QCOMPARE(shown(drawing), before);

    drawing->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(drawing, Qt::Key_Right);
    QVERIFY(drawing->marker());
    // The image is untouched; the screen shows the ring, white inside a black edge, around
    // the third dot (90.48685, 55.00827 in a scale of 150 across and 112.5 down, over the
    // pixels the area had when the scale was set).
    QCOMPARE(drawn(drawing), before);
    const QImage ringShown = shown(drawing);
    const UserScale& scale = drawing->surface().scale();
    const int cx = static_cast<int>(90.48685 * scale.widthPx / 150.0);
    const int cy = static_cast<int>(55.00827 * scale.heightPx / 112.5);
    QCOMPARE(QColor(before.pixel(cx, cy)), QColor(0, 128, 0)); // the dot itself
    QCOMPARE(QColor(ringShown.pixel(cx + 7, cy)).lightness() > 200, true);
    QCOMPARE(QColor(ringShown.pixel(cx + 9, cy)).lightness() < 60, true);
    QVERIFY(ringShown != before);

    // The focused drawing shows its frame along the edge, in the colour of a selection,
    // over the drawing and not in it.
    const QColor highlight = drawing->palette().color(QPalette::Highlight);
    QCOMPARE(QColor(ringShown.pixel(0, 0)), highlight);
    QCOMPARE(QColor(ringShown.pixel(ringShown.width() - 3, 40)), highlight);
    QCOMPARE(QColor(ringShown.pixel(2, ringShown.height() - 1)), highlight);
    QVERIFY(QColor(ringShown.pixel(3, 40)) != highlight);
    QVERIFY(QColor(before.pixel(0, 0)) != highlight);

    // A redraw and a clear each take the ring away.
    fixture.run(QStringLiteral("LIVELLO"));
    QVERIFY(!drawing->marker());
    QCOMPARE(insideFrame(shown(drawing)), insideFrame(drawn(drawing)));
    QTest::keyClick(drawing, Qt::Key_End);
    QVERIFY(drawing->marker());
    fixture.run(QStringLiteral("CANCELLA"));
    QVERIFY(!drawing->marker());
    QCOMPARE(insideFrame(shown(drawing)), insideFrame(drawn(drawing)));
    // Without the focus, the screen is the drawing to the edge.
    drawing->clearFocus();
    QCOMPARE(shown(drawing), drawn(drawing));
}

QTEST_MAIN(PlotAccessibilityTest)
#include "tst_plot_accessibility.moc"
