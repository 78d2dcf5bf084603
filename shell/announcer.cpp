#include "shell/announcer.h"

#include <QAccessible>
#include <QStatusBar>

namespace velmora {

namespace {

constexpr char kNoticeProperty[] = "velmoraNotice";

} // namespace

QWidget* newNotice(QWidget* parent)
{
    auto* notice = new QWidget(parent);
    notice->setProperty(kNoticeProperty, true);
    notice->setObjectName(QStringLiteral("Announcement"));
    notice->hide();
    return notice;
}

bool isNotice(const QObject* object)
{
    return object->property(kNoticeProperty).toBool();
}

Announcer::Announcer(QWidget* window) : m_bar(new QStatusBar(window)), m_notice(newNotice(m_bar))
{
    m_bar->setObjectName(QStringLiteral("AnnouncementBar"));
    m_bar->setSizeGripEnabled(false);
    m_bar->hide();
}

void Announcer::announce(const QString& text)
{
    m_notice->setAccessibleName(text);
    QAccessibleEvent shown(m_notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

QString Announcer::lastAnnouncement() const
{
    return m_notice->accessibleName();
}

} // namespace velmora
