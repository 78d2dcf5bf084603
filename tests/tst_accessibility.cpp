// What a screen reader finds in each window: every control that takes the keyboard focus
// has a name of its own in that window, a note panel gives its whole text as one line, a
// text field gives its whole text as one run, the calibration bar is heard by the ratio, a window
// with a heading gives it as its description, and a message box its prompt once.
#include "app/program.h"
#include "calibration/form2.h"
#include "dialog_support.h"
#include "entry/form3.h"
#include "messages/message_box.h"
#include "plot/form4.h"
#include "screen_reader/accessibility.h"
#include "shell/application.h"
#include "shell/form1.h"
#include "shell/note_panel.h"
#include "support.h"

#include <QAccessible>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>

#include <functional>

using velmora::FormWindow;
using velmora::Program;

Q_DECLARE_METATYPE(std::function<FormWindow&(Program&)>)

namespace {

using WindowOf = std::function<FormWindow&(Program&)>;

QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        velmora::setUpApplication(*qApp);
        velmora::installAccessibility();
    }

    void focusableControlsHaveTheirOwnNames_data();
    void focusableControlsHaveTheirOwnNames();
    void notePanelsReadWhole_data();
    void notePanelsReadWhole();
    void fieldsReadWhole_data();
    void fieldsReadWhole();
    void fieldAnswersAsAFieldDoes();
    void ratioBarHeardByTheRatio_data();
    void ratioBarHeardByTheRatio();
    void windowsGiveTheirHeading_data();
    void windowsGiveTheirHeading();
    void messageBoxGivesItsPromptOnce();
};

void TestAccessibility::focusableControlsHaveTheirOwnNames_data()
{
    QTest::addColumn<WindowOf>("window");
    QTest::addColumn<int>("controls");
    // The count keeps a control that loses its focus from passing unseen.
    QTest::newRow("Form1") << WindowOf([](Program& p) -> FormWindow& { return p.form1(); }) << 2;
    QTest::newRow("Form2") << WindowOf([](Program& p) -> FormWindow& { return p.form2(); }) << 6;
    QTest::newRow("Form3") << WindowOf([](Program& p) -> FormWindow& { return p.form3(); }) << 10;
    QTest::newRow("Form4") << WindowOf([](Program& p) -> FormWindow& { return p.form4(); }) << 7;
}

void TestAccessibility::focusableControlsHaveTheirOwnNames()
{
    QFETCH(WindowOf, window);
    QFETCH(int, controls);
    Program program;
    FormWindow& form = window(program);
    QStringList names;
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        // A note panel's inner area is focused through the panel itself.
        if (widget->focusPolicy() == Qt::NoFocus || widget->focusProxy())
            continue;
        const QString name = accessibleName(widget).trimmed();
        QVERIFY2(!name.isEmpty(), qPrintable(widget->objectName() + " has no name"));
        QVERIFY2(!names.contains(name), qPrintable(QStringLiteral("two controls named ") + name));
        names << name;
    }
    QCOMPARE(names.size(), controls);
}

void TestAccessibility::notePanelsReadWhole_data()
{
    QTest::addColumn<WindowOf>("window");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("heard");
    const WindowOf form1 = [](Program& p) -> FormWindow& { return p.form1(); };
    const WindowOf form3 = [](Program& p) -> FormWindow& { return p.form3(); };
    // Each line break a blank, the empty lines too.
    QTest::newRow("title page") << form1 << "OLE1"
                                << "  Allegato al capitolo “VELMORA”  Esempio dell’ applicazione "
                                   "dei concetti di Bezier ad una Ellise e una Parabola.";
    QTest::newRow("beside the ellipse")
        << form3 << "d"
        << "Se  BETA0 < 20 la curva risultante sarà data con punti molto distanti.  Gli ASSI "
           "non devono superare il  valore 45.";
    QTest::newRow("beside the parabola")
        << form3 << "OLE1"
        << "Se  BETA1 < 10 la curva risultante risulterà incompleta perché punti della Parabola "
           "sono fuori campo.  Per p negativo parabola aperta a sinistra.";
}

void TestAccessibility::notePanelsReadWhole()
{
    QFETCH(WindowOf, window);
    QFETCH(QString, panel);
    QFETCH(QString, heard);
    Program program;
    auto* note = window(program).findChild<velmora::NotePanel*>(panel);
    QVERIFY(note);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(note);
    QVERIFY(accessible->state().readOnly);
    QVERIFY(accessible->state().focusable);
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text);
    // At the panel's own offsets: as many characters, the caret where the panel has it.
    QCOMPARE(text->characterCount(), note->toPlainText().size());
    QCOMPARE(text->text(0, text->characterCount()), heard);
    QCOMPARE(text->cursorPosition(), 0);
    // The line a screen reader reads as it reaches the panel, wherever the caret stands, is
    // the whole note.
    for (const int offset : {0, static_cast<int>(heard.size()) / 2}) {
        int start = -1, end = -1;
        QCOMPARE(text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end), heard);
        QCOMPARE(start, 0);
        QCOMPARE(end, heard.size());
    }
    // Selecting through the screen reader selects in the panel.
    text->setSelection(0, 3, 8);
    QCOMPARE(note->textCursor().selectedText(), heard.mid(3, 5));
}

void TestAccessibility::fieldsReadWhole_data()
{
    QTest::addColumn<WindowOf>("window");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("typed"); // else the field's own text
    QTest::addColumn<QString>("text");
    const WindowOf form2 = [](Program& p) -> FormWindow& { return p.form2(); };
    const WindowOf form3 = [](Program& p) -> FormWindow& { return p.form3(); };
    const WindowOf form4 = [](Program& p) -> FormWindow& { return p.form4(); };
    QTest::newRow("BETA0 170") << form3 << "Text6"
                               << "Valore di BETA0" << false << "170";
    QTest::newRow("semi-axis 15") << form3 << "Text1"
                                  << " Asse Maggiore" << false << "15";
    QTest::newRow("a typed 124,5") << form3 << "Text8"
                                   << "Valore di BETAn" << true << "124,5";
    QTest::newRow("the ratio 0,55") << form2 << "Text1"
                                    << "Valore del rapporto altezza/larghezza" << true << "0,55";
    QTest::newRow("OX 30") << form4 << "Text1"
                           << "OX" << false << "30";
    QTest::newRow("an emptied field") << form4 << "Text2"
                                      << "OY" << true << "";
}

void TestAccessibility::fieldsReadWhole()
{
    QFETCH(WindowOf, window);
    QFETCH(QString, field);
    QFETCH(QString, name);
    QFETCH(bool, typed);
    QFETCH(QString, text);
    Program program;
    auto* edit = window(program).findChild<QLineEdit*>(field);
    QVERIFY(edit);
    if (typed)
        edit->setText(text);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edit);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(accessible->text(QAccessible::Value), text);
    QAccessibleTextInterface* textInterface = accessible->textInterface();
    QVERIFY(textInterface);
    const int length = static_cast<int>(text.size());
    QCOMPARE(textInterface->characterCount(), length);
    QCOMPARE(textInterface->text(0, length), text);
    // A screen reader reads the field run by run: every offset, the one past the last
    // character too, lies in the one run of the whole text.
    for (int offset = 0; offset <= length; ++offset) {
        int start = -1, end = -1;
        QCOMPARE(textInterface->attributes(offset, &start, &end), QString());
        QCOMPARE(start, 0);
        QCOMPARE(end, length);
    }
    if (length > 0) {
        int start = -1, end = -1;
        QCOMPARE(textInterface->textAtOffset(0, QAccessible::LineBoundary, &start, &end), text);
        QCOMPARE(end, length);
    }
}

void TestAccessibility::fieldAnswersAsAFieldDoes()
{
    Program program;
    auto* edit = program.form3().findChild<QLineEdit*>(QStringLiteral("Text6"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edit);
    QVERIFY(accessible->state().editable);
    QVERIFY(accessible->state().focusable);
    QVERIFY(!accessible->state().readOnly);

    // Selection and caret, as Tab leaves them: the whole text selected.
    edit->selectAll();
    QAccessibleTextInterface* text = accessible->textInterface();
    QCOMPARE(text->selectionCount(), 1);
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, 0);
    QCOMPARE(end, 3);
    text->setCursorPosition(1);
    QCOMPARE(edit->cursorPosition(), 1);
    QCOMPARE(text->cursorPosition(), 1);
    QCOMPARE(text->selectionCount(), 0);

    // Editing through the screen reader changes the field.
    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    QVERIFY(editable);
    editable->replaceText(0, 1, QStringLiteral("2"));
    QCOMPARE(edit->text(), QStringLiteral("270"));
    editable->insertText(3, QStringLiteral(",5"));
    QCOMPARE(edit->text(), QStringLiteral("270,5"));
    editable->deleteText(0, 2);
    QCOMPARE(edit->text(), QStringLiteral("0,5"));
    accessible->setText(QAccessible::Value, QStringLiteral("20"));
    QCOMPARE(edit->text(), QStringLiteral("20"));
}

void TestAccessibility::ratioBarHeardByTheRatio_data()
{
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QString>("heard");
    QTest::addColumn<bool>("told"); // else nothing was announced
    // The window's activation sets 0,51 whatever the bar shows, and tells nothing: the bar
    // says it as it gets the focus. (The figure's shape on areas of given sizes:
    // tst_calibration.)
    QTest::newRow("as the window opens") << QList<int>{} << "0,51" << false;
    QTest::newRow("one arrow on") << QList<int>{2} << "0,55" << true;
    QTest::newRow("the far end") << QList<int>{2, 30} << "1,11" << true;
    QTest::newRow("back to the refused 0,53") << QList<int>{2, 1} << "0,53" << true;
}

void TestAccessibility::ratioBarHeardByTheRatio()
{
    QFETCH(QList<int>, positions);
    QFETCH(QString, heard);
    QFETCH(bool, told);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    {
        Program program;
        auto* bar = program.form2().findChild<QScrollBar*>(QStringLiteral("HScroll1"));
        QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(
            program.form2().findChild<QWidget*>(QStringLiteral("Announcement")));
        // Built but not yet open, the window has nothing to tell.
        QCOMPARE(notice->role(), QAccessible::Notification);
        QCOMPARE(notice->text(QAccessible::Name), QString());
        program.Show(program.form2());
        QVERIFY(velmora::test::waitForActivation(&program.form2()));
        for (int position : positions)
            bar->setValue(position);

        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(bar);
        QCOMPARE(accessible->role(), QAccessible::ScrollBar);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Rapporto altezza/larghezza"));
        // The ratio and the figure's shape, then, once, what the shape is.
        const QString description = accessible->text(QAccessible::Description);
        const QString note =
            QStringLiteral(". La forma è quella della figura rossa sui punti di questo schermo");
        QVERIFY2(description.startsWith(heard + QStringLiteral(": ")) && description.endsWith(note),
                 qPrintable(description));
        // No number of its own, which a screen reader would say in place of the ratio.
        QVERIFY(!accessible->valueInterface());
        QCOMPARE(program.form2().findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), heard);
        // After a move the ratio and the shape alone.
        QCOMPARE(notice->text(QAccessible::Name),
                 told ? description.chopped(note.size()) : QString());
    }
    QLocale::setDefault(QLocale::system());
}

void TestAccessibility::windowsGiveTheirHeading_data()
{
    QTest::addColumn<WindowOf>("window");
    QTest::addColumn<QString>("heading");
    QTest::newRow("Form2") << WindowOf([](Program& p) -> FormWindow& { return p.form2(); })
                           << "Per calibrare l' impostazione corretta della risoluzione dello "
                              "SCHERMO";
    QTest::newRow("Form3") << WindowOf([](Program& p) -> FormWindow& { return p.form3(); })
                           << "IMPOSTARE I VALORI DELLE COSTANTI";
}

void TestAccessibility::windowsGiveTheirHeading()
{
    QFETCH(WindowOf, window);
    QFETCH(QString, heading);
    Program program;
    FormWindow& form = window(program);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&form);
    QCOMPARE(accessible->text(QAccessible::Name), form.windowTitle());
    QCOMPARE(accessible->text(QAccessible::Description), heading);
}

void TestAccessibility::messageBoxGivesItsPromptOnce()
{
    // The real box: a screen reader reads its caption and then its label, and would read a
    // description after them as the prompt a second time.
    const QString prompt = QStringLiteral("Asse Magg.di A non è un numero");
    QString description = QStringLiteral("(the box did not open)");
    QStringList texts;
    velmora::test::answerWhenShown<QMessageBox>([&](QMessageBox& box) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
        description = accessible->text(QAccessible::Description);
        for (int i = 0; i < accessible->childCount(); ++i) {
            QAccessibleInterface* child = accessible->child(i);
            const QString name = child->text(QAccessible::Name);
            if (child->role() == QAccessible::StaticText && !name.isEmpty())
                texts << name;
        }
        QCOMPARE(accessible->text(QAccessible::Name),
                 QString::fromUtf16(velmora::kApplicationTitle));
        box.accept();
    });
    velmora::MsgBox(prompt);
    QCOMPARE(description, QString());
    QCOMPARE(texts, QStringList{prompt});
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
