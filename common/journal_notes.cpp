/*
 * Merges and filters lists of journal notes and turns them into lines of text. A note with an
 * empty `why` stays in the lists but yields no line.
 */
#include "common/file_io.h"

#include <algorithm>

namespace kv {

// A repeat (same path, same outcome) is dropped, so the first one's `why` stands; the same path
// with another outcome is added.
void MergeNotes(QList<JournalNote> &notes, const QList<JournalNote> &more)
{
    for (const JournalNote &n : more) {
        const bool known = std::any_of(notes.begin(), notes.end(), [&](const JournalNote &o) {
            return o.path == n.path && o.outcome == n.outcome;
        });
        if (!known)
            notes.append(n);
    }
}

QStringList NotesLines(const QList<JournalNote> &notes)
{
    // What stays is told before what was done.
    QStringList kept, done;
    for (const JournalNote &n : notes)
        if (!n.why.isEmpty())
            (n.outcome == JournalNote::Outcome::CarriedOut ? done : kept) << n.why;
    return kept + done;
}

QString NotesText(const QList<JournalNote> &notes)
{
    return NotesLines(notes).join(QLatin1Char('\n'));
}

// Matches by path alone, unlike MergeNotes: a journal told as kept is left out even when its later
// note says carried out.
QList<JournalNote> UntoldNotes(const QList<JournalNote> &notes, const QList<JournalNote> &told)
{
    QList<JournalNote> out;
    for (const JournalNote &n : notes)
        if (std::none_of(told.begin(), told.end(),
                         [&](const JournalNote &t) { return t.path == n.path; }))
            out << n;
    return out;
}

bool HasNotesToTell(const QList<JournalNote> &notes)
{
    return std::any_of(notes.begin(), notes.end(),
                       [](const JournalNote &n) { return !n.why.isEmpty(); });
}

} // namespace kv
