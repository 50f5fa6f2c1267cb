#include "main/dialogs/packaging.h"

#include "common/common_state.h"
#include "common/record_file.h"
#include "main/dialogs/record_writes.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"

#include <algorithm>

namespace kv {

const QStringList &PackagingMaterials()
{
    static const QStringList materials = {
        QStringLiteral("Hard Paper"), QStringLiteral("Wood"),           QStringLiteral("Steel"),
        QStringLiteral("PVC"),        QStringLiteral("Other Material"),
    };
    return materials;
}

QString ProposedSpecificHeat(int index)
{
    static const char *const digits[] = {"3216", "4512", "1145", "24"};
    if (index < 0 || index > 3)
        return {};
    return QStringLiteral("0") + QChar(Common().DecimalSign) + QLatin1String(digits[index]);
}

PackagingRecord ReadPackagingRecord(int chamber)
{
    return PackagingWorkFile().read(chamber);
}

IoStatus WritePackagingRecord(int chamber, const PackagingRecord &rec)
{
    return WriteRecordOf(PackagingWorkFile(), chamber, rec);
}

namespace {

// The rewrite's failure, told of the working file, with its cause.
IoStatus NotRewritten(const PackagingFile &file, const IoStatus &why)
{
    return IoStatus::Fail(IoError::WriteFailed,
                          QStringLiteral("%1 cannot be rewritten").arg(file.path()), why.cause,
                          why.path.isEmpty() ? file.path() : why.path);
}

} // namespace

IoStatus TrimPackagingFile()
{
    const PackagingFile file = PackagingWorkFile();
    const int n = file.count();
    const int keep = std::max(0, State().ChamberCount);
    if (n <= keep)
        return {};
    // A file that cannot be read is left as it is, never cut to nothing.
    const Result<QList<PackagingRecord>> all = file.readRecords();
    if (!all)
        return all.status;
    if (IoStatus s = ReplaceWithRewrittenCopy<PackagingRecord>(file, kPackagingCopyName,
                                                               all->mid(0, keep), {});
        !s)
        return NotRewritten(file, s);
    return {};
}

IoStatus DeletePackagingRecord(int chamber, int count)
{
    const PackagingFile file = PackagingWorkFile();
    if (!file.exists())
        return {};
    // By position: record k is chamber k, whatever number a damaged record
    // carries, so no other chamber's packaging changes owner.
    // A file that cannot be read is left as it is, never rewritten blank.
    const Result<QList<PackagingRecord>> all = file.readRecords();
    if (!all)
        return all.status;
    const int n = std::min(count, static_cast<int>(all->size()));
    QList<PackagingRecord> kept;
    for (int i = 1; i <= n; ++i) {
        if (i == chamber)
            continue;
        PackagingRecord r = (*all)[i - 1];
        if (i > chamber)
            r.ChamberNo = static_cast<int16_t>(kept.size() + 1);
        kept.append(r);
    }
    if (IoStatus s = ReplaceWithRewrittenCopy<PackagingRecord>(file, kPackagingCopyName, kept, {});
        !s)
        return NotRewritten(file, s);
    return {};
}

} // namespace kv
