// Calculate in the main window against kv-calc on the same studies, in the
// same run, both as the user meets them, in a process of their own: a fresh
// process starts the main program on a program folder, clicks the data
// toolbar's Calculate button and reports the time from the click to the
// results form drawn on chamber 1; against it kv-calc over a fresh copy of
// the same program folder, its whole process timed. Both calculate every
// chamber and give it the results form's percentage and hours; the main
// window adds the store of the chamber shown, the results form's load and
// drawing (the first in its process), kv-calc its process start. The click
// comes once the program is up and idle, as a user's does: what the program
// prepares while idle after its start (the results form's controls, made
// and drawn once off the screen) is outside the click, as it is for a user,
// and outside kv-calc, which has no form to make.
//
//   gui_calc_bench [RUNS] [CHAMBERS ...]      (7 runs; 1000 5000 20000)
//
// Each run starts on a fresh copy of the study, synced first so that the
// copy's own write-back is nobody's to pay; the two are timed in turn. It
// prints for each study size the medians, their ratio, the ratio's highest
// of the runs and the difference of the medians (what the main window does
// that kv-calc does not).

#include "common/common_state.h"
#include "common/program_folder.h"
#include "main/commands/install_commands.h"
#include "main/dialogs/frm_mean_t.h"
#include "main/print/print_commands.h"
#include "main/results/frm_reslt.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "main/window/frm_old_study.h"
#include "main/window/mdi_form1.h"
#include "main/window/startup.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/sound.h"

#include "bench/process_bench.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <unistd.h>

using namespace kv::bench;

namespace {

// Notes the first paint event of a results form.
class ResultsPainted : public QObject
{
public:
    ResultsPainted() { qApp->installEventFilter(this); }
    ~ResultsPainted() override { qApp->removeEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<kv::FrmReslt *>(watched))
            seen = true;
        return QObject::eventFilter(watched, event);
    }
};

// The main program started on `folder`, which continues the study there;
// Calculate clicked, timed until the results form is drawn. In ms.
double timeGuiCalculate(const QString &folder)
{
    qputenv("KELVARA_HOME", QFile::encodeName(folder));
    kv::ResetProgramFolder();
    kv::ResetState();
    kv::ResetCommon();
    kv::AppHooks() = kv::Hooks{};
    kv::ResetProgramEnding();
    kv::SetSplashSeconds(0);
    kv::SetModalHandler([](QDialog &d) {
        if (auto *old = qobject_cast<kv::FrmOldStudy *>(&d))
            old->Command1->click(); // the study left in the working files goes on
        else if (auto *mean = qobject_cast<kv::FrmMeanT *>(&d))
            mean->CmdOK->click();
        else
            d.reject();
    });
    kv::SetMsgBoxHandler([](const kv::ShownMessage &m) -> int {
        Fail(QStringLiteral("unexpected message: %1").arg(m.prompt));
    });
    kv::InstallCommands();
    kv::InstallPrintHooks(kv::PrintDataChecks());
    std::unique_ptr<kv::MDIForm1> main(kv::StartKelvara(folder));
    if (!main)
        Fail(QStringLiteral("the program did not start"));
    kv::State().SoundsOn = kv::kFalse;
    main->resize(1280, 800);
    main->show();
    QApplication::processEvents();
    // Up and idle: the work the start leaves for the idle program has run.
    QElapsedTimer idle;
    idle.start();
    while (!kv::ResultsFormPrepared()) {
        if (idle.elapsed() > 10000)
            Fail(QStringLiteral("the program did not prepare the results form"));
        QApplication::processEvents();
    }
    if (!main->Cmd_Calc || !main->Cmd_Calc->isEnabled())
        Fail(QStringLiteral("no Calculate button"));
    ::sync();

    // Drawn: the results form has had its paint event, which the event loop
    // gives it once the click's handler has returned.
    ResultsPainted painted;
    QElapsedTimer clock;
    clock.start();
    main->Cmd_Calc->click();
    kv::FrmReslt *results = kv::ResultsForm();
    if (!results)
        Fail(QStringLiteral("no results form after Calculate"));
    while (!painted.seen)
        QApplication::processEvents();
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;

    if (kv::State().CurrentChamber != 1 || results->Txt103->text().isEmpty())
        Fail(QStringLiteral("the results form shows no power"));
    kv::State().UnloadingResults = kv::kTrue;
    kv::UnloadResultsForm();
    main.reset();
    kv::SetModalHandler({});
    kv::SetMsgBoxHandler({});
    kv::CloseAlertSound();
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    kv::bench::BenchName() = "gui_calc_bench";
    kv::bench::PrepareQt();
    // The child: the main program in a process of its own, one Calculate.
    if (argc == 3 && QByteArray(argv[1]) == "--calculate") {
        QApplication app(argc, argv);
        std::printf("%.3f\n", timeGuiCalculate(QString::fromLocal8Bit(argv[2])));
        return 0;
    }
    QCoreApplication app(argc, argv);
    int runs = 7;
    const std::vector<int> sizes = RunsAndSizes(app.arguments(), runs);

    for (const int n : sizes) {
        QTemporaryDir work;
        const QString study = work.filePath(QStringLiteral("study"));
        MakeStudy(QStringLiteral(KV_BIN_DIR), study, n);
        std::vector<double> gui, calc;
        double highest = 0;
        for (int r = 0; r < runs; ++r) {
            const QString g = work.filePath(QStringLiteral("gui%1").arg(r));
            const QString c = work.filePath(QStringLiteral("calc%1").arg(r));
            CopyFolder(study, g);
            CopyFolder(study, c);
            QByteArray out;
            TimeProcess(QCoreApplication::applicationFilePath(), {QStringLiteral("--calculate"), g},
                        &out);
            bool ok = false;
            const double clicked = out.trimmed().toDouble(&ok);
            if (!ok)
                Fail(QStringLiteral("no time from the main program: %1")
                         .arg(QString::fromUtf8(out)));
            gui.push_back(clicked);
            calc.push_back(TimeProcess(QStringLiteral(KV_CALC_PROGRAM), {c}));
            highest = std::max(highest, gui.back() / calc.back());
            QDir(g).removeRecursively();
            QDir(c).removeRecursively();
        }
        const double gm = Median(gui), cm = Median(calc);
        std::printf("%d chambers, %d runs: Calculate in a fresh main program %.1f ms (click to "
                    "drawn), kv-calc %.1f ms (whole process; medians), ratio %.2f, %.2f at most "
                    "in a run; the main window's own %.1f ms\n",
                    n, runs, gm, cm, gm / cm, highest, gm - cm);
        std::fflush(stdout);
    }
    return 0;
}
