#include "common/file_io.h"
#include "common/file_lock.h"
#include "common/program_folder.h"
#include "common/start_sweep.h"
#include "main/records/chamber_record.h"
#include "main/records/companion_records.h"
#include "main/records/working_files.h"
#include "main/study/stored_study.h"
#include "main/study/study_copy.h"
#include "tests/support/fifo_writer.h"
#include "tests/support/identified_journal.h"
#include "tests/support/kill_at_step.h"
#include "tests/support/lock_holder.h"
#include "tests/support/test_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

// The four working files of one study, by name; a null array: no such file.
using WorkSet = QMap<QString, QByteArray>;

class StudySetTest : public ::testing::Test
{
protected:
    void SetUp() override { m_study = m_folder.filePath(QStringLiteral("S.KVT")); }

    static QByteArray chambers(int count, const char *title, float temp = -18.0f)
    {
        QByteArray b;
        for (int n = 1; n <= count; ++n) {
            ChamberRecord r;
            r.RecordNumber = r.SpaceNumber = static_cast<int16_t>(n);
            r.Thema = QString::fromLatin1(title);
            r.SpaceName = QStringLiteral("ROOM %1").arg(n);
            r.SpaceTemp = temp;
            r.Light = 10.0f * n;
            b += EncodeChamberRecord(r);
        }
        return b;
    }
    static QByteArray packaging(int count, double weight = 2.5)
    {
        QByteArray b;
        for (int n = 1; n <= count; ++n)
            b += EncodePackagingRecord(
                {static_cast<int16_t>(n), QStringLiteral("Wood"), 0.6, weight * n, 0});
        return b;
    }
    static QByteArray airTemps(int count)
    {
        QByteArray b;
        for (int n = 1; n <= count; ++n) {
            AirTempsRecord a;
            a.ChamberNo = a.ChamberNo2 = static_cast<int16_t>(n);
            a.EnteringAirTemp = static_cast<int16_t>(10 + n);
            a.MeanTemp = 25.5f;
            b += EncodeAirTempsRecord(a);
        }
        return b;
    }
    // Two states of one study: the second has more chambers and neither
    // links nor packaging, so that a save of it also removes companions.
    static WorkSet generation(int g)
    {
        if (g == 0)
            return {{kChamberFileName, chambers(3, "OLD")},
                    {kSimilarityFileName, EncodeSimilarityRecord({1, 2, 1})},
                    {kPackagingFileName, packaging(3)},
                    {kAirTempsFileName, airTemps(3)}};
        return {{kChamberFileName, chambers(5, "NEW")},
                {kSimilarityFileName, QByteArray()},
                {kPackagingFileName, QByteArray()},
                {kAirTempsFileName, airTemps(5)}};
    }
    static void putWorkSet(const WorkSet &set)
    {
        for (auto it = set.begin(); it != set.end(); ++it) {
            if (it->isNull())
                QFile::remove(ProgramFile(it.key()));
            else
                ASSERT_TRUE(ReplaceKeptFile(ProgramFile(it.key()), it.value()));
        }
    }
    static WorkSet workSet()
    {
        WorkSet out;
        for (const QString &n :
             {kChamberFileName, kSimilarityFileName, kPackagingFileName, kAirTempsFileName}) {
            const Result<QByteArray> b = test::ReadTestFile(ProgramFile(n));
            out[n] = b ? *b : QByteArray();
        }
        return out;
    }
    // What the folder holds but its lock file (which every set there makes
    // and leaves).
    QStringList studyFolder() const
    {
        QStringList names =
            QDir(m_folder.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                           QDir::Name);
        names.removeAll(QStringLiteral(".kvfolder.lock"));
        return names;
    }
    QString stored(const char *name) const { return m_folder.filePath(QString::fromLatin1(name)); }
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    test::TestProgramFolder m_home;
    QTemporaryDir m_folder;
    QString m_study;
};

TEST_F(StudySetTest, SaveWritesTheSetAndRemovesStaleCompanions)
{
    putWorkSet(generation(0));
    IoStatus saved = SaveWorkFilesToStudy(m_study);
    ASSERT_TRUE(saved) << saved.message.toStdString();
    EXPECT_EQ(studyFolder(), (QStringList{QStringLiteral("S.KVT"), QStringLiteral("S.ait"),
                                          QStringLiteral("S.mdt"), QStringLiteral("S.psk")}));
    // A companion spelt in other letters goes with the next save.
    ASSERT_TRUE(QFile::rename(stored("S.psk"), stored("S.PSK")));
    putWorkSet(generation(1));
    saved = SaveWorkFilesToStudy(m_study);
    ASSERT_TRUE(saved) << saved.message.toStdString();
    EXPECT_EQ(studyFolder(), (QStringList{QStringLiteral("S.KVT"), QStringLiteral("S.ait")}));

    ASSERT_TRUE(DeleteWorkFiles());
    const OpenedStudy r = LoadStudyIntoWorkFiles(m_study);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(workSet(), generation(1));
}

// On this system "walk" and "WALK" are two studies: a save of one, and a
// copy of it into a folder that holds the other, touch its own files only,
// and each opens with its own companions, never the other's (a companion in
// other letters of no other study is still its study's).
TEST_F(StudySetTest, AStudySpeltInOtherLettersIsAnotherStudy)
{
    const QString upper = m_folder.filePath(QStringLiteral("WALK.KVT"));
    const QString lower = m_folder.filePath(QStringLiteral("walk.KVT"));
    putWorkSet(generation(0));
    ASSERT_TRUE(SaveWorkFilesToStudy(upper));
    const auto filesOf = [&](const QString &folder, const QString &base) {
        QMap<QString, QByteArray> files;
        for (const QString &ext : {QStringLiteral(".KVT"), QStringLiteral(".mdt"),
                                   QStringLiteral(".psk"), QStringLiteral(".ait")}) {
            const Result<QByteArray> b = test::ReadTestFile(folder + QLatin1Char('/') + base + ext);
            files[base + ext] = b ? *b : QByteArray();
        }
        return files;
    };
    const QMap<QString, QByteArray> upperFiles = filesOf(m_folder.path(), QStringLiteral("WALK"));
    putWorkSet(generation(1));
    const IoStatus saved = SaveWorkFilesToStudy(lower);
    ASSERT_TRUE(saved) << saved.message.toStdString();
    EXPECT_EQ(studyFolder(), (QStringList{QStringLiteral("WALK.KVT"), QStringLiteral("WALK.ait"),
                                          QStringLiteral("WALK.mdt"), QStringLiteral("WALK.psk"),
                                          QStringLiteral("walk.KVT"), QStringLiteral("walk.ait")}));
    EXPECT_EQ(filesOf(m_folder.path(), QStringLiteral("WALK")), upperFiles);

    for (int g : {0, 1}) {
        SCOPED_TRACE(g);
        ASSERT_TRUE(DeleteWorkFiles());
        const OpenedStudy r = LoadStudyIntoWorkFiles(g == 0 ? upper : lower);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.hasPackaging, g == 0);
        EXPECT_EQ(workSet(), generation(g));
    }

    // Copied into a folder that holds the other, the study goes alone.
    QTemporaryDir dest;
    const QList<CopyItem> others = BuildCopyList(m_folder.path(), {QStringLiteral("WALK.KVT")});
    ASSERT_EQ(others.size(), 4);
    ASSERT_TRUE(CopyStudy(others, dest.path()));
    const QList<CopyItem> items = BuildCopyList(m_folder.path(), {QStringLiteral("walk.KVT")});
    ASSERT_EQ(items.size(), 2);
    const IoStatus copied = CopyStudy(items, dest.path());
    ASSERT_TRUE(copied) << copied.message.toStdString();
    EXPECT_EQ(filesOf(dest.path(), QStringLiteral("WALK")), upperFiles);
    EXPECT_EQ(filesOf(dest.path(), QStringLiteral("walk")),
              filesOf(m_folder.path(), QStringLiteral("walk")));
}

// A folder in the place of any file of the set fails the save before
// anything changes, with a message that names it; nothing of the save's own
// is left behind.
TEST_F(StudySetTest, FolderInTheSetsPlaceFailsTheSaveWithNothingChanged)
{
    for (const char *blocked : {"S.KVT", "S.mdt", "S.psk", "S.ait"}) {
        SCOPED_TRACE(blocked);
        for (const QString &e : studyFolder())
            QFileInfo(stored(e.toLatin1().constData())).isDir()
                ? void(QDir(stored(e.toLatin1().constData())).removeRecursively())
                : void(QFile::remove(stored(e.toLatin1().constData())));
        putWorkSet(generation(0));
        ASSERT_TRUE(SaveWorkFilesToStudy(m_study));
        QFile::remove(stored(blocked));
        ASSERT_TRUE(QDir().mkpath(stored(blocked) + QStringLiteral("/inside")));
        QMap<QString, QByteArray> before;
        for (const QString &e : studyFolder())
            if (!QFileInfo(stored(e.toLatin1().constData())).isDir())
                before[e] = *test::ReadTestFile(stored(e.toLatin1().constData()));
        const QStringList entries = studyFolder();

        WorkSet next = generation(0);
        next[kChamberFileName] = chambers(4, "NEXT");
        next[kSimilarityFileName] = EncodeSimilarityRecord({1, 4, 2});
        next[kAirTempsFileName] = airTemps(4);
        putWorkSet(next);
        const IoStatus saved = SaveWorkFilesToStudy(m_study);
        EXPECT_FALSE(saved);
        const QString &error = saved.message;
        EXPECT_TRUE(error.contains(QString::fromLatin1(blocked))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("folder"))) << error.toStdString();
        EXPECT_EQ(studyFolder(), entries);
        for (auto it = before.begin(); it != before.end(); ++it)
            EXPECT_EQ(*test::ReadTestFile(stored(it.key().toLatin1().constData())), it.value())
                << it.key().toStdString();
    }
}

// A working file that is there but cannot be read fails the save; it is
// never saved as missing (which would remove its stored companion).
TEST_F(StudySetTest, UnreadableWorkingFileFailsTheSave)
{
    putWorkSet(generation(0));
    ASSERT_TRUE(SaveWorkFilesToStudy(m_study));
    const QByteArray psk = *test::ReadTestFile(stored("S.psk"));
    QFile::remove(ProgramFile(kPackagingFileName));
    ASSERT_TRUE(test::MakeFifo(ProgramFile(kPackagingFileName)));
    const IoStatus saved = SaveWorkFilesToStudy(m_study);
    EXPECT_FALSE(saved);
    EXPECT_EQ(saved.error, IoError::Unreadable);
    const QString &error = saved.message;
    EXPECT_TRUE(error.contains(kPackagingFileName)) << error.toStdString();
    EXPECT_EQ(*test::ReadTestFile(stored("S.psk")), psk);
}

// The staging files of a save are created new: a link planted under a
// staging name is replaced, never written through.
TEST_F(StudySetTest, SaveNeverWritesThroughAPlantedLink)
{
    const QString victim = m_home.file(QStringLiteral("victim"));
    write(victim, "keep");
    for (const char *name : {"S.KVT.kvnew~", "S.ait.kvnew~", "S.kvset~.kvnew~"})
        ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(),
                            QFile::encodeName(stored(name)).constData()),
                  0);
    putWorkSet(generation(1));
    ASSERT_TRUE(SaveWorkFilesToStudy(m_study));
    EXPECT_EQ(*test::ReadTestFile(victim), "keep");
    EXPECT_EQ(studyFolder(), (QStringList{QStringLiteral("S.KVT"), QStringLiteral("S.ait")}));
}

// A save of the second generation over the first, in a child process
// killed at each step of the save in turn: the next open finds the old study
// or the new one, whole, and neither the study folder nor the program folder
// keeps a staging file, a journal or a backup.
TEST_F(StudySetTest, KilledSaveLeavesTheOldOrTheNewStudyWhole)
{
    int interrupted = 0;
    int seen[2] = {0, 0};
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 200) << "the save never ends";
        putWorkSet(generation(0));
        ASSERT_TRUE(SaveWorkFilesToStudy(m_study));
        putWorkSet(generation(1));
        const test::StepKill k =
            test::KillAtStep(n, [&] { return SaveWorkFilesToStudy(m_study).ok(); });
        SCOPED_TRACE(k.step);
        interrupted += QFileInfo::exists(StudyJournalPath(m_study));

        ASSERT_TRUE(DeleteWorkFiles());
        const OpenedStudy r = LoadStudyIntoWorkFiles(m_study);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        const WorkSet found = workSet();
        const int g = found.value(kChamberFileName) == generation(1)[kChamberFileName] ? 1 : 0;
        ++seen[g];
        EXPECT_EQ(found, generation(g));
        EXPECT_EQ(studyFolder(),
                  g == 0 ? (QStringList{QStringLiteral("S.KVT"), QStringLiteral("S.ait"),
                                        QStringLiteral("S.mdt"), QStringLiteral("S.psk")})
                         : (QStringList{QStringLiteral("S.KVT"), QStringLiteral("S.ait")}));
        QStringList program = QDir(m_home.path()).entryList(QDir::Files | QDir::System);
        for (const QString &name : workSet().keys())
            program.removeAll(name);
        EXPECT_TRUE(program.isEmpty()) << program.join(QLatin1Char(' ')).toStdString();
        if (!k.killed) {
            EXPECT_EQ(g, 1);
            break;
        }
    }
    // Both generations were found, and kills did land inside the set.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 1);
    EXPECT_GT(interrupted, 0);
}

// A study named as long as the folder takes is saved and opened again, and
// a save of it killed once committed is finished by the next open.
TEST_F(StudySetTest, StudyOfTheLongestNameIsSavedAndRecovered)
{
    const long limit = ::pathconf(QFile::encodeName(m_folder.path()).constData(), _PC_NAME_MAX);
    ASSERT_GT(limit, 20);
    const QString base = QString(limit - 4, QLatin1Char('L'));
    m_study = m_folder.filePath(base + QStringLiteral(".KVT"));
    putWorkSet(generation(0));
    const IoStatus saved = SaveWorkFilesToStudy(m_study);
    ASSERT_TRUE(saved) << saved.message.toStdString();
    const QStringList whole = {base + QStringLiteral(".KVT"), base + QStringLiteral(".ait"),
                               base + QStringLiteral(".mdt"), base + QStringLiteral(".psk")};
    EXPECT_EQ(studyFolder(), whole);
    ASSERT_TRUE(DeleteWorkFiles());
    ASSERT_TRUE(LoadStudyIntoWorkFiles(m_study).ok);
    EXPECT_EQ(workSet(), generation(0));

    putWorkSet(generation(1));
    ASSERT_TRUE(test::KillAtStepNamed("committed", [&] {
                    return SaveWorkFilesToStudy(m_study).ok();
                }).killed);
    EXPECT_GT(studyFolder().size(), 4) << "the set's journal, staging files and backups";
    ASSERT_TRUE(DeleteWorkFiles());
    const OpenedStudy r = LoadStudyIntoWorkFiles(m_study);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(workSet(), generation(1));
    EXPECT_EQ(studyFolder(), (QStringList{whole[0], whole[1]}));
}

// An open first finishes or undoes a save that was interrupted: here one
// killed after its commit, with the study renamed in and the companions not.
TEST_F(StudySetTest, OpenFinishesAnInterruptedSave)
{
    putWorkSet(generation(0));
    ASSERT_TRUE(SaveWorkFilesToStudy(m_study));
    const QByteArray newer = chambers(2, "NEWER");
    write(stored("S.KVT.kvold~"), *test::ReadTestFile(m_study));
    write(m_study, newer); // renamed in before the kill
    write(stored("S.ait.kvold~"), *test::ReadTestFile(stored("S.ait")));
    write(stored("S.ait.kvnew~"), airTemps(2));
    write(stored("S.psk.kvold~"), *test::ReadTestFile(stored("S.psk")));
    write(StudyJournalPath(m_study),
          test::IdentifiedJournal(QFileInfo(m_study).absolutePath(),
                                  "KVSET 2 study\ncommit\nR B S.KVT S.KVT.kvnew~\nR B S.ait "
                                  "S.ait.kvnew~\nD B S.psk\n"));
    // A replace that was killed before this set began left its staging file.
    write(stored("S.mdt.kvnew~"), "stray");
    ASSERT_TRUE(DeleteWorkFiles());
    const OpenedStudy r = LoadStudyIntoWorkFiles(m_study);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(workSet()[kChamberFileName], newer);
    EXPECT_EQ(workSet()[kAirTempsFileName], airTemps(2));
    EXPECT_TRUE(workSet()[kPackagingFileName].isNull());
    EXPECT_EQ(studyFolder(), (QStringList{QStringLiteral("S.KVT"), QStringLiteral("S.ait"),
                                          QStringLiteral("S.mdt")}));
}

// A study file that is there but cannot be read is no empty study, and a
// damaged journal keeps the study from being opened half-saved.
TEST_F(StudySetTest, UnreadableStudyOrJournalFailsTheOpen)
{
    struct Case
    {
        const char *what;
        std::function<void()> make;
        const char *named; // in the error
    };
    const Case cases[] = {
        {"a folder in the study's place", [&] { ASSERT_TRUE(QDir().mkpath(m_study)); }, "S.KVT"},
        {"a pipe in the study's place", [&] { ASSERT_TRUE(test::MakeFifo(m_study)); }, "S.KVT"},
        {"a pipe in a companion's place",
         [&] {
             write(m_study, chambers(2, "T"));
             ASSERT_TRUE(test::MakeFifo(stored("S.psk")));
         },
         "S.psk"},
        {"a damaged journal",
         [&] {
             write(m_study, chambers(2, "T"));
             write(StudyJournalPath(m_study), "KVSET 1\ncommit\nR B garbage\n");
         },
         "S.kvset~"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &e : studyFolder())
            QFileInfo(stored(e.toLatin1().constData())).isDir()
                ? void(QDir(stored(e.toLatin1().constData())).removeRecursively())
                : void(QFile::remove(stored(e.toLatin1().constData())));
        c.make();
        ASSERT_TRUE(DeleteWorkFiles());
        const OpenedStudy r = LoadStudyIntoWorkFiles(m_study);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QString::fromLatin1(c.named))) << r.error.toStdString();
        EXPECT_TRUE(workSet()[kChamberFileName].isNull());
        EXPECT_TRUE(workSet()[kPackagingFileName].isNull());
    }
}

// A Single or Double that is no finite number is bad input: the open names
// the chamber and the field, and goes on with the value the clamps give
// (SpaceTemp) or 0; every other byte of the record stays as it was.
TEST_F(StudySetTest, NonFiniteStoredValuesAreNamedAndReplaced)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    QByteArray kvt = chambers(4, "BAD", -10.0f);
    auto putF32 = [](QByteArray &b, qsizetype at, float v) {
        std::memcpy(b.data() + at, &v, sizeof v);
    };
    auto putF64 = [](QByteArray &b, qsizetype at, double v) {
        std::memcpy(b.data() + at, &v, sizeof v);
    };
    namespace co = chamber_offset;
    putF32(kvt, 0 * kChamberRecordLength + co::Light, -inf);
    putF32(kvt, 1 * kChamberRecordLength + co::SpaceTemp, nan);
    putF32(kvt, 2 * kChamberRecordLength + co::SpaceTemp, inf);
    putF32(kvt, 3 * kChamberRecordLength + co::SpaceTemp, -inf);
    putF64(kvt, 3 * kChamberRecordLength + co::HourlyLoad, std::nan(""));
    QByteArray psk = packaging(4);
    putF64(psk, kPackagingRecordLength + packaging_offset::Weight,
           std::numeric_limits<double>::infinity());
    QByteArray ait = airTemps(4);
    putF32(ait, 2 * kAirTempsRecordLength + air_temps_offset::MeanTemp, nan);
    write(m_study, kvt);
    write(stored("S.psk"), psk);
    write(stored("S.ait"), ait);

    const OpenedStudy r = LoadStudyIntoWorkFiles(m_study);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    struct Bad
    {
        int chamber;
        const char *field;
        double taken;
    };
    const Bad expected[] = {
        {1, "Light", 0},      {2, "SpaceTemp", 0}, {3, "SpaceTemp", 15}, {4, "SpaceTemp", -40},
        {4, "HourlyLoad", 0}, {2, "Weight", 0},    {3, "MeanTemp", 0},
    };
    ASSERT_EQ(r.badValues.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.badValues[i].chamber, expected[i].chamber);
        EXPECT_EQ(r.badValues[i].field, QString::fromLatin1(expected[i].field));
        EXPECT_EQ(r.badValues[i].taken, expected[i].taken);
    }
    // Values that were numbers, out of range or not, are the clamps' business only.
    EXPECT_FALSE(r.chamberTempsClamped);

    const WorkSet w = workSet();
    const QByteArray &dat = w[kChamberFileName];
    ASSERT_EQ(dat.size(), kvt.size());
    for (int n = 0; n < 4; ++n) {
        const ChamberRecord c = DecodeChamberRecord(dat.mid(n * kChamberRecordLength));
        EXPECT_TRUE(std::isfinite(c.SpaceTemp) && std::isfinite(c.Light) &&
                    std::isfinite(c.HourlyLoad));
    }
    EXPECT_EQ(DecodeChamberRecord(dat.mid(2 * kChamberRecordLength)).SpaceTemp, 15.0f);
    // Only the bad field's bytes changed.
    EXPECT_EQ(dat.left(co::Light), kvt.left(co::Light));
    EXPECT_EQ(dat.mid(co::Light + 4, kChamberRecordLength - co::Light - 4),
              kvt.mid(co::Light + 4, kChamberRecordLength - co::Light - 4));
    EXPECT_EQ(DecodePackagingRecord(w[kPackagingFileName].mid(kPackagingRecordLength)).Weight, 0.0);
    EXPECT_EQ(DecodeAirTempsRecord(w[kAirTempsFileName].mid(2 * kAirTempsRecordLength)).MeanTemp,
              0.0f);
    // The stored study keeps its bytes until it is saved.
    EXPECT_EQ(*test::ReadTestFile(m_study), kvt);

    const QString text = BadStoredValuesText(r.badValues);
    EXPECT_EQ(text.split(QLatin1Char('\r')).size(), 7);
    EXPECT_TRUE(text.contains(QStringLiteral("Chamber 3 : SpaceTemp is not a number, taken as 15")))
        << text.toStdString();
}

// An open of a second study over the working files of a first, in a child
// killed at each step in turn: after what the next start does, the working
// files are the first study's or the second's, whole (a result of the first
// goes with it), and no journal, staging file or backup of the open is left.
TEST_F(StudySetTest, KilledOpenLeavesTheOldOrTheNewWorkingFilesWhole)
{
    putWorkSet(generation(1));
    const QString other = stored("OTHER.KVT");
    ASSERT_TRUE(SaveWorkFilesToStudy(other));
    const QString results = ProgramFile(QStringLiteral("RESULTS.@@@"));
    int seen[2] = {0, 0};
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 300) << "the open never ends";
        putWorkSet(generation(0));
        write(results, "results of the first");
        const test::StepKill k =
            test::KillAtStep(n, [&] { return LoadStudyIntoWorkFiles(other).ok; });
        SCOPED_TRACE(k.step);
        ASSERT_TRUE(SweepProgramFolders());
        const WorkSet found = workSet();
        const int g = found.value(kChamberFileName) == generation(1)[kChamberFileName] ? 1 : 0;
        ++seen[g];
        EXPECT_EQ(found, generation(g));
        EXPECT_EQ(QFileInfo::exists(results), g == 0);
        EXPECT_TRUE(MissingWorkSetMembers().isEmpty());
        QStringList program = QDir(m_home.path()).entryList(QDir::Files | QDir::System);
        for (const QString &name : found.keys())
            program.removeAll(name);
        program.removeAll(QStringLiteral("RESULTS.@@@"));
        EXPECT_TRUE(program.isEmpty()) << program.join(QLatin1Char(' ')).toStdString();
        if (!k.killed) {
            EXPECT_EQ(g, 1);
            break;
        }
    }
    EXPECT_GT(seen[0], 1);
    EXPECT_GT(seen[1], 0);
}

// A working set cut short (the chambers without their air temperatures)
// says what it lacks, and a save of it keeps every stored companion whose
// working file is missing; a whole set still drops the companions it has
// not (the study has none).
TEST_F(StudySetTest, SaveOfACutShortWorkingSetKeepsTheStoredCompanions)
{
    struct Case
    {
        const char *what;
        QStringList missing; // working files taken away after the open
        QStringList told;    // MissingWorkSetMembers
        QStringList kept;    // companions stored before that stay as they were
    };
    const Case cases[] = {
        {"no air temperatures", {kAirTempsFileName}, {kAirTempsFileName}, {"S.ait"}},
        {"nothing after the similarity",
         {kPackagingFileName, kAirTempsFileName},
         {kAirTempsFileName},
         {"S.psk", "S.ait"}},
        {"the chambers alone",
         {kSimilarityFileName, kPackagingFileName, kAirTempsFileName},
         {kAirTempsFileName},
         {"S.mdt", "S.psk", "S.ait"}},
        {"a whole set without packaging", {kPackagingFileName}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &e : studyFolder())
            QFile::remove(stored(e.toLatin1().constData()));
        putWorkSet(generation(0));
        ASSERT_TRUE(SaveWorkFilesToStudy(m_study));
        QMap<QString, QByteArray> before;
        for (const QString &e : studyFolder())
            before[e] = *test::ReadTestFile(stored(e.toLatin1().constData()));
        ASSERT_TRUE(LoadStudyIntoWorkFiles(m_study).ok);
        for (const QString &n : c.missing)
            QFile::remove(ProgramFile(n));
        ASSERT_TRUE(ReplaceKeptFile(ProgramFile(kChamberFileName), chambers(3, "EDITED")));
        EXPECT_EQ(MissingWorkSetMembers(), c.told);
        ASSERT_TRUE(SaveWorkFilesToStudy(m_study));
        EXPECT_EQ(*test::ReadTestFile(m_study), chambers(3, "EDITED"));
        for (const QString &name :
             {QStringLiteral("S.mdt"), QStringLiteral("S.psk"), QStringLiteral("S.ait")}) {
            const QString work = name == QLatin1String("S.mdt")   ? kSimilarityFileName
                                 : name == QLatin1String("S.psk") ? kPackagingFileName
                                                                  : kAirTempsFileName;
            const bool gone = c.missing.contains(work) && !c.kept.contains(name);
            EXPECT_EQ(QFileInfo::exists(stored(name.toLatin1().constData())), !gone)
                << name.toStdString();
            if (!gone) {
                EXPECT_EQ(*test::ReadTestFile(stored(name.toLatin1().constData())), before[name])
                    << name.toStdString();
            }
        }
    }
}

// Journals of the working files' sets that no recovery carries out: each
// told "kept where it is", and so each stays through every deletion of the
// working files (with them, after a No or at Exit; an open refused over
// one, which changes nothing; an open that succeeds beside a
// calculation's), named where it stays.
class KeptJournalTest : public StudySetTest
{
protected:
    // A journal naming a file that is no member of its set, and one that
    // is no journal at all.
    static QByteArray refused(const char *kind)
    {
        return QByteArray("KVSET 2 ") + kind + "\ncommit\nD - WALLS.CMB\n";
    }
    static void plant(const QString &name, const QByteArray &bytes)
    {
        write(ProgramFile(name), bytes);
    }
    static bool present(const QString &name) { return QFileInfo::exists(ProgramFile(name)); }
    // The journals `removed` notes as kept, in the order they were met.
    static QList<JournalNote> keptNotes(const IoStatus &removed)
    {
        QList<JournalNote> kept;
        for (const JournalNote &n : removed.notes)
            if (n.outcome == JournalNote::Outcome::Kept)
                kept << n;
        return kept;
    }
};

TEST_F(KeptJournalTest, DeletingTheWorkingFilesKeepsAJournalThatStays)
{
    const struct
    {
        QString journal;
        QByteArray bytes;
    } planted[] = {
        {kCalculationSetFileName, refused("calculation")},
        {kOpenSetFileName, refused("open")},
        {kPowerStoreJournalName, "damaged\n"},
    };
    putWorkSet(generation(0));
    for (const auto &p : planted)
        plant(p.journal, p.bytes);
    const IoStatus deleted = DeleteWorkFiles();
    EXPECT_TRUE(workSet()[kChamberFileName].isNull()) << "the working files go as ever";
    EXPECT_FALSE(deleted);
    EXPECT_EQ(deleted.cause, IoCause::JournalStays);
    const QList<JournalNote> kept = keptNotes(deleted);
    ASSERT_EQ(kept.size(), 3) << deleted.message.toStdString();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(planted[i].journal.toStdString());
        EXPECT_TRUE(present(planted[i].journal));
        EXPECT_EQ(*test::ReadTestFile(ProgramFile(planted[i].journal)), planted[i].bytes);
        EXPECT_EQ(kept[i].path, ProgramFile(planted[i].journal));
        EXPECT_TRUE(kept[i].why.contains(planted[i].journal));
        EXPECT_TRUE(kept[i].why.contains(QStringLiteral("kept where it is")));
        EXPECT_TRUE(deleted.message.contains(kept[i].why));
    }
    // A journal its recovery drops goes with the working files, as before.
    for (const auto &p : planted)
        QFile::remove(ProgramFile(p.journal));
    plant(kCalculationSetFileName,
          "KVSET 2 calculation\nprepare\nR - DATARES.TMP DATARES.TMP.kvnew~\n");
    const IoStatus dropped = DeleteWorkFiles();
    EXPECT_TRUE(dropped) << dropped.message.toStdString();
    EXPECT_TRUE(keptNotes(dropped).isEmpty());
    EXPECT_FALSE(present(kCalculationSetFileName));
}

// The journal of an open killed once committed, kept only a while (the
// folder held by another program, or its lock file a link that the user then
// removes as told): the files it names (its members, staging files and
// backups) stay with it through the deletion of the working files, which
// cannot hold the folder either; the next start finds them as it was
// written beside them and carries the open out, told; then they go as ever.
TEST_F(KeptJournalTest, AnOpensJournalKeptAWhileKeepsItsFilesAndActsOnNoOther)
{
    const struct
    {
        const char *what;
        bool link; // the lock file a link, else the folder held
    } cases[] = {{"the folder held", false}, {"its lock file a link", true}};
    const auto leftovers = [&] {
        return QDir(m_home.path())
            .entryList({QStringLiteral("*.kvnew~"), QStringLiteral("*.kvold~")},
                       QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    };
    const QString lockFile = ProgramFile(QStringLiteral(".kvfolder.lock"));
    putWorkSet(generation(0));
    ASSERT_TRUE(SaveWorkFilesToStudy(m_study));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        putWorkSet(generation(1));
        ASSERT_TRUE(test::KillAtStepNamed("committed", [&] {
                        return LoadStudyIntoWorkFiles(m_study).ok;
                    }).killed);
        ASSERT_TRUE(present(kOpenSetFileName));
        const QStringList staged = leftovers();
        ASSERT_FALSE(staged.isEmpty());
        {
            QTemporaryDir elsewhere;
            std::optional<test::LockHolder> holder;
            if (c.link) {
                QFile::remove(lockFile);
                ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("lock")), lockFile));
            } else {
                holder.emplace(QStringLiteral(".kvfolder"), m_home.path());
                ASSERT_TRUE(holder->held());
                SetSharedLockWait(20);
            }
            const IoStatus kept = DeleteWorkFiles();
            SetSharedLockWait(-1);
            EXPECT_FALSE(kept);
            EXPECT_EQ(keptNotes(kept).size(), 1) << kept.message.toStdString();
            EXPECT_TRUE(present(kOpenSetFileName));
            EXPECT_EQ(workSet(), generation(1)) << "what the journal that stays names stays";
            EXPECT_EQ(leftovers(), staged) << "what the journal that stays needs stays with it";
            if (c.link)
                QFile::remove(lockFile);
        }
        // The next start finds the files as the journal was written beside
        // them: the open is carried out, and told.
        const IoStatus swept = SweepProgramFolders();
        EXPECT_TRUE(swept) << swept.message.toStdString();
        EXPECT_TRUE(swept.message.contains(QStringLiteral("was carried out")))
            << swept.message.toStdString();
        EXPECT_FALSE(present(kOpenSetFileName));
        EXPECT_EQ(workSet(), generation(0)) << "the study opened, whole";
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(DeleteWorkFiles());
        EXPECT_TRUE(workSet()[kChamberFileName].isNull()) << "then the working files go as ever";
    }
}

TEST_F(KeptJournalTest, AnOpenFailingOverAJournalThatStaysKeepsIt)
{
    putWorkSet(generation(0));
    ASSERT_TRUE(SaveWorkFilesToStudy(m_study));
    const struct
    {
        const char *what;
        bool studyJournal; // the study's own journal refused, else the open's
    } cases[] = {{"the open's journal", false}, {"the study's journal", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        putWorkSet(generation(1));
        plant(kOpenSetFileName, refused("open"));
        if (c.studyJournal)
            write(StudyJournalPath(m_study), "damaged\n");
        const OpenedStudy r = LoadStudyIntoWorkFiles(m_study);
        EXPECT_FALSE(r.ok);
        // Refused before it began: the working files are as they were.
        EXPECT_TRUE(r.refused);
        EXPECT_EQ(r.openJournalStays, !c.studyJournal);
        EXPECT_EQ(workSet(), generation(1));
        EXPECT_TRUE(present(kOpenSetFileName));
        EXPECT_EQ(*test::ReadTestFile(ProgramFile(kOpenSetFileName)), refused("open"));
        // The first refusal is told, once; the open's own journal is not
        // asked for before the study's can be carried out.
        EXPECT_EQ(r.error.count(kOpenSetFileName), c.studyJournal ? 0 : 1) << r.error.toStdString();
        if (c.studyJournal) {
            EXPECT_TRUE(r.error.contains(QStringLiteral("S.kvset~"))) << r.error.toStdString();
        }
        QFile::remove(StudyJournalPath(m_study));
        QFile::remove(ProgramFile(kOpenSetFileName));
    }
}

TEST_F(KeptJournalTest, AnOpenBesideACalculationsJournalThatStaysKeepsItAndSaysSo)
{
    putWorkSet(generation(0));
    ASSERT_TRUE(SaveWorkFilesToStudy(m_study));
    ASSERT_TRUE(DeleteWorkFiles());
    plant(kCalculationSetFileName, refused("calculation"));
    const OpenedStudy r = LoadStudyIntoWorkFiles(m_study);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(workSet(), generation(0));
    EXPECT_EQ(*test::ReadTestFile(ProgramFile(kCalculationSetFileName)), refused("calculation"));
    EXPECT_FALSE(r.journals);
    const QList<JournalNote> kept = keptNotes(r.journals);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept.first().why.contains(kCalculationSetFileName));
    EXPECT_TRUE(kept.first().why.contains(QStringLiteral("kept where it is")));
}

} // namespace
} // namespace kv
