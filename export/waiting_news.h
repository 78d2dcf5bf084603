#pragma once

#include "screen_reader/announcer.h"

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include <utility>

namespace velmora {

// News that waits for its window to be the active one again, after the dialog that was
// over it: a screen reader reads the window's focus as it comes back, and would speak that
// over news told before.
class WaitingNews final : public QObject {
public:
    WaitingNews(QWidget* window, Announcer& announcer, QString news)
        : QObject(window), m_announcer(announcer), m_news(std::move(news))
    {
        if (window->isActiveWindow())
            tell();
        else
            window->installEventFilter(this);
    }

    // A confirmation still waiting belongs to an earlier export.
    static void dropFrom(QWidget* window)
    {
        // A copy: each deletion takes a child off the window's own list.
        const QObjectList children = window->children();
        for (QObject* child : children)
            if (auto* waiting = dynamic_cast<WaitingNews*>(child))
                delete waiting;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate) {
            watched->removeEventFilter(this);
            tell();
        }
        return false;
    }

private:
    // After the events of the activation, with which the focus comes back.
    void tell()
    {
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_announcer.announce(m_news);
                deleteLater();
            },
            Qt::QueuedConnection);
    }

    Announcer& m_announcer;
    QString m_news;
};

} // namespace velmora
