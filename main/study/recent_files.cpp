#include "main/study/recent_files.h"

#include "common/paths.h"
#include "common/program_folder.h"
#include "common/quoted_text.h"

#include <QFile>
#include <QFileInfo>

namespace kv {

QString RecentFilesPath()
{
    return SlashPath(ProgramFolder()) + QStringLiteral("RecentFiles.txt");
}

QStringList ReadRecentFiles(bool *damaged)
{
    if (damaged)
        *damaged = false;
    QStringList out;
    QuotedTextReader r;
    if (!r.open(RecentFilesPath())) {
        if (damaged)
            *damaged = QFileInfo::exists(RecentFilesPath());
        return out;
    }
    while (!r.atEnd()) {
        const QString v = r.readText().trimmed();
        if (!r.ok()) {
            if (damaged)
                *damaged = true;
            break;
        }
        if (!v.isEmpty())
            out << v;
    }
    return out;
}

bool WriteRecentFiles(const QStringList &entries)
{
    QuotedTextWriter w;
    for (const QString &e : entries) {
        w.text(e);
        w.endRecord();
    }
    return w.save(RecentFilesPath());
}

void AddToRecentList(const QString &studyPath)
{
    if (!QFileInfo::exists(RecentFilesPath())) {
        WriteRecentFiles({studyPath});
        return;
    }
    bool damaged = false;
    const QStringList old = ReadRecentFiles(&damaged);
    if (damaged) {
        QFile::remove(RecentFilesPath());
        WriteRecentFiles({studyPath});
        return;
    }
    const QString key = studyPath.trimmed();
    QStringList rest;
    bool matched = false;
    for (const QString &e : old) {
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
