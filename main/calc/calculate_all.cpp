#include "main/calc/calculate_all.h"

#include "common/file_set.h"
#include "common/folder_sweep.h"
#include "main/calc/calculate_all_parts.h"

#include "common/file_io.h"
#include "common/number_text.h"
#include "common/program_folder.h"
#include "editors/defaults/files/defaults_files.h"
#include "main/calc/results_file.h"
#include "main/calc/shown_settings.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace kv::calculation {

QString banner(const QString &text)
{
    return QStringLiteral("!! ") + text + QStringLiteral(" !!");
}

QString chamberBanner(int chamber, const QString &text)
{
    return banner(QStringLiteral("CHAMBER %1 : %2").arg(chamber).arg(text));
}

QString fileName(const QString &path)
{
    return path.section(QLatin1Char('/'), -1);
}

Stop unreadableStop(Cause cause, const QString &what, const IoStatus &status)
{
    return Stop{0, cause,
                banner(QStringLiteral("%1 CANNOT BE READ: %2").arg(what, status.message))};
}

CalculationResult stopped(CalculationResult r, Stop stop)
{
    r.status = CalculationResult::Status::Stopped;
    r.ok = false;
    r.chamber = stop.chamber;
    r.cause = stop.cause;
    r.field = std::move(stop.field);
    r.message = std::move(stop.message);
    return r;
}

} // namespace kv::calculation

namespace kv {

using namespace calculation;

QString UnrecoveredOutputsText(const IoStatus &recovered)
{
    // A folder that cannot be held says nothing of an earlier calculation;
    // a journal that stays does.
    const QString heading = recovered.cause == IoCause::JournalStays
                                ? QStringLiteral("AN EARLIER CALCULATION WAS NOT FINISHED: %1")
                                : QStringLiteral("THE CALCULATION CANNOT BEGIN: %1");
    return heading.arg(recovered.message);
}

namespace {

// The surroundings file, whole; a missing one holds no records.
std::optional<Stop> ReadSurroundings(QByteArray *bytes)
{
    const QString airPath = AirTempsWorkFile().path();
    const Result<QByteArray> airRead = ReadFileBytesAtMost(airPath, ReadKind::AirTempsRecords);
    if (!airRead && airRead.error() != IoError::Missing)
        return unreadableStop(Cause::WorkingFile,
                              QStringLiteral("THE FILE \"%1\"").arg(fileName(airPath)),
                              airRead.status);
    *bytes = airRead ? *airRead : QByteArray();
    return std::nullopt;
}

// The defaults' safety factor and running hours, read with the locale's
// signs, or why the defaults cannot be read.
struct DefaultsPower
{
    std::optional<Stop> stop;
    float factor = 1;
    float hours = 24;
};

DefaultsPower ReadDefaultsPower()
{
    DefaultsPower d;
    QString item18, item19;
    d.stop = readDefaultItems(&item18, &item19);
    d.factor = static_cast<float>(1.0 + CeeDbl(item18) / 100.0);
    // Item 19 is a position in the list "24" down to "1".
    const double position = std::clamp(std::floor(CeeDbl(item19)), 0.0, 23.0);
    d.hours = static_cast<float>(24.0 - position);
    return d;
}

// The result of outputs that could not be written: the file that failed is
// named.
CalculationResult StoppedAsNotWritten(CalculationResult r, const IoStatus &written,
                                      const QStringList &targets)
{
    QString failed = targets.first();
    for (const QString &t : targets)
        if (!written.path.isEmpty() && QFileInfo(written.path).fileName() == fileName(t))
            failed = t;
    r.status = CalculationResult::Status::WriteFailed;
    r.cause = Cause::Write;
    r.ok = false;
    r.message = banner(QStringLiteral("THE FILE \"%1\" CANNOT BE WRITTEN: %2")
                           .arg(fileName(failed), written.message));
    return r;
}

} // namespace

CalculationResult CalculateAllChambersCore(AfterCalculation after)
{
    ProgramState &s = State();
    CalculationResult r;

    // Outputs left half in place by a kill are made whole before reading.
    if (const IoStatus recovered = RecoverCalculationOutputs(); !recovered)
        return stopped(r, Stop{0, Cause::WorkingFile, banner(UnrecoveredOutputsText(recovered))});

    // Each file is read once: the chamber and packaging records a piece at a
    // time as their outputs are written, the others whole.
    const QString chamberPath = ChamberWorkFile().path();
    std::optional<Stop> stop;
    const std::optional<FileReader> chamberFile =
        openWorkingFile(chamberPath, ReadKind::ChamberRecords, &stop);
    if (stop)
        return stopped(r, *stop);
    if (!chamberFile)
        return r;
    const int count = static_cast<int>(chamberFile->size() / kChamberRecordLength);
    s.ChamberCount = count;
    r.chamberCount = count;
    if (count == 0)
        return r;

    QByteArray airBytes;
    if (const std::optional<Stop> airStop = ReadSurroundings(&airBytes))
        return stopped(r, *airStop);

    const QString packPath = PackagingWorkFile().path();
    const std::optional<FileReader> packFile =
        openWorkingFile(packPath, ReadKind::PackagingRecords, &stop);
    if (stop)
        return stopped(r, *stop);
    // Record i of the packaging file belongs to chamber i; none is kept for
    // a chamber beyond the stored ones.
    const int packCount =
        packFile
            ? static_cast<int>(std::min<qint64>(packFile->size() / kPackagingRecordLength, count))
            : 0;

    const DefaultsPower power = ReadDefaultsPower();
    const std::optional<Stop> &defaultsStop = power.stop;

    // Chambers are calculated as their records are written to the staging
    // file, so that the disk writes while the program computes; a stop
    // abandons the set, and every file stays as it was. Pieces of chamber
    // records (with their packaging records) are read here.
    const auto readPiece = [&](int k, int n, QByteArray &chambers,
                               QByteArray &packs) -> std::optional<Stop> {
        const auto unreadable = [&](const QString &path, const IoStatus &why) {
            return unreadableStop(Cause::WorkingFile,
                                  QStringLiteral("THE FILE \"%1\"").arg(fileName(path)), why);
        };
        if (IoStatus read = chamberFile->read(qint64(k) * kChamberRecordLength,
                                              qsizetype(n) * kChamberRecordLength, chambers);
            !read)
            return unreadable(chamberPath, read);
        packs.clear();
        const int packsHere = std::clamp(packCount - k, 0, n);
        if (packsHere > 0)
            if (IoStatus read =
                    packFile->read(qint64(k) * kPackagingRecordLength,
                                   qsizetype(packsHere) * kPackagingRecordLength, packs);
                !read)
                return unreadable(packPath, read);
        return std::nullopt;
    };
    // The results form's pass takes chamber 1's percentage and hours as the
    // form shows them, read with the locale's signs.
    std::optional<AfterCalculationPass> pass;
    if (after == AfterCalculation::AsResultsFormOpens && !defaultsStop) {
        QByteArray first;
        if (IoStatus read = chamberFile->read(0, kChamberRecordLength, first); !read)
            return stopped(
                r,
                unreadableStop(Cause::WorkingFile,
                               QStringLiteral("THE FILE \"%1\"").arg(fileName(chamberPath)), read));
        pass = AfterCalculationPass::AsFormOpens(DecodeChamberRecord(first), ReadDefaults());
    }
    const bool keepOldGains = !s.DataChanged;
    PointSigns signs;
    ChamberSteps steps(airBytes, power.factor, power.hours, defaultsStop.has_value(), keepOldGains,
                       count, pass ? &*pass : nullptr);
    std::optional<Stop> readStop;
    int next = 0; // the first chamber not yet run
    // The piece in hand: its chamber records and the packaging records that
    // go with them, computed in place, and its first chamber.
    QByteArray chambers, packs;
    int pieceFirst = 0;
    int pieceNumber = 0;
    const auto runPiece = [&]() {
        const int n = static_cast<int>(std::min<qsizetype>(kRecordsPerPiece, count - next));
        if ((readStop = readPiece(next, n, chambers, packs)))
            return false;
        steps.startPiece();
        for (int k = 0; k < n; ++k)
            steps.run(next + k, chambers.data() + qsizetype(k) * kChamberRecordLength,
                      k * kPackagingRecordLength < packs.size()
                          ? packs.data() + qsizetype(k) * kPackagingRecordLength
                          : nullptr);
        pieceFirst = next;
        ++pieceNumber;
        next += n;
        return true;
    };

    // The three outputs as one set: a failure leaves all three as they were.
    // The set writes a piece of each file in turn, so the packaging and
    // results pieces are made from the chamber piece just computed.
    FileSet outputs(CalculationSetPath());
    QStringList targets;
    bool tailGiven = false;
    outputs.replace(chamberPath, [&](QByteArrayView *piece) -> IoStatus {
        *piece = {};
        if (next == count) {
            // A partial record at the end stays as it was.
            const qint64 from = qint64(count) * kChamberRecordLength;
            if (tailGiven || from == chamberFile->size())
                return {};
            tailGiven = true;
            if (IoStatus st = chamberFile->read(from, chamberFile->size() - from, chambers); !st)
                return st;
            *piece = chambers;
            return {};
        }
        if (!runPiece() || steps.stopStep() != Step::None)
            return IoStatus::Fail(IoError::WriteFailed, QStringLiteral("calculation stopped"));
        *piece = chambers;
        return {};
    });
    targets << chamberPath;
    if (packFile) {
        int packsGiven = 0; // pieces
        outputs.replace(packPath, [&, packsGiven](QByteArrayView *piece) mutable -> IoStatus {
            // None beyond the stored ones, so the pieces may end first.
            *piece = packsGiven == pieceNumber ? QByteArrayView() : QByteArrayView(packs);
            packsGiven = pieceNumber;
            return {};
        });
        targets << packPath;
    }
    int resultsGiven = 0; // pieces
    QByteArray results;
    const std::vector<Computed> &computed = steps.computed();
    outputs.replace(ResultsFilePath(), [&](QByteArrayView *piece) -> IoStatus {
        *piece = {};
        if (resultsGiven == pieceNumber)
            return {};
        resultsGiven = pieceNumber;
        const int n = static_cast<int>(chambers.size() / kChamberRecordLength);
        results.resize(qsizetype(n) * kResultsRecordLength);
        for (int k = 0; k < n; ++k) {
            const Computed &c = computed[size_t(k)];
            const int n1 = pieceFirst + k + 1;
            WriteResultsRecordFor(results.data() + qsizetype(k) * kResultsRecordLength, n1,
                                  chambers.constData() + qsizetype(k) * kChamberRecordLength,
                                  c.SpaceVolume,
                                  pass && n1 == 1 ? steps.shownPowerWatts() : c.PowerWatts);
        }
        *piece = results;
        return {};
    });
    targets << ResultsFilePath();
    // Without the defaults no power can be given: only the stops are looked
    // for, and nothing is written.
    IoStatus written;
    if (!defaultsStop)
        written = outputs.commit();
    if (readStop)
        return stopped(r, *readStop);
    if (defaultsStop || steps.stopStep() != Step::None) {
        // A later chamber may still stop an earlier step.
        while (next < count && steps.stopStep() != Step::Input)
            if (!runPiece())
                return stopped(r, *readStop);
        if (defaultsStop)
            steps.noteStop(Step::Defaults, *defaultsStop);
        return stopped(r, *steps.stop());
    }
    // The old gains are compared in memory; a file of them left by an
    // interrupted calculation goes. One that cannot go is never read, and
    // the next calculation removes it again: the outputs are written as ever.
    static_cast<void>(RemoveWorkingFiles(ProgramFolder(), {kOldGainsFileName}));
    if (!written)
        return StoppedAsNotWritten(r, written, targets);

    s.DataChanged = keepOldGains ? (steps.changed() ? kTrue : kFalse) : kTrue;
    r.gainsChanged = keepOldGains && steps.changed();
    // The results form's pass, when done here, is not done again.
    s.LoadsCalculated = pass ? kFalse : kTrue;
    s.ChamberCount = count;
    r.status = CalculationResult::Status::Done;
    r.ok = true;
    return r;
}

} // namespace kv
