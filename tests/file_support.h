#pragma once

// What the tests of files share: the file system seen as an ordinary user sees it, and what
// a folder holds.

#include <QDir>
#include <QString>
#include <QStringList>

#include <sys/fsuid.h>
#include <unistd.h>

namespace velmora::test {

// As another user than the administrator, for whom every file is readable and every folder
// writable: the file system checks this thread's access as nobody's.
class AsNobody {
public:
    AsNobody() : m_root(geteuid() == 0)
    {
        if (m_root) {
            setfsgid(65534);
            setfsuid(65534);
        }
    }
    ~AsNobody()
    {
        if (m_root) {
            setfsuid(0);
            setfsgid(0);
        }
    }
    AsNobody(const AsNobody&) = delete;
    AsNobody& operator=(const AsNobody&) = delete;

private:
    bool m_root;
};

// Every entry of a folder, hidden ones too: what a failed save may have left there.
inline QStringList everythingIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

} // namespace velmora::test
