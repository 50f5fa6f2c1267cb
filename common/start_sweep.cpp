#include "common/start_sweep.h"

#include "common/file_lock.h"
#include "common/folder_sweep.h"
#include "common/paths.h"
#include "common/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

// The sub-folder `name` of `parent` as it is spelt on disk (studies copied
// from Windows may spell it otherwise); "" when there is none.
QString SubFolder(const QString &parent, const QString &name)
{
    const QDir dir(parent);
    if (QFileInfo(dir.filePath(name)).isDir())
        return dir.filePath(name);
    const QStringList subs = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &s : subs)
        if (s.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(s);
    return {};
}

// The working copies an editor keeps in the program folder while it is open,
// under its lock there: those of an editor that was killed stay until its
// next start unless another program's start removes them.
struct EditorCopies
{
    QString lock;
    QStringList files;
};

// Removes the working copies of every editor whose lock no live editor
// holds (taken for the moment of the removal, so that none opens meanwhile);
// plain files only, never a link. A lock that cannot be taken keeps them.
void RemoveUnheldWorkingCopies(const QString &program)
{
    const EditorCopies editors[] = {
        {WallsEditorLockName(),
         {QStringLiteral("WALLS_OR.CMB"), QStringLiteral("INSUL_OR.CMB"),
          QStringLiteral("DEFAULT_NIMBO_OR.DEF"), QStringLiteral("WALLS_S.CMB"),
          QStringLiteral("INSUL_S.CMB")}},
        {ProductsEditorLockName(), {QStringLiteral("TEMPOR.PRD"), QStringLiteral("~veltra.kvf")}},
    };
    const QDir dir(program);
    for (const EditorCopies &e : editors) {
        QList<QByteArray> present;
        for (const QString &f : e.files) {
            const QByteArray name = QFile::encodeName(dir.filePath(f));
            struct stat st;
            if (::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode))
                present.append(name);
        }
        if (present.isEmpty())
            continue;
        const FileLock lock(LockFilePath(program, e.lock));
        if (!lock.held())
            continue;
        for (const QByteArray &name : present)
            ::unlink(name.constData());
    }
}

} // namespace

IoStatus SweepProgramFolders()
{
    const QString program = ProgramFolder();
    IoError firstError = IoError::None;
    QStringList told;
    const auto add = [&](const IoStatus &s) {
        if (!s && firstError == IoError::None)
            firstError = s.error;
        if (!s.message.isEmpty())
            told << s.message;
    };
    add(SweepFolder(program, SweptFolder::Program));
    RemoveUnheldWorkingCopies(program);
    // A setting larger than any of ours is damaged: said, and the default
    // folder swept in its place.
    const Result<QString> setting = ReadFilesFolder();
    if (setting.error() == IoError::Damaged)
        add(setting.status);
    QString studies = setting ? *setting : QString();
    if (studies.isEmpty())
        studies = SubFolder(program, QStringLiteral("KVFiles"));
    if (!studies.isEmpty()) {
        // A relative setting is read as the main program reads it, from
        // the program folder, whatever folder a tool was started in.
        const QString clean = QDir::cleanPath(QDir(program).absoluteFilePath(studies));
        const QStringList folders = {clean, SubFolder(clean, QStringLiteral("ASCII"))};
        for (const QString &f : folders) {
            if (f.isEmpty() || QFileInfo(f) == QFileInfo(program))
                continue;
            add(SweepFolder(f));
        }
    }
    RemoveStaleScratchFolders();
    const QString message = told.join(QLatin1Char('\n'));
    if (firstError != IoError::None)
        return IoStatus::Fail(firstError, message);
    return {IoError::None, message};
}

QString SweepFailureText(const QString &why)
{
    QString text = why;
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\r"));
    return QStringLiteral("!!  Files left by a stopped Program could NOT be cleared  !!\r") + text;
}

} // namespace kv

namespace kv {

QString SweepText(const IoStatus &swept)
{
    if (!swept)
        return SweepFailureText(swept.message);
    if (swept.message.isEmpty())
        return {};
    QString text = swept.message;
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\r"));
    return QStringLiteral("!!  Files left by a stopped Program were cleared  !!\r") + text;
}

} // namespace kv
