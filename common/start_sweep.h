#pragma once

#include "common/file_io.h"

#include <QStringList>

namespace kv {

// The journals of the sets that the programs keep in the program folder: the
// calculation's outputs, the working files of an open, the wall and
// insulation catalogues and the defaults editor's lists.
const QStringList &ProgramFolderJournalNames();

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
// and "~veltra.kvf"). The error is the first journal that could not be
// recovered or was not carried out (it stays for a later start, and nothing
// of ours is removed beside it); the rest is swept anyway. Every program
// tells it: the forms with SweepFailureText, the tools on stderr.
IoStatus SweepProgramFolders();

// The message a program shows when its start's sweep failed with `why`.
QString SweepFailureText(const QString &why);

} // namespace kv
