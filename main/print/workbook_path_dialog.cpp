#include "main/print/workbook_path_dialog.h"

#include "main/print/reports/report_kinds.h"
#include "platform/modal.h"

#include <QFileDialog>
#include <QFileInfo>

namespace kv {

QString AskWorkbookPath(QWidget *parent, const QString &folder, const QString &suggested)
{
    // A missing folder would open the dialog wherever the program runs,
    // among the templates: it is made first, as the save makes it anyway.
    // One that cannot be made opens the dialog in the folder above it (the
    // save then tells why it cannot be made).
    const IoStatus made = MakeReportsFolder(folder);
    QFileDialog dialog(parent, QStringLiteral("Save As"),
                       made ? folder : QFileInfo(folder).absolutePath());
    dialog.setObjectName(QStringLiteral("Dlog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(QStringLiteral("Excel_Like Files (*.[xX][lL][sS] *.[xX][lL][sS][xX])"));
    dialog.selectFile(suggested);
    if (ShowModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        return dialog.selectedFiles().first();
    return {};
}

} // namespace kv
