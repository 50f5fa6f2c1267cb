#include "editors/walls/frm_plinth.h"

#include "common/widgets/wheel_guard.h"
#include "data/icons/program_icon.h"
#include "platform/msgbox.h"
#include "platform/program_folder_check.h"
#include "platform/single_instance.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Plinthor"));
    QApplication::setWindowIcon(kv::ProgramIcon(QStringLiteral("plinthor")));
    kv::InstallWheelGuard();

    // A folder that cannot be written gives a program with nothing in it:
    // said, and the program ends.
    if (kv::RefusedForProgramFolder())
        return 1;

    // A second copy is refused; the running one is left alone.
    kv::SingleInstance instance(QStringLiteral("Plinthor"));
    if (instance.state() != kv::SingleInstance::State::Busy && !instance.isFirst()) {
        kv::MsgBox(kv::LockFailedText(QStringLiteral("Plinthor"), instance.failure()),
                   kv::vbCritical, QStringLiteral("A T T E N T I O N"));
        return 1;
    }
    if (!instance.isFirst()) {
        kv::MsgBox(QStringLiteral("Program < Plinthor > is already RUNNING !"), kv::vbCritical,
                   QStringLiteral("A T T E N T I O N"));
        return 1;
    }

    // The editor is the whole program: its quit ends it.
    kv::FrmPlinth form(kv::PlinthBuild::Plinthor);
    if (!form.loaded())
        return 1;
    form.exec();
    return 0;
}
