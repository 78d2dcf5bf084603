#pragma once

#include <QAccessibleWidget>
#include <QString>

#include <functional>

class QObject;
class QStatusBar;
class QWidget;

namespace velmora {

// Tells a screen reader something that happened without moving the focus: a new ratio, a
// plot drawn, a step of the curve. A screen reader speaks a notification when it is shown,
// whichever control holds the focus, and inside a status bar it reads the text alone,
// without the name of the role; a name or description changed on a control is not spoken.
// The status bar and its notification are never on the screen.
class Announcer {
public:
    explicit Announcer(QWidget* window);

    void announce(const QString& text);
    // The same, with the words put together only when a screen reader first reads them,
    // and once.
    void announce(std::function<QString()> words);
    // What was said last, as a screen reader reads it.
    QString lastAnnouncement() const;

private:
    QStatusBar* m_bar;
    QWidget* m_notice;
};

// What a screen reader finds of an announcer's notification: the words said last, as its
// name.
bool isNotice(const QObject* object);
class NoticeAccessible : public QAccessibleWidget {
public:
    explicit NoticeAccessible(QWidget* notice);

    QString text(QAccessible::Text t) const override;
};

} // namespace velmora
