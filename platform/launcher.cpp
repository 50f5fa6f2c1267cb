#include "platform/launcher.h"

#include "platform/settings.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace kv {

namespace {

bool &Recording()
{
    static bool on = false;
    return on;
}

QList<LaunchRecord> &Records()
{
    static QList<LaunchRecord> list;
    return list;
}

} // namespace

QString FindProgram(const QString &program)
{
    if (program.isEmpty())
        return QString();
    if (program.contains(u'/')) {
        const QFileInfo fi(program);
        return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

LaunchResult LaunchProgram(const QString &command, const QStringList &extraArguments)
{
    LaunchResult result;
    QStringList parts = QProcess::splitCommand(command);
    if (parts.isEmpty()) {
        result.error = QStringLiteral("no program is set");
        return result;
    }
    result.program = parts.takeFirst();
    parts += extraArguments;
    const QString found = FindProgram(result.program);
    if (found.isEmpty()) {
        result.error = QStringLiteral("program not found: ") + result.program;
        return result;
    }
    if (Recording()) {
        Records().append({found, parts});
        result.started = true;
        return result;
    }
    qint64 pid = 0;
    if (!QProcess::startDetached(found, parts, QString(), &pid)) {
        result.error = QStringLiteral("could not start ") + result.program;
        return result;
    }
    result.started = true;
    return result;
}

LaunchResult OpenManual(const QString &manualPath)
{
    return LaunchProgram(ManualViewerCommand(), {manualPath});
}

LaunchResult StartCalculator()
{
    return LaunchProgram(CalculatorCommand());
}

void SetLaunchRecorder(bool record)
{
    Recording() = record;
    Records().clear();
}

QList<LaunchRecord> RecordedLaunches()
{
    return Records();
}

} // namespace kv
