// What the dialogs say about the studies folder before they use it.
#include "main/project/frm_file_os.h"
#include "main/project/project_services.h"
#include "main/study/studies_folder.h"
#include "tests/project/study_fixture.h"

#include "common/code_page.h"
#include "common/paths.h"
#include "common/program_folder.h"

#include <QFileInfo>

namespace kv::test {
namespace {

class StudiesFolderMessage : public StudyTest
{
protected:
    // Save As with the name FIRST typed into the file dialog; any box fails.
    static void saveAsFirst()
    {
        SetModalHandler([](QDialog &d) {
            auto *f = qobject_cast<FrmFileOS *>(&d);
            ASSERT_NE(f, nullptr);
            f->TxtFileName->setText(QStringLiteral("FIRST"));
            f->CmdOK_Click();
        });
        ScriptedMsgBox boxes;
        SaveProjectAs();
        boxes.verifyDone();
    }
};

TEST_F(StudiesFolderMessage, SaidOnlyWhenAnotherFolderIsUsed)
{
    const QString def = DefaultStudiesFolder();
    const QString gone = studies + QStringLiteral("GONE/KVFiles/");
    const struct
    {
        const char *what;
        const QString *setting; // nullptr: no setting file
        bool blockDefault;      // a file where the default folder would go
        QStringList boxes;      // parts of the boxes shown, in order
        QString used;
    } cases[] = {
        // The setting start-up writes, before its folder exists.
        {"default not made yet", &def, false, {}, def},
        {"no setting", nullptr, false, {}, def},
        {"another folder gone",
         &gone,
         false,
         {QStringLiteral("< ") + gone +
          QStringLiteral(" > is not available ...\r... Using the "
                         "Folder < ") +
          def + QStringLiteral(" >")},
         def},
        {"nothing usable", &def, true, {QStringLiteral("cannot be used : ") + def}, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(def).removeRecursively();
        QFile::remove(QDir::cleanPath(def));
        QFile::remove(StudiesSettingPath());
        if (c.setting) {
            ASSERT_TRUE(WriteStudiesFolderSetting(*c.setting));
        }
        if (c.blockDefault)
            writeBytes(QDir::cleanPath(def), "not a folder");
        ScriptedMsgBox boxes;
        for (const QString &part : c.boxes)
            boxes.expect(part);
        EXPECT_EQ(StudiesFolderForDialogs(nullptr), c.used);
        boxes.verifyDone();
        EXPECT_EQ(boxes.shown().size(), static_cast<size_t>(c.boxes.size()));
    }
}

TEST_F(StudiesFolderMessage, FirstSaveAsGoesIntoTheNewDefaultFolderWithoutAWord)
{
    // As start-up leaves it: the setting names "KVFiles/", not made yet.
    ASSERT_TRUE(WriteStudiesFolderSetting(DefaultStudiesFolder()));
    ASSERT_FALSE(QFileInfo::exists(DefaultStudiesFolder()));
    home.writeFile(QStringLiteral("DATARES.TMP"), chambers(1));
    saveAsFirst();
    EXPECT_TRUE(QFileInfo::exists(DefaultStudiesFolder() + QStringLiteral("FIRST.KVT")));
}

// A program folder of any letters: the default studies folder that start-up
// names in the setting is found again, and Save As says nothing.
TEST_F(StudiesFolderMessage, AProgramFolderOfAnyLettersKeepsItsStudiesFolder)
{
    const QString folder = home.path() + QStringLiteral("/Kälte 冷蔵庫 Ψύξη");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray oldHome = qgetenv("KELVARA_HOME");
    qputenv("KELVARA_HOME", folder.toUtf8());
    ResetProgramFolder();
    ASSERT_EQ(ProgramFolder(), folder);

    ASSERT_TRUE(WriteStudiesFolderSetting(DefaultStudiesFolder()));
    EXPECT_EQ(ReadStudiesFolderSetting(), folder + QStringLiteral("/KVFiles/"));
    EXPECT_EQ(GetFilesFolder(), folder + QStringLiteral("/KVFiles/"));
    writeBytes(folder + QStringLiteral("/DATARES.TMP"), chambers(1));
    saveAsFirst();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/KVFiles/FIRST.KVT")));
    EXPECT_EQ(ReadStudiesFolderSetting(), folder + QStringLiteral("/KVFiles/"));

    // A setting in the code page, as the older program wrote it, is read too.
    const QString greek = studies + QStringLiteral("ΜΕΛΕΤΕΣ/KVFiles/");
    ASSERT_TRUE(QDir().mkpath(greek));
    writeBytes(StudiesSettingPath(), "\"" + ToCodePage(greek) + "\"\r\n");
    {
        ScriptedMsgBox boxes;
        EXPECT_EQ(StudiesFolderForDialogs(nullptr), greek);
        boxes.verifyDone();
    }
    qputenv("KELVARA_HOME", oldHome);
    ResetProgramFolder();
}

} // namespace
} // namespace kv::test
