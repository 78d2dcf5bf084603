// What the toolkit tells a screen reader as the focus moves by the keyboard between the
// entry's controls, in a real X session whose accessibility bus is on: a text field is told
// focused first, with its whole text already selected for the screen reader to read with
// it, and neither its selection nor the lost selection of the field left is told apart; on
// the screen each field's whole text is selected as it arrives. (On the offscreen platform
// the toolkit tells no accessibility events at all.)
#include "app/program.h"
#include "entry/form3.h"
#include "screen_reader/accessibility.h"
#include "shell/application.h"

#include "support.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>

using velmora::Program;

namespace {

// An accessibility event as a screen reader gets it: its kind, the control's name and,
// for a selection, the selected range; for the focus, the range a screen reader then finds
// selected.
struct HeardEvent {
    QAccessible::Event type;
    QString control;
    int start = 0;
    int end = 0;
};

QList<HeardEvent>& heardEvents()
{
    static QList<HeardEvent> events;
    return events;
}

void recordEvent(QAccessibleEvent* event)
{
    HeardEvent heard{event->type(), event->object() ? event->object()->objectName() : QString()};
    if (event->type() == QAccessible::TextSelectionChanged) {
        const auto* selection = static_cast<QAccessibleTextSelectionEvent*>(event);
        heard.start = selection->selectionStart();
        heard.end = selection->selectionEnd();
    } else if (event->type() == QAccessible::Focus) {
        if (QAccessibleTextInterface* text = event->accessibleInterface()->textInterface();
            text && text->selectionCount() > 0)
            text->selection(0, &heard.start, &heard.end);
    }
    heardEvents().append(heard);
}

// The events told while it lives go to a recorder in place of the screen reader.
class RecordedEvents {
public:
    RecordedEvents() : m_previous(QAccessible::installUpdateHandler(recordEvent))
    {
        heardEvents().clear();
    }
    ~RecordedEvents() { QAccessible::installUpdateHandler(m_previous); }
    RecordedEvents(const RecordedEvents&) = delete;
    RecordedEvents& operator=(const RecordedEvents&) = delete;

    // What was told of one control, in order.
    static QList<HeardEvent> of(const QString& control)
    {
        QList<HeardEvent> found;
        for (const HeardEvent& event : heardEvents())
            if (event.control == control)
                found.append(event);
        return found;
    }

private:
    QAccessible::UpdateHandler m_previous;
};

} // namespace

class AccessibilityX11Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fieldToldWithItsSelection_data();
    void fieldToldWithItsSelection();
};

void AccessibilityX11Test::initTestCase()
{
    velmora::setUpApplication(*qApp);
    velmora::installAccessibility();
    QVERIFY2(QGuiApplication::platformName() == QStringLiteral("xcb"),
             "run this test in an X session");
    // The bridge to the accessibility bus turns on once it has reached the bus.
    QTRY_VERIFY2_WITH_TIMEOUT(QAccessible::isActive(), "the accessibility bus is off", 10000);
}

void AccessibilityX11Test::fieldToldWithItsSelection_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("selected"); // the arriving field's selection ends here; 0: no field
    QTest::newRow("field to field") << "Text1" << false << "Text2" << 2;
    QTest::newRow("field to field backwards") << "Text6" << true << "Text3" << 2;
    QTest::newRow("into the other frame") << "Text2" << false << "Text3" << 2;
    QTest::newRow("three digits") << "Text3" << false << "Text6" << 3;
    QTest::newRow("button to field") << "Command1" << false << "Text1" << 2;
    QTest::newRow("field to button") << "Text1" << true << "Command1" << 0;
    QTest::newRow("field to note") << "Text8" << false << "d" << 0;
}

void AccessibilityX11Test::fieldToldWithItsSelection()
{
    QFETCH(QString, from);
    QFETCH(bool, backwards);
    QFETCH(QString, to);
    QFETCH(int, selected);
    velmora::test::MessageRecorder messages;
    Program program;
    velmora::FormWindow& form3 = program.form3();
    program.Show(form3);
    QVERIFY(velmora::test::waitForActivation(&form3));
    auto* start = form3.findChild<QWidget*>(from);
    start->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(start->hasFocus());
    auto* leaving = qobject_cast<QLineEdit*>(start);
    if (leaving)
        QCOMPARE(leaving->selectedText(), leaving->text());

    RecordedEvents recorded;
    QTest::keyClick(start, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    auto* arriving = form3.findChild<QWidget*>(to);
    QTRY_VERIFY(arriving->hasFocus());
    QTest::qWait(50);

    // The field left shows no selection any more, and the arriving field its whole text;
    // the focus is told first, with that selection, and no selection apart.
    if (leaving)
        QVERIFY(!leaving->hasSelectedText());
    if (auto* field = qobject_cast<QLineEdit*>(arriving))
        QCOMPARE(field->selectedText(), field->text());
    for (const QString& control : {from, to})
        for (const HeardEvent& event : RecordedEvents::of(control))
            QVERIFY2(event.type != QAccessible::TextSelectionChanged,
                     qPrintable(control + QStringLiteral("'s selection told apart")));
    const QList<HeardEvent> events = RecordedEvents::of(to);
    QVERIFY(!events.isEmpty());
    QCOMPARE(events.constFirst().type, QAccessible::Focus);
    QCOMPARE(events.constFirst().start, 0);
    QCOMPARE(events.constFirst().end, selected);
}

QTEST_MAIN(AccessibilityX11Test)
#include "x11_accessibility.moc"
