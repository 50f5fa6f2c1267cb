#include "editors/defaults/editor/frm_def.h"

#include "common/number_text.h"
#include "common/widgets/wheel_guard.h"
#include "data/icons/program_icon.h"
#include "platform/msgbox.h"
#include "platform/program_folder_check.h"
#include "platform/single_instance.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Defaults_NIMBO"));
    QApplication::setWindowIcon(kv::ProgramIcon(QStringLiteral("defaults_nimbo")));
    kv::InstallWheelGuard();

    // A folder that cannot be written gives a program with nothing in it:
    // said, and the program ends.
    if (kv::RefusedForProgramFolder())
        return 1;

    kv::SingleInstance instance(QStringLiteral("Defaults_NIMBO"));
    if (instance.state() != kv::SingleInstance::State::Busy && !instance.isFirst()) {
        kv::MsgBox(kv::LockFailedText(QStringLiteral("Defaults_NIMBO"), instance.failure()),
                   kv::vbCritical, QStringLiteral("A T T E N T I O N"));
        return 1;
    }
    if (!instance.isFirst()) {
        kv::MsgBox(QStringLiteral("< Defaults_NIMBO > Program is already running !... You cannot "
                                  "run it in multiple Windows !..."),
                   kv::vbCritical, QStringLiteral("A T T E N T I O N"));
        return 1;
    }

    kv::SetSignsFromLocale();
    // The folder named on the command line becomes the current folder when it
    // exists; the files stay in the program folder either way.
    const QString folder = QApplication::arguments().mid(1).join(QLatin1Char(' ')).trimmed();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        QDir::setCurrent(folder);

    kv::FrmDef form(kv::DefaultsBuild::Standalone);
    if (!form.loaded())
        return 1; // refused, the reason told
    // Closing the form, by its button or its close box, ends the program.
    QObject::connect(&form, &QDialog::finished, &app, &QCoreApplication::quit);
    form.show();
    return app.exec();
}
