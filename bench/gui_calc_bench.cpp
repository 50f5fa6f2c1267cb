// Calculate in the main window against kv-calc on the same studies, in the
// same run, both as the user meets them, in a process of their own: a fresh
// process starts the main program on a program folder, clicks the data
// toolbar's Calculate button and reports the time from the click to the
// results form drawn on chamber 1; against it kv-calc over a fresh copy of
// the same program folder, its whole process timed. Both calculate every
// chamber and give it the results form's percentage and hours; the main
// window adds the store of the chamber shown, the results form's making,
// load and drawing (the first in its process), kv-calc its process start.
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
#include "tests/calc/generated_study.h"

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

namespace {

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "gui_calc_bench: %s\n", qPrintable(why));
    std::exit(1);
}

// The shipped data of the program folder with a generated study over it
// (its own catalogues, tables and defaults).
void makeStudy(const QString &folder, int chambers)
{
    const QDir shipped(QStringLiteral(KV_BIN_DIR));
    for (const QFileInfo &f : shipped.entryInfoList(QDir::Files))
        if (!f.isExecutable() &&
            !QFile::copy(f.absoluteFilePath(), folder + QLatin1Char('/') + f.fileName()))
            fail(QStringLiteral("cannot copy %1").arg(f.fileName()));
    kv::calctest::WriteGeneratedStudy(folder, chambers);
}

void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QFileInfo &f : QDir(from).entryInfoList(QDir::Files))
        if (!QFile::copy(f.absoluteFilePath(), to + QLatin1Char('/') + f.fileName()))
            fail(QStringLiteral("cannot copy %1").arg(f.fileName()));
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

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

// A process of ours over `folder`, in ms, its start and end included; its
// output in `out` when given.
double timeProcess(const QString &program, const QStringList &args, QByteArray *out = nullptr)
{
    ::sync();
    QElapsedTimer clock;
    clock.start();
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fail(QStringLiteral("%1 failed: %2")
                 .arg(program, QString::fromLocal8Bit(p.readAllStandardError())));
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    if (out)
        *out = p.readAllStandardOutput();
    return ms;
}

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
        fail(QStringLiteral("unexpected message: %1").arg(m.prompt));
    });
    kv::InstallCommands();
    kv::InstallPrintHooks(kv::PrintDataChecks());
    std::unique_ptr<kv::MDIForm1> main(kv::StartKelvara(folder));
    if (!main)
        fail(QStringLiteral("the program did not start"));
    kv::State().SoundsOn = kv::kFalse;
    main->resize(1280, 800);
    main->show();
    QApplication::processEvents();
    if (!main->Cmd_Calc || !main->Cmd_Calc->isEnabled())
        fail(QStringLiteral("no Calculate button"));
    ::sync();

    // Drawn: the results form has had its paint event, which the event loop
    // gives it once the click's handler has returned.
    ResultsPainted painted;
    QElapsedTimer clock;
    clock.start();
    main->Cmd_Calc->click();
    kv::FrmReslt *results = kv::ResultsForm();
    if (!results)
        fail(QStringLiteral("no results form after Calculate"));
    while (!painted.seen)
        QApplication::processEvents();
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;

    if (kv::State().CurrentChamber != 1 || results->Txt103->text().isEmpty())
        fail(QStringLiteral("the results form shows no power"));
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform's remarks on windows and sound are no part of the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    // The child: the main program in a process of its own, one Calculate.
    if (argc == 3 && QByteArray(argv[1]) == "--calculate") {
        QApplication app(argc, argv);
        std::printf("%.3f\n", timeGuiCalculate(QString::fromLocal8Bit(argv[2])));
        return 0;
    }
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int runs = 7;
    std::vector<int> sizes;
    for (int i = 1; i < args.size(); ++i) {
        bool ok = false;
        const int v = args[i].toInt(&ok);
        if (!ok || v < 1 || v > 32767)
            fail(QStringLiteral("usage: gui_calc_bench [RUNS] [CHAMBERS ...]"));
        if (i == 1)
            runs = v;
        else
            sizes.push_back(v);
    }
    if (sizes.empty())
        sizes = {1000, 5000, 20000};

    for (const int n : sizes) {
        QTemporaryDir work;
        const QString study = work.filePath(QStringLiteral("study"));
        QDir().mkpath(study);
        makeStudy(study, n);
        std::vector<double> gui, calc;
        double highest = 0;
        for (int r = 0; r < runs; ++r) {
            const QString g = work.filePath(QStringLiteral("gui%1").arg(r));
            const QString c = work.filePath(QStringLiteral("calc%1").arg(r));
            copyFolder(study, g);
            copyFolder(study, c);
            QByteArray out;
            timeProcess(QCoreApplication::applicationFilePath(), {QStringLiteral("--calculate"), g},
                        &out);
            bool ok = false;
            const double clicked = out.trimmed().toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("no time from the main program: %1")
                         .arg(QString::fromUtf8(out)));
            gui.push_back(clicked);
            calc.push_back(timeProcess(QStringLiteral(KV_CALC_PROGRAM), {c}));
            highest = std::max(highest, gui.back() / calc.back());
            QDir(g).removeRecursively();
            QDir(c).removeRecursively();
        }
        const double gm = median(gui), cm = median(calc);
        std::printf("%d chambers, %d runs: Calculate in a fresh main program %.1f ms (click to "
                    "drawn), kv-calc %.1f ms (whole process; medians), ratio %.2f, %.2f at most "
                    "in a run; the main window's own %.1f ms\n",
                    n, runs, gm, cm, gm / cm, highest, gm - cm);
        std::fflush(stdout);
    }
    return 0;
}
