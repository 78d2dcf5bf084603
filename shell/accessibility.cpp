/*
 * Has Qt ask this factory for the accessible interface of a widget.
 */
#include "shell/accessibility.h"

#include "shell/line_edit_accessible.h"

#include <QAccessible>
#include <QLineEdit>

namespace velmora {

QAccessibleInterface* accessibleFor(const QString& key, QObject* object)
{
    Q_UNUSED(key);
    if (auto* field = qobject_cast<QLineEdit*>(object))
        return new LineEditAccessible(field);
    // Null leaves any other object to Qt's remaining factories.
    return nullptr;
}

void installAccessibility()
{
    QAccessible::installFactory(accessibleFor);
}

} // namespace velmora
