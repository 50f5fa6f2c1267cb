// What the results form does when the working files cannot be written: each
// write that fails is told, naming the chamber and the file, and the form
// keeps what it shows.

#include "main/calc/load_units.h"
#include "main/results/frm_reslt.h"
#include "main/results/results_totals.h"
#include "tests/results/refused_writes.h"
#include "tests/results/results_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace kv;
using namespace kv::resultstest;

namespace {

class RefusedWrites : public ResultsTest
{
protected:
    void SetUp() override
    {
        ResultsTest::SetUp();
        writeStudy();
    }

    // Five calculated chambers, each with hours of its own.
    void writeStudy()
    {
        WriteDefaultsItems(QStringLiteral("10"), QStringLiteral("4"));
        QList<ChamberRecord> recs;
        for (int n = 1; n <= 5; ++n) {
            ChamberRecord r = CalculatedChamber(n);
            r.CompressorTime = static_cast<int16_t>(14 + n);
            recs.append(r);
        }
        WriteChambers(recs);
        WritePackagingGains({1200, 0, 2400, 0, 0});
        WriteResults(5);
        folder.writeFile(QStringLiteral("EXTRAS.DEF"), "\"Watts\"\r\n");
    }

    QByteArray chamberBytes(int n) const
    {
        return folder.readFile(kChamberFileName)
            .mid((n - 1) * kChamberRecordLength, kChamberRecordLength);
    }
};

// The form opened after a calculation, on a program folder that takes no new
// file and on a full disk: the pass that gives every chamber the shown
// percentage and hours cannot be written, nor, in the folder, the power of
// chamber 1 (on the full disk it is written in place, which takes no room).
// What failed is told; the other chambers keep their own settings, all of
// them.
TEST_F(RefusedWrites, TheLoadAfterACalculationTellsWhatItCouldNotWrite)
{
    const struct
    {
        const char *fault;
        bool readOnlyFolder; // else a full disk
        bool powerStored;
    } cases[] = {{"a read-only program folder", true, false}, {"a full disk", false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault);
        writeStudy();
        const QByteArray chambers = folder.readFile(kChamberFileName);
        const QByteArray results = folder.readFile(kResultsFileName);
        State().LoadsCalculated = kTrue;
        test::ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("\"DATARES.TMP\" CANNOT BE REWRITTEN"));
        if (!c.powerStored)
            boxes.expect(
                QStringLiteral("CHAMBER 1 : ITS POWER CANNOT BE WRITTEN TO \"RESULTS.@@@\""));
        FrmReslt form;
        {
            std::unique_ptr<ReadOnlyPath> readOnly;
            std::unique_ptr<FullDisk> full;
            if (c.readOnlyFolder)
                readOnly = std::make_unique<ReadOnlyPath>(folder.path());
            else // room for a record written in place, not for a whole file
                full = std::make_unique<FullDisk>(kChamberRecordLength + 12);
            if ((readOnly && !readOnly->ok()) || (full && !full->ok()))
                GTEST_SKIP() << "cannot make " << c.fault;
            form.Form_Load();
        }
        boxes.verifyDone();
        ASSERT_EQ(boxes.shown().size(), c.powerStored ? 1u : 2u);
        for (const ShownMessage &m : boxes.shown())
            EXPECT_EQ(m.title, QStringLiteral("!!  ATTENTION  !!"));
        EXPECT_EQ(State().LoadsCalculated, kFalse);
        // Chamber 1 is written in place with what the form shows; the others
        // are as they were.
        EXPECT_EQ(ReadChamber(1).CompressorTime, 15);
        EXPECT_EQ(ReadChamber(1).Percentage, 10);
        EXPECT_EQ(folder.readFile(kChamberFileName).mid(kChamberRecordLength),
                  chambers.mid(kChamberRecordLength));
        // Only the power of chamber 1 may have changed.
        const QByteArray stored = folder.readFile(kResultsFileName);
        ASSERT_EQ(stored.size(), results.size());
        EXPECT_EQ(stored.left(151), results.left(151));
        EXPECT_EQ(stored.mid(159), results.mid(159));
        if (!c.powerStored) {
            EXPECT_EQ(stored, results);
        }
        EXPECT_EQ(form.Txt101->text(), QStringLiteral("10"));
        EXPECT_EQ(form.Cmb102->currentText(), QStringLiteral("15"));
        EXPECT_FALSE(form.Txt103->text().isEmpty());
    }
}

// A chamber file that cannot be written: the percentage typed and the hours
// picked are told as not stored, keystroke by keystroke, and stay on the
// form with the power they give; showing another chamber as a navigation
// does tells the same of that chamber.
TEST_F(RefusedWrites, AnEditThatCannotBeStoredIsToldAndStaysOnTheForm)
{
    FrmReslt form;
    {
        test::ScriptedMsgBox quiet;
        form.Form_Load();
        quiet.verifyDone();
    }
    const QByteArray before = folder.readFile(kChamberFileName);
    ReadOnlyPath readOnly(folder.file(kChamberFileName));
    if (!readOnly.ok())
        GTEST_SKIP() << "cannot make the chamber file read-only";

    const QString told = QStringLiteral("CHAMBER 1 : ITS PERCENTAGE AND HOURS CANNOT BE WRITTEN TO "
                                        "\"DATARES.TMP\"");
    {
        test::ScriptedMsgBox boxes;
        boxes.answerAll(vbOK);
        form.Txt101->setFocus();
        form.Txt101->selectAll();
        QTest::keyClicks(form.Txt101, QStringLiteral("25"));
        // One message a keystroke, each of the same write.
        EXPECT_EQ(boxes.shown().size(), 2u);
        for (const ShownMessage &m : boxes.shown())
            EXPECT_TRUE(m.prompt.contains(told)) << m.prompt.toStdString();
    }
    EXPECT_EQ(form.Txt101->text(), QStringLiteral("25"));
    // 73,200 kcal a day, 25 % more, over 15 hours, in Watts by the rounded factor.
    EXPECT_EQ(form.Txt103->text(),
              FormatNumberGrouped(static_cast<double>(1.25f) * (73200 / 0.86) / 15, 2, 2));
    {
        test::ScriptedMsgBox boxes;
        boxes.expect(told);
        form.Cmb102->setCurrentIndex(6);
        emit form.Cmb102->activated(6);
        boxes.verifyDone();
    }
    EXPECT_EQ(form.Cmb102->currentText(), QStringLiteral("18"));
    EXPECT_EQ(folder.readFile(kChamberFileName), before);

    // Chamber 3, shown as a navigation shows it.
    {
        test::ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("CHAMBER 3 : ITS PERCENTAGE AND HOURS CANNOT BE WRITTEN"));
        State().CurrentChamber = 3;
        State().ChamberRec = ReadChamber(3);
        CalcChamberTotals(form);
        const IoStatus shown = StoreShownSettings(form, State().PackagingLoad);
        EXPECT_FALSE(shown);
        EXPECT_EQ(shown.path, folder.file(kChamberFileName));
        EXPECT_NE(shown.cause, IoCause::None);
        TellResultsNotStored(shown);
        EXPECT_TRUE(StoreResultValue(form));
        boxes.verifyDone();
    }
    EXPECT_EQ(chamberBytes(3), before.mid(2 * kChamberRecordLength, kChamberRecordLength));
    EXPECT_GT(StoredPowerWatts(3), 0.0);
}

} // namespace
