/*
 * Answers questions about the Windows version on a system that may not be Windows. Two functions
 * map given version numbers to a level or a name, while the other two ask QSysInfo about the
 * running system. GetWindowsVersion also sets the shared platform state, to the level
 * OsVersionLevelFor gives unlisted versions.
 */
#include "platform/windows_version.h"

#include "platform/platform_state.h"

#include <QStringList>
#include <QSysInfo>

namespace kv {

int OsVersionLevelFor(int major)
{
    switch (major) {
    case 4:
        return 0;
    case 5:
        return -1;
    case 6:
        return -2;
    default:
        return -3;
    }
}

QString WindowsVersionNameFor(int major, int minor, int platformId)
{
    switch (major) {
    // platformId 2 picks the NT name; from major 5 on it is not looked at.
    case 3:
        return platformId == 2 ? QStringLiteral("Windows NT 3.x") : QStringLiteral("Windows 3.x");
    case 4:
        if (platformId == 2)
            return QStringLiteral("Windows NT 4.0");
        return minor == 0 ? QStringLiteral("Windows 95") : QStringLiteral("Windows 98");
    case 5:
        if (minor == 0)
            return QStringLiteral("Windows 2000");
        if (minor == 1)
            return QStringLiteral("Windows XP");
        return QString();
    default:
        return QStringLiteral("Unknown Windows Version");
    }
}

void GetWindowsVersion(QString &major, QString &minor)
{
    // The kernel's version; no Windows version applies, so the printer code
    // always takes its own way.
    const QStringList parts = QSysInfo::kernelVersion().split(u'.');
    bool ok = false;
    const int ma = parts.value(0).toInt(&ok);
    major = ok ? QString::number(ma) : QStringLiteral("0");
    QString mi = parts.value(1);
    int digits = 0;
    // Only leading digits count: "10-rc1" gives 10, and a missing or non-numeric part gives "0".
    while (digits < mi.size() && mi[digits].isDigit())
        ++digits;
    minor = digits > 0 ? QString::number(mi.left(digits).toInt()) : QStringLiteral("0");
    Platform().OsVersionLevel = -3;
    Platform().OsIsVersion4 = 0;
}

QString WindowsVersionName()
{
    const QString name = QSysInfo::prettyProductName().trimmed();
    // Other spellings of an unknown system are brought to one text.
    if (name.isEmpty() || name.startsWith(QLatin1String("Unknown"), Qt::CaseInsensitive))
        return QStringLiteral("Unknown Windows Version");
    return name;
}

} // namespace kv
