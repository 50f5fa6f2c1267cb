#include "main/study/studies_folder.h"

#include "common/paths.h"
#include "common/program_folder.h"
#include "common/quoted_text.h"

#include <QDir>
#include <QFileInfo>

namespace kv {

QString DefaultStudiesFolder()
{
    return SlashPath(ProgramFolder()) + kStudiesSubfolder + QLatin1Char('/');
}

namespace {

// `folder` with every name on its way that does not exist as spelt replaced
// by the existing folder whose name differs only in letter case.
QString SpeltAsFound(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    QStringList parts = clean.split(QLatin1Char('/'));
    QString at = clean.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (QString &p : parts) {
        if (p.isEmpty())
            continue;
        if (!QFileInfo(at + p).isDir()) {
            const QStringList subs = QDir(at.isEmpty() ? QStringLiteral(".") : at)
                                         .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            for (const QString &s : subs)
                if (s.compare(p, Qt::CaseInsensitive) == 0) {
                    p = s;
                    break;
                }
        }
        at += p + QLatin1Char('/');
    }
    return folder.endsWith(QLatin1Char('/')) ? at : at.chopped(1);
}

} // namespace

QString ReadStudiesFolderSetting()
{
    const Result<QString> v = ReadFilesFolder();
    return v ? *v : QString();
}

IoStatus WriteStudiesFolderSetting(const QString &folder)
{
    QuotedTextWriter w(TextBytes::Utf8);
    w.text(SpeltAsFound(folder));
    w.endRecord();
    return w.saveKept(StudiesSettingPath());
}

QString StudiesFolderNotStoredText(const IoStatus &why)
{
    return QStringLiteral("!! The Folder for Saving Projects Files has NOT been STORED !!\r") +
           why.message;
}

static bool usable(const QString &folder)
{
    const QFileInfo fi(folder);
    return !folder.isEmpty() && fi.isDir() && fi.isWritable();
}

StudiesFolder UsableStudiesFolder()
{
    StudiesFolder r;
    const Result<QString> setting = ReadFilesFolder();
    const QString set = setting ? *setting : QString();
    if (usable(set)) {
        r.folder = set;
        return r;
    }
    r.fellBack = true;
    r.rejected = set;
    // The default folder is found again in any letter case.
    const QString def = SpeltAsFound(DefaultStudiesFolder());
    if (!QFileInfo(def).isDir())
        QDir().mkpath(def);
    if (!usable(def))
        return r;
    // A setting that is there but cannot be read is not replaced: it may
    // name the user's folder. The default serves meanwhile.
    if (setting || setting.error() == IoError::Missing)
        r.settingWrite = WriteStudiesFolderSetting(def);
    else
        r.rejected = StudiesSettingPath();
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

IoStatus MakeStudiesFolders(const QString &chosen)
{
    const auto notMade = [](const QString &folder, const QString &why) {
        return IoStatus::Fail(IoError::WriteFailed,
                              QStringLiteral("%1 cannot be made: %2").arg(folder, why),
                              IoCause::InputOutput, folder);
    };
    QString f = QDir::cleanPath(chosen);
    if (!QFileInfo(f).isDir()) {
        // One level at a time: a missing parent is a failure, as a name the
        // system refuses is.
        const QFileInfo fi(f);
        if (!QDir(fi.absolutePath()).exists())
            return notMade(f, QStringLiteral("the folder it is in is missing"));
        if (!QDir(fi.absolutePath()).mkdir(fi.fileName()))
            return notMade(f, QStringLiteral("the system refused it"));
    }
    // The sub-folders are found again in any letter case (studies copied from Windows).
    for (const QString &sub : {kStudiesSubfolder, kReportsSubfolder}) {
        const QString found = existingNoCase(f, sub);
        if (found.isEmpty() && !QDir(f).mkdir(sub))
            return notMade(f + QLatin1Char('/') + sub, QStringLiteral("the system refused it"));
        f += QLatin1Char('/') + (found.isEmpty() ? sub : found);
    }
    return {};
}

} // namespace kv
