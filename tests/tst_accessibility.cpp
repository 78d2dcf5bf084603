// What a screen reader finds in each window: every control that takes the keyboard focus
// has a name of its own in that window, and a note panel gives its whole text.
#include "app/program.h"
#include "calibration/form2.h"
#include "entry/form3.h"
#include "plot/form4.h"
#include "shell/application.h"
#include "shell/form1.h"
#include "shell/note_panel.h"

#include <QAccessible>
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
    void initTestCase() { velmora::setUpApplication(*qApp); }

    void focusableControlsHaveTheirOwnNames_data();
    void focusableControlsHaveTheirOwnNames();
    void notePanelsReadAsText();
};

void TestAccessibility::focusableControlsHaveTheirOwnNames_data()
{
    QTest::addColumn<WindowOf>("window");
    QTest::addColumn<int>("controls");
    // The count keeps a control that loses its focus from passing unseen.
    QTest::newRow("Form1") << WindowOf([](Program& p) -> FormWindow& { return p.form1(); }) << 2;
    QTest::newRow("Form2") << WindowOf([](Program& p) -> FormWindow& { return p.form2(); }) << 5;
    QTest::newRow("Form3") << WindowOf([](Program& p) -> FormWindow& { return p.form3(); }) << 10;
    QTest::newRow("Form4") << WindowOf([](Program& p) -> FormWindow& { return p.form4(); }) << 6;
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

void TestAccessibility::notePanelsReadAsText()
{
    Program program;
    for (FormWindow* form :
         {static_cast<FormWindow*>(&program.form1()), static_cast<FormWindow*>(&program.form3())}) {
        const auto panels = form->findChildren<velmora::NotePanel*>();
        QVERIFY(!panels.isEmpty());
        for (velmora::NotePanel* panel : panels) {
            QAccessibleTextInterface* text =
                QAccessible::queryAccessibleInterface(panel)->textInterface();
            QVERIFY2(text, qPrintable(panel->objectName()));
            QCOMPARE(text->text(0, text->characterCount()), panel->toPlainText());
        }
    }
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
