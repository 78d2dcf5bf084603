#include "screen_reader/announcer.h"

#include <QAccessible>
#include <QStatusBar>

#include <optional>
#include <utility>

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

    void tell(std::function<QString()> words)
    {
        m_words = std::move(words);
        m_said.reset();
    }
    // Put together at the first reading, once: a screen reader may read them again and
    // again, and the words of a long run's shape take a while.
    QString said() const
    {
        if (!m_said)
            m_said = m_words ? m_words() : QString();
        return *m_said;
    }

private:
    std::function<QString()> m_words;
    mutable std::optional<QString> m_said;
};

} // namespace

bool isNotice(const QObject* object)
{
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
        return notice->said();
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
    static_cast<Notice*>(m_notice)->tell(std::move(words));
    QAccessibleEvent shown(m_notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

QString Announcer::lastAnnouncement() const
{
    return static_cast<const Notice*>(m_notice)->said();
}

} // namespace velmora
