// The statistics form against `kv-report stats` on the same studies, in the
// same run, both timed the same way: as whole processes from their launch.
// A fresh process opens the statistics form on a calculated study and says
// so once its table is drawn; its time is from its launch to that word, so
// that the process's start, the application's making and the form's opening
// are in it as kv-report's start and work are in kv-report's whole process
// (launch to end) over a fresh copy of the same program folder. The form's
// process then clicks each unit button and times it from its click to the
// table drawn again (in process: kv-report has no such step). In the same
// way a fresh process opens the group sums form (launch to its list drawn)
// and clicks Select ALL (to the sums shown), against `kv-report sums`.
// Each is timed by the wall clock and by the processor time (user and
// system, every thread): the form's process says, on the line that tells
// its table drawn, what its own rusage holds at that moment; kv-report's is
// its rusage once waited for; a click's is the form's process's rusage
// before and after it.
//
//   stats_form_bench [RUNS] [CHAMBERS ...]      (5 runs; 1000 5000 20000)
//
// It prints first what it leaves out of the forms as a user meets them in
// the running program, and what it adds. Then for each study size the medians of the form's process
// to its table drawn and of kv-report, their ratio, and the median and the slowest of the unit
// changes; then the group sums' opening and Select ALL against kv-report: each by the wall clock
// with the processor time's beside it.

#include "common/program_folder.h"
#include "main/state/program_state.h"
#include "main/stats/forms/frm_kelvara_stats.h"
#include "main/stats/forms/frm_sum.h"
#include "main/stats/stats_files.h"
#include "platform/msgbox.h"
#include "platform/spread_grid.h"

#include "bench/process_bench.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unistd.h>

using namespace kv::bench;

namespace {

// Notes a paint of the table.
class Painted : public QObject
{
public:
    bool seen = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            seen = true;
        return QObject::eventFilter(watched, event);
    }
};

void waitForPaint(Painted &painted)
{
    while (!painted.seen)
        QApplication::processEvents();
}

void prepareChild(const QString &folder)
{
    qputenv("KELVARA_HOME", QFile::encodeName(folder));
    kv::ResetProgramFolder();
    kv::ResetState();
    kv::State().SoundsOn = kv::kFalse;
    kv::SetMsgBoxHandler([](const kv::ShownMessage &m) -> int {
        Fail(QStringLiteral("unexpected message: %1").arg(m.prompt));
    });
}

// Tells the parent, which holds the clock, that the form is drawn, with the
// processor time the process has spent until then (every thread, in ms).
void sayDrawn()
{
    std::printf("drawn %.3f\n", OwnCpuMs());
    std::fflush(stdout);
}

// The parent's reading of the child's first line: the processor time it
// says it spent to the form drawn.
double drawnCpu(const QByteArray &line, const char *form)
{
    const QList<QByteArray> words = line.split(' ');
    bool ok = false;
    const double cpu = words.size() == 2 ? words[1].toDouble(&ok) : 0;
    if (words.value(0) != "drawn" || !ok)
        Fail(QStringLiteral("%1 said no drawing: %2")
                 .arg(QLatin1String(form), QString::fromUtf8(line)));
    return cpu;
}

// The child: the statistics form opened on the program folder `folder`;
// says when its table is drawn, then prints the five unit changes in ms,
// each as the wall clock and the processor time of the process.
int runStatsForm(const QString &folder)
{
    prepareChild(folder);
    Painted painted;
    kv::FrmKelvaraStats form;
    form.fpSpread1->viewport()->installEventFilter(&painted);
    form.resize(1280, 800);
    form.show();
    waitForPaint(painted);
    sayDrawn();
    if (form.fpSpread1->rowCount() < 1)
        Fail(QStringLiteral("the statistics show no chamber"));
    QElapsedTimer clock;
    for (QPushButton *b : {form.CmdKW, form.CmdKCALH, form.CmdRT, form.CmdBTUH, form.CmdWATTS}) {
        painted.seen = false;
        const double cpu = OwnCpuMs();
        clock.start();
        b->click();
        form.fpSpread1->viewport()->update();
        waitForPaint(painted);
        const double wall = Ms(clock);
        std::printf(" %.3f %.3f", wall, OwnCpuMs() - cpu);
    }
    std::printf("\n");
    form.done(0);
    return 0;
}

// The child: the group sums form opened on `folder`; says when its list is
// drawn, then prints Select ALL in ms, by the wall clock and the processor.
int runSumsForm(const QString &folder)
{
    prepareChild(folder);
    Painted listed;
    kv::FrmSum sums;
    sums.LstSum->viewport()->installEventFilter(&listed);
    sums.resize(1280, 800);
    sums.show();
    waitForPaint(listed);
    sayDrawn();
    const double cpu = OwnCpuMs();
    QElapsedTimer clock;
    clock.start();
    sums.CmdALL->click();
    QApplication::processEvents();
    const double wall = Ms(clock);
    std::printf("%.3f %.3f\n", wall, OwnCpuMs() - cpu);
    if (sums.Txt91->text().isEmpty())
        Fail(QStringLiteral("the group sums show no sum"));
    sums.done(0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    kv::bench::BenchName() = "stats_form_bench";
    kv::bench::PrepareQt();
    if (argc == 3 && (QByteArray(argv[1]) == "--form" || QByteArray(argv[1]) == "--sums")) {
        QApplication app(argc, argv);
        const QString folder = QString::fromLocal8Bit(argv[2]);
        return QByteArray(argv[1]) == "--form" ? runStatsForm(folder) : runSumsForm(folder);
    }
    QCoreApplication app(argc, argv);
    int runs = 5;
    const std::vector<int> sizes = RunsAndSizes(app.arguments(), runs);
    std::printf("The forms each in a fresh process of their own, on Qt's offscreen platform, "
                "opened by their own code: left out are the running Kelvara's menu, main window "
                "and drawing cache (its start installs it) and an X server's drawing; in, and "
                "not paid by a user who opens the form from the running program, are the "
                "process's start, its application and its fonts\n");
    std::fflush(stdout);

    for (const int n : sizes) {
        QTemporaryDir work;
        const QString study = work.filePath(QStringLiteral("study"));
        MakeStudy(QStringLiteral(KV_BIN_DIR), study, n);
        // The loads the statistics show are those of a calculation.
        TimeProcess(QStringLiteral(KV_CALC_PROGRAM), {study});
        CostRuns form, report, units, sumsOpen, sumsAll, sumsReport;
        const double loadBefore = Load();
        for (int r = 0; r < runs; ++r) {
            const QString g = work.filePath(QStringLiteral("form%1").arg(r));
            const QString c = work.filePath(QStringLiteral("report%1").arg(r));
            CopyFolder(study, g);
            CopyFolder(study, c);
            QByteArray drawn, out;
            const double formWall = TimeProcessToLine(QCoreApplication::applicationFilePath(),
                                                      {QStringLiteral("--form"), g}, drawn, &out);
            form.add({formWall, drawnCpu(drawn, "the statistics form")});
            const QList<QByteArray> figures = out.simplified().split(' ');
            if (figures.size() != 10)
                Fail(QStringLiteral("the form gave no figures: %1").arg(QString::fromUtf8(out)));
            for (int i = 0; i < figures.size(); i += 2)
                units.add({figures[i].toDouble(), figures[i + 1].toDouble()});
            const double sumsWall = TimeProcessToLine(QCoreApplication::applicationFilePath(),
                                                      {QStringLiteral("--sums"), g}, drawn, &out);
            sumsOpen.add({sumsWall, drawnCpu(drawn, "the group sums")});
            const QList<QByteArray> all = out.simplified().split(' ');
            if (all.size() != 2)
                Fail(QStringLiteral("the group sums gave no figures: %1")
                         .arg(QString::fromUtf8(out)));
            sumsAll.add({all[0].toDouble(), all[1].toDouble()});
            sumsReport.add(TimeProcessCost(
                QStringLiteral(KV_REPORT_PROGRAM),
                {c, QStringLiteral("sums"), work.filePath(QStringLiteral("sums%1.xlsx").arg(r))}));
            report.add(TimeProcessCost(QStringLiteral(KV_REPORT_PROGRAM),
                                       {c, QStringLiteral("stats"),
                                        work.filePath(QStringLiteral("stats%1.xlsx").arg(r))}));
            QDir(g).removeRecursively();
            QDir(c).removeRecursively();
        }
        const ProcessCost f = form.median(), k = report.median(), u = units.median();
        std::printf("%d chambers, %d runs (load %.1f to %.1f), whole processes from launch: the "
                    "statistics form "
                    "drawn in %.1f ms (processor %.1f), kv-report stats done in %.1f ms (processor "
                    "%.1f), medians, ratio %.2f (processor %.2f); a "
                    "unit change %.1f ms (median, click to drawn; processor %.1f), %.1f ms at most "
                    "(processor %.1f)\n",
                    n, runs, loadBefore, Load(), f.wallMs, f.cpuMs, k.wallMs, k.cpuMs,
                    f.wallMs / k.wallMs, f.cpuMs / k.cpuMs, u.wallMs, u.cpuMs,
                    *std::max_element(units.wallMs.begin(), units.wallMs.end()),
                    *std::max_element(units.cpuMs.begin(), units.cpuMs.end()));
        const ProcessCost so = sumsOpen.median(), sa = sumsAll.median(), sr = sumsReport.median();
        std::printf("  the group sums drawn in %.1f ms from launch (processor %.1f), Select ALL "
                    "%.1f ms (processor %.1f), kv-report sums %.1f ms (processor %.1f), medians, "
                    "ratio of the opening %.2f (processor %.2f)\n",
                    so.wallMs, so.cpuMs, sa.wallMs, sa.cpuMs, sr.wallMs, sr.cpuMs,
                    so.wallMs / sr.wallMs, so.cpuMs / sr.cpuMs);
        std::fflush(stdout);
    }
    return 0;
}
