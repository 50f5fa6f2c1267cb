#include "editors/walls/catalogue/editor_files.h"

#include "common/file_set.h"
#include "common/quoted_text.h"
#include "editors/walls/catalogue/cell_texts.h"

#include "common/file_lock.h"
#include "common/program_folder.h"
#include "editors/defaults/files/defaults_files.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace kv {

namespace {

constexpr Catalogue kBoth[] = {Catalogue::Walls, Catalogue::Insulation};

QString Named(Catalogue c, const char *walls, const char *insulation)
{
    return ProgramFile(QLatin1String(c == Catalogue::Walls ? walls : insulation));
}

// What an earlier program's save left (this one's sets need no backups).
void RemoveBackups()
{
    for (Catalogue c : kBoth)
        QFile::remove(SaveBackupPath(c));
}

bool SameWall(const WallEntry &a, const WallEntry &b)
{
    return a.Name.trimmed() == b.Name.trimmed() && a.Thickness.trimmed() == b.Thickness.trimmed() &&
           Convert(a.Lambda.trimmed()) == Convert(b.Lambda.trimmed());
}

bool SameInsulation(const InsulationEntry &a, const InsulationEntry &b)
{
    return a.Name.trimmed() == b.Name.trimmed() &&
           Convert(a.Lambda.trimmed()) == Convert(b.Lambda.trimmed());
}

bool Empty(const QString &field)
{
    return field.trimmed().isEmpty();
}

// One item naming a line of `from`, made to name the same line of `to`
// (`lineIn` finds it); an item that names no line of `from` stays as it is.
template <class LineIn> QString FollowItem(const QString &item, int fromSize, LineIn lineIn)
{
    const std::optional<int> p = DefaultsListPosition(item);
    if (!p || *p < 0 || *p >= fromSize)
        return item;
    const int q = lineIn(*p);
    if (q == *p)
        return item;
    return QString::number(q < 0 ? kDefaultsEntryGone : q);
}

bool SamePosition(const QString &a, const QString &b)
{
    return DefaultsListPosition(a) == DefaultsListPosition(b);
}

// A catalogue as it is on disk: Missing reads as no entries.
Result<QByteArray> CatalogueBytes(const QString &path)
{
    Result<QByteArray> bytes = ReadFileBytesAtMost(path, ReadKind::QuotedText);
    if (bytes.error() == IoError::Missing)
        return Result<QByteArray>::Of(QByteArray());
    return bytes;
}

// The defaults and catalogues as the editor opened, when their reference
// copies are all there.
std::optional<DefaultsAtOpen> ReadDefaultsAtOpen()
{
    const Result<QStringList> items = ReadDefaultsFile(DefaultsReferenceCopyPath());
    const Result<QByteArray> walls =
        ReadFileBytesAtMost(ReferenceCopyPath(Catalogue::Walls), ReadKind::QuotedText);
    const Result<QByteArray> insulation =
        ReadFileBytesAtMost(ReferenceCopyPath(Catalogue::Insulation), ReadKind::QuotedText);
    if (!items || !walls || !insulation)
        return std::nullopt;
    return DefaultsAtOpen{*items,
                          {DecodeWallCatalogue(*walls), DecodeInsulationCatalogue(*insulation)}};
}

// What "DEFAULT_NIMBO.DEF" becomes when the catalogues on disk become
// `after`: nullopt when it stays as it is (there is none, or it names the
// same lines at the same places). A file that cannot be read fails, as do
// catalogues on disk that cannot be read: what the defaults name is not
// known then.
Result<std::optional<QByteArray>> DefaultsAfter(const CatalogueLines &after)
{
    using R = Result<std::optional<QByteArray>>;
    const Result<QStringList> items = ReadDefaultsFile(DefaultsFilePath());
    if (items.error() == IoError::Missing)
        return R::Of(std::nullopt);
    if (!items)
        return R::Fail(items.status);
    const Result<QByteArray> walls = CatalogueBytes(CataloguePath(Catalogue::Walls));
    const Result<QByteArray> insulation = CatalogueBytes(CataloguePath(Catalogue::Insulation));
    if (!walls)
        return R::Fail(walls.status);
    if (!insulation)
        return R::Fail(insulation.status);
    const CatalogueLines now{DecodeWallCatalogue(*walls), DecodeInsulationCatalogue(*insulation)};
    const QStringList followed =
        DefaultsFollowingCatalogues(*items, now, after, ReadDefaultsAtOpen());
    if (followed == *items)
        return R::Of(std::nullopt);
    return R::Of(DefaultsBytes(followed));
}

// The defaults held against the defaults editor's write while a set that
// rewrites them is read and committed; nullptr with `why` set when another
// program keeps them, or their lock cannot be taken.
std::unique_ptr<FileLock> HoldDefaults(IoStatus *why)
{
    std::unique_ptr<FileLock> lock =
        WaitForLock(LockFilePath(ProgramFolder(), DefaultsWriteLockName()));
    if (lock->held())
        return lock;
    if (lock->state() == FileLock::State::Busy) {
        const QString holder = lock->holder();
        *why = IoStatus::Fail(
            IoError::WriteFailed,
            QStringLiteral("%1 is being saved by another program%2")
                .arg(DefaultsFilePath(),
                     holder.isEmpty() ? QString() : QStringLiteral(" ( %1 )").arg(holder)));
    } else {
        *why = IoStatus::Fail(IoError::WriteFailed, lock->failure());
    }
    return nullptr;
}

} // namespace

QStringList DefaultsFollowingCatalogues(const QStringList &items, const CatalogueLines &now,
                                        const CatalogueLines &after,
                                        const std::optional<DefaultsAtOpen> &atOpen)
{
    QStringList out = items;
    auto follow = [&](int index, const auto &lines, auto lineIn) {
        const QString item = index < items.size() ? items[index] : QString();
        QString base = item;
        const auto *from = &(now.*lines);
        if (atOpen && index < atOpen->items.size()) {
            // Still what the editor left them: they follow from the opening.
            const QString opened = atOpen->items[index];
            const auto &openLines = atOpen->lines.*lines;
            const QString left = FollowItem(opened, static_cast<int>(openLines.size()), [&](int p) {
                return lineIn(now.*lines, openLines, p);
            });
            if (SamePosition(left, item)) {
                base = opened;
                from = &openLines;
            }
        }
        const QString moved = FollowItem(base, static_cast<int>(from->size()),
                                         [&](int p) { return lineIn(after.*lines, *from, p); });
        if (index < out.size() && !SamePosition(moved, item))
            out[index] = moved;
    };
    for (int index : kDefaultsWallItems)
        follow(index, &CatalogueLines::walls, WallLineIn);
    for (int index : kDefaultsInsulationItems)
        follow(index, &CatalogueLines::insulation, InsulationLineIn);
    return out;
}

QString CataloguePath(Catalogue c)
{
    return Named(c, "WALLS.CMB", "INSUL.CMB");
}

QString ReferenceCopyPath(Catalogue c)
{
    return Named(c, "WALLS_OR.CMB", "INSUL_OR.CMB");
}

QString SaveBackupPath(Catalogue c)
{
    return Named(c, "WALLS_S.CMB", "INSUL_S.CMB");
}

QString CatalogueSaveJournalPath()
{
    return ProgramFile(SetJournalName(SetKind::Catalogues));
}

QString DefaultsReferenceCopyPath()
{
    return ProgramFile(QStringLiteral("DEFAULT_NIMBO_OR.DEF"));
}

IoStatus TakeReferenceCopies()
{
    // A journal that its recovery does not carry out stays where it is, with
    // the files that may be its (a save refuses over it): the editor opens
    // on the catalogues as they are, and the status, ok, says so.
    const IoStatus recovered = RecoverFileSet(CatalogueSaveJournalPath());
    const QFileInfo journal(CatalogueSaveJournalPath());
    const bool kept = !recovered && (journal.exists() || journal.isSymLink());
    if (!recovered && !kept)
        return recovered;
    // A save killed before it ended left its backups (the catalogues are
    // whole either way) and perhaps a staging file.
    RemoveBackups();
    for (Catalogue c : kBoth)
        for (const QString &path : {CataloguePath(c), ReferenceCopyPath(c), SaveBackupPath(c)})
            if (!kept || path != CataloguePath(c))
                RemoveStaleStagingFile(path);
    RemoveStaleStagingFile(DefaultsReferenceCopyPath());
    RemoveReferenceCopies();
    for (Catalogue c : kBoth) {
        Result<QByteArray> bytes = ReadFileBytesAtMost(CataloguePath(c), ReadKind::QuotedText);
        if (bytes.error() == IoError::Missing) {
            // A missing catalogue starts empty.
            if (IoStatus s = ReplaceKeptFile(CataloguePath(c), QByteArray()); !s) {
                RemoveReferenceCopies();
                return s;
            }
            bytes = Result<QByteArray>::Of(QByteArray());
        }
        // As private as the catalogue it copies.
        IoStatus s = bytes ? ReplaceKeptFileAsCopyOf(ReferenceCopyPath(c), *bytes, CataloguePath(c))
                           : bytes.status;
        if (!s) {
            RemoveReferenceCopies();
            return s;
        }
    }
    // The defaults name lines of these catalogues; without them there is
    // nothing to keep.
    const Result<QByteArray> defaults = ReadFileBytesAtMost(DefaultsFilePath(), ReadKind::Defaults);
    if (defaults.error() != IoError::Missing) {
        // As private as the defaults it copies, as the catalogues' copies are.
        IoStatus s = defaults ? ReplaceKeptFileAsCopyOf(DefaultsReferenceCopyPath(), *defaults,
                                                        DefaultsFilePath())
                              : defaults.status;
        if (!s) {
            RemoveReferenceCopies();
            return s;
        }
    }
    IoStatus out;
    if (kept) {
        out.message = recovered.message;
        out.notes = recovered.notes;
    }
    return out;
}

void RemoveReferenceCopies()
{
    for (Catalogue c : kBoth)
        QFile::remove(ReferenceCopyPath(c));
    QFile::remove(DefaultsReferenceCopyPath());
}

IoStatus RestoreFromReferenceCopy(Catalogue c)
{
    const Result<QByteArray> bytes =
        ReadFileBytesAtMost(ReferenceCopyPath(c), ReadKind::QuotedText);
    if (!bytes)
        return bytes.status;
    // The other catalogue stays as it is on disk.
    const Catalogue other = c == Catalogue::Walls ? Catalogue::Insulation : Catalogue::Walls;
    const Result<QByteArray> otherBytes = CatalogueBytes(CataloguePath(other));
    if (!otherBytes)
        return otherBytes.status;
    const QByteArray &walls = c == Catalogue::Walls ? *bytes : *otherBytes;
    const QByteArray &insulation = c == Catalogue::Walls ? *otherBytes : *bytes;
    IoStatus held;
    const std::unique_ptr<FileLock> hold = HoldDefaults(&held);
    if (!hold)
        return held;
    const Result<std::optional<QByteArray>> defaults =
        DefaultsAfter({DecodeWallCatalogue(walls), DecodeInsulationCatalogue(insulation)});
    if (!defaults)
        return defaults.status;
    FileSet set(CatalogueSaveJournalPath());
    set.replace(CataloguePath(c), *bytes);
    if (*defaults)
        set.replace(DefaultsFilePath(), **defaults);
    return set.commit();
}

bool DiffersFromReferenceCopy(Catalogue c)
{
    const Result<QByteArray> now = ReadFileBytesAtMost(CataloguePath(c), ReadKind::QuotedText);
    const Result<QByteArray> then = ReadFileBytesAtMost(ReferenceCopyPath(c), ReadKind::QuotedText);
    if (!now || !then)
        return true;
    if (c == Catalogue::Walls) {
        const QList<WallEntry> a = DecodeWallCatalogue(*now);
        const QList<WallEntry> b = DecodeWallCatalogue(*then);
        return a.size() != b.size() || !std::equal(a.begin(), a.end(), b.begin(), SameWall);
    }
    const QList<InsulationEntry> a = DecodeInsulationCatalogue(*now);
    const QList<InsulationEntry> b = DecodeInsulationCatalogue(*then);
    return a.size() != b.size() || !std::equal(a.begin(), a.end(), b.begin(), SameInsulation);
}

int FirstIncompleteRow(const QList<WallEntry> &entries)
{
    for (int i = 0; i < entries.size(); ++i) {
        const WallEntry &e = entries[i];
        if (Empty(e.Name) || Empty(e.Thickness) || Empty(e.Lambda))
            return i + 1;
    }
    return 0;
}

int FirstIncompleteRow(const QList<InsulationEntry> &entries)
{
    for (int i = 0; i < entries.size(); ++i)
        if (Empty(entries[i].Name) || Empty(entries[i].Lambda))
            return i + 1;
    return 0;
}

CatalogueSave SaveCatalogues(const QList<WallEntry> &walls,
                             const QList<InsulationEntry> &insulation)
{
    CatalogueSave out;
    if (const int row = FirstIncompleteRow(walls)) {
        out.outcome = CatalogueSave::WallsRefused;
        out.row = row;
        return out;
    }
    const int insulationRow = FirstIncompleteRow(insulation);

    // The set leaves the catalogues as they were or as saved, whole, after
    // any kill: no backup of them is needed. A refused insulation sheet
    // leaves its catalogue as it is on disk.
    IoStatus written;
    const std::unique_ptr<FileLock> hold = HoldDefaults(&written);
    std::optional<QList<InsulationEntry>> insulationAfter;
    if (insulationRow) {
        const Result<QByteArray> onDisk = CatalogueBytes(CataloguePath(Catalogue::Insulation));
        if (onDisk)
            insulationAfter = DecodeInsulationCatalogue(*onDisk);
        else
            written = onDisk.status;
    } else {
        insulationAfter = insulation;
    }
    if (insulationAfter && hold) {
        const Result<std::optional<QByteArray>> defaults = DefaultsAfter({walls, *insulationAfter});
        if (!defaults) {
            written = defaults.status;
        } else {
            // A save that would change no byte writes nothing, so that a
            // journal kept where it is (told at the open, and refusing every
            // set) keeps no unchanged editor from closing.
            const auto same = [](const QString &path, const QByteArray &bytes) {
                const Result<QByteArray> now = ReadFileBytesAtMost(path, ReadKind::QuotedText);
                return now && *now == bytes;
            };
            const QByteArray wallBytes = EncodeWallCatalogue(walls);
            const QByteArray insulationBytes = EncodeInsulationCatalogue(insulation);
            if (!same(CataloguePath(Catalogue::Walls), wallBytes) ||
                (!insulationRow && !same(CataloguePath(Catalogue::Insulation), insulationBytes)) ||
                (*defaults && !same(DefaultsFilePath(), **defaults))) {
                FileSet set(CatalogueSaveJournalPath());
                set.replace(CataloguePath(Catalogue::Walls), wallBytes);
                if (!insulationRow)
                    set.replace(CataloguePath(Catalogue::Insulation), insulationBytes);
                if (*defaults)
                    set.replace(DefaultsFilePath(), **defaults);
                written = set.commit();
            }
        }
    }
    if (!written) {
        out.outcome = CatalogueSave::Failed;
        out.status = written;
    } else if (insulationRow) {
        out.outcome = CatalogueSave::InsulationRefused;
        out.row = insulationRow;
    }
    return out;
}

} // namespace kv
