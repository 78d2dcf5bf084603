// The figure drawn again from a window's records is the figure the window drew: through the
// real windows, over a table of figures (long runs, level lines, colours wrapping, a
// cancelled run, O' moved, a resize and a change of device pixel ratio between runs, the
// calibration's updates up and down with their clears), the elements drawn again into a
// vector sink equal, element for element, those of a plain record of every dot and line
// the surface received.
#include "app/program.h"
#include "calibration/form2.h"
#include "entry/form3.h"
#include "export/figure_menu.h"
#include "figure/vector_sink.h"
#include "plot/form4.h"
#include "shell/application.h"
#include "shell/command_button.h"
#include "support.h"
#include "surface/drawing_area.h"
#include "vector_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

using namespace velmora;

namespace {

DrawingArea& drawingOf(QWidget& window)
{
    return *window.findChild<DrawingArea*>(QStringLiteral("DrawingArea"));
}

// The elements of the stream as the surface mapped it: each dot and line into a sink, a
// clear forgetting all before it.
std::vector<VectorElement> elementsOf(const std::vector<DeviceOp>& ops)
{
    VectorSink sink;
    for (const DeviceOp& op : ops) {
        switch (op.kind) {
        case DeviceOp::Kind::Dot:
            sink.addDot(op.x1, op.y1, op.pen, op.colour, op.viewWidth, op.viewHeight);
            break;
        case DeviceOp::Kind::Line:
            sink.addLine(op.x1, op.y1, op.x2, op.y2, op.colour, op.pen, op.dotted, op.viewWidth,
                         op.viewHeight);
            break;
        case DeviceOp::Kind::Cls:
            sink.clear();
            break;
        }
    }
    return sink.elements();
}

// The first difference of two lists of elements, or nothing.
QString firstDifference(const std::vector<VectorElement>& again,
                        const std::vector<VectorElement>& drawn)
{
    for (std::size_t i = 0; i < std::min(again.size(), drawn.size()); ++i)
        if (!(again[i] == drawn[i]))
            return QStringLiteral("element %1 of %2: drawn again %3, drawn %4")
                .arg(i)
                .arg(drawn.size())
                .arg(test::describe(again[i]), test::describe(drawn[i]));
    if (again.size() != drawn.size())
        return QStringLiteral("%1 elements drawn again, %2 drawn")
            .arg(again.size())
            .arg(drawn.size());
    return {};
}

// The program with every drawing of the calibration and the plot recorded from the first.
class Session {
public:
    Session()
    {
        drawingOf(program.form2()).surface().setDeviceRecorder(&calibration);
        drawingOf(program.form4()).surface().setDeviceRecorder(&plot);
    }

    // On to the plot: the calibration at 0.75, the entry with BETA0, AVANTI.
    void toThePlot(const QString& beta0)
    {
        program.Show(program.form2());
        QVERIFY(test::waitForActivation(&program.form2()));
        scrollTo(12);
        entry(QStringList{QStringLiteral("Text6"), beta0});
    }
    void scrollTo(int position)
    {
        program.form2().findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(position);
    }
    // Back to the entry, fields set as given (name, text, ...), and AVANTI.
    void entry(const QStringList& fields)
    {
        program.Show(program.form3());
        QVERIFY(test::waitForActivation(&program.form3()));
        for (qsizetype i = 0; i + 1 < fields.size(); i += 2)
            program.form3().findChild<QLineEdit*>(fields[i])->setText(fields[i + 1]);
        program.form3().Command2_Click();
        QVERIFY(test::waitForActivation(&program.form4(), test::kRunDrawnInsideWaitMs));
    }
    void click(const char* button)
    {
        program.form4().findChild<CommandButton*>(QLatin1String(button))->click();
    }
    // "Annulla" pressed at the second tick of the next run long enough for the progress
    // dialog, which comes up at the first.
    void cancelNextRun()
    {
        clock.atTick = [this, at = clock.ticks + 2] {
            if (clock.ticks != at)
                return;
            test::pressAnnulla(program.form4());
            cancelled = true;
        };
    }

    // A run goes on for a couple of million steps before its dialog comes up, and then has a
    // tick every couple of hundred thousand: most runs of the table come and go without one,
    // the hundred million steps of the cancelled run have one.
    test::ProgramClock clock{1};
    bool cancelled = false;
    test::MessageRecorder messages;
    Program program;
    std::vector<DeviceOp> calibration;
    std::vector<DeviceOp> plot;
};

} // namespace

class DrawnAgainTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setUpApplication(*qApp); }
    void equalsDrawn_data();
    void equalsDrawn();
};

void DrawnAgainTest::equalsDrawn_data()
{
    // The steps after the road to the plot: "lines" (Traccia linee di LIVELLO), "clear"
    // (Cancella e riprendi), "entry" with fields, "cancel" (the next long run cancelled),
    // "size" (the window resized), "ratio" (the drawing's device pixel ratio changed), and
    // "scroll" (the calibration's bar moved).
    QTest::addColumn<QString>("beta0");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("ofThePlot");
    QTest::newRow("the defaults") << QStringLiteral("170") << QStringList() << true;
    QTest::newRow("BETA0 10^5") << QStringLiteral("100000") << QStringList() << true;
    QTest::newRow("BETA0 10^6 with level lines")
        << QStringLiteral("1000000") << QStringList{QStringLiteral("lines")} << true;
    QStringList wrapping{
        QStringLiteral("entry Text1 25 Text2 8 Text3 5 Text6 60 Text7 5 Text8 300")};
    for (int i = 0; i < 14; ++i)
        wrapping << QStringLiteral("lines");
    QTest::newRow("runs of other constants, the colours wrapping")
        << QStringLiteral("170") << wrapping << true;
    QTest::newRow("a cancelled run")
        << QStringLiteral("170")
        << QStringList{QStringLiteral("lines"), QStringLiteral("cancel"),
                       QStringLiteral("entry Text6 100000000")}
        << true;
    QTest::newRow("O' moved between runs")
        << QStringLiteral("170")
        << QStringList{QStringLiteral("origin -20 15"), QStringLiteral("entry"),
                       QStringLiteral("lines")}
        << true;
    QTest::newRow("a resize between runs")
        << QStringLiteral("2000")
        << QStringList{QStringLiteral("size 700 500"), QStringLiteral("lines"),
                       QStringLiteral("size 900 650"), QStringLiteral("lines")}
        << true;
    QTest::newRow("a change of device pixel ratio between runs")
        << QStringLiteral("2000")
        << QStringList{QStringLiteral("ratio 1.5"), QStringLiteral("lines"),
                       QStringLiteral("ratio 2"), QStringLiteral("lines")}
        << true;
    QTest::newRow("a clear between runs")
        << QStringLiteral("500")
        << QStringList{QStringLiteral("lines"), QStringLiteral("clear"), QStringLiteral("lines")}
        << true;
    QTest::newRow("the calibration's updates up and down")
        << QStringLiteral("170")
        << QStringList{QStringLiteral("scroll 20"), QStringLiteral("scroll 25"),
                       QStringLiteral("scroll 3"), QStringLiteral("scroll 9"),
                       QStringLiteral("scroll 10")}
        << false;
}

void DrawnAgainTest::equalsDrawn()
{
    QFETCH(QString, beta0);
    QFETCH(QStringList, steps);
    QFETCH(bool, ofThePlot);
    Session session;
    session.toThePlot(beta0);
    Form4& form4 = session.program.form4();
    for (const QString& step : steps) {
        QStringList words = step.split(u' ');
        const QString what = words.takeFirst();
        if (what == QLatin1String("lines")) {
            session.click("Command4");
        } else if (what == QLatin1String("clear")) {
            session.click("Command2");
        } else if (what == QLatin1String("entry")) {
            session.entry(words);
        } else if (what == QLatin1String("cancel")) {
            session.cancelNextRun();
        } else if (what == QLatin1String("origin")) {
            form4.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(words[0]);
            form4.findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(words[1]);
        } else if (what == QLatin1String("size")) {
            form4.showNormal();
            const QSize size(words[0].toInt(), words[1].toInt());
            form4.resize(size);
            QVERIFY(QTest::qWaitFor([&] { return drawingOf(form4).width() == size.width(); }));
        } else if (what == QLatin1String("ratio")) {
            Surface& surface = drawingOf(form4).surface();
            surface.resizeArea(surface.areaSize(), words[0].toDouble());
        } else if (what == QLatin1String("scroll")) {
            session.scrollTo(words[0].toInt());
        }
    }
    QWidget& window = ofThePlot ? static_cast<QWidget&>(form4) : session.program.form2();
    const std::optional<Figure> figure = drawingOf(window).findChild<FigureMenu*>()->vectorFigure();
    QVERIFY(figure);
    const std::vector<VectorElement> drawn =
        elementsOf(ofThePlot ? session.plot : session.calibration);
    QVERIFY(drawn.size() > 100);
    const QString difference = firstDifference(figure->elements, drawn);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QCOMPARE(session.messages.messages(), QStringList());
    QCOMPARE(session.cancelled, steps.contains(QStringLiteral("cancel")));
}

QTEST_MAIN(DrawnAgainTest)
#include "tst_drawn_again.moc"
