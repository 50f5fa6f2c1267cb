/*
 * Collects one program's pictures from the size folders of the built-in resources into a single
 * QIcon; a name found in none gives a null icon.
 */
#include "data/icons/program_icon.h"

#include <QDir>
#include <QFile>

namespace kv {

QIcon ProgramIcon(const QString &name)
{
    QIcon icon;
    // ":/icons/<size>x<size>/apps/<name>.png", as in the icon theme.
    const QDir sizes(QStringLiteral(":/icons"));
    for (const QString &size : sizes.entryList(QDir::Dirs)) {
        const QString file =
            sizes.filePath(size) + QStringLiteral("/apps/") + name + QStringLiteral(".png");
        if (QFile::exists(file))
            icon.addFile(file);
    }
    return icon;
}

} // namespace kv
