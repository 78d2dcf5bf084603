// The constants tried live over the plot: the sliders' scales and the trial's picture without
// a window, then the panel through the real window. No verdict waits on the rest timer: the
// panel completes a partial trial when asked, and the cap is read off the steps drawn.

#include "export_support.h"

#include "plot/trial_panel.h"
#include "screen_reader/accessibility.h"
#include "screen_reader/spoken_value_bar.h"
#include "shell/application.h"
#include "shell/field_reader.h"
#include "trial/slider_scale.h"
#include "trial/trial_picture.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using namespace velmora;
using velmora::test::ProgramAtPlot;

namespace {

// Keeps the dots in the order they were recorded and drops the other operations, so two recordings
// can be compared dot by dot.
std::vector<DotOp> dotsOf(const std::vector<DrawOp>& ops)
{
    std::vector<DotOp> dots;
    for (const DrawOp& op : ops)
        if (const auto* dot = std::get_if<DotOp>(&op))
            dots.push_back(*dot);
    return dots;
}

// The program at the plot of the defaults, with its trial panel.
struct Plot {
    // A null size, the default, is handed on as it is; fitsTheSmallScreen passes a real one. The
    // text 170 is the BETA0 that the expected counts of 171 dots and steps rest on.
    explicit Plot(QSize size = QSize()) : atPlot(QStringLiteral("170"), size) {}

    // Must stay the first member: form4 and area are initialised from it, in the order of
    // declaration, and refer into the program it holds.
    ProgramAtPlot atPlot;
    Form4& form4 = atPlot.program.form4();
    DrawingArea& area = ProgramAtPlot::drawingOf(form4);

    // Ctrl+K on the drawing.
    TrialPanel& open()
    {
        // The same key closes an open panel, so call this only while the panel is closed. The
        // panel is looked up by object name after the key, and the result is dereferenced without
        // a check.
        keys(Qt::CTRL | Qt::Key_K);
        return *form4.findChild<TrialPanel*>(QStringLiteral("TrialPanel"));
    }
    void keys(QKeyCombination key)
    {
        // The focus goes to the drawing first, so a Tab sent here moves on from the drawing and
        // not from whatever control was used last.
        area.setFocus();
        QTest::keyClick(&area, key.key(), key.keyboardModifiers());
    }
    SpokenValueBar* slider(const QString& name)
    {
        // A slider and its field share a stem: "Va" finds "VaSlider" here and "VaField" in
        // field(). A wrong stem gives a null pointer, which the callers don't check.
        return form4.findChild<SpokenValueBar*>(name + QStringLiteral("Slider"));
    }
    QLineEdit* field(const QString& name)
    {
        return form4.findChild<QLineEdit*>(name + QStringLiteral("Field"));
    }
    // Typed into a field and read, as Return reads it.
    void type(const QString& name, const QString& text)
    {
        // The text is replaced whole, not added to what the field held. The Return that follows is
        // what has it read.
        QLineEdit* edit = field(name);
        edit->setFocus();
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void click(const char* button)
    {
        form4.findChild<QPushButton*>(QString::fromLatin1(button))->click();
    }
    QAction* command()
    {
        // Matched by the start of its text, so whatever follows those words in the menu entry
        // doesn't matter. Null if no action of the window begins so.
        for (QAction* action : form4.actions())
            if (action->text().startsWith(QStringLiteral("Prova le costanti")))
                return action;
        return nullptr;
    }
    QString news()
    {
        // Reads the accessible name of the announcing widget, which is where the tests find the
        // last thing told to a screen reader.
        QWidget* notice = form4.findChild<QWidget*>(QStringLiteral("Announcement"));
        return QAccessible::queryAccessibleInterface(notice)->text(QAccessible::Name);
    }
};

// The default constants and O', as the entry and the plot first hold them.
plot::BlendConstants defaults(double beta0)
{
    // The first eight figures follow the order of the controls in keyboardAndNames, with BETA0
    // fourth and O' seventh and eighth; the factor for degrees comes last.
    return {15, 10, 10, beta0, 75, 250, 30, 20, plot::degreeFactor()};
}

// A bare figure on a surface of the plot's grey, as a window would show it.
Surface bareFigure()
{
    // Built anew at each call. A test that compares two pictures should start both from one such
    // figure, so that a difference can only come from the drawing.
    Surface figure(QSize(480, 360));
    figure.setBackground(0xffc0c0c0);
    figure.Cls();
    return figure;
}

} // namespace

// The tests up to aPartialRunTakenUpIsTheWholeRun need no window. From
// trialDotsAreTheAddedRunsDots on, each builds its own Plot, so no figure, value or open panel
// passes from one test or row to the next. Only the home directory, the locale and the
// application's set-up are shared.
class TrialTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
private slots:
    void initTestCase();
    void sliderScales_data();
    void sliderScales();
    void beta0PositionsAreWholeAndGrowing();
    void colourAfterTheEntry_data();
    void colourAfterTheEntry();
    void aPartialRunTakenUpIsTheWholeRun_data();
    void aPartialRunTakenUpIsTheWholeRun();
    void trialDotsAreTheAddedRunsDots_data();
    void trialDotsAreTheAddedRunsDots();
    void closingLeavesTheFigureAsItWas_data();
    void closingLeavesTheFigureAsItWas();
    void aMovingSliderDrawsTheCapFirst();
    void aFieldBeyondItsSliderStillCounts();
    void aRefusedFieldChangesNothing_data();
    void aRefusedFieldChangesNothing();
    void addedIsOneStepToUndo();
    void keyboardAndNames();
    void fitsTheSmallScreen();
    void playingClosesTheTrial();
};

void TrialTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Set before the application is set up, so that a configuration looked for under this variable
    // comes from the temporary directory and not from the user's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
    // The texts the tests type and read are Italian, with a decimal comma.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    setUpApplication(*qApp);
    installAccessibility();
}

void TrialTest::sliderScales_data()
{
    // "scale" is the index into trialScales(), in the order of the controls: 0 to 2 for the axes
    // and p, 3 for BETA0, 5 for BETAn, 6 for OX. "there" is the value at the position found, which
    // differs from "value" when that is rounded or out of range.
    QTest::addColumn<int>("scale");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("position");
    QTest::addColumn<double>("there");
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // The axes go by halves from 0: 15 / 0.5 is position 30, and the end, 45, is position 90. A
    // larger value stops at that end.
    QTest::newRow("Asse Maggiore 15") << 0 << 15.0 << 30 << 15.0;
    QTest::newRow("Asse Maggiore beyond 45") << 0 << 60.0 << 90 << 45.0;
    // 10.2 / 0.5 is 20.4, which rounds to position 20, so the slider stands at 10.
    QTest::newRow("Asse Minore 10,2 nearer 10") << 1 << 10.2 << 20 << 10.0;
    // The scale of p starts at -45, so -10 lies 35 above the start, and 35 / 0.5 is position 70.
    QTest::newRow("p negative") << 2 << -10.0 << 70 << -10.0;
    QTest::newRow("p below its range") << 2 << -100.0 << 0 << -45.0;
    // 170 is about 1.13 times 150, while 200 is about 1.18 times 170, so 150 is nearer. The turn
    // lies at the square root of 150 x 200, about 173.2, which puts 180 in the next row with 200.
    QTest::newRow("BETA0 170 nearer 150 by ratio") << 3 << 170.0 << 28 << 150.0;
    QTest::newRow("BETA0 180 nearer 200 by ratio") << 3 << 180.0 << 29 << 200.0;
    QTest::newRow("BETA0 19") << 3 << 19.0 << 18 << 19.0;
    // Ten positions for each factor of ten: 200 stands at 29, and 200000, a thousand times as
    // much, thirty positions further on.
    QTest::newRow("BETA0 200000") << 3 << 200000.0 << 59 << 200000.0;
    QTest::newRow("BETA0 beyond ten million") << 3 << 1e9 << 76 << 1e7;
    // A ratio to zero or to a negative number has no use here, so whatever lies below the first
    // rung, 1, is held at position 0.
    QTest::newRow("BETA0 below one") << 3 << 0.5 << 0 << 1.0;
    QTest::newRow("BETA0 negative") << 3 << -5.0 << 0 << 1.0;
    QTest::newRow("BETAn 250") << 5 << 250.0 << 250 << 250.0;
    QTest::newRow("OX -30,5") << 6 << -30.5 << 89 << -30.5;
    // A NaN fails every ordered comparison, so limits alone wouldn't catch it. The scale must
    // still answer with a real position, the first.
    QTest::newRow("not a number") << 0 << nan << 0 << 0.0;
}

void TrialTest::sliderScales()
{
    QFETCH(int, scale);
    QFETCH(double, value);
    QFETCH(int, position);
    QFETCH(double, there);
    const plot::SliderScale slider = plot::trialScales()[static_cast<std::size_t>(scale)];
    QCOMPARE(slider.positionOf(value), position);
    // Asked of the expected position and not of the one just computed, so the two directions of
    // the scale are checked apart.
    QCOMPARE(slider.valueAt(position), there);
}

void TrialTest::beta0PositionsAreWholeAndGrowing()
{
    const plot::SliderScale ladder = plot::beta0Ladder();
    // Positions run from 0 to 76. The first twenty are the whole numbers 1 to 20, one by one;
    // after them the rungs widen, 25 being the next.
    QCOMPARE(ladder.positions(), 77);
    QCOMPARE(ladder.valueAt(0), 1.0);
    QCOMPARE(ladder.valueAt(19), 20.0);
    QCOMPARE(ladder.valueAt(20), 25.0);
    QCOMPARE(ladder.valueAt(76), 1e7);
    for (int position = 1; position < ladder.positions(); ++position) {
        const double value = ladder.valueAt(position);
        QCOMPARE(std::floor(value), value);
        // Strict growth matters for the way back: if two positions held the same value, positionOf
        // could return only one of them and the slider would jump.
        QVERIFY(value > ladder.valueAt(position - 1));
        // Each position found again from its own value.
        QCOMPARE(ladder.positionOf(value), position);
    }
}

void TrialTest::colourAfterTheEntry_data()
{
    QTest::addColumn<std::int16_t>("index");
    QTest::addColumn<std::int16_t>("after");
    // The braces give each cell the exact type of its column. Qt Test checks the type of the data
    // against the column, and a plain 0 would be an int.
    QTest::newRow("the first") << std::int16_t{0} << std::int16_t{0};
    QTest::newRow("within") << std::int16_t{6} << std::int16_t{6};
    QTest::newRow("past 6") << std::int16_t{7} << std::int16_t{0};
    // -32768 is what a 16-bit index becomes one step after 32767. Like anything outside 0 to 6, it
    // starts again from 0.
    QTest::newRow("wrapped below 0") << std::int16_t{-32768} << std::int16_t{0};
}

void TrialTest::colourAfterTheEntry()
{
    QFETCH(std::int16_t, index);
    QFETCH(std::int16_t, after);
    QCOMPARE(plot::colourAfterEntry(index), after);
}

void TrialTest::aPartialRunTakenUpIsTheWholeRun_data()
{
    QTest::addColumn<std::int16_t>("colourIndex");
    QTest::addColumn<bool>("levelLines");
    QTest::newRow("the first colours") << std::int16_t{0} << false;
    // The run's index is 13 at its first dot, and wraps to 1 after it; level lines every
    // fifth dot across the place it stopped.
    QTest::newRow("the index wrapping, with level lines") << std::int16_t{12} << true;
}

void TrialTest::aPartialRunTakenUpIsTheWholeRun()
{
    QFETCH(std::int16_t, colourIndex);
    QFETCH(bool, levelLines);
    const Surface figure = bareFigure();
    const plot::TrialLook look{0.75, colourIndex, Colours::Standard, levelLines};
    // Stopped after a count of dots that is no multiple of five, where the cadence of the
    // level lines is halfway.
    plot::TrialPicture partial(figure);
    // The last argument is the cap on the steps. 12347 is 5 x 2469 + 2, so complete() must carry
    // on from a count of two; starting again from zero would put the later level lines on other
    // dots.
    partial.draw(defaults(30000), look, {}, 12347);
    QVERIFY(partial.partial());
    QCOMPARE(partial.stepsDrawn(), 12347ull);
    // One step for each whole number from 0 to BETA0, both ends counted: 30000 gives 30001. That
    // leaves 17654 for complete() to draw.
    QCOMPARE(partial.stepsOfRun(), 30001ull);
    QVERIFY(partial.complete({}));
    QVERIFY(!partial.partial());
    QCOMPARE(partial.stepsDrawn(), 30001ull);

    // The same run from the same figure without a cap, as the measure for the one drawn in two
    // parts.
    plot::TrialPicture whole(figure);
    whole.draw(defaults(30000), look, {}, std::nullopt);
    QVERIFY(!whole.partial());
    QCOMPARE(partial.surface().image(), whole.surface().image());
    // Without this the comparison above would also pass if neither picture had drawn a thing.
    QVERIFY(whole.surface().image() != figure.image());
    // The base keeps the figure without the trial, so a new trial can start from it and not from
    // the previous one.
    QCOMPARE(whole.base(), figure.image());
}

void TrialTest::trialDotsAreTheAddedRunsDots_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    // In both number columns -1 means "not used": a beta0Position of -1 has the text typed into
    // the field instead, and a blendDots of -1 leaves the dots uncounted.
    QTest::addColumn<int>("beta0Position");
    QTest::addColumn<int>("blendDots");
    // The same value in another text: the trial is drawn again, the defaults' run.
    QTest::newRow("the defaults") << QStringLiteral("Va") << QStringLiteral("15,0") << -1 << 171;
    QTest::newRow("p negative") << QStringLiteral("Vc") << QStringLiteral("-10") << -1 << -1;
    QTest::newRow("O' moved") << QStringLiteral("OX") << QStringLiteral("-12,5") << -1 << -1;
    // 200000 steps, the first 100000 drawn while the slider moves.
    QTest::newRow("BETA0 over the cap, completed") << QString() << QString() << 59 << -1;
}

void TrialTest::trialDotsAreTheAddedRunsDots()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, beta0Position);
    QFETCH(int, blendDots);
    Plot plot;
    TrialPanel& panel = plot.open();
    std::vector<DrawOp> trial;
    // Opening has already drawn a trial, so the recorder is set afterwards and catches only the
    // redrawing that the change brings. For the capped run it stays on across completeTrial(), and
    // the two parts are recorded one after the other as a single run.
    panel.picture()->surface().setRecorder(&trial);
    if (beta0Position >= 0) {
        plot.slider(QStringLiteral("AF0"))->setValue(beta0Position);
        QVERIFY(panel.picture()->partial());
        panel.completeTrial();
    } else {
        plot.type(field, text);
    }
    QVERIFY(!panel.picture()->partial());
    // Taken off before the run is added: adding draws the trial again over the new figure, and
    // those dots would end up in the same list.
    panel.picture()->surface().setRecorder(nullptr);

    std::vector<DrawOp> run;
    plot.area.surface().setRecorder(&run);
    plot.click("AddTrial");
    plot.area.surface().setRecorder(nullptr);
    const std::vector<DotOp> tried = dotsOf(trial);
    const std::vector<DotOp> added = dotsOf(run);
    // Two empty lists would be equal, so there must be dots before equality says anything.
    QVERIFY(!tried.empty());
    QCOMPARE(tried.size(), added.size());
    QVERIFY(tried == added);
    // The first run left the index at 1: the curves are drawn in 1, the blend dots in 3.
    QCOMPARE(tried.front().colour, 0xff000080u);
    // Width 3 tells the blend's dots from those of the curves. The curves come first, so the first
    // dot of that width is where the blend begins.
    const auto firstBlend =
        std::find_if(tried.begin(), tried.end(), [](const DotOp& dot) { return dot.width == 3; });
    QVERIFY(firstBlend != tried.end());
    QCOMPARE(firstBlend->colour, 0xff008080u);
    if (blendDots >= 0)
        QCOMPARE(std::count_if(tried.begin(), tried.end(),
                               [](const DotOp& dot) { return dot.width == 3; }),
                 blendDots);
}

void TrialTest::closingLeavesTheFigureAsItWas_data()
{
    // "change" is what is done to the trial before closing, nothing if empty; "closing" is the way
    // out. The rows pair them so that each of the four ways is taken once.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("closing");
    QTest::newRow("at once, by Ctrl+K") << QString() << QStringLiteral("command");
    QTest::newRow("after a slider, by Escape")
        << QStringLiteral("slider") << QStringLiteral("escape");
    QTest::newRow("after a partial trial, by Chiudi")
        << QStringLiteral("partial") << QStringLiteral("button");
    QTest::newRow("after a field, from the menu")
        << QStringLiteral("field") << QStringLiteral("menu");
}

void TrialTest::closingLeavesTheFigureAsItWas()
{
    QFETCH(QString, change);
    QFETCH(QString, closing);
    Plot plot;
    const QImage figure = plot.area.surface().image();
    TrialPanel& panel = plot.open();
    QVERIFY(panel.isVisible());
    QVERIFY(plot.command()->isChecked());
    // Compared by address: while the panel is open the drawing shows the trial's surface in place
    // of its own. The figure is not painted over, which is why closing can give it back unchanged.
    QVERIFY(&plot.area.shown() == &panel.picture()->surface());
    if (change == QLatin1String("slider")) {
        QTest::keyClick(plot.slider(QStringLiteral("Vc")), Qt::Key_Right);
        QVERIFY(plot.area.shown().image() != figure);
    } else if (change == QLatin1String("partial")) {
        // Position 59 is 200000, over the cap, so a completion is still waiting when the panel
        // closes.
        plot.slider(QStringLiteral("AF0"))->setValue(59);
        QVERIFY(panel.picture()->partial());
    } else if (change == QLatin1String("field")) {
        plot.type(QStringLiteral("Vb"), QStringLiteral("20"));
    }
    if (closing == QLatin1String("command"))
        plot.keys(Qt::CTRL | Qt::Key_K);
    else if (closing == QLatin1String("escape"))
        QTest::keyClick(plot.slider(QStringLiteral("Vc")), Qt::Key_Escape);
    else if (closing == QLatin1String("button"))
        plot.click("CloseTrial");
    else
        plot.command()->trigger();
    QVERIFY(!panel.isOpen());
    QVERIFY(!panel.isVisible());
    // A completion left waiting would go on with the trial after the panel was gone.
    QVERIFY(!panel.completionPending());
    QVERIFY(!plot.command()->isChecked());
    QVERIFY(&plot.area.shown() == &plot.area.surface());
    QCOMPARE(plot.area.surface().image(), figure);
    QCOMPARE(plot.area.shown().image(), figure);
    // The focus must go back to the drawing, or the keyboard would be left on a hidden control.
    QCOMPARE(QApplication::focusWidget(), &plot.area);
}

void TrialTest::aMovingSliderDrawsTheCapFirst()
{
    Plot plot;
    TrialPanel& panel = plot.open();
    QVERIFY(!panel.picture()->partial());
    plot.slider(QStringLiteral("AF0"))->setValue(59); // 200000
    QCOMPARE(plot.field(QStringLiteral("AF0"))->text(), QStringLiteral("200000"));
    // The cap is 100000 steps. The run to 200000 has 200001, zero included, and that is the total
    // the status gives.
    QCOMPARE(panel.picture()->stepsDrawn(), 100000ull);
    QVERIFY(panel.completionPending());
    QCOMPARE(panel.status(), QStringLiteral("Prova parziale: 100.000 passi di 200.001"));
    // The next move is partial again, and not told so a second time.
    QTest::keyClick(plot.slider(QStringLiteral("AF0")), Qt::Key_Right); // 250000
    QCOMPARE(panel.picture()->stepsDrawn(), 100000ull);
    QCOMPARE(panel.status(), QStringLiteral("Prova parziale: 100.000 passi di 250.001"));
    // The announcement is the new value alone, while the status line still says that the trial is
    // partial.
    QCOMPARE(plot.news(), QStringLiteral("250000"));
    // Called in place of the rest timer. It draws the steps left over, clears the status and
    // leaves no completion waiting.
    panel.completeTrial();
    QCOMPARE(panel.picture()->stepsDrawn(), 250001ull);
    QVERIFY(!panel.picture()->partial());
    QVERIFY(!panel.completionPending());
    QCOMPARE(panel.status(), QString());
    // A short run is drawn whole at once.
    QTest::keyClick(plot.slider(QStringLiteral("AF0")), Qt::Key_Home);
    QCOMPARE(plot.field(QStringLiteral("AF0"))->text(), QStringLiteral("1"));
    QVERIFY(!panel.picture()->partial());
    // Home goes to position 0, where BETA0 is 1: the steps are 0 and 1.
    QCOMPARE(panel.picture()->stepsDrawn(), 2ull);
    QVERIFY(!panel.completionPending());
}

void TrialTest::aFieldBeyondItsSliderStillCounts()
{
    Plot plot;
    TrialPanel& panel = plot.open();
    const QImage within = panel.picture()->surface().image();
    plot.type(QStringLiteral("Va"), QStringLiteral("60"));
    // The slider follows the field only as far as its end. The 45 it stops at must not be written
    // back over the 60, as the next checks on the number, the text and the picture show.
    QCOMPARE(plot.slider(QStringLiteral("Va"))->value(), 90); // 45, its end
    QCOMPARE(panel.values().numbers[0], 60.0);
    QCOMPARE(panel.values().texts[0], QStringLiteral("60"));
    QVERIFY(panel.picture()->surface().image() != within);
    // BETA0 between two positions of its ladder keeps its own value too.
    plot.type(QStringLiteral("AF0"), QStringLiteral("170,5"));
    QCOMPARE(plot.slider(QStringLiteral("AF0"))->value(), 28); // 150
    QCOMPARE(panel.values().numbers[3], 170.5);
    // The steps are whole numbers from 0 up to BETA0, so 170.5 allows 0 to 170, which makes 171.
    QCOMPARE(panel.picture()->stepsOfRun(), 171ull);
}

void TrialTest::aRefusedFieldChangesNothing_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    // The message gives the control's caption, the reason, with the refused text in quotes when it
    // isn't a number, and the value that stays in force.
    QTest::addColumn<QString>("why");
    QTest::newRow("letters") << QStringLiteral("Va") << QStringLiteral("abc")
                             << QStringLiteral("Asse Maggiore: «abc» non è un numero; resta 15.");
    QTest::newRow("BETA0 zero") << QStringLiteral("AF0") << QStringLiteral("0")
                                << QStringLiteral(
                                       "Valore di BETA0: BETA0 non può essere 0; resta 170.");
    // 1e400 is beyond the range of a double, about 1.8e308, so it is refused like text that is no
    // number at all.
    QTest::newRow("too large") << QStringLiteral("OY") << QStringLiteral("1e400")
                               << QStringLiteral("OY: «1e400» non è un numero; resta 20.");
    QTest::newRow("empty") << QStringLiteral("Vc") << QString()
                           << QStringLiteral("PARAMETRO = p: «» non è un numero; resta 10.");
}

void TrialTest::aRefusedFieldChangesNothing()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, why);
    Plot plot;
    TrialPanel& panel = plot.open();
    const QImage trial = panel.picture()->surface().image();
    // A copy taken before the typing. Numbers and texts are compared apart below, since a refusal
    // must leave both as they were.
    const plot::TrialValues before = panel.values();
    plot.type(field, text);
    QCOMPARE(panel.status(), why);
    QCOMPARE(plot.news(), why);
    // The refused field is marked in red, besides the message in the status and the announcement.
    QCOMPARE(backColor(*plot.field(field)), kFieldRed);
    QVERIFY(panel.values().numbers == before.numbers);
    QVERIFY(panel.values().texts == before.texts);
    QCOMPARE(panel.picture()->surface().image(), trial);
}

void TrialTest::addedIsOneStepToUndo()
{
    Plot plot;
    const QImage figure = plot.area.surface().image();
    // Counted before the trial, because the lesson already holds the drawings made on the way to
    // the plot.
    const std::size_t drawings = plot.form4.currentLesson().drawings.size();
    TrialPanel& panel = plot.open();
    plot.type(QStringLiteral("Vc"), QStringLiteral("-10"));
    // Two values tried one after the other, each with its own trial, but only the final state is
    // added: the first trial must leave nothing in the figure or the lesson.
    plot.type(QStringLiteral("OX"), QStringLiteral("-20"));
    plot.click("AddTrial");
    const QImage added = plot.area.surface().image();
    QVERIFY(added != figure);
    // As if typed in the entry and read by AVANTI, O' in the plot's own fields.
    auto* entered = plot.atPlot.program.form3().findChild<QLineEdit*>(QStringLiteral("Text3"));
    QCOMPARE(entered->text(), QStringLiteral("-10"));
    // typed counts from 0, so index 2 is p, the third constant, the same one that the entry holds
    // in Text3.
    QCOMPARE(plot.atPlot.program.values().typed[2], QStringLiteral("-10"));
    QCOMPARE(*plot.atPlot.program.values().VALc.value(), -10.0);
    QCOMPARE(plot.form4.findChild<QLineEdit*>(QStringLiteral("Text1"))->text(),
             QStringLiteral("-20"));
    const Lesson lesson = plot.form4.currentLesson();
    QCOMPARE(lesson.drawings.size(), drawings + 2); // the curves and the run
    QCOMPARE(lesson.constants.VALc.text, QStringLiteral("-10"));
    QCOMPARE(lesson.origin.OX.text, QStringLiteral("-20"));
    // Still open, over the new figure.
    QVERIFY(panel.isOpen());
    // The next trial is drawn over the figure with the added run in it. The base also follows
    // undo, as checked below; otherwise an open panel would go on showing a run that had been
    // taken back.
    QCOMPARE(panel.picture()->base(), added);

    // One undo takes away both drawings, the curves and the run. With one step for each, the
    // figure wouldn't be back after a single key.
    plot.keys(Qt::CTRL | Qt::Key_Z);
    QCOMPARE(plot.area.surface().image(), figure);
    QCOMPARE(panel.picture()->base(), figure);
    plot.keys(Qt::CTRL | Qt::Key_Y);
    QCOMPARE(plot.area.surface().image(), added);
}

void TrialTest::keyboardAndNames()
{
    Plot plot;
    plot.keys(Qt::Key_Tab);
    // While the panel is closed, Tab must not lead into it. The sliders and fields are its direct
    // children, so looking at the parent of the focused widget is enough.
    QVERIFY(!qobject_cast<TrialPanel*>(QApplication::focusWidget()->parentWidget()));
    TrialPanel& panel = plot.open();
    QCOMPARE(QApplication::focusWidget(), plot.slider(QStringLiteral("Va")));
    // A group of the window's controls, not a frame: a screen reader takes a frame for a
    // window of its own, which is not the active one, and says nothing of its focus.
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(&panel);
    QCOMPARE(group->role(), QAccessible::Grouping);
    QCOMPARE(group->text(QAccessible::Name), QStringLiteral("Prova le costanti"));
    // The stems pair by index with the captions below; adding or moving a control means changing
    // both lists. The slider and the field of a pair must have the same accessible name.
    const char* names[] = {"Va", "Vb", "Vc", "AF0", "AF1", "AFn", "OX", "OY"};
    const QString captions[] = {QStringLiteral("Asse Maggiore"),
                                QStringLiteral("Asse Minore"),
                                QStringLiteral("PARAMETRO = p"),
                                QStringLiteral("Valore di BETA0"),
                                QStringLiteral("Valore di BETA1"),
                                QStringLiteral("Valore di BETAn"),
                                QStringLiteral("OX"),
                                QStringLiteral("OY")};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const QString name = QString::fromLatin1(names[i]);
        QCOMPARE(QAccessible::queryAccessibleInterface(plot.slider(name))->text(QAccessible::Name),
                 captions[i]);
        QCOMPARE(QAccessible::queryAccessibleInterface(plot.field(name))->text(QAccessible::Name),
                 captions[i]);
    }
    // The value said once after a move, as the field shows it.
    QTest::keyClick(plot.slider(QStringLiteral("Va")), Qt::Key_Right);
    QCOMPARE(plot.news(), QStringLiteral("15,5"));
    QCOMPARE(plot.slider(QStringLiteral("Va"))->spokenValue(), QStringLiteral("15,5"));
    QCOMPARE(plot.field(QStringLiteral("Va"))->text(), QStringLiteral("15,5"));
    // After the drawing in the focus order while open, slider then field.
    plot.keys(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), plot.slider(QStringLiteral("Va")));
    QTest::keyClick(plot.slider(QStringLiteral("Va")), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), plot.field(QStringLiteral("Va")));
    QTest::keyClick(plot.field(QStringLiteral("Va")), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), plot.slider(QStringLiteral("Vb")));
    // Once closed, the panel must drop out of the focus order again, so the same Tab from the
    // drawing now leads elsewhere.
    panel.close();
    plot.keys(Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget()->parentWidget() != &panel);
}

void TrialTest::fitsTheSmallScreen()
{
    Plot plot(QSize(1024, 740));
    TrialPanel& panel = plot.open();
    const QRect shown = panel.geometry();
    // The geometry goes into the failure text, since a bare false wouldn't show by how much the
    // panel sticks out.
    QVERIFY2(plot.form4.rect().contains(shown), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                               .arg(shown.x())
                                                               .arg(shown.y())
                                                               .arg(shown.width())
                                                               .arg(shown.height())));
    QCOMPARE(shown.x(), 0);
    // Below "ESCI" and "Traccia linee di LIVELLO", which end at 2415 twips.
    QVERIFY(shown.y() > 2415 / 15);
    QVERIFY(shown.width() >= 300 && shown.width() < 340);
    for (QLabel* label : panel.findChildren<QLabel*>())
        if (!label->wordWrap())
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    for (QPushButton* button : panel.findChildren<QPushButton*>())
        QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
}

void TrialTest::playingClosesTheTrial()
{
    Plot plot;
    const QImage figure = plot.area.surface().image();
    TrialPanel& panel = plot.open();
    // Moves p by one position, so that the trial differs from the figure and a leftover of it
    // would show in the comparison after the play.
    QTest::keyClick(plot.slider(QStringLiteral("Vc")), Qt::Key_Right);
    plot.keys(Qt::Key_Space);
    QVERIFY(!panel.isOpen());
    QVERIFY(plot.form4.construction().playing());
    // The play is stopped before comparing, because what is shown during it is a construction in
    // progress and not the finished figure.
    plot.form4.construction().stop();
    QCOMPARE(plot.area.shown().image(), figure);
    // And opening the panel ends a play.
    plot.keys(Qt::Key_Space);
    QVERIFY(plot.form4.construction().playing());
    plot.open();
    QVERIFY(!plot.form4.construction().playing());
    // The reference from the first opening is used again here: the panel is hidden when it closes,
    // not destroyed, and the same object opens again.
    QVERIFY(&plot.area.shown() == &panel.picture()->surface());
}

// Creates the QApplication before initTestCase runs, which is why qApp can be used there. The moc
// file is included below because the class with Q_OBJECT is defined in this source and not in a
// header.
QTEST_MAIN(TrialTest)
#include "tst_trial.moc"
