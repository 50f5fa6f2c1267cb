#include "platform/single_instance.h"

#include "common/file_lock.h"
#include "common/program_folder.h"
#include "platform/msgbox.h"

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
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

QString LockWaitNoteText(const QString &program)
{
    return QStringLiteral("... < %1 > is Waiting : its Files are in use by another Program "
                          "...\r... Please Wait ...")
        .arg(program);
}

namespace {

// Whether a window of the program is on the screen.
bool AWindowIsShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget *w) {
        return w->isVisible() && !w->isMinimized() && w->windowType() != Qt::Popup &&
               w->windowType() != Qt::ToolTip;
    });
}

// The note of a wait begun while no window of the program is on the screen
// (its start, before its first form): it shows that the program waits, with
// the wait cursor over it, where nothing else would show for the seconds of
// the wait. It is drawn before the wait goes on, and then left as it is.
std::unique_ptr<QWidget> ShowLockWaitNote()
{
    auto note = std::make_unique<QFrame>(nullptr, Qt::SplashScreen | Qt::WindowStaysOnTopHint);
    note->setObjectName(QStringLiteral("FrmLockWait"));
    note->setFrameStyle(QFrame::Panel | QFrame::Raised);
    note->setLineWidth(2);
    auto *text = new QLabel(note.get());
    text->setObjectName(QStringLiteral("LblWait"));
    text->setAlignment(Qt::AlignCenter);
    text->setText(LockWaitNoteText(QCoreApplication::applicationName()).replace(u'\r', u'\n'));
    auto *layout = new QVBoxLayout(note.get());
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(text);
    note->adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect at = note->rect();
        at.moveCenter(screen->availableGeometry().center());
        note->move(at.topLeft());
    }
    note->show();
    // Nothing else of the program is on the screen, so no input can reach
    // it meanwhile, and none is taken.
    QWindow *window = note->windowHandle();
    QDeadlineTimer deadline(1000);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    while (window && !window->isExposed() && !deadline.hasExpired()) {
        QThread::msleep(5);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    note->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return note;
}

} // namespace

void ShowLockWaitsWithTheCursor()
{
    // The cursor changes at once, with no event handled meanwhile: the wait
    // lies in the middle of a commit, which nothing may enter. With no
    // window on the screen a note shows the wait.
    SetLockWaitHook([](bool waiting) {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return;
        static std::unique_ptr<QWidget> note;
        if (waiting) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            if (!note && !AWindowIsShown())
                note = ShowLockWaitNote();
        } else {
            note.reset();
            QGuiApplication::restoreOverrideCursor();
        }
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
