/*
 * Turns a command text into a running external program. Launches go through PrepareLaunch, which
 * either hands back a program and its arguments to start or settles the result itself, on an error
 * or while recording. The caller then starts the process detached or, for the watched manual
 * viewer, through a QProcess that reports how it ended. The recording flag and list are shared by
 * the whole process.
 */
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
    // A name with a slash is taken as a path and PATH is not searched: "tools/calc" is looked for
    // from the current folder.
    if (program.contains(u'/')) {
        const QFileInfo fi(program);
        return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

namespace {

// Splits the command, finds its program and, while launches are recorded,
// records it. True when the caller is to start `found` with `parts`;
// otherwise `result` says how it ended.
bool PrepareLaunch(const QString &command, const QStringList &extraArguments, LaunchResult &result,
                   QString &found, QStringList &parts)
{
    parts = QProcess::splitCommand(command);
    // A blank command gives an empty list, and takeFirst below needs at least one entry.
    if (parts.isEmpty()) {
        result.error = QStringLiteral("no program is set");
        return false;
    }
    result.program = parts.takeFirst();
    parts += extraArguments;
    found = FindProgram(result.program);
    if (found.isEmpty()) {
        result.error = QStringLiteral("program not found: ") + result.program;
        return false;
    }
    // Tested after the lookup, so a program that is not found fails under the recorder too.
    // `started` is set though nothing runs, and false keeps the caller from starting it.
    if (Recording()) {
        Records().append({found, parts});
        result.started = true;
        return false;
    }
    return true;
}

} // namespace

LaunchResult LaunchProgram(const QString &command, const QStringList &extraArguments)
{
    LaunchResult result;
    QString found;
    QStringList parts;
    if (!PrepareLaunch(command, extraArguments, result, found, parts))
        return result;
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

LaunchResult OpenManual(const QString &manualPath, std::function<void(const QString &why)> failed)
{
    LaunchResult result;
    QString found;
    QStringList parts;
    if (!PrepareLaunch(ManualViewerCommand(), {manualPath}, result, found, parts))
        return result;
    // Owned by nobody: deleted when the viewer ends, and never destroyed
    // (which would kill the viewer) when the program ends before it.
    auto *viewer = new QProcess;
    // Forwarded channels leave no pipes between the two programs, so the viewer can outlive this
    // one without losing its output.
    viewer->setProcessChannelMode(QProcess::ForwardedChannels);
    viewer->setInputChannelMode(QProcess::ForwardedInputChannel);
    QObject::connect(viewer, &QProcess::finished, viewer,
                     [viewer, failed](int code, QProcess::ExitStatus status) {
                         // Deleted later because the viewer is still emitting this signal.
                         viewer->deleteLater();
                         if (!failed)
                             return;
                         if (status != QProcess::NormalExit)
                             failed(QStringLiteral("the viewer stopped"));
                         else if (code != 0)
                             failed(QStringLiteral("the viewer ended with code %1").arg(code));
                     });
    viewer->start(found, parts);
    if (!viewer->waitForStarted()) {
        result.error = QStringLiteral("could not start ") + result.program;
        // A process that failed to start never emits finished, so the handler above would not free
        // it.
        delete viewer;
        return result;
    }
    result.started = true;
    return result;
}

LaunchResult StartCalculator()
{
    return LaunchProgram(CalculatorCommand());
}

void SetLaunchRecorder(bool record)
{
    Recording() = record;
    // Cleared on switching off too: read RecordedLaunches first.
    Records().clear();
}

QList<LaunchRecord> RecordedLaunches()
{
    return Records();
}

} // namespace kv
