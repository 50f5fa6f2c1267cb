#include "common/common_state.h"
#include "common/program_folder.h"
#include "main/dialogs/frm_forced_k.h"
#include "main/dialogs/frm_mean_t.h"
#include "main/dialogs/frm_sysk.h"
#include "main/dialogs/record_writes.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"
#include "tests/support/test_folder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <unistd.h>

using namespace kv;

namespace {

// A working file that a link stands in for while the program runs: OK in a
// chamber's dialog writes nothing through it, says so with what to do, and
// keeps the dialog open with its values; the data form is told nothing new.
class RefusedWrite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetState();
        ResetCommon();
        State().CurrentChamber = 1;
        State().ChamberCount = 1;
        AirTempsRecord a;
        a.ChamberNo = a.ChamberNo2 = 1;
        a.EnteringAirTemp = 20;
        a.MeanTemp = 30;
        ASSERT_TRUE(AirTempsWorkFile().write(1, a));
        ASSERT_TRUE(
            PackagingWorkFile().write(1, PackagingRecord{1, QStringLiteral("Wood"), 0.45, 12, 0}));
    }

    // `name` becomes a link to a copy of it elsewhere; the copy's bytes.
    QByteArray linkAway(const QString &name)
    {
        const QByteArray bytes = folder.readFile(name);
        target = elsewhere.filePath(name);
        EXPECT_TRUE(QFile::rename(folder.file(name), target));
        EXPECT_TRUE(QFile::link(target, folder.file(name)));
        return bytes;
    }

    QByteArray targetBytes() const
    {
        QFile f(target);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    test::TestProgramFolder folder;
    QTemporaryDir elsewhere;
    QString target;
};

TEST_F(RefusedWrite, TheDialogsSayItAndStayOpen)
{
    struct Case
    {
        const char *name;
        QString file;
        std::function<std::unique_ptr<QDialog>()> open; // filled in, OK not yet pressed
        std::function<void(QDialog &)> ok;
        QString what;
    };
    const Case cases[] = {
        {"surroundings", kAirTempsFileName,
         [] {
             auto d = std::make_unique<FrmMeanT>(
                 MeanTempInputs{QStringLiteral("35"), QStringLiteral("10"), QStringLiteral("8"),
                                QStringLiteral("4"), QStringLiteral("25")});
             d->Text1->setText(QStringLiteral("12"));
             return std::unique_ptr<QDialog>(std::move(d));
         },
         [](QDialog &d) { static_cast<FrmMeanT &>(d).CmdOK_Click(); },
         QStringLiteral("!! The Surrounding Temperatures of Chamber No 1 have NOT BEEN STORED !!")},
        {"packaging", kPackagingFileName,
         [] {
             auto d = std::make_unique<FrmSysk>(true);
             d->Txt_Weight->setText(QStringLiteral("30"));
             return std::unique_ptr<QDialog>(std::move(d));
         },
         [](QDialog &d) { static_cast<FrmSysk &>(d).Cmd_OK_Click(); },
         QStringLiteral("!! The Packaging of Chamber No 1 has NOT BEEN STORED !!")},
        {"packaging deleted", kPackagingFileName,
         [] {
             auto d = std::make_unique<FrmSysk>(true);
             d->Chk_Sysk_Del->setChecked(true);
             d->Chk_Sysk_Del_Click();
             return std::unique_ptr<QDialog>(std::move(d));
         },
         [](QDialog &d) { static_cast<FrmSysk &>(d).Cmd_OK_Click(); },
         QStringLiteral("!! The Packaging of Chamber No 1 has NOT BEEN STORED !!")},
        {"forced k", kAirTempsFileName,
         [] {
             auto d = std::make_unique<FrmForced_k>(ForcedKappaInputs{});
             d->TxtNew->setText(QStringLiteral("0.3"));
             return std::unique_ptr<QDialog>(std::move(d));
         },
         [](QDialog &d) { static_cast<FrmForced_k &>(d).CmdOK_Click(); },
         QStringLiteral("!! The Coefficient < k > of Chamber No 1 has NOT BEEN STORED !!")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const QByteArray before = linkAway(c.file);
        State().DataChanged = kFalse;
        const std::unique_ptr<QDialog> dlg = c.open();
        dlg->show();
        const QString path = folder.file(c.file);
        test::ScriptedMsgBox boxes;
        boxes.expect(c.what + QStringLiteral("\rRecord 1 of \"") + path +
                     QStringLiteral("\" cannot be written: it is a link to another file, which "
                                    "this program does not write through\r... The Values stay in "
                                    "the Dialog, to be Stored with OK again once \"") +
                     path +
                     QStringLiteral("\" is no Link: Remove the Link, or Replace it by a plain "
                                    "File ..."));
        c.ok(*dlg);
        boxes.verifyDone();
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_NE(dlg->result(), QDialog::Accepted);
        EXPECT_EQ(targetBytes(), before) << "nothing written through the link";
        EXPECT_EQ(State().DataChanged, kFalse);
        if (const auto *k = dynamic_cast<FrmForced_k *>(dlg.get())) {
            EXPECT_TRUE(k->caption().isEmpty()) << "the button shows what is stored";
        }

        // Once the link is gone, OK stores the values the dialog kept.
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::copy(target, path));
        c.ok(*dlg);
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
        EXPECT_NE(folder.readFile(c.file), before);
        EXPECT_EQ(State().DataChanged, kTrue);
        QFile::remove(path);
        QFile::remove(target);
    }
}

// What to do is said for each kind of file that refuses every write; a
// plain file, or none, leaves only what stays.
TEST(WriteFailedText, SaysWhatToDoWithWhatStandsInTheWay)
{
    test::TestProgramFolder folder;
    const QString plain = folder.file(QStringLiteral("PLAIN.TMP"));
    folder.writeFile(QStringLiteral("PLAIN.TMP"), "x");
    const QString link = folder.file(QStringLiteral("LINK.TMP"));
    ASSERT_TRUE(QFile::link(plain, link));
    // A second name of the plain file: both names now have another.
    const QString second = folder.file(QStringLiteral("SECOND.TMP"));
    ASSERT_EQ(::link(QFile::encodeName(plain).constData(), QFile::encodeName(second).constData()),
              0);
    const QString dir = folder.file(QStringLiteral("DIR.TMP"));
    ASSERT_TRUE(QDir().mkdir(dir));
    const QString missing = folder.file(QStringLiteral("MISSING.TMP"));
    // What a write of a record there gives: the cause is the write's own,
    // never asked of the file again.
    const auto written = [](const QString &path) {
        const QFileInfo fi(path);
        return fi.exists() || fi.isSymLink() ? RecordFile(path, 1).writeRecord(1, "x") : IoStatus();
    };
    const struct
    {
        QString path;
        QString last;
    } cases[] = {
        {link, "... Kept, to be Stored again once \"" + link +
                   "\" is no Link: Remove the Link, or Replace it by a plain File ..."},
        {second, "... Kept, to be Stored again once \"" + second +
                     "\" has no other Name: Replace it by a Copy of its own ..."},
        {dir, "... Kept, to be Stored again once \"" + dir +
                  "\" is a plain File: Remove or Rename what stands there ..."},
        {missing, "\r... Kept, to be Stored again ..."},
    };
    for (const auto &c : cases) {
        test::ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("!! What !!\rWhy\r"));
        TellWriteFailed(QStringLiteral("What"), QStringLiteral("Why"), written(c.path),
                        QStringLiteral("Kept"), QStringLiteral("to be Stored again"));
        boxes.verifyDone();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.first().prompt.endsWith(c.last)) << boxes.first().prompt.toStdString();
    }
    // Without a way to store again, what to do stands on a line of its own.
    test::ScriptedMsgBox boxes;
    boxes.expect(
        QStringLiteral("!! What !!\rWhy\r... Kept ...\r... \"") + link +
        QStringLiteral("\" is a Link: Remove the Link, or Replace it by a plain File ..."));
    TellWriteFailed(QStringLiteral("What"), QStringLiteral("Why"), written(link),
                    QStringLiteral("Kept"));
    boxes.verifyDone();
}

} // namespace
