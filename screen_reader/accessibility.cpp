#include "screen_reader/accessibility.h"

#include "screen_reader/announcer.h"
#include "screen_reader/line_edit_accessible.h"
#include "screen_reader/note_panel_accessible.h"
#include "screen_reader/spoken_value_bar.h"
#include "surface/drawing_area.h"

#include <QAccessible>
#include <QLineEdit>

#include <cstring>

namespace velmora {

namespace {

QtMessageHandler g_previousHandler = nullptr;

// A SpokenValueBar has no numeric value on purpose; Qt's bridge to the screen reader warns
// at every move of such a bar that it has none to send. Every other message goes on.
void leaveOutSpokenBarWarnings(QtMsgType type, const QMessageLogContext& context,
                               const QString& message)
{
    if (type == QtWarningMsg && context.category &&
        std::strcmp(context.category, "qt.accessibility.atspi") == 0 &&
        message.startsWith(QLatin1String("ValueChanged event and no ValueInterface")) &&
        message.contains(QLatin1String("SpokenValueBar")))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

QAccessibleInterface* accessibleFor(const QString& key, QObject* object)
{
    Q_UNUSED(key);
    if (auto* field = qobject_cast<QLineEdit*>(object))
        return new LineEditAccessible(field);
    if (auto* panel = qobject_cast<NotePanel*>(object))
        return new NotePanelAccessible(panel);
    if (auto* bar = qobject_cast<SpokenValueBar*>(object))
        return new SpokenValueBarAccessible(bar);
    if (auto* area = qobject_cast<DrawingArea*>(object))
        return new DrawingAreaAccessible(area);
    if (isNotice(object))
        return new NoticeAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

void installAccessibility()
{
    QAccessible::installFactory(accessibleFor);
    tellFieldSelectionsWithTheFocus();
    static const bool filtering = [] {
        g_previousHandler = qInstallMessageHandler(leaveOutSpokenBarWarnings);
        return true;
    }();
    Q_UNUSED(filtering);
}

} // namespace velmora
