#include "common/start_sweep.h"

#include "common/file_lock.h"
#include "common/folder_sweep.h"
#include "common/paths.h"
#include "common/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <dirent.h>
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
    // The names alone, as the folder lists them, where one or none is
    // spelt otherwise; where several are, the first as QDir sorts them.
    QStringList spelt;
    if (DIR *listing = ::opendir(QFile::encodeName(parent).constData())) {
        const int fd = ::dirfd(listing);
        while (const dirent *e = ::readdir(listing)) {
            struct stat st;
            if (e->d_type != DT_DIR && e->d_type != DT_LNK && e->d_type != DT_UNKNOWN)
                continue;
            const QString s = QFile::decodeName(e->d_name);
            if (s.compare(name, Qt::CaseInsensitive) == 0 &&
                (e->d_type == DT_DIR ||
                 (::fstatat(fd, e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode))))
                spelt << s;
        }
        ::closedir(listing);
    }
    if (spelt.size() == 1)
        return dir.filePath(spelt.first());
    if (spelt.isEmpty())
        return {};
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
    IoStatus out;
    const auto add = [&](const IoStatus &s) { TakeSweep(out, s); };
    add(SweepFolder(program));
    RemoveUnheldWorkingCopies(program);
    // A setting larger than any of ours is damaged: said, and the default
    // folder swept in its place.
    const Result<QString> setting = ReadFilesFolder();
    if (setting.error() == IoError::Damaged) {
        IoStatus damaged = setting.status;
        damaged.notes = {JournalNote{QDir(program).filePath(QStringLiteral("~veltra.fst")),
                                     std::nullopt, JournalNote::Outcome::Damaged, damaged.message}};
        add(damaged);
    }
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
    return out;
}

void TakeSweep(IoStatus &swept, const IoStatus &more)
{
    if (swept.ok() && !more.ok()) {
        swept.error = more.error;
        swept.cause = more.cause;
        swept.path = more.path;
    }
    MergeNotes(swept.notes, more.notes);
    swept.message = NotesText(swept.notes);
}

QString SweepFailureText(const QString &why)
{
    QString text = why;
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\r"));
    return QStringLiteral("!!  Files left by a stopped Program could NOT be cleared  !!\r") + text;
}

} // namespace kv

namespace kv {

bool SweepLeftSomething(const IoStatus &swept)
{
    return !swept || std::any_of(swept.notes.begin(), swept.notes.end(), [](const JournalNote &n) {
        return n.outcome != JournalNote::Outcome::CarriedOut && !n.why.isEmpty();
    });
}

QString SweepText(const IoStatus &swept)
{
    // A file of ours found damaged is no leftover of a stopped program: it
    // is told apart, under its own heading.
    QList<JournalNote> damaged, rest;
    for (const JournalNote &n : swept.notes)
        (n.outcome == JournalNote::Outcome::Damaged ? damaged : rest) << n;
    // What stays, or a folder that could not be looked at, was not cleared.
    const bool failedUntold = !swept && swept.notes.isEmpty();
    const bool notCleared =
        failedUntold || std::any_of(rest.begin(), rest.end(), [](const JournalNote &n) {
            return n.outcome != JournalNote::Outcome::CarriedOut && !n.why.isEmpty();
        });
    const QString told = swept.notes.isEmpty() ? swept.message : NotesText(rest);
    QString text;
    if (notCleared) {
        text = SweepFailureText(told);
    } else if (!told.isEmpty()) {
        text = told;
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\r"));
        text = QStringLiteral("!!  Files left by a stopped Program were cleared  !!\r") + text;
    }
    if (!damaged.isEmpty()) {
        QString lines = NotesText(damaged);
        lines.replace(QLatin1Char('\n'), QStringLiteral("\r\r"));
        const QString part =
            QStringLiteral("!!  A File of the Program is DAMAGED : it is NOT taken, and stays "
                           "as it is  !!\r") +
            lines;
        text = text.isEmpty() ? part : text + QStringLiteral("\r\r") + part;
    }
    return text;
}

} // namespace kv
