/*
 * Lets the user choose a folder and creates folder paths, telling the user itself when creation
 * fails.
 */
#include "platform/folders.h"

#include "platform/modal.h"
#include "platform/msgbox.h"

#include <QDir>
#include <QFileDialog>

namespace kv {

QString BrowseForFolder(QWidget *owner, const QString &title)
{
    QFileDialog dialog(owner, title);
    dialog.setObjectName(QStringLiteral("BrowseForFolder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // Qt's own dialog is made of widgets, which a handler set for ShowModal can drive; a native
    // one would be out of its reach.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setDirectory(QDir::homePath());
    if (ShowModal(dialog) != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return QString();
    return chosen.first();
}

void MakeFolderPath(const QString &path, int16_t &ok)
{
    // mkpath also returns true when the folder already exists, so that counts as success.
    if (!path.isEmpty() && QDir().mkpath(path)) {
        ok = -1;
        return;
    }
    MsgBox(QStringLiteral("!!... Η Δημιουργία του Path, δεν κατέστη δυνατή ...!!"), vbOKOnly);
    ok = 0;
}

} // namespace kv
