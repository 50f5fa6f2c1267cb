#pragma once

#include <QString>
#include <QStringList>

namespace kv {

// The kinds of journals the programs keep, each with the files it may change
// (the table of common/file_journal.cpp, where a new kind is one entry, its
// journal's name in common/kept_names.cpp, below the file steps): the
// calculation's outputs ("CALCSET.TMP"), the working files an open replaces
// ("OPENSET.TMP"), the wall and insulation catalogues with the defaults
// ("WALLS_INSUL.JNL"), the defaults editor's lists ("DEFAULTS.KVSET"), a
// power stored in place into the results ("POWERSET.TMP", the journal of
// PatchFile), the files of one study ("<base>.<extension>" of the study
// kinds, journal "<base>.kvset~") and a report's workbook with its PDF
// ("<base>.xlsx" and "<base>.pdf", the same journal name).
enum class SetKind { Calculation, Open, Catalogues, Defaults, PowerStore, Study, Report };
// How many kinds there are: a new kind goes after the last one, and this
// names it (file_journal.cpp does not build until it does, nor without the
// kind's entry in its table).
inline constexpr int kSetKindCount = static_cast<int>(SetKind::Report) + 1;

// The files a set of the kind may change, by name: those of the program
// folder's kinds; for a study the extensions of its files (".KVT", ".mdt",
// ".psk", ".ait"), for a report ".xlsx" and ".pdf" (in any letter case, after
// the base of the journal's name).
const QStringList &SetMemberNames(SetKind kind);

// The journal of a kind of the program folder ("CALCSET.TMP" and the rest);
// "" for a study's or a report's, named after its files.
QString SetJournalName(SetKind kind);
// The journal of the files of a study or a report named `base` (the name of
// its files less their extension), in their folder.
QString FilesJournalName(const QString &base);
// The journals of the program folder's kinds, by name, in the order of the
// kinds.
QStringList ProgramFolderJournalNames();

// The working files of the open study in the program folder, by name: the
// chambers ("DATARES.TMP"), the packaging, the air temperatures, the
// results, the print's, the statistics' copies, the group sums and the
// rest, each written only by its own code. They are the members of the
// open's set, which replaces or removes them all.
const QStringList &WorkingFileNames();

// Whether `name` (a bare file name, in any letter case) is a file the
// programs ship or keep: the programs and their sound module, the manual,
// templates, catalogues, defaults, air tables, settings and lists, the
// editors' working copies, the working files of the open study and their
// rewritten copies, locks and journals. No study or report is saved
// under such a name where the programs keep it (the program folder, see
// KeptNameRefusal), nor may a journal of theirs name one there; in any other
// folder it is a name like any other.
bool IsKeptFileName(const QString &name);

} // namespace kv
