#include "platform/single_instance.h"

#include "common/file_lock.h"
#include "common/program_folder.h"
#include "platform/msgbox.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace kv {

namespace {

int g_writeError = 0;

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// 0 when this process may make and replace files in `folder`, else why not.
int FolderWriteError(const QString &folder)
{
    if (g_writeError != 0)
        return g_writeError;
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0 ? 0 : errno;
}

} // namespace

void SetLockFolderWriteError(int error)
{
    g_writeError = error;
}

QString LockFailedText(const QString &program, const QString &why)
{
    return QStringLiteral("!!  The LOCK of < %1 > cannot be TAKEN  !!\r").arg(program) + why +
           QStringLiteral("\r... Another copy could work on the same Files : < %1 > cannot run ...")
               .arg(program);
}

QString FolderInUseText(const QString &program, const QString &folder, const QString &holder)
{
    return QStringLiteral("< %1 > Program is already running on this Program Folder !...\r< ")
               .arg(program) +
           folder + QStringLiteral(" >\r") +
           (holder.isEmpty() ? QStringLiteral("by another User, or on another Computer")
                             : QStringLiteral("by ") + holder) +
           QStringLiteral("\rYou cannot run it twice on the same Folder !...");
}

QString FolderNotWritableText(const QString &program, const QString &why)
{
    return QStringLiteral("!!  The Program Folder cannot be WRITTEN  !!\r") + why +
           QStringLiteral("\r... < %1 > keeps its Working Files there, and cannot run ...")
               .arg(program);
}

void ShowLockWaitsWithTheCursor()
{
    // The cursor changes at once, with no event handled meanwhile: the wait
    // lies in the middle of a commit, which nothing may enter.
    SetLockWaitHook([](bool waiting) {
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return;
        if (waiting)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else
            QGuiApplication::restoreOverrideCursor();
    });
}

std::unique_ptr<SingleInstance> TakeFolderLock(const QString &lockName, const QString &program,
                                               const QString &title)
{
    ShowLockWaitsWithTheCursor();
    const QString folder = ProgramFolder();
    auto lock = std::make_unique<SingleInstance>(lockName, folder);
    switch (lock->state()) {
    case SingleInstance::State::Held:
        return lock;
    case SingleInstance::State::Busy:
        MsgBox(FolderInUseText(program, folder, lock->holder()), vbCritical, title);
        break;
    case SingleInstance::State::NotWritable:
        MsgBox(FolderNotWritableText(program, lock->failure()), vbCritical, title);
        break;
    case SingleInstance::State::LockFailed:
        MsgBox(LockFailedText(program, lock->failure()), vbCritical, title);
        break;
    }
    return nullptr;
}

SingleInstance::SingleInstance(const QString &programName, const QString &lockFolder)
{
    QString folder = lockFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    m_path = LockFilePath(folder, programName);

    // A folder that cannot be written is said as such, not taken for one
    // that another program holds.
    if (const int e = FolderWriteError(folder)) {
        m_state = State::NotWritable;
        m_failure = QStringLiteral("%1 cannot be written: %2").arg(folder, SystemError(e));
        return;
    }
    m_lock = std::make_unique<FileLock>(m_path);
    switch (m_lock->state()) {
    case FileLock::State::Held:
        m_state = State::Held;
        return;
    case FileLock::State::Busy:
        m_state = State::Busy;
        m_holder = m_lock->holder();
        m_note = QString::fromUtf8(m_lock->note());
        break;
    case FileLock::State::Failed:
        // Nothing keeps two programs apart then: said, not taken as held.
        m_state = State::LockFailed;
        m_failure = m_lock->failure();
        break;
    }
    m_lock.reset();
}

SingleInstance::~SingleInstance() = default;

void SingleInstance::setNote(const QString &note)
{
    if (m_lock)
        m_lock->setNote(note.toUtf8());
}

} // namespace kv
