// The save dialog of the drawings (the program driven to the plot, the calibration at 0,75): a
// second start of the program opens it in the folder and with the type of the last save; the names
// it offers tell figures apart; its choices (the PNG's size, the crop, a transparent background)
// reach the file; printing to a file proposes the last folder and the figure's name.
#include "app/program.h"
#include "calibration/form2.h"
#include "dialog_support.h"
#include "entry/form3.h"
#include "export/figure_menu.h"
#include "export_support.h"
#include "plot/form4.h"
#include "shell/application.h"
#include "support.h"
#include "surface/drawing_area.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace velmora;
using velmora::test::acceptDialog;
using velmora::test::answerWhenShown;
using velmora::test::chooseFileType;
using velmora::test::chooseInFileDialog;
using velmora::test::nameTheFile;
using velmora::test::ProgramAtPlot;

namespace {

FigureMenu& menuOf(QWidget& window)
{
    return test::ProgramAtPlot::menuOf(window);
}

// What the save dialog shows when it comes up: its folder, its type and the name offered.
struct Offered {
    // The defaults are empty strings, so if no dialog ever fills them, the comparisons in the
    // tests fail.
    QString folder, type, name;
};

// Reads the dialog's proposals without saving anything: the answer is armed first, save() brings
// the dialog up, and the answer copies the three values and rejects it.
Offered offeredBy(FigureMenu& menu)
{
    Offered offered;
    answerWhenShown<QFileDialog>([&](QFileDialog& dialog) {
        // value(0) yields an empty string when the dialog has nothing selected, where indexing the
        // list would be out of range.
        offered = {dialog.directory().absolutePath(), dialog.selectedNameFilter(),
                   QFileInfo(dialog.selectedFiles().value(0)).fileName()};
        dialog.reject();
    });
    menu.save();
    return offered;
}

} // namespace

class SaveDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots; a slot ending in _data supplies the rows for
    // the test of the same name.
    void initTestCase();
    void secondStartOpensTheLastFolderAndType();
    void namesTellFiguresApart_data();
    void namesTellFiguresApart();
    void choicesReachTheFile();
    void aMagnifiedViewOrTheWholeFigure_data();
    void aMagnifiedViewOrTheWholeFigure();
    void printingToAFileProposesTheLastFolder();

private:
    // One folder serves all the tests and is removed with the test object, so each test uses names
    // of its own in it.
    QTemporaryDir m_home;
};

void SaveDialogTest::initTestCase()
{
    setUpApplication(*qApp);
    // The numbers typed and expected here have a decimal comma, as in 20,5.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QVERIFY(m_home.isValid());
    // The program's settings and the pictures folder under the test's own home.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    // Set besides HOME because an XDG_CONFIG_HOME inherited from the environment would take
    // precedence and lead to the user's real settings.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
}

void SaveDialogTest::secondStartOpensTheLastFolderAndType()
{
    const QString folder = m_home.filePath(QStringLiteral("dispensa"));
    QVERIFY(QDir().mkpath(folder));
    {
        // The inner block destroys the first program before the second is built, so the second
        // cannot take the folder and type from the first object.
        ProgramAtPlot atPlot(QStringLiteral("170"));
        // The name is typed without a suffix; the .svg looked for below has to come from the
        // chosen type.
        chooseInFileDialog(QDir(folder).filePath(QStringLiteral("figura")),
                           QStringLiteral("Disegno SVG (*.svg)"));
        menuOf(atPlot.program.form4()).save();
        QVERIFY(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("figura.svg"))));
        QCOMPARE(atPlot.messages.messages(), QStringList());
    }
    // The program started again.
    ProgramAtPlot atPlot(QStringLiteral("170"));
    const Offered offered = offeredBy(menuOf(atPlot.program.form4()));
    QCOMPARE(offered.folder, folder);
    QCOMPARE(offered.type, QStringLiteral("Disegno SVG (*.svg)"));
    // The name comes from the figure and not from the last file, figura; only the suffix follows
    // the remembered type.
    QCOMPARE(offered.name, QStringLiteral("grafico-BETA0-170.svg"));
}

void SaveDialogTest::namesTellFiguresApart_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("beta0");
    // The name without its suffix, which depends on the type last saved.
    QTest::addColumn<QString>("name");
    QTest::newRow("the plot") << QStringLiteral("Form4") << QStringLiteral("1000")
                              << QStringLiteral("grafico-BETA0-1000");
    QTest::newRow("the plot, BETA0 with decimals")
        << QStringLiteral("Form4") << QStringLiteral("20,5")
        << QStringLiteral("grafico-BETA0-20,5");
    // BETA0 is needed only to drive the program to the plot; the name carries the calibration
    // instead.
    QTest::newRow("the calibration")
        << QStringLiteral("Form2") << QStringLiteral("170") << QStringLiteral("calibrazione-0,75");
}

void SaveDialogTest::namesTellFiguresApart()
{
    QFETCH(QString, window);
    QFETCH(QString, beta0);
    QFETCH(QString, name);
    ProgramAtPlot atPlot(beta0);
    // Both branches of the conditional need one common type, hence the cast to QWidget&.
    QWidget& form = window == QLatin1String("Form2") ? static_cast<QWidget&>(atPlot.program.form2())
                                                     : atPlot.program.form4();
    // The dot closes the stem: without it, grafico-BETA0-10005.png would also pass for
    // grafico-BETA0-1000.
    QVERIFY(offeredBy(menuOf(form)).name.startsWith(name + u'.'));
}

void SaveDialogTest::choicesReachTheFile()
{
    // Twice the screen's pixels, on nothing: the PNG is the drawing's size doubled, with an
    // alpha channel.
    ProgramAtPlot atPlot(QStringLiteral("170"));
    const QString file = m_home.filePath(QStringLiteral("doppia.png"));
    answerWhenShown<QFileDialog>([&](QFileDialog& dialog) {
        chooseFileType(dialog, QStringLiteral("Immagine PNG con sfondo trasparente (*.png)"));
        auto* size = dialog.findChild<QComboBox*>(QStringLiteral("pngScale"));
        QCOMPARE(size->currentIndex(), 0);
        QVERIFY(!dialog.findChild<QCheckBox*>(QStringLiteral("cropToDrawing"))->isChecked());
        // The entry is found by its data, the factor 2, so its position in the list does not
        // matter.
        size->setCurrentIndex(size->findData(2));
        nameTheFile(dialog, file);
        acceptDialog(dialog);
    });
    menuOf(atPlot.program.form4()).save();
    const QImage saved(file);
    const QSize area = atPlot.program.form4()
                           .findChild<DrawingArea*>(QStringLiteral("DrawingArea"))
                           ->surface()
                           .areaSize();
    // An area of 800 by 600 must give a file of 1600 by 1200. A file that is missing or unreadable
    // loads as a null image of size 0 by 0 and fails here.
    QCOMPARE(saved.size(), area * 2);
    // This looks at the image's format only, not at whether some pixel is transparent.
    QVERIFY(saved.hasAlphaChannel());
}

void SaveDialogTest::aMagnifiedViewOrTheWholeFigure_data()
{
    QTest::addColumn<bool>("zoomed");
    QTest::addColumn<int>("choice"); // -1: the dialog asks nothing
    QTest::newRow("not magnified: nothing asked") << false << -1;
    QTest::newRow("magnified: the view, as offered") << true << 0;
    QTest::newRow("magnified: the whole figure") << true << 1;
}

void SaveDialogTest::aMagnifiedViewOrTheWholeFigure()
{
    QFETCH(bool, zoomed);
    QFETCH(int, choice);
    ProgramAtPlot atPlot(QStringLiteral("170"));
    Form4& form4 = atPlot.program.form4();
    if (zoomed)
        form4.zoom().zoomBy(4, QPointF(600, 300));
    // Adding 1 keeps the minus sign out of the name and gives each row its own file: vista-0-0,
    // vista-1-1 and vista-1-2.
    const QString file =
        m_home.filePath(QStringLiteral("vista-%1-%2.png").arg(int(zoomed)).arg(choice + 1));
    QStringList offered;
    answerWhenShown<QFileDialog>([&](QFileDialog& dialog) {
        chooseFileType(dialog, QStringLiteral("Immagine PNG (*.png)"));
        // Without the combo box the list stays empty, which is what the row with -1 checks after
        // the save.
        if (auto* what = dialog.findChild<QComboBox*>(QStringLiteral("savedPart"))) {
            for (int i = 0; i < what->count(); ++i)
                offered << what->itemText(i);
            QCOMPARE(what->currentIndex(), 0);
            what->setCurrentIndex(choice);
        }
        nameTheFile(dialog, file);
        acceptDialog(dialog);
    });
    menuOf(form4).save();
    const DrawingArea& area = *form4.findChild<DrawingArea*>(QStringLiteral("DrawingArea"));
    // QImage's equality takes the format into account, and the format of a loaded PNG depends on
    // the file, so it is brought to a fixed one first.
    const QImage saved = QImage(file).convertToFormat(QImage::Format_RGB32);
    if (choice < 0) {
        QVERIFY(offered.isEmpty());
    } else {
        QCOMPARE(offered, (QStringList{QStringLiteral("la vista ingrandita, come si vede"),
                                       QStringLiteral("la figura intera")}));
    }
    // Only choice 0 expects the magnified view; 1 and -1 both expect the whole surface.
    const Surface& expected = choice == 0 ? area.viewed() : area.surface();
    // The file has white where the screen has its grey.
    const QImage shown = test::onWhite(expected.image(), expected.background());
    QCOMPARE(saved.size(), shown.size());
    QCOMPARE(saved, shown);
    // If the view and the surface were the same image, the two magnified rows could not tell a
    // right choice from a wrong one.
    if (zoomed)
        QVERIFY(area.viewed().image() != area.surface().image());
}

void SaveDialogTest::printingToAFileProposesTheLastFolder()
{
    const QString folder = m_home.filePath(QStringLiteral("stampe"));
    QVERIFY(QDir().mkpath(folder));
    ProgramAtPlot atPlot(QStringLiteral("170"));
    // Saving a picture first makes this the last folder; the print dialog must then propose it
    // although nothing was printed before.
    chooseInFileDialog(QDir(folder).filePath(QStringLiteral("prima.png")));
    menuOf(atPlot.program.form4()).save();
    QString proposed;
    answerWhenShown<QPrintDialog>([&](QPrintDialog& dialog) {
        // The proposal is read from the dialog's printer while the dialog is up; rejecting it then
        // leaves nothing printed.
        proposed = dialog.printer()->outputFileName();
        dialog.reject();
    });
    menuOf(atPlot.program.form4()).print();
    // The folder comes from the saved picture, but the name is the figure's with .pdf, not prima.
    QCOMPARE(proposed, QDir(folder).filePath(QStringLiteral("grafico-BETA0-170.pdf")));
}

// Supplies main() with the QApplication that initTestCase reaches through qApp. The .moc include
// after it is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(SaveDialogTest)
#include "tst_save_dialog.moc"
