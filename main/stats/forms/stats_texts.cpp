/*
 * Turns Singles into the number texts of the statistics and group sums forms, puts up their
 * messages and runs their save-as dialog. The functions keep no state and need no order of calls.
 * SaveAsDialog does not ask about an existing file, so a caller that must not overwrite one
 * follows it with a question such as AskReplaceFile.
 */
#include "main/stats/forms/stats_texts.h"

#include "common/common_state.h"
#include "common/number_text.h"
#include "main/results/results_totals.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/sound.h"
#include "platform/workbook/workbook.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <cmath>

namespace kv {

// An infinite value or one that is no number gives an empty text.
QString ShortText(float value)
{
    if (!std::isfinite(value))
        return QString();
    // The zero is put in while the sign is still a point, since both tests look for one. With a
    // decimal comma, ".5" becomes "0.5" and then "0,5", and "-.25" becomes "-0,25".
    QString t = GeneralNumberText(static_cast<double>(value), 7);
    if (t.startsWith(QLatin1Char('.')))
        t.prepend(QLatin1Char('0'));
    else if (t.startsWith(QLatin1String("-.")))
        t.insert(1, QLatin1Char('0'));
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        t[dot] = QChar(static_cast<char16_t>(Common().DecimalSign));
    return t;
}

double SingleValue(float value)
{
    return xl::SingleAsDecimal(value);
}

void RefuseProgramFileName(const QString &path)
{
    MsgBox(QStringLiteral("... The Name < %1 > belongs to a File of the Program ...")
                   .arg(QFileInfo(path).fileName()) +
               QStringLiteral("\r... Please choose another Name ..."),
           vbExclamation, QStringLiteral("A T T E N T I O N"));
}

void ReportFailed(const QString &why)
{
    MsgBox(QStringLiteral("... The Report could not be made ...\r") + why, vbExclamation,
           QStringLiteral("A T T E N T I O N"));
}

void TellBadLoad(const BadLoad &bad)
{
    MsgBox(BadLoadText(bad), vbExclamation, QStringLiteral("A T T E N T I O N"));
}

bool AskReplaceFile(const QString &path)
{
    DoubleBeep();
    // No is the default button, so a hasty Enter keeps the file, and whatever answer is not vbYes
    // counts as No.
    const int answer =
        MsgBox(QStringLiteral("... File < ") + path + QStringLiteral(" >, already exists ...") +
                   QChar(13) + QStringLiteral("... DO YOU WANT TO REPLACE IT ?? ...") + QChar(13),
               vbYesNo + vbCritical + vbDefaultButton2, QStringLiteral("  ! !  ATTENTION  ! ! "));
    return answer == vbYes;
}

QString SaveAsDialog(QWidget *owner, const QString &initialFolder, const QString &filter,
                     const QString &presetName)
{
    QFileDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("SaveAsDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The caller asks before a file is replaced, with the program's own question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    // The dialog starts in its folder, made when missing. One that cannot be
    // made is named, and the dialog starts in the home folder: never where
    // the program happens to run, among its own files.
    QString start = initialFolder;
    // mkpath also makes missing parent folders, and is tried only when the folder is not there
    // yet.
    if (!QFileInfo(start).isDir() && !QDir().mkpath(start)) {
        MsgBox(QStringLiteral("... The Folder < %1 > cannot be created ...\r"
                              "... Please choose where to save the File ...")
                   .arg(QDir::toNativeSeparators(QDir::cleanPath(start))),
               vbExclamation, QStringLiteral("A T T E N T I O N"));
        start = QDir::homePath();
    }
    dialog.setDirectory(start);
    if (!presetName.isEmpty())
        dialog.selectFile(presetName);
    if (ShowModal(dialog) != QDialog::Accepted)
        return QString();
    // No default suffix is set, so the name comes back as the user left it, with or without an
    // extension.
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first().trimmed();
}

} // namespace kv
