#include "editors/products/frm_vntr.h"
#include "editors/products/vintora_messages.h"

#include "common/program_folder.h"
#include "common/widgets/wheel_guard.h"
#include "platform/msgbox.h"
#include "platform/program_folder_check.h"
#include "platform/single_instance.h"

#include <QApplication>
#include <QCryptographicHash>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vintora"));
    kv::InstallWheelGuard();

    // A folder that cannot be written gives a program with nothing in it:
    // said, and the program ends.
    if (kv::RefusedForProgramFolder())
        return 1;

    // Two copies on one program folder would share the working copy
    // "TEMPOR.PRD" and overwrite each other's edits.
    const QByteArray folder =
        QCryptographicHash::hash(kv::ProgramFolder().toUtf8(), QCryptographicHash::Sha1).toHex();
    kv::SingleInstance instance(QStringLiteral("Vintora-") + QString::fromLatin1(folder.left(16)));
    if (!instance.isFirst()) {
        kv::MsgBox(kv::SecondCopyText(), kv::vbCritical, kv::kAttentionTitle);
        return 1;
    }

    kv::FrmVNTR form;
    if (!form.Form_Load())
        return 1;
    form.show();
    return app.exec();
}
