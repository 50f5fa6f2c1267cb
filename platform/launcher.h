#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace kv {

// External programs are started with an argument list, never through a shell.
// A command text from the settings is split into program and arguments by
// whitespace (double quotes group); the program must be found on PATH or given as an
// existing path.

struct LaunchResult
{
    bool started = false;
    QString program; // what was looked for
    QString error;   // why it did not start ("" when started)
};

// Starts program + arguments detached.
LaunchResult LaunchProgram(const QString &command, const QStringList &extraArguments = {});
// The manual viewer with the manual file; the calculator.
LaunchResult OpenManual(const QString &manualPath);
// The same, with the viewer watched: when it started but then ends with a
// failure (a viewer such as xdg-open that finds no program for PDF files),
// `failed` is called later from the event loop with the reason. A viewer
// still open when the program ends stays open.
LaunchResult OpenManual(const QString &manualPath, std::function<void(const QString &why)> failed);
LaunchResult StartCalculator();

// The full path of a program on PATH (or an existing executable path), "" when
// not found.
QString FindProgram(const QString &program);

// Test hook: while set, launches are recorded and not started.
struct LaunchRecord
{
    QString program;
    QStringList arguments;
};
void SetLaunchRecorder(bool record);
QList<LaunchRecord> RecordedLaunches();

} // namespace kv
