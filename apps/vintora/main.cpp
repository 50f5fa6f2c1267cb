#include "editors/products/frm_vntr.h"
#include "editors/products/products_folder_lock.h"

#include "common/widgets/wheel_guard.h"
#include "data/icons/program_icon.h"
#include "platform/program_folder_check.h"
#include "platform/single_instance.h"

#include <QApplication>

#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vintora"));
    QApplication::setWindowIcon(kv::ProgramIcon(QStringLiteral("vintora")));
    kv::InstallWheelGuard();

    // A folder that cannot be written gives a program with nothing in it:
    // said, and the program ends.
    if (kv::RefusedForProgramFolder())
        return 1;

    // Two copies on one program folder, whoever runs them, would share the
    // working copy "TEMPOR.PRD" and overwrite each other's edits.
    const std::unique_ptr<kv::SingleInstance> folder = kv::TakeProductsFolder();
    if (!folder)
        return 1;

    kv::FrmVNTR form;
    if (!form.Form_Load())
        return 1;
    form.show();
    return app.exec();
}
