// The project manager printed by the print dialogs: the name confirmed in
// the project-manager list, whichever dialog opened the list, kept whole
// from one print dialog to the next.

#include "tests/managers/manager_fixture.h"
#include "tests/print/print_dialog_fixture.h"

#include "main/managers/forms/frm_client.h"
#include "main/print/frm_print_more24.h"

#include <QPushButton>

namespace kv::printtest {
namespace {

// Longer than the 51 characters a chamber record keeps.
const QString kLong =
    QStringLiteral("DR. ALEXANDRA KONSTANTINOPOULOU-PAPADIMITRIOU, REFRIGERATION ENGINEER");
const QString kStored = QStringLiteral("A. STORED WITH THE STUDY");

// Where the list is opened from.
enum class Opener { PrintDialog, More24Dialog, GroupSums };

class ManagerName : public PrintDialogTest
{
protected:
    void SetUp() override
    {
        PrintDialogTest::SetUp();
        WriteStudy(3);
        storeName(kStored);
        // A list without a password: the guard asks nothing.
        folder.writeFile(QStringLiteral("CLIENTS.VLT"),
                         mgrtest::OlderList({kManager, kLong}, QString()));
        onOther = [this](QDialog &d) {
            if (auto *c = qobject_cast<FrmCLient *>(&d)) {
                ++lists;
                if (onList)
                    onList(*c);
                c->Cmd_Exit->click();
                return;
            }
            d.reject();
        };
    }

    // The name a study carries in its chambers.
    static void storeName(const QString &name)
    {
        for (int n = 1; n <= 3; ++n) {
            ChamberRecord r = ReadChamber(n);
            r.Client = name;
            ASSERT_TRUE(WriteChamber(n, r));
        }
    }

    // Opens the list from `opener`; `onList` acts in it.
    void openList(Opener opener)
    {
        switch (opener) {
        case Opener::PrintDialog:
            withPrintDialog(ReportKind::Data, [](FrmPRNR &d) { d.Cmd_Client->click(); });
            break;
        case Opener::More24Dialog: {
            State().PrintByExcel = kTrue;
            FrmPRINTMore24 d(nullptr);
            d.show();
            d.Cmd_Client->click();
            break;
        }
        case Opener::GroupSums: {
            // The group sums show the list dialog themselves.
            FrmCLient list(nullptr);
            ShowModal(list);
            break;
        }
        }
    }

    // The name the more-than-24-hours dialog prints when it opens.
    static QString more24Name()
    {
        State().PrintByExcel = kTrue;
        FrmPRINTMore24 d(nullptr);
        return d.sheetInput().managerName;
    }

    int lists = 0;
    std::function<void(FrmCLient &)> onList;
};

TEST_F(ManagerName, TheNameConfirmedInTheListIsKeptWhole)
{
    struct Case
    {
        const char *what;
        Opener opener;
        int answer; // to "SELECT PROJECT MANAGER's NAME"
        QString expected;
    };
    const Case cases[] = {
        {"chosen in the print dialog", Opener::PrintDialog, vbYes, kLong},
        {"chosen in the more-than-24-hours dialog", Opener::More24Dialog, vbYes, kLong},
        {"chosen in the group sums", Opener::GroupSums, vbYes, kLong},
        {"declined in the print dialog", Opener::PrintDialog, vbNo, QString()},
        {"declined in the group sums", Opener::GroupSums, vbNo, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ResetState();
        storeName(kStored);
        lists = 0;
        boxes->expect(QStringLiteral("Project Manager : ") + kLong, c.answer);
        onList = [](FrmCLient &l) {
            l.Lst_Names->setCurrentRow(1);
            l.Cmd_OK->click();
        };
        openList(c.opener);
        onList = {};
        EXPECT_EQ(lists, 1);
        ASSERT_EQ(State().ManagerName, c.expected);

        // The next print dialog prints it, and stamps the study with it.
        withPrintDialog(ReportKind::Data, [&](FrmPRNR &d) {
            EXPECT_EQ(State().ManagerName, c.expected);
            choose(d, {2});
            d.CmdPreview->click();
        });
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(ReadChamber(n).Client, c.expected.left(51)) << n;
        // Later openings keep it whole, not as the study holds it.
        withPrintDialog(ReportKind::Results,
                        [&](FrmPRNR &) { EXPECT_EQ(State().ManagerName, c.expected); });
        EXPECT_EQ(more24Name(), c.expected);
        EXPECT_EQ(State().ManagerName, c.expected);
        withPrintDialog(ReportKind::Data,
                        [&](FrmPRNR &) { EXPECT_EQ(State().ManagerName, c.expected); });
        boxes->verifyDone();
    }
}

TEST_F(ManagerName, UntilANameIsConfirmedTheStudysNameIsPrinted)
{
    withPrintDialog(ReportKind::Data, [&](FrmPRNR &) { EXPECT_EQ(State().ManagerName, kStored); });
    EXPECT_EQ(more24Name(), kStored);

    // Looking into the list without accepting confirms nothing.
    openList(Opener::PrintDialog);
    EXPECT_EQ(lists, 1);
    storeName(QStringLiteral("B. ANOTHER STUDY"));
    EXPECT_EQ(more24Name(), QStringLiteral("B. ANOTHER STUDY"));
    withPrintDialog(ReportKind::Data, [&](FrmPRNR &) {
        EXPECT_EQ(State().ManagerName, QStringLiteral("B. ANOTHER STUDY"));
    });
    boxes->verifyDone();
}

} // namespace
} // namespace kv::printtest
