#pragma once

// What the benchmarks that time a form in a fresh process against a tool's
// whole process share: the study they run on, its copies, the timing of a
// process and the reading of their command line.

#include "tests/calc/generated_study.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace kv::bench {

// The name of the benchmark in its messages.
inline const char *&BenchName()
{
    static const char *name = "bench";
    return name;
}

[[noreturn]] inline void Fail(const QString &why)
{
    std::fprintf(stderr, "%s: %s\n", BenchName(), qPrintable(why));
    std::exit(1);
}

// Offscreen unless a platform is named; only Qt's critical and fatal
// remarks are printed (those on windows and sound are no part of a figure).
inline void PrepareQt()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
}

// The files of a program folder, as shipped: its data copied, its programs
// and modules (the sound module among them), which nothing writes, linked
// where they can be (the main program is tens of MB) and else copied with
// their modes.
inline void CopyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QFileInfo &f : QDir(from).entryInfoList(QDir::Files)) {
        const QString target = to + QLatin1Char('/') + f.fileName();
        if (f.isExecutable() && ::link(QFile::encodeName(f.absoluteFilePath()).constData(),
                                       QFile::encodeName(target).constData()) == 0)
            continue;
        if (!QFile::copy(f.absoluteFilePath(), target))
            Fail(QStringLiteral("cannot copy %1").arg(f.fileName()));
    }
}

// The program folder `bin` as shipped with a generated study of `chambers`
// over it (its own catalogues, tables and defaults) in `folder`.
inline void MakeStudy(const QString &bin, const QString &folder, int chambers)
{
    CopyFolder(bin, folder);
    kv::calctest::WriteGeneratedStudy(folder, chambers);
}

// The machine's load (the last minute's, /proc/loadavg), given with each
// figure: the machines the benchmarks run on are shared.
inline double Load()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readLine().split(' ').value(0).toDouble() : -1;
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double Ms(const QElapsedTimer &clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// The whole process of `program`, in ms, its start and end included; `p`
// holds it once it has ended (within ten minutes, or not at all).
inline double RunTimed(QProcess &p, const QString &program, const QStringList &args)
{
    ::sync();
    QElapsedTimer clock;
    clock.start();
    p.start(program, args);
    const bool ended = p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit;
    const double t = Ms(clock);
    return ended ? t : -1;
}

// A process of ours, in ms, its start and end included; its output in
// `out` when given. One that fails ends the benchmark.
inline double TimeProcess(const QString &program, const QStringList &args,
                          QByteArray *out = nullptr)
{
    QProcess p;
    const double t = RunTimed(p, program, args);
    if (t < 0 || p.exitCode() != 0)
        Fail(QStringLiteral("%1 failed: %2")
                 .arg(program, QString::fromLocal8Bit(p.readAllStandardError())));
    if (out)
        *out = p.readAllStandardOutput();
    return t;
}

// A process of ours, in ms from its launch to its end as the parent sees it,
// launched as lean as a process can be (posix_spawn: the caller's memory is
// not copied, which a fork of a large program such as a benchmark holding a
// Qt application costs) with its output to /dev/null. One that fails ends
// the benchmark.
// What a process cost: its wall time and its processor time (user and
// system, of it and of every child it waited for), in ms.
struct ProcessCost
{
    double wallMs = 0;
    double cpuMs = 0;
};

inline ProcessCost TimeSpawnedCost(const QString &program, const QStringList &args)
{
    std::vector<QByteArray> bytes{QFile::encodeName(program)};
    for (const QString &a : args)
        bytes.push_back(QFile::encodeName(a));
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ::sync();
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    const int started = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    int status = 0;
    struct rusage usage = {};
    const bool ended = started == 0 && ::wait4(pid, &status, 0, &usage) == pid;
    const double t = Ms(clock);
    posix_spawn_file_actions_destroy(&actions);
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail(QStringLiteral("%1 failed").arg(program));
    const auto ms = [](const timeval &v) { return 1000.0 * v.tv_sec + v.tv_usec / 1000.0; };
    return {t, ms(usage.ru_utime) + ms(usage.ru_stime)};
}

inline double TimeSpawned(const QString &program, const QStringList &args)
{
    return TimeSpawnedCost(program, args).wallMs;
}

// A program's start alone, in ms: its whole process over no argument, which
// it refuses at once with its usage.
inline double TimeProcessRefused(const QString &program)
{
    QProcess p;
    const double t = RunTimed(p, program, {});
    if (t < 0 || p.exitCode() == 0)
        Fail(QStringLiteral("%1 took no argument as a command").arg(program));
    return t;
}

// A process of ours from its launch to the first line it prints, in ms:
// that line in `first`, what follows it (to the process's end) in `rest`.
// One that fails ends the benchmark.
inline double TimeProcessToLine(const QString &program, const QStringList &args, QByteArray &first,
                                QByteArray *rest = nullptr)
{
    ::sync();
    QElapsedTimer clock;
    clock.start();
    QProcess p;
    p.start(program, args);
    double t = -1;
    while (t < 0) {
        if (p.canReadLine()) {
            t = Ms(clock);
            first = p.readLine().trimmed();
        } else if (!p.waitForReadyRead(600000)) {
            break;
        }
    }
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 ||
        t < 0)
        Fail(QStringLiteral("%1 failed: %2")
                 .arg(program, QString::fromLocal8Bit(p.readAllStandardError())));
    if (rest)
        *rest = p.readAllStandardOutput();
    return t;
}

// Processor time in ms (user and system) from a getrusage.
inline double CpuMs(int who)
{
    struct rusage usage = {};
    if (::getrusage(who, &usage) != 0)
        Fail(QStringLiteral("getrusage failed"));
    return 1000.0 * static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// The processor time this process has spent so far, every thread of it.
inline double OwnCpuMs()
{
    return CpuMs(RUSAGE_SELF);
}

// As TimeProcess, with the processor time the process spent (and every
// child it waited for): what this process's ended and waited-for children
// spent grew by while it ran, so no other child may end meanwhile.
inline ProcessCost TimeProcessCost(const QString &program, const QStringList &args,
                                   QByteArray *out = nullptr)
{
    const double before = CpuMs(RUSAGE_CHILDREN);
    const double wall = TimeProcess(program, args, out);
    return {wall, CpuMs(RUSAGE_CHILDREN) - before};
}

// As TimeProcessRefused (a program's start alone), with its processor time
// as TimeProcessCost has it.
inline ProcessCost TimeProcessRefusedCost(const QString &program)
{
    const double before = CpuMs(RUSAGE_CHILDREN);
    const double wall = TimeProcessRefused(program);
    return {wall, CpuMs(RUSAGE_CHILDREN) - before};
}

// The costs of a process's runs, by both clocks, and their medians.
struct CostRuns
{
    std::vector<double> wallMs, cpuMs;

    void add(const ProcessCost &cost)
    {
        wallMs.push_back(cost.wallMs);
        cpuMs.push_back(cost.cpuMs);
    }
    ProcessCost median() const { return {Median(wallMs), Median(cpuMs)}; }
};

// "[RUNS] [CHAMBERS ...]": the runs (`runs` unless given) and the study
// sizes (1,000, 5,000 and 20,000 unless given).
inline std::vector<int> RunsAndSizes(const QStringList &args, int &runs)
{
    std::vector<int> sizes;
    for (int i = 1; i < args.size(); ++i) {
        bool ok = false;
        const int v = args[i].toInt(&ok);
        if (!ok || v < 1 || v > 32767)
            Fail(QStringLiteral("usage: %1 [RUNS] [CHAMBERS ...]")
                     .arg(QString::fromLatin1(BenchName())));
        if (i == 1)
            runs = v;
        else
            sizes.push_back(v);
    }
    if (sizes.empty())
        sizes = {1000, 5000, 20000};
    return sizes;
}

} // namespace kv::bench
