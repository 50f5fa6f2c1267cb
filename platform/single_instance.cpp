#include "platform/single_instance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace kv {

SingleInstance::SingleInstance(const QString &programName, const QString &lockFolder)
{
    QString folder = lockFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    m_path = folder + QStringLiteral("/") + programName + QStringLiteral(".lock");
    m_lock = std::make_unique<QLockFile>(m_path);
    // A lock whose owner process is gone is stale and taken over.
    m_first = m_lock->tryLock(0);
    if (!m_first && m_lock->error() == QLockFile::LockFailedError) {
        if (m_lock->removeStaleLockFile())
            m_first = m_lock->tryLock(0);
    }
}

SingleInstance::~SingleInstance()
{
    if (m_first)
        m_lock->unlock();
}

} // namespace kv
