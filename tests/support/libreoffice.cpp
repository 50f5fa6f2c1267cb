#include "tests/support/libreoffice.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace kv::test {

QString LibreOfficeProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

QString ConvertWithLibreOffice(const QString &soffice, const QStringList &files,
                               const QString &format, const QString &outDir)
{
    QTemporaryDir profile;
    if (!profile.isValid())
        return QStringLiteral("no folder for the LibreOffice profile: ") + profile.errorString();
    QProcess p;
    p.setWorkingDirectory(outDir);
    QStringList args = {QStringLiteral("-env:UserInstallation=file://") + profile.path(),
                        QStringLiteral("--headless"),
                        QStringLiteral("--norestore"),
                        QStringLiteral("--convert-to"),
                        format,
                        QStringLiteral("--outdir"),
                        outDir};
    args += files;
    p.start(soffice, args);
    // A first start makes the profile; each file takes a few seconds more,
    // and many times that on a busy machine: the run's timeout is the only
    // bound, so that a slow conversion is never taken for a failed one.
    if (!p.waitForFinished(-1)) {
        p.kill();
        p.waitForFinished(-1);
        return QStringLiteral("soffice did not finish");
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("soffice ended with %1: %2")
            .arg(p.exitCode())
            .arg(QString::fromLocal8Bit(p.readAllStandardError()));
    return {};
}

} // namespace kv::test
