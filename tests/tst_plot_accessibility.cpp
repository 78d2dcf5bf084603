// What a student who cannot see the plot window hears of it: the drawing is a graphic named
// "Grafico" whose description tells what is drawn on it, each command tells what it drew,
// and the keys of the focused drawing walk the last blend run dot by dot, with a ring for
// those watching that is never part of the drawing.
#include "app/program.h"
#include "calibration/form2.h"
#include "entry/form3.h"
#include "plot/form4.h"
#include "shell/accessibility.h"
#include "shell/application.h"
#include "shell/command_button.h"
#include "support.h"
#include "surface/drawing_area.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <vector>

using namespace velmora;

Q_DECLARE_METATYPE(std::vector<Qt::Key>)

namespace {

QAccessibleInterface* accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The road to the plot with the calibration at position 12 (a ratio of 0.75): the plot
// centre is then (75, 56.25) in a scale of 150 across.
class PlotRoad {
public:
    PlotRoad()
    {
        program.Show(program.form2());
        QVERIFY(test::waitForActivation(&program.form2()));
        program.form2().findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(12);
        program.Show(program.form3());
        QVERIFY(test::waitForActivation(&program.form3()));
    }

    Form4& form4() { return program.form4(); }
    DrawingArea* drawing()
    {
        return form4().findChild<DrawingArea*>(QStringLiteral("DrawingArea"));
    }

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
    // The last thing the plot window told, as a screen reader reads it.
    QString news()
    {
        return accessible(form4().findChild<QWidget*>(QStringLiteral("Announcement")))
            ->text(QAccessible::Name);
    }

    test::MessageRecorder messages;
    Program program;
};

const QString kDefaults =
    QStringLiteral("Ellisse in nero con semiassi 15 e 10. Parabola in nero con parametro p 10 e "
                   "fuoco O' in x 30, y 20. Curva intermedia 1 in verde: 171 punti, senza linee "
                   "di livello.");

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

    void drawingIsANamedGraphicAfterTheFields();
    void description_data();
    void description();
    void walk_data();
    void walk();
    void walkWithoutDots();
    void ringIsNeverPartOfTheDrawing();
};

void PlotAccessibilityTest::initTestCase()
{
    setUpApplication(*qApp);
    installAccessibility();
}

void PlotAccessibilityTest::drawingIsANamedGraphicAfterTheFields()
{
    PlotRoad road;
    QAccessibleInterface* drawing = accessible(road.drawing());
    QCOMPARE(drawing->role(), QAccessible::Graphic);
    QCOMPARE(drawing->text(QAccessible::Name), QStringLiteral("Grafico"));
    QVERIFY(drawing->state().focusable);
    QCOMPARE(drawing->text(QAccessible::Description), QStringLiteral("Nessuna curva disegnata."));
    QCOMPARE(road.drawing()->focusPolicy(), Qt::StrongFocus);
    // Tab from the last field reaches it, and on from it the first button again.
    road.run(QStringLiteral("AVANTI"));
    QWidget* Text2 = road.form4().findChild<QWidget*>(QStringLiteral("Text2"));
    Text2->setFocus();
    QTest::keyClick(Text2, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), road.drawing());
    QTest::keyClick(road.drawing(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Command3"));

    // The news is a notification in a status bar, never on the screen.
    QAccessibleInterface* notice =
        accessible(road.form4().findChild<QWidget*>(QStringLiteral("Announcement")));
    QCOMPARE(notice->role(), QAccessible::Notification);
    QCOMPARE(notice->parent()->role(), QAccessible::StatusBar);
    QVERIFY(!road.form4().findChild<QWidget*>(QStringLiteral("AnnouncementBar"))->isVisible());
}

void PlotAccessibilityTest::description_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("news");

    QTest::newRow("the default constants") << QStringList{"AVANTI"} << kDefaults << kDefaults;
    const QString second =
        QStringLiteral("Ellisse in blu scuro con semiassi 15 e 10. Parabola in blu scuro con "
                       "parametro p 10 e fuoco O' in x 30, y 20. Curva intermedia 2 in verde "
                       "acqua: 21 punti, senza linee di livello.");
    QTest::newRow("a second run, BETA0 20")
        << QStringList{"AVANTI", "RIPRENDI", "Form3.Text6=20", "AVANTI"}
        << kDefaults + QLatin1Char(' ') + second << second;
    const QString levelLines = QStringLiteral(
        "Curva intermedia 2 in verde acqua: 171 punti, 34 linee di livello in rosso scuro.");
    QTest::newRow("level lines") << QStringList{"AVANTI", "LIVELLO"}
                                 << kDefaults + QLatin1Char(' ') + levelLines << levelLines;
    const QString afterClear = QStringLiteral(
        "Grafico cancellato. Ellisse in verde con semiassi 15 e 10. Parabola in verde con "
        "parametro p 10 e fuoco O' in x 30, y 20. Curva intermedia 1 in rosso scuro: 171 punti, "
        "senza linee di livello.");
    QTest::newRow("a clear") << QStringList{"AVANTI", "LIVELLO", "CANCELLA"} << afterClear
                             << afterClear;
    QTest::newRow("a clear with a refused O'")
        << QStringList{"AVANTI", "Form4.Text1=abc", "CANCELLA"}
        << "Grafico cancellato. Nessuna curva disegnata."
        << "Grafico cancellato.";
    QTest::newRow("a run that draws no dot")
        << QStringList{"Form3.Text7=0", "Form3.Text8=0", "AVANTI"}
        << "Ellisse in nero con semiassi 15 e 10. Parabola in nero con parametro p 10 e fuoco O' "
           "in x 30, y 20. Curva intermedia 1 in verde: nessun punto, senza linee di livello."
        << "Ellisse in nero con semiassi 15 e 10. Parabola in nero con parametro p 10 e fuoco O' "
           "in x 30, y 20. Curva intermedia 1 in verde: nessun punto, senza linee di livello.";
    QTest::newRow("decimal constants")
        << QStringList{"Form3.Text1=12.5", "Form3.Text3=-2.25", "Form3.Text6=0.5", "AVANTI"}
        << "Ellisse in nero con semiassi 12,5 e 10. Parabola in nero con parametro p -2,25 e "
           "fuoco O' in x 30, y 20. Curva intermedia 1 in verde: 1 punto, senza linee di "
           "livello."
        << "Ellisse in nero con semiassi 12,5 e 10. Parabola in nero con parametro p -2,25 e "
           "fuoco O' in x 30, y 20. Curva intermedia 1 in verde: 1 punto, senza linee di "
           "livello.";
}

void PlotAccessibilityTest::description()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, description);
    QFETCH(QString, news);
    PlotRoad road;
    for (const QString& step : steps)
        road.run(step);
    QCOMPARE(road.description(), description);
    QCOMPARE(road.news(), news);
}

void PlotAccessibilityTest::walk_data()
{
    QTest::addColumn<std::vector<Qt::Key>>("keys");
    QTest::addColumn<QString>("heard");
    QTest::addColumn<QPointF>("ring");

    // The blend points of the default constants, in plot units from the centre (75, 56.25)
    // with y upwards; the ring stands at the drawing position of the point.
    const QString first = QStringLiteral("passo 1 di 171, peso 0,01, x 15,2, y 0,3");
    const QPointF firstRing(90.17086, 55.94479);
    QTest::newRow("right from the start") << std::vector{Qt::Key_Right} << first << firstRing;
    QTest::newRow("left from the start") << std::vector{Qt::Key_Left} << first << firstRing;
    QTest::newRow("right three times")
        << std::vector{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}
        << "passo 3 di 171, peso 0,03, x 15,5, y 1,2" << QPointF(90.48685, 55.00827);
    QTest::newRow("page down from the start")
        << std::vector{Qt::Key_PageDown} << "passo 10 di 171, peso 0,09, x 16,3, y 4,3"
        << QPointF(91.31883, 51.96463);
    const QString last = QStringLiteral("passo 171 di 171, peso 1,00, x 27,4, y 13,0");
    const QPointF lastRing(102.44965, 43.25256);
    QTest::newRow("end") << std::vector{Qt::Key_End} << last << lastRing;
    QTest::newRow("right past the end stays on it")
        << std::vector{Qt::Key_End, Qt::Key_Right} << last << lastRing;
    QTest::newRow("end then page up")
        << std::vector{Qt::Key_End, Qt::Key_PageUp} << "passo 161 di 171, peso 1,00, x 26,5, y 14,2"
        << QPointF(101.50620, 42.02679);
    QTest::newRow("home after end") << std::vector{Qt::Key_End, Qt::Key_Home} << first << firstRing;
}

void PlotAccessibilityTest::walk()
{
    QFETCH(std::vector<Qt::Key>, keys);
    QFETCH(QString, heard);
    QFETCH(QPointF, ring);
    PlotRoad road;
    road.run(QStringLiteral("AVANTI"));
    DrawingArea* drawing = road.drawing();
    drawing->setFocus();
    QVERIFY(drawing->hasFocus());
    for (Qt::Key key : keys)
        QTest::keyClick(drawing, key);
    QCOMPARE(road.news(), heard);
    QVERIFY(drawing->marker());
    QVERIFY(std::abs(drawing->marker()->x() - ring.x()) < 1e-4);
    QVERIFY(std::abs(drawing->marker()->y() - ring.y()) < 1e-4);
    // The walk does not change what the drawing describes.
    QCOMPARE(road.description(), kDefaults);
}

void PlotAccessibilityTest::walkWithoutDots()
{
    PlotRoad road;
    // Before any plot, and after a run that drew no dot, there is nothing to walk along.
    road.drawing()->setFocus();
    QTest::keyClick(road.drawing(), Qt::Key_Right);
    QCOMPARE(road.news(), QStringLiteral("La curva intermedia non ha punti da esplorare."));
    for (const char* step : {"Form3.Text7=0", "Form3.Text8=0", "AVANTI"})
        road.run(QString::fromLatin1(step));
    road.drawing()->setFocus();
    QTest::keyClick(road.drawing(), Qt::Key_End);
    QCOMPARE(road.news(), QStringLiteral("La curva intermedia non ha punti da esplorare."));
    QVERIFY(!road.drawing()->marker());

    // A clear takes the dots away: the walk has none until the next run.
    road.run(QStringLiteral("Form3.Text7=75"));
    road.run(QStringLiteral("Form3.Text8=250"));
    road.run(QStringLiteral("RIPRENDI"));
    road.run(QStringLiteral("AVANTI"));
    road.run(QStringLiteral("Form4.Text1=abc"));
    road.run(QStringLiteral("CANCELLA"));
    road.drawing()->setFocus();
    QTest::keyClick(road.drawing(), Qt::Key_Right);
    QCOMPARE(road.news(), QStringLiteral("La curva intermedia non ha punti da esplorare."));
}

void PlotAccessibilityTest::ringIsNeverPartOfTheDrawing()
{
    PlotRoad road;
    road.run(QStringLiteral("AVANTI"));
    DrawingArea* drawing = road.drawing();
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
    road.run(QStringLiteral("LIVELLO"));
    QVERIFY(!drawing->marker());
    QCOMPARE(insideFrame(shown(drawing)), insideFrame(drawn(drawing)));
    QTest::keyClick(drawing, Qt::Key_End);
    QVERIFY(drawing->marker());
    road.run(QStringLiteral("CANCELLA"));
    QVERIFY(!drawing->marker());
    QCOMPARE(insideFrame(shown(drawing)), insideFrame(drawn(drawing)));
    // Without the focus, the screen is the drawing to the edge.
    drawing->clearFocus();
    QCOMPARE(shown(drawing), drawn(drawing));
}

QTEST_MAIN(PlotAccessibilityTest)
#include "tst_plot_accessibility.moc"
