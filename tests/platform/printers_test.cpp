/*
 * Checks the printer list and the printer dialog against made-up printer sources, so the results
 * do not depend on what the machine has installed. A record is made, packed into 2170 bytes and
 * unpacked again; then a whole list is written to a file and searched by name, with a hit left in
 * the shared platform state. The dialog tests read a selection's outcome from that state, the
 * abort flag, the name handed back and the current printer. All of this is process-wide, so those
 * tests reset it before they start.
 */
#include "common/common_state.h"
#include "common/record_file.h"
#include "platform/modal.h"
#include "platform/printers.h"
#include "tests/support/test_folder.h"

#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

namespace kv {
namespace {

// Three installed printers as the print system would list them.
struct FakePrinters
{
    FakePrinters()
    {
        ResetCommon();
        ResetPlatform();
        // The first function lists the installed names, the second gives the default one; the
        // default must be among the names for the dialog cases to start from it.
        SetPrinterSourceForTests(
            [] {
                return QStringList{QStringLiteral("Laser"), QStringLiteral("Plotter"),
                                   QStringLiteral("Office Jet")};
            },
            [] { return QStringLiteral("Laser"); });
    }
    ~FakePrinters()
    {
        SetPrinterSourceForTests({}, {});
        // The dialog test's hook holds a reference to one of its local cases, so it must not be
        // called once that test is over.
        SetPrinterDialogHook({});
        ResetCommon();
        ResetPlatform();
    }
    // As a member it exists before the constructor body runs and is removed only after the
    // destructor body, so the list file has its folder throughout.
    test::TestProgramFolder home;
};

TEST(PrinterList, RecordFieldsLandAtTheirOffsets)
{
    const PrinterListRecord rec = MakePrinterListRecord(2, QStringLiteral("  Laser  "),
                                                        QStringLiteral("winspool,Ne00:,15,45"));
    EXPECT_EQ(rec.PortPart, QStringLiteral("winspool,Ne00:"));
    // Counted from one, the colon is character 14; the field holds the place after it, and the
    // port part is the 14 characters before that place.
    EXPECT_EQ(rec.ColonPos, 15);
    const QByteArray b = EncodePrinterListRecord(rec);
    ASSERT_EQ(b.size(), 2170);
    // The length is given because the bytes hold a NUL, at which QByteArray would otherwise stop.
    // The index is stored low byte first.
    EXPECT_EQ(b.mid(0, 2), QByteArray("\x02\x00", 2));
    EXPECT_EQ(b.mid(2, 6), QByteArray("Laser "));
    // The name fills bytes 2 to 1025, padded with spaces; the port part follows from 1026 to 1537.
    EXPECT_EQ(b.mid(1025, 1), QByteArray(" "));
    EXPECT_EQ(b.mid(1026, 15), QByteArray("winspool,Ne00: "));
    // This field, unlike the two before it, ends its 20 characters with a NUL before the space
    // padding starts, hence 22 bytes compared.
    EXPECT_EQ(b.mid(1538, 22), QByteArray("winspool,Ne00:,15,45\0 ", 22));
    EXPECT_EQ(b.mid(2049, 1), QByteArray(" "));
    EXPECT_EQ(b.mid(2050, 4), QByteArray("\x0f\x00\x00\x00", 4));
    EXPECT_EQ(b.mid(2054), QByteArray(2170 - 2054, '\0')); // reserved and padding

    const PrinterListRecord back = DecodePrinterListRecord(b);
    EXPECT_EQ(back.Index, 2);
    EXPECT_EQ(back.PrinterName, QStringLiteral("Laser"));
    EXPECT_EQ(back.PortPart, QStringLiteral("winspool,Ne00:"));
    EXPECT_EQ(back.PortsValue, QStringLiteral("winspool,Ne00:,15,45"));
    EXPECT_EQ(back.ColonPos, 15);

    // Without a colon the search gives 0, so the place after it is 1 and the port part is empty.
    const PrinterListRecord noColon =
        MakePrinterListRecord(1, QStringLiteral("P"), QStringLiteral("LPT1"));
    EXPECT_EQ(noColon.PortPart, QString());
    EXPECT_EQ(noColon.ColonPos, 1);
}

TEST(PrinterList, BuildsTheFileAndFindsTrimmedNamesExactly)
{
    FakePrinters fake;
    ASSERT_TRUE(BuildPrinterList());
    const RecordFile file(fake.home.file(QStringLiteral("iPrinters.prt")), 2170);
    ASSERT_EQ(file.count(), 3);
    // Records are numbered from one, so 3 is the last, and its stored index equals its record
    // number.
    EXPECT_EQ(DecodePrinterListRecord(file.read(3)).PrinterName, QStringLiteral("Office Jet"));
    EXPECT_EQ(DecodePrinterListRecord(file.read(3)).Index, 3);

    struct Case
    {
        const char *name;
        bool found;
        int index;
    };
    // The order matters: the two misses expect 3 because the hit on "Office Jet" left it there.
    // "plotter" misses since case counts here.
    const Case cases[] = {{"  Plotter ", true, 2},
                          {"Office Jet", true, 3},
                          {"plotter", false, 3},
                          {"Missing", false, 3}};
    for (const Case &c : cases) {
        EXPECT_EQ(FindPrinterInList(QString::fromLatin1(c.name)), c.found) << c.name;
        // A name not in the list leaves the buffer as it was.
        EXPECT_EQ(Platform().PrinterListRec.Index, c.index) << c.name;
    }

    ASSERT_TRUE(BuildPrinterListFrom({}));
    // Taken after the rebuild, so that only the failed search is measured.
    PrinterListRecord before = Platform().PrinterListRec;
    EXPECT_FALSE(FindPrinterInList(QStringLiteral("Laser")));
    EXPECT_EQ(Platform().PrinterListRec.Index, before.Index);
}

TEST(PrinterDialog, ChoiceCancelAndSamePrinter)
{
    FakePrinters fake;
    EXPECT_EQ(DefaultPrinterName(), QStringLiteral("Laser"));
    EXPECT_EQ(CurrentPrinterName(), QStringLiteral("Laser"));
    struct Case
    {
        bool accept;
        const char *choice;
        const char *name;
        int16_t changed;
        int16_t abort;
        const char *current;
    };
    // The cases share one current printer: the first two need it to be still "Laser", and only the
    // last moves it.
    const Case cases[] = {
        {false, "", "", 0, 327, "Laser"},               // cancelled
        {true, "LASER", "", 0, 0, "Laser"},             // the current printer again
        {true, "plotter", "plotter", -1, 0, "Plotter"}, // installed name, case ignored
    };
    for (const Case &c : cases) {
        Common().AbortFlag = 0;
        Platform().PrinterChanged = 0;
        SetPrinterDialogHook([&c](QPrinter &printer, QString &chosen) {
            printer.setCopyCount(3);
            chosen = QString::fromLatin1(c.choice);
            return c.accept;
        });
        // A leftover text shows that cancelling, or choosing the same printer, empties the name.
        QString name = QStringLiteral("stale");
        SelectPrinterByName(nullptr, name);
        EXPECT_EQ(name, QString::fromLatin1(c.name)) << c.choice;
        EXPECT_EQ(Platform().PrinterChanged, c.changed) << c.choice;
        EXPECT_EQ(Common().AbortFlag, c.abort) << c.choice;
        EXPECT_EQ(CurrentPrinterName(), QString::fromLatin1(c.current)) << c.choice;
    }
    EXPECT_EQ(CurrentPrinter().copyCount(), 3); // the dialog's settings are kept

    // Closing the print dialog goes back to the chosen printer; the system
    // default is not touched.
    Platform().ChosenPrinterName = QStringLiteral("Laser");
    // The current printer is "Plotter" from the last case, so this is a real change back.
    ApplyChosenPrinter();
    EXPECT_EQ(CurrentPrinterName(), QStringLiteral("Laser"));
    EXPECT_EQ(DefaultPrinterName(), QStringLiteral("Laser"));
    EXPECT_FALSE(SetDefaultPrinter9x(QStringLiteral("Not installed")));
    EXPECT_EQ(CurrentPrinterName(), QStringLiteral("Laser"));
}

} // namespace
} // namespace kv

namespace kv {
namespace {

// With no printer installed the printer dialog offers a PDF file that the
// user names, and opened out with "Options >>" it stays on the screen.
TEST(PrinterDialog, WithNoPrinterOffersAPdfFileAndStaysOnTheScreen)
{
    ResetCommon();
    ResetPlatform();
    SetPrinterSourceForTests([] { return QStringList(); }, [] { return QString(); });
    test::TestProgramFolder home;
    bool offered = false;
    QRect room, frame;
    SetModalHandler([&](QDialog &d) {
        auto *dialog = qobject_cast<QPrintDialog *>(&d);
        // A failure here leaves only the handler; the test goes on, and `offered` stays false.
        ASSERT_NE(dialog, nullptr);
        offered = dialog->testOption(QAbstractPrintDialog::PrintToFile);
        d.show();
        // Placed with its lower edge just above the bottom of the screen, the dialog has no room
        // to grow downwards when it opens out.
        d.move(d.x(), d.screen()->availableGeometry().bottom() - d.frameGeometry().height() - 5);
        for (QPushButton *b : d.findChildren<QPushButton *>())
            if (b->text().contains(QLatin1String("Options")))
                b->click();
        // The new size and any move that follows it need the event loop, so the frame is measured
        // only afterwards.
        QCoreApplication::processEvents();
        room = d.screen()->availableGeometry();
        frame = d.frameGeometry();
        d.accept();
    });
    QString name;
    SelectPrinterByName(nullptr, name);
    SetModalHandler({});
    SetPrinterSourceForTests({}, {});
    EXPECT_TRUE(offered);
    EXPECT_EQ(Common().AbortFlag, 0);
    EXPECT_EQ(CurrentPrinter().outputFormat(), QPrinter::PdfFormat);
    EXPECT_FALSE(CurrentPrinter().outputFileName().isEmpty());
    EXPECT_TRUE(room.contains(frame)) << "frame " << frame.y() << "+" << frame.height();
}

} // namespace
} // namespace kv
