/*
 * Keeps the list of recent studies in a text file and holds no copy in memory. Each change reads
 * the whole list through ReadEntries, edits it and writes it back with WriteRecentFiles, so a
 * failed read stops the change before anything is written. Adding accepts a missing file as an
 * empty list; moving and deleting return its error.
 */
#include "main/study/recent_files.h"

#include "common/paths.h"
#include "common/program_folder.h"
#include "common/quoted_text.h"

#include <functional>

namespace kv {

QString RecentFilesPath()
{
    return SlashPath(ProgramFolder()) + QStringLiteral("RecentFiles.txt");
}

namespace {

// The entries of the list, or why it cannot be read.
Result<QStringList> ReadEntries()
{
    QuotedTextReader r;
    if (IoStatus s = r.load(RecentFilesPath(), TextBytes::Utf8, ReadKind::RecentFiles); !s)
        return Result<QStringList>::Fail(s);
    QStringList out;
    while (!r.atEnd()) {
        const QString v = r.readText().trimmed();
        if (!r.ok())
            break;
        if (!v.isEmpty())
            out << v;
    }
    return Result<QStringList>::Of(out);
}

} // namespace

QStringList ReadRecentFiles(bool *damaged)
{
    const Result<QStringList> entries = ReadEntries();
    // A missing file is not damage: it gives an empty list and sets this to false.
    if (damaged)
        *damaged = !entries && entries.error() != IoError::Missing;
    return entries ? *entries : QStringList();
}

IoStatus WriteRecentFiles(const QStringList &entries)
{
    QuotedTextWriter w(TextBytes::Utf8);
    for (const QString &e : entries) {
        w.text(e);
        w.endRecord();
    }
    return w.saveKept(RecentFilesPath());
}

IoStatus AddToRecentList(const QString &studyPath)
{
    const Result<QStringList> old = ReadEntries();
    if (!old && old.error() != IoError::Missing)
        return old.status; // a list that cannot be read is left as it is, never replaced
    // ReadEntries trims what it reads, so the path is trimmed for the comparison or one with outer
    // spaces would never match.
    const QString key = studyPath.trimmed();
    QStringList rest;
    bool matched = false;
    for (const QString &e : old ? *old : QStringList()) {
        if (e == key)
            matched = true;
        else
            rest << e;
    }
    // With 26 entries, a new path keeps the first 25 and becomes the 26th. A listed path skips the
    // cut, so a list of 30 stays at 30.
    if (!matched)
        rest = rest.mid(0, kRecentFilesKept - 1);
    rest.prepend(studyPath);
    return WriteRecentFiles(rest);
}

namespace {

// The list with entry `row` changed by `change`, written back.
IoStatus ChangeEntry(int row, const std::function<void(QStringList &, int)> &change)
{
    const Result<QStringList> read = ReadEntries();
    if (!read)
        return read.status;
    QStringList l = *read;
    // Checked before the change, since takeAt and removeAt need a valid index. Rows count the
    // entries left after empty ones are skipped, not the records in the file.
    if (row < 1 || row > l.size())
        return IoStatus::Fail(IoError::Short,
                              QStringLiteral("%1 has no entry %2").arg(RecentFilesPath()).arg(row),
                              IoCause::Absent, RecentFilesPath());
    change(l, row - 1);
    return WriteRecentFiles(l);
}

} // namespace

IoStatus MoveRecentToTop(int row)
{
    // Row 3 of A, B, C gives C, A, B.
    return ChangeEntry(row, [](QStringList &l, int at) { l.prepend(l.takeAt(at)); });
}

IoStatus DeleteRecentEntry(int row)
{
    return ChangeEntry(row, [](QStringList &l, int at) { l.removeAt(at); });
}

QString RecentListNotChangedText(const IoStatus &why)
{
    return QStringLiteral("!! The List of Recent Files has NOT been CHANGED !!\r") + why.message;
}

void SplitRecentEntry(const QString &entry, QString &folder, QString &fileName)
{
    QString drive;
    S_FileData(entry.trimmed(), drive, folder, fileName);
    // An entry without a folder keeps an empty one; the drive is not passed on.
    if (!folder.isEmpty())
        folder = SlashPath(folder);
}

} // namespace kv
