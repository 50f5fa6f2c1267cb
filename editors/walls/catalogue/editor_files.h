#pragma once

#include "common/file_io.h"
#include "editors/walls/catalogue/wall_catalogue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kv {

// The files the wall and insulation editor keeps beside the two catalogues
// of the program folder: the reference copies taken when it opens (what the
// quit compares with and restores from). Older programs also left backups
// of a save, which the start removes.

enum class Catalogue { Walls = 1, Insulation = 2 };

QString CataloguePath(Catalogue c);     // "WALLS.CMB", "INSUL.CMB"
QString ReferenceCopyPath(Catalogue c); // "WALLS_OR.CMB", "INSUL_OR.CMB"
QString SaveBackupPath(Catalogue c);    // "WALLS_S.CMB", "INSUL_S.CMB" (older programs')
QString CatalogueSaveJournalPath();     // the journal of a save of both
// The reference copy of the defaults "DEFAULT_NIMBO.DEF", taken with those
// of the catalogues: "DEFAULT_NIMBO_OR.DEF".
QString DefaultsReferenceCopyPath();

// The defaults of a new chamber keep their wall and insulation as positions
// in the catalogues (items 10 to 14 of "DEFAULT_NIMBO.DEF"). Every write of
// a catalogue by the editor rewrites them in the same set, so that they name
// the same lines afterwards (WallLineIn, InsulationLineIn); an item whose
// line is gone takes kDefaultsEntryGone, which the defaults editor and a new
// chamber tell. While the defaults are still what the editor left them, they
// follow from the reference copies, so that a line deleted by a save and put
// back by the quit is named again.
struct CatalogueLines
{
    QList<WallEntry> walls;
    QList<InsulationEntry> insulation;
};
// The defaults `items` naming lines of `now`, rewritten to name the same
// lines of `after`; `atOpen` are the defaults with the catalogues they
// named when the editor opened, if known.
struct DefaultsAtOpen
{
    QStringList items;
    CatalogueLines lines;
};
QStringList DefaultsFollowingCatalogues(const QStringList &items, const CatalogueLines &now,
                                        const CatalogueLines &after,
                                        const std::optional<DefaultsAtOpen> &atOpen = {});

// The start of the editor: finishes or undoes a save that a kill
// interrupted, removes leftover reference copies, save backups and staging
// files (a running writer's staging file stays), creates a missing
// catalogue empty and copies both catalogues, and the defaults when there
// are any, to their reference copies. On failure no reference copy is left
// and the message says what went wrong. A journal of a save that cannot be
// recovered stays (with the staging files of the catalogues): the copies
// are taken of the catalogues as they are, and the ok status's message and
// notes are the journal's.
IoStatus TakeReferenceCopies();
// The reference copies go (errors ignored).
void RemoveReferenceCopies();
// The catalogue becomes again what its reference copy holds, whole or not at
// all, with the defaults that follow it (their write lock held, as a save's).
IoStatus RestoreFromReferenceCopy(Catalogue c);

// True when the catalogue's entries differ from its reference copy's: in
// number, or in a trimmed name, a trimmed thickness (walls), or a trimmed λ
// after Convert; letter case counts. A file that cannot be read counts as
// different, so the user is asked rather than a change being lost.
bool DiffersFromReferenceCopy(Catalogue c);

// Row (from 1) of the first entry with an empty trimmed field; 0 when none.
int FirstIncompleteRow(const QList<WallEntry> &entries);
int FirstIncompleteRow(const QList<InsulationEntry> &entries);

// A save of both sheets (entries trimmed, λ as the file keeps it).
struct CatalogueSave
{
    enum Outcome {
        Saved,             // both catalogues written
        WallsRefused,      // a wall entry has an empty field: nothing written
        InsulationRefused, // walls written; an insulation entry has an empty field
        Failed,            // a file could not be written: both as they were
    };
    Outcome outcome = Saved;
    int row = 0; // the refused row
    IoStatus status;
};

// Writes both catalogues with the defaults that follow them (through staging
// files renamed over them, as one set), holding the defaults' write lock
// (DefaultsWriteLockName) from their read to the commit. A refused or failed
// save leaves on disk what was there before it; so does a defaults file that
// cannot be read, or defaults another program is saving.
CatalogueSave SaveCatalogues(const QList<WallEntry> &walls,
                             const QList<InsulationEntry> &insulation);

} // namespace kv
