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

// The chamber records (with the packaging records that go with them), read
// a piece at a time and computed in place by the chamber steps: chambers
// are calculated as their records are written to the staging file, so that
// the disk writes while the program computes.
class ChamberPieces
{
public:
    ChamberPieces(const FileReader &chamberFile, const QString &chamberPath,
                  const std::optional<FileReader> &packFile, const QString &packPath, int count,
                  ChamberSteps &steps)
        : m_chamberFile(chamberFile), m_chamberPath(chamberPath), m_packFile(packFile),
          m_packPath(packPath), m_count(count),
          // Record i of the packaging file belongs to chamber i; none is
          // kept for a chamber beyond the stored ones.
          m_packCount(packFile ? static_cast<int>(std::min<qint64>(
                                     packFile->size() / kPackagingRecordLength, count))
                               : 0),
          m_steps(steps)
    {
    }

    // Reads the next piece and runs its chambers; false, with readStop()
    // set, when a file cannot be read.
    bool runNext()
    {
        const int n = static_cast<int>(std::min<qsizetype>(kRecordsPerPiece, m_count - m_next));
        if ((m_readStop = read(m_next, n)))
            return false;
        m_steps.startPiece();
        for (int k = 0; k < n; ++k)
            m_steps.run(m_next + k, m_chambers.data() + qsizetype(k) * kChamberRecordLength,
                        k * kPackagingRecordLength < m_packs.size()
                            ? m_packs.data() + qsizetype(k) * kPackagingRecordLength
                            : nullptr);
        m_first = m_next;
        ++m_number;
        m_next += n;
        return true;
    }

    // A partial record at the end of the chamber file, once every piece
    // ran: it stays as it was. Empty when there is none, or given already.
    IoStatus tail(QByteArrayView *piece)
    {
        *piece = {};
        const qint64 from = qint64(m_count) * kChamberRecordLength;
        if (m_tailGiven || from == m_chamberFile.size())
            return {};
        m_tailGiven = true;
        if (IoStatus st = m_chamberFile.read(from, m_chamberFile.size() - from, m_chambers); !st)
            return st;
        *piece = m_chambers;
        return {};
    }

    bool allRun() const { return m_next == m_count; }
    int count() const { return m_count; }
    const std::optional<Stop> &readStop() const { return m_readStop; }
    // The piece in hand: its chamber records, computed, and its packaging
    // records; its first chamber (from 0) and its number (from 1).
    const QByteArray &chambers() const { return m_chambers; }
    const QByteArray &packs() const { return m_packs; }
    int first() const { return m_first; }
    int number() const { return m_number; }

private:
    std::optional<Stop> read(int k, int n)
    {
        const auto unreadable = [](const QString &path, const IoStatus &why) {
            return unreadableStop(Cause::WorkingFile,
                                  QStringLiteral("THE FILE \"%1\"").arg(fileName(path)), why);
        };
        if (IoStatus read = m_chamberFile.read(qint64(k) * kChamberRecordLength,
                                               qsizetype(n) * kChamberRecordLength, m_chambers);
            !read)
            return unreadable(m_chamberPath, read);
        m_packs.clear();
        const int packsHere = std::clamp(m_packCount - k, 0, n);
        if (packsHere > 0)
            if (IoStatus read =
                    m_packFile->read(qint64(k) * kPackagingRecordLength,
                                     qsizetype(packsHere) * kPackagingRecordLength, m_packs);
                !read)
                return unreadable(m_packPath, read);
        return std::nullopt;
    }

    const FileReader &m_chamberFile;
    const QString &m_chamberPath;
    const std::optional<FileReader> &m_packFile;
    const QString &m_packPath;
    const int m_count;
    const int m_packCount;
    ChamberSteps &m_steps;
    std::optional<Stop> m_readStop;
    QByteArray m_chambers, m_packs;
    int m_next = 0; // the first chamber not yet run
    int m_first = 0;
    int m_number = 0;
    bool m_tailGiven = false;
};

// The three outputs as one set, each given a piece in turn: the chamber
// piece just computed, its packaging records and its results records. A
// stop abandons the set, and every file stays as it was.
class CalculationOutputs
{
public:
    CalculationOutputs(ChamberPieces &pieces, const ChamberSteps &steps, bool shownFirst)
        : m_pieces(pieces), m_steps(steps), m_shownFirst(shownFirst)
    {
    }

    // The outputs' targets, the chamber file first.
    QStringList addTo(FileSet &outputs, const QString &chamberPath, bool packagingFile,
                      const QString &packPath)
    {
        QStringList targets;
        outputs.replace(chamberPath, [this](QByteArrayView *piece) { return chamberPiece(piece); });
        targets << chamberPath;
        if (packagingFile) {
            outputs.replace(packPath, [this](QByteArrayView *piece) {
                // None beyond the stored ones, so the pieces may end first.
                *piece = m_packsGiven == m_pieces.number() ? QByteArrayView()
                                                           : QByteArrayView(m_pieces.packs());
                m_packsGiven = m_pieces.number();
                return IoStatus{};
            });
            targets << packPath;
        }
        outputs.replace(ResultsFilePath(),
                        [this](QByteArrayView *piece) { return resultsPiece(piece); });
        targets << ResultsFilePath();
        return targets;
    }

private:
    IoStatus chamberPiece(QByteArrayView *piece)
    {
        if (m_pieces.allRun())
            return m_pieces.tail(piece);
        *piece = {};
        if (!m_pieces.runNext() || m_steps.stopStep() != Step::None)
            return IoStatus::Fail(IoError::WriteFailed, QStringLiteral("calculation stopped"));
        *piece = m_pieces.chambers();
        return {};
    }

    IoStatus resultsPiece(QByteArrayView *piece)
    {
        *piece = {};
        if (m_resultsGiven == m_pieces.number())
            return {};
        m_resultsGiven = m_pieces.number();
        const QByteArray &chambers = m_pieces.chambers();
        const std::vector<Computed> &computed = m_steps.computed();
        const int n = static_cast<int>(chambers.size() / kChamberRecordLength);
        m_results.resize(qsizetype(n) * kResultsRecordLength);
        for (int k = 0; k < n; ++k) {
            const Computed &c = computed[size_t(k)];
            const int n1 = m_pieces.first() + k + 1;
            WriteResultsRecordFor(
                m_results.data() + qsizetype(k) * kResultsRecordLength, n1,
                chambers.constData() + qsizetype(k) * kChamberRecordLength, c.SpaceVolume,
                m_shownFirst && n1 == 1 ? m_steps.shownPowerWatts() : c.PowerWatts);
        }
        *piece = m_results;
        return {};
    }

    ChamberPieces &m_pieces;
    const ChamberSteps &m_steps;
    const bool m_shownFirst;
    int m_packsGiven = 0;   // pieces
    int m_resultsGiven = 0; // pieces
    QByteArray m_results;
};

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

    const DefaultsPower power = ReadDefaultsPower();
    const std::optional<Stop> &defaultsStop = power.stop;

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
    ChamberPieces pieces(*chamberFile, chamberPath, packFile, packPath, count, steps);
    CalculationOutputs outputPieces(pieces, steps, pass.has_value());
    FileSet outputs(CalculationSetPath());
    const QStringList targets =
        outputPieces.addTo(outputs, chamberPath, packFile.has_value(), packPath);
    // Without the defaults no power can be given: only the stops are looked
    // for, and nothing is written.
    IoStatus written;
    if (!defaultsStop)
        written = outputs.commit();
    if (pieces.readStop())
        return stopped(r, *pieces.readStop());
    if (defaultsStop || steps.stopStep() != Step::None) {
        // A later chamber may still stop an earlier step.
        while (!pieces.allRun() && steps.stopStep() != Step::Input)
            if (!pieces.runNext())
                return stopped(r, *pieces.readStop());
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
