/*
 * Gives tests that work with stored studies a known starting point and ready sample data. SetUp()
 * runs before each test and puts back the program-wide state that tests share, then sets
 * `studies`, which writeStudy() relies on. The static builders make records from a chamber number;
 * chambers() encodes a run of them into the bytes of one chamber file, and writeStudy() stores
 * such bytes under a study's name.
 */
#pragma once

#include "common/common_state.h"
#include "main/records/chamber_record.h"
#include "main/records/companion_records.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "platform/modal.h"
#include "tests/support/test_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace kv::test {

// A fresh program folder, a folder for stored studies beside it, fresh
// program-wide state and no hooks.
class StudyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetState();
        ResetCommon();
        AppHooks() = Hooks{};
        // Set after ResetState(), since a reset placed later could undo it.
        State().SoundsOn = kFalse;
        // The slash is stored with the path because writeStudy() appends the file name directly.
        studies = m_studies.path() + QLatin1Char('/');
    }
    void TearDown() override
    {
        SetModalHandler({});
        AppHooks() = Hooks{};
    }

    static ChamberRecord chamber(int n, float temp = 0.0f,
                                 const QString &title = QStringLiteral("COLD STORE"))
    {
        ChamberRecord r;
        r.RecordNumber = static_cast<int16_t>(n);
        r.SpaceNumber = static_cast<int16_t>(n);
        r.Thema = title;
        r.SpaceName = QStringLiteral("CHAMBER %1").arg(n);
        r.SpaceTemp = temp;
        r.UsageCoef = 1.3f;
        // Values that grow with n let a test tell chambers apart: chamber 2 has length 6, wall
        // gain 2000.5 and hourly load 199.
        r.SpaceLength = 4.0f + n;
        r.SensiblePerPerson = 120.0f;
        r.LatentPerPerson = 180.0f;
        r.ProdName = QStringLiteral("APPLES");
        r.WallHeatGain = 1000.25 * n;
        r.HourlyLoad = 99.5 * n;
        r.Percentage = 10;
        r.CompressorTime = 18;
        return r;
    }
    static AirTempsRecord airTemps(int n, int16_t entering = 25, int16_t number2 = -1)
    {
        AirTempsRecord a;
        a.ChamberNo = static_cast<int16_t>(n);
        // A negative number2 repeats n, while 0 is stored as given, so the two numbers can be made
        // to differ.
        a.ChamberNo2 = number2 < 0 ? static_cast<int16_t>(n) : number2;
        a.EnteringAirTemp = entering;
        a.MeanTemp = 28.5f;
        a.Wall1Temp = 30;
        a.FloorTemp = kFloorOnGround;
        a.ForcedKappa = 0.35f;
        return a;
    }
    static void writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        // A failed assertion returns from this helper only; the calling test is marked failed but
        // goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(bytes);
    }
    static QByteArray readBytes(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened gives the same result as an empty one.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }
    static QByteArray chambers(int count, float temp = 0.0f,
                               const QString &title = QStringLiteral("COLD STORE"))
    {
        QByteArray b;
        for (int n = 1; n <= count; ++n)
            b += EncodeChamberRecord(chamber(n, temp, title));
        return b;
    }
    // A study set in the studies folder; companions only where given.
    void writeStudy(const QString &name, const QByteArray &kvt, const QByteArray &mdt = {},
                    const QByteArray &psk = {}, const QByteArray &ait = {})
    {
        writeBytes(studies + name + QStringLiteral(".KVT"), kvt);
        // Null, not emptiness, decides: an empty but non-null array still creates a file of zero
        // bytes.
        if (!mdt.isNull())
            writeBytes(studies + name + QStringLiteral(".mdt"), mdt);
        if (!psk.isNull())
            writeBytes(studies + name + QStringLiteral(".psk"), psk);
        if (!ait.isNull())
            writeBytes(studies + name + QStringLiteral(".ait"), ait);
    }
    QString work(const QString &name) const { return home.file(name); }

    TestProgramFolder home;
    QTemporaryDir m_studies;
    QString studies;
};

} // namespace kv::test
