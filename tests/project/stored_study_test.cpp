/*
 * Opens stored studies of many shapes and checks what reaches the working files, the program state
 * and the message boxes. The usual path is to write a .KVT and its companions into the studies
 * folder, put its path into State().StudyPath, queue the expected boxes in a ScriptedMsgBox, call
 * OpenProjectFiles and read the *.TMP files back as raw bytes. Boxes have to be queued before the
 * open, and verifyDone comes after it. State(), Common() and AppHooks() are shared by the whole
 * program, so loops set what they need again before every open. Conversion, layout detection and
 * the clearing of working files are also called directly.
 */
#include "common/file_lock.h"
#include "common/record_bytes.h"
#include "main/project/project_services.h"
#include "main/records/working_files.h"
#include "main/study/recent_files.h"
#include "main/study/stored_study.h"
#include "tests/project/study_fixture.h"
#include "tests/support/fifo_writer.h"
#include "tests/support/lock_holder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::test {
namespace {

// An older 560-byte chamber record with a distinct value in every region.
QByteArray oldRecord(int n)
{
    // Offsets are those of the old layout. The text fields follow each other without a gap (2 + 51
    // = 53, 53 + 78 = 131, 131 + 53 = 184), and the last double at 552 ends exactly at byte 560.
    RecordWriter w(kOldChamberRecordLength);
    // The number goes in twice, here and at 184, because the converted record is checked for both
    // RecordNumber and SpaceNumber.
    w.putI16(0, static_cast<int16_t>(n));
    w.putText(2, 51, QStringLiteral("MANAGER"));
    w.putText(53, 78, QStringLiteral("OLD STUDY"));
    w.putText(131, 53, QStringLiteral("ROOM %1").arg(n));
    w.putI16(184, static_cast<int16_t>(n));
    w.putF32(190, -18.0f);  // SpaceTemp
    w.putI16(304, 3);       // People
    w.putF32(306, 250.0f);  // Light
    w.putF32(310, 1500.0f); // Appliances
    w.putI16(346, 2);       // FluctuatListIndex
    w.putI16(352, 17);      // ProdRecNo
    w.putText(410, 50, QStringLiteral("FISH"));
    w.putF32(508, 22.0f);   // DailyKG
    w.putF32(512, 36.0f);   // CoolingTime
    w.putF64(516, 12345.5); // WallHeatGain
    w.putI16(548, 10);      // Percentage
    w.putI16(550, 16);      // CompressorTime
    w.putF64(552, 777.25);  // HourlyLoad
    return w.bytes();
}

// The open rewrites the study itself in the current layout, not just its working copy, and puts
// the old modification time back afterwards.
TEST_F(StudyTest, OlderStudyIsConvertedRecordForRecordAndKeepsItsDate)
{
    // Three old records are 3 * 560 = 1680 bytes, which is no multiple of 588, so the length alone
    // gives the layout away.
    QByteArray old;
    for (int n = 1; n <= 3; ++n)
        old += oldRecord(n);
    writeStudy(QStringLiteral("OLD"), old);
    const QString path = studies + QStringLiteral("OLD.KVT");
    // A date 400 days back cannot be confused with the time of the rewrite. It is compared in
    // whole seconds below, so fractions of a second that a file system drops do not matter.
    const QDateTime stamp = QDateTime::currentDateTime().addDays(-400).addMSecs(0);
    {
        // setFileTime needs an open file. The inner block closes it again before OpenProjectFiles
        // reads and replaces the study.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    State().StudyPath = path;
    ScriptedMsgBox boxes;
    OpenProjectFiles();
    boxes.verifyDone();

    EXPECT_EQ(Common().AbortFlag, 0);
    EXPECT_EQ(State().ChamberCount, 3);
    const QByteArray stored = readBytes(path);
    ASSERT_EQ(stored.size(), 3 * kChamberRecordLength);
    // The working copy must equal the converted study byte for byte, so it is not a copy of the
    // old 560-byte records.
    EXPECT_EQ(readBytes(work(QStringLiteral("DATARES.TMP"))), stored);
    EXPECT_EQ(QFileInfo(path).lastModified().toSecsSinceEpoch(), stamp.toSecsSinceEpoch());

    // The second record is the one decoded, bytes 588 to 1175. A wrong stride on reading or
    // writing would not show in the first record, which starts at 0 in both layouts.
    const ChamberRecord r =
        DecodeChamberRecord(stored.mid(kChamberRecordLength, kChamberRecordLength));
    EXPECT_EQ(r.RecordNumber, 2);
    EXPECT_EQ(r.Client, QStringLiteral("MANAGER"));
    EXPECT_EQ(r.Thema, QStringLiteral("OLD STUDY"));
    EXPECT_EQ(r.SpaceName, QStringLiteral("ROOM 2"));
    EXPECT_EQ(r.SpaceNumber, 2);
    EXPECT_EQ(r.SpaceTemp, -18.0f);
    EXPECT_EQ(r.People, 3);
    // oldRecord writes nothing for the two per-person values, so the 100 expected here is supplied
    // by the code under test and not carried over from the file.
    EXPECT_EQ(r.SensiblePerPerson, 100.0f);
    EXPECT_EQ(r.LatentPerPerson, 100.0f);
    EXPECT_EQ(r.Light, 250.0f);
    EXPECT_EQ(r.Appliances, 1500.0f);
    EXPECT_EQ(r.FluctuatListIndex, 2);
    EXPECT_EQ(r.ProdRecNo, 17);
    EXPECT_EQ(r.ProdName, QStringLiteral("FISH"));
    EXPECT_EQ(r.DailyKG, 22.0f);
    EXPECT_EQ(r.CoolingTime, 36.0f);
    EXPECT_EQ(r.WallHeatGain, 12345.5);
    EXPECT_EQ(r.Percentage, 10);
    EXPECT_EQ(r.CompressorTime, 16);
    EXPECT_EQ(r.HourlyLoad, 777.25);
    EXPECT_EQ(r.Reserved1, 0.0f);
    EXPECT_EQ(r.Reserved5, 0.0f);
    // No temporary file is left beside the study.
    EXPECT_EQ(QDir(studies).entryList(QDir::Files).size(), 1);
}

// Converting on its own: an older file is rewritten as the open would, a
// current one left alone; a missing or unreadable file fails with its reason.
TEST_F(StudyTest, ConvertingTellsWhyAFileCannotBeConverted)
{
    QByteArray old;
    for (int n = 1; n <= 2; ++n)
        old += oldRecord(n);
    writeStudy(QStringLiteral("OLD"), old);
    const QString path = studies + QStringLiteral("OLD.KVT");
    IoStatus s = ConvertOldStudyFile(path);
    ASSERT_TRUE(s) << s.message.toStdString();
    // Two old records of 1120 bytes become 2 * 588 = 1176. The bytes are kept to compare with the
    // second call, which has to recognise the current layout and change nothing; converting twice
    // would scramble the fields.
    const QByteArray converted = readBytes(path);
    EXPECT_EQ(converted.size(), 2 * kChamberRecordLength);
    s = ConvertOldStudyFile(path);
    ASSERT_TRUE(s) << s.message.toStdString();
    EXPECT_EQ(readBytes(path), converted);

    EXPECT_EQ(ConvertOldStudyFile(studies + QStringLiteral("NONE.KVT")).error, IoError::Missing);
    // A folder with the study's name exists but has no bytes to read, so it has to be told apart
    // from a missing file, and the message has to name it.
    ASSERT_TRUE(QDir().mkdir(studies + QStringLiteral("DIR.KVT")));
    s = ConvertOldStudyFile(studies + QStringLiteral("DIR.KVT"));
    EXPECT_EQ(s.error, IoError::Unreadable);
    EXPECT_TRUE(s.message.contains(QStringLiteral("DIR.KVT"))) << s.message.toStdString();
}

// Length decides where it can; the chamber numbers are consulted only when both record lengths
// divide the file. Whatever matches neither layout counts as Current, so it is not converted.
TEST_F(StudyTest, LayoutIsToldByLengthAndByTheChamberNumbers)
{
    auto current = [](int count) {
        QByteArray b;
        for (int n = 1; n <= count; ++n)
            b += EncodeChamberRecord(chamber(n));
        return b;
    };
    auto older = [](int count) {
        QByteArray b;
        for (int n = 1; n <= count; ++n)
            b += oldRecord(n);
        return b;
    };
    // 11760 is the smallest length above zero that both layouts divide: 21 * 560 = 20 * 588.
    // Record 2 then starts at byte 560 in the old layout and at 588 in the current one, which is
    // where its number is looked for. The torn case has 2 * 588 + 7 = 1183 bytes, a multiple of
    // neither.
    struct Case
    {
        const char *what;
        QByteArray contents;
        StudyLayout expected;
    } cases[] = {
        {"empty file", QByteArray(), StudyLayout::Current},
        {"5 current records", current(5), StudyLayout::Current},
        {"3 older records", older(3), StudyLayout::Old},
        // 11 760 bytes fit both layouts: the numbers of records 1 and 2 decide.
        {"21 older records", older(21), StudyLayout::Old},
        {"20 current records", current(20), StudyLayout::Current},
        {"fits both, numbers fit neither", QByteArray(11760, '\0'), StudyLayout::Current},
        {"current records with a torn tail", current(2) + QByteArray(7, 'x'), StudyLayout::Current},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DetectStudyLayout(c.contents), c.expected) << c.what;
}

TEST_F(StudyTest, OpenClampsChamberTemperaturesOnceInTheWorkingFileOnly)
{
    QByteArray kvt;
    // One value above the range, one below, one on each limit and one inside. The limits
    // themselves are allowed, so only chambers 1 and 2 may change.
    const float temps[] = {20.0f, -45.0f, 15.0f, -40.0f, 2.0f};
    for (int n = 1; n <= 5; ++n)
        kvt += EncodeChamberRecord(chamber(n, temps[n - 1]));
    // The study gets a full .ait because an open without one builds defaults and marks the study
    // as changed, which would hide whether the clamp itself sets DataChanged.
    writeStudy(QStringLiteral("HOT"), kvt, {}, {}, [] {
        QByteArray a;
        for (int n = 1; n <= 5; ++n)
            a += EncodeAirTempsRecord(airTemps(n));
        return a;
    }());
    State().StudyPath = studies + QStringLiteral("HOT.KVT");
    ScriptedMsgBox boxes;
    // Two chambers are out of range but a single box is queued: the message is given once for the
    // open, not once for a chamber.
    boxes.expect(QStringLiteral("Acceptable Chamber Temperatures, from -40 °C upto +15 °C"));
    OpenProjectFiles();
    boxes.verifyDone();
    EXPECT_EQ(boxes.shown().at(0).title, QStringLiteral("VELTRA-KRYALIS S.A."));
    EXPECT_EQ(State().DataChanged, kTrue);
    const QByteArray w = readBytes(work(QStringLiteral("DATARES.TMP")));
    const float expected[] = {15.0f, -40.0f, 15.0f, -40.0f, 2.0f};
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(DecodeChamberRecord(w.mid(n * 588, 588)).SpaceTemp, expected[n]) << n;
        // Nothing else of the record moves.
        EXPECT_EQ(w.mid(n * 588, 190), kvt.mid(n * 588, 190));
        // The two comparisons leave out just bytes 190 to 193, the SpaceTemp float; 194 + 394 =
        // 588 reaches the end of the record. For chamber 2 the skipped bytes are 778 to 781 of the
        // file.
        EXPECT_EQ(w.mid(n * 588 + 194, 394), kvt.mid(n * 588 + 194, 394));
    }
    // The stored study keeps its out-of-range values. The correction lives in the working file,
    // and DataChanged tells that the two now differ.
    EXPECT_EQ(readBytes(studies + QStringLiteral("HOT.KVT")), kvt);
}

// The number of air-temperature records is not forced to the number of chambers: a short file
// stays short and a long one stays long. Only records marked 0 drop out, and only a missing file
// is filled with defaults.
TEST_F(StudyTest, AirTemperatureFileIsClampedTrimmedOrBuilt)
{
    struct Case
    {
        const char *what;
        QList<AirTempsRecord> stored; // empty list: no ".ait"
        bool hasFile;
        // Stored records keep the value they were given, or the 25 that airTemps uses when none is
        // passed, while built defaults hold 20. The two sources can therefore be told apart.
        QList<int16_t> entering; // EnteringAirTemp of the working records
        bool changed;
        bool message;
    };
    const QList<Case> cases = {
        {"three records for five chambers stay three",
         {airTemps(1), airTemps(2), airTemps(3)},
         true,
         {25, 25, 25},
         false,
         false},
        {"seven records, the fourth marked 0, become six",
         {airTemps(1, 11), airTemps(2, 12), airTemps(3, 13), airTemps(4, 14, 0), airTemps(5, 15),
          airTemps(6, 16), airTemps(7, 17)},
         true,
         {11, 12, 13, 15, 16, 17},
         false,
         false},
        {"entering air outside 5..40 is clamped",
         {airTemps(1, 3), airTemps(2, 45), airTemps(3, 5), airTemps(4, 40), airTemps(5, 20)},
         true,
         {5, 40, 5, 40, 20},
         true,
         true},
        {"no air-temperature file: defaults, study changed",
         {},
         false,
         {20, 20, 20, 20, 20},
         true,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ResetState();
        QByteArray ait;
        for (const AirTempsRecord &a : c.stored)
            ait += EncodeAirTempsRecord(a);
        // The cases share one study name, so the .ait of the case before has to go or the last
        // case would find a file after all.
        QFile::remove(studies + QStringLiteral("AIR.ait"));
        writeStudy(QStringLiteral("AIR"), chambers(5), {}, {}, c.hasFile ? ait : QByteArray());
        State().StudyPath = studies + QStringLiteral("AIR.KVT");
        ScriptedMsgBox boxes;
        if (c.message)
            boxes.expect(
                QStringLiteral("Acceptable Air Inlet Temperatures, from +5 °C upto +40 °C"));
        OpenProjectFiles();
        boxes.verifyDone();
        const QByteArray w = readBytes(work(QStringLiteral("AIRTEMPS.TMP")));
        ASSERT_EQ(w.size(), c.entering.size() * kAirTempsRecordLength);
        for (int i = 0; i < c.entering.size(); ++i) {
            const AirTempsRecord a = DecodeAirTempsRecord(w.mid(i * 42, 42));
            EXPECT_EQ(a.EnteringAirTemp, c.entering[i]) << i;
            // Both numbers must follow the position in the file. When the record marked 0 is
            // dropped, the one stored for chamber 5 with 15 moves to place 4 and is numbered 4, so
            // later records are renumbered and not just shifted.
            EXPECT_EQ(a.ChamberNo, i + 1);
            EXPECT_EQ(a.ChamberNo2, i + 1);
        }
        // Clamping and building defaults count as changes to the study; dropping a marked record
        // or leaving a short file as it is does not.
        EXPECT_EQ(State().DataChanged, c.changed ? kTrue : kFalse);
    }
    // The default record, byte for byte.
    const AirTempsRecord d = DecodeAirTempsRecord(DefaultAirTempsRecord(3));
    EXPECT_EQ(d.ChamberNo, 3);
    EXPECT_EQ(d.ChamberNo2, 3);
    EXPECT_EQ(d.MeanTemp, 20.0f);
    EXPECT_EQ(d.Wall4Temp, 20);
    EXPECT_EQ(d.FloorTemp, 20);
    EXPECT_EQ(d.ForcedKappa, 0.0f);
    // mid(26) runs to the end of the record, so comparing it with 16 zero bytes also fixes the
    // length at 26 + 16 = 42.
    EXPECT_EQ(DefaultAirTempsRecord(3).mid(26), QByteArray(16, '\0'));
}

// OpenProjectFiles leaves State().StudyPath on the last file it copied, in the order .KVT, .mdt,
// .psk, .ait. Code that uses the path after an open cannot count on it ending in .KVT.
TEST_F(StudyTest, StudyPathNamesTheLastFileCopied)
{
    struct Case
    {
        const char *what;
        bool mdt, psk, ait;
        const char *ending;
        bool packaging;
    } cases[] = {
        {"all companions", true, true, true, ".ait", true},
        {"links and packaging", true, true, false, ".psk", true},
        {"links only", true, false, false, ".mdt", false},
        {"none", false, false, false, ".KVT", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Later cases have fewer companions than earlier ones, so those left from the pass before
        // are removed first.
        for (const char *e : {".mdt", ".psk", ".ait"})
            QFile::remove(studies + QStringLiteral("SET") + QLatin1String(e));
        writeStudy(QStringLiteral("SET"), chambers(2),
                   c.mdt ? EncodeSimilarityRecord({1, 2, 1}) : QByteArray(),
                   c.psk ? EncodePackagingRecord({1, QStringLiteral("Wood"), 0.6, 12, 0}) +
                               EncodePackagingRecord({2, QString(), 0, 0, 0})
                         : QByteArray(),
                   c.ait ? EncodeAirTempsRecord(airTemps(1)) + EncodeAirTempsRecord(airTemps(2))
                         : QByteArray());
        // -1 stands for a hook that was not called. Expecting 0 without packaging therefore proves
        // that the hook is called with false, and not simply skipped.
        int marker = -1;
        AppHooks().ShowPackagingMarker = [&](bool has) { marker = has ? 1 : 0; };
        // The path has to be set on every pass, since the open before has moved it to a companion.
        State().StudyPath = studies + QStringLiteral("SET.KVT");
        OpenProjectFiles();
        EXPECT_TRUE(State().StudyPath.endsWith(QLatin1String(c.ending)))
            << State().StudyPath.toStdString();
        EXPECT_EQ(marker, c.packaging ? 1 : 0);
        // This also shows that the open clears old working files: the last case has no links, yet
        // the case before it left a SAMES.TMP behind.
        EXPECT_EQ(QFileInfo::exists(work(QStringLiteral("SAMES.TMP"))), c.mdt);
        EXPECT_EQ(QFileInfo::exists(work(QStringLiteral("PROSYSK.TMP"))), c.psk);
    }
}

TEST_F(StudyTest, EmptyStudyOpensWithoutChambersAndWithoutMessage)
{
    // QByteArray("") is empty but not null, unlike the {} passed for the other two companions. A
    // study of zero bytes is a valid study with no chambers, and the open still makes its
    // DATARES.TMP.
    writeStudy(QStringLiteral("EMPTY"), QByteArray(""), {}, {}, QByteArray(""));
    State().StudyPath = studies + QStringLiteral("EMPTY.KVT");
    ScriptedMsgBox boxes;
    OpenProjectFiles();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(State().ChamberCount, 0);
    EXPECT_EQ(Common().AbortFlag, 0);
    EXPECT_TRUE(QFileInfo::exists(work(QStringLiteral("DATARES.TMP"))));
}

// A missing study is handled differently from a refused one: the working files of the study open
// before are deleted, and AbortFlag is -1.
TEST_F(StudyTest, MissingStudyIsReportedAndLeavesNoWorkingFiles)
{
    home.writeFile(QStringLiteral("DATARES.TMP"), chambers(2));
    home.writeFile(QStringLiteral("RESULTS.@@@"), "x");
    State().StudyPath = studies + QStringLiteral("GONE.KVT");
    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("... Missing Project Files ..."));
    OpenProjectFiles();
    boxes.verifyDone();
    EXPECT_EQ(boxes.shown().at(0).style, vbCritical);
    EXPECT_EQ(Common().AbortFlag, -1);
    EXPECT_FALSE(QFileInfo::exists(work(QStringLiteral("DATARES.TMP"))));
    EXPECT_FALSE(QFileInfo::exists(work(QStringLiteral("RESULTS.@@@"))));
}

// An open that something refuses before it begins (a folder held by
// another program or its lock file a link, the open's own journal or the
// study's that stays) changes nothing: the working files of the study open
// before are as they were, the study is not put into the recent list, and the
// box says so; past the open's own journal, which refuses every open until
// it is gone, it says how to go on.
TEST_F(StudyTest, AnOpenRefusedBeforeItBeginsChangesNothingAndSaysSo)
{
    writeStudy(QStringLiteral("NEXT"), chambers(3, 0, QStringLiteral("NEXT STUDY")));
    const QString next = studies + QStringLiteral("NEXT.KVT");
    QTemporaryDir elsewhere;
    // Filled only by the two cases that hold a folder. It lives outside the loop because the lock
    // must last from make() until the open has returned.
    std::optional<LockHolder> holder;
    // The lock file is replaced by a link whose target is not created here. The link itself is the
    // reason for the refusal, whatever it points to.
    const auto linkLock = [&](const QString &folder) {
        const QString lock = folder + QStringLiteral("/.kvfolder.lock");
        QFile::remove(lock);
        ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("lock")), lock));
    };
    // Each make() sets up one obstacle, and told is the part of the message that names it. A fatal
    // assertion inside such a lambda leaves only the lambda, not the test. The oversized study is
    // grown to qint64(2) << 30 = 2147483648 bytes, the number its message must show; a plain int
    // could not hold it.
    const struct
    {
        const char *what;
        std::function<void()> make;
        const char *told;
        bool howToGoOn; // past the open's own journal
    } cases[] = {
        {"the program folder held",
         [&] { holder.emplace(QStringLiteral(".kvfolder"), home.path()); }, "is held by", false},
        {"the studies folder held",
         [&] { holder.emplace(QStringLiteral(".kvfolder"), m_studies.path()); }, "is held by",
         false},
        {"the program folder's lock file a link", [&] { linkLock(home.path()); }, "is a link",
         false},
        {"the studies folder's lock file a link", [&] { linkLock(m_studies.path()); }, "is a link",
         false},
        {"the open's journal refused",
         [&] {
             home.writeFile(QStringLiteral("OPENSET.TMP"), "KVSET 2 open\ncommit\nD - WALLS.CMB\n");
         },
         "kept where it is", true},
        {"the study's journal refused",
         [&] { writeBytes(studies + QStringLiteral("NEXT.kvset~"), "damaged\n"); },
         "kept where it is", false},
        // What the open would read and cannot is known before anything goes.
        {"the study larger than any",
         [&] { ASSERT_EQ(::truncate(QFile::encodeName(next).constData(), qint64(2) << 30), 0); },
         "is damaged: it holds 2147483648 bytes", false},
        {"the study a pipe",
         [&] {
             // Opening a pipe for reading normally waits until something writes to it. The kind of
             // file must be checked before it is opened that way, or the open would hang here.
             QFile::remove(next);
             ASSERT_TRUE(test::MakeFifo(next));
         },
         "(a pipe)", false},
        {"the study a link to a device",
         [&] {
             // The check has to look through the link at what it leads to: /dev/zero never ends,
             // so reading it to the end would not finish.
             QFile::remove(next);
             ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), next));
         },
         "is not a plain file", false},
        {"the study's packaging a pipe",
         [&] {
             // A companion is checked as strictly as the study itself. Otherwise the working files
             // would already be gone when the packaging turned out to be unreadable.
             const QString psk = studies + QStringLiteral("NEXT.psk");
             QFile::remove(psk);
             ASSERT_TRUE(test::MakeFifo(psk));
         },
         "(a pipe)", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have left a pipe or a link under these names. Writing the fresh
        // study to it would block or go through the link, so the names are cleared first.
        for (const char *ext : {".KVT", ".psk"})
            QFile::remove(studies + QStringLiteral("NEXT") + QLatin1String(ext));
        writeStudy(QStringLiteral("NEXT"), chambers(3, 0, QStringLiteral("NEXT STUDY")));
        // These belong to another study, with two chambers and a different title, so a working
        // file partly replaced by NEXT would show in the comparison below.
        const QMap<QString, QByteArray> before = {
            {QStringLiteral("DATARES.TMP"), chambers(2, 0, QStringLiteral("OPEN STUDY"))},
            {QStringLiteral("AIRTEMPS.TMP"),
             EncodeAirTempsRecord(airTemps(1)) + EncodeAirTempsRecord(airTemps(2))},
            {QStringLiteral("PROSYSK.TMP"),
             EncodePackagingRecord({1, QStringLiteral("PVC"), 0.4, 3, 0})},
            {QStringLiteral("RESULTS.@@@"), QByteArray(477, '\1')}};
        for (auto it = before.begin(); it != before.end(); ++it)
            home.writeFile(it.key(), it.value());
        // Comes after the study and the working files are written, because it replaces some of
        // them or locks the folder they are in.
        c.make();
        // Without this check, a holder that failed to take the lock would show up only as an open
        // that was not refused.
        if (holder) {
            ASSERT_TRUE(holder->held());
        }
        State().StudyPath = next;
        // The flags are set to the opposite of what a careless refusal would leave: DataChanged
        // must stay true, and AbortFlag must move from 0 to -1 through this very open.
        State().DataChanged = kTrue;
        Common().AbortFlag = 0;
        SetSharedLockWait(20);
        ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("... The Study was NOT Opened ...\r"));
        EXPECT_EQ(OpenProjectFiles(), OpenOutcome::Refused);
        SetSharedLockWait(-1);
        // Released once the open has returned, so that the next case meets only its own obstacle
        // and does not find a holder to check.
        holder.reset();
        boxes.verifyDone();
        ASSERT_EQ(boxes.shown().size(), 1u);
        const QString prompt = boxes.first().prompt;
        EXPECT_EQ(boxes.first().style, vbCritical);
        EXPECT_TRUE(prompt.contains(QLatin1String(c.told))) << prompt.toStdString();
        EXPECT_TRUE(
            prompt.endsWith(QStringLiteral("... The Study open before stays as it was ...")))
            << prompt.toStdString();
        EXPECT_EQ(prompt.contains(QStringLiteral("delete it by hand and Open again")), c.howToGoOn)
            << prompt.toStdString();
        EXPECT_EQ(Common().AbortFlag, -1);
        EXPECT_EQ(State().DataChanged, kTrue) << "the study open before is as unsaved as it was";
        for (auto it = before.begin(); it != before.end(); ++it)
            EXPECT_EQ(home.readFile(it.key()), it.value()) << it.key().toStdString();
        EXPECT_FALSE(ReadRecentFiles().contains(next));
        // Journals and linked lock files outlast the refused open, and one left here would refuse
        // the next case for the wrong reason.
        for (const QString &f :
             {home.file(QStringLiteral("OPENSET.TMP")), studies + QStringLiteral("NEXT.kvset~"),
              home.file(QStringLiteral(".kvfolder.lock")),
              studies + QStringLiteral(".kvfolder.lock")})
            QFile::remove(f);
    }
    // Once nothing refuses it the study opens.
    for (const char *ext : {".KVT", ".psk"})
        QFile::remove(studies + QStringLiteral("NEXT") + QLatin1String(ext));
    // The same process opens the same study right after all the refusals, so none of them may
    // leave a lock or a flag behind that blocks a later open.
    writeStudy(QStringLiteral("NEXT"), chambers(3, 0, QStringLiteral("NEXT STUDY")));
    EXPECT_EQ(OpenProjectFiles(), OpenOutcome::Opened);
    EXPECT_EQ(home.readFile(QStringLiteral("DATARES.TMP")),
              chambers(3, 0, QStringLiteral("NEXT STUDY")));
}

// The journals of the calculation and of the power store that no recovery
// carries out do not stop an open: the study opens beside them, and one box
// names each of them once.
TEST_F(StudyTest, AnOpenBesideJournalsOfTheCalculationThatStayNamesEach)
{
    writeStudy(QStringLiteral("NEXT"), chambers(2), {}, {},
               EncodeAirTempsRecord(airTemps(1)) + EncodeAirTempsRecord(airTemps(2)));
    const QMap<QString, QByteArray> kept = {
        {QStringLiteral("CALCSET.TMP"), "KVSET 2 calculation\ncommit\nD - WALLS.CMB\n"},
        {QStringLiteral("POWERSET.TMP"), "damaged\n"}};
    for (auto it = kept.begin(); it != kept.end(); ++it)
        home.writeFile(it.key(), it.value());
    // The results file is an ordinary leftover and must still be deleted, although the two
    // journals beside it cannot be cleared.
    home.writeFile(QStringLiteral("RESULTS.@@@"), QByteArray(477, '\1'));
    State().StudyPath = studies + QStringLiteral("NEXT.KVT");
    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("could NOT be cleared"));
    EXPECT_EQ(OpenProjectFiles(), OpenOutcome::Opened);
    boxes.verifyDone();
    ASSERT_EQ(boxes.shown().size(), 1u);
    const QString prompt = boxes.first().prompt;
    // An exclamation and not vbCritical, because the open goes through: AbortFlag stays 0 and both
    // chambers are loaded.
    EXPECT_EQ(boxes.first().style, vbExclamation);
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        // The searched text is the full path with a space after it, so a longer file name that
        // merely starts the same is not counted.
        EXPECT_EQ(prompt.count(work(it.key()) + QLatin1Char(' ')), 1)
            << it.key().toStdString() << ": " << prompt.toStdString();
        EXPECT_EQ(home.readFile(it.key()), it.value()) << it.key().toStdString();
    }
    EXPECT_EQ(Common().AbortFlag, 0);
    EXPECT_EQ(State().ChamberCount, 2);
    EXPECT_EQ(home.readFile(QStringLiteral("DATARES.TMP")), chambers(2));
    EXPECT_FALSE(QFileInfo::exists(work(QStringLiteral("RESULTS.@@@"))));
}

TEST_F(StudyTest, EscapeOrNoPathLeavesTheWorkingFilesAlone)
{
    // Both values return before anything is cleared, unlike a path to a missing study. DATARES.TMP
    // is written on each pass so that the second does not rest on the first.
    for (const char *p : {"Escape", ""}) {
        home.writeFile(QStringLiteral("DATARES.TMP"), chambers(1));
        State().StudyPath = QString::fromLatin1(p);
        OpenProjectFiles();
        EXPECT_TRUE(QFileInfo::exists(work(QStringLiteral("DATARES.TMP")))) << p;
    }
}

TEST_F(StudyTest, KillWorkFilesDeletesEveryWorkingFileAndNothingElse)
{
    for (const QString &n : WorkFileNames())
        home.writeFile(n, "x");
    home.writeFile(QStringLiteral("PRODUCTS.PRD"), "keep");
    home.writeFile(QStringLiteral("RecentFiles.txt"), "keep");
    // What an interrupted rewrite of a working file leaves behind goes too.
    const QStringList leftovers = {QStringLiteral("DATARES.TMP.kvnew~"),
                                   QStringLiteral("AIRTEMPS.TMP.kvnew~"), QStringLiteral("NEW.TMP"),
                                   QStringLiteral("PROSYSK.NEW"), QStringLiteral("NEWAIR.TMP")};
    for (const QString &n : leftovers)
        home.writeFile(n, "x");
    ASSERT_TRUE(KillWorkFiles());
    for (const QString &n : leftovers)
        EXPECT_FALSE(QFileInfo::exists(work(n))) << n.toStdString();
    // The same list creates the files and checks that they are gone, so a name dropped from it
    // would go unnoticed. The fixed count catches that.
    EXPECT_EQ(WorkFileNames().size(), 30);
    for (const QString &n : WorkFileNames())
        EXPECT_FALSE(QFileInfo::exists(work(n))) << n.toStdString();
    EXPECT_TRUE(QFileInfo::exists(work(QStringLiteral("PRODUCTS.PRD"))));
    EXPECT_TRUE(QFileInfo::exists(work(QStringLiteral("RecentFiles.txt"))));
}

TEST_F(StudyTest, NonFiniteValuesAreNamedAndTheStudyCountsAsChanged)
{
    QByteArray kvt = chambers(3);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The bits are copied straight into the encoded study, at the SpaceTemp of chamber 2: 588 +
    // 190 = 778. That offset is no multiple of four, so memcpy is used rather than a write through
    // a float pointer.
    std::memcpy(kvt.data() + kChamberRecordLength + chamber_offset::SpaceTemp, &nan, sizeof nan);
    QByteArray ait;
    for (int n = 1; n <= 3; ++n)
        ait += EncodeAirTempsRecord(airTemps(n));
    // All three air-temperature records are supplied, so DataChanged below can come only from the
    // replaced value and not from built defaults.
    writeStudy(QStringLiteral("NAN"), kvt, {}, {}, ait);
    State().StudyPath = studies + QStringLiteral("NAN.KVT");
    ScriptedMsgBox boxes;
    // Not the clamp's message: the value was no temperature at all.
    boxes.expect(QStringLiteral("Chamber 2 : SpaceTemp is not a number, taken as 0"));
    OpenProjectFiles();
    boxes.verifyDone();
    EXPECT_EQ(boxes.shown().at(0).title, QStringLiteral("VELTRA-KRYALIS S.A."));
    EXPECT_EQ(Common().AbortFlag, 0);
    EXPECT_EQ(State().DataChanged, kTrue);
    // The 0 that takes its place lies within -40 to +15, so the clamp has nothing to correct and
    // no second box appears.
    EXPECT_EQ(ReadChamber(2).SpaceTemp, 0.0f);
}

// A study that cannot be read refuses the open, with the reason, before
// anything goes: the working files of the study open before stay.
TEST_F(StudyTest, StudyThatCannotBeReadIsReportedWithTheReason)
{
    ASSERT_TRUE(QDir().mkpath(studies + QStringLiteral("DIR.KVT")));
    home.writeFile(QStringLiteral("DATARES.TMP"), chambers(2));
    State().StudyPath = studies + QStringLiteral("DIR.KVT");
    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("... The Study was NOT Opened ...\r"));
    // A folder under the study's name is refused and DATARES.TMP survives, whereas a study that
    // does not exist at all lets the working files be deleted.
    EXPECT_EQ(OpenProjectFiles(), OpenOutcome::Refused);
    boxes.verifyDone();
    EXPECT_TRUE(boxes.first().prompt.contains(QStringLiteral("DIR.KVT is a folder")));
    EXPECT_EQ(Common().AbortFlag, -1);
    EXPECT_EQ(home.readFile(QStringLiteral("DATARES.TMP")), chambers(2));
}

// The .PSK in capitals has to be found even where file names are case-sensitive, and StudyPath
// then carries the spelling on disk, not the usual lower-case ending.
TEST_F(StudyTest, CompanionsWrittenInOtherLettersAreFound)
{
    writeBytes(studies + QStringLiteral("WIN.KVT"), chambers(1));
    writeBytes(studies + QStringLiteral("WIN.PSK"),
               EncodePackagingRecord({1, QStringLiteral("PVC"), 0.4, 3, 0}));
    State().StudyPath = studies + QStringLiteral("WIN.KVT");
    OpenProjectFiles();
    EXPECT_TRUE(QFileInfo::exists(work(QStringLiteral("PROSYSK.TMP"))));
    EXPECT_TRUE(State().StudyPath.endsWith(QLatin1String("WIN.PSK")));
}

} // namespace
} // namespace kv::test
