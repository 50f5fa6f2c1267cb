#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <QStringList>

namespace kv {

// The drive list of the file dialogs: the mounted volumes by mount point,
// the home folder first.
class DriveList : public QComboBox
{
    Q_OBJECT
public:
    explicit DriveList(QWidget *parent = nullptr);
    void refresh();
    // Selects the volume that holds `path` (without signalling).
    void showDriveOf(const QString &path);
    QString drive() const; // root path of the selected volume
signals:
    void driveChosen(const QString &root);
};

// The folder list: ".." (except at the root) and the sub-folders of the
// current folder; a double click or Enter goes into the folder.
class FolderList : public QListWidget
{
    Q_OBJECT
public:
    explicit FolderList(QWidget *parent = nullptr);
    // False when the folder does not exist (the list then stays where it was).
    bool setPath(const QString &path);
    QString path() const { return m_path; } // ends in "/"
    void refresh();
    bool goUp();
signals:
    void pathChanged(const QString &path);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void enter(QListWidgetItem *item);
    QString m_path;
};

// The study files of a folder.
class StudyFileList : public QListWidget
{
    Q_OBJECT
public:
    explicit StudyFileList(QWidget *parent = nullptr);
    void setFolder(const QString &folder);
    QString folder() const { return m_folder; }
    void refresh() { setFolder(m_folder); }
    QStringList selectedNames() const; // in list order
    // The whole name of the entry under the pointer in the tool tip.
    bool viewportEvent(QEvent *event) override;

private:
    QString m_folder;
};

} // namespace kv
