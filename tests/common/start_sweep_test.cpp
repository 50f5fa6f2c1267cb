#include "common/file_lock.h"
#include "common/quoted_text.h"
#include "common/start_sweep.h"
#include "tests/support/leftovers.h"
#include "tests/support/lock_holder.h"
#include "tests/support/test_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kv {
namespace {

// A start clears what killed programs left in the program folder, the
// studies folder (the one the setting names, else "KVFiles") and its reports
// folder (found in any letter case), and the scratch folders, and leaves
// alone what is in use or not ours.
TEST(StartSweep, ClearsTheProgramStudiesReportsAndScratchFolders)
{
    struct Case
    {
        const char *what;
        const char *setting; // the studies folder under the program folder; none when null
        const char *reports;
        const char *spelt = nullptr; // without a setting, "KVFiles" as spelt on disk
        bool linked = false;         // that folder a link to one elsewhere
    };
    const Case cases[] = {
        {"without a setting", nullptr, "ASCII"},
        {"the setting's folder", "Elsewhere/KVFiles", "ascii"},
        {"the default folder spelt otherwise", nullptr, "Ascii", "kvfiles"},
        {"the default folder a link spelt otherwise", nullptr, "ASCII", "kvFiles", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::TestProgramFolder home;
        QString studies;
        if (c.spelt) {
            studies = home.file(QString::fromLatin1(c.spelt));
            // Beside it a file of that name in other letters, which is no
            // folder.
            ASSERT_TRUE(QFile(home.file(QStringLiteral("KVFILES"))).open(QIODevice::WriteOnly));
            if (c.linked) {
                ASSERT_TRUE(QDir().mkpath(home.file(QStringLiteral("Elsewhere/Studies"))));
                ASSERT_TRUE(QFile::link(QStringLiteral("Elsewhere/Studies"), studies));
            }
        }
        if (c.setting) {
            studies = home.file(QString::fromLatin1(c.setting));
            QuotedTextWriter w;
            w.text(studies + QLatin1Char('/'));
            w.endRecord();
            ASSERT_TRUE(w.saveKept(home.file(QStringLiteral("~veltra.fst"))));
        }
        test::Leftovers left(home.path(), studies, QString::fromLatin1(c.reports));
        EXPECT_TRUE(SweepProgramFolders());
        left.expectSwept();
    }
}

// Writes the setting "~veltra.fst" of `home` with the studies folder `folder`.
void WriteSetting(const test::TestProgramFolder &home, const QString &folder)
{
    QuotedTextWriter w;
    w.text(folder);
    w.endRecord();
    ASSERT_TRUE(w.saveKept(home.file(QStringLiteral("~veltra.fst"))));
}

// A journal names only files of its own folder, a study's journal only the
// files of its own study: one planted in a folder of ours that names a file
// of another user's, one through "..", through a link or in a sub-folder, or
// another study's file, is carried out in no part, stays where it is, and
// the start's error names it; nothing of ours is removed beside it, while
// the other folders are swept.
TEST(StartSweep, CarriesOutNoJournalThatNamesFilesNotItsOwn)
{
    enum Where { Program, Studies, Reports };
    struct Case
    {
        const char *what;
        Where where;
        const char *journal;
        const char *phase;
        std::vector<const char *>
            fields;         // of the journal's line; {dir} its folder, {out} a file elsewhere
        const char *victim; // the file the line would reach, in the same terms
    };
    const Case cases[] = {
        {"a removed file elsewhere",
         Program,
         "CALCSET.TMP",
         "commit",
         {"D", "-", "{out}"},
         "{out}"},
        {"a file elsewhere replaced",
         Program,
         "WALLS_INSUL.JNL",
         "commit",
         {"R", "-", "{out}", "{dir}/WALLS.CMB.kvnew~"},
         "{out}"},
        {"a staging file elsewhere",
         Program,
         "DEFAULTS.KVSET",
         "commit",
         {"R", "-", "{dir}/DEFAULT_NIMBO.DEF", "{out}"},
         "{out}"},
        {"a backup elsewhere, dropped with a prepared set",
         Program,
         "CALCSET.TMP",
         "prepare",
         {"R", "B", "{dir}/DATARES.TMP", "{dir}/DATARES.TMP.kvnew~", "{out}"},
         "{out}"},
        {"a backup elsewhere, put back by an undo",
         Program,
         "CALCSET.TMP",
         "undo",
         {"R", "B", "{out}", "{dir}/RESULTS.@@@.kvnew~", "{dir}/RESULTS.@@@.kvold~"},
         "{out}"},
        {"a file of a sub-folder",
         Program,
         "DEFAULTS.KVSET",
         "commit",
         {"D", "-", "{dir}/Setting/KVFiles/Cold.KVT"},
         "{dir}/Setting/KVFiles/Cold.KVT"},
        {"a study's file elsewhere",
         Studies,
         "Mine.kvset~",
         "commit",
         {"D", "-", "{out}"},
         "{out}"},
        {"a file through \"..\"",
         Studies,
         "Mine.kvset~",
         "commit",
         {"D", "-", "{dir}/../Mine.KVT"},
         "{dir}/../Mine.KVT"},
        {"a file through a link to a folder elsewhere",
         Reports,
         "Cold_R.kvset~",
         "commit",
         {"D", "-", "{dir}/link/victim"},
         "{out}"},
        {"another study's file",
         Studies,
         "Mine.kvset~",
         "commit",
         {"D", "B", "{dir}/Other.KVT"},
         "{dir}/Other.KVT"},
        {"a study of a longer name",
         Studies,
         "Mine.kvset~",
         "commit",
         {"D", "-", "{dir}/Mine.old.KVT"},
         "{dir}/Mine.old.KVT"},
        {"another study's file as a staging file",
         Studies,
         "Mine.kvset~",
         "prepare",
         {"R", "-", "{dir}/Mine.KVT", "{dir}/Other.psk"},
         "{dir}/Other.psk"},
        {"another study's file as a backup",
         Studies,
         "Mine.kvset~",
         "undo",
         {"D", "B", "{dir}/Mine.KVT", "{dir}/Other.ait"},
         "{dir}/Other.ait"},
        {"another study's file under a short name of ours",
         Studies,
         "~kv0123456789abcdef.kvset~",
         "commit",
         {"D", "-", "{dir}/Other.KVT"},
         "{dir}/Other.KVT"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::TestProgramFolder home;
        QTemporaryDir elsewhere; // another user's
        const QString out = QDir(elsewhere.path()).filePath(QStringLiteral("victim"));
        const QString studies = home.file(QStringLiteral("Setting/KVFiles"));
        const QString reports = QDir(studies).filePath(QStringLiteral("ASCII"));
        ASSERT_TRUE(QDir().mkpath(reports));
        WriteSetting(home, studies + QLatin1Char('/'));
        ASSERT_TRUE(QFile::link(elsewhere.path(), QDir(reports).filePath(QStringLiteral("link"))));
        const QString dir = c.where == Program   ? home.path()
                            : c.where == Studies ? studies
                                                 : reports;
        auto expand = [&](const char *field) {
            return QString::fromLatin1(field)
                .replace(QStringLiteral("{dir}"), dir)
                .replace(QStringLiteral("{out}"), out);
        };
        QByteArray line;
        for (const char *f : c.fields)
            line += (line.isEmpty() ? QByteArray() : QByteArray(" ")) +
                    (f[1] ? QUrl::toPercentEncoding(expand(f)) : QByteArray(f));
        const QString journal = QDir(dir).filePath(QString::fromLatin1(c.journal));
        auto put = [](const QString &path, const QByteArray &bytes) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
            f.write(bytes);
        };
        const QByteArray planted = QByteArray("KVSET 1\n") + c.phase + '\n' + line + '\n';
        put(journal, planted);
        const QString victim = expand(c.victim);
        put(victim, "not ours");
        // Every other name of the line, and the leftovers a sweep removes.
        for (const char *f : c.fields)
            if (f[1] && expand(f) != victim && !QFileInfo::exists(expand(f)))
                put(expand(f), "named");
        const QStringList folders = {home.path(), studies, reports};
        for (const QString &folder : folders)
            put(QDir(folder).filePath(QStringLiteral("STRAY.kvnew~")), "left by a kill");

        const IoStatus s = SweepProgramFolders();
        EXPECT_EQ(s.error, IoError::Damaged);
        EXPECT_TRUE(s.message.startsWith(journal)) << s.message.toStdString();
        QFile v(victim);
        EXPECT_TRUE(v.open(QIODevice::ReadOnly) && v.readAll() == "not ours");
        QFile j(journal);
        EXPECT_TRUE(j.open(QIODevice::ReadOnly) && j.readAll() == planted);
        for (const char *f : c.fields)
            EXPECT_TRUE(!f[1] || QFileInfo::exists(expand(f))) << expand(f).toStdString();
        for (const QString &folder : folders)
            EXPECT_EQ(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("STRAY.kvnew~"))),
                      folder == dir)
                << folder.toStdString();
    }
}

// The folder the setting names is swept only for the names our programs
// make there, never through a link; a setting named relative is read in the
// program folder, wherever a tool was started.
TEST(StartSweep, TouchesOnlyOurNamesInTheSettingsFolder)
{
    struct Case
    {
        const char *what;
        bool relative;
    };
    const Case cases[] = {{"an absolute setting", false}, {"a relative setting", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::TestProgramFolder home;
        QTemporaryDir started; // the folder a tool was started in
        QTemporaryDir elsewhere;
        const QString out = QDir(elsewhere.path()).filePath(QStringLiteral("victim"));
        const QString studies = home.file(QStringLiteral("Setting/KVFiles"));
        const QString strangers = QDir(started.path()).filePath(QStringLiteral("Setting/KVFiles"));
        for (const QString &f : {studies, strangers})
            ASSERT_TRUE(QDir().mkpath(f));
        WriteSetting(home,
                     c.relative ? QStringLiteral("Setting/KVFiles/") : studies + QLatin1Char('/'));
        auto put = [](const QString &path, const QByteArray &bytes) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
            f.write(bytes);
        };
        put(out, "not ours");
        const QStringList stay = {QStringLiteral("NOTES.TXT"), QStringLiteral("Cold.KVT"),
                                  QStringLiteral("Cold.kvnew"), QStringLiteral("Link.kvnew~"),
                                  QStringLiteral("Link.kvold~")};
        for (const QString &n : stay.mid(0, 3))
            put(QDir(studies).filePath(n), "stays");
        for (const QString &n : stay.mid(3))
            ASSERT_TRUE(QFile::link(out, QDir(studies).filePath(n)));
        put(QDir(studies).filePath(QStringLiteral("Cold.KVT.kvnew~")), "left by a kill");
        put(QDir(strangers).filePath(QStringLiteral("Cold.KVT.kvnew~")), "not ours");

        const QString before = QDir::currentPath();
        const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
        ASSERT_TRUE(QDir::setCurrent(started.path()));
        EXPECT_TRUE(SweepProgramFolders());
        for (const QString &n : stay)
            EXPECT_TRUE(QFileInfo(QDir(studies).filePath(n)).isSymLink() ||
                        QFileInfo::exists(QDir(studies).filePath(n)))
                << n.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(studies).filePath(QStringLiteral("Cold.KVT.kvnew~"))));
        EXPECT_TRUE(QFileInfo::exists(QDir(strangers).filePath(QStringLiteral("Cold.KVT.kvnew~"))));
        QFile v(out);
        EXPECT_TRUE(v.open(QIODevice::ReadOnly) && v.readAll() == "not ours");
    }
}

// The working copies of an editor stay while a live editor holds its lock,
// and go at the first start after it is gone, whichever program starts; a
// link in a copy's place is not followed.
TEST(StartSweep, AnEditorsWorkingCopiesGoOnceNoLiveEditorHoldsThem)
{
    struct Editor
    {
        QString lock;
        QStringList copies;
    };
    const Editor editors[] = {
        {WallsEditorLockName(),
         {"WALLS_OR.CMB", "INSUL_OR.CMB", "DEFAULT_NIMBO_OR.DEF", "WALLS_S.CMB", "INSUL_S.CMB"}},
        {ProductsEditorLockName(), {"TEMPOR.PRD", "~veltra.kvf"}},
    };
    for (const Editor &e : editors) {
        SCOPED_TRACE(e.lock.toStdString());
        test::TestProgramFolder home;
        for (const QString &c : e.copies)
            home.writeFile(c, "the editor's copy");
        test::LockHolder editor(e.lock, home.path());
        ASSERT_TRUE(editor.held());
        EXPECT_TRUE(SweepProgramFolders());
        for (const QString &c : e.copies)
            EXPECT_EQ(home.readFile(c), "the editor's copy") << c.toStdString();
        editor.kill();
        EXPECT_TRUE(SweepProgramFolders());
        for (const QString &c : e.copies)
            EXPECT_FALSE(QFile::exists(home.file(c))) << c.toStdString();
    }
    test::TestProgramFolder home;
    home.writeFile("elsewhere.txt", "not ours");
    ASSERT_TRUE(QFile::link(home.file("elsewhere.txt"), home.file("TEMPOR.PRD")));
    EXPECT_TRUE(SweepProgramFolders());
    EXPECT_TRUE(QFileInfo(home.file("TEMPOR.PRD")).isSymLink());
    EXPECT_EQ(home.readFile("elsewhere.txt"), "not ours");
}

// Every start finishes a power stored in place that a kill interrupted (the
// journal "POWERSET.TMP" of the results), before anything reads the
// results; one not in our form is kept and told.
TEST(StartSweep, FinishesAPowerStoreAKillInterrupted)
{
    test::TestProgramFolder home;
    home.writeFile("RESULTS.@@@", QByteArray(477, 'r'));
    home.writeFile("POWERSET.TMP", "kv-patch 2\nRESULTS.%40%40%40\n477\n0\nabcdef01\nend\n");
    const IoStatus s = SweepProgramFolders();
    EXPECT_TRUE(s) << s.message.toStdString();
    EXPECT_EQ(home.readFile("RESULTS.@@@"), QByteArray::fromHex("abcdef01") + QByteArray(473, 'r'));
    EXPECT_FALSE(QFile::exists(home.file("POWERSET.TMP")));

    home.writeFile("POWERSET.TMP", "kv-patch 2\nWALLS.CMB\n477\n0\nabcdef01\nend\n");
    home.writeFile("WALLS.CMB", "walls");
    const IoStatus refused = SweepProgramFolders();
    EXPECT_EQ(refused.error, IoError::Damaged);
    EXPECT_TRUE(refused.message.startsWith(home.file("POWERSET.TMP")))
        << refused.message.toStdString();
    EXPECT_TRUE(refused.message.contains(QStringLiteral("kept where it is")));
    EXPECT_EQ(home.readFile("WALLS.CMB"), "walls");
    EXPECT_TRUE(QFile::exists(home.file("POWERSET.TMP")));
}

// The journals refused in every folder a start sweeps are told, a line
// each: those of the program folder, the studies folder and its reports
// folder alike.
TEST(StartSweep, TellsTheRefusedJournalsOfEveryFolder)
{
    test::TestProgramFolder home;
    const QString studies = home.file(QStringLiteral("KVFiles"));
    const QString reports = QDir(studies).filePath(QStringLiteral("ASCII"));
    ASSERT_TRUE(QDir().mkpath(reports));
    const QStringList journals = {home.file(QStringLiteral("CALCSET.TMP")),
                                  QDir(studies).filePath(QStringLiteral("Cold.kvset~")),
                                  QDir(reports).filePath(QStringLiteral("Cold_R.kvset~"))};
    for (const QString &j : journals) {
        QFile f(j);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("damaged");
    }
    const IoStatus s = SweepProgramFolders();
    EXPECT_FALSE(s);
    const QStringList lines = s.message.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), journals.size()) << s.message.toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].startsWith(journals[i] + QStringLiteral(" is damaged")))
            << lines[i].toStdString();
        EXPECT_TRUE(QFile::exists(journals[i]));
    }
}

} // namespace
} // namespace kv

namespace kv {
namespace {

// A folder that another program holds cannot be swept: its journals are
// neither carried out nor refused now. Where there are any, that is told, by
// a note of the folder (every start shows it, headed as not cleared), and
// they stay for a later start; a held folder without journals is nothing to
// tell.
TEST(StartSweep, AFolderHeldByAnotherProgramIsToldWhereJournalsWait)
{
    const struct
    {
        const char *what;
        const char *journal; // planted in the program folder; none when null
        QByteArray bytes;
    } cases[] = {
        {"a journal that would be refused", "CALCSET.TMP", "damaged"},
        {"a journal that would be carried out", "POWERSET.TMP",
         "kv-patch 2\nRESULTS.%40%40%40\n477\n0\nabcdef01\nend\n"},
        {"no journal", nullptr, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::TestProgramFolder home;
        home.writeFile(QStringLiteral("RESULTS.@@@"), QByteArray(477, 'r'));
        if (c.journal)
            home.writeFile(QString::fromLatin1(c.journal), c.bytes);
        test::LockHolder holder(QStringLiteral(".kvfolder"), home.path());
        ASSERT_TRUE(holder.held());
        const IoStatus s = SweepProgramFolders();
        holder.kill();
        const QString program = QFileInfo(home.path()).absoluteFilePath();
        const auto notHeld =
            std::find_if(s.notes.begin(), s.notes.end(), [&](const JournalNote &n) {
                return n.outcome == JournalNote::Outcome::FolderNotHeld;
            });
        if (!c.journal) {
            EXPECT_EQ(notHeld, s.notes.end());
            EXPECT_TRUE(SweepText(s).isEmpty()) << SweepText(s).toStdString();
            continue;
        }
        ASSERT_NE(notHeld, s.notes.end()) << s.message.toStdString();
        EXPECT_EQ(notHeld->path, program);
        EXPECT_TRUE(
            notHeld->why.startsWith(program + QStringLiteral("/.kvfolder.lock is held by ")))
            << notHeld->why.toStdString();
        EXPECT_TRUE(SweepLeftSomething(s));
        const QString told = SweepText(s);
        EXPECT_TRUE(told.startsWith(QStringLiteral("!!  Files left by a stopped Program could NOT "
                                                   "be cleared  !!")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(notHeld->why)) << told.toStdString();
        // Nothing of the journal was done: it waits for a later start.
        EXPECT_EQ(home.readFile(QString::fromLatin1(c.journal)), c.bytes);
        EXPECT_EQ(home.readFile(QStringLiteral("RESULTS.@@@")), QByteArray(477, 'r'));
    }
}

// The lines a start tells are made from the notes of the sweep: what stays
// first, each journal once, however many recoveries came upon it.
TEST(StartSweep, TheLinesToldAreMadeFromTheNotes)
{
    const JournalNote kept{QStringLiteral("/p/CALCSET.TMP"), SetKind::Calculation,
                           JournalNote::Outcome::Kept, QStringLiteral("kept line")};
    const JournalNote done{QStringLiteral("/p/POWERSET.TMP"), SetKind::PowerStore,
                           JournalNote::Outcome::CarriedOut, QStringLiteral("done line")};
    const JournalNote silent{QStringLiteral("/p/OPENSET.TMP"), SetKind::Open,
                             JournalNote::Outcome::CarriedOut, QString()};
    IoStatus swept;
    swept.notes = {done, silent};
    IoStatus recovered =
        IoStatus::Fail(IoError::Damaged, kept.why, IoCause::JournalStays, kept.path);
    recovered.notes = {kept};
    TakeSweep(swept, recovered);
    TakeSweep(swept, recovered);
    EXPECT_EQ(swept.error, IoError::Damaged);
    EXPECT_EQ(swept.cause, IoCause::JournalStays);
    EXPECT_EQ(swept.path, kept.path);
    EXPECT_EQ(swept.notes.size(), 3);
    EXPECT_EQ(NotesLines(swept.notes), (QStringList{kept.why, done.why}));
    EXPECT_EQ(swept.message, QStringLiteral("kept line\ndone line"));
    EXPECT_EQ(UntoldNotes(swept.notes, {kept, silent}).size(), 1);
    EXPECT_TRUE(SweepText(swept).startsWith(QStringLiteral("!!  Files left by a stopped Program "
                                                           "could NOT be cleared  !!")));
    IoStatus cleared;
    cleared.notes = {done, silent};
    EXPECT_FALSE(SweepLeftSomething(cleared));
    EXPECT_TRUE(SweepText(cleared).startsWith(
        QStringLiteral("!!  Files left by a stopped Program were cleared  !!\rdone line")));
    cleared.notes = {silent};
    EXPECT_TRUE(SweepText(cleared).isEmpty());
}

} // namespace
} // namespace kv
