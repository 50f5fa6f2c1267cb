#include "common/file_io.h"
#include "common/paths.h"
#include "common/quoted_text.h"
#include "common/start_sweep.h"
#include "main/study/recent_files.h"
#include "main/study/studies_folder.h"
#include "main/study/study_list.h"
#include "platform/settings.h"
#include "tests/support/test_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace kv {
namespace {

// `head` followed by blanks up to `size` bytes: a file that reads well but
// for its size.
QByteArray Padded(const QByteArray &head, qint64 size)
{
    return head + QByteArray(size - head.size(), ' ');
}

// Every file of ours that a start or a form reads whole is read only up to
// the most any of ours holds: one larger is refused as damaged before a
// byte of it is read, and told; one of the most reads as before. The
// setting of the studies folder, which every program's start reads, is
// told by the start's sweep, which sweeps the default folder in its place,
// and is kept, not replaced by the default.
TEST(OwnFilesBound, AFileLargerThanAnyOfOursIsDamagedAndNotRead)
{
    const qint64 indexMost = qint64(std::numeric_limits<int16_t>::max()) * kStudyListRecordLength;
    struct Case
    {
        const char *name;
        QByteArray head;
        qint64 most;
        // Reads the file; true when it was refused as damaged, naming it.
        std::function<bool(const QString &path)> refused;
    };
    const Case cases[] = {
        {"~veltra.fst", "\"/srv/studies/KVFiles/\"\r\n", ReadBound(ReadKind::FolderSetting),
         [](const QString &path) {
             const Result<QString> read = ReadFilesFolder();
             if (read) {
                 EXPECT_EQ(*read, QStringLiteral("/srv/studies/KVFiles/"));
             }
             return read.error() == IoError::Damaged && read.message().startsWith(path);
         }},
        {"RecentFiles.txt", "\"/srv/studies/KVFiles/A.KVT\"\r\n", ReadBound(ReadKind::RecentFiles),
         [](const QString &) {
             bool damaged = false;
             const QStringList entries = ReadRecentFiles(&damaged);
             if (!damaged) {
                 EXPECT_EQ(entries, QStringList{QStringLiteral("/srv/studies/KVFiles/A.KVT")});
             }
             return damaged && entries.isEmpty();
         }},
        // The catalogues, lists and defaults the forms read as quoted text.
        {"WALLS.CMB", "\"Brick\",25,0.6\r\n", ReadBound(ReadKind::QuotedText),
         [](const QString &path) {
             QuotedTextReader r;
             const IoStatus s = r.load(path);
             if (s) {
                 EXPECT_EQ(r.readRecord(),
                           (QStringList{QStringLiteral("Brick"), QStringLiteral("25"),
                                        QStringLiteral("0.6")}));
             }
             return s.error == IoError::Damaged && s.message.startsWith(path) && r.atEnd();
         }},
        {"Studies.std", QByteArray(kStudyListRecordLength, ' '), indexMost,
         [](const QString &path) {
             const Result<QList<StudyListRecord>> read = ReadStudiesFile();
             return read.error() == IoError::Damaged && read.message().startsWith(path);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        for (const qint64 size : {c.most, c.most + 1}) {
            SCOPED_TRACE(size);
            test::TestProgramFolder home;
            home.writeFile(name, Padded(c.head, size));
            const qint64 before = FileWorkDone().bytesRead;
            const bool refused = c.refused(home.file(name));
            const qint64 read = FileWorkDone().bytesRead - before;
            EXPECT_EQ(refused, size > c.most);
            EXPECT_EQ(read, size > c.most ? 0 : size);
            EXPECT_EQ(QFileInfo(home.file(name)).size(), size) << "kept as it is";
        }
    }
}

TEST(OwnFilesBound, ADamagedStudiesFolderSettingIsToldAtTheStartAndKept)
{
    test::TestProgramFolder home;
    const QByteArray setting =
        Padded("\"/srv/studies/KVFiles/\"\r\n", ReadBound(ReadKind::FolderSetting) + 1);
    home.writeFile(QStringLiteral("~veltra.fst"), setting);
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("KVFiles")));

    const IoStatus swept = SweepProgramFolders();
    EXPECT_EQ(swept.error, IoError::Damaged);
    EXPECT_TRUE(swept.message.contains(home.file(QStringLiteral("~veltra.fst")) +
                                       QStringLiteral(" is damaged: it holds 65537 bytes")))
        << swept.message.toStdString();
    // Told as a damaged file of ours, not as a leftover that could not be
    // cleared.
    const QString told = SweepText(swept);
    EXPECT_TRUE(told.startsWith(QStringLiteral("!!  A File of the Program is DAMAGED")))
        << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("could NOT be cleared"))) << told.toStdString();

    EXPECT_EQ(ReadStudiesFolderSetting(), QString());
    const StudiesFolder f = UsableStudiesFolder();
    EXPECT_EQ(f.folder, DefaultStudiesFolder());
    EXPECT_TRUE(f.fellBack);
    EXPECT_EQ(f.rejected, StudiesSettingPath());
    EXPECT_EQ(home.readFile(QStringLiteral("~veltra.fst")), setting);
}

// The settings store: one larger than any of ours is neither read (the
// built-in defaults serve) nor written back whole; that it is damaged is
// said, and a setting refused on it is told, never dropped in silence.
TEST(OwnFilesBound, ASettingsStoreLargerThanAnyOfOursGivesTheDefaults)
{
    test::TestProgramFolder home;
    const QString store = home.file(QStringLiteral("Kelvara.ini"));
    SetSettingsFile(store);
    const QByteArray damaged = Padded("[Files]\nCodePage=koi8-r\n", 1024 * 1024 + 1);
    home.writeFile(QStringLiteral("Kelvara.ini"), damaged);
    EXPECT_EQ(SettingText(QLatin1String(setting::CodePage)), QStringLiteral("windows-1253"));
    const IoStatus status = SettingsStoreStatus();
    EXPECT_EQ(status.error, IoError::Damaged);
    EXPECT_TRUE(status.message.startsWith(store + QStringLiteral(" is damaged: it holds 1048577")))
        << status.message.toStdString();
    const IoStatus set =
        SetSettingValue(QLatin1String(setting::Calculator), QStringLiteral("xcalc"));
    EXPECT_EQ(set.error, IoError::WriteFailed);
    EXPECT_TRUE(set.message.contains(status.message)) << set.message.toStdString();
    EXPECT_EQ(home.readFile(QStringLiteral("Kelvara.ini")), damaged);

    home.writeFile(QStringLiteral("Kelvara.ini"), "[Files]\nCodePage=koi8-r\n");
    EXPECT_TRUE(SettingsStoreStatus());
    EXPECT_EQ(SettingText(QLatin1String(setting::CodePage)), QStringLiteral("koi8-r"));
    SetSettingsFile(QString());
}

} // namespace
} // namespace kv
