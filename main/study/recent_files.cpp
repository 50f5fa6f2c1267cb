#include "main/study/recent_files.h"

#include "common/paths.h"
#include "common/program_folder.h"
#include "common/quoted_text.h"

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
    if (IoStatus s = r.load(RecentFilesPath(), TextBytes::Utf8, kRecentFilesMaximum); !s)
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
    if (damaged)
        *damaged = !entries && entries.error() != IoError::Missing;
    return entries ? *entries : QStringList();
}

bool WriteRecentFiles(const QStringList &entries)
{
    QuotedTextWriter w(TextBytes::Utf8);
    for (const QString &e : entries) {
        w.text(e);
        w.endRecord();
    }
    return w.saveKept(RecentFilesPath());
}

void AddToRecentList(const QString &studyPath)
{
    const Result<QStringList> old = ReadEntries();
    if (!old && old.error() != IoError::Missing)
        return; // a list that cannot be read is left as it is, never replaced
    const QString key = studyPath.trimmed();
    QStringList rest;
    bool matched = false;
    for (const QString &e : old ? *old : QStringList()) {
        if (e == key)
            matched = true;
        else
            rest << e;
    }
    if (!matched)
        rest = rest.mid(0, kRecentFilesKept - 1);
    rest.prepend(studyPath);
    WriteRecentFiles(rest);
}

bool MoveRecentToTop(int row)
{
    QStringList l = ReadRecentFiles();
    if (row < 1 || row > l.size())
        return false;
    l.prepend(l.takeAt(row - 1));
    return WriteRecentFiles(l);
}

bool DeleteRecentEntry(int row)
{
    QStringList l = ReadRecentFiles();
    if (row < 1 || row > l.size())
        return false;
    l.removeAt(row - 1);
    return WriteRecentFiles(l);
}

void SplitRecentEntry(const QString &entry, QString &folder, QString &fileName)
{
    QString drive;
    S_FileData(entry.trimmed(), drive, folder, fileName);
    if (!folder.isEmpty())
        folder = SlashPath(folder);
}

} // namespace kv
