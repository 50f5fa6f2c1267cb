#include "common/file_io.h"
#include "common/file_journal.h"
#include "common/file_lock.h"
#include "common/file_patch.h"
#include "common/file_set.h"
#include "common/file_set_kinds.h"
#include "common/folder_sweep.h"
#include "common/program_folder.h"
#include "common/record_file.h"
#include "tests/support/fifo_writer.h"
#include "tests/support/identified_journal.h"
#include "tests/support/kill_at_step.h"
#include "tests/support/lock_holder.h"
#include "tests/support/write_failures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

// While it lives, `folder` is the program folder (KELVARA_HOME), as it is
// for every program started there.
class ProgramFolderAt
{
public:
    explicit ProgramFolderAt(const QString &folder)
        : m_had(qEnvironmentVariableIsSet("KELVARA_HOME")), m_old(qgetenv("KELVARA_HOME"))
    {
        qputenv("KELVARA_HOME", QFile::encodeName(folder));
        ResetProgramFolder();
    }
    ~ProgramFolderAt()
    {
        if (m_had)
            qputenv("KELVARA_HOME", m_old);
        else
            qunsetenv("KELVARA_HOME");
        ResetProgramFolder();
    }
    ProgramFolderAt(const ProgramFolderAt &) = delete;
    ProgramFolderAt &operator=(const ProgramFolderAt &) = delete;

private:
    bool m_had;
    QByteArray m_old;
};

class JournalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_folder = m_root.filePath(QStringLiteral("plant"));
        ASSERT_TRUE(QDir().mkpath(m_folder));
    }
    QString at(const QString &name) const { return m_folder + QLatin1Char('/') + name; }
    void put(const QString &name, const QByteArray &bytes) const
    {
        QFile f(at(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        f.write(bytes);
    }
    QByteArray get(const QString &name) const
    {
        QFile f(at(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList entries() const
    {
        return QDir(m_folder).entryList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir m_root;
    QString m_folder;
};

// A journal acts only on the members of its own kind of set, by name: one
// planted in the program folder to name a lock, a catalogue, another
// journal, a file the programs ship, a file of another folder or a name the
// system would read otherwise (a folder sign, a NUL) is carried out in no
// part, kept, and told with what the user can do.
TEST_F(JournalTest, APlantedJournalActsOnNothingButItsOwnSet)
{
    const ProgramFolderAt program(m_folder);
    struct Case
    {
        const char *what;
        const char *journal;
        const char *header;
        QByteArray body;   // after the phase; "@" stands for the folder
        const char *shown; // what the message names
    };
    const Case cases[] = {
        {"the main program's lock", "CALCSET.TMP", "KVSET 2 calculation", "D - KELVARA_MAIN.lock",
         "KELVARA_MAIN.lock"},
        {"the lock, of old", "CALCSET.TMP", "KVSET 1", "D - @/KELVARA_MAIN.lock",
         "KELVARA_MAIN.lock"},
        {"the walls catalogue", "CALCSET.TMP", "KVSET 2 calculation", "D - WALLS.CMB", "WALLS.CMB"},
        {"the folder's lock", "OPENSET.TMP", "KVSET 2 open", "D - .kvfolder.lock",
         ".kvfolder.lock"},
        {"a NUL in a name", "CALCSET.TMP", "KVSET 2 calculation", "D - .kvfolder.lock%00x",
         ".kvfolder.lock%00x"},
        {"a NUL, of old", "CALCSET.TMP", "KVSET 1", "D - @/.kvfolder.lock%00x",
         ".kvfolder.lock%00x"},
        {"a folder sign", "CALCSET.TMP", "KVSET 2 calculation", "D - ..%2FDATARES.TMP",
         "../DATARES.TMP"},
        {"another folder, of old", "CALCSET.TMP", "KVSET 1", "D - /tmp/DATARES.TMP",
         "/tmp/DATARES.TMP"},
        {"another journal", "CALCSET.TMP", "KVSET 2 calculation", "R - DATARES.TMP WALLS_INSUL.JNL",
         "WALLS_INSUL.JNL"},
        {"a backup of another", "DEFAULTS.KVSET", "KVSET 2 defaults", "D B EXTRAS.DEF WALLS.CMB",
         "WALLS.CMB"},
        {"the defaults editor's lock", "WALLS_INSUL.JNL", "KVSET 2 catalogues", "D - DEFAULTS.lock",
         "DEFAULTS.lock"},
        {"another kind's header", "CALCSET.TMP", "KVSET 2 catalogues", "D - WALLS.CMB",
         "catalogues"},
        {"another study", "S.kvset~", "KVSET 2 study", "D - T.KVT", "T.KVT"},
        {"a lock named as a study", "S.kvset~", "KVSET 2 study", "D - S.lock", "S.lock"},
        {"a report naming a catalogue", "R.kvset~", "KVSET 2 report",
         "R - R.xlsx R.xlsx.kvnew~\nD - WALLS.CMB", "WALLS.CMB"},
        // What the programs ship is no study's or report's where they keep
        // it, by whatever journal it is named.
        {"a template removed", "Kelvara_RS.kvset~", "KVSET 2 report", "D - Kelvara_RS.xlsx",
         "Kelvara_RS.xlsx"},
        {"the manual removed", "Kelvara.kvset~", "KVSET 2 report", "D - Kelvara.pdf",
         "Kelvara.pdf"},
        {"a template replaced", "KVMINO_D.kvset~", "KVSET 2 report",
         "R B KVMINO_D.xlsx KVMINO_D.xlsx.kvnew~", "KVMINO_D.xlsx"},
        {"a template of old", "KVMINO_D.kvset~", "KVSET 1", "D - @/KVMINO_D.xlsx", "KVMINO_D.xlsx"},
        // A NUL would end the name the system is given: "Kelvara", the
        // program itself.
        {"a NUL in a study's name", "~kv60bdb04a17c310a6.kvset~", "KVSET 2 study",
         "D - Kelvara%00.KVT", "Kelvara%00.KVT"},
        // No name is no file's name, in a journal of the program folder's or
        // of a study's.
        {"an empty name", "CALCSET.TMP", "KVSET 2 calculation", "D - ", "an empty name"},
        {"an empty name in a study's", "S.kvset~", "KVSET 2 study", "R - S.KVT S.KVT.kvnew~\nD - ",
         "an empty name"},
        {"a member named twice", "CALCSET.TMP", "KVSET 2 calculation",
         "R B DATARES.TMP DATARES.TMP.kvnew~\nR - DATARES.TMP DATARES.TMP.kvnew~",
         "DATARES.TMP twice"},
    };
    const QStringList kept = {QStringLiteral("KELVARA_MAIN.lock"),
                              QStringLiteral("WALLS.CMB"),
                              QStringLiteral(".kvfolder.lock"),
                              QStringLiteral("DEFAULTS.lock"),
                              QStringLiteral("T.KVT"),
                              QStringLiteral("S.lock"),
                              QStringLiteral("DATARES.TMP"),
                              QStringLiteral("EXTRAS.DEF"),
                              QStringLiteral("Kelvara"),
                              QStringLiteral("Kelvara_RS.xlsx"),
                              QStringLiteral("Kelvara.pdf"),
                              QStringLiteral("KVMINO_D.xlsx"),
                              QStringLiteral("KVMINO_D.xlsx.kvnew~"),
                              QStringLiteral("DATARES.TMP.kvnew~")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &e : entries())
            QFile::remove(at(e));
        for (const QString &k : kept)
            put(k, "mine");
        QByteArray body = c.body;
        body.replace('@', QUrl::toPercentEncoding(m_folder, "/"));
        const QString journal = QString::fromLatin1(c.journal);
        const QByteArray planted = QByteArray(c.header) + "\ncommit\n" + body + '\n';
        put(journal, planted);
        const QStringList before = entries();

        const IoStatus s = SweepFolder(m_folder);
        EXPECT_FALSE(s);
        EXPECT_EQ(s.error, IoError::Damaged);
        EXPECT_TRUE(s.message.startsWith(at(journal) + QLatin1Char(' ')))
            << s.message.toStdString();
        EXPECT_TRUE(s.message.contains(QString::fromUtf8(c.shown))) << s.message.toStdString();
        EXPECT_TRUE(s.message.contains(QStringLiteral("kept where it is")));
        EXPECT_TRUE(s.message.contains(QStringLiteral("removing it gives up")));
        EXPECT_FALSE(s.message.contains(QChar(0)));
        EXPECT_EQ(entries(), before);
        EXPECT_EQ(get(journal), planted);
        for (const QString &k : kept) {
            if (k != journal) {
                EXPECT_EQ(get(k), "mine") << k.toStdString();
            }
        }
        // Its own recovery refuses it the same way.
        EXPECT_EQ(RecoverFileSet(at(journal)).error, IoError::Damaged);
        EXPECT_EQ(get(journal), planted);
    }
}

// A set of another kind's files, or of files outside its folder, or of a
// file the programs ship where they keep it, is never begun.
TEST_F(JournalTest, ASetOfFilesNotItsKindsIsRefusedBeforeItBegins)
{
    const ProgramFolderAt program(m_folder);
    const struct
    {
        const char *journal;
        QString target;
    } cases[] = {
        {"CALCSET.TMP", QStringLiteral("WALLS.CMB")},
        {"CALCSET.TMP", QStringLiteral(".kvfolder.lock")},
        {"OPENSET.TMP", QStringLiteral("CALCSET.TMP")},
        {"S.kvset~", QStringLiteral("S.lock")},
        {"NEW.JNL", QStringLiteral("DATARES.TMP")},
        {"CALCSET.TMP", m_root.filePath(QStringLiteral("DATARES.TMP"))},
        {"POWERSET.TMP", QStringLiteral("RESULTS.@@@")},
        {"Kelvara_RS.kvset~", QStringLiteral("Kelvara_RS.xlsx")},
        {"kvmino_d.kvset~", QStringLiteral("kvmino_d.XLSX")},
        {"Kelvara.kvset~", QStringLiteral("Kelvara.pdf")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.journal);
        FileSet set(at(QString::fromLatin1(c.journal)));
        set.replace(QDir::isAbsolutePath(c.target) ? c.target : at(c.target), "new");
        const IoStatus s = set.commit();
        EXPECT_FALSE(s);
        EXPECT_TRUE(s.message.startsWith(QStringLiteral("cannot save ")))
            << s.message.toStdString();
        EXPECT_TRUE(entries().isEmpty()) << entries().join(QLatin1Char(' ')).toStdString();
    }
}

// Killed between its renames, a set is finished wherever its folder is found
// later: moved, or reached through a link. So is a patch killed once its
// journal was written.
TEST_F(JournalTest, AFolderReachedByAnotherPathRecoversItsJournals)
{
    auto save = [&] {
        FileSet set(at(QStringLiteral("CALCSET.TMP")));
        set.replace(at(QStringLiteral("DATARES.TMP")), "new chambers");
        set.replace(at(QStringLiteral("RESULTS.@@@")), "new results");
        return set.commit().ok();
    };
    auto patch = [&] {
        return PatchFile(at(QStringLiteral("RESULTS.@@@")), 4, "NEW!",
                         at(QStringLiteral("POWERSET.TMP")))
            .ok();
    };
    for (const char *how : {"moved", "linked"}) {
        SCOPED_TRACE(how);
        const bool moved = std::string(how) == "moved";
        auto reset = [&] {
            QDir(m_folder).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(m_folder));
            put(QStringLiteral("DATARES.TMP"), "old chambers");
            put(QStringLiteral("RESULTS.@@@"), "old results");
        };
        // Killed once the first of the two is renamed in.
        const int committed = test::FirstStepNamed("committed", reset, save);
        ASSERT_GT(committed, 0);
        reset();
        ASSERT_EQ(test::KillAtStep(committed + 1, save).step, "renamed");
        ASSERT_EQ(get(QStringLiteral("DATARES.TMP")), "new chambers");
        ASSERT_EQ(get(QStringLiteral("RESULTS.@@@")), "old results");
        const QString elsewhere = m_root.filePath(QStringLiteral("elsewhere"));
        QDir(elsewhere).removeRecursively();
        QFile::remove(elsewhere);
        if (moved) {
            ASSERT_TRUE(QDir().rename(m_folder, elsewhere));
        } else {
            ASSERT_EQ(::symlink(QFile::encodeName(m_folder).constData(),
                                QFile::encodeName(elsewhere).constData()),
                      0);
        }
        const IoStatus s = RecoverFileSet(elsewhere + QStringLiteral("/CALCSET.TMP"));
        ASSERT_TRUE(s) << s.message.toStdString();
        const QDir there(elsewhere);
        EXPECT_EQ(there.entryList(QDir::Files, QDir::Name),
                  (QStringList{QStringLiteral("DATARES.TMP"), QStringLiteral("RESULTS.@@@")}));
        QFile renamed(there.filePath(QStringLiteral("RESULTS.@@@")));
        ASSERT_TRUE(renamed.open(QIODevice::ReadOnly));
        EXPECT_EQ(renamed.readAll(), "new results");

        // The patch of the results, killed with its journal written.
        const QString results = there.filePath(QStringLiteral("RESULTS.@@@"));
        if (moved) {
            ASSERT_TRUE(QDir().rename(elsewhere, m_folder));
        }
        ASSERT_EQ(test::KillAtStepNamed("patched", patch).step, "patched");
        if (moved) {
            ASSERT_TRUE(QDir().rename(m_folder, elsewhere));
        }
        const IoStatus p = RecoverPatch(there.filePath(QStringLiteral("POWERSET.TMP")), results);
        ASSERT_TRUE(p) << p.message.toStdString();
        QFile f(results);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "new NEW!lts");
        EXPECT_FALSE(QFileInfo::exists(there.filePath(QStringLiteral("POWERSET.TMP"))));
        if (moved) {
            ASSERT_TRUE(QDir().rename(elsewhere, m_folder));
        } else {
            QFile::remove(elsewhere);
        }
    }
}

// Each journal the sweep cannot carry out is told, a line each, and so are
// those it skips or removes: a study journal that is a link, a zeroed one.
TEST_F(JournalTest, EveryJournalNotCarriedOutIsTold)
{
    const ProgramFolderAt program(m_folder);
    put(QStringLiteral("CALCSET.TMP"), "KVSET 2 calculation\ncommit\nD - WALLS.CMB\n");
    put(QStringLiteral("OPENSET.TMP"), "garbage");
    put(QStringLiteral("DEFAULTS.KVSET"), QByteArray(40, '\0'));
    put(QStringLiteral("elsewhere"), "KVSET 2 study\nprepare\n");
    ASSERT_EQ(::symlink("elsewhere", QFile::encodeName(at(QStringLiteral("S.kvset~"))).constData()),
              0);
    const IoStatus s = SweepFolder(m_folder);
    EXPECT_FALSE(s);
    const QStringList lines = s.message.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4) << s.message.toStdString();
    EXPECT_TRUE(lines[0].startsWith(at(QStringLiteral("CALCSET.TMP"))));
    EXPECT_TRUE(
        lines[1].startsWith(at(QStringLiteral("OPENSET.TMP")) + QStringLiteral(" is damaged")));
    EXPECT_TRUE(lines[2].startsWith(at(QStringLiteral("S.kvset~")) + QStringLiteral(" is a link")));
    EXPECT_TRUE(lines[3].startsWith(at(QStringLiteral("DEFAULTS.KVSET")) +
                                    QStringLiteral(" was found empty")));
    for (const QString &l : lines.first(3))
        EXPECT_TRUE(l.contains(QStringLiteral("kept where it is"))) << l.toStdString();
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("DEFAULTS.KVSET"))));
    EXPECT_EQ(get(QStringLiteral("elsewhere")), "KVSET 2 study\nprepare\n");

    // A patch journal not in its form stays, and is told.
    put(QStringLiteral("RESULTS.@@@"), "results");
    put(QStringLiteral("POWERSET.TMP"), "kv-patch 2\nRESULTS.%40%40%40\n");
    const IoStatus p =
        RecoverPatch(at(QStringLiteral("POWERSET.TMP")), at(QStringLiteral("RESULTS.@@@")));
    EXPECT_EQ(p.error, IoError::Damaged);
    EXPECT_TRUE(p.message.contains(QStringLiteral("kept where it is"))) << p.message.toStdString();
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("POWERSET.TMP"))));
}

// A journal larger than any of ours is refused by its size before anything
// of it is read (the files are sparse: they take no room).
TEST_F(JournalTest, AJournalLargerThanOursIsRefusedUnread)
{
    for (const char *name : {"OPENSET.TMP", "S.kvset~", "POWERSET.TMP"}) {
        SCOPED_TRACE(name);
        const QString path = at(QString::fromLatin1(name));
        put(QString::fromLatin1(name), "KVSET 2 open\nprepare\n");
        ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), qint64(2) << 30), 0);
        const qint64 readBefore = FileWorkDone().bytesRead;
        const IoStatus s = std::string(name) == "POWERSET.TMP"
                               ? RecoverPatch(path, at(QStringLiteral("RESULTS.@@@")))
                               : RecoverFileSet(path);
        EXPECT_EQ(FileWorkDone().bytesRead, readBefore);
        EXPECT_EQ(s.error, IoError::Damaged);
        EXPECT_TRUE(s.message.contains(QStringLiteral("2147483648 bytes")))
            << s.message.toStdString();
        EXPECT_TRUE(QFileInfo::exists(path));
        QFile::remove(path);
    }
}

// The folder lock of a set stays in the program folder, readable and
// writable by every user; elsewhere it is made as the user's other files
// and goes with the set.
TEST_F(JournalTest, TheFolderLockStaysOnlyWhereTheProgramFolderNeedsIt)
{
    const mode_t mask = ::umask(022);
    auto lockMode = [&]() -> int {
        struct stat st;
        return ::stat(QFile::encodeName(at(QStringLiteral(".kvfolder.lock"))).constData(), &st) == 0
                   ? int(st.st_mode & 0777)
                   : -1;
    };
    int during = -2;
    SetFileStepHook([&](const char *step) {
        if (std::string(step) == "committed")
            during = lockMode();
    });
    FileSet study(at(QStringLiteral("S.kvset~")));
    study.replace(at(QStringLiteral("S.KVT")), "study");
    EXPECT_TRUE(study.commit());
    EXPECT_EQ(during, 0644);
    EXPECT_EQ(lockMode(), -1);
    EXPECT_TRUE(SweepFolder(m_folder));
    EXPECT_EQ(lockMode(), -1);

    FileSet outputs(at(QStringLiteral("CALCSET.TMP")));
    outputs.replace(at(QStringLiteral("DATARES.TMP")), "chambers");
    EXPECT_TRUE(outputs.commit());
    SetFileStepHook({});
    ::umask(mask);
    EXPECT_EQ(lockMode(), 0666);
    EXPECT_EQ(entries(), (QStringList{QStringLiteral(".kvfolder.lock"),
                                      QStringLiteral("DATARES.TMP"), QStringLiteral("S.KVT")}));
}

// A report saved into the program folder, and the sweep of that folder
// before it, leave the folder's lock file there, as the program folder's own
// sets do: it is the program folder by what it is, however it is reached.
TEST_F(JournalTest, AReportSavedIntoTheProgramFolderKeepsItsLockFile)
{
    const ProgramFolderAt program(m_folder);
    const QString linked = m_root.filePath(QStringLiteral("linked"));
    ASSERT_EQ(
        ::symlink(QFile::encodeName(m_folder).constData(), QFile::encodeName(linked).constData()),
        0);
    for (const QString &folder : {m_folder, linked, m_folder + QStringLiteral("/.")}) {
        SCOPED_TRACE(folder.toStdString());
        put(QStringLiteral(".kvfolder.lock"), QByteArray());
        ASSERT_EQ(
            ::chmod(QFile::encodeName(at(QStringLiteral(".kvfolder.lock"))).constData(), 0666), 0);
        EXPECT_TRUE(SweepFolder(folder));
        FileSet report(folder + QStringLiteral("/Cold_R.kvset~"));
        report.replace(folder + QStringLiteral("/Cold_R.xlsx"), "book");
        report.replace(folder + QStringLiteral("/Cold_R.pdf"), "pages");
        const IoStatus saved = report.commit();
        EXPECT_TRUE(saved) << saved.message.toStdString();
        EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral(".kvfolder.lock"))));
        EXPECT_EQ(get(QStringLiteral("Cold_R.pdf")), "pages");
    }
    // One made by a report there is made as the program folder's, for every user.
    QFile::remove(at(QStringLiteral(".kvfolder.lock")));
    const mode_t mask = ::umask(022);
    FileSet report(at(QStringLiteral("Cold_R.kvset~")));
    report.replace(at(QStringLiteral("Cold_R.xlsx")), "book");
    const IoStatus saved = report.commit();
    ::umask(mask);
    EXPECT_TRUE(saved) << saved.message.toStdString();
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(at(QStringLiteral(".kvfolder.lock"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u);
}

// Every replace and every set refuses to put a file over a name the
// programs ship or keep where they keep it (the program folder, however it
// is reached), whatever writes it; the code that keeps such a file writes
// it. In a folder where the programs keep nothing such a name is a name like
// any other: saved, and a save of it killed is finished by the sweep.
TEST_F(JournalTest, AKeptNameIsRefusedOnlyWhereTheProgramsKeepIt)
{
    const ProgramFolderAt program(m_folder);
    const QString other = m_root.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other));
    const QString linked = m_root.filePath(QStringLiteral("linked"));
    ASSERT_EQ(
        ::symlink(QFile::encodeName(m_folder).constData(), QFile::encodeName(linked).constData()),
        0);
    using Writer = std::function<IoStatus(const QString &folder, const QString &name)>;
    const struct
    {
        const char *what;
        Writer write;
    } writers[] = {
        {"a replace",
         [](const QString &f, const QString &n) {
             return ReplaceFile(f + QLatin1Char('/') + n, "new");
         }},
        {"a copy",
         [&](const QString &f, const QString &n) {
             return ReplaceFileAsCopyOf(f + QLatin1Char('/') + n, "new",
                                        at(QStringLiteral("none")));
         }},
        {"a rename",
         [](const QString &f, const QString &n) {
             QFile made(f + QStringLiteral("/made"));
             if (!made.open(QIODevice::WriteOnly) || made.write("new") != 3)
                 return IoStatus::Fail(IoError::Failed, QStringLiteral("cannot make it"));
             made.close();
             const IoStatus s = RenameOver(f + QStringLiteral("/made"), f + QLatin1Char('/') + n);
             QFile::remove(f + QStringLiteral("/made"));
             return s;
         }},
        {"a report's set",
         [](const QString &f, const QString &n) {
             const QString base = n.left(n.lastIndexOf(QLatin1Char('.')));
             FileSet set(f + QLatin1Char('/') + base + QStringLiteral(".kvset~"));
             set.replace(f + QLatin1Char('/') + n, "new");
             return set.commit();
         }},
    };
    const QStringList names = {QStringLiteral("Kelvara.pdf"), QStringLiteral("Kelvara_RS.xlsx"),
                               QStringLiteral("kvmino_d.XLSX")};
    for (const auto &w : writers) {
        SCOPED_TRACE(w.what);
        for (const QString &name : names) {
            SCOPED_TRACE(name.toStdString());
            for (const QString &folder : {m_folder, linked, m_folder + QStringLiteral("/.")}) {
                SCOPED_TRACE(folder.toStdString());
                put(name, "shipped");
                const IoStatus s = w.write(folder, name);
                EXPECT_EQ(s.error, IoError::WriteFailed) << s.message.toStdString();
                EXPECT_TRUE(s.message.contains(QStringLiteral("ship or keep")))
                    << s.message.toStdString();
                EXPECT_TRUE(s.message.contains(name)) << s.message.toStdString();
                EXPECT_EQ(get(name), "shipped");
                EXPECT_EQ(entries(), QStringList{name});
            }
            QFile::remove(at(name));
            const IoStatus elsewhere = w.write(other, name);
            EXPECT_TRUE(elsewhere) << elsewhere.message.toStdString();
            QFile saved(other + QLatin1Char('/') + name);
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
            EXPECT_EQ(saved.readAll(), "new");
            saved.close();
            QFile::remove(other + QLatin1Char('/') + name);
        }
    }
    // The code that keeps a file of the program folder writes it there.
    put(QStringLiteral("RecentFiles.txt"), "old list");
    EXPECT_EQ(ReplaceFile(at(QStringLiteral("RecentFiles.txt")), "new list").error,
              IoError::WriteFailed);
    EXPECT_TRUE(ReplaceKeptFile(at(QStringLiteral("RecentFiles.txt")), "new list"));
    EXPECT_EQ(get(QStringLiteral("RecentFiles.txt")), "new list");

    // A study's summary under a template's name, in a folder of studies,
    // killed once committed, is finished by the next sweep there.
    const auto save = [&] {
        FileSet set(other + QStringLiteral("/Kelvara_RS.kvset~"));
        set.replace(other + QStringLiteral("/Kelvara_RS.xlsx"), "summary");
        set.replace(other + QStringLiteral("/Kelvara_RS.pdf"), "pages");
        return set.commit().ok();
    };
    ASSERT_TRUE(test::KillAtStepNamed("committed", save).killed);
    const IoStatus swept = SweepFolder(other);
    EXPECT_TRUE(swept) << swept.message.toStdString();
    EXPECT_EQ(QDir(other).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("Kelvara_RS.pdf"), QStringLiteral("Kelvara_RS.xlsx")}));
}

// The files the programs ship or keep, the working files of the open study
// among them, are known by name in any letter case; a study's or a report's
// own name is not one of them, nor is no name.
TEST(KeptFiles, AreKnownByNameInAnyLetterCase)
{
    for (const char *n :
         {"Kelvara",           "Kelvara_RS.xlsx", "kvmino_d.XLSX", "Kelvara.pdf",  "KVR_SUM.xlsx",
          "WALLS.CMB",         "ANACPTFH.idf",    "~veltra.fst",   "CLIENTS.VLT",  "libkv_sound.so",
          "KELVARA_MAIN.lock", ".kvfolder.lock",  "CALCSET.TMP",   "POWERSET.TMP", "Cold.kvset~",
          "kv-calc",           "DATARES.TMP",     "prosysk.tmp",   "AIRTEMPS.TMP", "SAMES.TMP",
          "RESULTS.@@@",       "DATAONE.ARX",     "KELSUM.TMP",    "YKELSUM.TMP",  "PRNFILE.TMP",
          "ST_RESULTS.TMP",    "PROSYSK_ST.TMP",  "NEW.TMP",       "PROSYSK.NEW",  "NEWAIR.TMP"})
        EXPECT_TRUE(IsKeptFileName(QString::fromUtf8(n))) << n;
    for (const char *n : {"Cold.KVT", "Cold_R.xlsx", "Kelvara.xlsx", "Kelvara_RS.pdf",
                          "Kelvara.KVT", "DATARES.KVT", "a\\b.xlsx", ""})
        EXPECT_FALSE(IsKeptFileName(QString::fromUtf8(n))) << n;
}

// On this system a backslash is a letter of a name, not a folder sign: a
// report or study of such a name is saved and recovered, and so is a patch
// of such a file.
TEST_F(JournalTest, ABackslashIsALetterOfAName)
{
    FileSet report(at(QStringLiteral("a\\b.kvset~")));
    report.replace(at(QStringLiteral("a\\b.xlsx")), "book");
    report.replace(at(QStringLiteral("a\\b.pdf")), "pages");
    const IoStatus saved = report.commit();
    EXPECT_TRUE(saved) << saved.message.toStdString();
    EXPECT_EQ(get(QStringLiteral("a\\b.xlsx")), "book");

    put(QStringLiteral("c\\d.KVT"), "old");
    auto save = [&] {
        FileSet study(at(QStringLiteral("c\\d.kvset~")));
        study.replace(at(QStringLiteral("c\\d.KVT")), "new");
        return study.commit().ok();
    };
    ASSERT_TRUE(test::KillAtStepNamed("committed", save).killed);
    const IoStatus recovered = SweepFolder(m_folder);
    EXPECT_TRUE(recovered) << recovered.message.toStdString();
    EXPECT_EQ(get(QStringLiteral("c\\d.KVT")), "new");

    put(QStringLiteral("e\\f.dat"), "old bytes");
    auto patch = [&] {
        return PatchFile(at(QStringLiteral("e\\f.dat")), 0, "NEW", at(QStringLiteral("PATCH.TMP")))
            .ok();
    };
    ASSERT_EQ(test::KillAtStepNamed("patched", patch).step, "patched");
    const IoStatus patched =
        RecoverPatch(at(QStringLiteral("PATCH.TMP")), at(QStringLiteral("e\\f.dat")));
    EXPECT_TRUE(patched) << patched.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("PATCH.TMP"))));
}

// In a folder with the sticky bit each user may remove only his own files:
// there a recovery acts only on a journal, members, staging files and
// backups of the user who recovers, and on the folder owner's only where the
// system lets that user remove them (root). Another user's are refused, kept
// and told, root's recovery included (a member of another user's too); in a
// folder without the sticky bit they are carried out as ever. An ordinary
// user's recovery is run in a child as that user.
TEST_F(JournalTest, InAStickyFolderARecoveryActsOnlyOnItsOwnUsersFiles)
{
    const ProgramFolderAt program(m_folder);
    constexpr uid_t kFolderOwner = 4242, kStranger = 4343, kNobody = 65534;
    const uid_t me = ::geteuid();
    const auto owned = [&](const QString &name, uid_t uid) {
        return ::lchown(QFile::encodeName(at(name)).constData(), uid, gid_t(-1)) == 0;
    };
    if (me != 0 || !owned(QString(), kFolderOwner))
        GTEST_SKIP() << "files of other users cannot be made here";
    // The child that recovers as another user reaches the folder.
    ASSERT_EQ(::chmod(QFile::encodeName(m_root.path()).constData(), 0755), 0);
    const struct
    {
        const char *what;
        bool sticky;
        uid_t journal, staging, member;
        std::optional<uid_t> as; // the user who recovers, when not root
        bool carriedOut;
    } cases[] = {
        {"another user's journal", true, kStranger, kStranger, me, {}, false},
        {"another user's journal over this user's files", true, kStranger, me, me, {}, false},
        {"another user's staging file", true, me, kStranger, me, {}, false},
        {"another user's member", true, me, me, kStranger, {}, false},
        {"the folder owner's, as root", true, kFolderOwner, kFolderOwner, kFolderOwner, {}, true},
        {"this user's", true, me, me, me, {}, true},
        {"another user's, no sticky bit", false, kStranger, kStranger, kStranger, {}, true},
        {"the folder owner's, as an ordinary user", true, kFolderOwner, kFolderOwner, kNobody,
         kNobody, false},
        {"an ordinary user's own", true, kNobody, kNobody, kNobody, kNobody, true},
    };
    for (const bool prepared : {false, true}) {
        SCOPED_TRACE(prepared ? "prepared" : "committed");
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            for (const QString &e : entries())
                QFile::remove(at(e));
            ASSERT_EQ(::chmod(QFile::encodeName(m_folder).constData(), c.sticky ? 01777 : 0777), 0);
            put(QStringLiteral("DATARES.TMP"), "mine");
            put(QStringLiteral("DATARES.TMP.kvnew~"), "planted");
            const QByteArray journal = test::IdentifiedJournal(
                m_folder, QByteArray("KVSET 2 calculation\n") + (prepared ? "prepare" : "commit") +
                              "\nR B DATARES.TMP DATARES.TMP.kvnew~\n");
            put(QStringLiteral("CALCSET.TMP"), journal);
            ASSERT_TRUE(owned(QStringLiteral("CALCSET.TMP"), c.journal));
            ASSERT_TRUE(owned(QStringLiteral("DATARES.TMP.kvnew~"), c.staging));
            ASSERT_TRUE(owned(QStringLiteral("DATARES.TMP"), c.member));

            const auto refusedAsTold = [&](const IoStatus &s) {
                return s.error == IoError::Damaged &&
                       s.message.startsWith(at(QStringLiteral("CALCSET.TMP"))) &&
                       s.message.contains(QStringLiteral("another user's")) &&
                       s.message.contains(QStringLiteral("kept where it is"));
            };
            if (c.as) {
                EXPECT_EQ(test::ExitCodeInChild(c.as,
                                                [&] {
                                                    const IoStatus s = SweepFolder(m_folder);
                                                    return s ? 0 : refusedAsTold(s) ? 1 : 2;
                                                }),
                          c.carriedOut ? 0 : 1);
            } else {
                const IoStatus s = SweepFolder(m_folder);
                if (c.carriedOut) {
                    EXPECT_TRUE(s) << s.message.toStdString();
                } else {
                    EXPECT_TRUE(refusedAsTold(s)) << s.message.toStdString();
                }
            }
            if (c.carriedOut) {
                EXPECT_EQ(get(QStringLiteral("DATARES.TMP")), prepared ? "mine" : "planted");
                EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("CALCSET.TMP"))));
                EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("DATARES.TMP.kvnew~"))));
            } else {
                EXPECT_EQ(get(QStringLiteral("DATARES.TMP")), "mine");
                EXPECT_EQ(get(QStringLiteral("DATARES.TMP.kvnew~")), "planted");
                EXPECT_EQ(get(QStringLiteral("CALCSET.TMP")), journal);
            }
        }
    }
    // The staging file of a journal that was being written is another
    // user's, and stays; this user's goes.
    for (const uid_t writer : {kStranger, me}) {
        SCOPED_TRACE(writer == me ? "this user's journal's staging file"
                                  : "another user's journal's staging file");
        for (const QString &e : entries())
            QFile::remove(at(e));
        ASSERT_EQ(::chmod(QFile::encodeName(m_folder).constData(), 01777), 0);
        put(QStringLiteral("CALCSET.TMP.kvnew~"), "a journal being written");
        ASSERT_TRUE(owned(QStringLiteral("CALCSET.TMP.kvnew~"), writer));
        const IoStatus s = RecoverJournal(at(QStringLiteral("CALCSET.TMP")));
        EXPECT_TRUE(s) << s.message.toStdString();
        EXPECT_EQ(QFileInfo::exists(at(QStringLiteral("CALCSET.TMP.kvnew~"))), writer != me);
    }
    // The patch of another user's file is refused the same way.
    for (const QString &e : entries())
        QFile::remove(at(e));
    ASSERT_EQ(::chmod(QFile::encodeName(m_folder).constData(), 01777), 0);
    put(QStringLiteral("RESULTS.@@@"), "old results");
    ASSERT_TRUE(owned(QStringLiteral("RESULTS.@@@"), kStranger));
    const QByteArray patch = "kv-patch 2\nRESULTS.%40%40%40\n11\n0\n4e4557\nend\n";
    put(QStringLiteral("POWERSET.TMP"), patch);
    const IoStatus p =
        RecoverPatch(at(QStringLiteral("POWERSET.TMP")), at(QStringLiteral("RESULTS.@@@")));
    EXPECT_EQ(p.error, IoError::Damaged);
    EXPECT_TRUE(p.message.contains(QStringLiteral("another user's"))) << p.message.toStdString();
    EXPECT_EQ(get(QStringLiteral("RESULTS.@@@")), "old results");
    EXPECT_EQ(get(QStringLiteral("POWERSET.TMP")), patch);
}

// In a folder with the sticky bit the sweep and the cleanup of a study's
// leftovers beside its journal leave another user's staging files and
// backups where they are, and remove this user's.
TEST_F(JournalTest, InAStickyFolderAnotherUsersLeftoversStay)
{
    constexpr uid_t kStranger = 4343;
    if (::lchown(QFile::encodeName(m_folder).constData(), ::geteuid(), gid_t(-1)) != 0 ||
        ::geteuid() != 0)
        GTEST_SKIP() << "files of other users cannot be made here";
    ASSERT_EQ(::chmod(QFile::encodeName(m_folder).constData(), 01777), 0);
    const QStringList leftovers = {QStringLiteral("S.KVT.kvnew~"), QStringLiteral("S.KVT.kvold~"),
                                   QStringLiteral("S.mdt.kvnew~"), QStringLiteral("S.mdt.kvold~")};
    const auto plant = [&](uid_t theirs) {
        for (const QString &e : entries())
            QFile::remove(at(e));
        for (const QString &name : leftovers) {
            put(name, "left");
            ASSERT_EQ(::lchown(QFile::encodeName(at(name)).constData(), theirs, gid_t(-1)), 0);
        }
    };
    const struct
    {
        const char *what;
        std::function<IoStatus()> clean;
    } cleanups[] = {
        {"the sweep", [&] { return SweepFolder(m_folder); }},
        {"the cleanup beside a study's journal",
         [&] {
             return RecoverFileSet(at(QStringLiteral("S.kvset~")),
                                   {at(QStringLiteral("S.KVT")), at(QStringLiteral("S.mdt"))});
         }},
        {"the removal of a study's leftovers",
         [&] {
             RemoveLeftoversOf(m_folder, {QStringLiteral("S.KVT"), QStringLiteral("S.mdt")});
             return IoStatus();
         }},
    };
    for (const auto &c : cleanups) {
        SCOPED_TRACE(c.what);
        plant(kStranger);
        EXPECT_TRUE(c.clean());
        EXPECT_EQ(entries(), leftovers);
        plant(::geteuid());
        EXPECT_TRUE(c.clean());
        EXPECT_EQ(entries(), QStringList());
    }
}

// The removal of a study's leftovers takes its staging file and backup,
// but none that a journal of the folder names while it stays, and none at
// all beside a journal that cannot be read (damaged, or by a name that is
// not text): what such a journal names is not known.
TEST_F(JournalTest, TheLeftoversOfAFileStayBesideAJournalThatStays)
{
    const QStringList leftovers = {QStringLiteral("S.KVT.kvnew~"), QStringLiteral("S.KVT.kvold~")};
    const QByteArray notText = QFile::encodeName(m_folder) + "/Cold\xff.kvset~";
    enum class Beside { Nothing, NamingJournal, DamagedJournal, JournalNamedNotText };
    const struct
    {
        const char *what;
        Beside beside;
    } cases[] = {
        {"no journal", Beside::Nothing},
        {"a journal that names them", Beside::NamingJournal},
        {"a journal that cannot be read", Beside::DamagedJournal},
        {"a journal whose name is not text", Beside::JournalNamedNotText},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &e : entries())
            QFile::remove(at(e));
        ::unlink(notText.constData());
        put(QStringLiteral("S.KVT"), "the study");
        for (const QString &name : leftovers)
            put(name, "left by a kill");
        switch (c.beside) {
        case Beside::Nothing:
            break;
        case Beside::NamingJournal:
            put(QStringLiteral("S.kvset~"),
                test::IdentifiedJournal(m_folder, "KVSET 2 study\ncommit\n"
                                                  "R B S.KVT S.KVT.kvnew~ S.KVT.kvold~\n"));
            break;
        case Beside::DamagedJournal:
            put(QStringLiteral("T.kvset~"), "damaged\n");
            break;
        case Beside::JournalNamedNotText: {
            const int fd = ::open(notText.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            ASSERT_GE(fd, 0);
            ::close(fd);
            break;
        }
        }
        RemoveLeftoversOf(m_folder, {QStringLiteral("S.KVT")});
        EXPECT_EQ(get(QStringLiteral("S.KVT")), "the study");
        for (const QString &name : leftovers)
            EXPECT_EQ(QFileInfo::exists(at(name)), c.beside != Beside::Nothing)
                << name.toStdString();
    }
    ::unlink(notText.constData());
}

// In a folder with the sticky bit a set over another user's file, which
// the system would let no rename or undo of it replace (and its recovery
// would refuse), is refused before it begins: nothing of it is left there.
TEST_F(JournalTest, InAStickyFolderASetOverAnotherUsersFileIsNeverBegun)
{
    constexpr uid_t kStranger = 4343;
    if (::geteuid() != 0)
        GTEST_SKIP() << "files of other users cannot be made here";
    ASSERT_EQ(::chmod(QFile::encodeName(m_folder).constData(), 01777), 0);
    put(QStringLiteral("S.KVT"), "mine");
    put(QStringLiteral("S.psk"), "theirs");
    ASSERT_EQ(
        ::lchown(QFile::encodeName(at(QStringLiteral("S.psk"))).constData(), kStranger, gid_t(-1)),
        0);
    FileSet set(at(QStringLiteral("S.kvset~")));
    set.replace(at(QStringLiteral("S.KVT")), "new");
    set.remove(at(QStringLiteral("S.psk")));
    const IoStatus s = set.commit();
    EXPECT_EQ(s.error, IoError::WriteFailed);
    EXPECT_TRUE(
        s.message.contains(at(QStringLiteral("S.psk")) + QStringLiteral(": it is another user's")))
        << s.message.toStdString();
    EXPECT_EQ(get(QStringLiteral("S.KVT")), "mine");
    EXPECT_EQ(get(QStringLiteral("S.psk")), "theirs");
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("S.KVT"), QStringLiteral("S.psk")}));
}

// What a committed set or its undo renames into a member's place is a
// plain file of ours: a pipe, a link or a folder under the name of a staging
// file or a backup refuses the journal (as a start finds it planted), kept
// and told, and the member stays as it was.
TEST_F(JournalTest, NothingButAPlainFileIsRenamedIntoAMembersPlace)
{
    const ProgramFolderAt program(m_folder);
    const QString elsewhere = m_root.filePath(QStringLiteral("elsewhere"));
    {
        QFile f(elsewhere);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not ours");
    }
    enum class Odd { Pipe, Link, Folder };
    const struct
    {
        const char *phase;
        const char *odd; // the staging file of a commit, the backup of an undo
    } phases[] = {{"commit", "DATARES.TMP.kvnew~"}, {"undo", "DATARES.TMP.kvold~"}};
    const auto isPlain = [&](const QString &name) {
        struct stat st;
        return ::lstat(QFile::encodeName(at(name)).constData(), &st) == 0 && S_ISREG(st.st_mode);
    };
    for (const auto &p : phases) {
        SCOPED_TRACE(p.phase);
        for (const Odd odd : {Odd::Pipe, Odd::Link, Odd::Folder}) {
            SCOPED_TRACE(int(odd));
            for (const QString &e : entries()) {
                QFile::remove(at(e));
                QDir(at(e)).removeRecursively();
            }
            put(QStringLiteral("DATARES.TMP"), "mine");
            const QString name = QString::fromLatin1(p.odd);
            const QByteArray path = QFile::encodeName(at(name));
            switch (odd) {
            case Odd::Pipe:
                ASSERT_TRUE(test::MakeFifo(at(name)));
                break;
            case Odd::Link:
                ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), path.constData()), 0);
                break;
            case Odd::Folder:
                ASSERT_TRUE(QDir().mkdir(at(name)));
                break;
            }
            const QByteArray journal =
                QByteArray("KVSET 2 open\n") + p.phase + "\nR B DATARES.TMP DATARES.TMP.kvnew~\n";
            put(QStringLiteral("OPENSET.TMP"), journal);
            const QStringList before = entries();

            const IoStatus s = SweepFolder(m_folder);
            EXPECT_EQ(s.error, IoError::Damaged) << s.message.toStdString();
            EXPECT_TRUE(s.message.startsWith(at(QStringLiteral("OPENSET.TMP")) + QLatin1Char(' ')))
                << s.message.toStdString();
            EXPECT_TRUE(s.message.contains(name + QStringLiteral(", which is not a plain file")))
                << s.message.toStdString();
            EXPECT_TRUE(s.message.contains(QStringLiteral("kept where it is")));
            // Looked at before it is read: a pipe in its place would block.
            ASSERT_TRUE(isPlain(QStringLiteral("DATARES.TMP")));
            EXPECT_EQ(get(QStringLiteral("DATARES.TMP")), "mine");
            QStringList now = entries();
            now.removeAll(QStringLiteral(".kvfolder.lock"));
            EXPECT_EQ(now, before);
            EXPECT_EQ(get(QStringLiteral("OPENSET.TMP")), journal);
        }
    }
    QFile f(elsewhere);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "not ours");
}

// The offset and the size a patch journal gives are checked without a sum
// that could overflow: one near the largest number there is (or below 0) is
// damaged, refused, kept and told naming the journal, and the file stays as
// it was; a change asked at such an offset is refused before anything is
// written.
TEST_F(JournalTest, APatchJournalsNumbersAreCheckedWithoutOverflow)
{
    put(QStringLiteral("RESULTS.@@@"), "old results");
    const QString journal = at(QStringLiteral("POWERSET.TMP"));
    const struct
    {
        const char *size;
        const char *offset;
    } cases[] = {
        {"11", "9223372036854775807"},  {"11", "9223372036854775806"},
        {"11", "9223372036854775800"},  {"-1", "0"},
        {"11", "-9223372036854775808"}, {"9223372036854775807", "9223372036854775806"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.offset);
        const QByteArray planted = QByteArray("kv-patch 2\nRESULTS.%40%40%40\n") + c.size + "\n" +
                                   c.offset + "\n4e4557\nend\n";
        put(QStringLiteral("POWERSET.TMP"), planted);
        for (const bool byPatch : {false, true}) {
            SCOPED_TRACE(byPatch ? "before a patch" : "its recovery");
            const IoStatus s = byPatch
                                   ? PatchFile(at(QStringLiteral("RESULTS.@@@")), 0, "NEW", journal)
                                   : RecoverPatch(journal, at(QStringLiteral("RESULTS.@@@")));
            EXPECT_EQ(s.error, IoError::Damaged) << s.message.toStdString();
            EXPECT_TRUE(s.message.startsWith(journal + QLatin1Char(' ')))
                << s.message.toStdString();
            EXPECT_TRUE(s.message.contains(QStringLiteral("kept where it is")));
            EXPECT_EQ(get(QStringLiteral("RESULTS.@@@")), "old results");
            EXPECT_EQ(get(QStringLiteral("POWERSET.TMP")), planted);
        }
    }
    QFile::remove(journal);
    for (const qint64 offset :
         {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max() - 1, qint64(-1)}) {
        SCOPED_TRACE(offset);
        const IoStatus s = PatchFile(at(QStringLiteral("RESULTS.@@@")), offset, "NEW", journal);
        EXPECT_EQ(s.error, IoError::Short) << s.message.toStdString();
        EXPECT_EQ(get(QStringLiteral("RESULTS.@@@")), "old results");
        EXPECT_FALSE(QFileInfo::exists(journal));
    }
}

// A patch whose write fails (here a disk that takes no byte more) is told
// as a journal kept, naming it, not by the write's error alone; it stays,
// and a later recovery carries it out.
TEST_F(JournalTest, APatchThatCannotBeWrittenIsToldAsAJournalKept)
{
    put(QStringLiteral("RESULTS.@@@"), "old results");
    const QString journal = at(QStringLiteral("POWERSET.TMP"));
    const QByteArray planted = "kv-patch 2\nRESULTS.%40%40%40\n11\n0\n4e4557\nend\n";
    put(QStringLiteral("POWERSET.TMP"), planted);
    IoStatus s;
    {
        const test::FullDisk full;
        s = RecoverPatch(journal, at(QStringLiteral("RESULTS.@@@")));
    }
    EXPECT_EQ(s.error, IoError::WriteFailed) << s.message.toStdString();
    EXPECT_TRUE(s.message.startsWith(journal + QStringLiteral(" could not be carried out: cannot "
                                                              "write ")))
        << s.message.toStdString();
    EXPECT_TRUE(
        s.message.contains(QStringLiteral("nothing of it was carried out, and it was kept")))
        << s.message.toStdString();
    EXPECT_EQ(get(QStringLiteral("POWERSET.TMP")), planted);
    const IoStatus later = RecoverPatch(journal, at(QStringLiteral("RESULTS.@@@")));
    EXPECT_TRUE(later) << later.message.toStdString();
    EXPECT_EQ(get(QStringLiteral("RESULTS.@@@")), "NEW results");
    EXPECT_FALSE(QFileInfo::exists(journal));
}

// A journal whose own name is not text (not of the system's encoding)
// cannot be read by its name: it is refused, kept, and told, naming its
// bytes, and nothing of ours is removed beside it.
TEST_F(JournalTest, AJournalWhoseNameIsNotTextIsTold)
{
    const QByteArray name = QFile::encodeName(m_folder) + "/Cold\xff.kvset~";
    {
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        const char body[] = "KVSET 2 study\ncommit\nD - Cold\xff.KVT\n";
        ASSERT_EQ(::write(fd, body, sizeof body - 1), ssize_t(sizeof body - 1));
        ::close(fd);
    }
    put(QStringLiteral("Cold.KVT.kvnew~"), "left by a kill");
    const IoStatus s = SweepFolder(m_folder);
    EXPECT_EQ(s.error, IoError::Damaged);
    EXPECT_TRUE(s.message.startsWith(at(QStringLiteral("Cold%FF.kvset~")) + QLatin1Char(' ')))
        << s.message.toStdString();
    EXPECT_TRUE(s.message.contains(QStringLiteral("not text")));
    EXPECT_TRUE(s.message.contains(QStringLiteral("kept where it is")));
    struct stat st;
    EXPECT_EQ(::lstat(name.constData(), &st), 0);
    EXPECT_EQ(get(QStringLiteral("Cold.KVT.kvnew~")), "left by a kill");
    ::unlink(name.constData());
}

// A journal acts only on the files it was written beside. Planted: the
// five lines of an earlier release's committed open (which records no
// file), or of ours naming files that are not the ones there, remove
// nothing of the study beside them; the journal is kept and told by name.
TEST_F(JournalTest, APlantedJournalRemovesNoStudyItWasNotWrittenBeside)
{
    const ProgramFolderAt program(m_folder);
    const struct
    {
        const char *what;
        QByteArray journal;
        const char *told;
    } cases[] = {
        {"an earlier release's open",
         "KVSET 2 open\ncommit\nD - DATARES.TMP\nD - PROSYSK.TMP\nD - AIRTEMPS.TMP\n",
         "earlier release"},
        {"ours, naming other files",
         "KVSET 3 open\ncommit\nO WALK.KVT\n"
         "D - DATARES.TMP - DATARES.TMP.kvold~ 1:2:3:4:5 - -\n"
         "D - PROSYSK.TMP - PROSYSK.TMP.kvold~ - - -\n",
         "DATARES.TMP is not the file it was written beside"},
        {"ours, a new file over the study",
         "KVSET 3 open\ncommit\nR - AIRTEMPS.TMP AIRTEMPS.TMP.kvnew~ AIRTEMPS.TMP.kvold~ - - -\n",
         "AIRTEMPS.TMP.kvnew~ is not the file it was written beside"},
    };
    const QStringList study = {QStringLiteral("DATARES.TMP"), QStringLiteral("PROSYSK.TMP"),
                               QStringLiteral("AIRTEMPS.TMP")};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &e : entries())
            QFile::remove(at(e));
        for (const QString &n : study)
            put(n, QByteArray(12 * 64, 'c') + n.toLatin1());
        put(QStringLiteral("AIRTEMPS.TMP.kvnew~"), "planted");
        put(QStringLiteral("OPENSET.TMP"), c.journal);
        const IoStatus s = SweepFolder(m_folder);
        EXPECT_FALSE(s);
        EXPECT_TRUE(s.message.startsWith(at(QStringLiteral("OPENSET.TMP")) + QLatin1Char(' ')))
            << s.message.toStdString();
        EXPECT_TRUE(s.message.contains(QLatin1String(c.told))) << s.message.toStdString();
        EXPECT_TRUE(s.message.contains(QStringLiteral("kept where it is")));
        for (const QString &n : study)
            EXPECT_EQ(get(n), QByteArray(12 * 64, 'c') + n.toLatin1()) << n.toStdString();
        EXPECT_EQ(get(QStringLiteral("OPENSET.TMP")), c.journal);
        // What a journal that stays names stays with it.
        if (c.journal.contains("AIRTEMPS.TMP.kvnew~")) {
            EXPECT_EQ(get(QStringLiteral("AIRTEMPS.TMP.kvnew~")), "planted");
        }
    }
}

// The removal of working files holds the folder as a set does and leaves
// every file that a journal beside them names while a recovery may still
// carry it out or undo it (the open's or the calculation's killed once
// committed, a power store killed once its journal is whole), telling the
// journal that waits; what no recovery will act on (a prepare record's
// members, a journal that no longer matches its files, a damaged one) names
// nothing that must stay. A folder in a file's place fails, the others go;
// a folder held by another removes nothing.
TEST_F(JournalTest, RemovingWorkingFilesLeavesWhatAJournalThatStaysNames)
{
    const ProgramFolderAt program(m_folder);
    const QStringList names = {QStringLiteral("DATARES.TMP"), QStringLiteral("PROSYSK.TMP"),
                               QStringLiteral("AIRTEMPS.TMP"), QStringLiteral("RESULTS.@@@"),
                               QStringLiteral("SAMES.TMP")};
    const auto killedSet = [&](const char *journal, const char *step, const QStringList &members) {
        ASSERT_TRUE(test::KillAtStepNamed(step, [&] {
                        FileSet set(at(QString::fromLatin1(journal)));
                        for (const QString &n : members)
                            set.replace(at(n), "next " + n.toLatin1());
                        return set.commit().ok();
                    }).killed);
    };
    const QStringList open = {names[0], names[1], names[2]};
    const QStringList calculation = {names[0], names[1], names[3]};
    const struct
    {
        const char *what;
        std::function<void()> plant;
        const char *journal; // the journal that waits, or none
        QStringList staying;
        IoCause cause;
    } cases[] = {
        {"an open killed between its renames", [&] { killedSet("OPENSET.TMP", "renamed", open); },
         "OPENSET.TMP", open, IoCause::JournalStays},
        {"a calculation killed once committed",
         [&] { killedSet("CALCSET.TMP", "committed", calculation); }, "CALCSET.TMP", calculation,
         IoCause::JournalStays},
        {"a power store killed once its journal is whole",
         [&] {
             ASSERT_TRUE(test::KillAtStepNamed("renamed", [&] {
                             return PatchFile(at(names[3]), 1, "NEW!",
                                              at(QStringLiteral("POWERSET.TMP")))
                                 .ok();
                         }).killed);
         },
         "POWERSET.TMP",
         {names[3]},
         IoCause::JournalStays},
        {"an open's prepare record",
         [&] { killedSet("OPENSET.TMP", "prepared", open); },
         nullptr,
         {},
         IoCause::None},
        {"an open's journal that no longer matches its files",
         [&] {
             killedSet("OPENSET.TMP", "renamed", open);
             ASSERT_TRUE(ReplaceKeptFile(at(names[1]), "a new study's packaging"));
         },
         nullptr,
         {},
         IoCause::None},
        {"a damaged journal",
         [&] { put(QStringLiteral("CALCSET.TMP"), "damaged\n"); },
         nullptr,
         {},
         IoCause::None},
        {"a folder in a file's place",
         [&] {
             QFile::remove(at(names[4]));
             ASSERT_TRUE(QDir().mkpath(at(names[4])));
         },
         nullptr,
         {names[4]},
         IoCause::NotPlainFile},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &e : entries())
            if (!QFile::remove(at(e)))
                QDir(at(e)).removeRecursively();
        for (const QString &n : names)
            put(n, "old " + n.toLatin1());
        c.plant();
        QMap<QString, QByteArray> before;
        for (const QString &e : entries())
            before.insert(e, get(e));
        const IoStatus s = RemoveWorkingFiles(m_folder, names);
        EXPECT_EQ(s.cause, c.cause) << s.message.toStdString();
        EXPECT_EQ(s.ok(), c.cause == IoCause::None) << s.message.toStdString();
        if (c.journal) {
            const QString journal = QString::fromLatin1(c.journal);
            EXPECT_EQ(s.path, at(journal));
            EXPECT_TRUE(s.message.contains(at(journal) + QStringLiteral(" beside it names it, and "
                                                                        "waits")))
                << s.message.toStdString();
            EXPECT_EQ(get(journal), before[journal]) << "the journal stays as it was";
        }
        for (const QString &n : names) {
            SCOPED_TRACE(n.toStdString());
            EXPECT_EQ(QFileInfo::exists(at(n)), c.staying.contains(n));
            if (c.staying.contains(n) && QFileInfo(at(n)).isFile()) {
                EXPECT_EQ(get(n), before[n]) << "what stays is as it was";
                EXPECT_TRUE(s.message.contains(at(n))) << s.message.toStdString();
            }
        }
        // Every staging file and backup of ours stays where it was.
        for (const QString &e : before.keys()) {
            if (e.endsWith(QStringLiteral(".kvnew~")) || e.endsWith(QStringLiteral(".kvold~"))) {
                EXPECT_EQ(get(e), before[e]) << e.toStdString();
            }
        }
    }

    // A folder held by another program (a start's sweep there) is not
    // changed: nothing goes, and the holder's lock is named.
    for (const QString &e : entries())
        if (!QFile::remove(at(e)))
            QDir(at(e)).removeRecursively();
    for (const QString &n : names)
        put(n, "old " + n.toLatin1());
    const test::LockHolder holder(QStringLiteral(".kvfolder"), m_folder);
    ASSERT_TRUE(holder.held());
    SetSharedLockWait(20);
    const IoStatus held = RemoveWorkingFiles(m_folder, names);
    SetSharedLockWait(-1);
    EXPECT_EQ(held.cause, IoCause::HeldByAnother) << held.message.toStdString();
    for (const QString &n : names)
        EXPECT_EQ(get(n), "old " + n.toLatin1()) << n.toStdString();
}

// The journal of an open killed between its renames is carried out over the
// files it was written beside, and told in a line naming the study; the
// same journal kept a while (its folder held by another program), while a
// new study was written, leaves the new study's files as they are.
TEST_F(JournalTest, AKilledOpensJournalActsOnlyOnTheFilesItWasWrittenBeside)
{
    const ProgramFolderAt program(m_folder);
    const QStringList names = {QStringLiteral("DATARES.TMP"), QStringLiteral("PROSYSK.TMP"),
                               QStringLiteral("AIRTEMPS.TMP")};
    const auto killedOpen = [&] {
        for (const QString &e : entries())
            QFile::remove(at(e));
        for (const QString &n : names)
            put(n, "old " + n.toLatin1());
        ASSERT_TRUE(test::KillAtStepNamed("renamed", [&] {
                        FileSet set(at(QStringLiteral("OPENSET.TMP")));
                        set.setStudy(QStringLiteral("/srv/KVFiles/WALK.KVT"));
                        for (const QString &n : names)
                            set.replace(at(n), "walk " + n.toLatin1());
                        return set.commit().ok();
                    }).killed);
        ASSERT_TRUE(QFileInfo::exists(at(QStringLiteral("OPENSET.TMP"))));
    };

    // Carried out, and told.
    killedOpen();
    IoStatus s = SweepFolder(m_folder);
    EXPECT_TRUE(s) << s.message.toStdString();
    EXPECT_TRUE(s.message.contains(QStringLiteral("OPENSET.TMP (the open of the study "
                                                  "/srv/KVFiles/WALK.KVT) was carried out")))
        << s.message.toStdString();
    for (const QString &n : names)
        EXPECT_EQ(get(n), "walk " + n.toLatin1()) << n.toStdString();
    EXPECT_EQ(entries(),
              (QStringList{QStringLiteral(".kvfolder.lock"), QStringLiteral("AIRTEMPS.TMP"),
                           QStringLiteral("DATARES.TMP"), QStringLiteral("PROSYSK.TMP")}));

    // Kept a while, then a new study in the working files.
    killedOpen();
    for (const QString &n : names) {
        QFile::remove(at(n));
        ASSERT_TRUE(ReplaceKeptFile(at(n), "new " + n.toLatin1()));
    }
    const QByteArray journal = get(QStringLiteral("OPENSET.TMP"));
    s = SweepFolder(m_folder);
    EXPECT_FALSE(s);
    EXPECT_EQ(s.cause, IoCause::JournalStays);
    EXPECT_TRUE(s.message.contains(QStringLiteral("(the open of the study /srv/KVFiles/WALK.KVT) "
                                                  "was not carried out")))
        << s.message.toStdString();
    EXPECT_TRUE(s.message.contains(QStringLiteral("is not the file it was written beside")))
        << s.message.toStdString();
    for (const QString &n : names)
        EXPECT_EQ(get(n), "new " + n.toLatin1()) << n.toStdString();
    EXPECT_EQ(get(QStringLiteral("OPENSET.TMP")), journal);
}

// While a main program holds the folder, no other program carries out,
// undoes or removes a journal of its working files: kept and told; once the
// folder is free, the next sweep carries it out.
TEST_F(JournalTest, TheWorkingFilesJournalsWaitForTheMainProgramThatHoldsTheFolder)
{
    const ProgramFolderAt program(m_folder);
    put(QStringLiteral("DATARES.TMP"), "old");
    ASSERT_TRUE(test::KillAtStepNamed("committed", [&] {
                    FileSet set(at(QStringLiteral("CALCSET.TMP")));
                    set.replace(at(QStringLiteral("DATARES.TMP")), "calculated");
                    set.replace(at(QStringLiteral("RESULTS.@@@")), "results");
                    return set.commit().ok();
                }).killed);
    put(QStringLiteral("POWERSET.TMP"), "not looked at");
    {
        test::LockHolder main(MainProgramLockName(), m_folder);
        ASSERT_TRUE(main.held());
        const QStringList kept = entries();
        for (const IoStatus &s : {SweepFolder(m_folder), RecoverJournal(at("CALCSET.TMP")),
                                  RecoverJournal(at("POWERSET.TMP"))}) {
            EXPECT_FALSE(s);
            EXPECT_TRUE(s.message.contains(QStringLiteral("waits for the main program that holds "
                                                          "%1")
                                               .arg(at(QStringLiteral("KELVARA_MAIN.lock")))))
                << s.message.toStdString();
            EXPECT_EQ(entries(), kept);
        }
        EXPECT_EQ(get(QStringLiteral("DATARES.TMP")), "old");
    }
    const IoStatus s = RecoverJournal(at(QStringLiteral("CALCSET.TMP")));
    EXPECT_TRUE(s) << s.message.toStdString();
    EXPECT_TRUE(s.message.contains(QStringLiteral("was carried out"))) << s.message.toStdString();
    EXPECT_EQ(get(QStringLiteral("DATARES.TMP")), "calculated");
    EXPECT_EQ(get(QStringLiteral("RESULTS.@@@")), "results");
}

// The program folder is known by what it is: swept by any path (a report
// saved there, a copy into it), its own journals are read and carried out,
// and nothing of a set cut short is taken for a leftover.
TEST_F(JournalTest, TheProgramFolderIsSweptAsItselfByAnyPath)
{
    const ProgramFolderAt program(m_folder);
    const QString link = m_root.filePath(QStringLiteral("by-a-link"));
    ASSERT_TRUE(QFile::link(m_folder, link));
    put(QStringLiteral("DATARES.TMP"), "old");
    put(QStringLiteral("PROSYSK.TMP"), "old");
    ASSERT_TRUE(test::KillAtStepNamed("renamed", [&] {
                    FileSet set(at(QStringLiteral("CALCSET.TMP")));
                    set.replace(at(QStringLiteral("DATARES.TMP")), "new");
                    set.replace(at(QStringLiteral("PROSYSK.TMP")), "new");
                    return set.commit().ok();
                }).killed);
    const IoStatus s = SweepFolder(link);
    EXPECT_TRUE(s) << s.message.toStdString();
    EXPECT_TRUE(s.message.contains(QStringLiteral("was carried out"))) << s.message.toStdString();
    EXPECT_EQ(get(QStringLiteral("DATARES.TMP")), "new");
    EXPECT_EQ(get(QStringLiteral("PROSYSK.TMP")), "new");
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("CALCSET.TMP"))));
}

// A journal's files are of its base as spelt: "walk" and "WALK" are two
// studies, and the journal of one never removes the other's files.
TEST_F(JournalTest, AJournalNamesOnlyTheFilesOfItsBaseAsSpelt)
{
    const struct
    {
        const char *journal;
        const char *header;
        const char *member;
    } cases[] = {{"walk.kvset~", "KVSET 2 study", "WALK.KVT"},
                 {"R.kvset~", "KVSET 2 report", "r.pdf"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.journal);
        for (const QString &e : entries())
            QFile::remove(at(e));
        const QString member = QString::fromLatin1(c.member);
        put(member, "the other's");
        const QByteArray journal = test::IdentifiedJournal(
            m_folder, QByteArray(c.header) + "\ncommit\nD - " + c.member + '\n');
        put(QString::fromLatin1(c.journal), journal);
        const IoStatus s = SweepFolder(m_folder);
        EXPECT_FALSE(s);
        EXPECT_TRUE(s.message.contains(member + QStringLiteral(", which is not a file its")))
            << s.message.toStdString();
        EXPECT_EQ(get(member), "the other's");
        EXPECT_EQ(get(QString::fromLatin1(c.journal)), journal);
    }
}

// A tool's stand-in for a name the system cannot spell stays while the tool
// that holds it lives, and goes with the file that held it once the tool was
// killed; a file of that form that no tool held, or a link, is not ours.
TEST_F(JournalTest, AToolsStandInGoesOnceItsToolIsGone)
{
    const std::unique_ptr<HeldStandIn> live = HeldStandIn::Make(m_folder, QStringLiteral(".xlsx"));
    ASSERT_TRUE(live);
    const QString liveName = QFileInfo(live->path()).fileName();
    EXPECT_TRUE(liveName.startsWith(QStringLiteral(".kv-%1-").arg(::getpid())))
        << liveName.toStdString();
    ASSERT_TRUE(ReplaceFile(live->path(), "being named"));
    // Killed between its save and the name it was to give it.
    QString killedName;
    auto killed = [&] {
        const std::unique_ptr<HeldStandIn> held =
            HeldStandIn::Make(m_folder, QStringLiteral(".pdf"));
        return held && ReplaceFile(held->path(), "left by a kill").ok();
    };
    ASSERT_EQ(test::KillAtStepNamed("renamed", killed).step, "renamed");
    QStringList left = entries();
    left.removeAll(liveName);
    left.removeAll(liveName.chopped(5) + QStringLiteral(".kvnew~"));
    ASSERT_EQ(left.size(), 2) << left.join(QLatin1Char(' ')).toStdString();
    put(QStringLiteral("elsewhere"), "not ours");
    ASSERT_EQ(
        ::symlink("elsewhere", QFile::encodeName(at(QStringLiteral(".kv-1-7.xlsx"))).constData()),
        0);
    put(QStringLiteral(".kv-notes.txt"), "not ours");

    const IoStatus s = SweepFolder(m_folder);
    EXPECT_TRUE(s) << s.message.toStdString();
    QStringList stay = {liveName, liveName.chopped(5) + QStringLiteral(".kvnew~"),
                        QStringLiteral(".kv-1-7.xlsx"), QStringLiteral(".kv-notes.txt"),
                        QStringLiteral("elsewhere")};
    stay.sort();
    EXPECT_EQ(entries(), stay);
    EXPECT_EQ(get(liveName), "being named");
}

} // namespace
} // namespace kv

namespace kv {
namespace {

// Every kind has its row in the table of kinds: its files and, for the
// program folder's, its journal's name, which the programs take from the
// table (none spells one again), and which is kept.
TEST(JournalKinds, EveryKindHasItsRow)
{
    QStringList journals;
    for (int k = 0; k < kSetKindCount; ++k) {
        const auto kind = static_cast<SetKind>(k);
        SCOPED_TRACE(k);
        EXPECT_FALSE(SetMemberNames(kind).isEmpty());
        const QString journal = SetJournalName(kind);
        if (journal.isEmpty())
            continue;
        EXPECT_TRUE(IsKeptFileName(journal));
        journals << journal;
    }
    EXPECT_EQ(journals, ProgramFolderJournalNames());
    EXPECT_EQ(journals,
              (QStringList{QStringLiteral("CALCSET.TMP"), QStringLiteral("OPENSET.TMP"),
                           QStringLiteral("WALLS_INSUL.JNL"), QStringLiteral("DEFAULTS.KVSET"),
                           QStringLiteral("POWERSET.TMP")}));
    EXPECT_EQ(SetMemberNames(SetKind::Report),
              (QStringList{QStringLiteral(".xlsx"), QStringLiteral(".pdf")}));
    EXPECT_EQ(FilesJournalName(QStringLiteral("walk")), QStringLiteral("walk.kvset~"));
}

// One recovery for a journal of any kind, by its name: a set's or a change
// in place's. Its status lists the journal with what became of it, and the
// cause and path of a journal that stays; a name of no kind is refused.
TEST_F(JournalTest, RecoverJournalTakesAnyKindByItsNameAndNotesIt)
{
    using Outcome = JournalNote::Outcome;
    const struct
    {
        const char *journal;
        QByteArray bytes;
        bool ok;
        std::optional<SetKind> kind;
        std::optional<Outcome> outcome; // none: no note
        QByteArray results;             // RESULTS.@@@ after
    } cases[] = {
        {"POWERSET.TMP", "kv-patch 2\nRESULTS.%40%40%40\n7\n0\nabcd\nend\n", true,
         SetKind::PowerStore, Outcome::CarriedOut, QByteArray::fromHex("abcd") + "sults"},
        {"POWERSET.TMP", "damaged", false, SetKind::PowerStore, Outcome::Kept, "results"},
        {"CALCSET.TMP", "KVSET 2 calculation\ncommit\nD - WALLS.CMB\n", false, SetKind::Calculation,
         Outcome::Kept, "results"},
        {"CALCSET.TMP",
         "KVSET 2 calculation\ncommit\nD - RESULTS.%40%40%40\n",
         true,
         SetKind::Calculation,
         Outcome::CarriedOut,
         {}},
        {"S.kvset~", "KVSET 2 study\nprepare\n", true, std::nullopt, Outcome::CarriedOut,
         "results"},
        {"DEFAULTS.KVSET", "", true, SetKind::Defaults, std::nullopt, "results"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.journal) + " " + c.bytes.left(20).toStdString());
        put(QStringLiteral("RESULTS.@@@"), "results");
        const QString journal = at(QString::fromLatin1(c.journal));
        if (c.outcome)
            put(QString::fromLatin1(c.journal), c.bytes.startsWith("KVSET 2 ")
                                                    ? test::IdentifiedJournal(m_folder, c.bytes)
                                                    : c.bytes);
        const IoStatus s = RecoverJournal(journal);
        EXPECT_EQ(s.ok(), c.ok) << s.message.toStdString();
        EXPECT_EQ(QFileInfo::exists(at(QStringLiteral("RESULTS.@@@"))), !c.results.isNull());
        if (!c.results.isNull()) {
            EXPECT_EQ(get(QStringLiteral("RESULTS.@@@")), c.results);
        }
        if (!c.outcome) {
            EXPECT_TRUE(s.notes.isEmpty());
            continue;
        }
        ASSERT_EQ(s.notes.size(), 1);
        EXPECT_EQ(s.notes[0].path, journal);
        EXPECT_EQ(s.notes[0].kind, c.kind);
        EXPECT_EQ(s.notes[0].outcome, *c.outcome);
        EXPECT_EQ(s.message, s.notes[0].why);
        EXPECT_EQ(QFileInfo::exists(journal), *c.outcome == Outcome::Kept);
        if (!c.ok) {
            EXPECT_EQ(s.cause, IoCause::JournalStays);
            EXPECT_EQ(s.path, journal);
            EXPECT_TRUE(s.message.contains(QStringLiteral("kept where it is")));
        }
        QFile::remove(journal);
    }
    const IoStatus none = RecoverJournal(at(QStringLiteral("PLAIN.TXT")));
    EXPECT_EQ(none.error, IoError::Failed);
    EXPECT_TRUE(none.notes.isEmpty());
}

// Every failure the file layer makes says why as a cause the caller can act
// on, and names the file it concerns: a disk that takes no byte more, a
// folder this user may not write, a name the programs keep, a journal
// written beside other files, a damaged journal or file, and what is not
// there at all.
TEST_F(JournalTest, EachFailureCarriesTheCauseItsCallerActsOn)
{
    put(QStringLiteral("SHORT.DAT"), "abc");
    put(QStringLiteral("RECORDS.DAT"), "12345678");
    put(QStringLiteral("R.kvset~"), "not a journal\nat all\n");
    const struct
    {
        const char *what;
        std::function<IoStatus()> fail;
        IoCause cause;
        const char *about; // the file named, in the folder
    } cases[] = {
        {"a disk that takes no byte more",
         [&] {
             const test::FullDisk full;
             return ReplaceFile(at(QStringLiteral("NOTES.TXT")), QByteArray(4096, 'n'));
         },
         IoCause::InputOutput, "NOTES.TXT"},
        {"a folder this user may not write",
         [&] {
             const test::ReadOnlyFolder locked(m_folder);
             if (!locked.refusesWrites())
                 return IoStatus::Fail(IoError::Failed, QStringLiteral("the folder takes writes"));
             return ReplaceFile(at(QStringLiteral("NOTES.TXT")), "notes");
         },
         IoCause::InputOutput, "NOTES.TXT"},
        {"a name the programs keep where they keep it",
         [&] {
             const ProgramFolderAt program(m_folder);
             return ReplaceFile(at(QStringLiteral("Kelvara_RS.xlsx")), "a report");
         },
         IoCause::KeptName, "Kelvara_RS.xlsx"},
        {"a journal written beside other files",
         [&] {
             const ProgramFolderAt program(m_folder);
             put(QStringLiteral("DATARES.TMP"), QByteArray(12 * 64, 'c'));
             put(QStringLiteral("OPENSET.TMP"),
                 "KVSET 3 open\ncommit\nO WALK.KVT\n"
                 "D - DATARES.TMP - DATARES.TMP.kvold~ 1:2:3:4:5 - -\n");
             return RecoverJournal(at(QStringLiteral("OPENSET.TMP")));
         },
         IoCause::JournalStays, "OPENSET.TMP"},
        {"a damaged journal, read",
         [&] { return fileio::ReadJournal(at(QStringLiteral("R.kvset~"))).status; },
         IoCause::Damaged, "R.kvset~"},
        {"a file shorter than it must be",
         [&] {
             return ReadFileBytesAtMost(at(QStringLiteral("SHORT.DAT")), ReadKind::QuotedText, 10)
                 .status;
         },
         IoCause::Damaged, "SHORT.DAT"},
        {"no file of that name",
         [&] {
             return ReadFileBytesAtMost(at(QStringLiteral("NONE.DAT")), ReadKind::QuotedText)
                 .status;
         },
         IoCause::Absent, "NONE.DAT"},
        {"no record of that number",
         [&] { return RecordFile(at(QStringLiteral("RECORDS.DAT")), 8).readRecord(2).status; },
         IoCause::Absent, "RECORDS.DAT"},
        {"a change in place of no file",
         [&] {
             return PatchFile(at(QStringLiteral("NONE.DAT")), 0, "x",
                              at(QStringLiteral("POWERSET.TMP")));
         },
         IoCause::Absent, "NONE.DAT"},
        {"a change in place too large for it",
         [&] {
             return PatchFile(at(QStringLiteral("RECORDS.DAT")), 0,
                              QByteArray(kMaxPatchBytes + 1, 'x'),
                              at(QStringLiteral("POWERSET.TMP")));
         },
         IoCause::TooLarge, "RECORDS.DAT"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const IoStatus s = c.fail();
        EXPECT_FALSE(s);
        EXPECT_EQ(s.cause, c.cause) << s.message.toStdString();
        EXPECT_EQ(s.path, at(QString::fromLatin1(c.about))) << s.message.toStdString();
    }
}

} // namespace
} // namespace kv
