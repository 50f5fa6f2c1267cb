#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace kv {

// One running copy per program: a lock file named after the program in the
// user's runtime folder. A stale lock of a crashed run is taken over.
class SingleInstance
{
public:
    // lockFolder "" = the user's runtime folder.
    explicit SingleInstance(const QString &programName, const QString &lockFolder = QString());
    ~SingleInstance();

    // True when this process holds the lock (no other copy runs).
    bool isFirst() const { return m_first; }
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_first = false;
};

} // namespace kv
