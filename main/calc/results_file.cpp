/*
 * Builds, reads and patches the fixed-layout result records and settles the journals that protect
 * them. The byte offsets are repeated in the encoder, the raw writer, the decoder and the power
 * store, so a layout change must reach all four. StorePowerWatts runs the recovery before it looks
 * at the file, then replaces a single field through its own journal.
 */
#include "main/calc/results_file.h"

#include "common/file_patch.h"
#include "common/file_set.h"
#include "common/program_folder.h"
#include "common/record_bytes.h"
#include "common/record_file.h"

#include <QFileInfo>

#include <cstring>

namespace kv {

QByteArray EncodeResultsRecord(const ResultsRecord &rec)
{
    RecordWriter w(kResultsRecordLength);
    w.putI16(0, rec.ChamberIndex);
    w.putI16(80, rec.SpaceNumber);
    w.putText(82, kResultsSpaceNameWidth, rec.SpaceName);
    w.putF32(135, rec.SpaceTemp);
    w.putF32(139, rec.SpaceRH);
    w.putF32(143, rec.SpaceArea);
    w.putF32(147, rec.SpaceVolume);
    w.putF64(151, rec.PowerWatts);
    return w.bytes();
}

void WriteResultsRecordFor(char *out, int n, const char *chamberRecord, float spaceVolume,
                           double powerWatts)
{
    namespace o = chamber_offset;
    // Raw copies keep the stored bit patterns, and memcpy is needed because offsets such as 135
    // are not aligned for a float.
    const auto copy = [&](int to, int from, size_t size) {
        std::memcpy(out + to, chamberRecord + from, size);
    };
    // Clearing comes first: it gives the reserved bytes 2 to 79 their zeros and would wipe any
    // field written before it.
    std::memset(out, 0, kResultsRecordLength);
    const auto index = static_cast<int16_t>(n);
    std::memcpy(out, &index, 2);
    copy(80, o::SpaceNumber, 2);
    CopyFixedText(chamberRecord + o::SpaceName, chamber_width::SpaceName, out + 82,
                  kResultsSpaceNameWidth);
    copy(135, o::SpaceTemp, 4);
    copy(139, o::SpaceRH, 4);
    copy(143, o::SpaceArea, 4);
    std::memcpy(out + 147, &spaceVolume, 4);
    std::memcpy(out + 151, &powerWatts, 8);
}

ResultsRecord DecodeResultsRecord(const QByteArray &bytes)
{
    RecordReader r(bytes, kResultsRecordLength);
    ResultsRecord rec;
    rec.ChamberIndex = r.i16(0);
    rec.SpaceNumber = r.i16(80);
    rec.SpaceName = r.text(82, kResultsSpaceNameWidth);
    rec.SpaceTemp = r.f32(135);
    rec.SpaceRH = r.f32(139);
    rec.SpaceArea = r.f32(143);
    rec.SpaceVolume = r.f32(147);
    rec.PowerWatts = r.f64(151);
    return rec;
}

QString ResultsFilePath()
{
    return ProgramFile(kResultsFileName);
}

// PowerWatts keeps its initial 0 here.
ResultsRecord ResultsRecordFor(int n, const ChamberRecord &rec)
{
    ResultsRecord r;
    r.ChamberIndex = static_cast<int16_t>(n);
    r.SpaceNumber = rec.SpaceNumber;
    r.SpaceName = rec.SpaceName;
    r.SpaceTemp = rec.SpaceTemp;
    r.SpaceRH = rec.SpaceRH;
    r.SpaceArea = rec.SpaceArea;
    r.SpaceVolume = rec.SpaceVolume;
    return r;
}

double DefaultPowerWatts(const ChamberRecord &rec, float factor, float hours)
{
    // `factor` is a multiplier, not a percentage, and `hours` must not be zero. Gains of 8600 kcal
    // with factor 1.1 and 20 hours give 550 W.
    const double q = rec.WallHeatGain + rec.PLEHeatGain + rec.AirHeatGain + rec.ProHeatGain;
    return q * static_cast<double>(factor) / static_cast<double>(hours) / 0.86;
}

QString CalculationSetPath()
{
    return ProgramFile(kCalculationSetFileName);
}

QString PowerStoreJournalPath()
{
    return ProgramFile(kPowerStoreJournalName);
}

IoStatus RecoverCalculationOutputs()
{
    // The results file is one of the set's outputs, so the set is settled before a power is
    // patched into it. If that fails, the power journal is left alone.
    const IoStatus set = RecoverJournal(CalculationSetPath());
    if (!set)
        return set;
    // Both journals are told, the set's first.
    IoStatus out = RecoverJournal(PowerStoreJournalPath());
    out.notes = set.notes + out.notes;
    // The message is rebuilt because the second recovery knows only its own notes.
    out.message = NotesText(out.notes);
    return out;
}

IoStatus StorePowerWatts(int chamber, double watts, int *count)
{
    // Set before any early return, so the caller gets a defined count on failure too.
    if (count)
        *count = 0;
    const QString path = ResultsFilePath();
    // The power is written in place, which would go through a link into the
    // file it leads to: a link in the results file's place is refused, in
    // words rather than in the system's.
    if (QFileInfo(path).isSymLink())
        return IoStatus::Fail(IoError::WriteFailed, LinkNotWrittenText(path), IoCause::Link, path);
    if (IoStatus recovered = RecoverCalculationOutputs(); !recovered)
        return recovered;
    // Opened only after the recovery, which may change the file; a size or bytes read earlier
    // could be stale.
    const Result<FileReader> file = FileReader::Open(path, ReadKind::Results);
    if (!file)
        return file.status;
    // The division drops an incomplete last record: 400 bytes count as 2.
    const qint64 n = file->size() / kResultsRecordLength;
    if (count)
        *count = static_cast<int>(n);
    if (chamber < 1 || chamber > n)
        return IoStatus::Fail(IoError::Missing,
                              QStringLiteral("%1 has no record %2").arg(path).arg(chamber),
                              IoCause::Absent, path);
    RecordWriter w(8);
    w.putF64(0, watts);
    // Only the power changes; every other byte stays as it was.
    const qint64 at = static_cast<qint64>(chamber - 1) * kResultsRecordLength + 151;
    QByteArray stored;
    if (IoStatus s = file->read(at, 8, stored); !s)
        return s;
    // Compared as bytes rather than numbers, so 0.0 and -0.0 differ and an identical NaN needs no
    // write.
    if (stored == w.bytes())
        return {};
    return PatchFile(path, at, w.bytes(), PowerStoreJournalPath());
}

} // namespace kv
