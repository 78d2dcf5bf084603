#pragma once

#include <QString>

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
    // What was said last, as a screen reader reads it.
    QString lastAnnouncement() const;

private:
    QStatusBar* m_bar;
    QWidget* m_notice;
};

// The hidden notification that a screen reader reads; the accessibility factory gives it
// its role.
QWidget* newNotice(QWidget* parent);
bool isNotice(const QObject* object);

} // namespace velmora
