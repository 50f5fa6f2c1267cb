#include "editors/walls/catalogue/editor_files.h"

#include "editors/walls/catalogue/cell_texts.h"

#include "common/program_folder.h"

#include <QFile>

#include <algorithm>

namespace kv {

namespace {

constexpr Catalogue kBoth[] = {Catalogue::Walls, Catalogue::Insulation};

QString Named(Catalogue c, const char *walls, const char *insulation)
{
    return ProgramFile(QLatin1String(c == Catalogue::Walls ? walls : insulation));
}

IoStatus CopyFile(const QString &from, const QString &to)
{
    const Result<QByteArray> bytes = ReadFileBytes(from);
    if (!bytes)
        return bytes.status;
    return ReplaceFile(to, *bytes);
}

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

} // namespace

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
    return ProgramFile(QStringLiteral("WALLS_INSUL.JNL"));
}

IoStatus TakeReferenceCopies()
{
    if (IoStatus s = RecoverFileSet(CatalogueSaveJournalPath()); !s)
        return s;
    // A save killed before it ended left its backups (the catalogues are
    // whole either way) and perhaps a staging file.
    RemoveBackups();
    for (Catalogue c : kBoth)
        for (const QString &path : {CataloguePath(c), ReferenceCopyPath(c), SaveBackupPath(c)})
            RemoveStaleStagingFile(path);
    RemoveReferenceCopies();
    for (Catalogue c : kBoth) {
        Result<QByteArray> bytes = ReadFileBytes(CataloguePath(c));
        if (bytes.error() == IoError::Missing) {
            // A missing catalogue starts empty.
            if (IoStatus s = ReplaceFile(CataloguePath(c), QByteArray()); !s) {
                RemoveReferenceCopies();
                return s;
            }
            bytes = Result<QByteArray>::Of(QByteArray());
        }
        // As private as the catalogue it copies.
        IoStatus s = bytes ? ReplaceFileAsCopyOf(ReferenceCopyPath(c), *bytes, CataloguePath(c))
                           : bytes.status;
        if (!s) {
            RemoveReferenceCopies();
            return s;
        }
    }
    return {};
}

void RemoveReferenceCopies()
{
    for (Catalogue c : kBoth)
        QFile::remove(ReferenceCopyPath(c));
}

IoStatus RestoreFromReferenceCopy(Catalogue c)
{
    return CopyFile(ReferenceCopyPath(c), CataloguePath(c));
}

bool DiffersFromReferenceCopy(Catalogue c)
{
    const Result<QByteArray> now = ReadFileBytes(CataloguePath(c));
    const Result<QByteArray> then = ReadFileBytes(ReferenceCopyPath(c));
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

    // The backups: byte copies of the catalogues as they were before this save.
    for (Catalogue c : kBoth) {
        const Result<QByteArray> bytes = ReadFileBytes(CataloguePath(c));
        IoStatus s;
        if (bytes)
            s = ReplaceFileAsCopyOf(SaveBackupPath(c), *bytes, CataloguePath(c));
        else if (bytes.error() != IoError::Missing)
            s = bytes.status;
        if (!s) {
            RemoveBackups();
            out.outcome = CatalogueSave::Failed;
            out.status = s;
            return out;
        }
    }

    IoStatus written;
    if (insulationRow) {
        written = ReplaceFile(CataloguePath(Catalogue::Walls), EncodeWallCatalogue(walls));
    } else {
        FileSet set(CatalogueSaveJournalPath());
        set.replace(CataloguePath(Catalogue::Walls), EncodeWallCatalogue(walls));
        set.replace(CataloguePath(Catalogue::Insulation), EncodeInsulationCatalogue(insulation));
        written = set.commit();
    }
    RemoveBackups();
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
