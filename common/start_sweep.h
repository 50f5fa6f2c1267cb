#pragma once

#include "common/file_io.h"

#include <QStringList>

namespace kv {

// What every program does first at its start (the main program, the three
// editors, kv-calc and kv-report alike), so that what a killed program left
// does not wait for the one that left it: SweepFolder over the program
// folder, the studies folder ("~veltra.fst", else "KVFiles" in the program
// folder) and its reports folder ("ASCII"), each found in any letter case,
// then RemoveStaleScratchFolders. A studies folder named relative is taken
// in the program folder. The working copies of the editors in the program
// folder go when no live editor holds their lock (the wall and insulation
// editor's "WALLS_OR.CMB", "INSUL_OR.CMB", "DEFAULT_NIMBO_OR.DEF" and older
// programs' "WALLS_S.CMB", "INSUL_S.CMB"; the products editor's "TEMPOR.PRD"
// and "~veltra.kvf"). A journal that could not be recovered or was not
// carried out stays for a later start, and nothing of ours is removed beside
// it; the rest is swept anyway. Every program tells it: the forms with SweepText, the tools on
// stderr. Each journal that could not be recovered is named, a line each, and so is one removed as
// a power cut left it (then in the message of an ok status).
IoStatus SweepProgramFolders();

// `more` (the outcome of another sweep or recovery) taken into `swept`: its
// notes added (a journal or folder noted once), its error when `swept` had
// none, and the message made again from the notes.
void TakeSweep(IoStatus &swept, const IoStatus &more);

// The message a program shows when its start's sweep failed with `why`.
QString SweepFailureText(const QString &why);
// What a program shows of its start's sweep, made from its notes: "" when
// there is nothing to tell, else SweepFailureText of a failure or of what
// stays (a journal kept, a folder that could not be held), or the lines of
// an ok status.
QString SweepText(const IoStatus &swept);
// Whether `swept` leaves something for the user: it failed, or notes a
// journal kept or a folder not held (SweepText then heads it as not cleared).
bool SweepLeftSomething(const IoStatus &swept);

} // namespace kv
