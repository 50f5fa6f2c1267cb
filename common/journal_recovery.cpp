#include "common/file_io_internal.h"
#include "common/file_journal.h"
#include "common/file_patch.h"
#include "common/file_set.h"
#include "common/file_set_internal.h"

namespace kv {

using namespace fileio;

namespace {

// The one kind a journal of that name holds; none for a study's or a
// report's name until the journal is read, or a name of no kind.
std::optional<SetKind> OnlyKindNamed(const QString &journal)
{
    const QList<SetKind> kinds = KindsNamed(NameOf(journal));
    if (kinds.size() != 1)
        return std::nullopt;
    return kinds.first();
}

// The file a change in place of `kind` is made to, beside its journal.
QString PatchedFile(const QString &journal, SetKind kind)
{
    return FolderOf(journal) + QLatin1Char('/') + SetMemberNames(kind).first();
}

} // namespace

namespace fileio {

IoStatus Noted(IoStatus s, const QString &journal, bool existed)
{
    if (!existed && s.ok() && s.message.isEmpty())
        return s;
    JournalNote note{journal, OnlyKindNamed(journal),
                     s.ok() ? JournalNote::Outcome::CarriedOut : JournalNote::Outcome::Kept,
                     s.message};
    if (!s) {
        s.cause = IoCause::JournalStays;
        s.path = journal;
    }
    s.notes = {note};
    return s;
}

IoStatus RecoverHeldJournal(const QString &journal, JournalRead *read)
{
    const QList<SetKind> kinds = KindsNamed(NameOf(journal));
    if (kinds.isEmpty())
        return {};
    const bool existed = Exists(journal);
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
            IoCause::None, journal);
    if (FormOf(kinds.first()) == JournalForm::Patch)
        return RecoverPatch(journal, PatchedFile(journal, kinds.first()));
    return RecoverFileSet(journal);
}

} // namespace kv
