/*
 * Speaks by sending a show event for a widget that stays hidden. announce stores a function that
 * yields the words and sends the event; the screen reader then asks for the notification's name,
 * and the function runs at that moment.
 */
#include "shell/announcer.h"

#include <QAccessible>
#include <QStatusBar>

namespace velmora {

namespace {

// The hidden widget a screen reader reads, holding what is said.
class Notice final : public QWidget {
public:
    explicit Notice(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("Announcement"));
        hide();
    }

    std::function<QString()> words;
};

} // namespace

bool isNotice(const QObject* object)
{
    // Notice has no Q_OBJECT, so qobject_cast could not tell it apart.
    return dynamic_cast<const Notice*>(object) != nullptr;
}

NoticeAccessible::NoticeAccessible(QWidget* notice)
    : QAccessibleWidget(notice, QAccessible::Notification)
{
}

QString NoticeAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name) {
        const auto* notice = static_cast<const Notice*>(widget());
        // Before the first announcement there is no function, and calling an empty one would
        // throw.
        return notice->words ? notice->words() : QString();
    }
    return QAccessibleWidget::text(t);
}

Announcer::Announcer(QWidget* window) : m_bar(new QStatusBar(window)), m_notice(new Notice(m_bar))
{
    m_bar->setObjectName(QStringLiteral("AnnouncementBar"));
    m_bar->setSizeGripEnabled(false);
    m_bar->hide();
}

void Announcer::announce(const QString& text)
{
    announce([text] { return text; });
}

void Announcer::announce(std::function<QString()> words)
{
    // The words are in place before the event, since a reader may ask for them while it is being
    // delivered.
    static_cast<Notice*>(m_notice)->words = std::move(words);
    QAccessibleEvent shown(m_notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

QString Announcer::lastAnnouncement() const
{
    const auto* notice = static_cast<const Notice*>(m_notice);
    return notice->words ? notice->words() : QString();
}

} // namespace velmora
