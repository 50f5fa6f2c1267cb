/*
 * Chooses a journal's recovery by its file name alone: the name gives the kinds, and the first
 * kind's form sends it to the patch or the set recovery. A name of no kind is passed over by
 * RecoverHeldJournal but is an error in RecoverJournal.
 */
#include "common/file_io_internal.h"
#include "common/file_journal.h"
#include "common/file_patch.h"
#include "common/file_set.h"
#include "common/file_set_internal.h"

namespace kv {

using namespace fileio;

namespace {

// The file a change in place of `kind` is made to, beside its journal.
QString PatchedFile(const QString &journal, SetKind kind)
{
    // The kind must have at least one member name, as first() needs a list that is not empty.
    return FolderOf(journal) + QLatin1Char('/') + SetMemberNames(kind).first();
}

} // namespace

namespace fileio {

IoStatus RecoverHeldJournal(const QString &journal, JournalRead *read)
{
    const QList<SetKind> kinds = KindsNamed(NameOf(journal));
    if (kinds.isEmpty())
        return {};
    // Asked before the recovery runs, since that may remove the journal.
    const bool existed = Exists(journal);
    // A patch leaves `read` as the caller set it.
    if (FormOf(kinds.first()) == JournalForm::Patch)
        return Noted(RecoverPatchJournal(journal, PatchedFile(journal, kinds.first())), journal,
                     existed);
    return Noted(RecoverSet(journal, read), journal, existed);
}

} // namespace fileio

IoStatus RecoverJournal(const QString &journalPath)
{
    const QString journal = JournalFile(Absolute(journalPath));
    const QList<SetKind> kinds = KindsNamed(NameOf(journal));
    if (kinds.isEmpty())
        return IoStatus::Fail(
            IoError::Failed,
            QStringLiteral("%1 is no journal of ours by its name").arg(Shown(journal)),
            IoCause::Damaged, journal);
    if (FormOf(kinds.first()) == JournalForm::Patch)
        return RecoverPatch(journal, PatchedFile(journal, kinds.first()));
    return RecoverFileSet(journal);
}

} // namespace kv
