// What a screen reader finds in each window: every control that takes the keyboard focus
// has a name of its own in that window, a note panel gives its whole text as one line with
// its symbols in words, at offsets that lead to the panel's own characters and back, a
// text field gives its whole text as one run, the calibration bar is heard by the ratio, a window
// with a heading gives it as its description (the title page its note), a message box its
// prompt once, and a text field's caret and selection are not told while its window is not
// the active one.
#include "app/program.h"
#include "calibration/form2.h"
#include "dialog_support.h"
#include "entry/form3.h"
#include "messages/message_box.h"
#include "plot/form4.h"
#include "screen_reader/accessibility.h"
#include "screen_reader/line_edit_accessible.h"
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
    void spokenOffsetsLeadToThePanel_data();
    void spokenOffsetsLeadToThePanel();
    void panelPositionsAreHeardAt_data();
    void panelPositionsAreHeardAt();
    void everySymbolInWords_data();
    void everySymbolInWords();
    void fieldsReadWhole_data();
    void fieldsReadWhole();
    void fieldAnswersAsAFieldDoes();
    void ratioBarHeardByTheRatio_data();
    void ratioBarHeardByTheRatio();
    void windowsGiveTheirHeading_data();
    void windowsGiveTheirHeading();
    void messageBoxGivesItsPromptOnce();
    void fieldNewsWaitsForItsWindow_data();
    void fieldNewsWaitsForItsWindow();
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
    // Each line break a blank, the empty lines too; "<" in words.
    QTest::newRow("title page") << form1 << "OLE1"
                                << "  Allegato al capitolo “VELMORA”  Esempio dell’ applicazione "
                                   "dei concetti di Bezier ad una Ellise e una Parabola.";
    QTest::newRow("beside the ellipse")
        << form3 << "d"
        << "Se  BETA0 minore di 20 la curva risultante sarà data con punti molto distanti.  "
           "Gli ASSI non devono superare il  valore 45.";
    QTest::newRow("beside the parabola")
        << form3 << "OLE1"
        << "Se  BETA1 minore di 10 la curva risultante risulterà incompleta perché punti della "
           "Parabola sono fuori campo.  Per p negativo parabola aperta a sinistra.";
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
    // The caret where the panel has it: at the start, and at the panel's end past the last
    // character heard.
    QCOMPARE(text->characterCount(), heard.size());
    QCOMPARE(text->text(0, text->characterCount()), heard);
    QCOMPARE(text->cursorPosition(), 0);
    note->moveCursor(QTextCursor::End);
    QCOMPARE(text->cursorPosition(), heard.size());
    note->moveCursor(QTextCursor::Start);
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

namespace {

const WindowOf kForm1 = [](Program& p) -> FormWindow& { return p.form1(); };
const WindowOf kForm3 = [](Program& p) -> FormWindow& { return p.form3(); };

// The note panel and its text interface, as a screen reader finds them.
struct HeardNote {
    velmora::NotePanel* panel;
    QAccessibleTextInterface* text;
};

HeardNote heardNote(Program& program, const WindowOf& window, const QString& name)
{
    auto* panel = window(program).findChild<velmora::NotePanel*>(name);
    QAccessibleInterface* accessible =
        panel ? QAccessible::queryAccessibleInterface(panel) : nullptr;
    return {panel, accessible ? accessible->textInterface() : nullptr};
}

// Where the panel shows its character at a position, on the screen.
QPoint shownAt(velmora::NotePanel* panel, int position)
{
    QTextCursor cursor(panel->document());
    cursor.setPosition(position);
    return panel->viewport()->mapToGlobal(panel->cursorRect(cursor).topLeft());
}

} // namespace

void TestAccessibility::spokenOffsetsLeadToThePanel_data()
{
    QTest::addColumn<WindowOf>("window");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<int>("offset");   // in the line heard
    QTest::addColumn<int>("caret");    // the panel's caret set there
    QTest::addColumn<int>("rangeEnd"); // the panel's selection end of a range ending there
    // "Se  BETA0 < 20": "<" at 10 in the panel, "minore di" at 10 to 19 in the line heard,
    // "20" at 12 in the panel and 20 heard: past the words, every offset heard is 8 on from
    // the panel's.
    QTest::newRow("ellipse, before <") << kForm3 << "d" << 9 << 9 << 9;
    QTest::newRow("ellipse, at the words' start") << kForm3 << "d" << 10 << 10 << 10;
    QTest::newRow("ellipse, inside the words") << kForm3 << "d" << 14 << 10 << 11;
    QTest::newRow("ellipse, the words' last letter") << kForm3 << "d" << 18 << 10 << 11;
    QTest::newRow("ellipse, at the words' end") << kForm3 << "d" << 19 << 11 << 11;
    QTest::newRow("ellipse, 20 after <") << kForm3 << "d" << 20 << 12 << 12;
    QTest::newRow("ellipse, the end") << kForm3 << "d" << 123 << 115 << 115;
    QTest::newRow("parabola, inside the words") << kForm3 << "OLE1" << 11 << 10 << 11;
    QTest::newRow("parabola, the second line") << kForm3 << "OLE1" << 51 << 43 << 43;
    QTest::newRow("title page, no symbol") << kForm1 << "OLE1" << 40 << 40 << 40;
}

void TestAccessibility::spokenOffsetsLeadToThePanel()
{
    QFETCH(WindowOf, window);
    QFETCH(QString, panel);
    QFETCH(int, offset);
    QFETCH(int, caret);
    QFETCH(int, rangeEnd);
    Program program;
    const HeardNote note = heardNote(program, window, panel);
    QVERIFY(note.text);
    note.text->setCursorPosition(offset);
    QCOMPARE(note.panel->textCursor().position(), caret);
    QVERIFY(!note.panel->textCursor().hasSelection());
    // A range from the start to here, and from here back to the start: a range never cuts
    // a symbol in two.
    note.text->setSelection(0, 0, offset);
    QCOMPARE(note.panel->textCursor().selectionStart(), 0);
    QCOMPARE(note.panel->textCursor().selectionEnd(), rangeEnd);
    note.text->setSelection(0, offset, 0);
    QCOMPARE(note.panel->textCursor().selectionStart(), 0);
    QCOMPARE(note.panel->textCursor().selectionEnd(), rangeEnd);
    note.text->removeSelection(0);
    QCOMPARE(note.text->selectionCount(), 0);
    // Every letter of a symbol's words is found on the screen where the symbol is shown.
    if (offset < note.text->characterCount())
        QCOMPARE(note.text->characterRect(offset).topLeft(), shownAt(note.panel, caret));
    else
        QCOMPARE(note.text->characterRect(offset), QRect());
}

void TestAccessibility::panelPositionsAreHeardAt_data()
{
    QTest::addColumn<WindowOf>("window");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<int>("position");      // the panel's caret
    QTest::addColumn<int>("offset");        // where a screen reader hears it
    QTest::addColumn<QString>("character"); // heard at the caret
    QTest::addColumn<QString>("selected");  // heard of the character shown there, selected
    QTest::newRow("ellipse, the first letter") << kForm3 << "d" << 0 << 0 << "S"
                                               << "S";
    QTest::newRow("ellipse, the blank before <") << kForm3 << "d" << 9 << 9 << " "
                                                 << " ";
    QTest::newRow("ellipse, on <") << kForm3 << "d" << 10 << 10 << "m"
                                   << "minore di";
    QTest::newRow("ellipse, just after <") << kForm3 << "d" << 11 << 19 << " "
                                           << " ";
    QTest::newRow("ellipse, on 20") << kForm3 << "d" << 12 << 20 << "2"
                                    << "2";
    QTest::newRow("ellipse, the last line") << kForm3 << "d" << 105 << 113 << "v"
                                            << "v";
    QTest::newRow("parabola, on <") << kForm3 << "OLE1" << 10 << 10 << "m"
                                    << "minore di";
    QTest::newRow("parabola, on 10") << kForm3 << "OLE1" << 12 << 20 << "1"
                                     << "1";
    QTest::newRow("title page, no symbol") << kForm1 << "OLE1" << 44 << 44 << "l"
                                           << "l";
}

void TestAccessibility::panelPositionsAreHeardAt()
{
    QFETCH(WindowOf, window);
    QFETCH(QString, panel);
    QFETCH(int, position);
    QFETCH(int, offset);
    QFETCH(QString, character);
    QFETCH(QString, selected);
    Program program;
    const HeardNote note = heardNote(program, window, panel);
    QVERIFY(note.text);
    QTextCursor cursor = note.panel->textCursor();
    cursor.setPosition(position);
    note.panel->setTextCursor(cursor);
    QCOMPARE(note.text->cursorPosition(), offset);
    // The caret's offset asked for as -2 is the one heard.
    int start = -1, end = -1;
    QCOMPARE(note.text->textAtOffset(-2, QAccessible::CharBoundary, &start, &end), character);
    QCOMPARE(start, offset);
    // The character the panel shows at its caret, selected, is heard whole.
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    note.panel->setTextCursor(cursor);
    QCOMPARE(note.text->selectionCount(), 1);
    note.text->selection(0, &start, &end);
    QCOMPARE(start, offset);
    QCOMPARE(note.text->text(start, end), selected);
    // A point on the character shown leads to where it is heard.
    const QPoint point = shownAt(note.panel, position) + QPoint(1, 2);
    QCOMPARE(note.text->offsetAtPoint(point), offset);
}

void TestAccessibility::everySymbolInWords_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("heard");
    QTest::addColumn<int>("after"); // the panel's position just after the last symbol
    QTest::addColumn<int>("heardAfter");
    // Symbols no note has yet, and symbols that touch what stands beside them.
    QTest::newRow("greater") << "x > 0"
                             << "x maggiore di 0" << 3 << 13;
    QTest::newRow("times, touching") << "15×10"
                                     << "15 per 10" << 3 << 7;
    QTest::newRow("plus or minus, first") << "±7,3"
                                          << "più o meno 7,3" << 1 << 11;
    QTest::newRow("two symbols, two lines") << "a < b\nc > d"
                                            << "a minore di b c maggiore di d" << 9 << 27;
    QTest::newRow("a lone equals stays") << "PARAMETRO = p"
                                         << "PARAMETRO = p" << 11 << 11;
}

void TestAccessibility::everySymbolInWords()
{
    QFETCH(QString, shown);
    QFETCH(QString, heard);
    QFETCH(int, after);
    QFETCH(int, heardAfter);
    const velmora::SpokenNote note(shown);
    QCOMPARE(note.text(), heard);
    QCOMPARE(note.spokenOffset(0), 0);
    QCOMPARE(note.spokenOffset(after), heardAfter);
    QCOMPARE(note.panelPosition(heardAfter, velmora::SpokenNote::Inside::SymbolStart), after);
    QCOMPARE(note.spokenOffset(static_cast<int>(shown.size())), heard.size());
    QCOMPARE(note.panelPosition(note.size(), velmora::SpokenNote::Inside::SymbolEnd), shown.size());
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
    QTest::addColumn<QString>("ratio"); // as the field shows it
    QTest::addColumn<QString>("heard"); // before the shape
    QTest::addColumn<bool>("told");     // else nothing was announced
    // The window's activation sets 0,51 whatever the bar shows, and tells nothing: the bar
    // says it as it gets the focus. At an end the bar says so after the ratio. (The
    // figure's shape on areas of given sizes: tst_calibration.)
    QTest::newRow("as the window opens") << QList<int>{} << "0,51"
                                         << "0,51, all'inizio della barra" << false;
    QTest::newRow("one arrow on") << QList<int>{2} << "0,55"
                                  << "0,55" << true;
    QTest::newRow("the far end") << QList<int>{2, 30} << "1,11"
                                 << "1,11, alla fine della barra" << true;
    QTest::newRow("back to the refused 0,53") << QList<int>{2, 1} << "0,53"
                                              << "0,53, all'inizio della barra" << true;
}

void TestAccessibility::ratioBarHeardByTheRatio()
{
    QFETCH(QList<int>, positions);
    QFETCH(QString, ratio);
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
        QCOMPARE(program.form2().findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), ratio);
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
    // The title page's note, its lines run together.
    QTest::newRow("Form1") << WindowOf([](Program& p) -> FormWindow& { return p.form1(); })
                           << "Allegato al capitolo “VELMORA” Esempio dell’ applicazione dei "
                              "concetti di Bezier ad una Ellise e una Parabola.";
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

void TestAccessibility::fieldNewsWaitsForItsWindow_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<QAccessible::Event>("type");
    QTest::addColumn<bool>("untold");
    // A dialog that opens on a selected name selects it before it is active.
    QTest::newRow("selection, window not active")
        << false << QAccessible::TextSelectionChanged << true;
    QTest::newRow("caret, window not active") << false << QAccessible::TextCaretMoved << true;
    QTest::newRow("focus, window not active") << false << QAccessible::Focus << false;
    QTest::newRow("selection, window active") << true << QAccessible::TextSelectionChanged << false;
    QTest::newRow("caret, window active") << true << QAccessible::TextCaretMoved << false;
}

void TestAccessibility::fieldNewsWaitsForItsWindow()
{
    QFETCH(bool, active);
    QFETCH(QAccessible::Event, type);
    QFETCH(bool, untold);
    QWidget window;
    auto* field = new QLineEdit(QStringLiteral("grafico-BETA0-170.png"), &window);
    QWidget other;
    window.show();
    other.show();
    QWidget& activated = active ? window : other;
    activated.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&activated));
    QCOMPARE(field->isActiveWindow(), active);
    field->selectAll();

    QAccessibleTextSelectionEvent selection(field, 0, 21);
    QAccessibleTextCursorEvent caret(field, 21);
    QAccessibleEvent focus(field, QAccessible::Focus);
    QAccessibleEvent* event = &focus;
    if (type == QAccessible::TextSelectionChanged)
        event = &selection;
    else if (type == QAccessible::TextCaretMoved)
        event = &caret;
    QCOMPARE(velmora::isFieldNewsOfAnInactiveWindow(event), untold);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
