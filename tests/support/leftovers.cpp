#include "tests/support/leftovers.h"

#include "common/file_io.h"
#include "common/file_set.h"
#include "common/start_sweep.h"
#include "tests/support/kill_at_step.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kv::test {

namespace {

void Put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

QByteArray Get(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The files of `folder` (not its sub-folders), sorted.
QStringList FilesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Targets of `folder` at "old", saved as "new" by a set of `journal` that was
// killed at its first step `step`.
void PlantSet(const QString &folder, const QString &journal, const QStringList &targets,
              const char *step)
{
    const QDir dir(folder);
    auto reset = [&] {
        QFile::remove(dir.filePath(journal));
        for (const QString &t : targets) {
            for (const char *suffix : {"", ".kvnew~", ".kvold~"})
                QFile::remove(dir.filePath(t + QLatin1String(suffix)));
            Put(dir.filePath(t), "old " + t.toLatin1());
        }
    };
    auto save = [&] {
        FileSet set(dir.filePath(journal));
        for (const QString &t : targets)
            set.replace(dir.filePath(t), "new " + t.toLatin1());
        return set.commit().ok();
    };
    reset();
    ASSERT_TRUE(KillAtStepNamed(step, save).killed);
    ASSERT_TRUE(QFileInfo::exists(dir.filePath(journal))) << journal.toStdString();
}

// The sets the program folder keeps, each over two of the files it may
// change.
struct ProgramSet
{
    const char *journal;
    QStringList targets;
};

const QList<ProgramSet> &ProgramSets()
{
    static const QList<ProgramSet> sets = {
        {"CALCSET.TMP", {QStringLiteral("DATARES.TMP"), QStringLiteral("RESULTS.@@@")}},
        {"OPENSET.TMP", {QStringLiteral("SAMES.TMP"), QStringLiteral("AIRTEMPS.TMP")}},
        {"WALLS_INSUL.JNL", {QStringLiteral("WALLS.CMB"), QStringLiteral("INSUL.CMB")}},
        {"DEFAULTS.KVSET", {QStringLiteral("EXTRAS.DEF"), QStringLiteral("INSMM.CMB")}},
    };
    return sets;
}

// A set of `journal` over files of the program folder `folder`, killed once
// committed: each target that is there is saved again as it is, one that is
// not is removed, so that its recovery leaves them as the test had them.
void PlantProgramSet(const QString &folder, const QString &journal, const QStringList &targets)
{
    const QDir dir(folder);
    auto save = [&] {
        FileSet set(dir.filePath(journal));
        for (const QString &t : targets) {
            const QString path = dir.filePath(t);
            if (QFileInfo::exists(path))
                set.replace(path, Get(path));
            else
                set.remove(path);
        }
        return set.commit().ok();
    };
    QFile::remove(dir.filePath(journal));
    ASSERT_TRUE(KillAtStepNamed("committed", save).killed);
    ASSERT_TRUE(QFileInfo::exists(dir.filePath(journal))) << journal.toStdString();
}

// The sets planted in the studies folder: journal, targets, the step their
// save was killed at, and what the sweep leaves of them (finished: "new",
// dropped: "old").
struct PlantedSet
{
    const char *journal;
    QStringList targets;
    const char *step;
    const char *after;
};

const QList<PlantedSet> &StudySets()
{
    static const QList<PlantedSet> sets = {
        {"Cold.kvset~",
         {QStringLiteral("Cold.KVT"), QStringLiteral("Cold.ait")},
         "committed",
         "new"},
        {"Hot.kvset~", {QStringLiteral("Hot.KVT"), QStringLiteral("Hot.psk")}, "backed up", "old"},
    };
    return sets;
}

const char *const kProgramStrays[] = {"RecentFiles.txt.kvnew~", "FOCUS.FCS.kvnew~",
                                      "RESULTS.@@@.kvnew~", "~kv1a2b3c4d.kvnew~"};
// The working copies of editors that were killed (no live editor holds them).
const char *const kEditorCopies[] = {"WALLS_OR.CMB", "INSUL_OR.CMB", "DEFAULT_NIMBO_OR.DEF",
                                     "WALLS_S.CMB",  "INSUL_S.CMB",  "TEMPOR.PRD",
                                     "~veltra.kvf"};
const char kEditorCopy[] = "a killed editor's copy";
const char *const kStudyStrays[] = {"Cold.mdt.kvnew~", "~kv0badf00d.kvnew~"};
const char *const kReportStrays[] = {"Cold_R.xlsx.kvnew~", "~kv5e6f7a8b.kvnew~"};

// A process id that names no process: a child that has ended.
pid_t GonePid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

} // namespace

bool SweptByEveryStart(const QString &journalPath)
{
    EXPECT_FALSE(QFileInfo::exists(journalPath)) << journalPath.toStdString();
    Put(journalPath, QByteArray(16, '\0'));
    const IoStatus swept = SweepProgramFolders();
    EXPECT_TRUE(swept.message.contains(journalPath)) << swept.message.toStdString();
    return swept && !QFileInfo::exists(journalPath);
}

Leftovers::Leftovers(const QString &home, const QString &studies, const QString &reportsName)
    : m_home(home),
      m_studies(studies.isEmpty() ? QDir(home).filePath(QStringLiteral("KVFiles")) : studies),
      m_reports(QDir(m_studies).filePath(reportsName))
{
    EXPECT_TRUE(QDir().mkpath(m_reports));
    for (const ProgramSet &s : ProgramSets())
        PlantProgramSet(m_home, QString::fromLatin1(s.journal), s.targets);
    for (const PlantedSet &s : StudySets())
        PlantSet(m_studies, QString::fromLatin1(s.journal), s.targets, s.step);
    for (const char *n : kProgramStrays)
        Put(QDir(m_home).filePath(QString::fromLatin1(n)), "left by a kill");
    for (const char *n : kEditorCopies)
        Put(QDir(m_home).filePath(QString::fromLatin1(n)), kEditorCopy);
    for (const char *n : kStudyStrays)
        Put(QDir(m_studies).filePath(QString::fromLatin1(n)), "left by a kill");
    for (const char *n : kReportStrays)
        Put(QDir(m_reports).filePath(QString::fromLatin1(n)), "left by a kill");
    // Not ours, or in use: a workbook being saved by a running program.
    Put(QDir(m_studies).filePath(QStringLiteral("NOTES.TXT")), "stays");
    Put(QDir(m_reports).filePath(QStringLiteral("Hot_R.xlsx.kvnew~")), "being written");
    const int held =
        ::open(QFile::encodeName(QDir(m_reports).filePath(QStringLiteral("Hot_R.xlsx.kvnew~")))
                   .constData(),
               O_RDONLY | O_CLOEXEC);
    EXPECT_GE(held, 0);
    EXPECT_EQ(::flock(held, LOCK_EX), 0);
    m_held.push_back(held);

    // Scratch folders: of a report save killed (one without a lock file, one
    // with a lock file that nobody holds under a process id that runs here)
    // and one in use in another pid namespace, under an id that is gone here.
    m_hadTmp = qEnvironmentVariableIsSet("TMPDIR");
    m_oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
    const QDir temp(m_temp.path());
    const pid_t gone = GonePid();
    for (const QString &name :
         {QStringLiteral("kelvara-%1-AbC123").arg(gone), QStringLiteral("kelvara-1-DeF456"),
          QStringLiteral("kelvara-%1-GhI789").arg(gone)}) {
        EXPECT_TRUE(temp.mkdir(name));
        Put(temp.filePath(name + QStringLiteral("/book.xlsx")), "x");
    }
    Put(temp.filePath(QStringLiteral("kelvara-1-DeF456/.kvlock")), QByteArray());
    const QString inUse = temp.filePath(QStringLiteral("kelvara-%1-GhI789/.kvlock").arg(gone));
    Put(inUse, QByteArray());
    const int lock = ::open(QFile::encodeName(inUse).constData(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(lock, 0);
    EXPECT_EQ(::flock(lock, LOCK_EX), 0);
    m_held.push_back(lock);
}

Leftovers::~Leftovers()
{
    for (const int fd : m_held)
        ::close(fd);
    if (m_hadTmp)
        qputenv("TMPDIR", m_oldTmp);
    else
        qunsetenv("TMPDIR");
}

void Leftovers::expectSwept() const
{
    // Every set is finished or dropped, its journal, staging files and
    // backups gone.
    QStringList program = FilesOf(m_home);
    // (The program's start may change those of the program folder's sets.)
    for (const ProgramSet &s : ProgramSets())
        EXPECT_FALSE(program.contains(QString::fromLatin1(s.journal))) << s.journal;
    for (const PlantedSet &s : StudySets())
        for (const QString &t : s.targets)
            EXPECT_EQ(Get(QDir(m_studies).filePath(t)), s.after + (' ' + t.toLatin1()))
                << t.toStdString();
    // An editor's working copy is gone, or its editor's own start made it anew.
    for (const char *n : kEditorCopies)
        EXPECT_NE(Get(QDir(m_home).filePath(QString::fromLatin1(n))), kEditorCopy) << n;
    // Nothing of ours is left that no program holds.
    const QStringList folders = {m_home, m_studies, m_reports};
    for (const QString &folder : folders)
        for (const QString &name : FilesOf(folder))
            EXPECT_TRUE(!name.endsWith(QLatin1Char('~')) ||
                        name == QLatin1String("Hot_R.xlsx.kvnew~"))
                << QDir(folder).filePath(name).toStdString();
    EXPECT_EQ(Get(QDir(m_reports).filePath(QStringLiteral("Hot_R.xlsx.kvnew~"))), "being written");
    EXPECT_EQ(Get(QDir(m_studies).filePath(QStringLiteral("NOTES.TXT"))), "stays");
    const QStringList scratch = QDir(m_temp.path())
                                    .entryList({QStringLiteral("kelvara-*")},
                                               QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(scratch.size(), 1) << scratch.join(QLatin1Char(' ')).toStdString();
    for (const QString &name : scratch)
        EXPECT_TRUE(name.endsWith(QLatin1String("-GhI789"))) << name.toStdString();
}

} // namespace kv::test
