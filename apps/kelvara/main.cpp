#include "editors/defaults/install/install_defaults_editor.h"
#include "editors/walls/install/install_walls_editor.h"
#include "main/commands/install_commands.h"
#include "main/print/print_commands.h"
#include "main/project/project_services.h"
#include "main/stats/forms/install_stats.h"
#include "main/window/mdi_form1.h"
#include "main/window/program_folder_lock.h"
#include "main/window/startup.h"

#include "common/program_folder.h"
#include "common/widgets/drawing_cache.h"
#include "common/widgets/wheel_guard.h"
#include "data/icons/program_icon.h"
#include "platform/msgbox.h"
#include "platform/program_folder_check.h"
#include "platform/single_instance.h"
#include "platform/sound.h"

#include <QApplication>
#include <QThreadPool>

#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvara"));
    QApplication::setWindowIcon(kv::ProgramIcon(QStringLiteral("kelvara")));
    kv::InstallWheelGuard();
    kv::InstallDrawingCache();
    // Qt's raster engine shares each large drawing out among the global
    // pool's threads, one a core, and waits for them all: for this
    // program's forms a pool of one thread costs a Calculate a fifth less
    // processor time and draws it sooner. Nothing of ours runs on the pool.
    QThreadPool::globalInstance()->setMaxThreadCount(1);

    // A folder that cannot be written gives a program with nothing in it:
    // said, and the program ends.
    if (kv::RefusedForProgramFolder())
        return 1;

    // A second copy is refused before anything else, working files included,
    // and told where the first one runs.
    kv::SingleInstance instance(QStringLiteral("Kelvara"));
    if (instance.state() == kv::SingleInstance::State::Busy) {
        kv::MsgBox(kv::SecondInstanceText(instance.note()), kv::vbCritical,
                   QStringLiteral("A T T E N T I O N"));
        return 1;
    }
    if (!instance.isFirst()) {
        kv::MsgBox(kv::LockFailedText(QStringLiteral("Kelvara"), instance.failure()),
                   kv::vbCritical, QStringLiteral("A T T E N T I O N"));
        return 1;
    }
    instance.setNote(kv::ProgramFolder());
    // Nor may another user's copy run on the same program folder: the
    // working files are the folder's, not the user's.
    const std::unique_ptr<kv::SingleInstance> folder = kv::TakeProgramFolder();
    if (!folder)
        return 1;

    // Every form group binds its hooks before the main window is made: the
    // start-up enables the toolbar buttons by the hooks installed. Among the
    // groups the order does not matter, each fills only its own hooks.
    kv::InstallCommands();
    kv::InstallPrintHooks(kv::PrintDataChecks());
    kv::InstallProjectHooks();
    kv::InstallWallsEditor();
    kv::InstallDefaultsEditor();
    kv::InstallStatsForms();
    const QStringList args = QApplication::arguments();
    std::unique_ptr<kv::MDIForm1> window(
        kv::StartKelvara(args.size() > 1 ? args.at(1) : QString()));
    const int rc = (!window || kv::ProgramEnding()) ? kv::ProgramExitCode() : app.exec();
    // The sound goes before the application does.
    kv::CloseAlertSound();
    return rc;
}
