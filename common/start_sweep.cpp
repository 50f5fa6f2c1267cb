#include "common/start_sweep.h"

#include "common/paths.h"
#include "common/program_folder.h"

#include <QDir>
#include <QFileInfo>

namespace kv {

namespace {

// The sub-folder `name` of `parent` as it is spelt on disk (studies copied
// from Windows may spell it otherwise); "" when there is none.
QString SubFolder(const QString &parent, const QString &name)
{
    const QDir dir(parent);
    if (QFileInfo(dir.filePath(name)).isDir())
        return dir.filePath(name);
    const QStringList subs = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &s : subs)
        if (s.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(s);
    return {};
}

} // namespace

const QStringList &ProgramFolderJournalNames()
{
    static const QStringList names = {QStringLiteral("CALCSET.TMP"), QStringLiteral("OPENSET.TMP"),
                                      QStringLiteral("WALLS_INSUL.JNL"),
                                      QStringLiteral("DEFAULTS.KVSET")};
    return names;
}

IoStatus SweepProgramFolders()
{
    const QString program = ProgramFolder();
    IoStatus result = SweepFolder(program, ProgramFolderJournalNames());
    QString studies = GetFilesFolder();
    if (studies.isEmpty())
        studies = SubFolder(program, QStringLiteral("KVFiles"));
    if (!studies.isEmpty()) {
        // A relative setting is read as the main program reads it, from
        // the program folder, whatever folder a tool was started in.
        const QString clean = QDir::cleanPath(QDir(program).absoluteFilePath(studies));
        const QStringList folders = {clean, SubFolder(clean, QStringLiteral("ASCII"))};
        for (const QString &f : folders) {
            if (f.isEmpty() || QFileInfo(f) == QFileInfo(program))
                continue;
            if (IoStatus s = SweepFolder(f); !s && result)
                result = s;
        }
    }
    RemoveStaleScratchFolders();
    return result;
}

QString SweepFailureText(const QString &why)
{
    return QStringLiteral("!!  Files left by a stopped Program could NOT be cleared  !!\r") + why;
}

} // namespace kv
