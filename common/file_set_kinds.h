#pragma once

#include <QStringList>

namespace kv {

// The kinds of file sets the programs keep, each with its journal and the
// files it may change: the calculation's outputs ("CALCSET.TMP"), the
// working files an open replaces ("OPENSET.TMP"), the wall and insulation
// catalogues with the defaults ("WALLS_INSUL.JNL"), the defaults editor's
// lists ("DEFAULTS.KVSET"), the files of one study ("<base>.<extension>" of
// the study kinds, journal "<base>.kvset~") and a report's workbook with its
// PDF ("<base>.xlsx" and "<base>.pdf", the same journal name).
enum class SetKind { Calculation, Open, Catalogues, Defaults, Study, Report };

// The files a set of the kind may change, by name: those of the program
// folder's kinds; for a study the extensions of its files (".KVT", ".mdt",
// ".psk", ".ait"), for a report ".xlsx" and ".pdf" (in any letter case, after
// the base of the journal's name).
const QStringList &SetMemberNames(SetKind kind);

} // namespace kv
