// The statistics form against `kv-report stats` on the same studies, in the
// same run: a fresh process opens the statistics form on a calculated study
// and times it from its making to the table drawn, then each unit button
// from its click to the table drawn again; against it `kv-report stats`
// over a fresh copy of the same program folder, its whole process timed.
// The same process then opens the group sums form (to its list drawn) and
// clicks Select ALL (to the sums shown), against `kv-report sums`.
// Both are cold processes, as the user meets them: the form as the results
// form's button opens it the first time, the tool as it is started.
//
//   stats_form_bench [RUNS] [CHAMBERS ...]      (5 runs; 1000 5000 20000)
//
// It prints for each study size the medians of the form's opening and of
// kv-report, their ratio, and the median and the slowest of the unit
// changes; then the group sums' opening and Select ALL against kv-report.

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

// The child: the form opened on the program folder `folder`; prints the
// opening and the five unit changes in ms.
int runForm(const QString &folder)
{
    qputenv("KELVARA_HOME", QFile::encodeName(folder));
    kv::ResetProgramFolder();
    kv::ResetState();
    kv::State().SoundsOn = kv::kFalse;
    kv::SetMsgBoxHandler([](const kv::ShownMessage &m) -> int {
        Fail(QStringLiteral("unexpected message: %1").arg(m.prompt));
    });
    Painted painted;
    QElapsedTimer clock;
    clock.start();
    kv::FrmKelvaraStats form;
    form.fpSpread1->viewport()->installEventFilter(&painted);
    form.resize(1280, 800);
    form.show();
    waitForPaint(painted);
    const double open = Ms(clock);
    if (form.fpSpread1->rowCount() < 1)
        Fail(QStringLiteral("the statistics show no chamber"));
    std::printf("%.3f", open);
    for (QPushButton *b : {form.CmdKW, form.CmdKCALH, form.CmdRT, form.CmdBTUH, form.CmdWATTS}) {
        painted.seen = false;
        clock.restart();
        b->click();
        form.fpSpread1->viewport()->update();
        waitForPaint(painted);
        std::printf(" %.3f", Ms(clock));
    }
    form.done(0);

    Painted listed;
    clock.restart();
    kv::FrmSum sums;
    sums.LstSum->viewport()->installEventFilter(&listed);
    sums.resize(1280, 800);
    sums.show();
    waitForPaint(listed);
    std::printf(" %.3f", Ms(clock));
    clock.restart();
    sums.CmdALL->click();
    QApplication::processEvents();
    std::printf(" %.3f\n", Ms(clock));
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
    if (argc == 3 && QByteArray(argv[1]) == "--form") {
        QApplication app(argc, argv);
        return runForm(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    int runs = 5;
    const std::vector<int> sizes = RunsAndSizes(app.arguments(), runs);

    for (const int n : sizes) {
        QTemporaryDir work;
        const QString study = work.filePath(QStringLiteral("study"));
        MakeStudy(QStringLiteral(KV_BIN_DIR), study, n);
        // The loads the statistics show are those of a calculation.
        TimeProcess(QStringLiteral(KV_CALC_PROGRAM), {study});
        std::vector<double> form, report, units, sumsOpen, sumsAll, sumsReport;
        for (int r = 0; r < runs; ++r) {
            const QString g = work.filePath(QStringLiteral("form%1").arg(r));
            const QString c = work.filePath(QStringLiteral("report%1").arg(r));
            CopyFolder(study, g);
            CopyFolder(study, c);
            QByteArray out;
            TimeProcess(QCoreApplication::applicationFilePath(), {QStringLiteral("--form"), g},
                        &out);
            const QList<QByteArray> figures = out.trimmed().split(' ');
            if (figures.size() != 8)
                Fail(QStringLiteral("the form gave no figures: %1").arg(QString::fromUtf8(out)));
            form.push_back(figures[0].toDouble());
            for (int u = 1; u < 6; ++u)
                units.push_back(figures[u].toDouble());
            sumsOpen.push_back(figures[6].toDouble());
            sumsAll.push_back(figures[7].toDouble());
            sumsReport.push_back(TimeProcess(
                QStringLiteral(KV_REPORT_PROGRAM),
                {c, QStringLiteral("sums"), work.filePath(QStringLiteral("sums%1.xlsx").arg(r))}));
            report.push_back(TimeProcess(QStringLiteral(KV_REPORT_PROGRAM),
                                         {c, QStringLiteral("stats"),
                                          work.filePath(QStringLiteral("stats%1.xlsx").arg(r))}));
            QDir(g).removeRecursively();
            QDir(c).removeRecursively();
        }
        const double fm = Median(form), rm = Median(report);
        std::printf("%d chambers, %d runs: the statistics form opens in %.1f ms, kv-report stats "
                    "%.1f ms (medians), ratio %.2f; a unit change %.1f ms (median), %.1f ms at "
                    "most\n",
                    n, runs, fm, rm, fm / rm, Median(units),
                    *std::max_element(units.begin(), units.end()));
        const double so = Median(sumsOpen), sr = Median(sumsReport);
        std::printf("  the group sums open in %.1f ms, Select ALL %.1f ms, kv-report sums %.1f ms "
                    "(medians), ratio of the opening %.2f\n",
                    so, Median(sumsAll), sr, so / sr);
        std::fflush(stdout);
    }
    return 0;
}
