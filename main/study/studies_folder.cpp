#include "main/study/studies_folder.h"

#include "common/paths.h"
#include "common/program_folder.h"
#include "common/quoted_text.h"

#include <QDir>
#include <QFileInfo>

namespace kv {

QString StudiesSettingPath()
{
    return SlashPath(ProgramFolder()) + QStringLiteral("~veltra.fst");
}

QString DefaultStudiesFolder()
{
    return SlashPath(ProgramFolder()) + kStudiesSubfolder + QLatin1Char('/');
}

QString ReadStudiesFolderSetting()
{
    const QString v = ReadFirstQuotedValue(StudiesSettingPath()).trimmed();
    return v.isEmpty() ? QString() : SlashPath(v);
}

bool WriteStudiesFolderSetting(const QString &folder)
{
    QuotedTextWriter w;
    w.text(folder);
    w.endRecord();
    return w.save(StudiesSettingPath());
}

static bool usable(const QString &folder)
{
    const QFileInfo fi(folder);
    return !folder.isEmpty() && fi.isDir() && fi.isWritable();
}

StudiesFolder UsableStudiesFolder()
{
    StudiesFolder r;
    const QString set = ReadStudiesFolderSetting();
    if (usable(set)) {
        r.folder = set;
        return r;
    }
    r.fellBack = true;
    r.rejected = set;
    const QString def = DefaultStudiesFolder();
    if (!QFileInfo(def).isDir())
        QDir().mkpath(def);
    if (!usable(def))
        return r;
    WriteStudiesFolderSetting(def);
    r.folder = def;
    return r;
}

QString ChosenFolderFromText(const QString &text)
{
    const QString t = text.trimmed();
    if (QDir::isAbsolutePath(t))
        return SlashPath(t);
    return SlashPath(SlashPath(ProgramFolder()) + t);
}

// A folder of `parent` named `name` without regard to case, "" when none.
static QString existingNoCase(const QString &parent, const QString &name)
{
    const QStringList subs = QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &s : subs)
        if (s.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    return {};
}

bool MakeStudiesFolders(const QString &chosen)
{
    QString f = QDir::cleanPath(chosen);
    if (!QFileInfo(f).isDir()) {
        // One level at a time: a missing parent is a failure, as a name the
        // system refuses is.
        const QFileInfo fi(f);
        if (!QDir(fi.absolutePath()).exists() || !QDir(fi.absolutePath()).mkdir(fi.fileName()))
            return false;
    }
    // The sub-folders are found again in any letter case (studies copied from Windows).
    for (const QString &sub : {kStudiesSubfolder, kReportsSubfolder}) {
        const QString found = existingNoCase(f, sub);
        if (found.isEmpty() && !QDir(f).mkdir(sub))
            return false;
        f += QLatin1Char('/') + (found.isEmpty() ? sub : found);
    }
    return true;
}

} // namespace kv
