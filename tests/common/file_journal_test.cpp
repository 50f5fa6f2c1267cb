#include "common/file_io.h"
#include "common/file_patch.h"
#include "common/file_set.h"
#include "common/folder_sweep.h"
#include "tests/support/kill_at_step.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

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
// planted to name a lock, a catalogue, another journal, a file of another
// folder or a name the system would read otherwise (a folder sign, a NUL)
// is carried out in no part, kept, and told with what the user can do.
TEST_F(JournalTest, APlantedJournalActsOnNothingButItsOwnSet)
{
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
    };
    const QStringList kept = {QStringLiteral("KELVARA_MAIN.lock"),
                              QStringLiteral("WALLS.CMB"),
                              QStringLiteral(".kvfolder.lock"),
                              QStringLiteral("DEFAULTS.lock"),
                              QStringLiteral("T.KVT"),
                              QStringLiteral("S.lock"),
                              QStringLiteral("DATARES.TMP"),
                              QStringLiteral("EXTRAS.DEF")};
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

        const IoStatus s = SweepFolder(m_folder, SweptFolder::Program);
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

// A set of another kind's files, or of files outside its folder, is never
// begun.
TEST_F(JournalTest, ASetOfFilesNotItsKindsIsRefusedBeforeItBegins)
{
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
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.journal);
        FileSet set(at(QString::fromLatin1(c.journal)));
        set.replace(QDir::isAbsolutePath(c.target) ? c.target : at(c.target), "new");
        const IoStatus s = set.commit();
        EXPECT_FALSE(s);
        EXPECT_TRUE(s.message.contains(QStringLiteral("cannot save the set of")))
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
    put(QStringLiteral("CALCSET.TMP"), "KVSET 2 calculation\ncommit\nD - WALLS.CMB\n");
    put(QStringLiteral("OPENSET.TMP"), "garbage");
    put(QStringLiteral("DEFAULTS.KVSET"), QByteArray(40, '\0'));
    put(QStringLiteral("elsewhere"), "KVSET 2 study\nprepare\n");
    ASSERT_EQ(::symlink("elsewhere", QFile::encodeName(at(QStringLiteral("S.kvset~"))).constData()),
              0);
    const IoStatus s = SweepFolder(m_folder, SweptFolder::Program);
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

} // namespace
} // namespace kv
