/*
 * Three list widgets with which a dialog picks a drive, a folder and study files. They do not know
 * each other: the dialog connects them, as FrmCopy does, by passing a chosen drive to
 * FolderList::setPath and the pathChanged that follows to StudyFileList::setFolder and
 * DriveList::showDriveOf. Folder paths are held with a closing slash, so a name can be appended to
 * them directly.
 */
#include "main/project/folder_lists.h"

#include "common/paths.h"
#include "main/study/study_list.h"

#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QStorageInfo>
#include <QStyle>
#include <QToolTip>

namespace kv {

DriveList::DriveList(QWidget *parent) : QComboBox(parent)
{
    // Long mount points must not widen the dialogs.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(14);
    refresh();
    // Qt emits activated only for a choice by the user, so setting the index in code does not
    // raise driveChosen.
    connect(this, &QComboBox::activated, this, [this](int) { emit driveChosen(drive()); });
}

void DriveList::refresh()
{
    const QSignalBlocker b(this);
    // The selection is remembered by its root, since positions shift as volumes come and go. If
    // that root is gone, the home folder in the first place stays selected.
    const QString keep = drive();
    clear();
    addItem(QDir::homePath(), SlashPath(QDir::homePath()));
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady())
            continue;
        const QString root = SlashPath(v.rootPath());
        // A home folder that is a mounted volume itself is already in the list.
        if (findData(root) >= 0)
            continue;
        const QString name = v.displayName() == v.rootPath() ? QString() : v.displayName();
        addItem(name.isEmpty() ? v.rootPath()
                               : v.rootPath() + QStringLiteral("  [") + name + QLatin1Char(']'),
                root);
    }
    const int i = findData(keep);
    if (i >= 0)
        setCurrentIndex(i);
}

void DriveList::showDriveOf(const QString &path)
{
    const QSignalBlocker b(this);
    // The longest root that holds the path (the home folder counts as one).
    int best = -1;
    // For /home/u/x both "/" and "/home/u/" match, and the longer one wins. The closing slash
    // keeps /mnt/a from matching /mnt/ab.
    qsizetype bestLen = -1;
    const QString p = SlashPath(QFileInfo(path).absoluteFilePath());
    for (int i = 0; i < count(); ++i) {
        const QString root = itemData(i).toString();
        if (p.startsWith(root) && root.size() > bestLen) {
            best = i;
            bestLen = root.size();
        }
    }
    if (best >= 0)
        setCurrentIndex(best);
}

QString DriveList::drive() const
{
    return currentData().toString();
}

FolderList::FolderList(QWidget *parent) : QListWidget(parent)
{
    connect(this, &QListWidget::itemDoubleClicked, this, &FolderList::enter);
}

bool FolderList::setPath(const QString &path)
{
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.isDir())
        return false;
    // The path changes only after the check above, and the list is filled before the signal, so
    // receivers find both up to date.
    m_path = SlashPath(QDir::cleanPath(fi.absoluteFilePath()));
    refresh();
    emit pathChanged(m_path);
    return true;
}

void FolderList::refresh()
{
    clear();
    QDir d(m_path);
    if (!d.isRoot())
        addItem(QStringLiteral(".."));
    const QStringList subs =
        d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &s : subs) {
        // Constructing the item with the list as its parent adds it to the list, which then owns
        // it.
        auto *it = new QListWidgetItem(style()->standardIcon(QStyle::SP_DirIcon), s, this);
        Q_UNUSED(it);
    }
}

bool FolderList::goUp()
{
    QDir d(m_path);
    if (d.isRoot() || !d.cdUp())
        return false;
    return setPath(d.absolutePath());
}

void FolderList::enter(QListWidgetItem *item)
{
    if (!item)
        return;
    // setPath clears the list and deletes this item with it, so its text has to be read before
    // that call.
    if (item->text() == QLatin1String(".."))
        goUp();
    else
        setPath(m_path + item->text());
}

void FolderList::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The key is used up here; passed on, it could press the dialog's default button.
        enter(currentItem());
        return;
    }
    QListWidget::keyPressEvent(event);
}

StudyFileList::StudyFileList(QWidget *parent) : QListWidget(parent)
{
}

void StudyFileList::setFolder(const QString &folder)
{
    m_folder = folder.isEmpty() ? QString() : SlashPath(folder);
    clear();
    if (!m_folder.isEmpty())
        addItems(StudyFilesOf(m_folder));
}

QStringList StudyFileList::selectedNames() const
{
    // Walking the rows gives the names in list order, which selectedItems() does not promise.
    QStringList out;
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            out << item(i)->text();
    return out;
}

bool StudyFileList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *he = static_cast<QHelpEvent *>(event);
        QListWidgetItem *it = itemAt(he->pos());
        if (it)
            QToolTip::showText(he->globalPos(), it->text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QListWidget::viewportEvent(event);
}

} // namespace kv
